/*
 * Checks the trip arithmetic and the query texts on plain values, then the search for a driver's
 * previous leg on a real table. Times are numbers whose two decimals are minutes, so 8.15 is a
 * quarter past eight, or 495 minutes. The results build on each other: LinkPreviousLeg turns two
 * legs into a gap and a per diem flag, and ComputePerDiem takes that gap together with the hours
 * from ComputeTrip. The last test ties FindPreviousLeg to PreviousLegOrder by requiring the same
 * link from both.
 */
#include "TripRules.h"
#include "WindowHarness.h"

#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QDate>

#include <gtest/gtest.h>

namespace vantor::trips {
namespace {

// The decimals are minutes and not a fraction of an hour: 10.3 is 10 * 60 + 30 = 630, and 9.05 is
// 545. Text uses the decimal comma. Empty, null and unreadable values all give 0, which cannot be
// told from midnight. Minutes are not limited to 59, so 10.75 gives 600 + 75 = 675.
TEST(TripRulesTest, TimeOfDayMinutesReadsHoursAndTwoDigitMinutes) {
    struct Case {
        const char* name;
        Value time;
        int minutes;
    };
    const Case cases[] = {
        {"ten thirty", Value::real(10.3), 630},
        {"nine thirty", Value::real(9.3), 570},
        {"five past nine", Value::real(9.05), 545},
        {"last minute of the day", Value::real(23.59), 1439},
        {"one decimal typed as text", Value::text("10,3"), 630},
        {"two decimals typed as text", Value::text("9,05"), 545},
        {"empty text", Value::text(""), 0},
        {"null field", Value::null(), 0},
        {"no number", Value::text("abc"), 0},
        {"minutes past 59 are not tested", Value::real(10.75), 675},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeOfDayMinutes(c.time), c.minutes);
    }
}

// The padding matters because the text follows the same notation that TimeOfDayMinutes reads: 65
// minutes is "1,05", while "1,5" would be read back as one hour fifty.
TEST(TripRulesTest, FormatHoursMinutesPadsMinutesToTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {145, "2,25"}, {65, "1,05"}, {60, "1,00"}, {0, "0,00"}, {95, "1,35"}, {600, "10,00"}};
    for (const auto& [minutes, text] : cases) {
        SCOPED_TRACE(minutes);
        EXPECT_EQ(FormatHoursMinutes(minutes), QString::fromUtf8(text));
    }
}

TEST(TripRulesTest, DailyAllowanceComparesDaysWithEightAndSixteen) {
    // With a rate of 5000, 192 hours are exactly 8 days and give 8 rates, 40000; one hour more
    // gives a ninth. At exactly 16 days (384 hours) the result is 17 rates, 85000, and at 400
    // hours 18 rates. Ten hours give nothing.
    const std::pair<long long, double> cases[] = {
        {10, 0}, {192, 40000}, {193, 45000}, {200, 45000}, {384, 85000}, {400, 90000}};
    for (const auto& [hours, amount] : cases) {
        SCOPED_TRACE(hours);
        EXPECT_DOUBLE_EQ(DailyAllowanceAmount(hours, 5000), amount);
    }
}

// The key is placed in the SQL as a quoted literal, where a single quote would end it early.
// Doubling keeps it part of the key, while the comma of a clock key passes unchanged. Both views
// share one sort order, so a leg keeps its relative place whether all legs or one group is shown.
TEST(TripRulesTest, GroupViewsDoubleQuotesInsideTheKey) {
    EXPECT_EQ(AllTripsView(), "select * from Utak order by Dátum, IndulásIdeje");
    EXPECT_EQ(TripGroupView("20138536000,5"),
              "select * from Utak where CsoportAzonositó = '20138536000,5' order by Dátum, "
              "IndulásIdeje");
    EXPECT_EQ(TripGroupView("it's"),
              "select * from Utak where CsoportAzonositó = 'it''s' order by Dátum, IndulásIdeje");
    EXPECT_EQ(GroupDistanceTotal("a'b"),
              "select sum(TávolságKm) as tav from Utak where CsoportAzonositó = 'a''b'");
}

LegLinkValues leg(const char* driver, double date, double departure, double arrival) {
    return {Value::text(QString::fromUtf8(driver)), Value::date(date), Value::real(departure),
            Value::real(arrival)};
}

