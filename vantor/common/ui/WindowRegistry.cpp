/*
 * Builds windows on demand from registered factories, keeps one instance per class name and knows
 * which window takes input. Both openModal() and run() get their target through window(), which
 * answers null for an unknown name; they turn that into false or exit code 1. The modal stack and
 * the shown window together decide activeWindow(). endProgram() sets a flag that run() checks
 * before it enters the event loop, and reset() clears the state of the run but keeps the
 * factories.
 */
#include "WindowRegistry.h"

#include "db/Connection.h"
#include "ui/Seam.h"
#include "ui/Window.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>

namespace vantor::ui {

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    // A command that waits for a file another program holds shows the hourglass meanwhile.
    static const bool busyPointer = [] {
        db::setBusyWaitListener([](bool waiting) { Seam::current().setBusyPointer(waiting); });
        return true;
    }();
    (void)busyPointer;
    return registry;
}

QString WindowRegistry::nameOf(const char* qualifiedClassName) {
    const QString name = QString::fromLatin1(qualifiedClassName);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    // For "vantor::mileage::KilometerNytFormX" the last "::" is at 15, so mid(17) leaves
    // "KilometerNytFormX".
    return colons < 0 ? name : name.mid(colons + 2);
}

void WindowRegistry::registerClass(const QString& className, Factory factory) {
    m_factories[className] = std::move(factory);
}

bool WindowRegistry::isRegistered(const QString& className) const {
    return m_factories.count(className) > 0;
}

QStringList WindowRegistry::classNames() const {
    QStringList names;
    for (const auto& [name, factory] : m_factories)
        names << name;
    return names;
}

Window* WindowRegistry::window(const QString& className) {
    if (const auto it = m_windows.find(className); it != m_windows.end())
        return it->second.get();
    const auto factory = m_factories.find(className);
    if (factory == m_factories.end())
        return nullptr;
    std::unique_ptr<Window> window = factory->second();
    if (!window)
        return nullptr;
    window->setObjectName(className);
    Window* raw = window.get();
    // Stored before created() runs, so that a lookup of the same name during creation finds this
    // instance instead of building a second one.
    m_windows[className] = std::move(window);
    raw->created();
    return raw;
}

Window* WindowRegistry::existing(const QString& className) const {
    const auto it = m_windows.find(className);
    return it == m_windows.end() ? nullptr : it->second.get();
}

bool WindowRegistry::openModal(const QString& className, Window* caller, CallAttitude attitude) {
    Window* target = window(className);
    if (!target)
        return false;
    if (caller)
        caller->openModal(*target, attitude);
    else
        target->showModal();
    return true;
}

Window* WindowRegistry::activeWindow() const {
    if (!m_modalStack.empty())
        return m_modalStack.back();
    return m_shownWindow && m_shownWindow->isLoaded() ? m_shownWindow.data() : nullptr;
}

void WindowRegistry::pushModal(Window* window) {
    m_modalStack.push_back(window);
}

void WindowRegistry::popModal(Window* window) {
    const auto it = std::find(m_modalStack.rbegin(), m_modalStack.rend(), window);
    // The search runs from the top, so the latest entry goes when a window is on the stack twice.
    // The base() of the next reverse iterator points at the found element itself.
    if (it != m_modalStack.rend())
        m_modalStack.erase(std::next(it).base());
}

void WindowRegistry::endProgram(int code) {
    if (m_ending)
        return;
    // Set before the hiding and the signal, so a call made from within these steps returns at
    // once.
    m_ending = true;
    for (auto& [name, window] : m_windows)
        window->setVisible(false);
    emit programEnding();
    if (m_endHandler)
        m_endHandler(code);
    else
        QCoreApplication::exit(code);
}

int WindowRegistry::run(const QString& className) {
    QApplication::setQuitOnLastWindowClosed(false);
    Window* first = window(className);
    if (!first)
        return 1;
    connect(first, &Window::unloaded, this, [] { QCoreApplication::exit(0); });
    first->show();
    int code = 0;
    // An exit() called before exec() starts has no effect, so a window that has already gone must
    // not lead into the loop.
    if (!m_ending && first->isLoaded())
        code = QCoreApplication::exec();
    // The windows go while the application still exists.
    reset();
    return code;
}

void WindowRegistry::reset() {
    // The stack holds plain pointers and is emptied before their windows are destroyed.
    m_modalStack.clear();
    m_shownWindow = nullptr;
    m_windows.clear();
    m_ending = false;
    m_endHandler = nullptr;
    m_modalShownHook = nullptr;
}

} // namespace vantor::ui
