#pragma once

#include "ui/Window.h"

#include <span>

namespace vantor::shell {

// One command of the main window's menu that opens a window modally: the menu item's object
// name, the class name of the window it opens (a window registered in the WindowRegistry; an
// item whose window is not registered does nothing), the main window's attitude meanwhile and
// the CallingForm values set before the call and after it (nullptr: left as it is).
struct MenuCommand {
    const char* item;
    const char* window;
    ui::CallAttitude attitude;
    const char* callingFormBefore = nullptr;
    const char* callingFormAfter = nullptr;
};

// The main window's menu commands, in menu order.
std::span<const MenuCommand> mainMenuCommands();
// The command of a menu item by its object name; nullptr for an item that opens nothing.
const MenuCommand* findMenuCommand(const QString& item);

// One toolbar button of the main window and the menu item whose command it runs.
struct ToolbarButton {
    const char* button;
    const char* item;
};

// The main window's toolbar buttons, left to right.
std::span<const ToolbarButton> mainToolbarButtons();

} // namespace vantor::shell
