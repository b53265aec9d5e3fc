#include "TripRegisterTestSupport.h"

#include "OtherProcess.h"

#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"
#include "ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

#include <functional>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;

// The value lists passed to leg() with this constant follow this order: group key, day number,
// departure hour, plate, kilometres.
const QString kColumns = QStringLiteral("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ, TávolságKm");

class TripFieldsTest : public TripRegisterTest {
protected:
    void SetUp() override {
        // Day number 45358 is 7 March 2024, counted from 30 December 1899. The next-day check (8
        // March) and the date cell check (2024.03 left over) both build on it.
        leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
        // The insertion order matters: the pick test clicks the second vehicle row and expects
        // BBB-222 with its consumption of 11.
        execRaw("INSERT INTO Jarmuvek (GkFrsz, GkTipus, FogyasztásLiter100) VALUES "
                "('AAA-111', 'Ford', 7.5), ('BBB-222', 'Iveco', 11);");
        // The third name carries double quotes so that the quick search can be tested with a quote
        // inside the typed text.
        execRaw("INSERT INTO Vezetok (\"VezetöNeve\") VALUES ('Kiss János'), ('Nagy Péter'), "
                "('Kis \"Bika\" Béla');");
    }
    // Takes the focus to Text9, which ends the typing in the box used before. The checks made on
    // leaving a box, such as the time limit, the capitals and the emptied search box, show only
    // after this.
    void leave() {
        h.focus("Text9");
        h.settle();
    }
};

// Two copies of the program on one leg. A route picked in copy 1 locks the leg, so copy 2 is
// refused until copy 1 has stored it; once copy 2 has stored a change of its own, copy 1's
// next pick over that field shows copy 2's value instead of writing over it, says why, and
// leaves the leg free.
TEST_F(TripFieldsTest, ARoutePickLocksTheLegAgainstAnotherCopy) {
    execRaw("INSERT INTO UtakTavolsag (Honnan, Hova, TávolságKm) "
            "VALUES ('Budapest', 'Szeged', 174);");
    // Copy 2 adds "Z" to the leg's "Honnan" when asked: 'S' stored, 'L' refused for the lock.
    vantor::test::OtherProcess copy2([](vantor::test::OtherProcess& self) {
        // Copy 2 opens the database and the recordset for itself, once before its loop, so the
        // lock is tested between two separate openings of the same table.
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        auto set = database ? database->openRecordset(QStringLiteral("Utak"), &status) : nullptr;
        // One answer goes back for one request, which keeps the send and receive pairs of the test
        // in step. The loop ends when receive() yields nothing more.
        while (self.receive()) {
            Value from;
            // The chain stops at the first failing step, so a refused edit() changes nothing. The
            // field is read after edit(), and the Z goes onto the value found then: Budapest
            // becomes BudapestZ and, on the next stored request, BudapestZZ.
            const bool stored =
                set && set->edit().ok() && set->field("Honnan", &from).ok() &&
                set->setField("Honnan", Value::text(from.toDisplayText() + "Z")).ok() &&
                set->update().ok();
            // A failure after edit() would leave the recordset in edit mode and spoil the next
            // request, so the started edit is cancelled before answering.
            if (!stored && set && set->editMode() != Recordset::EditMode::None)
                (void)set->cancelUpdate();
            self.send(stored ? 'S' : 'L');
        }
    });
    ASSERT_TRUE(copy2.started());
    open();
    auto pickRoute = [&] {
        auto* grid = h.find<ui::DataGrid>("DBGrid4");
        // An item view takes its mouse events on the viewport, so the click goes there, at the
        // centre of the first route's first cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 0)).center());
        h.settle();
    };
    pickRoute();
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Budapest");
    copy2.send('?');
    EXPECT_EQ(copy2.receive(), 'L') << "the pick holds the leg";
    h.click("Command2");
    EXPECT_EQ(stored("Honnan"), QStringList{"Budapest"});
    EXPECT_EQ(stored("TávolságKm"), QStringList{"174"});
    copy2.send('?');
    ASSERT_EQ(copy2.receive(), 'S') << "\"OK és Összesít\" stored the leg and let it go";
    EXPECT_EQ(stored("Honnan"), QStringList{"BudapestZ"});

    h.seam().answer(NoticeAnswer::Ok);
    pickRoute();
    // The count runs from the start of the test, so exactly one notice also proves that the first
    // pick and its storing raised none.
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "BudapestZ") << "copy 2's value is shown";
    copy2.send('?');
    ASSERT_EQ(copy2.receive(), 'S') << "the pick taken back leaves the leg free";
    h.click("Command2");
    EXPECT_EQ(stored("Honnan"), QStringList{"BudapestZZ"}) << "and not written over";
    EXPECT_EQ(h.seam().notices().size(), 1u);
}

