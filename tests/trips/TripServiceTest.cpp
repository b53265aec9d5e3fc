/*
 * Checks the recalculation that the trip window runs over the Utak table when UjraSzam is
 * triggered. A test adds legs with plain SQL, opens the window, queues the answers to its notices,
 * starts the run and reads the stored result back through a newly opened database. One pass works
 * out litres, cost and travel time from a leg and its vehicle; the other links a leg to the one
 * before it on the same driver's day. The numbers handed out by add are the ones field expects, so
 * the insert count must stay in step with the table.
 */
#include "RawSql.h"
#include "TripWindows.h"
#include "VantorSzervizFormX.h"
#include "WindowHarness.h"

#include "TripRules.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QDate>

#include <gtest/gtest.h>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;
using vantor::test::execRaw;

// One leg of the fixture; Null where a value is missing.
struct Leg {
    QString driver;
    int day = 5; // March 2024
    // Hours before the point, minutes after it as two decimals: 8.15 is 8:15, and 10.4 is 10:40.
    double departure = 0;
    double arrival = 0;
    QString plate;
    // Pairs are parted by semicolons and split at the first equals sign. The value goes into the
    // statement as written, so it must be valid SQL and hold no semicolon.
    QString extra; // further "field = value" pairs for the INSERT, as SQL
};

// An empty form is enough here: Segedlet asks the registry for HelpFormX by name and needs a
// window it can show.
class StandIn : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

class TripServiceTest : public ::testing::Test {
protected:
    TripServiceTest() {
        resetProgramValues();
        h.registry().registerClass("HelpFormX", [] { return std::make_unique<StandIn>(); });
        // Two vehicles share the plate ABC123 and the first must win: with the 99 of recordID 3, a
        // 120 km leg would come to 118.8 litres instead of 9. The doubled apostrophe stores the
        // plate AB'1.
        execRaw("Vantor.nlb", "INSERT INTO Jarmuvek (GkFrsz, FogyasztásLiter100, recordID) VALUES "
                              "('ABC123', 7.5, 1), ('AB''1', 10, 2), ('ABC123', 99, 3)");
    }

    // Adds a leg; returns its row id.
    long long add(const Leg& leg) {
        QString names = "GkVezetöNeve, Dátum, IndulásIdeje, ÉrkezésIdeje, FRSZ";
        // arg writes a decimal point whatever the locale, as SQL needs; a comma would turn 8.15
        // into two values. Apostrophes are doubled in the plate alone, so a driver's name must not
        // hold one.
        QString values = QStringLiteral("%1, %2, %3, %4, %5")
                             .arg(leg.driver.isNull() ? "NULL" : "'" + leg.driver + "'")
                             .arg(dateSerial(QDate(2024, 3, leg.day)))
                             .arg(leg.departure)
                             .arg(leg.arrival)
                             .arg(leg.plate.isNull() ? "NULL"
                                                     : "'" + QString(leg.plate).replace("'", "''") +
                                                           "'");
        if (!leg.extra.isEmpty()) {
            for (const QString& pair : leg.extra.split(';')) {
                // Name and value are appended in the same step, which keeps the two lists matched:
                // "A = 1; B = 2" adds ", A, B" to one and ", 1, 2" to the other.
                names += ", " + pair.section('=', 0, 0).trimmed();
                values += ", " + pair.section('=', 1).trimmed();
            }
        }
        execRaw("Vantor.nlb", "INSERT INTO Utak (" + names + ") VALUES (" + values + ")");
        // Counts the inserts instead of asking the database. This holds while the table starts
        // empty and legs are added here alone; a test that empties the table must set m_rows back
        // to 0.
        return ++m_rows;
    }
    // A field of a leg (numbered from 1 in the order the legs were added), as shown text, "~"
    // for Null.
    QString field(long long row, const QString& name) {
        Status status;
        auto database = Database::open("Vantor.nlb", &status);
        auto set = database ? database->openRecordset("Utak", &status) : nullptr;
        Value value;
        if (!set || !set->fieldAt(static_cast<int>(row) - 1, set->fieldIndex(name), &value))
            return "<none>";
        return value.isNull() ? QStringLiteral("~") : value.toDisplayText();
    }
    VantorSzervizFormX& open() { return h.open<VantorSzervizFormX>(); }
    void run(std::initializer_list<NoticeAnswer> answers) {
        // The answers are queued before the trigger because the notices come up while it is
        // handled. They are used in the order given: the question first, then the closing message.
        for (NoticeAnswer answer : answers)
            h.seam().answer(answer);
        h.trigger("UjraSzam");
    }

