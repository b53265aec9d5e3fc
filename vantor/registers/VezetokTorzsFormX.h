#pragma once

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Ui {
class VezetokTorzsFormX;
} // namespace Ui

namespace vantor::registers {

// The drivers master: drivers (Vezetok of Vantor.nlb) edited in bound boxes beside a grid of
// all drivers, and each driver's vehicles (VezetokJarmuvei of Tarvel.nlb) in a second grid.
// Filters to active drivers, a name search box, new and deleted drivers, vehicles assigned
// through the vehicle register's hand-over, and the hand-over of the current driver through
// HandOverDone, HandedName, HandedId, HandedPlate and HandedEmployer. Every driver row gets
// its PartnerID (highest + 1) when it is first stored.
class VezetokTorzsFormX : public ui::Window {
    Q_OBJECT
public:
    VezetokTorzsFormX();
    ~VezetokTorzsFormX() override;

    // OK-Mentés: stores the edited driver and returns to him; an empty table gets a new driver.
    void okCommand();
    // Átadás: hands the current driver over and exits (no current row: HandOverDone 0).
    void handOverCommand();
    // Új adat: a new driver with the next PartnerID, the operator as employer, permit valid today.
    void newDriverCommand();
    // Csak aktívak: only the drivers whose "NEM aktív" box is clear.
    void activeOnlyCommand();
    // Szűrés KI: all drivers by name; false when they could not be read (after its message)
    // or there are none.
    bool allDriversCommand();
    // Frissítés: all drivers by name, the current driver kept.
    void refreshCommand();
    // Törlés: deletes the current driver after a question (his vehicle rows stay).
    // Stores the driver's typing before a command that goes on from the stored row; false
    // (the user told) when it cannot be stored.
    bool storeDriverTyping();
    void deleteDriverCommand();
    // Új jármű: picks a vehicle in the vehicle register and assigns it to the current driver.
    void assignVehicleCommand();
    // Törlés (vehicles): deletes the current vehicle row of the driver after a question.
    void deleteVehicleCommand();
    // Segédlet: the help window on this window's topic.
    void helpCommand();
    // Lists the current driver's vehicles (every vehicle row when there is no driver).
    // Reads the current driver's vehicles again. A failure is told, except at an activation
    // while the list still shows what it showed: a command that opened a window has told its
    // own failure already.
    enum class ListFailure { Tell, TellWithoutList };
    void loadDriverVehicles(ListFailure failure = ListFailure::Tell);

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::VezetokTorzsFormX& ui() const { return *m_ui; }
    Status reread(const QString& recordSource);
    void showAllDrivers();
    void search(const QString& text);
    void fitDriversGrid();

    std::unique_ptr<Ui::VezetokTorzsFormX> m_ui;
    HeaderClickSort m_sort;
    QByteArray m_position;
};

} // namespace vantor::registers