TEST(TripRulesTest, LinkPreviousLegGivesGapAndPerDiemFlag) {
    const double day = dateSerial(QDate(2024, 3, 7));
    struct Case {
        const char* name;
        // The leg that follows in PreviousLegOrder, which is the one taken as the previous leg.
        LegLinkValues next;
        Value arrival;
        Value gap;
        // No value means the leg's flag stays as it is; true ticks it and false clears it.
        std::optional<bool> perDiem;
    };
    // The leg departs at 8,15 (495 minutes).
    const Case cases[] = {
        {"previous arrives 15 minutes before: gap emptied, flag kept", leg("Kiss", day, 6, 8.0),
         Value::real(8.0), Value::null(), std::nullopt},
        {"gap of 30 minutes ticks", leg("Kiss", day, 6, 8.45), Value::real(8.45), Value::int32(30),
         true},
        {"gap of 120 minutes ticks", leg("Kiss", day, 6, 10.15), Value::real(10.15),
         Value::int32(120), true},
        {"gap of 121 minutes clears", leg("Kiss", day, 6, 10.16), Value::real(10.16),
         Value::int32(121), false},
        {"other driver", leg("Nagy", day, 6, 8.45), Value::null(), Value::null(), std::nullopt},
        {"other day", leg("Kiss", day - 1, 6, 8.45), Value::null(), Value::null(), std::nullopt},
        {"empty driver on both", leg("", day, 6, 8.45), Value::null(), Value::null(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LegLinkValues own = leg("Kiss", day, 8.15, 10.4);
        // Both names must be empty here, otherwise the legs would already differ by driver and the
        // case would not show that two equal empty names make no link.
        if (c.next.driver.asText().isEmpty())
            own.driver = Value::text("");
        // The gap is the other leg's arrival minus this leg's departure: 8.45 gives 525 - 495 =
        // 30, and 10.16 gives 616 - 495 = 121, just past the last value that ticks. At 8.0 the
        // difference is -15, so the gap is emptied although the arrival is still handed over.
        const PreviousLegLink link = LinkPreviousLeg(own, &c.next);
        EXPECT_EQ(link.previousArrival, c.arrival);
        EXPECT_EQ(link.gapMinutes, c.gap);
        EXPECT_EQ(link.perDiem, c.perDiem);
    }
    // A null pointer stands for having no previous leg, and gives the same empty link as another
    // driver or day.
    const PreviousLegLink none = LinkPreviousLeg(leg("Kiss", day, 8.15, 10.4), nullptr);
    EXPECT_TRUE(none.previousArrival.isNull());
    EXPECT_TRUE(none.gapMinutes.isNull());
    EXPECT_FALSE(none.perDiem.has_value());
}

TEST(TripRulesTest, WorkedExampleOfTheTripComputation) {
    TripInputs inputs;
    inputs.distanceKm = Value::text("120");
    inputs.consumption = Value::real(7.5);
    inputs.startKm = Value::text("10000");
    inputs.endKm = Value::text("10120");
    inputs.litres = Value::text("");
    inputs.fuelPrice = Value::text("400");
    inputs.departure = Value::text("8,15");
    inputs.arrival = Value::text("10,40");
    const TripComputation trip = ComputeTrip(inputs);
    // 120 km at 7.5 per 100 km is 9 litres, worked out although the litres box is empty; 9 * 400
    // gives the cost of 3600. The trip lasts 640 - 495 = 145 minutes, which is 2 whole hours and
    // the text "2,25".
    EXPECT_EQ(trip.litres, 9.0);
    EXPECT_EQ(trip.odometerDifference, 120);
    EXPECT_EQ(trip.fuelCost, 3600);
    EXPECT_EQ(trip.departureMinutes, 495);
    EXPECT_EQ(trip.travelHours, 2);
    EXPECT_EQ(trip.travelTime, "2,25");
    EXPECT_FALSE(trip.arrivalBeforeDeparture);

    const double day = dateSerial(QDate(2024, 3, 7));
    const LegLinkValues before = leg("Kiss", day, 7, 8.45);
    const PreviousLegLink link = LinkPreviousLeg(leg("Kiss", day, 8.15, 10.4), &before);
    EXPECT_EQ(link.gapMinutes, Value::int32(30));
    ASSERT_EQ(link.perDiem, true);
    // An amount of 0 is still a result to store, unlike the empty results below for a zero rate or
    // an unticked flag, which leave the leg's amount alone.
    const auto perDiem = ComputePerDiem(true, link.gapMinutes, trip.travelHours, 5000, "HUF");
    ASSERT_TRUE(perDiem);
    EXPECT_EQ(perDiem->amount, 0);
    EXPECT_EQ(perDiem->currency, "HUF");
    EXPECT_FALSE(ComputePerDiem(true, link.gapMinutes, 2, 0, "HUF")) << "rate 0 keeps the amount";
    EXPECT_FALSE(ComputePerDiem(false, link.gapMinutes, 2, 5000, "HUF"));
}

TEST(TripRulesTest, ComputationKeepsLitresAndChecksTheTimes) {
    struct Case {
        const char* name;
        const char* km;
        double consumption;
        const char* departure;
        const char* arrival;
        // No value means that no litres were computed and the leg keeps its own. The cost then
        // uses those: 5 * 100 = 500.
        std::optional<double> litres;
        double cost;
        const char* time;
        bool backwards;
    };
    // The leg held 5 litres at a price of 100; odometer readings are equal.
    const Case cases[] = {
        {"distance 0 keeps the litres", "0", 7.5, "9,30", "11,05", std::nullopt, 500, "1,35", false},
        {"consumption 0 keeps the litres", "50", 0, "12,00", "12,00", std::nullopt, 500, "0,00",
         false},
        {"unreadable distance counts as 0", "x", 7.5, "", "", std::nullopt, 500, "0,00", false},
        {"arrival before departure", "100", 10, "11,00", "10,00", 10.0, 1000, "0,00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripInputs inputs;
        inputs.distanceKm = Value::text(c.km);
        inputs.consumption = Value::real(c.consumption);
        inputs.startKm = Value::text("500");
        inputs.endKm = Value::text("500");
        inputs.litres = Value::text("5");
        inputs.fuelPrice = Value::text("100");
        inputs.departure = Value::text(c.departure);
        inputs.arrival = Value::text(c.arrival);
        // In the last case 100 km at 10 gives 10 litres and a cost of 1000, and the backward times
        // are flagged with a travel time of "0,00" instead of a negative one. Equal times,
        // including two empty ones, are not backward.
        const TripComputation trip = ComputeTrip(inputs);
        EXPECT_EQ(trip.litres, c.litres);
        EXPECT_EQ(trip.odometerDifference, 0);
        EXPECT_EQ(trip.fuelCost, c.cost);
        EXPECT_EQ(trip.travelTime, c.time);
        EXPECT_EQ(trip.arrivalBeforeDeparture, c.backwards);
    }
}

// The previous leg found through the table agrees with the order of PreviousLegOrder.
class FindPreviousLegTest : public ::testing::Test {
protected:
    // The googletest ASSERT macros cannot be used in a constructor, so the opening is checked with
    // EXPECT.
    FindPreviousLegTest() {
        Status status;
        db = Database::open("Vantor.nlb", &status);
        EXPECT_TRUE(db) << status.text().toStdString();
    }
    // Returns the new row's id, which FindPreviousLeg needs. The driver goes into the SQL
    // unescaped, so names must not contain a single quote; a missing arrival is stored as NULL.
    long long add(const char* driver, double date, double departure, std::optional<double> arrival) {
        db::DbError error;
        EXPECT_TRUE(db->connection().exec(
            QStringLiteral("INSERT INTO Utak (GkVezetöNeve, Dátum, IndulásIdeje, ÉrkezésIdeje) "
                           "VALUES ('%1', %2, %3, %4)")
                .arg(QString::fromUtf8(driver))
                .arg(date, 0, 'f', 1)
                .arg(departure)
                .arg(arrival ? QString::number(*arrival) : QStringLiteral("NULL")),
            &error))
            << error.message.toStdString();
        return sqlite3RowId();
    }
    // The highest rowid is the row just added, because SQLite numbers a new row above the largest
    // one and these tests delete nothing.
    long long sqlite3RowId() {
        db::DbError error;
        db::Statement stmt = db->connection().prepare("SELECT max(rowid) FROM Utak", &error);
        stmt.step();
        return stmt.columnInt64(0);
    }
    // Folds three outcomes into one value: nothing when there is no previous leg, -1 when there is
    // one without an arrival, otherwise its arrival. The leg's own values are passed in and not
    // read from the table, so they must repeat what add() stored.
    std::optional<double> previousArrival(long long row, const char* driver, double date,
                                          double departure, std::optional<double> arrival) {
        LegLinkValues own{Value::text(driver), Value::date(date), Value::real(departure),
                          arrival ? Value::real(*arrival) : Value::null()};
        const auto found = FindPreviousLeg(*db, row, own);
        if (!found)
            return std::nullopt;
        return found->arrival.isNull() ? -1.0 : found->arrival.asDouble();
    }

    // Declared before db so that the folder exists when the database is opened and outlives the
    // fixture's hold on it.
    test::DataFolder folder;
    std::shared_ptr<Database> db;
};

TEST_F(FindPreviousLegTest, FindsTheSameDriversLegThatArrivedBefore) {
    const double day = dateSerial(QDate(2024, 3, 7));
    const long long first = add("Kiss", day, 6.0, 7.3);
    const long long second = add("Kiss", day, 8.0, 9.45);
    const long long third = add("Kiss", day, 10.0, 12.0);
    add("Nagy", day, 9.0, 11.0);
    add("Kiss", day - 1, 20.0, 22.0);
    // Nagy's 11.0 lies closer to 12.0 but belongs to another driver, so the answer is 9.45. In the
    // same way the arrival at 22.0 on the day before does not count for the first leg.
    EXPECT_EQ(previousArrival(third, "Kiss", day, 10.0, 12.0), 9.45);
    EXPECT_EQ(previousArrival(second, "Kiss", day, 8.0, 9.45), 7.3);
    EXPECT_EQ(previousArrival(first, "Kiss", day, 6.0, 7.3), std::nullopt) << "earliest of the day";
    EXPECT_EQ(previousArrival(first, "", day, 6.0, 7.3), std::nullopt) << "empty driver";

    // Equal arrivals go by storage order: the later-stored leg follows the earlier one, and
    // a leg without an arrival (midnight) comes last.
    const double other = day + 1;
    const long long a = add("Kiss", other, 8.0, 9.0);
    const long long b = add("Kiss", other, 8.5, 9.0);
    const long long c = add("Kiss", other, 1.0, std::nullopt);
    // The order here is a, b, c: a finds b with the equal arrival 9.0, b finds c and gets -1 for
    // its missing arrival, and c has nothing after it.
    EXPECT_EQ(previousArrival(a, "Kiss", other, 8.0, 9.0), 9.0);
    EXPECT_EQ(previousArrival(b, "Kiss", other, 8.5, 9.0), -1.0);
    EXPECT_EQ(previousArrival(c, "Kiss", other, 1.0, std::nullopt), std::nullopt);

    // Walking the order itself links every leg to the same previous leg.
    Status status;
    auto set = db->openRecordset(PreviousLegOrder(), &status);
    ASSERT_TRUE(set) << status.text().toStdString();
    ASSERT_EQ(set->recordCount(), 8);
    // Reads a row by its index without moving the current row, so the loop can look one row ahead.
    auto values = [&](int row) {
        LegLinkValues v;
        EXPECT_TRUE(set->fieldAt(row, set->fieldIndex("GkVezetöNeve"), &v.driver));
        EXPECT_TRUE(set->fieldAt(row, set->fieldIndex("Dátum"), &v.date));
        EXPECT_TRUE(set->fieldAt(row, set->fieldIndex("IndulásIdeje"), &v.departure));
        EXPECT_TRUE(set->fieldAt(row, set->fieldIndex("ÉrkezésIdeje"), &v.arrival));
        return v;
    };
    for (int row = 0; row < set->recordCount(); ++row) {
        SCOPED_TRACE(row);
        // currentRowId works on the current row, so the set has to stand on this leg first.
        ASSERT_TRUE(set->moveTo(row));
        long long id = 0;
        ASSERT_TRUE(set->currentRowId(&id));
        const LegLinkValues own = values(row);
        const std::optional<LegLinkValues> next =
            row + 1 < set->recordCount() ? std::optional(values(row + 1)) : std::nullopt;
        // Links are compared and not the legs found, because the next row in the walk may belong
        // to another driver or day. LinkPreviousLeg turns that into an empty link, which matches
        // FindPreviousLeg finding nothing.
        const PreviousLegLink walked = LinkPreviousLeg(own, next ? &*next : nullptr);
        const auto found = FindPreviousLeg(*db, id, own);
        const PreviousLegLink looked = LinkPreviousLeg(own, found ? &*found : nullptr);
        EXPECT_EQ(walked.previousArrival, looked.previousArrival);
        EXPECT_EQ(walked.gapMinutes, looked.gapMinutes);
    }
}

} // namespace
} // namespace vantor::trips