    vantor::test::WindowHarness h;
    long long m_rows = 0;
};

TEST_F(TripServiceTest, NoAndAnEmptyTableChangeNothing) {
    open();
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text, "Indulhatnak az újraszámítások?");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! A művelet nem vonható vissza!");
    EXPECT_EQ(h.seam().notices()[1].text, "Nincs szervizelendő adat!");
    EXPECT_EQ(h.seam().notices()[1].icon, ui::NoticeIcon::Information);
    h.trigger("Kilepes");

    const long long row = add({"Kovács", 5, 8.15, 10.4, "ABC123", "TávolságKm = 120"});
    open();
    // No ends the run right after the question. Notices add up over the test, so two from the
    // first run and one from this make 3, and the litres stay Null.
    run({NoticeAnswer::No});
    EXPECT_EQ(field(row, "FogyasztottLiter"), "~");
    EXPECT_EQ(h.seam().notices().size(), 3u);
    EXPECT_FALSE(h.seam().busyPointer());
    h.trigger("Kilepes");
}

TEST_F(TripServiceTest, FirstPassLitresCostAndTravelTime) {
    struct Case {
        const char* name;
        Leg leg;
        const char* litres;
        const char* cost;
        const char* travel;
    };
    // All cases are stored first and recalculated in one run. In the first, 120 km at 7.5 litres
    // per 100 km is 9 litres, at 400 each 3600, and 8:15 to 10:40 is 2 hours 25 minutes, shown as
    // 2,25; the 1 litre stored before is overwritten. The unknown plate keeps its 4 litres, which
    // cost 4 * 3 = 12. An arrival before the departure gives a travel time of 0. Without a plate
    // the litres stay Null, yet the cost becomes 0.
    const Case cases[] = {
        {"the worked example (first vehicle of the plate)",
         {"A", 5, 8.15, 10.4, "ABC123", "TávolságKm = 120; Üzemanyagár = 400; FogyasztottLiter = 1"},
         "9", "3600", "2,25"},
        {"a plate with an apostrophe", {"B", 5, 9.3, 11.05, "AB'1", "TávolságKm = 50; Üzemanyagár = 2"},
         "5", "10", "1,35"},
        {"an unknown plate keeps its litres",
         {"C", 5, 12, 12, "XYZ", "TávolságKm = 50; Üzemanyagár = 3; FogyasztottLiter = 4"}, "4",
         "12", "0"},
        {"arrival before departure", {"D", 5, 11, 10.3, "ABC123", "Üzemanyagár = 3"}, "0", "0", "0"},
        {"no plate, nothing typed", {"E", 5, 0, 0, QString(), ""}, "~", "0", "0"},
    };
    std::vector<long long> rows;
    for (const Case& c : cases)
        rows.push_back(add(c.leg));
    open();
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(field(rows[i], "FogyasztottLiter"), cases[i].litres);
        EXPECT_EQ(field(rows[i], "Üzemanyagköltség"), cases[i].cost);
        EXPECT_EQ(field(rows[i], "ÖsszesenIdö"), cases[i].travel);
    }
    EXPECT_EQ(h.seam().notices().back().text, "Szerviz funkció elvégezve!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Information);
    EXPECT_FALSE(h.seam().busyPointer());
    h.trigger("Kilepes");
}

