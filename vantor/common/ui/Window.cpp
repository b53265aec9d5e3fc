/*
 * Runs the life of a program window: building its form on demand, showing it plainly or modally,
 * telling it when it becomes active again, and closing it without losing typed data. The window
 * object outlives its form, so m_form is null between openings, and since handlers may close the
 * window, the code tests it again after calling them. Closing from the frame or from code passes
 * through unload(), which lets the window's exit command act, stores pending edits and then takes
 * the form down. A modal opening blocks in a local event loop that ends when the window is
 * unloaded or the program ends. The registry holds the stack of modal windows and the state of
 * program end that these steps consult.
 */
#include "Window.h"

#include "recordset/DataSource.h"
#include "routines/Failure.h"
#include "ui/Binder.h"
#include "ui/DataControl.h"
#include "ui/InputRules.h"
#include "ui/MenuShortcuts.h"
#include "ui/ProgramLook.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace vantor::ui {

// The built window of one opening: routes the frame's close (close box, system menu, Alt+F4,
// session end) into the window's close request.
class FrameForm : public QMainWindow {
public:
    explicit FrameForm(Window* owner) : m_owner(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Only a form still in use asks its window. Once the window is gone, has let go of this
        // form or is already unloading, the close is simply accepted.
        if (m_owner && m_owner->m_form == this && !m_owner->m_unloading) {
            // Guarded because the close handlers may delete the window object; a null owner then
            // counts as closed.
            QPointer<Window> owner = m_owner;
            owner->formCloseRequested();
            // A window that stayed (typing kept) refuses the close, which also stops a session
            // end that asked for it.
            event->setAccepted(!owner || owner->m_form != this);
            return;
        }
        event->accept();
    }

    // Enter that no control took presses the layout's default button, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The first default button that is visible and enabled is clicked; without one the key
            // takes the ordinary path.
            for (QPushButton* button : findChildren<QPushButton*>())
                if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                    event->accept();
                    button->click();
                    return;
                }
        }
        QMainWindow::keyPressEvent(event);
    }

private:
    // Becomes null by itself when the window dies, which matters because a form handed to
    // deleteLater() can outlive it.
    QPointer<Window> m_owner;
};

Window::Window(bool hasCloseFlag) : m_hasCloseFlag(hasCloseFlag) {}

// Covers a window destroyed while its form is still open. Neither onUnload() nor the unloaded
// signal runs here, and no typing is stored, so a window that needs those must be unloaded first.
Window::~Window() {
    if (m_form) {
        m_unloading = true;
        for (DataControl* control : m_form->findChildren<DataControl*>())
            control->shutdown();
        QMainWindow* form = m_form;
        m_form = nullptr;
        releaseForm();
        // The derived window is already gone: nothing the dying form sends (a box losing the
        // focus as the form closes) may reach its handlers.
        for (QObject* object : form->findChildren<QObject*>()) {
            QObject::disconnect(object, nullptr, this, nullptr);
            object->removeEventFilter(this);
        }
        QObject::disconnect(form, nullptr, this, nullptr);
        form->removeEventFilter(this);
        delete form;
    }
}

void Window::created() {
    // Any nonzero value makes closeRequest() run the exit command; load() sets it again for each
    // opening.
    if (m_hasCloseFlag)
        m_exitOnClose = -1;
    onCreate();
}

void Window::load() {
    // Loading twice is harmless: an existing form is kept and onLoad() does not run again.
    if (m_form || WindowRegistry::instance().ending())
        return;
    enableMenuShortcutPriority();
    enableOneLinePaste();
    auto* form = new FrameForm(this);
    // Set before the layout is fitted and bound, because dataControl() and the other lookups go
    // through m_form.
    m_form = form;
    setupForm(form);
    fitLayout(form);
    bindLayout(form);
    if (m_hasCloseFlag)
        m_exitOnClose = -1;
    onLoad();
    // onLoad() may have closed the window again, and then there are no controls left to open.
    if (!m_form)
        return;
    // Comes after onLoad(), so what the handler sets up is in place before the data is opened.
    // Controls marked to open on use are left alone.
    for (DataControl* control : m_form->findChildren<DataControl*>()) {
        if (!control->openOnUse())
            control->openIfNotOpened();
    }
}

void Window::show() {
    load();
    if (!m_form)
        return;
    WindowRegistry::instance().m_shownWindow = this;
    placeWindow(m_form, nullptr);
    m_form->show();
    runActivation();
}

