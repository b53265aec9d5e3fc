#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vantor {
class DataSource;
}

namespace vantor::ui {

class DataControl;
class WindowRegistry;

// What a caller does to itself while a window it opened modally is open.
enum class CallAttitude { Hide, Disable, Stay };

// The frame of one window class: one instance for the whole run (see WindowRegistry), whose
// own variables outlive its openings. Each opening (load) builds a fresh QMainWindow from the
// window's layout, binds it, runs onLoad(), then opens the data sources that code did not open.
// Windows are shown modally, each in its own local event loop; activation is driven by the
// frame (first show, and after a modal call once the calling handler has ended), never by the
// toolkit's activation events. Every close request runs closeRequest(), which runs the exit
// command while ExitOnClose is set. A close goes on whatever the exit command decides, with one
// exception: typing that cannot be stored is never dropped unasked (storeBeforeLeaving()).
class Window : public QObject {
    Q_OBJECT
public:
    // hasCloseFlag=false for windows without a close flag and exit command (print pages).
    explicit Window(bool hasCloseFlag = true);
    ~Window() override;

    // The window's name ("GKTorzsFormX"): its registered class name.
    QString name() const { return objectName(); }

    // Sets the close flag (nothing in the program calls it).
    void SetQui(int16_t& value) { m_exitOnClose = value; }
    int16_t exitOnClose() const { return m_exitOnClose; }

    bool isLoaded() const { return m_form != nullptr; }
    // Loads the window without showing it (its data sources open; other windows may read them).
    void load();
    // Shows the window modally and returns when it has been unloaded. Loads it first when needed;
    // activation runs once it shows.
    void showModal();
    // Shows the window without a modal loop (the program's first window; tests).
    void show();
    // Opens another window modally from this one, with this window's attitude around the call;
    // this window's activation runs after the calling handler has ended.
    void openModal(Window& target, CallAttitude attitude);
    // The same by registered class name; false when no such window is registered.
    bool openModal(const QString& className, CallAttitude attitude);
    // Unloads the window as code does: a close request (the exit command while the flag is
    // set), then the controls and data sources go. The instance stays. The window stays loaded
    // when the user chose to keep typing that could not be stored (storeBeforeLeaving()).
    void unload();

    bool isVisible() const;
    void setVisible(bool visible);
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // The built window while loaded, else nullptr.
    QMainWindow* form() const { return m_form; }
    // A data control of the loaded layout by name; nullptr when there is none.
    DataControl* dataControl(const QString& name) const;
    // Finds a child of the loaded layout by object name.
    template <class T> T* child(const QString& objectName) const {
        return m_form ? m_form->findChild<T*>(objectName) : nullptr;
    }

    // True once a window has ended the program: code after a modal call returns at once.
    static bool programEnding();

    // How often each handler has run in the run (for tests and diagnostics).
    int activationCount() const { return m_activations; }

signals:
    // After the window has been unloaded.
    void unloaded();
    // After each run of the activation handler.
    void activated();

protected:
    // Builds the layout into a fresh window: typically m_ui->setupUi(form).
    virtual void setupForm(QMainWindow* form) = 0;
    // Forgets the layout's widgets (they are deleted after this call).
    virtual void releaseForm() {}
    // Creation handler: once a run, at the first reference.
    virtual void onCreate() {}
    // Load handler: at every opening, after the layout is built and bound.
    virtual void onLoad() {}
    // Activation handler: when the window first shows and again after each modal call it made.
    virtual void onActivate() {}
    // Unload handler: before the controls and data sources go.
    virtual void onUnload() {}
    // Close request: runs before every close, whatever its source; by default runs the exit
    // command while the close flag is set. The close goes on afterwards in every case.
    virtual void closeRequest();
    // The window's exit command; by default clears the flag, closes every data source of the
    // layout and unloads. Windows override it with their own steps and finishExit().
    virtual void exitCommand();

    // Sets or clears the close flag (the load sets it to True).
    void setExitOnClose(int16_t value) { m_exitOnClose = value; }
    void clearExitOnClose() { m_exitOnClose = 0; }
    // The end of an exit command: stores the typing (storeBeforeLeaving()), closes the named
    // data sources in order, each failure ignored, then unloads the window. False when the
    // window stays because the typing could not be stored.
    bool finishExit(std::initializer_list<const char*> dataSources);
    // Stores the pending edit of every data source before the window goes. When one cannot be
    // stored the user is told with the layer's text and the window stays with the typing and
    // its close flag set again: the own exit command stays at once; a close of the frame (or by
    // code) first asks whether to close without storing, "Nem" being the default. True when
    // the window may go (nothing failed, or the user chose to drop the typing).
    bool storeBeforeLeaving();
    // An exit command that stays because one of its steps failed: the close that ran it (also
    // one of the frame) is refused, and the close flag is set again for the next close.
    void stayOpen();
    // An exit command's store of the typing into source failed (the user has been told): in a
    // close of the frame (or by code) the user is asked whether to close without storing ("Nem"
    // the default), and on "Igen" the typing is dropped and true returned; otherwise the window
    // stays (stayOpen()) and false is returned.
    bool dropTypingOrStay(vantor::DataSource& source);
    // Closes every data source of the layout, each failure ignored (the default exit).
    void closeAllDataSources();
    // Ends the program at once (see WindowRegistry::endProgram()).
    void endProgram(int code = 0);
    // Closes every window shown modally above this one, the topmost first, each through its
    // own close request (its exit command stores its typing). False when one of them stayed.
    bool closeWindowsAbove();
    // Runs the activation handler once the running handler has ended, as the return from a
    // modal call does; asked again before then, it still runs once.
    void scheduleActivation();

private:
    friend class WindowRegistry;
    friend class FrameForm;
    friend class ModalDialogCall;
    void created();
    void formCloseRequested();
    void finishUnload();
    void runPendingActivation();
    void runActivation();
    // The window this one belongs to while shown modally: its caller, else the window below.
    QWidget* ownerForm() const;

    QPointer<QMainWindow> m_form;
    QPointer<Window> m_caller;
    int16_t m_exitOnClose = 0;
    bool m_hasCloseFlag = true;
    bool m_inCloseRequest = false;
    bool m_closeRefused = false;
    bool m_unloading = false;
    bool m_activationPending = false;
    int m_activations = 0;
};

// A modal dialog that is no window of the registry but a window of the program all the same (a
// print page, a designer report's preview), shown by the window that takes input now: while
// the call object lives the dialog is open; when it goes, that window's activation runs after
// the calling handler has ended, as after openModal(). Message, input and file boxes are no
// such dialogs: they run no activation.
class ModalDialogCall {
public:
    ModalDialogCall();
    ~ModalDialogCall();
    ModalDialogCall(const ModalDialogCall&) = delete;
    ModalDialogCall& operator=(const ModalDialogCall&) = delete;

    // The window whose activation follows; nullptr when no window takes input.
    Window* caller() const { return m_caller; }

private:
    QPointer<Window> m_caller;
};

// A window whose layout is a Designer form class (Ui::X with setupUi(QMainWindow*)): the
// form's widgets are reached through ui() while the window is loaded.
template <class UiForm> class UiWindow : public Window {
public:
    using Window::Window;

protected:
    UiForm& ui() const { return *m_ui; }
    void setupForm(QMainWindow* form) override {
        m_ui = std::make_unique<UiForm>();
        m_ui->setupUi(form);
    }
    void releaseForm() override { m_ui.reset(); }

private:
    std::unique_ptr<UiForm> m_ui;
};

} // namespace vantor::ui
