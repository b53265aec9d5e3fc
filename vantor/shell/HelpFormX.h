#pragma once

#include "ui/Window.h"

#include <QStringList>

#include <memory>

namespace Ui {
class HelpFormX;
} // namespace Ui

namespace vantor::shell {

// The help window: shows the RTF file of the topic that its caller put into HelpTopicForm,
// from the help folder of the seam, and prints its plain text.
class HelpFormX : public ui::Window {
    Q_OBJECT
public:
    HelpFormX();
    ~HelpFormX() override;

    // The topics that have a help file, in the order they are compared.
    static const QStringList& topics();

    // Loads the topic of HelpTopicForm into the box (or the no-help text for the empty topic),
    // sets CallingForm to "HelpFormX" and empties HelpTopicForm.
    void loadHelpTopic();
    // Prints the box's plain text on the default printer; the window stays open.
    void printCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    std::unique_ptr<Ui::HelpFormX> m_ui;
};

} // namespace vantor::shell