// Returns only after the window was unloaded or the program is ending, or at once when no form
// could be loaded. The window is on the modal stack from before it is shown until the loop has
// ended.
void Window::showModal() {
    WindowRegistry& registry = WindowRegistry::instance();
    if (registry.ending())
        return;
    load();
    if (!m_form)
        return;
    m_form->setWindowModality(Qt::ApplicationModal);
    placeWindow(m_form, ownerForm());
    // The caller serves only to find the owner for placing, so it is dropped here and cannot
    // affect a later opening made without one.
    m_caller = nullptr;
    registry.pushModal(this);
    m_form->show();
    runActivation();
    // Activation may already have unloaded the window. Its signal would then have passed before
    // the loop was connected, and the loop would wait for it forever.
    if (m_form && !registry.ending()) {
        QEventLoop loop;
        connect(this, &Window::unloaded, &loop, &QEventLoop::quit);
        connect(&registry, &WindowRegistry::programEnding, &loop, &QEventLoop::quit);
        if (registry.m_modalShownHook) {
            QPointer<Window> self(this);
            // Queued, so the hook runs inside the loop below, when the window is up and can be
            // driven or closed. The window and the hook are tested again because either may have
            // gone by then.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    auto& hook = WindowRegistry::instance().m_modalShownHook;
                    if (self && self->m_form && hook)
                        hook(*self);
                },
                Qt::QueuedConnection);
        }
        loop.exec();
    }
    registry.popModal(this);
}

void Window::openModal(Window& target, CallAttitude attitude) {
    WindowRegistry& registry = WindowRegistry::instance();
    if (registry.ending())
        return;
    if (attitude == CallAttitude::Hide)
        setVisible(false);
    else if (attitude == CallAttitude::Disable)
        setEnabled(false);
    // Must precede showModal(), which reads the caller to choose the owner form.
    target.m_caller = this;
    target.showModal();
    if (registry.ending())
        return;
    if (attitude == CallAttitude::Hide)
        setVisible(true);
    else if (attitude == CallAttitude::Disable)
        setEnabled(true);
    // Queued rather than run directly, so the calling handler finishes its work after the modal
    // call before its window is activated.
    scheduleActivation();
}

bool Window::openModal(const QString& className, CallAttitude attitude) {
    return WindowRegistry::instance().openModal(className, this, attitude);
}

void Window::unload() {
    if (!m_form || m_unloading)
        return;
    // This is the nested call: unload() runs closeRequest(), the exit command calls unload()
    // again, and that inner call takes the form down at once. Without this branch the two would
    // call each other endlessly.
    if (m_inCloseRequest) {
        finishUnload();
        return;
    }
    m_inCloseRequest = true;
    m_closeRefused = false;
    closeRequest();
    // An exit command that did not close the window, or a window without a close flag, still
    // stores the typing before the controls go, or asks before dropping it.
    const bool leave = m_form && !m_closeRefused && storeBeforeLeaving();
    m_inCloseRequest = false;
    if (leave)
        finishUnload();
}

void Window::formCloseRequested() {
    unload();
}

void Window::finishUnload() {
    m_unloading = true;
    // Runs while the form and its controls still exist, so the handler can read them.
    onUnload();
    if (m_form)
        for (DataControl* control : m_form->findChildren<DataControl*>())
            control->shutdown();
    QMainWindow* form = m_form;
    // Cleared before hiding, so the form no longer counts as this window's and a close event
    // reaching it is accepted without a new request.
    m_form = nullptr;
    releaseForm();
    if (form) {
        form->hide();
        // The close may have started in an event of this very form, so deletion waits until
        // control is back in the event loop.
        form->deleteLater();
    }
    m_unloading = false;
    m_activationPending = false;
    // Sent last, with the flags reset, because it ends the loop in showModal() and listeners may
    // load the window again.
    emit unloaded();
}

void Window::closeRequest() {
    if (m_exitOnClose != 0)
        exitCommand();
}

// Within a close request the final unload() takes the form down directly; called on its own, it
// starts a close request first.
void Window::exitCommand() {
    clearExitOnClose();
    closeAllDataSources();
    unload();
}

// Everything is stored before the first recordset is closed, so a refusal leaves them all open.
// Names that match no control are skipped.
bool Window::finishExit(std::initializer_list<const char*> dataSources) {
    if (!storeBeforeLeaving())
        return false;
    for (const char* name : dataSources)
        if (DataControl* control = dataControl(QString::fromUtf8(name)))
            control->closeRecordset();
    unload();
    return true;
}

// Stops at the first control whose typing can be neither stored nor dropped; edits stored before
// it stay stored. Each failing control shows its own failure and, in a close request, its own
// question.
bool Window::storeBeforeLeaving() {
    if (!m_form)
        return true;
    for (DataControl* control : m_form->findChildren<DataControl*>()) {
        vantor::DataSource& source = control->dataSource();
        const vantor::Status status = source.storePendingEdit();
        if (status)
            continue;
        showFailure(status);
        if (!dropTypingOrStay(source))
            return false;
    }
    return true;
}

