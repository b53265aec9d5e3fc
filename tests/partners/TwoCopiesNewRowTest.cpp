#include "BeraktarozokFormX.h"
#include "CimzettForm.h"
#include "OrszagokFormX.h"
#include "PartnersTestSupport.h"

#include "NoPainting.h"
#include "OtherProcess.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vantor::partners {
namespace {

using test::execRaw;
using test::setOf;
using ui::NoticeAnswer;
using vantor::test::NoPainting;
using vantor::test::OtherProcess;
using vantor::test::WindowHarness;

using Step = std::function<void(WindowHarness&)>;

// A check of copy 2 that may delete rows by what they lack: it runs in the window just opened
// and must close it, showing exactly `dialogs` message boxes (all of them answered).
struct Check {
    const char* name;
    Step run;
    size_t dialogs;
};

// One window that makes a row for the user to fill.
struct NewRowCase {
    const char* window;
    Step seed;                                     // rows before either copy opens
    std::function<ui::Window&(WindowHarness&)> open;
    QString control;                               // the data control of the rows
    Step makeRow;                                  // copy 1's new-row command
    std::vector<Check> checks;                     // copy 2, each in a fresh opening
    Step fillAndStore;                             // copy 1's typing and its "OK"
    QString database, query, field;                // what the table holds afterwards ...
    QStringList expected;                          // ... in that field
    Step leave;                                    // copy 1 leaves its window
};

template <class W> std::function<ui::Window&(WindowHarness&)> opener() {
    return [](WindowHarness& h) -> ui::Window& { return h.open<W>(); };
}

// Copy 2's side: on 'c' it runs every check of the case, each in a fresh opening of the window,
// and answers 'D' when each closed its window after the dialogs it expected, else 'F'.
void runChecks(OtherProcess& self, WindowHarness& h, const NewRowCase& c) {
    if (self.receive() != 'c')
        return;
    NoPainting noPainting;
    bool done = true;
    for (const Check& check : c.checks) {
        ui::Window& window = c.open(h);
        const size_t before = h.seam().notices().size();
        check.run(h);
        h.settle();
        done = done && !window.isLoaded() && h.seam().pendingAnswers() == 0 &&
               h.seam().notices().size() - before == check.dialogs;
    }
    self.send(done ? 'D' : 'F');
}

// Copy 1 makes its new row and stands on it; copy 2, on the same folder, runs each check of the
// same window that deletes rows by what they lack. The row stays, each of copy 2's own new rows
// is its own, and copy 1's typing is stored by its "OK" into the row it made.
TEST(TwoCopiesNewRowTest, TheChecksOfAnotherCopyLeaveTheRowItsMakerStandsOn) {
    const NewRowCase cases[] = {
        {"partners",
         [](WindowHarness&) {
             execRaw("Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES ('Első', 1);");
         },
         opener<BeraktarozokFormX>(), "Beraktarozok",
         [](WindowHarness& h) { h.trigger("UjAdat"); },
         {{"Mégse with the check",
           [](WindowHarness& h) {
               h.seam().answer(NoticeAnswer::Yes);
               h.click("megse");
           },
           1},
          {"Mentés-Kilépés with the check",
           [](WindowHarness& h) {
               h.seam().answer(NoticeAnswer::Yes);
               h.trigger("Kilepes");
           },
           1}},
         [](WindowHarness& h) {
             h.type("Text2", "Új Kft");
             h.click("Command4");
         },
         "Vantor.nlb", "select * from beraktar order by recordID", "BerNev",
         {"Első", "Új Kft"},
         [](WindowHarness& h) {
             h.seam().answer(NoticeAnswer::No);
             h.trigger("Kilepes");
         }},
        {"customers",
         [](WindowHarness&) {
             execRaw("kitarol.mdb", "INSERT INTO Címzett (CimNev, recordID) VALUES ('Első', 1);");
         },
         opener<CimzettForm>(), "Cimzett", [](WindowHarness& h) { h.trigger("UjAdat"); },
         {{"the exit's full check",
           [](WindowHarness& h) {
               h.seam().answer(NoticeAnswer::Yes);
               h.click("Kilepes");
           },
           1},
          {"delete all, then the exit's full check",
           [](WindowHarness& h) {
               h.seam()
                   .answer(NoticeAnswer::Yes)
                   .answer(NoticeAnswer::No)
                   .answer(NoticeAnswer::Yes);
               h.trigger("OsszTorol");
           },
           3}},
         [](WindowHarness& h) {
             h.type("Text2", "Vevo Kft");
             h.seam().answer(NoticeAnswer::Ok); // the required fields' warning
             h.click("Command4");
         },
         "kitarol.mdb", "select * from Címzett order by recordID", "CimNev", {"Vevo Kft"},
         [](WindowHarness& h) {
             h.seam().answer(NoticeAnswer::No);
             h.click("Kilepes");
         }},
        {"countries",
         [](WindowHarness&) {
             execRaw("betarol.nlb",
                     "INSERT INTO Orszagjel VALUES ('HU', 'Magyarország'), ('AT', 'Ausztria');");
         },
         opener<registers::OrszagokFormX>(), "OrszagJel",
         [](WindowHarness& h) { h.trigger("UjOrsz"); },
         {{"Új, whose row is its own, then the exit",
           [](WindowHarness& h) {
               h.trigger("UjOrsz");
               h.trigger("Kilepes");
           },
           0},
          {"the exit", [](WindowHarness& h) { h.trigger("Kilepes"); }, 0}},
         [](WindowHarness& h) {
             h.type("Text1", "PL");
             h.type("Text2", "Lengyelország");
             h.trigger("OKMentes");
         },
         "betarol.nlb", "Orszagjel", "Ország", {"Magyarország", "Ausztria", "Lengyelország"},
         [](WindowHarness& h) { h.trigger("Kilepes"); }},
    };
    for (const NewRowCase& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness h;
        resetProgramValues();
        c.seed(h);
        OtherProcess copy2([&](OtherProcess& self) { runChecks(self, h, c); });
        ASSERT_TRUE(copy2.started());
        ui::Window& window = c.open(h);
        c.makeRow(h);
        const size_t shown = h.seam().notices().size();
        const long long made = setOf(window, c.control)->rowId();
        ASSERT_GE(made, 0);
        copy2.send('c');
        EXPECT_EQ(copy2.receive(), 'D') << "copy 2's checks ran as scripted";
        EXPECT_EQ(h.seam().notices().size(), shown) << "copy 1 is told nothing";
        c.fillAndStore(h);
        EXPECT_EQ(h.column(c.database, c.query, c.field), c.expected);
        EXPECT_EQ(setOf(window, c.control)->rowId(), made) << "into the row copy 1 made";
        c.leave(h);
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
    }
}

// The hold is its maker's own: the maker's exit check still removes the new row it left empty.
TEST(TwoCopiesNewRowTest, TheMakersOwnCheckRemovesItsAbandonedNewRow) {
    struct Case {
        const char* window;
        const char* seed[2]; // database, SQL
        std::function<ui::Window&(WindowHarness&)> open;
        const char* newRow;
        Step leave;
        const char* query[3]; // database, table, field
        QStringList left;
    };
    const Case cases[] = {
        {"partners, Mégse",
         {"Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES ('Első', 1);"},
         opener<BeraktarozokFormX>(), "UjAdat",
         [](WindowHarness& h) {
             h.seam().answer(NoticeAnswer::Yes);
             h.click("megse");
         },
         {"Vantor.nlb", "beraktar", "BerNev"}, {"Első"}},
        {"customers, Kilépés with the full check",
         {"kitarol.mdb", "INSERT INTO Címzett (CimNev, recordID) VALUES ('Első', 1);"},
         opener<CimzettForm>(), "UjAdat",
         [](WindowHarness& h) {
             h.seam().answer(NoticeAnswer::Yes);
             h.click("Kilepes");
         },
         {"kitarol.mdb", "Címzett", "CimNev"}, {"Első"}},
        {"countries, a second Új and the exit",
         {"betarol.nlb", "INSERT INTO Orszagjel VALUES ('HU', 'Magyarország');"},
         opener<registers::OrszagokFormX>(), "UjOrsz",
         [](WindowHarness& h) {
             h.trigger("UjOrsz");
             EXPECT_EQ(h.rows("betarol.nlb", "Orszagjel").size(), 2u) << "one new row at a time";
             h.trigger("Kilepes");
         },
         {"betarol.nlb", "Orszagjel", "Ország"}, {"Magyarország"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness h;
        resetProgramValues();
        execRaw(c.seed[0], c.seed[1]);
        ui::Window& window = c.open(h);
        h.trigger(c.newRow);
        c.leave(h);
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(h.column(c.query[0], c.query[1], c.query[2]), c.left);
    }
}

// Copy 1 types into a country (the row is held); copy 2's restore with "Törli=Igen" takes every
// lock first and so changes nothing, and says why; copy 1's typing is stored by its "OK". Once
// nothing is held, the same restore replaces the list.
TEST(TwoCopiesNewRowTest, TheCountriesRestoreBesideAHeldRowKeepsEveryCountry) {
    WindowHarness h;
    resetProgramValues();
    execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('HU', 'Magyarország'), "
                           "('AT', 'Ausztria'), ('DE', 'Németország');");
    execRaw("parameter.nlb", "INSERT INTO OrszagjelArchiv VALUES ('XX', 'Régi');");
    OtherProcess copy2([&h](OtherProcess& self) {
        if (self.receive() != 'r')
            return;
        NoPainting noPainting;
        h.open<registers::OrszagokFormX>();
        h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
        h.trigger("OTolt");
        const auto& notices = h.seam().notices();
        self.send(notices.size() == 2 &&
                          notices[1].text == "Az adat jelenleg zárolt! Próbálja újra!"
                      ? 'L'
                      : 'F');
        if (self.receive() != 'r')
            return;
        h.seam().answer(NoticeAnswer::Yes);
        h.trigger("OTolt");
        self.send(notices.size() == 3 ? 'R' : 'F');
    });
    ASSERT_TRUE(copy2.started());
    auto& window = h.open<registers::OrszagokFormX>();
    ASSERT_TRUE(setOf(window, "OrszagJel")->moveLast());
    h.find<QLineEdit>("Text2")->selectAll();
    h.type("Text2", "Deutschland");

    copy2.send('r');
    EXPECT_EQ(copy2.receive(), 'L') << "the restore is refused whole";
    EXPECT_EQ(h.column("betarol.nlb", "Orszagjel", "Országjel"),
              QStringList({"HU", "AT", "DE"}));
    EXPECT_EQ(h.column("parameter.nlb", "OrszagjelArchiv", "Ország"), QStringList({"Régi"}));

    h.trigger("OKMentes");
    EXPECT_EQ(h.column("betarol.nlb", "Orszagjel", "Ország"),
              QStringList({"Magyarország", "Ausztria", "Deutschland"}));
    copy2.send('r');
    EXPECT_EQ(copy2.receive(), 'R');
    EXPECT_EQ(h.column("betarol.nlb", "Orszagjel", "Országjel"), QStringList({"XX"}))
        << "with nothing held the restore replaces the list";
    h.trigger("Kilepes");
    EXPECT_TRUE(h.seam().notices().empty());
}

} // namespace
} // namespace vantor::partners
