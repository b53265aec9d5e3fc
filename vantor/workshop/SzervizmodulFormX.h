#pragma once

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QModelIndex;

namespace Ui {
class SzervizmodulFormX;
} // namespace Ui

namespace vantor {
class Database;
} // namespace vantor

namespace vantor::ui {
struct GridKey;
} // namespace vantor::ui

namespace vantor::workshop {

// The workshop module: the service events of the vehicle WorkshopVehicleId (SzervizModul of
// Vantor.nlb) in a grid and bound boxes, with the labour totals, and the part lines of the
// current event (SzervizModulAlkatreszek) in a second grid. The part grid and the totals
// follow the current event wherever it moves. Picks take a mechanic, a job text, an article
// or a warehouse withdrawal from the windows of those names.
class SzervizmodulFormX : public ui::Window {
    Q_OBJECT
public:
    SzervizmodulFormX();
    ~SzervizmodulFormX() override;

    // "&Mentés-OK": stores the edited event and returns to it; no event: a new one.
    void saveCommand();
    // "Új adat": a new event of the vehicle, keyed and stamped at its first store.
    void newEventCommand();
    // "Kijelölt adatsor törlése": deletes the current event with its own part lines.
    void deleteEventCommand();
    // Re-reads the vehicle's events, keeping the current one (toLast: the last one), selects
    // its part lines and runs the totals; a vehicle without events is offered a new one.
    void ReloadServiceEvents(bool toLast = false);
    // The labour fee, the overhead fee and the grand total from the boxes.
    void ComputeLabourTotals();
    // The mechanic and job picks, the warehouse-withdrawal import.
    void mechanicPickCommand();
    void jobPickCommand();
    void importCommand();
    // The part-line commands.
    void newPartLineCommand();
    void deletePartLineCommand();
    void articleCopyCommand();
    // Copies the first article of that number and name of betarol.nlb into a new part line of
    // the current event; false when the line could not be stored (it is dropped). An unknown
    // article is reported and copies nothing.
    bool copyArticle(const QString& number, const QString& name);

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::SzervizmodulFormX& ui() const { return *m_ui; }
    QString currentEventKey() const;
    int32_t currentEventVehicle() const;
    // Points the part grid at the current event's lines; false when the typed edit of a part
    // line could not be stored (it stays, and so does the selection).
    bool selectPartLines();
    // Follows a change of the current event (a move the user made); when the part grid cannot
    // leave its lines, the move is taken back.
    void followEvent();
    // Service grid click and double click: the reload, unless the press could not move there.
    void eventRowClicked(const QModelIndex& index);
    // The row of the event with that key in the service grid's set; -1 when it has none.
    int eventRow(const QString& key) const;
    // The reload: re-reads the vehicle's events and stands on the event with that key (the last
    // one when it has none), then selects its part lines and runs the totals.
    void reload(const QString& kept);
    // Stores the typing of the event and of its part line, as a command's first step; false,
    // after one message, when either cannot be stored (the typing stays).
    bool storeTyping();
    // Reads the event's part lines as stored now and sets *changed when they are not those the
    // part grid shows, value for value (a line added, gone or changed by another user).
    Status partLinesAsShown(Database& database, int32_t vehicle, const QString& key,
                            bool* changed);
    // Makes the part line just stored current and holds it for its maker.
    void holdNewLine();
    // Stores the typed edit of a part line; on failure makes the event of the part grid's lines
    // current again, says why and returns false.
    bool storePartEdit();
    // Makes the event whose lines the part grid shows current again; when it is gone, the
    // lines' edit is dropped and the grid follows the current event.
    void returnToPartsEvent();
    void fitServiceGrid();
    void filterPartKey(ui::GridKey& key);

    std::unique_ptr<Ui::SzervizmodulFormX> m_ui;
    HeaderClickSort m_partSort;
    QByteArray m_position;
    QString m_partsEvent;
    bool m_partsSelected = false;
    int m_quiet = 0;
    int m_eventListener = 0;
};

} // namespace vantor::workshop
