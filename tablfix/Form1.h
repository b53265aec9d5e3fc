#pragma once

#include "RepairRun.h"
#include "RepairWindow.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Form1;
}

namespace tablfix {

// Tells the user why a run cannot start, in Tablfix's message box.
void showRefusal(const QString& reason);

// Tablfix's window: starts a refresh run, shows its progress over the files and over the
// tables of the current file, asks whether to go on when a step fails, and refuses to close
// while a run is busy.
class Form1 : public QDialog, public RepairWindow {
    Q_OBJECT

public:
    explicit Form1(RepairSettings settings = RepairSettings(), QWidget* parent = nullptr);
    ~Form1() override;

    // The "&Indít" click: one run over the list of files; returns what the run left undone.
    RunReport Command1Click();
    // True from BeginRun until EndRun or StopRun.
    bool Busy() const { return m_busy; }

    void BeginRun(int fileCount) override;
    void ShowFile(const QString& entry) override;
    void ShowWaiting() override;
    void BeginTables(int tableCount) override;
    void ShowTable(const QString& tableName) override;
    void ShowCopying() override;
    void ClearStatus() override;
    void StepTable() override;
    void EndFile() override;
    void EndRun(const RunReport& report) override;
    bool AskContinue(const QString& source, const QString& description) override;
    void StopRun() override;
    void RefuseRun(const QString& reason) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc presses "Kilép - ESC", which does nothing while it is disabled.
    void reject() override;

private:
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<Ui::Form1> m_ui;
    RepairSettings m_settings;
    bool m_busy = false;
};

} // namespace tablfix