// The typed time is compared as a decimal number with 23,59. So 23,6 is refused because 23.6 is
// larger, 23,591 is refused too, and 10,75 passes although it is no clock time, since only the
// upper limit counts.
TEST_F(TripFieldsTest, TimeBoxesRefuseMoreThan2359WhenLeft) {
    open();
    const std::pair<const char*, bool> cases[] = {
        {"23,59", true}, {"23,6", false}, {"24", false}, {"23,591", false}, {"10,75", true}};
    for (const auto& [typed, kept] : cases) {
        SCOPED_TRACE(typed);
        auto* box = h.find<QLineEdit>("MaskEdBox2");
        h.type("MaskEdBox2", typed);
        const int beeps = h.seam().beeps();
        leave();
        // The seam's beep counter is cumulative, so the tests compare it with a value taken just
        // before the step.
        EXPECT_EQ(h.seam().beeps(), beeps + (kept ? 0 : 1));
        EXPECT_EQ(QApplication::focusWidget() == box, !kept);
        EXPECT_EQ(box->text(), typed) << "the text stays as typed";
        if (!kept) {
            // The refused text stays selected with the focus in the box, so the typing of the next
            // case replaces it instead of being added to it.
            EXPECT_EQ(box->selectedText(), typed);
        }
    }
    const int beeps = h.seam().beeps();
    h.type("MaskEdBox1", "8.5x");
    EXPECT_EQ(h.seam().beeps(), beeps + 2) << "point and letter dropped";
    // The digits of 8.5x passed the filter and are still in the box. Selecting them lets the next
    // typing replace them.
    h.find<QLineEdit>("MaskEdBox1")->selectAll();
    h.type("MaskEdBox1", "8,5");
    h.find<QLineEdit>("MaskEdBox2")->selectAll();
    h.type("MaskEdBox2", "9,05");
    leave();
    h.trigger("Kilepes");
    // The boxes take a decimal comma while the table holds a real number: 8,5 is stored as 8.5 in
    // column 8 and 9,05 as 9.05 in column 9, counted from 0.
    EXPECT_EQ(h.rows("Vantor.nlb", "Utak")[0][8], Value::real(8.5)) << "IndulásIdeje";
    EXPECT_EQ(h.rows("Vantor.nlb", "Utak")[0][9], Value::real(9.05)) << "ÉrkezésIdeje";
}

TEST_F(TripFieldsTest, BoxesFilterKeysAndTheCurrencyTurnsToCapitals) {
    open();
    const int beeps = h.seam().beeps();
    // The point, the letter and the minus sign are dropped with a beep apiece, so eight keys leave
    // 125,5 and three beeps.
    h.type("Text17", "12.5a,5-");
    EXPECT_EQ(h.find<QLineEdit>("Text17")->text(), "125,5");
    EXPECT_EQ(h.seam().beeps(), beeps + 3);
    h.type("Text24", "huf");
    leave();
    EXPECT_EQ(h.find<QLineEdit>("Text24")->text(), "HUF");
    h.type("Text1", "abc");
    leave();
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "abc") << "the plate is not turned to capitals";
}

