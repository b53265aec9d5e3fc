/*
 * Drives the trip query window through a test harness and checks what it shows, stores and prints.
 * A test first writes rows to Vantor.nlb by raw SQL, then opens the window, sets its boxes and
 * date pickers, and starts a query or a print. Results are read back from labels, record sets,
 * database files or recorded pages. Two orders matter throughout: answers to notices are queued
 * before the action that raises them, and a print hook must exist before the preview opens,
 * because the preview is handled inside the triggering call.
 */
#include "HeldFile.h"
#include "LekerdezesFormX.h"
#include "PageRecorder.h"
#include "WindowHarness.h"

#include "../registers/RegistersTestSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"
#include "ui/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace vantor::mileage {
namespace {

using registers::test::execRaw;
using registers::test::setOf;

// Gives the day's serial number as plain digits, without fraction or exponent, so it can be
// spliced into SQL and even added to there, as the generated legs do with " + i % 28".
QString day(int year, int month, int d) {
    return QString::number(dateSerial(QDate(year, month, d)), 'f', 0);
}

// The window is obtained when the fixture is built but opened later through open(). That gap lets
// a test insert its trips first, which it must do, since the window closes itself when the table
// is empty.
class QueriesTest : public ::testing::Test {
protected:
    // Program values are shared by the whole process, so they are reset before each test;
    // otherwise a rate set by one test would reach the next. The operator name set here turns up
    // in the printed title that ProcessedDataTitleTotalsItsRows expects.
    QueriesTest() {
        resetProgramValues();
        programValues().ReleaseDigits = QStringLiteral("13");
        programValues().OperatorName = QStringLiteral("Fuvar Kft.");
    }
    // Trips: plate, driver, partner, day, km, litres, cost.
    void trips(const QString& values) {
        // The values are pasted in as SQL text, so a caller must double apostrophes itself, as in
        // 'O''Brien', and write NULL for a missing value.
        execRaw("Vantor.nlb", "INSERT INTO Utak (FRSZ, \"GkVezetöNeve\", \"CégNév\", \"Dátum\", \"TávolságKm\", "
                              "\"FogyasztottLiter\", \"Üzemanyagköltség\") VALUES " + values + ";");
    }
    // Four trips whose sums the tests rely on: 100 + 50.5 + 20 + 30 = 200.5 km, 8 + 4 + 2 = 14
    // litres and 3200 + 1600 + 800 = 5600 cost. The third has no litres or cost, the fourth no
    // plate or partner, so missing values are covered too. Changing a row changes expected numbers
    // in several tests.
    void standardTrips() {
        trips("('ABC-123', 'Kiss Béla', 'Alfa Kft.', " + day(2024, 3, 1) + ", 100, 8, 3200), "
              "('ABC-123', 'O''Brien', 'Béta Bt.', " + day(2024, 3, 5) + ", 50.5, 4, 1600), "
              "('XYZ-999', 'Kiss Béla', 'Alfa Kft.', " + day(2024, 3, 9) + ", 20, NULL, NULL), "
              "(NULL, 'Nagy Ede', NULL, " + day(2024, 4, 2) + ", 30, 2, 800)");
    }
    LekerdezesFormX& open() { return h.open<LekerdezesFormX>(); }
    QString label(const char* name) { return h.find<QLabel>(name)->text(); }
    // Asks the window afresh at each call, so an expectation after a click sees the set that
    // belongs to the latest query.
    Recordset* processed() { return setOf(*m_window, "FeldData"); }
    // Sets both ends through the pickers' values, as serials. No order is enforced, which lets
    // tests pass a reversed interval.
    void interval(const QDate& from, const QDate& to) {
        h.find<ui::BoundDatePicker>("DTPicker2")->setValue(Value::date(dateSerial(from)));
        h.find<ui::BoundDatePicker>("DTPicker3")->setValue(Value::date(dateSerial(to)));
    }

