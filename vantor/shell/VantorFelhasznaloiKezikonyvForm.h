#pragma once

#include "ui/Window.h"

#include <memory>

namespace Ui {
class VantorFelhasznaloiKezikonyvForm;
} // namespace Ui

namespace vantor::shell {

// The manual window: the user manual, an RTF document held in the program (the same text lies
// as VantorFelhKezikonyvEgyseges.rtf in the program's folder), shown and printed as plain text.
class VantorFelhasznaloiKezikonyvForm : public ui::Window {
    Q_OBJECT
public:
    VantorFelhasznaloiKezikonyvForm();
    ~VantorFelhasznaloiKezikonyvForm() override;

    // The resource that holds the manual.
    static QString manualResource();
    // Prints the plain text of the box as it stands; the window stays open.
    void printCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    std::unique_ptr<Ui::VantorFelhasznaloiKezikonyvForm> m_ui;
};

} // namespace vantor::shell
