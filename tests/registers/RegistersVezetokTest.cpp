#include "GKTorzsFormX.h"
#include "HeldFile.h"
#include "RegistersTestSupport.h"
#include "VezetokTorzsFormX.h"
#include "WindowHarness.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vantor::registers {
namespace {

using test::currentText;
using test::execRaw;
using test::setOf;

// Stands in for a window that the drivers master opens by name; the test's action runs
// inside its modal loop and unloads it.
class StandInWindow : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// Passed to the harness where other calls pass a plain table name; either form works as a source.
const QString kDrivers = QStringLiteral("select * from Vezetok order by Sorszám");

class RegistersVezetokTest : public ::testing::Test {
protected:
    RegistersVezetokTest() {
        resetProgramValues();
        programValues().OperatorName = QStringLiteral("Fuvar Kft.");
        h.registry().registerClass(QStringLiteral("GKTorzsFormX"),
                                   [] { return std::make_unique<StandInWindow>(); });
    }
    // The body runs while h still exists, since members are destroyed after it.
    ~RegistersVezetokTest() override {
        // The vehicle register's own tests run in this executable too.
        h.registry().reset();
        h.registry().registerClass<GKTorzsFormX>(QStringLiteral("GKTorzsFormX"));
    }

    // Takes ready-made SQL tuples of name, id and Aktiv. The flag reads against its name: rows
    // with 0 stay in the list when the active filter is on, and rows with -1 are left out.
    void drivers(const QString& values) {
        execRaw("Vantor.nlb", "INSERT INTO Vezetok (\"VezetöNeve\", PartnerID, Aktiv) VALUES " +
                                  values + ";");
    }
    // The insert names no columns, so a tuple has to follow the table's own order: the driver's
    // id, then the plate.
    void vehicles(const QString& values) {
        execRaw("Tarvel.nlb", "INSERT INTO VezetokJarmuvei VALUES " + values + ";");
    }
    // The vehicle register hands a plate over (or is left without one).
    void pickVehicle(const QString& plate) {
        // Call this before the click that opens the register, because the action waits for the
        // window to be shown. The plate is captured by value since the argument is gone by then.
        // An empty plate leaves HandOverDone untouched, which the drivers master takes as no
        // choice made. Unloading ends the modal loop and lets the click return.
        h.whenShown("GKTorzsFormX", [plate](ui::Window& window) {
            if (!plate.isEmpty()) {
                programValues().HandOverDone = 1;
                programValues().HandedPlate = plate;
            }
            window.unload();
        });
    }
    VezetokTorzsFormX& open() { return h.open<VezetokTorzsFormX>(); }
    QStringList names() { return h.column("Vantor.nlb", kDrivers, "VezetöNeve"); }
    QString current(const QString& field) { return currentText(*m_window, "VezetoData", field); }
    QStringList plates(int driver) {
        return h.column("Tarvel.nlb",
                        QStringLiteral("select * from VezetokJarmuvei where VezetöID = %1").arg(driver),
                        "Rendszám");
    }

