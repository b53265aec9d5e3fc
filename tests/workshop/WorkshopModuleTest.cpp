/*
 * Exercises the service window of one vehicle, where an events grid and its boxes lead a grid of
 * part lines tied to the current event by recordID. The vehicle number is placed in the program
 * values before the window opens, and events of another vehicle are seeded to prove that they are
 * left alone. The tests follow the stored state, the boxes, the part grid and the labour total
 * together, since a change of event has to move them in step. Other users are played by row locks,
 * raw SQL, a database trigger and a second process. Message answers are queued ahead of the step
 * that needs them.
 */
#include "SzervizmodulFormX.h"
#include "WorkshopTestSupport.h"
#include "WorkshopWindows.h"

#include "OtherProcess.h"

#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/BoundMemoBox.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace vantor::workshop {
namespace {

using test::addRow;
using test::execRaw;
using test::columnOf;
using test::currentText;
using test::setOf;
using ui::NoticeAnswer;

// Several SQL texts and expected values below spell out 7, so they have to change together with
// this number.
constexpr int kVehicle = 7;

// Fixture for the service window. Its helpers look the window up in the harness when called, so
// tests need not pass a reference around, but the window must have been opened first.
class WorkshopModuleTest : public ::testing::Test {
protected:
    WorkshopModuleTest() {
        resetProgramValues();
        registerWorkshopWindows();
        h.registry().registerClass<test::ArticleMasterStandIn>(QStringLiteral("cikkszamform"));
        programValues().WorkshopVehicleId = kVehicle;
    }

    // The list of extra fields is taken by value and completed with the key and the vehicle.
    // Fields that are not given stay unset, which later reads back as an empty text and not as 0.
    static void addEvent(const QString& key, int vehicle = kVehicle, test::Fields more = {}) {
        more.emplace_back(QStringLiteral("recordID"), Value::text(key));
        more.emplace_back(QStringLiteral("JármüID"), Value::int32(vehicle));
        addRow(QStringLiteral("Vantor.nlb"), QStringLiteral("SzervizModul"), more);
    }
    // The event key is what ties the line to its event; nothing here checks that such an event
    // exists.
    static void addPart(const QString& event, const QString& article, int vehicle = kVehicle,
                        test::Fields more = {}) {
        more.emplace_back(QStringLiteral("recordID"), Value::text(event));
        more.emplace_back(QStringLiteral("JármüID"), Value::int32(vehicle));
        more.emplace_back(QStringLiteral("cikkszám"), Value::text(article));
        addRow(QStringLiteral("Vantor.nlb"), QStringLiteral("SzervizModulAlkatreszek"), more);
    }
    // Three events of the vehicle with one, two and three part lines, and one of another.
    static void threeEvents() {
        // One hour at 100, 200 or 300 makes the labour total name the event that is shown. The
        // order of insertion matters too: E3 is the last event of the vehicle, and tests that lock
        // part lines by row number count on b2 being row 3 and c1 row 4.
        addEvent("E1", kVehicle, {{"Óradij", Value::real(100)}, {"Munkaóra", Value::real(1)}});
        addEvent("E2", kVehicle, {{"Óradij", Value::real(200)}, {"Munkaóra", Value::real(1)}});
        addEvent("E3", kVehicle, {{"Óradij", Value::real(300)}, {"Munkaóra", Value::real(1)}});
        addEvent("X1", 99);
        addPart("E1", "a1");
        addPart("E2", "b1");
        addPart("E2", "b2");
        addPart("E3", "c1");
        addPart("E3", "c2");
        addPart("E3", "c3");
        addPart("X1", "x1", 99);
    }

