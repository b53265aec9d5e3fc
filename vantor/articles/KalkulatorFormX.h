#pragma once

#include "ui/Window.h"

#include <memory>
#include <optional>

namespace Ui {
class KalkulatorFormX;
} // namespace Ui

namespace vantor::articles {

// The purchase-price calculator of the article master's "&Műveletek": one expression of
// numbers with the decimal comma, + − × / and parentheses, its result shown as it is typed.
// "OK" hands the result over in CalculatorResult; every other close hands over 0.
class KalkulatorFormX : public ui::Window {
    Q_OBJECT
public:
    KalkulatorFormX();
    ~KalkulatorFormX() override;

    // OK: the result into CalculatorResult and close; refused while there is no result.
    void okCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    void recalculate();

    std::unique_ptr<Ui::KalkulatorFormX> m_ui;
    std::optional<double> m_result;
    bool m_accepted = false;
};

// The value of an arithmetic expression as the calculator reads it ("12,5*(3+1)", "×", "−"
// and "÷" too); nullopt when it is malformed or divides by zero.
std::optional<double> evaluateExpression(const QString& expression);

} // namespace vantor::articles
