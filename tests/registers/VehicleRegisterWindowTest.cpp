/*
 * Drives the vehicle register window against the tables of Vantor.nlb: rows are put in, the window
 * is opened, its menu items and buttons are triggered, and then the tables and the window's
 * current row are read back. Message boxes take their answers from a queue, so an answer has to be
 * queued before the step that raises the box. The notices of a test gather in one log, and later
 * checks index into it or count on from the earlier steps. Two of the tests bring in a second
 * process that plays another user and holds records from outside this one.
 */
#include "VehicleRegisterTestSupport.h"

#include "../trips/OtherCopyRows.h"

#include "OtherProcess.h"

#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

// Adds nothing to the shared fixture; the class gives these tests a suite name of their own.
class VehicleRegisterWindowTest : public VehicleRegisterFixture {};

// With no vehicle stored, opening makes row 1 by itself, so leaving at once meets a vehicle
// without a type. The Yes removes that row, and neither the live table nor the archive holds
// anything afterwards.
TEST_F(VehicleRegisterWindowTest, EmptyTableGetsAFirstVehicleThatTheExitOffersToDelete) {
    GKTorzsFormX& window = open();
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "recordID"), QStringList{"1"});
    EXPECT_EQ(current(window, "recordID"), "1");
    EXPECT_EQ(window.form()->focusWidget(), h.widget("Text1"));

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Nincs megadva típus! Az adat törölhető?");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! Aktuális adat törlése!");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(h.rows("Vantor.nlb", "Jarmuvek").empty());
    EXPECT_TRUE(h.rows("Vantor.nlb", "JarmuvekArchiv").empty()) << "no archive copy at exit";
}

// The third argument is the type: vehicle 1 gets an empty one, vehicle 2 the helper's default,
// which SaveStoresTheEditAndStaysOnTheVehicle shows to be "Opel". The exit check looks at the
// current vehicle alone, so the untyped vehicle 1 raises no question while the window stands on 2.
TEST_F(VehicleRegisterWindowTest, ExitWithATypeAsksNothingAndNoKeepsTheUntypedVehicle) {
    addVehicle(1, "AAA111", "");
    addVehicle(2, "BBB222");
    GKTorzsFormX& window = open();
    EXPECT_EQ(current(window, "recordID"), "2") << "activation moves to the last vehicle";
    h.trigger("Kilepes");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_FALSE(window.isLoaded());

    open();
    // GKTorol asks whether or not the vehicle has a type, unlike the exit. This question is the
    // one notice that the count at the end finds.
    h.seam().answer(NoticeAnswer::No);
    h.trigger("GKTorol");
    EXPECT_EQ(h.rows("Vantor.nlb", "Jarmuvek").size(), 2u) << "any answer but Yes keeps it";
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().notices().size(), 1u) << "the frame's close asks nothing either";
}

