#pragma once

class QKeyEvent;
class QWidget;

namespace vantor::ui {

// Menu shortcuts win over the editing keys of a window's boxes: a key that an enabled, visible
// menu item of the focused widget's window claims runs that item, even where the box would take
// the key itself (Ctrl+U, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X in a text box). Keys that no item
// of the window claims keep their editing meaning. Installed once for the whole program.
void enableMenuShortcutPriority();

// Whether an enabled, visible action of the window holding the widget has the key as shortcut.
bool menuClaimsKey(const QWidget* widget, const QKeyEvent& key);

} // namespace vantor::ui
