#pragma once

#include "core/Value.h"
#include "recordset/Status.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantor {
class Database;
} // namespace vantor

namespace vantor::trips {

// Times of day in the trip table are hours.minutes numbers: 10.30 is half past ten, 9.05 five
// past nine, 0 (or empty) midnight.

// Minutes since midnight of an hours.minutes time (a number or its text with the decimal
// comma): 10,30 gives 630, 9,05 gives 545, 10,3 gives 630; empty or no number gives 0.
int TimeOfDayMinutes(const Value& time);
// The text of a number of minutes as whole hours, a comma and two digits of minutes:
// 145 gives "2,25", 65 "1,05", 0 "0,00".
QString FormatHoursMinutes(int minutes);
// The per-diem amount of a number of whole hours at a daily rate: a rate per whole day, one
// more when the days (with their fraction) are above 8 and one more again above 16.
double DailyAllowanceAmount(long long hours, double rate);

// Every leg of the trip table, in the order the previous-leg rule walks them: driver, then
// date descending, then the arrival moment descending (ties in storage order).
QString PreviousLegOrder();
// Every leg of the trip table by date and departure.
QString AllTripsView();
// The legs of one trip group by date and departure; quotes inside the key are doubled.
QString TripGroupView(const QString& groupKey);
// The legs of one day, in the engine's order: the date written as #month/day/year#
// (7 March 2024 is #3/7/2024#).
QString DayView(const QDate& day);
// The trip group's km total: "select sum(TávolságKm) as tav from Utak where ..." for a key.
QString GroupDistanceTotal(const QString& groupKey);
// The group key as a quoted SQL text literal: 'key', every single quote inside doubled.
QString quotedGroupKey(const QString& groupKey);

// The group-view failure: a leg's group key matched no leg. Beeps twice and shows the
// critical message "Nincs csoportazonosító! Lépjen ki a programból!".
void showMissingGroupFailure();

// The values of one leg that the previous-leg rule reads.
struct LegLinkValues {
    Value driver;    // GkVezetöNeve
    Value date;      // Dátum
    Value departure; // IndulásIdeje
    Value arrival;   // ÉrkezésIdeje
};

// What the previous-leg rule writes into a leg. previousArrival and gapMinutes are Null when
// they are to be emptied; perDiem is nullopt when the flag stays as it was.
struct PreviousLegLink {
    Value previousArrival; // ElözöÉrkezés
    Value gapMinutes;      // ElözöElteltIdö
    std::optional<bool> perDiem; // Napidijas
};

// The previous-leg link of a leg, given the leg that follows it in PreviousLegOrder (nullptr
// when none): only a following leg of the same driver and the same date counts (an empty
// driver or date matches nothing). The gap is the previous arrival minus this departure in
// minutes; a gap of 1 to 120 minutes ticks the per-diem flag, more clears it, under 1 empties
// the gap and leaves the flag.
PreviousLegLink LinkPreviousLeg(const LegLinkValues& leg, const LegLinkValues* next);

// The leg that follows a leg (the table's row rowId, with its values) in PreviousLegOrder when
// it has the same driver and date: sought among that driver's legs of that date through the
// table's index. nullopt when there is none, or when the leg has no driver or no date.
std::optional<LegLinkValues> FindPreviousLeg(Database& database, long long rowId,
                                             const LegLinkValues& leg, Status* status = nullptr);

// The values of a leg that the trip computation reads (each as its box holds it, read through
// NullToZero: empty or no number counts as 0).
struct TripInputs {
    Value distanceKm;    // TávolságKm
    Value consumption;   // FogyasztásLiter100 of the chosen vehicle
    Value startKm;       // KezdöKM
    Value endKm;         // ZáróKM
    Value litres;        // FogyasztottLiter as it stands
    Value fuelPrice;     // Üzemanyagár
    Value departure;     // IndulásIdeje
    Value arrival;       // ÉrkezésIdeje
};

// The computed values of a leg, before its save.
struct TripComputation {
    std::optional<double> litres; // the new litres; nullopt keeps the old ones
    double odometerDifference = 0; // KezdöZáró
    double fuelCost = 0;           // Üzemanyagköltség, from the litres after the step above
    QString travelTime;            // ÖsszesenIdö as text ("2,25", "0,00")
    bool arrivalBeforeDeparture = false; // the register beeps and puts the focus on departure
    int departureMinutes = 0;
    int travelHours = 0;
};

// Fuel used, odometer difference, fuel cost and travel time of a leg.
TripComputation ComputeTrip(const TripInputs& inputs);

// The per-diem values after the previous-leg link: nullopt when the amount and currency keep
// what they hold (no positive rate, or the flag is clear).
struct PerDiemResult {
    double amount = 0;
    QString currency;
};
std::optional<PerDiemResult> ComputePerDiem(bool perDiemFlag, const Value& gapMinutes,
                                            int travelHours, double rate,
                                            const QString& currency);

} // namespace vantor::trips
