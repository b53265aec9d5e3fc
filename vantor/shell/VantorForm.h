#pragma once

#include "ui/Window.h"

#include <QFont>

#include <memory>
#include <optional>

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
    static constexpr double kSmallestResultPoints = 7.0;
    void showResult(const QString& text);

    std::unique_ptr<Ui::VantorForm> m_ui;
    std::optional<QFont> m_resultFont; // the layout's font of the result box
};

} // namespace vantor::shell