// Copy 2 stores a plate and a chassis number into the vehicle without a type that copy 1 shows,
// then holds it. Copy 1's exit check keeps the vehicle, tells why and shows it as stored; while
// copy 2
// holds it, the delete and the exit check tell so and delete nothing; once it is free, the
// exit check deletes the vehicle as the user saw it.
TEST_F(VehicleRegisterWindowTest, TheExitCheckAndTheDeleteLeaveAVehicleOfAnotherCopy) {
    // The empty type is what makes Kilepes ask about this vehicle at each exit below.
    addVehicle(1, "AAA111", "");
    // The other process obeys one-letter commands and answers each with S for success or L for
    // failure. An 's' edits and stores in one go, so the record is free again when the answer is
    // sent. An 'h' reads the row afresh and leaves the edit open, which holds the record. Any
    // other letter cancels the edit and so frees it.
    vantor::test::OtherProcess copy2([](vantor::test::OtherProcess& self) {
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        auto set =
            database ? database->openRecordset(QStringLiteral("Jarmuvek"), &status) : nullptr;
        // The set is tested first, so a table that could not be opened ends the process without an
        // answer. A received zero ends the loop as well.
        for (char step; set && (step = self.receive());) {
            bool done = false;
            if (step == 's')
                done = set->edit() && set->setField("GkFrsz", Value::text("XYZ999")) &&
                       set->setField("Alvázszám", Value::text("VIN42")) && set->update();
            else if (step == 'h')
                done = set->requery() && set->edit();
            else
                done = set->cancelUpdate().ok();
            // This side reads the answer before it goes on, so the steps of the two processes
            // never overlap.
            self.send(done ? 'S' : 'L');
        }
    });
    ASSERT_TRUE(copy2.started());
    GKTorzsFormX& window = open();
    // The window must have read the old plate before the other copy stores the new one; otherwise
    // there would be no change for the exit check to find.
    ASSERT_EQ(h.find<QLineEdit>("Text1")->text(), "AAA111");
    copy2.send('s');
    ASSERT_EQ(copy2.receive(), 'S');

    // Yes goes to the delete question, Ok to the message that the vehicle has been changed
    // meanwhile.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text,
              "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_TRUE(window.isLoaded());
    // The other copy's chassis number is still there, so the Yes deleted nothing and overwrote
    // nothing.
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "Alvázszám"), QStringList{"VIN42"});
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "XYZ999") << "the vehicle as stored";

    copy2.send('h');
    ASSERT_EQ(copy2.receive(), 'S');
    // Each refused attempt raises two notices, the question and the message about the lock. The
    // log grows from 2 to 4 with GKTorol and to 6 with Kilepes, which puts the lock messages at
    // index 3 and 5.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("GKTorol");
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 6u);
    EXPECT_EQ(h.seam().notices()[3].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(h.seam().notices()[5].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(h.rows("Vantor.nlb", "Jarmuvek").size(), 1u);
    // The delete was stopped before an archive copy was left behind.
    EXPECT_TRUE(h.rows("Vantor.nlb", "JarmuvekArchiv").empty());

    // Neither 's' nor 'h', so the other copy runs cancelUpdate and lets go of the record.
    copy2.send('r');
    ASSERT_EQ(copy2.receive(), 'S');
    // One answer is enough this time: the window has shown the stored values since the first
    // refusal, so nothing differs and no second message follows.
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(h.rows("Vantor.nlb", "Jarmuvek").empty());
}

// The keys 1, 5 and 2 tell the right rule from its neighbours. By plate the last row is CCC with
// key 1, and 1 + 1 = 2 is taken; the row count plus one would give 4. The highest key gives 5 + 1
// = 6.
TEST_F(VehicleRegisterWindowTest, NewVehicleTakesTheHighestKeyPlusOneWhateverTheOrder) {
    addVehicle(1, "CCC");
    addVehicle(5, "AAA");
    addVehicle(2, "BBB");
    GKTorzsFormX& window = open();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // The signal is emitted directly, as a click on the header of column 0 would do. The window
    // then stands on the first plate in the new order.
    emit grid->headerClicked(0);  // by plate
    EXPECT_EQ(current(window, "GkFrsz"), "AAA");
    h.trigger("GKUjadat");
    EXPECT_EQ(current(window, "recordID"), "6");
    EXPECT_EQ(window.form()->focusWidget(), h.widget("Text1"));
    // The new row is in the table as soon as GKUjadat has run, before anything is saved.
    EXPECT_EQ(h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "recordID"),
              QStringList({"1", "2", "5", "6"}));
    h.seam().answer(NoticeAnswer::No);  // the new vehicle has no type
    h.trigger("Kilepes");
}

// The extra fields cover a text, two numbers and a date, so that a value put in the wrong archive
// column or changed on the way would show.
TEST_F(VehicleRegisterWindowTest, DeletingTheOnlyVehicleArchivesEveryPositionAndStartsAnew) {
    addVehicle(7, "ABC123", "Ford",
               {{"Tartalek1", Value::text("t1")}, {"Tartalek3", Value::real(3.5)},
                {"NemzetkoziBiztHaviDija", Value::real(12.5)},
                {"TuzoltoDatum", day(QDate(2024, 5, 6))}});
    GKTorzsFormX& window = open();
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("GKTorol");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Aktuális adat végleges törlése!");

    const auto vehicle = h.rows("Vantor.nlb", "JarmuvekArchiv");
    ASSERT_EQ(vehicle.size(), 1u);
    // The archive row is read by position as well as by name: the plate comes first and the key at
    // index 12 of 38.
    ASSERT_EQ(vehicle[0].size(), 38u);
    EXPECT_EQ(vehicle[0][0].toDisplayText(), "ABC123");
    EXPECT_EQ(vehicle[0][12].toDisplayText(), "7");
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "Tartalek1"), QStringList{"t1"});
    // The values are compared as display text, with a decimal comma: 3.5 reads "3,5".
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "Tartalek3"), QStringList{"3,5"});
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "NemzetkoziBiztHaviDija"),
              QStringList{"12,5"});
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "TuzoltoDatum"),
              QStringList{"2024.05.06."});
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "recordID"), QStringList{"1"})
        << "a new empty vehicle with key 1";
    EXPECT_EQ(current(window, "recordID"), "1");
    // The new vehicle has no type, so the exit asks; No keeps it and still lets the window close.
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterWindowTest, ArchiveRowThatCannotBeStoredKeepsTheVehicleAndItsLockFree) {
    addVehicle(1, "AAA");
    addVehicle(2, "BBB");
    // The trigger makes SQLite refuse each insert into the archive, so the copy fails while the
    // live table could still be changed. The delete must then leave the live row alone.
    execRaw("CREATE TRIGGER refuse BEFORE INSERT ON JarmuvekArchiv "
            "BEGIN SELECT RAISE(ABORT, 'full'); END");
    GKTorzsFormX& window = open();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("GKTorol");

    EXPECT_EQ(h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "GkFrsz"),
              QStringList({"AAA", "BBB"}));
    EXPECT_TRUE(h.rows("Vantor.nlb", "JarmuvekArchiv").empty());
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->caption(), GKTorzsFormX::kArchiveFailureCaption);
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_TRUE(h.seam().notices()[1].text.contains("nem törlődött"));
    EXPECT_EQ(current(window, "GkFrsz"), "BBB");

    Status status;
    // The record is tried through a connection of its own, because an edit there fails if the
    // window still holds vehicle 2.
    auto other = Database::open("Vantor.nlb", &status);
    auto set = other->openRecordset("select * from Jarmuvek where recordID = 2", &status);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->edit()) << "the vehicle's lock was released";
    // Gives up the test's own edit; held on, it would stand in the way of the window's next delete
    // of the same vehicle.
    set.reset();

    // With the trigger gone the same command goes through, which shows that the failed attempt
    // left the window usable.
    execRaw("DROP TRIGGER refuse");
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("GKTorol");
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "GkFrsz"), QStringList{"BBB"});
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "GkFrsz"), QStringList{"AAA"});
    h.trigger("Kilepes");
}