    // Must stay declared before m_window, whose initializer already uses it.
    vantor::test::WindowHarness h;
    VezetokTorzsFormX* m_window = &h.window<VezetokTorzsFormX>();
};

TEST_F(RegistersVezetokTest, EmptyTableGetsADriverRowWithItsIdAndTodaysValidity) {
    VezetokTorzsFormX& window = open();
    EXPECT_EQ(h.find<QLabel>("Label6")->text(), formatDate(todaySerial()));
    // A row with an empty name, not an empty list: the window added it while opening.
    EXPECT_EQ(names(), QStringList({""}));
    EXPECT_EQ(h.find<ui::BoundLabel>("Label7")->caption(), "1");
    EXPECT_FALSE(h.action("CsakAktiv")->isChecked());
    EXPECT_FALSE(h.action("SzuresSKI")->isChecked());
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    // Read after the close, so the id and the date are proved to be stored and not just shown.
    const auto rows = h.rows("Vantor.nlb", kDrivers);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(h.column("Vantor.nlb", kDrivers, "PartnerID"), QStringList({"1"}));
    EXPECT_EQ(h.column("Vantor.nlb", kDrivers, "JogositványÉrvényessége"),
              QStringList({formatDate(todaySerial())}));
}

TEST_F(RegistersVezetokTest, NewDriverNumbering) {
    struct Case {
        const char* rows;
        const char* id;
    };
    // The new id is one more than the greatest stored one. With 41, 7 and a null the result is 42,
    // so nulls are passed over and the row order plays no part; with nothing but a null it starts
    // at 1.
    for (const Case& c : {Case{"('Zoltán', 41, 0), ('Ádám', 7, 0), ('Béla', NULL, 0)", "42"},
                          Case{"('Béla', NULL, 0)", "1"}}) {
        SCOPED_TRACE(c.rows);
        // Both rounds share one database. Without the delete the second case would still find id
        // 42 from the first and could not start at 1.
        execRaw("Vantor.nlb", "DELETE FROM Vezetok;");
        drivers(c.rows);
        VezetokTorzsFormX& window = open();
        h.trigger("UjAdat");
        EXPECT_EQ(h.find<ui::BoundLabel>("Label7")->caption(), c.id);
        EXPECT_EQ(h.find<ui::BoundTextBox>("Text8")->text(), "Fuvar Kft.");
        Recordset* set = setOf(window, "VezetoData");
        EXPECT_EQ(set->currentIndex(), set->recordCount() - 1) << "the list is in id order";
        h.type("Text1", "Új Ember");
        h.trigger("OKMent");
        h.trigger("Kilepes");
        const QString stored = QStringLiteral("select * from Vezetok where PartnerID = %1").arg(c.id);
        ASSERT_EQ(h.rows("Vantor.nlb", stored).size(), 1u);
        const std::pair<const char*, QString> expected[] = {
            {"VezetöNeve", "Új Ember"}, {"Munkáltató", "Fuvar Kft."}, {"Aktiv", "False"},
            {"JogositványÉrvényessége", formatDate(todaySerial())}};
        for (const auto& [field, value] : expected)
            EXPECT_EQ(h.column("Vantor.nlb", stored, field), QStringList({value})) << field;
    }
}

TEST_F(RegistersVezetokTest, ActiveOnlyWithNobodyActiveListsEveryone) {
    // Both drivers carry -1, so the active filter finds nobody. The window then reports it and
    // goes back to the full list, with the tick on SzuresSKI.
    drivers("('Kiss Béla', 1, -1), ('Nagy Ede', 2, -1)");
    open();
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("CsakAktiv");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Nincs AKTÍV járművezető!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Exclamation);
    EXPECT_TRUE(h.action("SzuresSKI")->isChecked());
    EXPECT_FALSE(h.action("CsakAktiv")->isChecked());
    EXPECT_EQ(setOf(*m_window, "VezetoData")->recordCount(), 2);
}

TEST_F(RegistersVezetokTest, ActiveOnlyAndRefreshKeepTheDriver) {
    // The filter drops Nagy Ede, so Tóth Ida stands second of two in the filtered list and third
    // of three after the refresh. The place is therefore kept by driver, not by position.
    drivers("('Kiss Béla', 1, 0), ('Nagy Ede', 2, -1), ('Tóth Ida', 3, 0)");
    open();
    h.click("Command6");
    EXPECT_TRUE(h.action("CsakAktiv")->isChecked());
    EXPECT_FALSE(h.action("SzuresSKI")->isChecked());
    Recordset* set = setOf(*m_window, "VezetoData");
    EXPECT_EQ(set->recordCount(), 2);
    ASSERT_TRUE(set->moveLast());
    EXPECT_EQ(current("VezetöNeve"), "Tóth Ida");

    h.trigger("Frissites");
    // Asked for again, because a pointer taken before the refresh need not be the set that the
    // control shows now.
    set = setOf(*m_window, "VezetoData");
    EXPECT_EQ(set->recordCount(), 3);
    EXPECT_EQ(current("VezetöNeve"), "Tóth Ida");
    EXPECT_TRUE(h.action("SzuresSKI")->isChecked());
    EXPECT_FALSE(h.action("CsakAktiv")->isChecked());
}