    // Must stay declared before m_window, whose initialiser takes the window from it; members are
    // built in the order of their declaration.
    test::WindowHarness h;
    LekerdezesFormX* m_window = &h.window<LekerdezesFormX>();
};

// Pins the query texts character by character, without a window or a database. Dates stand between
// hashes as month/day/year without leading zeros, so 5 March 2004 is #3/5/2004#.
TEST(TripQuerySourceTest, TheRightHandTexts) {
    // With no plate, driver or partner chosen the lower bound comes first. As soon as one of them
    // is set, the upper bound leads, which is why the cases below share a different beginning.
    TripQueryChoices c{QDate(2004, 3, 5), QDate(2024, 12, 31), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(tripQuerySource(c), "select * from Utak where Dátum >= #3/5/2004# and Dátum <= #12/31/2024#");
    // Stops short of the closing hash of the second date, so the rest of each case begins with
    // that hash.
    const QString start = "select * from Utak where Dátum <= #12/31/2024# and Dátum >= #3/5/2004";
    struct Case {
        std::optional<QString> plate, driver, partner;
        QString rest;
    };
    // The filters follow in the fixed order plate, driver, partner, whichever are present. An
    // apostrophe is doubled inside the literal, and a single blank still counts as a chosen
    // partner, unlike an absent one.
    const Case cases[] = {
        {QString("P"), std::nullopt, QString("C"), "# and FRSZ = 'P' and CégNév = 'C'"},
        {std::nullopt, QString("O'Brien"), std::nullopt, "# and GkVezetöNeve = 'O''Brien'"},
        {QString("P"), QString("D"), QString("C"), "# and FRSZ = 'P' and GkVezetöNeve = 'D' and CégNév = 'C'"},
        {std::nullopt, QString("D"), QString(" "), "# and GkVezetöNeve = 'D' and CégNév = ' '"},
    };
    for (const Case& k : cases) {
        c.plate = k.plate;
        c.driver = k.driver;
        c.partner = k.partner;
        EXPECT_EQ(tripQuerySource(c), start + k.rest);
    }
    EXPECT_TRUE(yearQuerySource(2024, 3, 7)
                    .endsWith("from Utak where year(dátum) = 2024 and month(dátum) = 3 and day(dátum) = 7 "
                              "order by Dátum"));
    // A day without a month is dropped and the whole year is asked for; LeftHandQueries checks the
    // same rule through the window.
    EXPECT_TRUE(yearQuerySource(2024, std::nullopt, 7).endsWith("year(dátum) = 2024 order by Dátum"));
    // When both ends are the same day, the condition shrinks to a single equality instead of a
    // range.
    EXPECT_EQ(flaggedLegsSource(QDate(2024, 3, 7), QDate(2024, 3, 7)),
              "select * from Utak where Napidijas = True and Dátum = #3/7/2024# order by GkVezetöNeve, Dátum");
    // The two blanks after the second <= belong to the expected text, since the comparison is
    // exact.
    EXPECT_EQ(statementDriverSource(QDate(2024, 3, 1), QDate(2024, 3, 7), "O'B"),
              "select distinct GkVezetöNeve from Utak where Dátum >= #3/1/2024# and Dátum <=  #3/7/2024# and "
              "GkVezetöNeve = 'O''B'");
}

TEST_F(QueriesTest, NoTripsClosesTheWindow) {
    // Queued before open(), because the notice is raised while the window is opening.
    h.seam().answer(ui::NoticeAnswer::Ok);
    LekerdezesFormX& window = open();
    EXPECT_EQ(h.seam().notices().at(0).text, "Nincs lekérdezendő adat!");
    EXPECT_FALSE(window.isLoaded());
}

// The kilometre total is there from the start, while the labels for litres and cost stay at 0
// until a right-hand query has run. The pickers take the first and last trip's day, and the month
// box matches the last trip's month, April.
TEST_F(QueriesTest, ActivationSetsTheListsIntervalAndTotals) {
    standardTrips();
    open();
    EXPECT_EQ(label("Label5"), "200,5");
    EXPECT_EQ(label("Label7"), "0");
    EXPECT_EQ(label("Label9"), "0");
    // ABC-123 occurs twice but is listed once: two different plates and the empty item make three.
    EXPECT_EQ(h.find<QComboBox>("Combo1")->count(), 3) << "an empty item for the trip without a plate";
    EXPECT_EQ(h.find<QComboBox>("Combo3")->itemText(0), "");
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker2")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker3")->date(), QDate(2024, 4, 2));
    EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), "4");
    EXPECT_EQ(m_window->LeftQueryMode, 1);
    h.trigger("Kilepes");
}

// Covers plate and partner filters, the date range and empty results. The first query keeps the
// interval set on opening, 1 March to 2 April, so the two filters alone narrow four trips to the
// first one.
TEST_F(QueriesTest, RightHandQueries) {
    standardTrips();
    open();
    h.find<QComboBox>("Combo1")->setEditText("ABC-123");
    h.find<QComboBox>("Combo3")->setEditText("Alfa Kft.");
    h.click("Command1");
    EXPECT_EQ(processed()->recordCount(), 1);
    EXPECT_EQ(m_window->LeftQueryMode, 0);
    EXPECT_EQ(label("Label5"), "200,5") << "the totals cover every trip";
    // Litres and cost also cover all four trips, not the single trip found: 8 + 4 + 2 = 14 and
    // 3200 + 1600 + 800 = 5600, with the missing values adding nothing.
    EXPECT_EQ(label("Label7"), "14");
    EXPECT_EQ(label("Label9"), "5600");

    // Empty text removes a filter. Without this the interval query below would still be held to
    // ABC-123 and Alfa Kft.
    for (QComboBox* box : {h.find<QComboBox>("Combo1"), h.find<QComboBox>("Combo3")})
        box->setEditText("");
    // The trips of 5 March, 9 March and 2 April fall inside. The first and last lie exactly on the
    // bounds, so losing either end would show in the count.
    interval(QDate(2024, 3, 5), QDate(2024, 4, 2));
    h.click("Command1");
    EXPECT_EQ(processed()->recordCount(), 3) << "both ends included";

    struct Empty {
        const char* name;
        QDate from, to;
        QString partner;
    };
    // Two ways to an empty result. The blank is taken as a real partner name that no trip carries,
    // and the trip with a missing partner does not match it either. After the notice the window is
    // back in left-hand mode with all four trips.
    for (const Empty& c : {Empty{"reversed interval", QDate(2024, 4, 2), QDate(2024, 3, 1), ""},
                           Empty{"a blank as partner", QDate(2024, 1, 1), QDate(2024, 12, 31), " "}}) {
        SCOPED_TRACE(c.name);
        interval(c.from, c.to);
        h.find<QComboBox>("Combo3")->setEditText(c.partner);
        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command1");
        EXPECT_EQ(h.seam().notices().back().text, "A lekérdezésnek nincs eredménye!");
        EXPECT_EQ(m_window->LeftQueryMode, 1);
        EXPECT_EQ(processed()->recordCount(), 4) << "the reset projection shows every trip";
    }
    h.trigger("Kilepes");
}

