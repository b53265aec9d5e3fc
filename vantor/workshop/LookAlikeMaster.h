#pragma once

#include "core/Value.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace vantor::workshop {

// The workshop's look-alike masters (jobs, own parts): one table in a grid with a banner, a
// description box and a key label; "Új adat", "Töröl" and "Vissza" on a band; a quick search,
// save, print, help and exit; activity-log rows for entering, adding, deleting and handing
// back. "Vissza" hands the description box's text back in PickedJobText.
class LookAlikeMaster : public ui::Window {
    Q_OBJECT
public:
    // What sets one master apart from the other.
    struct Config {
        QString formName;       // the window's name in the log and in CallingForm
        QString table;          // the table it edits (record source of NyelvData)
        QString keyField;       // whole-number key given by NextRecordId; empty: none
        QString nameField;      // the description box's field, emptied in a new row
        QString searchField;    // the quick search's field
        QString logKeyField;    // the field whose value is the log rows' key
        QString enterText;      // log texts: activation, new row, delete, hand back
        QString newText;
        QString deleteText;
        QString handBackText;
        QString reportTitle;    // followed by today's date
        // The printed columns' headings by field, and the columns repeated at the left of
        // every part of a printout too wide for one page.
        std::map<QString, QString> reportHeadings;
        QStringList reportKeys;
        QString helpTopic;      // empty: the help item is disabled
    };

    explicit LookAlikeMaster(Config config);
    ~LookAlikeMaster() override;

    // "Új adat": a new row, stored at once and current.
    void newCommand();
    // "Töröl": deletes the current row after the questions.
    void deleteCommand();
    // "Vissza": hands the description back and leaves.
    void handBackCommand();
    // "&Mentés-OK": stores the edited row and returns to it; an empty table stores nothing.
    void saveCommand();
    void printCommand();
    void helpCommand();

protected:
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    void search(const QString& text);
    void log(const QString& action);
    Value logKey() const;

    Config m_config;
    HeaderClickSort m_sort;
    QByteArray m_remembered;
};

} // namespace vantor::workshop