// A leg takes over the arrival of the driver's leg that departed before it that day. If that
// arrival is later than its own departure, the overlap in minutes is stored as the gap and
// Napidijas is ticked.
TEST_F(TripServiceTest, SecondPassLinksEachLegToItsDriversDay) {
    // Kiss and Nagy drive on one day; Nagy's legs interleave with Kiss's.
    const long long kiss1 = add({"Kiss", 5, 7, 8.45, "X", "Napidijas = 0"});
    const long long kiss2 = add({"Kiss", 5, 8.15, 10.4, "X"});
    const long long kiss3 = add({"Kiss", 5, 13, 14, "X", "Napidijas = 1"});
    // Departs between Kiss's 7,00 and 8,15 legs. If the driver were ignored, the 8,15 leg would be
    // linked to this arrival, 9, instead of 8,45.
    const long long nagy1 = add({"Nagy", 5, 8, 9, "X"});
    const long long nagy2 = add({"Nagy", 5, 8.3, 9.5, "X", "Napidijas = 1"});
    // Holds links from before. As the first leg of its day it has no predecessor, so both must be
    // reset to Null.
    const long long kissOther = add({"Kiss", 6, 6, 7, "X", "ElözöÉrkezés = 3; ElözöElteltIdö = 4"});
    // The last leg of the order (Zöld's earliest) keeps what it had.
    const long long last = add({"Zöld", 4, 1, 2, "X", "ElözöÉrkezés = 5.55; ElözöElteltIdö = 7"});
    open();
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    struct Expect {
        long long row;
        const char* previousArrival;
        const char* gap;
        const char* perDiem;
    };
    const Expect expected[] = {
        {kiss1, "~", "~", "False"},            // the earliest leg of the day
        {kiss2, "8,45", "30", "True"},         // 8,45 - 8,15: 30 minutes, ticked
        {kiss3, "10,4", "~", "True"},          // arrived before 13,00: no gap, flag kept
        {nagy1, "~", "~", "False"},
        {nagy2, "9", "30", "True"},            // 9,00 - 8,30
        {kissOther, "~", "~", "False"},        // another day
        {last, "5,55", "7", "False"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(field(e.row, "ElözöÉrkezés"), e.previousArrival);
        EXPECT_EQ(field(e.row, "ElözöElteltIdö"), e.gap);
        EXPECT_EQ(field(e.row, "Napidijas"), e.perDiem);
    }
    ui::DataControl* data = h.window<VantorSzervizFormX>().dataControl("UtakData");
    EXPECT_EQ(data->dataSource().recordSource(), PreviousLegOrder());
    // Seven legs were added, so the zero-based index of the last is 6.
    EXPECT_EQ(data->recordset()->currentIndex(), 6) << "the last leg is current";
    Value shown;
    Recordset* grid = data->recordset();
    // Looked up by row id, because the window's set is sorted by PreviousLegOrder and the insert
    // number is no position in it.
    ASSERT_TRUE(
        grid->fieldAt(grid->indexOfRowId(kiss2), grid->fieldIndex("ElözöÉrkezés"), &shown).ok());
    EXPECT_EQ(shown.toDisplayText(), "8,45") << "the grid shows the links stored";
    h.trigger("Kilepes");
}

// The limit of 120 minutes is inclusive. A gap of 120 ticks a leg that was added without the flag,
// and 121 clears a flag that was set; the gap itself is stored in both cases.
TEST_F(TripServiceTest, GapsAboveTwoHoursClearTheFlag) {
    const long long early = add({"Kiss", 5, 6, 11, "X"});
    const long long within = add({"Kiss", 5, 9, 12, "X"});   // 11,00 - 9,00: 120 minutes
    const long long beyond = add({"Kiss", 5, 9.59, 13, "X", "Napidijas = 1"}); // 12,00 - 9,59: 121
    open();
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    EXPECT_EQ(field(early, "ElözöElteltIdö"), "~");
    EXPECT_EQ(field(within, "ElözöElteltIdö"), "120");
    EXPECT_EQ(field(within, "Napidijas"), "True");
    EXPECT_EQ(field(beyond, "ElözöElteltIdö"), "121");
    EXPECT_EQ(field(beyond, "Napidijas"), "False");
    h.trigger("Kilepes");
}

// The legs are stored in the order they were entered (row ids), whatever order the window
// shows, each with the values of both passes: a leg locked elsewhere stops the run, and the
// legs entered before it stay stored.
TEST_F(TripServiceTest, ALegLockedElsewhereStopsTheRunKeepingTheLegsEnteredBeforeIt) {
    // The entry order runs with the days once and against them once, so storing in the displayed
    // order would keep the wrong legs in one of the two rounds.
    for (const bool latestFirst : {false, true}) {
        SCOPED_TRACE(latestFirst ? "entered latest day first" : "entered day by day");
        execRaw("Vantor.nlb", "DELETE FROM Utak");
        // Positions in the emptied table begin at 1 again; with the old count, field would look
        // past its end.
        m_rows = 0;
        // Each day a leg 8-9 and a leg 8.30-11 linked to it (a gap of 30), in that order.
        std::vector<std::pair<long long, long long>> days(4);
        for (int i = 0; i < 4; ++i) {
            const int day = latestFirst ? 4 - i : 1 + i;
            days[static_cast<size_t>(day - 1)].first =
                add({"Kiss", day, 8, 9, "ABC123", "TávolságKm = 100"});
            days[static_cast<size_t>(day - 1)].second =
                add({"Kiss", day, 8.3, 11, "ABC123", "TávolságKm = 100"});
        }
        Status status;
        // A second recordset takes the 8,00 leg of 3 March into edit, and that is the lock the run
        // meets.
        auto other = Database::open("Vantor.nlb", &status)
                         ->openRecordset("select * from Utak where Dátum = " +
                                             QString::number(dateSerial(QDate(2024, 3, 3))) +
                                             " and IndulásIdeje = 8",
                                         &status);
        ASSERT_TRUE(other && other->edit().ok());
        open();
        run({NoticeAnswer::Yes, NoticeAnswer::Ok});
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        for (int day = 1; day <= 4; ++day) {
            SCOPED_TRACE(day);
            const auto [early, late] = days[static_cast<size_t>(day - 1)];
            // The locked leg is the first of day 3. Entered day by day, the four legs of days 1
            // and 2 come before it; entered latest first, just the two of day 4 do. The later leg
            // of day 3 follows the locked one and stays untouched.
            const bool stored = latestFirst ? day > 3 : day < 3;
            EXPECT_EQ(field(early, "FogyasztottLiter"), stored ? "7,5" : "~");
            EXPECT_EQ(field(late, "FogyasztottLiter"), stored ? "7,5" : "~");
            EXPECT_EQ(field(late, "ElözöÉrkezés"), stored ? "9" : "~");
            EXPECT_EQ(field(late, "ElözöElteltIdö"), stored ? "30" : "~");
        }
        EXPECT_FALSE(h.seam().busyPointer());

        // Giving up the other recordset frees the leg, and the window that was stopped can then
        // run to the end without being reopened.
        other.reset();
        run({NoticeAnswer::Yes, NoticeAnswer::Ok});
        for (const auto& [early, late] : days) {
            EXPECT_EQ(field(early, "FogyasztottLiter"), "7,5");
            EXPECT_EQ(field(late, "ElözöElteltIdö"), "30");
        }
        EXPECT_EQ(h.seam().notices().back().text, "Szerviz funkció elvégezve!");
        h.trigger("Kilepes");
    }
}

// The links are worked out before the legs are stored; when their order cannot be opened
// (a file whose trip table lacks the driver), pass 1 is still stored, as when pass 2 fails
// after it, and the failure is shown.
TEST_F(TripServiceTest, LinksThatCannotBeWorkedOutLeavePassOneStored) {
    const long long row = add({"Kiss", 5, 8, 9, "ABC123", "TávolságKm = 100"});
    // SQLite refuses to drop a column that an index uses, so the indexes on it have to go first.
    execRaw("Vantor.nlb",
            "DROP INDEX \"Utak_GkVezetöNeve\"; DROP INDEX \"Utak_GkVezetöNeve_nocase\"; "
            "DROP INDEX \"Utak_GkVezetöNeve_other\"; "
            "ALTER TABLE Utak DROP COLUMN \"GkVezetöNeve\"");
    open();
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    EXPECT_EQ(field(row, "FogyasztottLiter"), "7,5");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_NE(h.seam().notices().back().text, "Szerviz funkció elvégezve!");
    EXPECT_FALSE(h.seam().busyPointer());
    h.trigger("Kilepes");
}

TEST_F(TripServiceTest, GridTypingIsStoredBeforeTheRunAndHelpAndExit) {
    const long long row = add({"Kiss", 5, 8, 9, "ABC123", "TávolságKm = 10"});
    VantorSzervizFormX& window = open();
    ui::DataControl* data = window.dataControl("UtakData");
    // The typed 20 is pending while 10 is still stored. It has to be stored before the
    // calculation: 20 km gives 1,5 litres, where the old value would give 0,75.
    data->dataSource().setPendingValue("TávolságKm", Value::real(20));
    run({NoticeAnswer::Yes, NoticeAnswer::Ok});
    EXPECT_EQ(field(row, "TávolságKm"), "20");
    EXPECT_EQ(field(row, "FogyasztottLiter"), "1,5");

    // Typing the field cannot hold is told before anything is asked, and nothing runs.
    data->dataSource().setPendingValue("TávolságKm", Value::text("1,5,5"));
    const size_t notices = h.seam().notices().size();
    // One answer is enough, since the type mismatch is the only notice and the question about
    // starting is not reached. The rejected text stays pending as typed until it is dropped below.
    run({NoticeAnswer::Ok});
    ASSERT_EQ(h.seam().notices().size(), notices + 1);
    EXPECT_EQ(h.seam().notices().back().text,
              "Adattípus-eltérés: a(z) TávolságKm mezőbe nem írható: 1,5,5 (3421)");
    EXPECT_EQ(field(row, "TávolságKm"), "20");
    ASSERT_NE(data->dataSource().pendingEdit().find("TávolságKm"), nullptr);
    EXPECT_EQ(data->dataSource().pendingEdit().find("TávolságKm")->toDisplayText(), "1,5,5");
    data->dataSource().dropPendingEdit();

    // Must be in place before the trigger, because the check of HelpTopicForm runs when the help
    // window is shown.
    h.whenShown("HelpFormX", [](ui::Window& help) {
        EXPECT_EQ(programValues().HelpTopicForm, "VantorSzervizFormX");
        help.unload();
    });
    h.trigger("Segedlet");
    const int beeps = h.seam().beeps();
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().beeps(), beeps);
}

TEST_F(TripServiceTest, GridShowsTimesWithTwoDecimalsAsTheRegister) {
    add({"Kiss", 5, 6, 9.3, "ABC123", "ÖsszesenIdö = 3.3; VezetöKezdésIdö = 5.5; VezetöVégezIdö = 17; "
                                       "ElözöÉrkezés = 22.05; TávolságKm = 120"});
    open();
    const auto* grid = h.find<ui::DataGrid>("DBGrid1");
    QStringList shown;
    // Columns are found by their header text and listed in the order given here, whatever the
    // grid's order. A field without a column adds nothing, so the comparison fails for it too.
    for (const char* field : {"IndulásIdeje", "ÉrkezésIdeje", "ÖsszesenIdö", "VezetöKezdésIdö",
                              "VezetöVégezIdö", "ElözöÉrkezés", "TávolságKm"}) {
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == QString::fromUtf8(field))
                shown << grid->model()->index(0, column).data().toString();
    }
    EXPECT_EQ(shown, QStringList({"6,00", "9,30", "3,30", "5,50", "17,00", "22,05", "120"}))
        << "times as the trip register shows them; other numbers as they are";
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::trips::test