// An empty archive brings a message and leaves the window on the live table, with the ways back,
// VisszaEles and Command1, hidden.
TEST_F(VehicleRegisterWindowTest, ArchiveViewEmptyStaysLiveAndFullShowsTheArchiveUntilBack) {
    addVehicle(1, "LIVE");
    GKTorzsFormX& window = open();
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("ArchivumA");
    EXPECT_EQ(h.seam().notices().back().text, "Nincsenek archivált (törölt) adatok!");
    EXPECT_FALSE(window.showsArchive());
    EXPECT_FALSE(h.action("VisszaEles")->isVisible());
    EXPECT_TRUE(h.find<QPushButton>("Command1")->isHidden());

    // The rows arrive while the window is open, so the second attempt has to look at the archive
    // again instead of relying on the first answer.
    addRow("JarmuvekArchiv", {{"recordID", Value::int32(3)}, {"GkFrsz", Value::text("OLD1")},
                              {"GkTipus", Value::text("Lada")}});
    addRow("JarmuvekArchiv", {{"recordID", Value::int32(4)}, {"GkFrsz", Value::text("OLD2")},
                              {"GkTipus", Value::text("Lada")}});
    h.click("Command11");
    EXPECT_TRUE(window.showsArchive());
    EXPECT_EQ(current(window, "GkFrsz"), "OLD1");
    EXPECT_TRUE(h.action("VisszaEles")->isVisible());
    EXPECT_FALSE(h.find<QPushButton>("Command1")->isHidden());
    EXPECT_TRUE(h.find<QPushButton>("Command1")->isDefault());

    // The highest archive key is 4, so the new row gets 5; the live table keeps its single row.
    h.trigger("GKUjadat");
    EXPECT_EQ(h.column("Vantor.nlb", "select * from JarmuvekArchiv order by recordID",
                       "recordID"),
              QStringList({"3", "4", "5"}))
        << "a new row in the archive view goes to the archive";
    EXPECT_EQ(h.rows("Vantor.nlb", "Jarmuvek").size(), 1u);

    h.click("Command1");
    EXPECT_FALSE(window.showsArchive());
    EXPECT_EQ(current(window, "GkFrsz"), "LIVE");
    EXPECT_FALSE(h.action("VisszaEles")->isVisible());
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterWindowTest, DeleteInTheArchiveViewMovesTheRowToTheArchiveEnd) {
    addVehicle(1, "LIVE");
    addRow("JarmuvekArchiv", {{"recordID", Value::int32(3)}, {"GkFrsz", Value::text("OLD1")},
                              {"GkTipus", Value::text("Lada")}});
    addRow("JarmuvekArchiv", {{"recordID", Value::int32(4)}, {"GkFrsz", Value::text("OLD2")},
                              {"GkTipus", Value::text("Lada")}});
    GKTorzsFormX& window = open();
    h.trigger("ArchivumA");
    ASSERT_EQ(current(window, "GkFrsz"), "OLD1");
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("GKTorol");
    // The rows are read without a sort order. OLD1 was first; it is copied behind OLD2 and its old
    // row removed, so the archive still holds two rows.
    EXPECT_EQ(h.column("Vantor.nlb", "JarmuvekArchiv", "GkFrsz"), QStringList({"OLD2", "OLD1"}));
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "GkFrsz"), QStringList{"LIVE"});
    h.trigger("VisszaEles");
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterWindowTest, SaveStoresTheEditAndStaysOnTheVehicle) {
    addVehicle(1, "AAA");
    addVehicle(2, "BBB");
    addVehicle(3, "CCC");
    GKTorzsFormX& window = open();
    // The window opens on vehicle 3. Going to the first one lets the check tell staying in place
    // from jumping to the last vehicle.
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    h.type("Text2", "x");
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "recordID"), "1");
    EXPECT_EQ(h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "GkTipus"),
              QStringList({"x", "Opel", "Opel"}));
    // The box is emptied first, so that "y" alone is stored and not added to the "x".
    h.find<QLineEdit>("Text2")->clear();
    h.type("Text2", "y");
    h.click("Command4");
    EXPECT_EQ(current(window, "recordID"), "1");
    EXPECT_EQ(h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "GkTipus"),
              QStringList({"y", "Opel", "Opel"}))
        << "\"OK\" saves as \"Mentés\" does";
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterWindowTest, WorkshopEntryAndReturnToTheLastVehicle) {
    addVehicle(1, "AAA");
    addVehicle(2, "BBB");
    // The value the main menu sets for its Gepkocsik item; the window reads it and disables its
    // own way into the workshop.
    programValues().CallingForm = "GKTorzsFormX";
    GKTorzsFormX& window = open();
    EXPECT_FALSE(h.action("SzervizModul")->isEnabled()) << "opened through Járművek";
    // Vehicle 1 is chosen so that the key handed to the workshop differs from the last vehicle,
    // where the window stood after opening.
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    bool shown = false;
    // The handler is set before the click and has to close the workshop window itself. The flag
    // proves that it ran, since its checks would otherwise be skipped in silence.
    h.whenShown("SzervizmodulFormX", [&](ui::Window& workshop) {
        shown = true;
        EXPECT_EQ(programValues().WorkshopVehicleId, 1);
        EXPECT_EQ(programValues().CallingForm, "");
        h.closeBox(workshop);
    });
    h.click("Command9");
    h.settle();
    EXPECT_TRUE(shown) << "the toolbar button opens it although the item is disabled";
    EXPECT_EQ(current(window, "recordID"), "2") << "the activation moved to the last vehicle";
    h.trigger("Kilepes");

    // CallingForm was emptied on the way into the workshop, so this opening counts as one from
    // elsewhere and the item is enabled.
    open();
    EXPECT_TRUE(h.action("SzervizModul")->isEnabled());
    h.whenShown("HelpFormX", [&](ui::Window& help) {
        EXPECT_EQ(programValues().HelpTopicForm, "GKTorzsFormX");
        h.closeBox(help);
    });
    h.trigger("Segedlet");
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterWindowTest, UnreadablePartnerListClosesTheWindow) {
    execRaw("DROP TABLE beraktar");
    // The reference is taken before the opening, because the window closes itself and its state is
    // asked afterwards.
    GKTorzsFormX& window = h.window<GKTorzsFormX>();
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
    h.open<GKTorzsFormX>();
    h.settle();
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! SÚLYOS HIBA!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(VehicleRegisterWindowTest, ResizeFollowsTheWindowWidth) {
    addVehicle(1, "AAA");
    open();
    h.current()->form()->resize(1100, 725);
    h.settle();
    // The grid takes what is left beside a fixed 703 pixels: 1100 - 703 = 397.
    EXPECT_EQ(h.widget("DBGrid2")->width(), 1100 - 703);
    h.trigger("Kilepes");
}

// Two users open an empty register: each stands on a vehicle of their own, held until stored or
// left, and the return from help keeps the user on theirs.
TEST_F(VehicleRegisterWindowTest, OpeningBesideAnotherUsersNewVehicleMakesOneOfItsOwn) {
    // A row with nothing but a key, like the one an opening makes in an empty register.
    addRow(QStringLiteral("Jarmuvek"), {{QStringLiteral("recordID"), Value::int32(1)}});
    vantor::test::OtherCopyRows copy2(QStringLiteral("Jarmuvek"));
    ASSERT_TRUE(copy2.started());
    ASSERT_TRUE(copy2.holdLastRow()) << "copy 2 stands on the vehicle it made";
    // Row 1 is empty but held by the other copy, so the window does not settle on it and makes row
    // 2.
    GKTorzsFormX& window = open();
    EXPECT_EQ(current(window, "recordID"), "2");
    EXPECT_FALSE(copy2.canLockLastRow()) << "held by its maker";
    h.whenShown("HelpFormX", [&](ui::Window& help) { h.closeBox(help); });
    // Coming back from help activates the window again; that must neither move it to another
    // vehicle nor make a third row.
    h.trigger("Segedlet");
    h.settle();
    EXPECT_EQ(current(window, "recordID"), "2");
    EXPECT_EQ(h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "recordID"),
              QStringList({"1", "2"}));
    copy2.release();
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::registers::vehicletest
