#pragma once

#include "recordset/Status.h"
#include "ui/Window.h"

#include <memory>

namespace Ui {
class ParameterFormX;
} // namespace Ui

namespace vantor::ui {
class DataGrid;
} // namespace vantor::ui

namespace vantor::shell {

// The parameters window: four editable grids over the warning thresholds (Torzsek.nlb), the
// folder paths, the units of measure and the per-diem setting (parameter.nlb). Each
// activation makes sure the single-row tables hold exactly their row; the exit command puts
// the edited settings into the program-wide values.
class ParameterFormX : public ui::Window {
    Q_OBJECT
public:
    ParameterFormX();
    ~ParameterFormX() override;

    // OK-Mentés: stores the edits of the thresholds, paths and per-diem rows; the window stays.
    void okCommand();
    // Segédlet: the help window on the topic "GkParameterFormX".
    void helpCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Status prepareRows();

    std::unique_ptr<Ui::ParameterFormX> m_ui;
};

} // namespace vantor::shell
