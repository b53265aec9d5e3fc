#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class KilometerNytFormX;
} // namespace Ui

namespace vantor::mileage {

// Totals of a kilometre query as the register shows them: the km driven and the fuel
// ("-", "HIBA!" or a number).
struct KmTotals {
    QString km = QStringLiteral("-");
    QString fuel = QStringLiteral("-");
    // A vehicle with km above 0 could not be found among the vehicles.
    bool vehicleMissing = false;
};

// The filter a query runs with: the interval (both days included) and, when given, one
// driver and one plate.
struct KmFilter {
    QDate from;
    QDate to;
    std::optional<QString> driver;
    std::optional<QString> plate;
};

// The record source of a kilometre query, in its two orders (byReading: by KMÁllás, for the
// totals; otherwise by Dátum, for display). The driver and the plate have their quotes
// doubled.
QString kmQuerySource(const KmFilter& filter, bool byReading);

// The totals of a query over UtakKilometerNyt of the open Vantor.nlb, from one aggregate per
// vehicle (told apart by GkrecordID, readings without a key by their plate): the km are the
// sum of each vehicle's highest minus lowest reading, the fuel the sum of each one's km / 100
// times its norm (FogyasztásLiter100 of Jarmuvek). "HIBA!" when a vehicle's lowest or highest
// reading is 0, less or empty; "-" for the fuel when a vehicle with km above 0 has no
// vehicle row or no norm above 0.
KmTotals computeKmTotals(const QString& databaseName, const KmFilter& filter);

// The kilometre register: odometer readings (UtakKilometerNyt) edited in bound boxes, picks
// of drivers, plates and routes, the current reading carried into its vehicle, the query by
// interval, driver and plate with its km and fuel totals, and the kilometre report.
class KilometerNytFormX : public ui::Window {
    Q_OBJECT
public:
    KilometerNytFormX();
    ~KilometerNytFormX() override;

    // "&OK-Mentés-Frissítés": stores the edit and carries the reading into its vehicle. False
    // when a step failed (shown): the typing stays, and a command built on it stops.
    bool SaveKmEntry();
    // "&Új adat": a new empty reading dated today. False when a step failed (shown).
    bool newRowCommand();
    // "&Másolat új adat": the current reading copied as a new one (type and key left empty).
    void copyCommand();
    // "&Törlés": deletes the current reading.
    void deleteCommand();
    // "&Lekérdezés BE" / "&Lekérdezés KI": switches the query on or off.
    void RunKmQuery();
    // "&Nyomtatás": the kilometre report of the rows the register shows.
    void printCommand();
    // Driver, plate and route picks.
    void pickDriver(int index);
    void pickPlate(int index);
    // Puts a picked plate and its vehicle's type and key into the current reading.
    void fillPlate(const QString& plate);
    void pickRoute();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::KilometerNytFormX& ui() const { return *m_ui; }
    void log(const QString& action);
    bool fillDriverLists();
    bool fillPlateLists();
    void openMaster(const QString& className, int which);
    // Stores the current reading's typing; false, with the user told why, when it cannot be.
    bool storeTypingFirst();
    void ComputeKmAndFuel();
    void ReportEmptyKmQuery();
    std::optional<KmFilter> queryFilter() const;
    void intervalRule(bool leavingTo);
    bool laterReadingExists(int32_t vehicleKey) const;
    // How far a save got: the vehicle's odometer follows the reading, so a vehicle that could
    // not take it (the user was told) leaves the reading stored.
    enum class SaveOutcome { Stored, ReadingRefused, VehicleRefused };
    SaveOutcome saveReading();
    SaveOutcome storeReadingAndVehicle();

    std::unique_ptr<Ui::KilometerNytFormX> m_ui;
    QByteArray m_position;
    HeaderClickSort m_routeSort;
    HeaderClickSort m_readingSort;
};

} // namespace vantor::mileage
