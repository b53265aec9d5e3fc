/*
 * Implements the two windows the frame tests open, whose handlers do little more than append a
 * word to the shared log. The buttons connected in onLoad() lead to call(), which opens the child
 * modally and logs the caller's state once the call has returned. The exit commands clear the exit
 * flag first and then let the window go.
 */
#include "FrameTestWindow.h"

#include "ui_FrameTestWindow.h"

#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

namespace vantor::test {

// The list is created at the first call and handed out by reference, so the windows write to the
// same list that the tests clear.
QStringList& frameLog() {
    static QStringList log;
    return log;
}

FrameTestWindow::FrameTestWindow() = default;
// Defined here because the header only declares Ui::FrameTestWindow, and deleting it through
// unique_ptr needs the complete type.
FrameTestWindow::~FrameTestWindow() = default;

void FrameTestWindow::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::FrameTestWindow>();
    m_ui->setupUi(form);
}

void FrameTestWindow::releaseForm() {
    m_ui.reset();
}

void FrameTestWindow::onCreate() {
    frameLog() << QStringLiteral("create");
}

// The widgets come from setupForm(), which must have run before, since the connections are made
// through m_ui.
void FrameTestWindow::onLoad() {
    ++openings;
    frameLog() << QStringLiteral("load");
    connect(m_ui->Kilepes, &QAction::triggered, this, &FrameTestWindow::exitCommand);
    connect(m_ui->Command1, &QPushButton::clicked, this,
            [this] { call(ui::CallAttitude::Hide, "hide"); });
    connect(m_ui->Command2, &QPushButton::clicked, this,
            [this] { call(ui::CallAttitude::Disable, "disable"); });
    connect(m_ui->Command3, &QPushButton::clicked, this,
            [this] { call(ui::CallAttitude::Stay, "stay"); });
    connect(m_ui->Command4, &QPushButton::clicked, this, [] {
        ui::Seam::current().showNotice(QStringLiteral("Próba üzenet!"), ui::NoticeIcon::Information,
                                       ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        frameLog() << QStringLiteral("notice shown");
    });
    connect(m_ui->Command5, &QPushButton::clicked, this, [this] {
        endProgram(3);
        frameLog() << QStringLiteral("after end");
    });
}

void FrameTestWindow::call(ui::CallAttitude attitude, const char* what) {
    frameLog() << QStringLiteral("call %1").arg(QLatin1String(what));
    openModal(ui::WindowRegistry::instance().get<FrameTestChild>(), attitude);
    // The window may have been unloaded during the call, or the program may be ending; the rest of
    // the handler is then skipped, afterCall included.
    if (!isLoaded() || ui::WindowRegistry::instance().ending())
        return;
    frameLog() << QStringLiteral("back visible=%1 enabled=%2").arg(isVisible()).arg(isEnabled());
    if (afterCall)
        afterCall();
}

void FrameTestWindow::onActivate() {
    frameLog() << QStringLiteral("activate");
}

void FrameTestWindow::onUnload() {
    frameLog() << QStringLiteral("unload");
}

// The flag must be cleared before finishExit(), or the close it causes would run this command a
// second time.
void FrameTestWindow::exitCommand() {
    clearExitOnClose();
    frameLog() << QStringLiteral("exit");
    finishExit({"Data1", "Data2", "Data3"});
}

FrameTestChild::FrameTestChild() = default;
FrameTestChild::~FrameTestChild() = default;

void FrameTestChild::onCreate() {
    frameLog() << QStringLiteral("child create");
}

void FrameTestChild::onLoad() {
    frameLog() << QStringLiteral("child load");
    connect(ui().Command1, &QPushButton::clicked, this, &FrameTestChild::exitCommand);
    connect(ui().Kilepes, &QAction::triggered, this, &FrameTestChild::exitCommand);
}

void FrameTestChild::onActivate() {
    frameLog() << QStringLiteral("child activate");
}

void FrameTestChild::onUnload() {
    frameLog() << QStringLiteral("child unload");
}

void FrameTestChild::exitCommand() {
    clearExitOnClose();
    frameLog() << QStringLiteral("child exit");
    unload();
}

} // namespace vantor::test