TEST_F(RegistersVezetokTest, NewVehicleWithAndWithoutAHandOver) {
    // Two drivers are needed to see that the plate goes to the current one: 6 gains it and 5 must
    // stay without vehicles.
    drivers("('Kiss Béla', 5, 0), ('Nagy Ede', 6, 0)");
    vehicles("(6, 'XYZ-999')");
    open();
    Recordset* set = setOf(*m_window, "VezetoData");
    ASSERT_TRUE(set->moveLast());
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid2")->model()->rowCount(), 1) << "Nagy Ede's vehicle";

    pickVehicle(QString());
    h.click("Command2");
    EXPECT_EQ(plates(6), QStringList({"XYZ-999"}));

    // Chosen again so that the second round does not depend on where the first command left the
    // list.
    ASSERT_TRUE(setOf(*m_window, "VezetoData")->moveLast());
    pickVehicle("ABC-123");
    h.click("Command2");
    EXPECT_EQ(plates(6), QStringList({"XYZ-999", "ABC-123"}));
    EXPECT_TRUE(plates(5).isEmpty());
    EXPECT_TRUE(h.seam().notices().empty());
}

TEST_F(RegistersVezetokTest, NewVehicleForADriverNoLongerThereAssignsNothing) {
    drivers("('Kiss Béla', 5, 0)");
    open();
    h.whenShown("GKTorzsFormX", [](ui::Window& window) {
        // The table holds one driver, so the update without a condition turns his id from 5 into
        // 9. The hand-over itself is complete, which leaves the vanished id as the one reason for
        // the notice and for the empty vehicle table.
        execRaw("Vantor.nlb", "UPDATE Vezetok SET PartnerID = 9;");
        programValues().HandOverDone = 1;
        programValues().HandedPlate = QStringLiteral("ABC-123");
        window.unload();
    });
    // The vehicle register's closing finds the driver by his id, which has changed meanwhile.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM!");
    EXPECT_TRUE(h.rows("Tarvel.nlb", "VezetokJarmuvei").empty());
}

TEST_F(RegistersVezetokTest, NewVehicleWithoutACurrentDriverIsRefused) {
    drivers("('Kiss Béla', 5, 0)");
    open();
    // With a single driver this steps past the end and leaves no current row. The result is
    // ignored; the assertion on eof() is what the test relies on.
    Recordset* set = setOf(*m_window, "VezetoData");
    (void)set->moveNext();
    ASSERT_TRUE(set->eof());
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Nincs adat, vagy nem jelölt ki adatsort!");
    EXPECT_EQ(h.pendingWindowActions(), 0);
}

TEST_F(RegistersVezetokTest, DeletingAVehicle) {
    drivers("('Kiss Béla', 5, 0)");
    vehicles("(5, 'AAA-111'), (5, 'BBB-222')");
    open();
    // Answers are used up in the order they are queued: the first click is refused and keeps both
    // plates, the second deletes the grid's current row, AAA-111.
    h.seam().answer(ui::NoticeAnswer::No).answer(ui::NoticeAnswer::Yes);
    h.click("Command3");
    EXPECT_EQ(plates(5).size(), 2);
    h.click("Command3");
    EXPECT_EQ(plates(5), QStringList({"BBB-222"}));
    EXPECT_EQ(h.seam().notices()[1].text, "Törli a kijelölt jármű adatsort?");
    // Yes deletes the remaining plate. Ok then answers the notice of the last click, which finds
    // no vehicle and asks no question.
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Ok);
    h.click("Command3");
    h.click("Command3");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs adat, vagy nem jelölt ki adatsort!");
}