// Queries by year, month and day boxes. A month or day that cannot be used is ignored rather than
// refused, but a number out of range such as month 13 is used and finds nothing. Litres and cost
// stay at 0 here, unlike after a right-hand query.
TEST_F(QueriesTest, LeftHandQueries) {
    standardTrips();
    open();
    struct Case {
        const char* name;
        QString year, month, dayText;
        bool message;
        int rows;
    };
    // A row count of -1 means the query was refused and the earlier rows must remain. 1999 is
    // refused with a notice, while 2000 and 9999 are accepted and find nothing, again without a
    // notice.
    const Case cases[] = {
        {"1999", "1999", "", "", true, -1},
        {"2000", "2000", "", "", false, 0},
        {"9999", "9999", "", "", false, 0},
        {"month 13", "2024", "13", "", false, 0},
        {"a day without a month", "2024", "", "5", false, 4},
        {"a month and a day", "2024", "3", "5", false, 1},
        {"a month that is no number", "2024", "x", "", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the click, so a refused query can be compared with what was shown until
        // then.
        const int before = processed()->recordCount();
        h.find<QLineEdit>("Text1")->setText(c.year);
        h.find<QLineEdit>("Text2")->setText(c.month);
        h.find<QLineEdit>("Text3")->setText(c.dayText);
        if (c.message)
            h.seam().answer(ui::NoticeAnswer::Ok);
        // Notices pile up over the cases, so the growth is compared: one for the refused year and
        // none for the others, even those with no rows.
        const size_t notices = h.seam().notices().size();
        h.click("Command2");
        EXPECT_EQ(h.seam().notices().size() - notices, c.message ? 1u : 0u);
        EXPECT_EQ(processed()->recordCount(), c.rows < 0 ? before : c.rows);
        EXPECT_EQ(m_window->LeftQueryMode, 1);
        EXPECT_EQ(label("Label7"), "0");
    }
    h.trigger("Kilepes");
}

// Month and day stop at their limits: 12 stays 12 going up, 1 stays 1 going down, 31 stays 31.
// Empty or unreadable text restarts at 1, or at the current year in the year box, whichever way
// the step goes. Stepping the year down from 1 also gives the current year.
TEST_F(QueriesTest, Spinners) {
    standardTrips();
    open();
    // Taken from the program's own notion of today, so the expectation and the window agree on the
    // year.
    const int year = dateTimeFromSerial(todaySerial()).date().year();
    struct Case {
        int box;
        const char* before;
        int step;
        QString after;
    };
    const Case cases[] = {{1, "12", +1, "12"}, {1, "1", -1, "1"}, {2, "31", +1, "31"}, {0, "1", -1, QString::number(year)},
                          {0, "", +1, QString::number(year)}, {1, "", +1, "1"}, {2, "abc", -1, "1"}, {0, "2024", +1, "2025"}};
    const char* boxes[] = {"Text1", "Text2", "Text3"};
    for (const Case& c : cases) {
        h.find<QLineEdit>(boxes[c.box])->setText(c.before);
        m_window->spin(c.box, c.step);
        EXPECT_EQ(h.find<QLineEdit>(boxes[c.box])->text(), c.after) << boxes[c.box] << " from " << c.before;
    }
    h.click("UpDown1Up");
    h.trigger("Kilepes");
}

// Adds the daily allowance statement, which is built from flagged legs and written to the table
// Napidij in VantorLekerdez.nlb. Building it opens a modal preview, so the fixture carries a hook
// that dismisses it.
class StatementTest : public QueriesTest {
protected:
    // Flagged legs: driver, day, travel time, gap, currency.
    void legs(const QString& values) {
        // Travel times are written as hours.minutes, so 2.3 means 2 hours 30 minutes, and the gap
        // is in minutes. A flag of -1 marks a leg for the statement and 0 leaves it out.
        execRaw("Vantor.nlb", "INSERT INTO Utak (\"GkVezetöNeve\", \"Dátum\", \"ÖsszesenIdö\", \"ElözöElteltIdö\", "
                              "\"NapidíjPénznem\", Napidijas, Honnan, Hova) VALUES " + values + ";");
    }
    // Reads the stored file rather than the window, so it shows what was really written, in the
    // stored order of the rows.
    QStringList statement(const QString& field) {
        return h.column("VantorLekerdez.nlb", "Napidij", field);
    }
    // Calls the statement directly instead of clicking. The preview opens and is dismissed inside
    // that call, so the file can be read as soon as it returns.
    void run(const QString& driver, const QDate& from, const QDate& to) {
        h.find<QComboBox>("Combo2")->setEditText(driver);
        interval(from, to);
        m_window->BuildDailyAllowanceStatement();
    }
    // Two legs on the first of March, only Kiss Béla's flagged: his statement from `from` to then.
    void kissBelaStatement(const QDate& from) {
        // The resulting statement has three rows: the flagged leg, the total of its day and the
        // allowance line. Several tests count on that 3. The legs go in before open(), as the
        // window needs trips to stay open.
        legs("('Kiss Béla', " + day(2024, 3, 1) + ", 2, NULL, 'HUF', -1, 'A', 'B'), "
             "('Nagy Ede', " + day(2024, 3, 1) + ", 2, NULL, 'HUF', 0, 'A', 'B')");
        open();
        run("Kiss Béla", from, QDate(2024, 3, 1));
    }
    // Stands for the whole test, so each statement's preview is rejected without printing. A test
    // that wants to look at the pages puts its own hook over it.
    ui::PrintModalHook m_closePreview{[](QDialog& dialog) { dialog.reject(); }};
};

// The first day adds the gap to the travel: 2:30 + 1:05 + 20 minutes = 3:55. With 9:45 and 10:30
// the period comes to 24:10, which counts as one day, so the last line pays 5000 EUR once. The
// unflagged leg and the other driver's leg must not appear.
TEST_F(StatementTest, LegsOnThreeDaysWithDayRowsAndThePerDiem) {
    programValues().DailyAllowanceRate = 5000;
    legs("('O''Brien', " + day(2024, 3, 1) + ", 2.3, NULL, 'EUR', -1, 'A', 'B'), "
         "('O''Brien', " + day(2024, 3, 1) + ", 1.05, 20, 'EUR', -1, 'B', 'C'), "
         "('O''Brien', " + day(2024, 3, 2) + ", 9.45, NULL, 'EUR', -1, 'C', 'D'), "
         "('O''Brien', " + day(2024, 3, 3) + ", 10.3, NULL, 'EUR', -1, 'D', 'E'), "
         "('O''Brien', " + day(2024, 3, 3) + ", 5, NULL, 'EUR', 0, 'unflagged', 'X'), "
         "('Kiss Béla', " + day(2024, 3, 2) + ", 1, NULL, 'HUF', -1, 'K', 'L')");
    open();
    run("O'Brien", QDate(2024, 3, 1), QDate(2024, 3, 3));
    EXPECT_EQ(statement("Hova"), QStringList({"B", "C", "ÖSSZESEN:", "D", "ÖSSZESEN:", "E", "ÖSSZESEN:", "5000 EUR"})) << "24 hours and 10 minutes: one day";
    EXPECT_EQ(statement("ÖsszesenIdö"),
              QStringList({"2,30", "1,05", "3,55", "9,45", "9,45", "10,30", "10,30", "24,10"}));
    // The row at index 2 is the first day total, after the two legs of 1 March.
    EXPECT_EQ(statement("Jármüvezetö").mid(2, 1), QStringList({""})) << "day rows carry no driver";
    EXPECT_EQ(statement("Honnan").last(), "NAPIDÍJ");
    EXPECT_EQ(statement("NapidíjPénznem").last(), "EUR");

    // The rows are kept for comparison because a second run has to replace the statement; if it
    // appended, the list would double.
    const QStringList first = statement("Hova");
    run("O'Brien", QDate(2024, 3, 1), QDate(2024, 3, 3));
    EXPECT_EQ(statement("Hova"), first) << "a second run gives the same rows";
    h.trigger("Kilepes");
}

// Checks the layout of the statement's page. The row is inserted directly because legs() sets no
// departure or arrival. Times are hours.minutes again: 7.4 is 7:40 and 9.1 is 9:10, giving the
// 1:30 of travel.
TEST_F(StatementTest, StatementPageCentresItsHeadingAndFramesItsFooter) {
    execRaw("Vantor.nlb", "INSERT INTO Utak (\"GkVezetöNeve\", \"Dátum\", \"IndulásIdeje\", \"ÉrkezésIdeje\", "
                          "\"ÖsszesenIdö\", \"NapidíjPénznem\", Napidijas, Honnan, Hova) VALUES ('Kiss Béla', " +
                              day(2024, 3, 1) + ", 7.4, 9.1, 1.3, 'HUF', -1, 'Budapest', 'Győr');");
    open();
    std::vector<test::RecordedPage> pages;
    // The pages have to be recorded while the dialog is still open, then it is rejected so that
    // run() can return.
    ui::PrintModalHook hook([&pages](QDialog& dialog) {
        pages = test::recordPreviewPages(dialog);
        dialog.reject();
    });
    run("Kiss Béla", QDate(2024, 3, 1), QDate(2024, 3, 1));
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    const double middle = page.size.width() / 2;
    EXPECT_NEAR(page.find("NAPIDÍJ ELSZÁMOLÁS").box.center().x(), middle, 1);
    const QString period = formatDate(dateSerial(QDate(2024, 3, 1)));
    // Both ends are printed even when the period is a single day.
    EXPECT_NEAR(page.find(period + " - " + period).box.center().x(), middle, 1);
    EXPECT_FALSE(page.find("7,40").text.isEmpty()) << "departure with two decimals";
    EXPECT_FALSE(page.find("9,10").text.isEmpty()) << "arrival with two decimals";

    ASSERT_EQ(page.frames.size(), 1u);
    const QRectF footer = page.frames[0];
    const auto date = page.find(formatDate(todaySerial()));
    EXPECT_TRUE(footer.contains(date.box)) << "the date of printing stands in the framed footer";
    EXPECT_LT(date.box.left(), footer.left() + footer.width() / 4) << "at its left";
    // Looks for today's date inside longer texts too, so a copy within a header line would be
    // counted. The period line carries 1 March 2024 and does not add to it.
    EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(),
                            [](const auto& t) { return t.text.contains(formatDate(todaySerial())); }),
              1)
        << "and nowhere in the header";
    // The search for a text that is exactly "1" is limited to the height of the footer frame, so a
    // figure elsewhere on the page cannot be taken for the page number.
    const auto number = page.textsBetween(footer.top(), footer.bottom());
    const auto pageNumber = std::find_if(number.begin(), number.end(), [](const auto& t) { return t.text == "1"; });
    ASSERT_NE(pageNumber, number.end());
    EXPECT_NEAR(pageNumber->box.center().x(), middle, 1) << "the page number is centred";
    h.trigger("Kilepes");
}