// A quick search moves the current row of its own list while the leg stays where it is. The test
// alternates between the drivers' and the vehicles' boxes to show that the lists keep separate
// positions.
TEST_F(TripFieldsTest, QuickSearchesMoveTheirListsAndRememberTheirRows) {
    open();
    Recordset* drivers = m_window->dataControl("GkVezetoData")->recordset();
    auto driver = [&] {
        Value value;
        (void)drivers->field("VezetöNeve", &value);
        return value.toDisplayText();
    };
    // The typed text is matched against the beginning of the name, so Na passes over Kiss János
    // and stops at Nagy Péter.
    h.type("Text22", "Na");
    EXPECT_EQ(driver(), "Nagy Péter");
    leave();
    EXPECT_EQ(h.find<QLineEdit>("Text22")->text(), "") << "emptied when left";
    EXPECT_EQ(driver(), "Nagy Péter") << "emptying moves nothing";
    h.type("Text21", "BBB");
    leave();
    // No driver begins with Zz. The list must then stand on the row remembered from the earlier
    // search, even though a vehicle search came in between.
    h.type("Text22", "Zz");
    EXPECT_EQ(driver(), "Nagy Péter") << "back to the drivers' remembered row";
    leave();
    h.type("Text22", "Kis \"B");
    EXPECT_EQ(driver(), "Kis \"Bika\" Béla") << "a double quote is a character of the pattern";
    leave();

    // These two boxes are filled by hand first, because only a box with text in it can show that
    // typing into Text25 empties it. Text22 is filled below for the opposite check.
    h.find<QLineEdit>("Text26")->setText("x");
    h.find<QLineEdit>("Text27")->setText("y");
    h.type("Text25", "A");
    EXPECT_EQ(h.find<QLineEdit>("Text26")->text(), "");
    EXPECT_EQ(h.find<QLineEdit>("Text27")->text(), "");
    EXPECT_EQ(current("FRSZ"), "ABC-123");
    h.find<QLineEdit>("Text22")->setText("K");
    h.type("Text21", "A");
    EXPECT_EQ(h.find<QLineEdit>("Text22")->text(), "K") << "the vehicles' box empties no other";
}

TEST_F(TripFieldsTest, PicksCopyTheChosenRowIntoTheLeg) {
    execRaw("INSERT INTO beraktar (BerNev, BerCim) VALUES ('Fuvar Kft.', 'Fő utca 1.');");
    execRaw("INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES ('Szállítás');");
    open();
    auto clickRow = [&](const char* gridName, int row, bool twice) {
        auto* grid = h.find<ui::DataGrid>(gridName);
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        else
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        h.settle();
    };
    // The empty route table: a beep and the from box selected.
    const int beeps = h.seam().beeps();
    clickRow("DBGrid4", 0, false);
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    EXPECT_EQ(QApplication::focusWidget(), h.widget("Text4"));

    // Rows count from 0, so row 1 is the second vehicle. The pick fills plate and type and also
    // brings the consumption into the label.
    clickRow("DBGrid2", 1, false);
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "BBB-222");
    EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), "Iveco");
    EXPECT_EQ(h.find<QLabel>("Label24")->text(), "11") << "the consumption of the picked vehicle";
    clickRow("DBGrid3", 1, false);
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "Nagy Péter");
    clickRow("DBGrid5", 0, false);
    auto* partners = h.find<ui::DataGrid>("DBGrid5");
    // Emitting the signal runs the connected handler directly, without depending on the timing of
    // two mouse presses. The click before it is a single one.
    emit partners->doubleClicked(partners->model()->index(0, 0));
    EXPECT_EQ(h.find<QLineEdit>("Text14")->text(), "Fuvar Kft.");
    EXPECT_EQ(h.find<QLineEdit>("Text15")->text(), "Fő utca 1.");
    auto* combo = h.find<QComboBox>("Combo1");
    combo->setCurrentIndex(0);
    // QComboBox does not emit activated when the index is set from code, so the test emits it to
    // stand for the user's choice.
    emit combo->activated(0);
    EXPECT_EQ(h.find<QLineEdit>("Text9")->text(), "Szállítás");

    // This row is added while the window is open, so the data control and then the grid have to be
    // refreshed before the click can find it.
    execRaw("INSERT INTO UtakTavolsag (Honnan, Hova, TávolságKm) VALUES ('Budapest', 'Győr', NULL);");
    (void)m_window->dataControl("TavData")->refresh();
    h.find<ui::DataGrid>("DBGrid4")->refresh();
    clickRow("DBGrid4", 0, false);
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Budapest");
    EXPECT_EQ(h.find<QLineEdit>("Text5")->text(), "Győr");
    EXPECT_EQ(h.find<QLineEdit>("Text6")->text(), "0") << "an empty distance gives 0";

    // The leg's date is 7 March 2024, so one press has to give 8 March.
    h.click("Command1");
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker1")->date(), QDate(2024, 3, 8));
    h.seam().answer(NoticeAnswer::No); // distance 0: the exit asks
    h.trigger("Kilepes");
}

