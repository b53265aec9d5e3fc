#pragma once

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class UtNyilvantartasFormX;
} // namespace Ui

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::trips {

// The trip register: the trip legs of Utak (Vantor.nlb), one leg at a time in bound boxes,
// all legs or one trip group in the trip grid, and the vehicles, drivers, route distances,
// partners and designations from which values are picked into the current leg. A trip group
// is the legs sharing one CsoportAzonositó; new groups and new legs are started here, and
// "OK és Összesít" computes a leg's fuel, cost, travel time, group total, previous-leg link
// and per diem. The working group key and the quick searches' remembered rows outlive the
// openings of the window.
class UtNyilvantartasFormX : public ui::Window {
    Q_OBJECT
public:
    UtNyilvantartasFormX();
    ~UtNyilvantartasFormX() override;

    // The group key the window last created or continued (empty until first set).
    const QString& workingGroupId() const { return m_workingGroupId; }

    // OK és Összesít / OK-Mentés: computes the current leg, saves it and links it.
    void recalculateTrip();
    // Új út: a new leg in the current leg's group, with its plate, type, driver and date.
    void newTripLeg();
    // Másik csoportazonosító: a new trip group dated today.
    void newTripGroup();
    // Következő hónap: a new trip group dated 31 days after the current leg.
    void nextMonthGroup();
    // Töröl: deletes the current leg after a question.
    void deleteTripLeg();
    // The click on the day filter's label: the legs of the filter's date.
    void dayFilter();
    // Minden adat: every leg.
    void allLegs();
    // "+": the leg's date one day on.
    void nextDay();
    // Double click on the trip grid: the group of the current leg.
    void chooseGroup();
    // The group's km total into the current leg.
    void groupTotal();
    // The checks of the trip grid's date and time cells.
    void checkCells();
    // The picks from the lists into the current leg.
    void pickVehicle();
    void pickDriver();
    void pickRoute();
    void pickPartner();
    void pickDesignation();
    // Üzemanyag egységára számlából: the fuel price from the fuel invoices.
    void fuelPrice();
    // Nyomtatás: the trip-group printout.
    void printGroup();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void closeRequest() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::UtNyilvantartasFormX& ui() const { return *m_ui; }
    DataSource& trips() const;
    Recordset* tripSet() const;
    bool hasTrips() const;
    // Points the trip legs at a record source and re-reads them, the boxes' edit stored first.
    Status showTrips(const QString& recordSource);
    // Shows a group's legs; false (after its message) when that fails or finds no leg.
    bool showGroup(const QString& key);
    // Shows the working group's legs on the leg just added; false (after its message) when
    // that fails.
    bool showNewLeg(long long rowId);
    // Stores a new leg of a group (the key and the given fields) and makes it current.
    Status addLeg(const QString& key, const std::function<Status(Recordset&)>& fill);
    // Adds the first leg of a new group, whose key becomes WorkingGroupId, as addLeg() does.
    Status addGroupLeg(const std::function<Status(Recordset&)>& fill);
    // The steps the two new-group commands share, after their checks and questions.
    void startGroup(const std::optional<double>& dateSerial);
    bool refuseZeroDistance(const QString& title);
    // Stores the current leg's typing; false, with the user told why, when it cannot be.
    bool storeTypingFirst();
    void fillDesignations();
    void leaveWindow();
    void callWindow(const QString& className, const std::function<void()>& after);
    void checkTime(class TripTimeBox* box);
    void quickSearch(const QString& text, DataSource& source, const QString& field,
                     QByteArray* remembered);
    QString groupKeyShown() const;

    std::unique_ptr<Ui::UtNyilvantartasFormX> m_ui;
    QString m_workingGroupId;
    QByteArray m_tripsRow;
    QByteArray m_vehiclesRow;
    QByteArray m_driversRow;
    QByteArray m_position;
    HeaderClickSort m_tripSort;
    HeaderClickSort m_routeSort;
    bool m_frameClose = false;
    bool m_emptyingSearch = false;
};

} // namespace vantor::trips
