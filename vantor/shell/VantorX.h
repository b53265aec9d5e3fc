#pragma once

#include "MainMenu.h"
#include "RecordKeeperSource.h"

#include "ui/Window.h"

#include <QDate>

#include <array>

#include <functional>
#include <memory>

namespace Ui {
class VantorX;
} // namespace Ui

namespace vantor::shell {

// The main window: its load sets the identity values, every activation runs the start-up
// (database check, settings, due-date warnings, the warning list), its menus and toolbar open
// the other windows modally through the menu table, and leaving it ends the program.
class VantorX : public ui::Window {
    Q_OBJECT
public:
    VantorX();
    ~VantorX() override;

    // The date the start-up takes as today (the system date unless a test sets a clock).
    void setClock(std::function<QDate()> clock) { m_clock = std::move(clock); }

    // Runs a menu item's command as a click on it does ("Kilepes" leaves the program).
    void runMenuItem(const QString& item);

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class View;
    void runCommand(const MenuCommand& command);
    void openVendorPage();
    void arrangeSettingsLabels();
    QDate today() const;

    std::unique_ptr<Ui::VantorX> m_ui;
    RecordKeeperSource m_recordKeeper;
    std::function<QDate()> m_clock;
    std::array<int, 3> m_labelLefts{};
};

} // namespace vantor::shell