// Every pick and every command that fills the leg for the user is refused while another user
// holds the leg: the lock message, the boxes as they were, no edit left to store.
TEST_F(TripFieldsTest, FillsOfALegHeldElsewhereAreRefused) {
    execRaw("INSERT INTO beraktar (BerNev, BerCim) VALUES ('Fuvar Kft.', 'Fő utca 1.');");
    execRaw("INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES ('Szállítás');");
    execRaw("INSERT INTO UtakTavolsag (Honnan, Hova, TávolságKm) VALUES ('Budapest', 'Szeged', "
            "174);");
    open();
    const auto click = [&](const char* gridName) {
        auto* grid = h.find<ui::DataGrid>(gridName);
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        h.settle();
    };
    // Gives ten texts, the nine line edits first and the date last. The comparison for the new leg
    // relies on the date being the tenth.
    const auto boxes = [&] {
        QStringList texts;
        for (const char* name :
             {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text9", "Text14", "Text15"})
            texts << h.find<QLineEdit>(name)->text();
        return texts << h.find<ui::BoundDatePicker>("DTPicker1")->date().toString(Qt::ISODate);
    };
    // Taken before any lock is held, this is the state to which the boxes must still be equal
    // after a refused fill.
    const QStringList legShown = boxes();
    // The edit waiting to be stored, without the group total the grid puts into the leg it
    // moves to.
    const auto pending = [&] {
        // Reads the values waiting in the data source of the leg, so a fill that was refused on
        // screen but left a value behind for the next store would still be found.
        QStringList fields;
        for (const auto& [field, value] :
             m_window->dataControl("UtakData")->dataSource().pendingEdit().values())
            if (field != QStringLiteral("ÖsszesenKM"))
                fields << field + '=' + value.toDisplayText();
        return fields;
    };
    struct Case {
        const char* name;
        bool newLeg; // filled right after it is stored: the new leg is the one held
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"a vehicle clicked", false, [&] { click("DBGrid2"); }},
        {"a driver clicked", false, [&] { click("DBGrid3"); }},
        {"a route clicked", false, [&] { click("DBGrid4"); }},
        {"a partner double-clicked", false,
         [&] {
             auto* partners = h.find<ui::DataGrid>("DBGrid5");
             emit partners->doubleClicked(partners->model()->index(0, 0));
         }},
        {"a designation chosen", false,
         [&] {
             auto* combo = h.find<QComboBox>("Combo1");
             combo->setCurrentIndex(0);
             emit combo->activated(0);
         }},
        {"the next-day button", false, [&] { h.click("Command1"); }},
        {"a new leg with the plate, type, driver and date of the last", true,
         [&] { h.trigger("UjUt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock object lives for one pass of the loop, so the row is free again before the next
        // case takes it. Row 1 is the leg from the fixture and row 2 is the one UjUt creates.
        RowLock other;
        ASSERT_TRUE(other.acquire(trips()->database()->path(), "Utak", c.newLeg ? 2 : 1));
        const size_t notices = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        c.fill();
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        // The new leg shows its own empty boxes (its date box aside).
        EXPECT_EQ(c.newLeg ? boxes().mid(0, 9) : boxes(),
                  c.newLeg ? QStringList(9, QString()) : legShown);
        EXPECT_EQ(pending(), QStringList());
    }
    h.seam().answer(NoticeAnswer::No); // the new leg has no distance: the exit asks
    h.trigger("Kilepes");
    // Two rows show that the new leg itself was stored and only its filling was refused: its plate
    // is empty, and the first leg is unchanged.
    EXPECT_EQ(stored("FRSZ"), (QStringList{"ABC-123", ""}));
    EXPECT_EQ(stored("Honnan"), (QStringList{"", ""}));
}

// A distance the field cannot hold: the exit, the close box, the printout, a master window and
// a route pick each store the leg's typing first and stop with the layer's one message; the
// typing stays in its box, nothing is asked, deleted, printed or opened.
TEST_F(TripFieldsTest, CommandsStopAtTypingTheLegCannotHold) {
    execRaw("INSERT INTO UtakTavolsag (Honnan, Hova, TávolságKm) "
            "VALUES ('Budapest', 'Szeged', 174), ('Szeged', 'Pécs', 190);");
    // A stand-in shown without a scripted action fails the test: no window may open.
    for (const char* name : {"GKTorzsFormX", "VezetokTorzsFormX", "UzemanyagSzamlaFormX"})
        standIn(name);
    // Counts the modal dialogs that reach the hook. It has to stay 0, because the command must
    // stop at the failed store before it gets to printing.
    int printed = 0;
    ui::PrintModalHook hook([&](QDialog&) { ++printed; });
    struct Case {
        const char* name;
        std::function<void()> run;
        bool asksToDrop; // a close of the frame asks whether to drop the typing ("Nem")
    };
    const Case cases[] = {
        {"Vissza", [&] { h.trigger("Kilepes"); }, false},
        {"the close box", [&] { h.closeBox(*m_window); }, true},
        {"Nyomtatás", [&] { h.trigger("Nyomtatas"); }, false},
        {"Járművek", [&] { h.trigger("Jarmuvek"); }, false},
        {"Járművezetők", [&] { h.trigger("Jarmuvezetok"); }, false},
        {"the fuel price", [&] { h.click("Command5"); }, false},
        {"a route picked",
         [&] {
             // Takes the second route, row 1. Text4 must remain empty afterwards, which shows that
             // the pick ended before copying anything.
             auto* grid = h.find<ui::DataGrid>("DBGrid4");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(1, 0)).center());
             h.settle();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        h.find<QLineEdit>("Text6")->selectAll();
        // Digits and commas pass the key filter of the box, so 1,5,5 can be typed in full. It
        // fails only when it has to be turned into a number for the field.
        h.type("Text6", "1,5,5");
        const size_t before = h.seam().notices().size();
        // The answers are scripted in the order of the notices: Ok for the type mismatch, then No
        // for the question that only the close box asks.
        h.seam().answer(NoticeAnswer::Ok);
        if (c.asksToDrop)
            h.seam().answer(NoticeAnswer::No);
        c.run();
        ASSERT_EQ(h.seam().notices().size(), before + (c.asksToDrop ? 2 : 1));
        // The notices add up over the cases, so the index taken before the command finds the first
        // one this case raised.
        EXPECT_EQ(h.seam().notices()[before].text,
                  "Adattípus-eltérés: a(z) TávolságKm mezőbe nem írható: 1,5,5 (3421)");
        if (c.asksToDrop)
            EXPECT_EQ(h.seam().notices().back().text,
                      "A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?");
        ASSERT_TRUE(m_window->isLoaded());
        EXPECT_EQ(h.find<QLineEdit>("Text6")->text(), "1,5,5");
        EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "") << "nothing picked";
        EXPECT_EQ(stored("TávolságKm"), QStringList{"10"});
        EXPECT_EQ(printed, 0);
        // The text that cannot be stored has to go before the window does, so that it is not
        // carried into the closing. The table still holds 10 for the next case.
        m_window->dataControl("UtakData")->dataSource().dropPendingEdit();
        h.registry().reset();
    }
}

TEST_F(TripFieldsTest, CallsReReadTheirListsAndTheFuelPriceComesOver) {
    for (const char* name : {"GKTorzsFormX", "BeraktarozokFormX", "MegnevezesTorzsFormX",
                             "UzemanyagSzamlaFormX", "HelpFormX", "UtakSzallitottSzemelyekFormX",
                             "UtakCsatoltOkmanyokFormX"})
        standIn(name);
    execRaw("INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES ('Szállítás');");
    execRaw("INSERT INTO beraktar (BerNev) VALUES ('Első'), ('Második');");
    open();

    h.whenShown("GKTorzsFormX", [](ui::Window& w) {
        execRaw("INSERT INTO Jarmuvek (GkFrsz) VALUES ('NEW-001');");
        w.unload();
    });
    h.trigger("Jarmuvek");
    // Two vehicles come from the fixture and one was added in the called window, so a count of 3
    // proves that the list was read again.
    EXPECT_EQ(m_window->dataControl("GkData")->recordset()->recordCount(), 3);

    h.whenShown("BeraktarozokFormX", [](ui::Window& w) { w.unload(); });
    h.trigger("PartnereK");
    Value partner;
    (void)m_window->dataControl("PartnerData")->recordset()->field("BerNev", &partner);
    EXPECT_EQ(partner.toDisplayText(), "Második") << "the last partner is current";

    h.whenShown("MegnevezesTorzsFormX", [](ui::Window& w) {
        // With the table emptied during the call, rereading the list finds nothing, and this
        // brings up the notice and leaves the combo without items.
        execRaw("DELETE FROM MegnevezesTorzs;");
        w.unload();
    });
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Megnevezesek");
    EXPECT_EQ(h.seam().notices().back().text, "Üres a megnevezés törzs!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Vigyen fel a törzsbe adatot!");
    EXPECT_EQ(h.find<QComboBox>("Combo1")->count(), 0);

    h.type("Text17", "400");
    h.whenShown("UzemanyagSzamlaFormX", [](ui::Window& w) {
        // The hand-over value must be 0 when the window appears. If it is still 0 afterwards no
        // price was chosen, and the typed 400 stays.
        EXPECT_EQ(programValues().FuelUnitPriceHandover, 0);
        w.unload();
    });
    h.click("Command5");
    EXPECT_EQ(h.find<QLineEdit>("Text17")->text(), "400") << "no hand-over leaves the price";
    h.whenShown("UzemanyagSzamlaFormX", [](ui::Window& w) {
        programValues().FuelUnitPriceHandover = 385.9;
        w.unload();
    });
    h.trigger("UzemanyagArTorzs");
    EXPECT_EQ(h.find<QLineEdit>("Text17")->text(), "385,9");

    h.whenShown("HelpFormX", [](ui::Window& w) {
        // The caller puts its own form name into the shared values before the help window is
        // shown, so the callback can already read it.
        EXPECT_EQ(programValues().HelpTopicForm, "UtNyilvantartasFormX");
        w.unload();
    });
    h.trigger("Segedlet");
    for (const char* item : {"SzallSzem", "CsatoltOkm"}) {
        // The expectations inside a callback say nothing if it never runs, so a counter proves
        // that the action opened its window exactly once.
        int shown = 0;
        const QString name = QString(item) == "SzallSzem" ? "UtakSzallitottSzemelyekFormX"
                                                         : "UtakCsatoltOkmanyokFormX";
        h.whenShown(name, [&shown](ui::Window& w) {
            ++shown;
            w.unload();
        });
        h.trigger(item);
        EXPECT_EQ(shown, 1) << item;
    }
    h.trigger("Kilepes");
    EXPECT_EQ(stored("Üzemanyagár"), QStringList{"385,9"});
}

TEST_F(TripFieldsTest, ActivationAfterACallMakesTheViewsLastLegCurrent) {
    standIn("HelpFormX");
    leg(kColumns, "'G', 45359, 8, 'LAST', 10");
    open();
    // The price has to be typed into the first leg, so that the move to the last one on
    // reactivation leaves an unsaved edit behind to be stored.
    ASSERT_TRUE(trips()->moveFirst());
    h.type("Text17", "123");
    h.whenShown("HelpFormX", [](ui::Window& w) { w.unload(); });
    h.trigger("Segedlet");
    EXPECT_EQ(current("FRSZ"), "LAST");
    EXPECT_EQ(stored("Üzemanyagár", "where FRSZ = 'ABC-123'"), QStringList{"123"})
        << "the move stored the edit of the leg left";
}

// The totals are added up from the legs of the group: 145 and 100 km give 245, 10.4 and 8 litres
// give 18,4, and 6200 and 3000 Ft give 9200. The printed heading carries only the first 15 of the
// 26 letters of the operator's name, A to O.
TEST_F(TripFieldsTest, PrintoutTotalsTheGroupAndListsItsLegsByDateAndDeparture) {
    programValues().OperatorName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString columns = QStringLiteral(
        "CsoportAzonositó, Dátum, IndulásIdeje, FRSZ, Honnan, Hova, Megnevezés, TávolságKm, "
        "FogyasztottLiter, Üzemanyagköltség, ÖsszesenKM");
    // Removes the leg from the fixture, leaving the two legs below as the whole table.
    execRaw("DELETE FROM Utak;");
    // The legs as stored with their group's km total; the key below is changed behind the
    // window's back, as another copy would change it.
    leg(columns, "'P''1', 45359, 7, 'ABC-123', 'Győr', 'Pápa', 'második', 145, 10.4, 6200, 245");
    leg(columns, "'P''1', 45358, 9, 'ABC-123', 'Budapest', 'Győr', 'első', 100, 8, 3000, 245");
    open();
    QString printed;
    ui::PrintModalHook hook([&](QDialog& dialog) {
        // The hook may be given other modal dialogs too, so the text is taken only from one that
        // really is a report preview.
        if (auto* preview = qobject_cast<ui::ReportPreviewDialog*>(&dialog))
            printed = preview->report().plainText();
    });
    h.trigger("Nyomtatas");
    const QString totals = QStringLiteral("245 - 18,4 L - 9200 Ft");
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), totals);
    EXPECT_TRUE(printed.startsWith("ABCDEFGHIJKLMNO - Frsz: ABC-123 - Táv km: " + totals))
        << printed.toStdString();
    EXPECT_LT(printed.indexOf("első"), printed.indexOf("második")) << "by date and departure";
    EXPECT_EQ(printed.section('\n', 1, 1), "Dátum\tHonnan\tHova\tMegnevezés") << "headed in words";

    execRaw("UPDATE Utak SET CsoportAzonositó = 'X';");
    h.trigger("Nyomtatas");
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "0 - 0 L - 0 Ft") << "a key without legs";
    h.trigger("Kilepes");
    EXPECT_EQ(stored("ÖsszesenKM", "where Megnevezés = 'második'"), QStringList{"245"})
        << "the leg keeps its km total; the printout's text is not stored";
}

