#pragma once

#include "ui/Window.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace vantor::ui {

// The windows of the run by class name: each class registers a factory once; the first
// reference creates its one instance (and runs its creation handler), which lives until the
// end of the run. Menu items open windows through openModal() by name.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Window>()>;

    // The registry of the run.
    static WindowRegistry& instance();

    // Registers a window class under its name ("GKTorzsFormX"); a later registration replaces it.
    void registerClass(const QString& className, Factory factory);
    template <class T> void registerClass(const QString& className) {
        registerClass(className, [] { return std::make_unique<T>(); });
    }
    bool isRegistered(const QString& className) const;
    // The registered class names, in alphabetical order.
    QStringList classNames() const;

    // The one instance of a registered class, created at this first reference; nullptr when
    // the class is not registered.
    Window* window(const QString& className);
    // The one instance of a window type, created at the first reference; the type registers
    // itself under its class name (without namespace) when it is not registered yet.
    template <class T> T& get() {
        static_assert(std::is_base_of_v<Window, T>, "windows derive from vantor::ui::Window");
        // Each window class declares Q_OBJECT, so that its meta object carries its own name.
        Q_ASSERT(&T::staticMetaObject != &Window::staticMetaObject);
        const QString name = nameOf(T::staticMetaObject.className());
        if (!isRegistered(name))
            registerClass<T>(name);
        return static_cast<T&>(*window(name));
    }
    // The instance when it has been created, else nullptr (no creation).
    Window* existing(const QString& className) const;

    // Opens a window by name modally over a caller (nullptr: none) with the caller's attitude.
    bool openModal(const QString& className, Window* caller,
                   CallAttitude attitude = CallAttitude::Stay);

    // The windows shown modally now, the topmost last.
    const std::vector<Window*>& modalStack() const { return m_modalStack; }
    // The window that takes input now: the topmost modal window, else the loaded window shown
    // without a modal loop (the program's first window); nullptr when there is none.
    Window* activeWindow() const;
    // Whether endProgram() has been called.
    bool ending() const { return m_ending; }
    // Ends the program at once: every modal loop returns, every window hides, no handler runs
    // any more, and the end handler gets the code (by default QCoreApplication::exit()).
    void endProgram(int code = 0);
    void setEndHandler(std::function<void(int)> handler) { m_endHandler = std::move(handler); }

    // Called each time a window has been shown modally, from inside its modal loop (tests
    // drive the window from here).
    void setModalShownHook(std::function<void(Window&)> hook) {
        m_modalShownHook = std::move(hook);
    }

    // Shows the program's first window and runs the event loop until it is unloaded or the
    // program ends; returns the exit code.
    int run(const QString& className);

    // Unloads and destroys every instance (registrations stay): a fresh run, for tests.
    void reset();

    static QString nameOf(const char* qualifiedClassName);

private:
    friend class Window;
    WindowRegistry() = default;
    void pushModal(Window* window);
    void popModal(Window* window);

    std::map<QString, Factory> m_factories;
    std::map<QString, std::unique_ptr<Window>> m_windows;
    std::vector<Window*> m_modalStack;
    QPointer<Window> m_shownWindow;
    std::function<void(int)> m_endHandler;
    std::function<void(Window&)> m_modalShownHook;
    bool m_ending = false;

signals:
    // Emitted by endProgram(): every modal loop returns.
    void programEnding();
};

} // namespace vantor::ui
