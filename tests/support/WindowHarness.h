#pragma once

#include "DataFolder.h"
#include "ScriptedSeam.h"

#include "core/Value.h"
#include "ui/Window.h"
#include "ui/WindowRegistry.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class QAction;

namespace vantor::test {

// Drives windows headless on a fresh data folder: a fresh run of the window registry, the
// scripted seam, actions for the windows shown modally, and widgets found by object name.
// A window shown modally without a scripted action, or still open after its action, fails
// the test and is unloaded so that the test cannot hang.
class WindowHarness {
public:
    explicit WindowHarness(bool withTemplates = true);
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    DataFolder& folder() { return m_folder; }
    ScriptedSeam& seam() { return m_seam; }
    ui::WindowRegistry& registry() { return ui::WindowRegistry::instance(); }

    // Opens a window as the program's first window (shown, no modal loop).
    ui::Window* open(const QString& className);
    template <class T> T& open() {
        T& window = registry().template get<T>();
        openWindow(window);
        return window;
    }
    // The one instance of a window type (created at this first reference).
    template <class T> T& window() { return registry().template get<T>(); }

    // Runs the action the next time the named window is shown modally, inside its modal loop.
    void whenShown(const QString& className, std::function<void(ui::Window&)> action);
    // The number of scripted window actions not yet used.
    int pendingWindowActions() const;

    // The window that takes input now: the topmost modal window, else the last opened one.
    ui::Window* current() const;
    // A widget of the current window by object name; fails the test when missing.
    QWidget* widget(const QString& name) const;
    template <class W> W* find(const QString& name) const {
        auto* found = qobject_cast<W*>(widget(name));
        if (!found)
            ADD_FAILURE() << "widget " << name.toStdString() << " is not of the asked type";
        return found;
    }
    // A menu or toolbar action of the current window by object name; fails when missing.
    QAction* action(const QString& name) const;

    // Gives a widget the focus and types the text into it, key by key.
    void type(const QString& name, const QString& text);
    // Presses one key in a widget (after giving it the focus).
    void press(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Moves the focus to a widget (as Tab or a click would), leaving the one that had it.
    void focus(const QString& name);
    // Clicks a button of the current window.
    void click(const QString& name);
    // Triggers a menu item or toolbar button of the current window.
    void trigger(const QString& name);
    // Closes a window through its frame (the close box).
    void closeBox(ui::Window& window);
    // Lets queued work run: posted calls (activations), deferred deletions.
    void settle();

    // The rows of a table or SELECT in a database file of the data folder.
    std::vector<std::vector<Value>> rows(const QString& databaseName, const QString& recordSource);
    // The shown texts of one field over those rows.
    QStringList column(const QString& databaseName, const QString& recordSource,
                       const QString& field);

    // Whether a window ended the program, and with which code.
    bool programEnded() const { return m_ended; }
    int endCode() const { return m_endCode; }

private:
    void openWindow(ui::Window& window);
    void modalShown(ui::Window& window);

    DataFolder m_folder;
    ScriptedSeam m_seam;
    std::map<QString, std::deque<std::function<void(ui::Window&)>>> m_actions;
    ui::Window* m_top = nullptr;
    bool m_ended = false;
    int m_endCode = 0;
};

} // namespace vantor::test