// The statement starts from 1 February, before the first trip, so the picker's return to 1 March
// proves the reset.
TEST_F(StatementTest, ClosingThePreviewResetsTheQueryView) {
    kissBelaStatement(QDate(2024, 2, 1));
    ASSERT_EQ(statement("Hova").size(), 3u);
    // The reset is checked after the window's pending work has run, not straight after the
    // statement call.
    h.settle();
    EXPECT_EQ(m_window->dataControl("UtakData")->recordSource(), "select * from Utak order by Dátum");
    EXPECT_EQ(setOf(*m_window, "UtakData")->recordCount(), 2);
    EXPECT_EQ(h.find<QComboBox>("Combo2")->currentText(), "");
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker2")->date(), QDate(2024, 3, 1)) << "the first trip's day";
    EXPECT_EQ(statement("Hova").size(), 3u) << "the statement stays until the next one";
    h.trigger("Kilepes");
}

// Another program holds the statement's file: the statement tells the failure once and the
// window keeps showing the statement it showed; once the file is free it is made again.
TEST_F(StatementTest, AHeldStatementFileIsToldOnceAndTheStatementStays) {
    kissBelaStatement(QDate(2024, 2, 1));
    ASSERT_EQ(statement("Hova").size(), 3u);
    h.settle();
    // The set itself is remembered, not just its rows: after the failed run the window must still
    // hold this very object, and the grid the same number of rows.
    Recordset* shown = setOf(*m_window, "NapData");
    ASSERT_NE(shown, nullptr);
    const int rows = shown->recordCount();
    const size_t before = h.seam().notices().size();
    {
        // Held until the end of the block, so the run after it finds the file free again.
        vantor::test::HeldFile held(h.folder().filePath("VantorLekerdez.nlb"));
        h.seam().answer(ui::NoticeAnswer::Ok);
        run("Kiss Béla", QDate(2024, 2, 1), QDate(2024, 3, 1));
        h.settle();
        EXPECT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_EQ(setOf(*m_window, "NapData"), shown);
        EXPECT_EQ(shown->recordCount(), rows);
        EXPECT_EQ(h.find<ui::DataGrid>("DBGrid3")->model()->rowCount(), rows);
    }
    // Shows that the queued answer was used up by the one notice. The later successful run has
    // none queued and must raise none.
    EXPECT_EQ(h.seam().pendingAnswers(), 0);
    run("Kiss Béla", QDate(2024, 2, 1), QDate(2024, 3, 1));
    EXPECT_EQ(statement("Hova").size(), 3u);
    EXPECT_EQ(h.seam().notices().size(), before + 1);
    h.trigger("Kilepes");
}