// Another program holds the vehicle list's file: "Új jármű" and "Törlés" each tell their
// failure once and stop there; the list goes on showing the driver's vehicles.
TEST_F(RegistersVezetokTest, AVehicleCommandOnAHeldFileTellsOnceAndStops) {
    drivers("('Kiss Béla', 5, 0)");
    vehicles("(5, 'AAA-111')");
    open();
    struct Case {
        const char* name;
        std::function<void()> command;
        size_t notices; // its question and the failure
    };
    // The notice counts differ because deleting asks before it touches the file, while a new
    // vehicle fails without a question. The Ok in each case answers the failure.
    const Case cases[] = {
        {"Új jármű",
         [&] {
             pickVehicle("ABC-123");
             h.seam().answer(ui::NoticeAnswer::Ok);
             h.click("Command2");
         },
         1},
        {"Törlés",
         [&] {
             h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Ok);
             h.click("Command3");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notices pile up over both cases, so each is measured against the count at its start.
        const size_t before = h.seam().notices().size();
        {
            // The file is held for this block only. It must be free again before plates() reads
            // the same database below.
            vantor::test::HeldFile held(h.folder().filePath("Tarvel.nlb"));
            c.command();
            h.settle();
            EXPECT_EQ(h.find<ui::DataGrid>("DBGrid2")->model()->rowCount(), 1);
        }
        EXPECT_EQ(h.seam().notices().size(), before + c.notices);
        // No answer left over, together with the exact notice count, shows that the failure was
        // told once and that the expected question was really asked.
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        EXPECT_EQ(h.pendingWindowActions(), 0);
        EXPECT_EQ(plates(5), QStringList({"AAA-111"}));
    }
}

TEST_F(RegistersVezetokTest, DeletingTheLastDriverAsksAndNoCloses) {
    drivers("('Kiss Béla', 5, 0)");
    vehicles("(5, 'AAA-111')");
    VezetokTorzsFormX& window = open();
    // Yes confirms the deletion and No declines a new driver, which closes the window. The name
    // list is then truly empty, unlike after opening on an empty table, where a row is added.
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::No);
    h.trigger("Torlés");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "Minden adat törölve (Deleted All)! Kér új adatot (New)?");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(plates(5), QStringList({"AAA-111"})) << "the driver's vehicles stay";
}

TEST_F(RegistersVezetokTest, DeletingTheLastDriverYesAddsANewOne) {
    drivers("('Kiss Béla', 5, 0)");
    VezetokTorzsFormX& window = open();
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Yes);
    h.trigger("Torlés");
    EXPECT_TRUE(window.isLoaded());
    // The deleted driver had id 5, but numbering looks at the rows that are left. With none left
    // it starts at 1 again, not at 6.
    EXPECT_EQ(h.column("Vantor.nlb", kDrivers, "PartnerID"), QStringList({"1"}));
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text8")->text(), "Fuvar Kft.");
}

TEST_F(RegistersVezetokTest, SearchBoxJumpsAndReturns) {
    // Kovács Péter comes first by id, yet "Ko" must bring Kovács Anna, so the hit is not simply
    // the first match in id order.
    drivers("('Nagy Ede', 1, 0), ('Kovács Péter', 2, 0), ('Kiss Béla', 3, 0), ('Kovács Anna', 4, 0)");
    open();
    h.type("Text13", "Ko");
    EXPECT_EQ(current("VezetöNeve"), "Kovács Anna");
    // Typing goes on in the same box, which now holds "Kovácsz" and matches no name.
    h.type("Text13", "vácsz");
    EXPECT_EQ(current("VezetöNeve"), "Kovács Anna") << "no match returns to the row last found";
    h.focus("Text1");
    EXPECT_EQ(h.find<QLineEdit>("Text13")->text(), "");
    EXPECT_EQ(current("VezetöNeve"), "Kovács Anna");
}