TEST_F(TripFieldsTest, TripGridLimitsKeysAndChecksItsCells) {
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // Times of day show two decimals (8 is 8:00); an edit starts from the number as stored.
    const QModelIndex departure = grid->model()->index(trips()->currentIndex(), 5);
    EXPECT_EQ(departure.data(Qt::DisplayRole).toString(), "8,00");
    EXPECT_EQ(departure.data(Qt::EditRole).toString(), "8");
    // The first key opens the cell editor, which takes the focus, so the target is looked up again
    // for each key. A failed assertion in here leaves only the lambda, not the test.
    auto typeCell = [&](int column, const QString& keys) {
        ASSERT_TRUE(grid->setCurrentColumn(column));
        grid->setFocus();
        for (QChar c : keys) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClick(target, c.toLatin1());
        }
    };
    auto finish = [&] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, Qt::Key_Return);
        h.settle();
    };
    struct Case {
        const char* name;
        int column;
        const char* keys;
        const char* text;
        int beeps;
    };
    const Case cases[] = {
        // The plate field stores 10 characters: the comma does not pass at that length.
        {"plate stops at 10", 0, "ABCDEFGHIJK,", "ABCDEFGHIJ", 2},
        {"group takes digits and the comma", 9, "12a,5", "12,5", 1},
        {"a limit-0 column takes only the comma", 11, "a1,", ",", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int beeps = h.seam().beeps();
        typeCell(c.column, c.keys);
        EXPECT_EQ(grid->currentCellText(), c.text);
        EXPECT_EQ(h.seam().beeps(), beeps + c.beeps);
        // Escape gives up the edit, so the refused or shortened text never reaches the leg and the
        // later checks start from the stored values.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        h.settle();
    }

    // Cell checks at the end of an edit: a time over 23.59 and a partly erased date are emptied.
    int beeps = h.seam().beeps();
    typeCell(5, "24,00");
    finish();
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), "");
    // The date cell is full: only Backspace erases it, and a partly erased date is emptied.
    beeps = h.seam().beeps();
    ASSERT_TRUE(grid->setCurrentColumn(3));
    grid->edit(grid->model()->index(trips()->currentIndex(), 3));
    // End puts the cursor behind the text and clears a selection, so a Backspace takes one
    // character. Four of them turn 2024.03.07. into 2024.03.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(grid->currentCellText(), "2024.03");
    finish();
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    // Besides emptying the cell, the failed date check sends the user to the date picker to choose
    // the day there.
    EXPECT_EQ(QApplication::focusWidget(), h.widget("DTPicker1"));
    h.trigger("Kilepes");
    // Both emptied cells must also arrive in the table as empty values, in place of the old date
    // and the departure of 8.
    EXPECT_EQ(stored("Dátum"), QStringList{""});
    EXPECT_EQ(stored("IndulásIdeje"), QStringList{""});
}

} // namespace
} // namespace vantor::trips::test