// Covers the reasons a statement is not made and what each leaves behind. A missing driver is
// refused before the old statement is touched, so its three rows stay; the other cases leave the
// table empty.
TEST_F(StatementTest, Stops) {
    kissBelaStatement(QDate(2024, 3, 1));
    ASSERT_EQ(statement("Hova").size(), 3u);

    struct Case {
        const char* name;
        QString driver;
        QDate from, to;
        QString message;
        int rowsAfter;
    };
    // The order counts: the case without a driver must come first, while the three rows still
    // exist. Nagy Ede has an unflagged leg on 1 March, so that day gives a different message from
    // a period in which he has no leg at all.
    const Case cases[] = {
        {"no driver", "", QDate(2024, 3, 1), QDate(2024, 3, 1), "Járművezetőt kell választania a lekérdezéshez!", 3},
        {"from after to", "Kiss Béla", QDate(2024, 3, 2), QDate(2024, 3, 1), "A lekérdezésnek nincs eredménye!", 0},
        {"legs but none flagged", "Nagy Ede", QDate(2024, 3, 1), QDate(2024, 3, 1),
         "Nincs lekérdezendő adat a feltételnek!", 0},
        {"no leg in the period", "Nagy Ede", QDate(2025, 1, 1), QDate(2025, 1, 1),
         "A lekérdezésnek nincs eredménye!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.seam().answer(ui::NoticeAnswer::Ok);
        run(c.driver, c.from, c.to);
        EXPECT_EQ(h.seam().notices().back().text, c.message);
        EXPECT_EQ(statement("Hova").size(), c.rowsAfter);
        // The full trip list must be back after each stop as well, not just after a finished
        // statement.
        EXPECT_EQ(m_window->dataControl("UtakData")->recordSource(), "select * from Utak order by Dátum");
    }
    h.trigger("Kilepes");
}

TEST_F(QueriesTest, DetailsPrintout) {
    standardTrips();
    open();
    // Straight after opening, the window is in left-hand mode, so this printout is refused with a
    // notice and no preview opens.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("RNyomtat");
    EXPECT_EQ(h.seam().notices().back().text, "A jobb oldali lekérdezést kell használnia!");

    // Kiss Béla's trips of 1 and 9 March remain. Their sums are the totals expected on paper: 100
    // + 20 = 120 km, and 8 litres and 3200 from the first trip alone.
    interval(QDate(2024, 3, 1), QDate(2024, 3, 9));
    h.find<QComboBox>("Combo2")->setEditText("Kiss Béla");
    h.click("Command1");
    ASSERT_EQ(processed()->recordCount(), 2);
    // Triggered between query and printout on purpose: the report below still covers the two trips
    // found.
    h.trigger("AlapAllapot");
    QStringList printed;
    std::vector<test::RecordedPage> pages;
    // Collects a title for each preview, so the list also shows how often one opened; the refused
    // attempt at the end must not lengthen it.
    ui::PrintModalHook hook([&printed, &pages](QDialog& dialog) {
        printed << dialog.windowTitle();
        pages = test::recordPreviewPages(dialog);
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("RNyomtat");
    EXPECT_EQ(printed, QStringList({"Lekérdezés - Vantor - Ordatek"}));
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    const std::vector<QLineF> rules = page.horizontalLines();
    ASSERT_EQ(rules.size(), 2u) << "one rule closes each block";
    for (const QLineF& rule : rules) {
        // The smaller and larger x are taken because a line may be drawn from either end.
        EXPECT_NEAR(std::min(rule.x1(), rule.x2()), page.body.left(), 2);
        EXPECT_NEAR(std::max(rule.x1(), rule.x2()), page.body.right(), 2) << "across the page";
    }
    const auto heading = page.find("ÚTNYILVÁNTARTÁS");
    const auto date = page.find(formatDate(todaySerial()));
    EXPECT_NEAR(heading.box.left(), page.body.left(), 5);
    EXPECT_NEAR(date.box.right(), page.body.right(), 5) << "the date at the right of the first line";
    EXPECT_NEAR(date.box.center().y(), heading.box.center().y(), 4);
    // The footer is whatever stands below the body, and it must hold the page number and nothing
    // else.
    const auto footer = page.textsBetween(page.body.bottom(), page.size.height());
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].text, "1");
    EXPECT_NEAR(footer[0].box.center().x(), page.size.width() / 2, 1) << "the page number is centred";
    ASSERT_EQ(h.seam().printed().size(), 1);
    const QString text = h.seam().printed()[0];
    EXPECT_TRUE(text.contains("ÖSSZESEN Km: 120   Fogy.(L): 8   Költség: 3200.-")) << text.toStdString();
    EXPECT_TRUE(text.contains("XYZ-999"));
    EXPECT_FALSE(text.contains("O'Brien"));
    EXPECT_TRUE(h.rows("Vantor.nlb", "UtakLekerdezes").empty()) << "the work table is emptied after the preview";
    // One printout leaves one log entry, with key 0. The refused second attempt further down must
    // not add another.
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"), QStringList({"Útnyt. lekérdezés nyomtatása"}));
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploKulcs"), QStringList({"0"}));

    // The preview's closing activates the window again: a second printout needs a new query.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("RNyomtat");
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(h.seam().notices().back().text, "A jobb oldali lekérdezést kell használnia!");
    EXPECT_EQ(h.rows("Regiszt.nlb", "Regisztrálás").size(), 1u);
    h.trigger("Kilepes");
}

// Prints 250 legs and checks that no leg is lost, repeated or split between pages. The leg number
// i is hidden in the plate, the destination and the cost (1000 + i), so lines of the same leg can
// be matched. i % 28 spreads the legs over 1 to 28 March.
TEST_F(QueriesTest, LongDetailsPrintoutIsOneJobWithWholeLegs) {
    execRaw("Vantor.nlb",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
            "INSERT INTO Utak (FRSZ, \"GkVezetöNeve\", \"CégNév\", \"Dátum\", Honnan, Hova, "
            "\"TávolságKm\", \"FogyasztottLiter\", \"Üzemanyagköltség\") SELECT 'L-' || i, "
            "'Kiss Béla', 'Alfa Kft.', " +
                day(2024, 3, 1) +
                " + i % 28, 'Győr', 'Pápa ' || i, i, "
                "1.5, 1000 + i FROM n;");
    open();
    interval(QDate(2024, 3, 1), QDate(2024, 3, 31));
    h.find<QComboBox>("Combo2")->setEditText("Kiss Béla");
    h.click("Command1");
    ASSERT_EQ(processed()->recordCount(), 250);
    ui::PrintModalHook hook([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("RNyomtat");

    ASSERT_EQ(h.seam().printedPages().size(), 1u) << "one report, one print job";
    const std::vector<test::RecordedPage>& pages = h.seam().printedPages()[0];
    // Guards the purpose of the test: with few pages there would be hardly any page breaks to
    // check.
    ASSERT_GT(pages.size(), 10u);
    std::vector<int> legs;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const test::RecordedPage& page = pages[i];
        const auto footer = page.textsBetween(page.body.bottom(), page.size.height());
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0].text, QString::number(i + 1)) << "the pages are numbered through";
        // Each leg's five lines on this page, in order: the plate of line 1, the destination
        // of line 4 and the cost of line 5 belong to the same leg.
        QString lines;
        std::vector<int> plates, destinations, costs;
        // Turns the page into a string of line digits and three lists of leg numbers. "Költség:
        // 1007.-" loses its nine leading characters and the final ".-", leaving 1007, and minus
        // 1000 gives leg 7.
        for (const auto& text : page.texts) {
            const QString& t = text.text;
            if (t.startsWith("Dátum:"))
                lines += '1';
            else if (t.startsWith("FRSZ: L-"))
                plates.push_back(t.mid(8).toInt());
            else if (t.startsWith("Partner:"))
                lines += '2';
            else if (t.startsWith("Megtett Km:"))
                lines += '3';
            else if (t.startsWith("Hova: Pápa "))
                lines += '4', destinations.push_back(t.mid(11).toInt());
            else if (t.startsWith("Fogy.liter:"))
                lines += '5';
            else if (t.startsWith("Költség: "))
                costs.push_back(t.mid(9).chopped(2).toInt() - 1000);
        }
        // The division rounds down, so a cut block cannot pass: seven digits would be compared
        // with a single "12345".
        EXPECT_EQ(lines, QString("12345").repeated(lines.size() / 5))
            << "whole five-line blocks only";
        // Compared page by page, so a leg whose plate and cost land on different pages is noticed.
        EXPECT_EQ(plates, destinations);
        EXPECT_EQ(plates, costs);
        legs.insert(legs.end(), plates.begin(), plates.end());
    }
    // The legs are not expected in the order of their numbers, so they are sorted first. With
    // exactly 250 entries, finding 1 to 250 in sequence rules out both gaps and repeats.
    std::sort(legs.begin(), legs.end());
    ASSERT_EQ(legs.size(), 250u);
    for (int leg = 1; leg <= 250; ++leg)
        EXPECT_EQ(legs[static_cast<std::size_t>(leg - 1)], leg);
    h.trigger("Kilepes");
}

