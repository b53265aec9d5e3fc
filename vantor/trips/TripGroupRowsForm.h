#pragma once

#include "ui/Window.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::ui {
class DataControl;
class DataGrid;
} // namespace vantor::ui

namespace vantor::trips {

// The rows that hang on the chosen trip group (CurrentTripGroupId): the persons transported
// (UtakSzallitottSzemelyekFormX) or the documents attached (UtakCsatoltOkmanyokFormX). Both
// windows are this class with their own table, text field and layout. Without a chosen group
// the window refuses to work and closes.
class TripGroupRowsForm : public ui::Window {
    Q_OBJECT
public:
    struct Kind {
        QString table;     // "UtakSzallitottSzemely"
        QString textField; // "SzállitottSzemélyNeve"
        std::function<void(QMainWindow*)> buildLayout;
    };

    explicit TripGroupRowsForm(Kind kind);
    ~TripGroupRowsForm() override;

    // The passengers window and the attached-documents window.
    static std::unique_ptr<ui::Window> passengers();
    static std::unique_ptr<ui::Window> documents();

    // OK: stores the row and finds it again by its text after a re-read.
    void okCommand();
    // Frissítés: stores the row and re-reads the group's rows.
    void refreshCommand();
    // Új adat: stores a new row of the group and makes it current.
    void newRowCommand();
    // Törlés: deletes the current row after a question, when it can be locked.
    void deleteCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void onCreate() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    ui::DataControl* data() const;
    ui::DataGrid* grid() const;
    QLineEdit* textBox() const;
    Recordset* rowSet() const;
    // Writes the bound boxes' edit into the current row; a failure is shown.
    bool storeEdit();
    // Stores a new row holding the chosen group's key and makes it current; its maker holds it.
    bool addGroupRow();

    Kind m_kind;
    QString m_firstOpeningDate;
};

} // namespace vantor::trips
