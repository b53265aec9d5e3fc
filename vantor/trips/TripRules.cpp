/*
 * Works out a trip leg's derived values, its link to the previous leg, and the query texts that
 * select legs. FindPreviousLeg supplies the neighbour that LinkPreviousLeg compares with the leg.
 * The gap from that link and the travel hours from ComputeTrip are the inputs of ComputePerDiem,
 * so both must be known before it runs. Clock times go through TimeOfDayMinutes before they are
 * subtracted, because hours.minutes numbers cannot be subtracted directly.
 */
#include "TripRules.h"

#include "core/Funcs.h"
#include "recordset/Database.h"
#include "ui/Seam.h"

#include <cmath>
#include <limits>

namespace vantor::trips {

namespace {

// A value as arithmetic reads it through NullToZero: empty or no number is 0.
double numberOf(const Value& value) {
    return NullToZero(value).toNumber().value_or(0.0);
}

// The whole number at the start of a piece of text ("05" 5, "3" 3, "" or "," 0).
int leadingNumber(const QString& piece) {
    int result = 0;
    for (QChar c : piece) {
        if (!c.isDigit())
            break;
        // The callers here pass at most two characters, so the result stays below 100 and cannot
        // overflow.
        result = result * 10 + c.digitValue();
    }
    return result;
}

// A driver or date that matches nothing: Null, empty or blank text.
bool isBlank(const Value& value) {
    if (value.isNull() || value.isEmpty())
        return true;
    return value.kind() == Value::Kind::Text && value.asText().trimmed().isEmpty();
}

// Text on either side makes this a comparison of display texts. Otherwise both values must be
// numbers, so two Nulls are not the same value.
bool sameValue(const Value& a, const Value& b) {
    if (a.kind() == Value::Kind::Text || b.kind() == Value::Kind::Text)
        return a.toDisplayText() == b.toDisplayText();
    const std::optional<double> x = a.toNumber();
    const std::optional<double> y = b.toNumber();
    return x && y && *x == *y;
}

} // namespace

int TimeOfDayMinutes(const Value& time) {
    const double t = numberOf(time);
    // Two fixed decimals put the minutes at a known place: 10.3 becomes "10.30", read from
    // position 3, and 9.05 stays "9.05", read from position 2. QString::number writes a point
    // whatever the locale. Minutes are not range-checked: 10.75 gives 675.
    const QString text = QString::number(t, 'f', 2);
    int hours = 0;
    int minutes = 0;
    if (t >= 10) {
        hours = leadingNumber(text.mid(0, 2));
        minutes = leadingNumber(text.mid(3, 2));
    } else {
        hours = leadingNumber(text.mid(0, 1));
        minutes = leadingNumber(text.mid(2, 2));
    }
    return hours * 60 + minutes;
}

QString FormatHoursMinutes(int minutes) {
    // Rounding down, not towards zero, keeps the rest within 0 to 59 for a negative count too.
    const int hours = static_cast<int>(std::floor(minutes / 60.0));
    const int rest = minutes - 60 * hours;
    return QString::number(hours) + (rest >= 10 ? QStringLiteral(",") : QStringLiteral(",0")) +
           QString::number(rest);
}

double DailyAllowanceAmount(long long hours, double rate) {
    // The fraction counts only in the two comparisons: 192 hours are exactly 8 days and earn 8
    // rates, while 193 hours are just above 8 and earn 9.
    const double days = static_cast<double>(hours) / 24.0;
    double amount = rate * std::floor(days);
    if (days > 8)
        amount += rate;
    if (days > 16)
        amount += rate;
    return amount;
}

QString PreviousLegOrder() {
    // The '00.00' format pads 9.05 to "09.05", so LEFT and RIGHT cut out hours and minutes.
    // Year-first text sorts in time order. FindPreviousLeg repeats this order in code, so the two
    // must change together.
    return QStringLiteral(
        "SELECT *, format(dátum + timeserial(LEFT(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2),  "
        "right(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2), 0), 'YYYY/MM/DD HH:NN:SS') From Utak "
        "ORDER BY GkVezetöNeve, Dátum DESC, format(dátum + timeserial(LEFT(Format(ÉrkezésIdeje, "
        "'00.00;0;0;0'), 2),  right(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2), 0), "
        "'YYYY/MM/DD HH:NN:SS') DESC");
}

QString AllTripsView() { return QStringLiteral("select * from Utak order by Dátum, IndulásIdeje"); }

QString quotedGroupKey(const QString& groupKey) {
    QString doubled = groupKey;
    // A single quote left as it is would end the literal inside the key and break the statement.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString TripGroupView(const QString& groupKey) {
    return QStringLiteral("select * from Utak where CsoportAzonositó = ") + quotedGroupKey(groupKey) +
           QStringLiteral(" order by Dátum, IndulásIdeje");
}

QString DayView(const QDate& day) {
    return QStringLiteral("select * from Utak where Dátum = #%1/%2/%3#")
        .arg(day.month())
        .arg(day.day())
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString GroupDistanceTotal(const QString& groupKey) {
    return QStringLiteral("select sum(TávolságKm) as tav from Utak where CsoportAzonositó = ") +
           quotedGroupKey(groupKey);
}

void showMissingGroupFailure() {
    ui::Seam& seam = ui::Seam::current();
    seam.beep();
    seam.showNotice(QStringLiteral("Nincs csoportazonosító! Lépjen ki a programból!"),
                    ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                    QStringLiteral("FIGYELEM! SÚLYOS HIBA!"));
}

PreviousLegLink LinkPreviousLeg(const LegLinkValues& leg, const LegLinkValues* next) {
    PreviousLegLink link;
    link.previousArrival = Value::null();
    link.gapMinutes = Value::null();
    // Blanks are ruled out first because two empty texts would pass sameValue as equal.
    if (!next || isBlank(leg.driver) || isBlank(leg.date) || isBlank(next->driver) ||
        isBlank(next->date) || !sameValue(leg.driver, next->driver) ||
        !sameValue(leg.date, next->date))
        return link;
    link.previousArrival = next->arrival.isEmpty() ? Value::null() : next->arrival;
    const int gap = TimeOfDayMinutes(next->arrival) - TimeOfDayMinutes(leg.departure);
    // The previous arrival is already set here, so a leg leaving at this point keeps it, with a
    // Null gap and an untouched flag.
    if (gap < 1)
        return link;
    link.gapMinutes = Value::int32(gap);
    // Dividing by 60.0 keeps the fraction: 121 minutes are about 2.02 hours and fail, where
    // whole-number division would give 2 and pass.
    link.perDiem = gap / 60.0 <= 2.0;
    return link;
}

// Picks the neighbour in one pass over the matching rows, without sorting them. A nullopt can mean
// no such leg or a failed query; only the status tells them apart.
std::optional<LegLinkValues> FindPreviousLeg(Database& database, long long rowId,
                                             const LegLinkValues& leg, Status* status) {
    if (status)
        *status = Status::success();
    if (isBlank(leg.driver) || isBlank(leg.date))
        return std::nullopt;
    const std::optional<double> date = leg.date.toDateSerial();
    if (!date)
        return std::nullopt;
    db::DbError error;
    db::Statement stmt = database.connection().prepare(
        QStringLiteral("SELECT rowid, \"ÉrkezésIdeje\", \"IndulásIdeje\" FROM \"Utak\" "
                       "WHERE \"GkVezetöNeve\" = ? AND \"Dátum\" = ?"),
        &error);
    if (!stmt.valid()) {
        if (status)
            *status = Status(ErrSyntax, error.message);
        return std::nullopt;
    }
    stmt.bind(1, Value::text(leg.driver.toDisplayText()));
    stmt.bind(2, Value::date(*date));
    // The leg's place in the order: its arrival moment descending, then storage order.
    const int ownMoment = TimeOfDayMinutes(leg.arrival);
    int bestMoment = std::numeric_limits<int>::min();
    long long bestRow = -1;
    Value bestArrival;
    Value bestDeparture;
    db::Statement::Step step;
    while ((step = stmt.step()) == db::Statement::Step::Row) {
        const long long row = stmt.columnInt64(0);
        // The leg's own row may hold another arrival than the values passed in, and could
        // otherwise be chosen as its own neighbour.
        if (row == rowId)
            continue;
        const Value arrival = stmt.columnValue(1, FieldType::Double);
        const int moment = TimeOfDayMinutes(arrival);
        // Later in the order means an earlier arrival, or the same arrival and a higher row id.
        // For row 5 arriving at 630 minutes, row 8 at 630 qualifies and row 3 at 630 does not.
        const bool after = moment < ownMoment || (moment == ownMoment && row > rowId);
        if (!after)
            continue;
        // The nearest of the qualifying rows wins: the latest arrival, and on a tie the lowest row
        // id.
        const bool better = bestRow < 0 || moment > bestMoment ||
                            (moment == bestMoment && row < bestRow);
        if (better) {
            bestRow = row;
            bestMoment = moment;
            bestArrival = arrival;
            bestDeparture = stmt.columnValue(2, FieldType::Double);
        }
    }
    // A failed step also ends the loop, so the best row found until then is dropped as it may not
    // be the nearest.
    if (step == db::Statement::Step::Error) {
        if (status)
            *status = Status(ErrEngine, stmt.error().message);
        return std::nullopt;
    }
    if (bestRow < 0)
        return std::nullopt;
    // Departure comes before arrival in the struct, the reverse of the query's columns.
    return LegLinkValues{Value::text(leg.driver.toDisplayText()), Value::date(*date), bestDeparture,
                         bestArrival};
}

TripComputation ComputeTrip(const TripInputs& inputs) {
    TripComputation result;
    const double km = numberOf(inputs.distanceKm);
    const double consumption = numberOf(inputs.consumption);
    double litres = numberOf(inputs.litres);
    // Without a positive distance and consumption the litres in the box stand, and the fuel cost
    // below uses them. With 250 km at 8 per 100 km the new value is 20.
    if (km > 0 && consumption > 0) {
        litres = consumption * km / 100.0;
        result.litres = litres;
    }
    const double startKm = numberOf(inputs.startKm);
    const double endKm = numberOf(inputs.endKm);
    result.odometerDifference = endKm > startKm ? endKm - startKm : 0.0;
    result.fuelCost = litres * numberOf(inputs.fuelPrice);
    const double departure = numberOf(inputs.departure);
    const double arrival = numberOf(inputs.arrival);
    result.departureMinutes = TimeOfDayMinutes(inputs.departure);
    // The raw hours.minutes numbers order like the times themselves. An empty arrival counts as 0,
    // so any later departure takes the other branch.
    if (arrival >= departure) {
        const int travel = TimeOfDayMinutes(inputs.arrival) - result.departureMinutes;
        result.travelHours = static_cast<int>(std::floor(travel / 60.0));
        result.travelTime = FormatHoursMinutes(travel);
    } else {
        result.arrivalBeforeDeparture = true;
        result.travelTime = QStringLiteral("0,00");
        result.travelHours = 0;
    }
    return result;
}

std::optional<PerDiemResult> ComputePerDiem(bool perDiemFlag, const Value& gapMinutes,
                                            int travelHours, double rate,
                                            const QString& currency) {
    if (rate <= 0 || !perDiemFlag)
        return std::nullopt;
    // Gap and travel are rounded down separately: a 90-minute gap gives 1 hour, and with 2 travel
    // hours the total is 3, whatever minutes the travel had left over. A Null gap adds nothing.
    const long long hours =
        static_cast<long long>(std::floor(numberOf(gapMinutes) / 60.0)) + travelHours;
    return PerDiemResult{DailyAllowanceAmount(hours, rate), currency};
}

} // namespace vantor::trips