// Checks the table printout of the right-hand query: landscape, worded headings, columns with data
// only and no overlapping text. The update fills times and places for all four trips; a time of 6
// prints as 6,00 and 9.3 as 9,30.
TEST_F(QueriesTest, ProcessedDataPrintsLandscapeWithTheColumnsThatHoldData) {
    standardTrips();
    execRaw("Vantor.nlb",
            "UPDATE Utak SET \"IndulásIdeje\" = 6, \"ÉrkezésIdeje\" = 9.3, "
            "Honnan = 'Budapest, Váci út 187.', Hova = 'Székesfehérvár, Zrínyi Miklós utca 4.';");
    open();
    interval(QDate(2024, 3, 1), QDate(2024, 4, 30));
    h.click("Command1");
    ASSERT_EQ(processed()->recordCount(), 4) << "the right-hand query: every field of the trips";
    std::vector<test::RecordedPage> pages;
    ui::PrintModalHook hook([&pages](QDialog& dialog) {
        pages = test::recordPreviewPages(dialog, true);
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("Nyomtat");
    ASSERT_EQ(h.seam().printOrientations().size(), 1u);
    EXPECT_EQ(h.seam().printOrientations()[0], ui::PageOrientation::Landscape);
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    // Each of these has to be found as one text, so a heading or value broken over two lines fails
    // here.
    for (const char* whole : {"Vezető", "Rendszám", "Üzemanyagköltség", "Budapest, Váci út 187.",
                              "6,00", "9,30", "Alfa Kft.", "Nem"}) {
        const auto text = page.find(QString::fromUtf8(whole));
        EXPECT_FALSE(text.text.isEmpty()) << whole << " stands whole on one line";
        EXPECT_LE(text.box.right(), page.body.right() + 1) << whole;
    }
    // A longer text wraps within its column: its lines follow each other.
    QString lines;
    // The pieces are joined by single blanks, so an address wrapped at a blank reads as the
    // original again.
    for (const auto& text : page.texts)
        lines += text.text.trimmed() + QLatin1Char(' ');
    EXPECT_TRUE(lines.contains("Székesfehérvár, Zrínyi Miklós utca 4.")) << lines.toStdString();
    EXPECT_TRUE(page.find("GkVezetöNeve").text.isEmpty()) << "headed in words";
    EXPECT_TRUE(page.find("CsoportAzonositó").text.isEmpty())
        << "columns without data are left out";
    EXPECT_TRUE(page.find("ElözöÉrkezés").text.isEmpty());
    EXPECT_FALSE(page.textsOverlap());
    h.trigger("Kilepes");
}

// A month of legs with every field filled, the texts as long as a firm writes them; each text
// carries its leg's number (from 1) between hashes, so that a test can tell it from the others.
void fullMonthOfLegs(int legs) {
    // No columns are named, so the values must match the table's columns in number and order. (i -
    // 1) / 2 is integer division and puts two legs on a day: legs 1 and 2 on 1 March, leg 62 on 31
    // March. i % 2 flags every other leg, so both yes and no values are printed.
    execRaw("Vantor.nlb",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                QString::number(legs) + ") INSERT INTO Utak SELECT 'CS-2024-03-#' || i || '#', " +
                day(2024, 3, 1) +
                " + (i - 1) / 2, 'P#' || i || '#', 'Mercedes-Benz Actros #' || i || '#', "
                "'Kovácsné Szabó Erzsébet Katalin #' || i || '#', "
                "'Budapest, Szentendrei út 155., raktár #' || i || '#', "
                "'Székesfehérvár, Zrínyi Miklós utca #' || i || '#', 100 + i, 6.15, 9.3, 3.15, "
                "100000 + 1000 * i, 100100 + 1000 * i, 100, "
                "'Élelmiszer szállítása hűtött raktérben, raklapos áru, visszárú a telephelyre #' "
                "|| i || "
                "'# megjegyzés', '12 raklap, összesen 9800 kg #' || i || '#', 'kg', 6, 10.3, "
                "'Magyar Élelmiszer-kereskedelmi és Logisztikai Zártkörűen Működő Részvénytársaság "
                "#' || i "
                "|| '#', '1097 Budapest, Könyves Kálmán körút 12-14., B épület #' || i || '#', "
                "612.5, 8.5 + i, 5206.25 + i, 100 + i, 5.3, " +
                day(2024, 3, 1) + " + (i - 1) / 2, 55, i % 2, 1500 + i, 'EUR' FROM n;");
}

// Fills all columns for 62 legs, so the table has to be divided over several pages both across and
// down. Then checks that texts are large enough, stay inside the page and appear exactly once.
TEST_F(QueriesTest, ProcessedDataOfAFullMonthPrintsEveryValueLegiblyOnce) {
    const int legs = 62;
    fullMonthOfLegs(legs);
    open();
    interval(QDate(2024, 3, 1), QDate(2024, 3, 31));
    h.click("Command1");
    ASSERT_EQ(processed()->recordCount(), legs);
    std::vector<test::RecordedPage> shown;
    ui::PrintModalHook hook([&shown](QDialog& dialog) {
        // The hook receives a plain QDialog, so the cast relies on this print action opening a
        // ReportPreviewDialog.
        auto& preview = static_cast<ui::ReportPreviewDialog&>(dialog);
        QWidget* view = dialog.findChild<QWidget*>(QStringLiteral("Preview"));
        // Records the preview widget as it paints the first two pages, since text on screen is
        // scaled apart from the paper and could be too small there.
        for (int page : {0, 1})
            if (preview.pages().hasPage(page)) {
                preview.showPage(page);
                shown.push_back(test::recordWidget(*view));
            }
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("Nyomtat");

    for (const test::RecordedPage& page : shown) {
        ASSERT_FALSE(page.texts.empty());
        for (const auto& text : page.textsSmallerThan(7))
            ADD_FAILURE() << "too small in the preview: " << text.text.toStdString() << " "
                          << text.box.height();
    }
    ASSERT_EQ(h.seam().printedPages().size(), 1u);
    const std::vector<test::RecordedPage>& pages = h.seam().printedPages()[0];
    // Every text of every leg, as the page shows it without its blanks and breaks.
    auto bare = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    QString all;
    std::vector<std::vector<int>> plates(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const test::RecordedPage& page = pages[i];
        for (const auto& text : page.textsSmallerThan(7))
            ADD_FAILURE() << "too small on paper: " << text.text.toStdString() << " "
                          << text.box.height();
        EXPECT_FALSE(page.textsOverlap());
        const auto footer = page.textsBetween(page.body.bottom(), page.size.height());
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0].text, QString::number(i + 1)) << "the pages are numbered through";
        EXPECT_FALSE(page.find("Dátum").text.isEmpty())
            << "the date beside every part of the table";
        EXPECT_FALSE(page.find("Rendszám").text.isEmpty());
        for (const auto& text : page.texts) {
            // A text must lie in the body, with a tolerance of one unit, or start below it as the
            // page number does.
            EXPECT_TRUE(page.body.adjusted(-1, -1, 1, 1).contains(text.box) ||
                        text.box.top() >= page.body.bottom())
                << text.text.toStdString();
            // Matches a text that is nothing but the plate. Plates are kept apart because they
            // repeat beside each part of the table, while the other values must occur once.
            static const QRegularExpression plate("^P#(\\d+)#$");
            if (const auto match = plate.match(text.text); match.hasMatch())
                plates[i].push_back(match.captured(1).toInt());
            else
                all += bare(text.text) + QLatin1Char('|');
        }
        for (const char* raw :
             {"GkVezetöNeve", "CsoportAzonositó", "MennyiségiEgység", "Napidijas", "True", "False"})
            EXPECT_TRUE(page.find(QString::fromUtf8(raw)).text.isEmpty()) << raw << " printed";
    }
    // Wrapped lines of a value follow each other: joined, they give it whole, once.
    all.remove(QLatin1Char('|'));
    // The hash on both sides keeps numbers apart: "#1#" is not found inside "#11#", so a count of
    // 1 really belongs to that leg.
    for (int leg = 1; leg <= legs; ++leg) {
        SCOPED_TRACE(leg);
        const QString mark = QStringLiteral("#%1#").arg(leg);
        for (const QString& value :
             {"CS-2024-03-" + mark, "Mercedes-BenzActros" + mark,
              "KovácsnéSzabóErzsébetKatalin" + mark, "Budapest,Szentendreiút155.,raktár" + mark,
              "Székesfehérvár,ZrínyiMiklósutca" + mark,
              "Élelmiszerszállításahűtöttraktérben,raklaposáru,visszárúatelephelyre" + mark +
                  "megjegyzés",
              "12raklap,összesen9800kg" + mark,
              "MagyarÉlelmiszer-kereskedelmiésLogisztikaiZártkörűenMűködőRészvénytársaság" + mark,
              "1097Budapest,KönyvesKálmánkörút12-14.,Bépület" + mark})
            EXPECT_EQ(all.count(value), 1) << value.toStdString();
    }
    // The parts of a band of legs follow each other, each with the same legs in the same order,
    // and the bands follow the legs' order.
    std::vector<int> order;
    // A band of legs takes several pages when its columns do not fit side by side, and those pages
    // carry the same plates. A list equal to the previous page's is therefore skipped, and the
    // remaining lists joined must give 1 to 62.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ASSERT_FALSE(plates[i].empty());
        if (i == 0 || plates[i] != plates[i - 1])
            order.insert(order.end(), plates[i].begin(), plates[i].end());
    }
    std::vector<int> expected(legs);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(order, expected);
    EXPECT_GT(pages.size(), 2u);
    EXPECT_NE(all.indexOf("Igen"), -1);
    EXPECT_NE(all.indexOf("Nem"), -1);
    h.trigger("Kilepes");
}

TEST_F(QueriesTest, ProcessedDataTitleTotalsItsRows) {
    trips("('A', 'X', 'P', " + day(2024, 3, 1) + ", 1000, 1, 1), ('B', 'X', 'P', " + day(2024, 3, 2) + ", 234.5, 1, 1)");
    open();
    QStringList printed;
    ui::PrintModalHook hook([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    // Works straight after opening, without a right-hand query, which the details printout would
    // demand.
    h.trigger("Nyomtat");
    ASSERT_EQ(h.seam().printed().size(), 1);
    EXPECT_TRUE(h.seam().printed()[0].startsWith("UTAK - Fuvar Kft. - Megtett Km: 1234,5"))
        << h.seam().printed()[0].toStdString();
    h.find<QComboBox>("Combo1")->setEditText("B");
    h.click("Command1");
    h.trigger("Nyomtat");
    EXPECT_TRUE(h.seam().printed()[1].startsWith("UTAK - Fuvar Kft. - Megtett Km: 234,5"));
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::mileage
