#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class PenznemModositoFormX;
} // namespace Ui

namespace vantor::articles {

// "Pénznem globális módosítása": every article in the old currency (PENZNEM) takes the new one,
// after a Yes/No question that names how many articles change. Both boxes take at most three
// letters, shown as capitals; the count follows the old currency as it is typed.
class PenznemModositoFormX : public ui::Window {
    Q_OBJECT
public:
    PenznemModositoFormX();
    ~PenznemModositoFormX() override;

    // OK: checks, the question, the change; closes after a stored change.
    void okCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    void showCount();

    std::unique_ptr<Ui::PenznemModositoFormX> m_ui;
};

} // namespace vantor::articles