    // The settling lets the work queued by the opening finish before the first check.
    SzervizmodulFormX& open() {
        SzervizmodulFormX& window = h.open<SzervizmodulFormX>();
        h.settle();
        return window;
    }
    // Lists the article numbers the window holds for its part grid, in their order there. To see
    // what is stored, the tests ask table() instead.
    QStringList parts() { return columnOf(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám"); }
    QString event() { return currentText(h.window<SzervizmodulFormX>(), "SzervizData", "recordID"); }
    QString box(const QString& name) { return h.find<QLineEdit>(name)->text(); }
    // Typing adds to the text in a box, so the old content is selected and removed first. An empty
    // text just clears the box.
    void retype(const QString& name, const QString& text) {
        h.find<QLineEdit>(name)->selectAll();
        h.press(name, Qt::Key_Backspace);
        if (!text.isEmpty())
            h.type(name, text);
    }
    // Sends a real mouse click to the middle of a cell, so the grid's own change of row runs with
    // whatever storing or refusing comes with it. Rows count from 0, so with the three events row
    // 1 is E2.
    void clickEventRow(int row) {
        auto* grid = h.find<ui::DataGrid>("DBGrid1");
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        h.settle();
    }
    // Takes a table name or a whole select, and reads the file and not the window, so typing that
    // is not stored yet does not show.
    QStringList table(const QString& select, const QString& field) {
        return h.column("Vantor.nlb", select, field);
    }

    vantor::test::WindowHarness h;
};

// The fee is rate times hours, the overhead fee is overhead rate times hours, and the label holds
// their sum. In the first case 1500 × 2,5 = 3750 and 200 × 2,5 = 500, together 4250.
TEST_F(WorkshopModuleTest, LabourTotalsFromTheBoxes) {
    addEvent("E1");
    open();
    struct Case {
        const char* name;
        const char* rate;
        const char* hours;
        const char* overhead;
        const char* fee;
        const char* overheadFee;
        const char* total;
    };
    // Hours that are empty or a lone minus make both fees 0. The last case, 1,1 × 3, must show as
    // 3,3 with no trailing digits from binary fractions.
    for (const Case& c : {Case{"whole and comma", "1500", "2,5", "200", "3750", "500", "4250"},
                          Case{"empty hours count as 0", "1500", "", "200", "0", "0", "0"},
                          Case{"a lone minus counts as 0", "1500", "-", "200", "0", "0", "0"},
                          Case{"shortest form", "1,1", "3", "0", "3,3", "0", "3,3"}}) {
        SCOPED_TRACE(c.name);
        retype("Text5", c.rate);
        retype("Text6", c.overhead);
        retype("Text7", c.hours);
        // Moves the focus out of the last box typed into before the results are read.
        h.focus("Text11");
        EXPECT_EQ(box("Text9"), c.fee);
        EXPECT_EQ(box("Text8"), c.overheadFee);
        EXPECT_EQ(h.find<QLabel>("Label13")->text(), c.total);
    }
    const int beeps = h.seam().beeps();
    // Of the five characters only the x is refused, hence one beep.
    h.type("Text4", "1x2-,");
    EXPECT_EQ(box("Text4"), "12-,") << "letters are dropped, minus and comma taken anywhere";
    EXPECT_EQ(h.seam().beeps() - beeps, 1);
}

TEST_F(WorkshopModuleTest, NonNumberIsNeverStoredAsANumber) {
    addEvent("E1", kVehicle, {{"Munkaóra", Value::real(2)}});
    SzervizmodulFormX& window = open();
    // Each of these characters is allowed while typing, so the box accepts the text. That it is no
    // number comes out only at the save.
    retype("Text7", "1-2,,3");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Mentes");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(box("Text7"), "1-2,,3") << "the typed text stays";
    // The hours stored before, 2, are still there: the refused text was not turned into 0 or into
    // its leading 1.
    EXPECT_EQ(table("SzervizModul", "Munkaóra"), QStringList({"2"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "0");
    retype("Text7", "3");
    h.trigger("Mentes");
    EXPECT_EQ(table("SzervizModul", "Munkaóra"), QStringList({"3"}));
    (void)window;
}

TEST_F(WorkshopModuleTest, NoEventAtOpeningOffersANewOne) {
    // An event of another vehicle must not count, or the offer of a new one would not come.
    addEvent("OTHER", 99);
    struct Case {
        const char* name;
        NoticeAnswer answer;
    };
    for (const Case& c : {Case{"Yes", NoticeAnswer::Yes}, Case{"No", NoticeAnswer::No}}) {
        SCOPED_TRACE(c.name);
        // Removes the event made in the Yes case, so that the No case finds the vehicle without
        // events again. The log is emptied for the exact row count below.
        execRaw("Vantor.nlb", "DELETE FROM SzervizModul WHERE JármüID = 7");
        execRaw("Regiszt.nlb", "DELETE FROM Regisztrálás");
        h.seam().answer(c.answer);
        SzervizmodulFormX& window = open();
        ASSERT_FALSE(h.seam().notices().empty());
        EXPECT_EQ(h.seam().notices().back().text, "Nincs adat felvéve! Felvesz most?");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Új szerviz!");
        // Limits the checks to the vehicle, as the seeded event of vehicle 99 stays in the table.
        const QString mine = "select * from SzervizModul where JármüID = 7";
        if (c.answer == NoticeAnswer::No) {
            EXPECT_FALSE(window.isLoaded());
            EXPECT_TRUE(table(mine, "recordID").isEmpty());
            continue;
        }
        ASSERT_TRUE(window.isLoaded());
        EXPECT_EQ(table(mine, "recordID").size(), 1);
        EXPECT_EQ(table(mine, "recordID")[0], event());
        EXPECT_FALSE(event().isEmpty());
        // The new event carries real zeros in its number fields. An unset field would read back as
        // an empty text and fail here.
        for (const char* field : {"KmÁllás", "Óradij", "Rezsióradij", "Munkaóra", "Rezsidij",
                                  "Munkadij", "EsedékességKM"})
            EXPECT_EQ(table(mine, field), QStringList({"0"})) << field;
        EXPECT_EQ(table(mine, "Dátum"), QStringList({formatDate(todaySerial())}));
        EXPECT_EQ(table(mine, "SzerelöNeve"), QStringList({""}));
        EXPECT_TRUE(parts().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), h.widget("Text1"));
        // The one log row is for the new event. Its columns are read by position, so a change to
        // the log table's column order breaks these checks.
        const auto log = h.rows("Regiszt.nlb", "Regisztrálás");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0][4].toDisplayText(), "Szerviz új adat");
        EXPECT_EQ(log[0][7].toDisplayText(), "SzervizModulFormX");
        EXPECT_EQ(log[0][8].toDisplayText(), "7");
        EXPECT_EQ(log[0][9].toDisplayText(), "Vantor");
        h.trigger("Kilepes");
        EXPECT_FALSE(window.isLoaded());
        // On the way out the window leaves its name in the program values.
        EXPECT_EQ(programValues().CallingForm, "SzervizModulFormX");
    }
}

// Part lines find their event by recordID alone, so two events made right after each other must
// not share a key, or each would show the other's lines.
TEST_F(WorkshopModuleTest, SecondNewEventHasItsOwnKeyAndBecomesCurrent) {
    addEvent("E1");
    addPart("E1", "a1");
    open();
    h.trigger("UjAdat");
    h.trigger("UjAdat");
    const QStringList keys = table("SzervizModul", "recordID");
    ASSERT_EQ(keys.size(), 3);
    EXPECT_NE(keys[1], keys[2]);
    // The keys come back in the order of storing: E1, the first new event, the second. The window
    // has to stand on the last.
    EXPECT_EQ(event(), keys[2]);
    EXPECT_TRUE(parts().isEmpty()) << "the new event has no part line";
}

TEST_F(WorkshopModuleTest, PartGridAndTotalsFollowTheCurrentEvent) {
    threeEvents();
    SzervizmodulFormX& window = open();
    // The window opens on the vehicle's last event, with the part lines and the total already
    // belonging to it.
    EXPECT_EQ(event(), "E3");
    EXPECT_EQ(parts(), QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "300");

    clickEventRow(0);
    EXPECT_EQ(event(), "E1") << "the clicked event stays current through the reload";
    EXPECT_EQ(parts(), QStringList({"a1"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "100");

    // The navigation bar must bring the lines and the total along just as the click in the grid
    // did.
    h.find<ui::DataControl>("SzervizData")->moveNextButton();
    EXPECT_EQ(event(), "E2");
    EXPECT_EQ(parts(), QStringList({"b1", "b2"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "200");

    // Adds a third line to E2, and the query shows that it got both the event's key and the
    // vehicle's number.
    h.trigger("UjAlkatresz");
    EXPECT_EQ(event(), "E2") << "a reload keeps the current event";
    EXPECT_EQ(table("select * from SzervizModulAlkatreszek where recordID = 'E2'", "JármüID"),
              QStringList({"7", "7", "7"}));

    // The event is removed past the window, so the reload cannot find the row it wants to return
    // to.
    execRaw("Vantor.nlb", "DELETE FROM SzervizModul WHERE recordID = 'E2'");
    window.ReloadServiceEvents();
    EXPECT_EQ(event(), "E3") << "an event gone behind the window gives way to the last one";
    EXPECT_EQ(parts(), QStringList({"c1", "c2", "c3"}));
}

TEST_F(WorkshopModuleTest, PartLineThatCannotBeStoredKeepsItsEvent) {
    threeEvents();
    open();
    auto* parts = h.find<ui::DataGrid>("DBGrid2");
    parts->setFocus();
    // The column is looked up by its field name, so the test does not depend on the order of the
    // grid's columns.
    int column = -1;
    for (int i = 0; i < parts->model()->columnCount(); ++i)
        if (parts->dataField(i) == "cikkszám")
            column = i;
    ASSERT_TRUE(parts->setCurrentColumn(column));
    // Thirty characters fill the article number, and at the field's length the comma stops
    // too; a longer text gets into the cell only as an edit made by code.
    for (const QChar ch : QString(30, QLatin1Char('7')) + QLatin1Char(','))
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    EXPECT_EQ(parts->currentCellText(), QString(30, QLatin1Char('7')));
    // Return ends the editing of the cell, so that the longer text can then be set by code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    h.settle();
    // Thirty sevens and a comma make 31 characters, one more than the field holds, so storing the
    // line must fail.
    ASSERT_TRUE(parts->setCurrentCellText(QString(30, QLatin1Char('7')) + QLatin1Char(',')));

    const size_t before = h.seam().notices().size();
    h.seam().answer(NoticeAnswer::Ok);
    // Leaving E3 has to store its edited part line first. As that fails, the change of event must
    // be undone in the grid, the boxes and the total alike.
    clickEventRow(0);
    ASSERT_EQ(h.seam().notices().size(), before + 1) << "one message for one click";
    EXPECT_TRUE(h.seam().notices().back().text.contains("túl kicsi"));
    EXPECT_EQ(event(), "E3") << "the boxes keep the event of the part grid";
    EXPECT_EQ(h.find<QLabel>("Label18")->text(), "E3");
    // E3 is the third event, index 2. The highlight must go back there, or the grid would point at
    // an event whose lines are not the ones shown.
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->currentIndex().row(), 2);
    // The local grid pointer hides the method of the same name, hence the explicit this.
    EXPECT_EQ(this->parts(), QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "300");

    h.seam().answer(NoticeAnswer::Ok);
    h.find<ui::DataControl>("SzervizData")->movePreviousButton();
    EXPECT_EQ(h.seam().notices().size(), before + 2);
    EXPECT_EQ(event(), "E3") << "the navigation bar is refused alike";

    // A text that fits removes the obstacle: the same click now stores the line without a message
    // and moves on to E1.
    ASSERT_TRUE(parts->setCurrentCellText("c1 javítva"));
    clickEventRow(0);
    EXPECT_EQ(h.seam().notices().size(), before + 2);
    EXPECT_EQ(event(), "E1");
    EXPECT_EQ(this->parts(), QStringList({"a1"}));
    EXPECT_EQ(h.find<QLabel>("Label13")->text(), "100");
    // Only the edited line changed, and it was stored under E3, the event being left, not under
    // E1.
    EXPECT_EQ(table("select * from SzervizModulAlkatreszek where recordID = 'E3'", "cikkszám"),
              QStringList({"c1 javítva", "c2", "c3"}));
}

TEST_F(WorkshopModuleTest, DeletingAnEventDeletesOnlyItsOwnPartLines) {
    threeEvents();
    open();
    clickEventRow(1);
    ASSERT_EQ(event(), "E2");
    // After No the count is still four: the vehicle's three events and X1 of the other vehicle.
    h.seam().answer(NoticeAnswer::No);
    h.trigger("AdatSorTorol");
    EXPECT_EQ(table("SzervizModul", "recordID").size(), 4);

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("AdatSorTorol");
    EXPECT_EQ(h.seam().notices().back().text, "Biztosan törli véglegesen a kijelölt adatsort?");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! A jármű alkatrészei is törlődnek!");
    EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1", "E3", "X1"}));
    // Only b1 and b2 are gone. The lines of the vehicle's other events and of the other vehicle
    // stay.
    EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"),
              QStringList({"a1", "c1", "c2", "c3", "x1"}));
    EXPECT_EQ(event(), "E3");
    EXPECT_EQ(parts(), QStringList({"c1", "c2", "c3"}));
}

TEST_F(WorkshopModuleTest, DeletingAnEventWhosePartLineAnotherUserHoldsDeletesNothing) {
    threeEvents();
    open();
    clickEventRow(1);
    ASSERT_EQ(event(), "E2");
    // Row locks are taken by file path, table and row number, so the path comes from the database
    // the window itself has open.
    const QString file = setOf(h.window<SzervizmodulFormX>(), "SzervizData")->database()->path();
    RowLock other; // part line b2 (row 3) of E2
    ASSERT_TRUE(other.acquire(file, QStringLiteral("SzervizModulAlkatreszek"), 3));
    // Yes confirms the delete and Ok closes the lock message that follows.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("AdatSorTorol");
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
    // The delete is all or nothing: b1 was not locked, yet it stays together with b2 and the
    // event.
    EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1", "E2", "E3", "X1"}));
    EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"),
              QStringList({"a1", "b1", "b2", "c1", "c2", "c3", "x1"}));

    // A line of another event held instead does not stop it.
    ASSERT_TRUE(other.acquire(file, QStringLiteral("SzervizModulAlkatreszek"), 4));
    // The lock has moved to row 4, which is c1 of E3, so E2 has no held line any more and goes
    // with both of its own.
    clickEventRow(1);
    ASSERT_EQ(event(), "E2");
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("AdatSorTorol");
    EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1", "E3", "X1"}));
    EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"),
              QStringList({"a1", "c1", "c2", "c3", "x1"}));
}

TEST_F(WorkshopModuleTest, DeletingTheOnlyEvent) {
    struct Case {
        const char* name;
        NoticeAnswer answer;
    };
    for (const Case& c : {Case{"Yes gives a new event", NoticeAnswer::Yes},
                          Case{"No closes", NoticeAnswer::No}}) {
        SCOPED_TRACE(c.name);
        // Only the events need clearing: the part line of the first case was deleted along with
        // its event, and nothing is left for a new event to pick up.
        execRaw("Vantor.nlb", "DELETE FROM SzervizModul");
        addEvent("ONLY");
        addPart("ONLY", "p");
        SzervizmodulFormX& window = open();
        // The first answer confirms the delete, the second goes to the question that follows when
        // no event remains.
        h.seam().answer(NoticeAnswer::Yes).answer(c.answer);
        h.trigger("AdatSorTorol");
        EXPECT_EQ(h.seam().notices().back().text,
                  "Minden adat törölve (Deleted All)! Kér új adatot (New)?");
        EXPECT_TRUE(table("SzervizModulAlkatreszek", "cikkszám").isEmpty());
        const QStringList keys = table("SzervizModul", "recordID");
        if (c.answer == NoticeAnswer::Yes) {
            ASSERT_EQ(keys.size(), 1);
            // The event made after Yes is a fresh one with its own key, not the deleted one
            // brought back.
            EXPECT_NE(keys[0], "ONLY");
            EXPECT_TRUE(window.isLoaded());
            h.trigger("Kilepes");
        } else {
            EXPECT_TRUE(keys.isEmpty());
            EXPECT_FALSE(window.isLoaded());
        }
    }
}

TEST_F(WorkshopModuleTest, PicksWriteIntoTheEventTheyStartedFrom) {
    threeEvents();
    h.registry().registerClass<test::HelpStandIn>(QStringLiteral("SzerelokFormX"));
    h.registry().registerClass<test::HelpStandIn>(QStringLiteral("MunkakFormX"));
    open();
    clickEventRow(0);
    // The picker comes up inside the click on Command1, so its handler must be in place before
    // that. The first check in it shows that the old pick was emptied before the picker opened.
    h.whenShown("SzerelokFormX", [&](ui::Window& picker) {
        EXPECT_EQ(programValues().PickedMechanicName, "");
        programValues().PickedMechanicName = "Kovács";
        programValues().PickedMechanicCode = "";
        h.closeBox(picker);
    });
    // Gives the code box a content, so that a pick with an empty code has something to overwrite.
    h.find<QLineEdit>("Text2")->setText("K1");
    h.click("Command1");
    h.settle();
    EXPECT_EQ(event(), "E1");
    EXPECT_EQ(box("Text1"), "Kovács");
    EXPECT_EQ(box("Text2"), "") << "an empty code empties the box";

    // A value left from an earlier pick must not pass for a choice when the picker is closed
    // without one, so it has to be emptied before the picker opens.
    programValues().PickedJobText = "left over";
    h.whenShown("MunkakFormX", [&](ui::Window& picker) { h.closeBox(picker); });
    h.click("Command2");
    h.settle();
    EXPECT_EQ(h.find<ui::BoundMemoBox>("Text3")->text(), "") << "no choice, no change";

    h.whenShown("MunkakFormX", [&](ui::Window& picker) {
        programValues().PickedJobText = "Olajcsere\nszűrőcsere";
        h.closeBox(picker);
    });
    h.click("Command2");
    h.settle();
    h.trigger("Mentes");
    // The three events are still there, so the query by E1 proves that the pick landed in the
    // event it was started from.
    EXPECT_EQ(table("select * from SzervizModul where recordID = 'E1'", "SzerelöNeve"),
              QStringList({"Kovács"}));
    EXPECT_EQ(table("select * from SzervizModul where recordID = 'E1'", "Munkavégzés"),
              QStringList({"Olajcsere\nszűrőcsere"}));
}

// The mechanic and the job handed back by their masters are refused while another user holds
// the event: the lock message, the boxes as they were, no edit left to store.
TEST_F(WorkshopModuleTest, PicksIntoAnEventHeldElsewhereAreRefused) {
    threeEvents();
    h.registry().registerClass<test::HelpStandIn>(QStringLiteral("SzerelokFormX"));
    h.registry().registerClass<test::HelpStandIn>(QStringLiteral("MunkakFormX"));
    SzervizmodulFormX& window = open();
    // Stands on E1, which was seeded without a mechanic or a job, so "as they were" means three
    // empty boxes below.
    clickEventRow(0);
    Recordset* events = setOf(window, "SzervizData");
    long long rowId = 0;
    ASSERT_TRUE(events->currentRowId(&rowId));
    RowLock other;
    // Held by the test's own lock object, so the window cannot get the row when it tries to write
    // the pick.
    ASSERT_TRUE(other.acquire(events->database()->path(), "SzervizModul", rowId));
    struct Case {
        const char* name;
        const char* picker;
        const char* button;
    };
    const Case cases[] = {
        {"the mechanic", "SzerelokFormX", "Command1"},
        {"the job", "MunkakFormX", "Command2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.whenShown(c.picker, [&](ui::Window& picker) {
            // The same three values serve both cases; each button takes over only those that
            // concern it.
            programValues().PickedMechanicName = "Kovács";
            programValues().PickedMechanicCode = "K1";
            programValues().PickedJobText = "Olajcsere";
            h.closeBox(picker);
        });
        const size_t notices = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        h.click(c.button);
        h.settle();
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(event(), "E1");
        // Joining the boxes with bars checks three at once, and a wrong one shows by its place:
        // two bars alone mean that each is empty.
        EXPECT_EQ(box("Text1") + "|" + box("Text2") + "|" +
                      h.find<ui::BoundMemoBox>("Text3")->text(),
                  "||");
        EXPECT_FALSE(window.dataControl("SzervizData")->dataSource().hasPendingEdit());
    }
}

// The mechanics window refuses a first "Vissza" (the code is another mechanic's); meanwhile
// another user stores Nagy in the event. The pick that follows is judged against the event as
// this window showed it when the mechanics window opened: it is refused, Nagy kept and shown.
TEST_F(WorkshopModuleTest, AMechanicPickAfterARefusedHandBackKeepsAnotherUsersMechanic) {
    // Event and mechanics list both start with Kovacs and K1. The code K1 typed for the new
    // mechanic therefore clashes, and the later change of the event to Nagy can be told apart.
    addEvent("E1", kVehicle,
             {{"SzerelöNeve", Value::text("Kovacs")}, {"SzerelöKódja", Value::text("K1")}});
    addRow("Vantor.nlb", "SzervizModulSzerelok",
           {{"SzerelöNeve", Value::text("Kovacs")}, {"SzerelöKódja", Value::text("K1")}});
    open();
    // While this handler runs the mechanics window is the current one, so the clicks and the
    // typing go to its controls and not to those of the service window.
    h.whenShown("SzerelokFormX", [&](ui::Window& mechanics) {
        h.click("Command1");
        h.type("Text2", "Szabo");
        h.type("Text3", "K1");
        h.seam().answer(NoticeAnswer::Ok);
        h.click("Command3");
        EXPECT_TRUE(mechanics.isLoaded());
        EXPECT_EQ(h.seam().notices().back().text, "Ilyen kód már létezik!");
        // Changes the event while the picker is open, which is after the service window last read
        // it.
        execRaw("Vantor.nlb", "UPDATE SzervizModul SET SzerelöNeve = 'Nagy', "
                              "SzerelöKódja = 'K2' WHERE recordID = 'E1'");
        retype("Text3", "K3");
        h.click("Command3");
        EXPECT_FALSE(mechanics.isLoaded());
    });
    // Queued before the click, so two Ok answers are used in all: one by the duplicate message
    // inside the picker and one by the conflict message after it.
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command1");
    h.settle();
    EXPECT_EQ(h.seam().notices().back().text,
              "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(box("Text1") + "|" + box("Text2"), "Nagy|K2");
    // The refused pick left no edit behind, so a save now must not put Szabo over Nagy.
    h.trigger("Mentes");
    EXPECT_EQ(table("SzervizModul", "SzerelöNeve") + table("SzervizModul", "SzerelöKódja"),
              QStringList({"Nagy", "K2"}));
}

// A value the event's field cannot hold: each command that would make a part line, pick into
// the event or delete a line stores the event first and stops there, with one message that
// names the field; no window opens, no row is written, the typing stays.
TEST_F(WorkshopModuleTest, CommandsStopAtTypingTheEventCannotStore) {
    threeEvents();
    open();
    // The digits and commas are accepted while typing, but two commas make no number, so every
    // attempt to store the event E3 fails.
    retype("Text7", "1,5,5");
    const QStringList lines = table("SzervizModulAlkatreszek", "cikkszám");
    struct Case {
        const char* name;
        const char* command;
        bool button;
    };
    // Menu actions and buttons go through one loop, with the flag telling which way a command is
    // given. The bad text stays in the box, so each case starts from the same state as the one
    // before.
    for (const Case& c : {Case{"save", "Mentes", false},
                          Case{"new event", "UjAdat", false},
                          Case{"exit stays", "Kilepes", false},
                          Case{"new part line", "UjAlkatresz", false},
                          Case{"article copy", "SajatTorzsAlkatr", false},
                          Case{"part line delete", "AlkatreszTorol", false},
                          Case{"warehouse import", "RaktKivetAthoz", false},
                          Case{"mechanic pick", "Command1", true},
                          Case{"job pick", "Command2", true}}) {
        SCOPED_TRACE(c.name);
        const size_t notices = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        if (c.button)
            h.click(c.command);
        else
            h.trigger(c.command);
        h.settle();
        // Exactly one more message: the command must stop at the failed store and not go on to a
        // question or a second message of its own.
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_TRUE(h.seam().notices().back().text.contains("Munkaóra"))
            << h.seam().notices().back().text.toStdString();
        EXPECT_EQ(box("Text7"), "1,5,5");
        EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"), lines);
        // The vehicle's three events keep their one hour. The fourth value is empty because X1 was
        // seeded without hours.
        EXPECT_EQ(table("SzervizModul", "Munkaóra"), QStringList({"1", "1", "1", ""}));
        EXPECT_TRUE(h.window<SzervizmodulFormX>().isLoaded());
    }
    // With a number that can be stored the same command goes through: first the event gets its 2
    // hours, then the line is added, still without an article number.
    retype("Text7", "2");
    h.trigger("UjAlkatresz");
    EXPECT_EQ(table("select * from SzervizModul where recordID = 'E3'", "Munkaóra"),
              QStringList({"2"}));
    EXPECT_EQ(table("select * from SzervizModulAlkatreszek where recordID = 'E3'", "cikkszám"),
              QStringList({"c1", "c2", "c3", ""}));
}

// The event delete judges its part lines as it judges the event: a line another user changed
// or added since the part grid showed them keeps everything, tells why and shows the lines as
// stored; the next delete, decided on what is shown now, goes.
TEST_F(WorkshopModuleTest, DeletingAnEventWhoseLinesChangedSinceShownKeepsThem) {
    struct Case {
        const char* name;
        const char* change;
        QStringList shown;
    };
    // Each case pairs a change made by another user with the lines that the grid must show after
    // the refused delete.
    const Case cases[] = {
        {"a line stored meanwhile",
         "UPDATE SzervizModulAlkatreszek SET cikkszám = 'B2' WHERE cikkszám = 'b2'",
         {"b1", "B2"}},
        {"a line added meanwhile",
         "INSERT INTO SzervizModulAlkatreszek (cikkszám, recordID, JármüID) VALUES ('b3', 'E2', 7)",
         {"b1", "b2", "b3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, since the lines of the vehicle's other events and of X1 are
        // still there after a case and threeEvents would add them twice.
        execRaw("Vantor.nlb", "DELETE FROM SzervizModul");
        execRaw("Vantor.nlb", "DELETE FROM SzervizModulAlkatreszek");
        threeEvents();
        open();
        clickEventRow(1);
        ASSERT_EQ(parts(), QStringList({"b1", "b2"}));
        // This user types into the first line meanwhile.
        auto* grid = h.find<ui::DataGrid>("DBGrid2");
        grid->setFocus();
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (grid->dataField(i) == "MEGJEGYZES")
                ASSERT_TRUE(grid->setCurrentColumn(i));
        // Leaves an edit pending in b1, while the other user's change touches b2 or adds b3. The
        // refused delete must not cost this user the typing.
        ASSERT_TRUE(grid->setCurrentCellText("beépítve"));
        execRaw("Vantor.nlb", c.change);
        // Read after the other user's change, so the comparison below means that the delete
        // removed nothing and undid nothing.
        const QStringList lines = table("SzervizModulAlkatreszek", "cikkszám");
        // Yes confirms the delete; Ok answers the message that it was refused.
        h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
        h.trigger("AdatSorTorol");
        EXPECT_EQ(h.seam().notices().back().text,
                  "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
        EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1", "E2", "E3", "X1"}));
        EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"), lines);
        EXPECT_EQ(event(), "E2");
        EXPECT_EQ(parts(), c.shown) << "the lines as stored now";
        // Looks into the pending edit itself, because the file does not have this text yet. A null
        // pointer here would mean that the field has no typing waiting.
        const Value* typed = h.window<SzervizmodulFormX>()
                                 .dataControl("AlkatreszData")
                                 ->dataSource()
                                 .pendingEdit()
                                 .find("MEGJEGYZES");
        ASSERT_TRUE(typed) << "the typing in the kept line stays";
        EXPECT_EQ(typed->toDisplayText(), "beépítve");
        EXPECT_EQ(currentText(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám"), "b1");

        // One answer is enough this time: the lines shown are now the stored ones, so no conflict
        // message follows the question.
        h.seam().answer(NoticeAnswer::Yes);
        h.trigger("AdatSorTorol");
        EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1", "E3", "X1"}));
        // The result is the same for both cases, so the line b3 added by the other user goes with
        // the event as well.
        EXPECT_EQ(table("SzervizModulAlkatreszek", "cikkszám"),
                  QStringList({"a1", "c1", "c2", "c3", "x1"}));
        h.trigger("Kilepes");
    }
}

// Another copy stores an event of the vehicle just after this copy's new one: this copy stands
// on its own event, not on the vehicle's last one.
TEST_F(WorkshopModuleTest, NewEventStandsOnItsOwnEvent) {
    addEvent("E1");
    open();
    // The trigger stores the other event within the very insert that makes this window's own, so
    // it is the later row before the window can read back. The WHEN condition keeps the trigger's
    // own row from firing it again.
    execRaw("Vantor.nlb",
            "CREATE TRIGGER other AFTER INSERT ON SzervizModul WHEN NEW.recordID <> 'OTHER' "
            "BEGIN INSERT INTO SzervizModul (recordID, JármüID) VALUES ('OTHER', 7); END");
    h.trigger("UjAdat");
    execRaw("Vantor.nlb", "DROP TRIGGER other");
    const QStringList keys = table("SzervizModul", "recordID");
    ASSERT_EQ(keys.size(), 3);
    // The order of storing is E1, the window's new event, OTHER. Going to the vehicle's last event
    // would therefore end on the wrong one.
    EXPECT_EQ(keys[2], "OTHER");
    EXPECT_EQ(event(), keys[1]);
    // A new event gets 0 hours from the window that makes it. An empty value shows that this fill
    // did not reach the other row.
    EXPECT_EQ(table("select * from SzervizModul where recordID = 'OTHER'", "Munkaóra"),
              QStringList({""}))
        << "the other copy's event is not filled by this one";
}

// A new event and a new part line are their maker's (row-locked) until the maker moves off
// them or closes the window: another copy's delete of the event is refused meanwhile, and the
// maker's own typing is stored.
TEST_F(WorkshopModuleTest, NewEventAndPartLineAreHeldByTheirMaker) {
    addEvent("E1");
    // Copy 2 deletes the part lines of the event it is told: 'S' when it did, 'L' when not.
    vantor::test::OtherProcess copy2([](vantor::test::OtherProcess& self) {
        QString event;
        // The key arrives one character at a time and a dot marks its end. A received 0 ends the
        // loop too, so the second process cannot wait here for ever on a zero result.
        for (char c; (c = self.receive()) != 0 && c != '.';)
            event += QLatin1Char(c);
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        // A database that did not open counts as a refused delete, so the reply is L in that case
        // as well.
        const bool deleted =
            database && database->execute("DELETE FROM SzervizModulAlkatreszek WHERE recordID = '" +
                                          event + "'");
        self.send(deleted ? 'S' : 'L');
    });
    ASSERT_TRUE(copy2.started());
    SzervizmodulFormX& window = open();
    const QString file = setOf(window, "SzervizData")->database()->path();
    // True when a second lock object cannot get the control's current row. Without a current row
    // it returns false, so a missing row fails the expectation and does not pass as held. The
    // parameter named table hides the fixture's method here.
    const auto heldElsewhere = [&](const QString& control, const QString& table) {
        long long rowId = -1;
        if (!setOf(window, control)->currentRowId(&rowId))
            return false;
        RowLock other;
        return !other.acquire(file, table, rowId);
    };
    h.trigger("UjAdat");
    const QString made = event();
    EXPECT_NE(made, "E1");
    EXPECT_TRUE(heldElsewhere("SzervizData", "SzervizModul"));
    h.trigger("UjAlkatresz");
    // Adding the line must not move the window off the new event, which is still to be held.
    EXPECT_EQ(event(), made);
    EXPECT_TRUE(heldElsewhere("AlkatreszData", "SzervizModulAlkatreszek"));

    // Copy 2's delete of the event's lines is refused by the held line.
    for (const QChar c : made + '.')
        copy2.send(c.toLatin1());
    // Waits for the reply, so the delete has been tried before the test goes on to edit the same
    // line.
    EXPECT_EQ(copy2.receive(), 'L');
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    grid->setFocus();
    int column = -1;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (grid->dataField(i) == "cikkszám")
            column = i;
    ASSERT_TRUE(grid->setCurrentColumn(column));
    // The line was held against the other process but must be open to its maker, whose typing the
    // exit then stores without a message.
    ASSERT_TRUE(grid->setCurrentCellText("Új alkatrész"));
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(table("select * from SzervizModulAlkatreszek where recordID = '" + made + "'",
                    "cikkszám"),
              QStringList({"Új alkatrész"}));
    RowLock after;
    // E1 is row 1, so the event made here is row 2.
    EXPECT_TRUE(after.acquire(file, "SzervizModul", 2)) << "the exit lets the event go";
}

// Another copy deleted the event being typed into: the save says so and keeps the typing, the
// next save says that nothing was stored, stores nothing and stands on an event that is there;
// a key typed into the gone event is refused.
TEST_F(WorkshopModuleTest, TypingIntoADeletedEventIsNeverStored) {
    threeEvents();
    open();
    clickEventRow(1);
    // Typed before the row is deleted, so the window has an edit waiting for an event that no
    // longer exists.
    h.type("Text1", "Kovács");
    execRaw("Vantor.nlb", "DELETE FROM SzervizModul WHERE recordID = 'E2'");
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    h.trigger("Mentes");
    h.trigger("Mentes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.seam().notices()[1].text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    // After the second message the typing is given up and the window moves to the vehicle's last
    // event, so the exit has nothing left to store.
    EXPECT_EQ(event(), "E3");
    // Three events are left, E1, E3 and X1, and none of them received the name typed into E2.
    EXPECT_EQ(table("SzervizModul", "SzerelöNeve"), QStringList({"", "", ""}));
    h.trigger("Kilepes");
    EXPECT_FALSE(h.window<SzervizmodulFormX>().isLoaded());
}

TEST_F(WorkshopModuleTest, ServiceGridFollowsTheVehicleRegisterWidth) {
    addEvent("E1");
    h.registry().registerClass<test::VehicleRegisterStandIn>(QStringLiteral("GKTorzsFormX"));
    // The register is loaded before the service window opens, as the grid takes its width from it.
    h.registry().window(QStringLiteral("GKTorzsFormX"))->load();
    open();
    // 800 pixels are 12000 window units; the grid is 315 narrower.
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->width() * 15, 11685);
}

TEST_F(WorkshopModuleTest, MenusThatDoNothing) {
    addEvent("E1");
    open();
    EXPECT_FALSE(h.action("Nyomtatas")->isEnabled());
    EXPECT_FALSE(h.action("AthozatKivettel")->isEnabled());
    // No answer is queued, so a question from this command would not find one; the event must
    // simply still be there.
    h.trigger("MindTorol");
    EXPECT_EQ(table("SzervizModul", "recordID"), QStringList({"E1"}));
}

} // namespace
} // namespace vantor::workshop

#include "GKTorzsFormX.h"
#include "Registers.h"

namespace vantor::workshop {
namespace {

TEST_F(WorkshopModuleTest, TheVehicleRegisterOpensTheModuleForItsVehicle) {
    registers::registerRegisterWindows();
    addRow("Vantor.nlb", "Jarmuvek",
           {{"recordID", Value::int32(kVehicle)}, {"GkFrsz", Value::text("ABC-123")}});
    addEvent("E1");
    h.open<registers::GKTorzsFormX>();
    h.settle();
    ui::Window* vehicles = h.current();
    // The checks sit in a handler that runs only if the window comes up. Without this flag the
    // test would pass even when the command opened nothing.
    bool shown = false;
    h.whenShown("SzervizmodulFormX", [&](ui::Window& workshop) {
        h.settle();
        shown = true;
        EXPECT_EQ(currentText(workshop, "SzervizData", "recordID"), "E1");
        // The same 21 pixels as 315 window units at 15 to a pixel, measured here against the real
        // register's form.
        EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->width(), vehicles->form()->width() - 21);
        // The exit is triggered inside the handler, so the service window is closed again before
        // the register's command is checked.
        h.trigger("Kilepes");
    });
    h.trigger("SzervizModul");
    h.settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(programValues().WorkshopVehicleId, kVehicle);
}

} // namespace
} // namespace vantor::workshop
