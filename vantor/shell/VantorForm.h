#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class VantorForm;
} // namespace Ui

namespace vantor::shell {

// The fuel-cost calculator: fuel price, consumption and distance in, the cost of the fuel
// out, recomputed on every change of an input box. Reads and writes no table.
class VantorForm : public ui::Window {
    Q_OBJECT
public:
    VantorForm();
    ~VantorForm() override;

    // Recomputes the result box from the three input boxes; an input that is empty, zero,
    // negative or no number leaves the result as it was.
    void Calculate();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    std::unique_ptr<Ui::VantorForm> m_ui;
};

} // namespace vantor::shell
