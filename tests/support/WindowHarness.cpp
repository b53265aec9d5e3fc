/*
 * Drives the program's windows from a test and turns each missing widget, action or database into
 * a test failure. Input helpers look their target up in the current window, act on it and then
 * call settle(), so queued work has run before the test checks anything. Modal windows come in
 * through a registry hook that runs the action queued under the window's name. That happens while
 * the triggering call is still in progress, so whenShown() has to come before the click or key
 * that opens the window.
 */
#include "WindowHarness.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::test {

// Members are built before this body, so the data folder and the scripted seam exist before the
// registry is reset. Both callbacks capture this harness and write to its members.
WindowHarness::WindowHarness(bool withTemplates) : m_folder(withTemplates) {
    registry().reset();
    registry().setEndHandler([this](int code) {
        m_ended = true;
        m_endCode = code;
    });
    registry().setModalShownHook([this](ui::Window& window) { modalShown(window); });
}

// The first settle() runs queued work while the windows are still there, the second what the reset
// itself has queued. The seam and the data folder are members and outlive this body, so a dialog
// shown during the reset still meets the script.
WindowHarness::~WindowHarness() {
    settle();
    registry().reset();
    settle();
    if (pendingWindowActions() > 0)
        ADD_FAILURE() << pendingWindowActions() << " scripted window action(s) left unused";
}

ui::Window* WindowHarness::open(const QString& className) {
    ui::Window* window = registry().window(className);
    if (!window) {
        ADD_FAILURE() << "no window class " << className.toStdString();
        return nullptr;
    }
    openWindow(*window);
    return window;
}

// The window becomes the top one before it is shown, so current() already finds it while show()
// runs.
void WindowHarness::openWindow(ui::Window& window) {
    m_top = &window;
    window.show();
    settle();
}

// Actions queue up per window name: two for one window run in the order given, but no order is
// kept between different windows.
void WindowHarness::whenShown(const QString& className, std::function<void(ui::Window&)> action) {
    m_actions[className].push_back(std::move(action));
}

// Adds up the queue lengths, not the map entries, because a name keeps its entry after its last
// action is used. Two actions queued for one window and one used give 1.
int WindowHarness::pendingWindowActions() const {
    int count = 0;
    for (const auto& [name, actions] : m_actions)
        count += static_cast<int>(actions.size());
    return count;
}

// Can run nested: an action that opens another modal window comes back here before it returns. The
// reference stays valid then, since std::map does not move its elements on insertion.
void WindowHarness::modalShown(ui::Window& window) {
    auto& actions = m_actions[window.name()];
    if (actions.empty()) {
        ADD_FAILURE() << "window " << window.name().toStdString()
                      << " was shown without a scripted action";
        window.unload();
        return;
    }
    // Taken off the queue before it runs, so that the same window shown again from inside the
    // action gets the next action and not this one.
    auto action = std::move(actions.front());
    actions.pop_front();
    action(window);
    // While the program is ending, a window may still be loaded after its action without failing
    // the test.
    if (window.isLoaded() && !registry().ending()) {
        ADD_FAILURE() << "window " << window.name().toStdString()
                      << " is still open after its scripted action";
        window.unload();
    }
}

ui::Window* WindowHarness::current() const {
    const auto& stack = ui::WindowRegistry::instance().modalStack();
    if (!stack.empty())
        return stack.back();
    return m_top;
}

QWidget* WindowHarness::widget(const QString& name) const {
    ui::Window* window = current();
    QWidget* found = window ? window->child<QWidget>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no widget " << name.toStdString() << " in "
                      << (window ? window->name().toStdString() : std::string("no window"));
    return found;
}

QAction* WindowHarness::action(const QString& name) const {
    ui::Window* window = current();
    QAction* found = window ? window->child<QAction>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no action " << name.toStdString();
    return found;
}

// Qt gives the keyboard focus to a widget of the active window, so the widget's own top-level
// window is activated first. The closing settle() lets the reactions to the focus change run
// before any key is sent.
void WindowHarness::focus(const QString& name) {
    QWidget* target = widget(name);
    if (!target)
        return;
    QWidget* window = target->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    target->setFocus(Qt::TabFocusReason);
    settle();
}

// The widget is looked up again after focus(), because the events run there may have changed the
// current window or deleted the widget.
void WindowHarness::type(const QString& name, const QString& text) {
    focus(name);
    QWidget* target = widget(name);
    if (!target)
        return;
    // Key by key; QTest knows only ASCII keys, so accented letters go as their text.
    for (const QChar ch : text) {
        // An "a" (97) goes through keyClick, while "á" (225) is sent with the key code of "Á"
        // (193) and the text "á".
        if (ch.unicode() < 128)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
    settle();
}

void WindowHarness::press(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    focus(name);
    if (QWidget* target = widget(name))
        QTest::keyClick(target, key, modifiers);
    settle();
}

// QAbstractButton::click() does nothing on a disabled button, so such a click passes here without
// a failure. A missing widget is reported twice, by widget() and by the failed cast.
void WindowHarness::click(const QString& name) {
    auto* button = qobject_cast<QAbstractButton*>(widget(name));
    if (!button) {
        ADD_FAILURE() << name.toStdString() << " is not a button";
        return;
    }
    button->click();
    settle();
}

void WindowHarness::trigger(const QString& name) {
    if (QAction* found = action(name))
        found->trigger();
    settle();
}

void WindowHarness::closeBox(ui::Window& window) {
    if (QMainWindow* form = window.form())
        form->close();
    settle();
}

// processEvents() does not carry out deferred deletions, so they are sent explicitly. The last
// pass handles what the deletions have queued in turn.
void WindowHarness::settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens the database anew for each call. A failed open also returns an empty list, but it marks
// the test as failed, which tells it from a table without rows.
std::vector<std::vector<Value>> WindowHarness::rows(const QString& databaseName,
                                                    const QString& recordSource) {
    std::vector<std::vector<Value>> result;
    Status status;
    auto database = Database::open(databaseName, &status);
    if (!database) {
        ADD_FAILURE() << "cannot open " << databaseName.toStdString() << ": "
                      << status.text().toStdString();
        return result;
    }
    auto set = database->openRecordset(recordSource, &status);
    if (!set) {
        ADD_FAILURE() << "cannot open " << recordSource.toStdString() << ": "
                      << status.text().toStdString();
        return result;
    }
    for (int row = 0; row < set->recordCount(); ++row) {
        std::vector<Value> values(set->fieldCount());
        for (int field = 0; field < set->fieldCount(); ++field)
            set->fieldAt(row, field, &values[field]);
        result.push_back(std::move(values));
    }
    set->close();
    return result;
}

QStringList WindowHarness::column(const QString& databaseName, const QString& recordSource,
                                  const QString& field) {
    QStringList result;
    Status status;
    auto database = Database::open(databaseName, &status);
    // A database that did not open gives a null set too, so one check covers both failures and the
    // status text tells which it was.
    auto set = database ? database->openRecordset(recordSource, &status) : nullptr;
    if (!set) {
        ADD_FAILURE() << "cannot open " << recordSource.toStdString() << ": "
                      << status.text().toStdString();
        return result;
    }
    const int position = set->fieldIndex(field);
    for (int row = 0; row < set->recordCount(); ++row) {
        Value value;
        set->fieldAt(row, position, &value);
        result << value.toDisplayText();
    }
    set->close();
    return result;
}

} // namespace vantor::test
