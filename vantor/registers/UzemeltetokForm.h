#pragma once

#include "recordset/Status.h"
#include "ui/Window.h"

#include <memory>

namespace Ui {
class UzemeltetokForm;
} // namespace Ui

namespace vantor::registers {

// The record keeper's own data: the first row of Bettorzs (Torzsek.nlb) in twelve bound boxes.
// Its data source "Betarol" is also the start-up's test for a data folder, read while the
// window is loaded but not shown. The only command, Mentés-Kilépés, stores the row, then adds
// one row to the activity log, and closes the window; a row that cannot be stored is reported
// and the window stays open with the edits.
class UzemeltetokForm : public ui::Window {
    Q_OBJECT
public:
    UzemeltetokForm();
    ~UzemeltetokForm() override;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::UzemeltetokForm& ui() const { return *m_ui; }
    Status prepareRow();

    std::unique_ptr<Ui::UzemeltetokForm> m_ui;
};

} // namespace vantor::registers
