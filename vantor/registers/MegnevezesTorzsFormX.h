#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class MegnevezesTorzsFormX;
} // namespace Ui

namespace vantor::registers {

// The designations master: the designations of goods and services (MegnevezesTorzs of
// Vantor.nlb) in a grid beside one bound name box; store and find again, add, delete, re-read.
// Every activation makes the first designation current, storing an empty row in an empty table.
class MegnevezesTorzsFormX : public ui::Window {
    Q_OBJECT
public:
    MegnevezesTorzsFormX();
    ~MegnevezesTorzsFormX() override;

    // OK: stores the name box's edit, re-reads the list and finds the designation again.
    void okCommand();
    // Frissítés: re-reads the list from its first row.
    void refreshCommand();
    // Új adat: stores an empty row and makes it current at the top of the list.
    void newRowCommand();
    // Törlés: deletes the current row after a question.
    void deleteCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::MegnevezesTorzsFormX& ui() const { return *m_ui; }

    std::unique_ptr<Ui::MegnevezesTorzsFormX> m_ui;
};

} // namespace vantor::registers