bool Window::dropTypingOrStay(vantor::DataSource& source) {
    // Inside a close request the close came from the frame or from code, not from the
    // window's own exit command.
    if (m_inCloseRequest &&
        Seam::current().showNotice(
            QStringLiteral("A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?"),
            NoticeIcon::Question, NoticeButtons::YesNo, QStringLiteral("FIGYELEM! Adatvesztés!"),
            NoticeAnswer::No) == NoticeAnswer::Yes) {
        source.dropPendingEdit();
        return true;
    }
    stayOpen();
    return false;
}

void Window::stayOpen() {
    // Tells the unload() in progress to stop. Setting the close flag again lets the next attempt
    // run the exit command once more.
    m_closeRefused = true;
    if (m_hasCloseFlag)
        m_exitOnClose = -1;
}

void Window::closeAllDataSources() {
    if (!m_form)
        return;
    for (DataControl* control : m_form->findChildren<DataControl*>())
        control->closeRecordset();
}

bool Window::programEnding() {
    return WindowRegistry::instance().ending();
}

// Unloads from the top down and returns false as soon as one window stays. With A, B and C on the
// stack, calling it on A unloads C, then B, and returns true.
bool Window::closeWindowsAbove() {
    for (;;) {
        // Read afresh on each round, because unloading a window can change the stack.
        const auto& stack = WindowRegistry::instance().modalStack();
        const auto self = std::find(stack.begin(), stack.end(), this);
        const bool isShownWindow = WindowRegistry::instance().m_shownWindow == this;
        if (self == stack.end() && !isShownWindow)
            return true;
        // The plainly shown window is not on the stack, so every modal window counts as above it.
        const auto above = self == stack.end() ? stack.begin() : std::next(self);
        // Windows already unloaded are passed over: they can remain on the stack until their
        // showModal() reaches popModal().
        const auto top = std::find_if(stack.rbegin(), std::make_reverse_iterator(above),
                                      [](const Window* window) { return window->isLoaded(); });
        if (top == std::make_reverse_iterator(above))
            return true;
        Window* window = *top;
        window->unload();
        if (window->isLoaded())
            return false;
    }
}

void Window::endProgram(int code) {
    WindowRegistry::instance().endProgram(code);
}

bool Window::isVisible() const {
    return m_form && m_form->isVisible();
}

void Window::setVisible(bool visible) {
    if (m_form)
        m_form->setVisible(visible);
}

bool Window::isEnabled() const {
    return m_form && m_form->isEnabled();
}

void Window::setEnabled(bool enabled) {
    if (m_form)
        m_form->setEnabled(enabled);
}

// Prefers the caller's form, then the topmost other modal window that has one, and last whatever
// window is active.
QWidget* Window::ownerForm() const {
    if (m_caller && m_caller->m_form)
        return m_caller->m_form;
    const auto& stack = WindowRegistry::instance().modalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it != this && (*it)->m_form)
            return (*it)->m_form;
    return QApplication::activeWindow();
}

DataControl* Window::dataControl(const QString& name) const {
    return m_form ? m_form->findChild<DataControl*>(name) : nullptr;
}

void Window::scheduleActivation() {
    // Several requests before the event loop runs collapse into one activation.
    if (m_activationPending)
        return;
    m_activationPending = true;
    QMetaObject::invokeMethod(this, &Window::runPendingActivation, Qt::QueuedConnection);
}

void Window::runPendingActivation() {
    if (!m_activationPending)
        return;
    if (!m_form || !m_form->isVisible() || WindowRegistry::instance().ending()) {
        m_activationPending = false;
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_form) {
        // Another window of the frame above this one: its own return schedules the activation.
        if (dynamic_cast<FrameForm*>(modal)) {
            m_activationPending = false;
            return;
        }
        // A message or input box of the still running handler: wait until it has gone.
        QPointer<Window> self(this);
        // The pending flag stays set while waiting, so further requests add nothing. The queued
        // call checks everything again, since another box may have opened meanwhile.
        connect(modal, &QObject::destroyed, this, [self] {
            if (self)
                QMetaObject::invokeMethod(self, &Window::runPendingActivation,
                                          Qt::QueuedConnection);
        });
        return;
    }
    // Cleared first, so that onActivate() can schedule a further activation.
    m_activationPending = false;
    runActivation();
}

void Window::runActivation() {
    if (!m_form || WindowRegistry::instance().ending())
        return;
    // Counted before the handler runs, so the count already includes this activation.
    ++m_activations;
    onActivate();
    emit activated();
}

// Remembers the window active at construction and, when the scope ends, schedules its activation,
// just as openModal() does for its caller.
ModalDialogCall::ModalDialogCall() : m_caller(WindowRegistry::instance().activeWindow()) {}

ModalDialogCall::~ModalDialogCall() {
    if (m_caller && !WindowRegistry::instance().ending())
        m_caller->scheduleActivation();
}

} // namespace vantor::ui
