/*
 * An application-wide event filter catches ShortcutOverride events and asks menuClaimsKey()
 * whether an action of the widget's window holds the key; a claimed key is kept from the widget,
 * so Qt goes on to its shortcut handling.
 */
#include "MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

namespace vantor::ui {

namespace {

// Sees every shortcut override before the focused box can claim the key for itself.
class MenuShortcutFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!menuClaimsKey(static_cast<QWidget*>(watched), *key))
            return false;
        // Not overridden: the shortcut runs the menu item.
        key->ignore();
        // Returning true keeps the event from the widget, which could otherwise accept it and get
        // an ordinary key press instead.
        return true;
    }
};

} // namespace

bool menuClaimsKey(const QWidget* widget, const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool function = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    // Shift alone does not count, so plain typing skips the search through the window's actions.
    if (!function && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const auto* form = qobject_cast<const QMainWindow*>(widget ? widget->window() : nullptr);
    if (!form)
        return false;
    // The keypad modifier is dropped because it would keep Ctrl with a keypad digit from matching.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (const QAction* action : form->findChildren<QAction*>()) {
        if (!action->isEnabled() || !action->isVisible() || action->menu())
            continue;
        for (const QKeySequence& shortcut : action->shortcuts())
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return true;
    }
    return false;
}

void enableMenuShortcutPriority() {
    static MenuShortcutFilter* filter = nullptr;
    // Without an application the pointer stays null, so a later call can still install the filter.
    if (filter || !qApp)
        return;
    filter = new MenuShortcutFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace vantor::ui
