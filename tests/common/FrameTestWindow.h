#pragma once

#include "ui/Window.h"

#include <QStringList>

#include <functional>
#include <memory>

#include "ui_FrameTestChild.h"

namespace Ui {
class FrameTestWindow;
} // namespace Ui

namespace vantor::test {

// What the two test windows' handlers did, in order.
QStringList& frameLog();

// A small window (not shipped) for proving the frame: a caller with bound controls, menus and
// buttons that open FrameTestChild with each attitude.
class FrameTestWindow : public ui::Window {
    Q_OBJECT
public:
    FrameTestWindow();
    ~FrameTestWindow() override;

    // A variable of the instance, kept from one opening to the next.
    int openings = 0;
    // Runs in the calling handler after a modal call has returned.
    std::function<void()> afterCall;
    Ui::FrameTestWindow& ui() const { return *m_ui; }

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onCreate() override;
    void onLoad() override;
    void onActivate() override;
    void onUnload() override;
    void exitCommand() override;

private:
    void call(ui::CallAttitude attitude, const char* what);
    std::unique_ptr<Ui::FrameTestWindow> m_ui;
};

// The window that FrameTestWindow opens modally; its exit command unloads it.
class FrameTestChild : public ui::UiWindow<Ui::FrameTestChild> {
    Q_OBJECT
public:
    FrameTestChild();
    ~FrameTestChild() override;

protected:
    void onCreate() override;
    void onLoad() override;
    void onActivate() override;
    void onUnload() override;
    void exitCommand() override;
};

} // namespace vantor::test