TEST_F(RegistersVezetokTest, VehiclesGridCellLimits) {
    drivers("('Kiss Béla', 5, 0)");
    vehicles("(5, 'ABCDEFGHIJ')");
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    struct Case {
        int column;
        int key;
        bool refused;
    };
    // The stored plate has ten characters. In that state the plate column refuses a further letter
    // and Backspace alike, and the id column refuses both a digit and Backspace, with one beep per
    // key.
    for (const Case& c : {Case{1, 'K', true}, Case{1, Qt::Key_Backspace, true},
                          Case{0, '1', true}, Case{0, Qt::Key_Backspace, true}}) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.key);
        ASSERT_TRUE(grid->setCurrentColumn(c.column));
        const int beeps = h.seam().beeps();
        // QTest has separate overloads for key codes and for characters; the cast to char picks
        // the one that sends the letter itself.
        if (c.key == Qt::Key_Backspace)
            QTest::keyClick(grid, Qt::Key_Backspace);
        else
            QTest::keyClick(grid, static_cast<char>(c.key));
        EXPECT_EQ(h.seam().beeps() - beeps, c.refused ? 1 : 0);
    }
    ASSERT_TRUE(grid->setCurrentColumn(1));
    // Puts a three-character plate into the cell by code, which shows that the refusal above
    // depends on the cell's content and not on the column.
    ASSERT_TRUE(grid->setCurrentCellText("ABC"));
    const int beeps = h.seam().beeps();
    QTest::keyClick(grid, 'D');
    EXPECT_EQ(h.seam().beeps(), beeps) << "a short plate takes more";
}

TEST_F(RegistersVezetokTest, HandOver) {
    drivers("('Kiss Béla', 5, 0)");
    vehicles("(5, 'AAA-111')");
    // The employer needs its own update because drivers() does not fill that column.
    execRaw("Vantor.nlb", "UPDATE Vezetok SET \"Munkáltató\" = 'Fuvar Kft.';");
    VezetokTorzsFormX& window = open();
    h.trigger("AtadaS");
    EXPECT_FALSE(window.isLoaded());
    const ProgramValues& values = programValues();
    EXPECT_EQ(values.HandOverDone, 1);
    EXPECT_EQ(values.HandedName, "Kiss Béla");
    EXPECT_EQ(values.HandedId, 5);
    EXPECT_EQ(values.HandedPlate, "AAA-111");
    EXPECT_EQ(values.HandedEmployer, "Fuvar Kft.");
}

TEST_F(RegistersVezetokTest, HandOverOfTheStoredEmptyRowAndWithoutACurrentRow) {
    // Opening on the empty table stores a nameless driver with id 1. He counts as a valid choice,
    // so the hand-over is marked done with an empty name and plate.
    open();
    h.trigger("AtadaS");
    EXPECT_EQ(programValues().HandOverDone, 1);
    EXPECT_EQ(programValues().HandedName, "");
    EXPECT_EQ(programValues().HandedId, 1);
    EXPECT_EQ(programValues().HandedPlate, "");

    resetProgramValues();
    // A value that neither outcome uses, so the 0 expected below must have been written by the
    // window and cannot be left from the reset.
    programValues().HandOverDone = 7;
    open();
    Recordset* set = setOf(*m_window, "VezetoData");
    (void)set->moveNext();
    ASSERT_TRUE(set->eof());
    h.click("Command8");
    EXPECT_EQ(programValues().HandOverDone, 0);
    EXPECT_EQ(programValues().HandedName, "");
}

TEST_F(RegistersVezetokTest, HelpAndResize) {
    h.registry().registerClass(QStringLiteral("HelpFormX"),
                               [] { return std::make_unique<StandInWindow>(); });
    QString topic;
    // The topic is copied while the help window is up. Capturing by reference is sound here
    // because trigger() runs the action before the test's locals go.
    h.whenShown("HelpFormX", [&](ui::Window& help) {
        topic = programValues().HelpTopicForm;
        help.unload();
    });
    VezetokTorzsFormX& window = open();
    h.trigger("Segedlet");
    EXPECT_EQ(topic, "VezetokTorzsFormX");
    EXPECT_TRUE(window.isLoaded());

    window.form()->resize(1200, 760);
    h.settle();
    // The drivers grid takes the form's width less 351, here 849. The settle before it lets the
    // resize reach the layout.
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->width(), 1200 - 351);
}

} // namespace
} // namespace vantor::registers
