/*
 * Runs the trip register's commands against the legs in table Utak: exit, recalculation, new leg,
 * new group, delete, sorting, day filter and group choice. A test inserts legs by SQL, opens the
 * window, queues its answers in the order the notices will come, and then triggers the command.
 * Most checks look twice, at the current row of the set and at the stored table, because much
 * depends on when typing reaches the file. A rule shared by the exit, recalculation and new-group
 * commands is that the leg's typing is stored before the command checks, asks or calculates.
 */
#include "TripRegisterTestSupport.h"

#include "db/Connection.h"
#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;

// The values given to leg follow this order. Dates are day serials, 45358 being 2024.03.07., and
// times are hours with the minutes as decimals, so 8.15 is a quarter past eight.
const QString kColumns = QStringLiteral("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ, TávolságKm");

// The exit's check of the current leg, with each answer and through the frame.
TEST_F(TripRegisterTest, ExitChecksPlateAndDistanceOfTheCurrentLeg) {
    // No answer means that no question may come up. frame closes by the window's frame instead of
    // the menu, open tells whether the window is still loaded afterwards, and legs is the number
    // of rows left.
    struct Case {
        const char* name;
        const char* distance; // typed into the distance box ("" empties it)
        std::optional<NoticeAnswer> answer;
        bool frame;
        bool open;
        int legs;
    };
    const Case cases[] = {
        {"complete leg closes without a question", "12", std::nullopt, false, false, 1},
        {"Cancel stays open on the typing, stored before the check", "0", NoticeAnswer::Cancel,
         false, true, 1},
        {"No keeps the leg", "0", NoticeAnswer::No, false, false, 1},
        {"Yes deletes the leg", "0", NoticeAnswer::Yes, false, false, 0},
        {"empty distance asks too", "", NoticeAnswer::No, false, false, 1},
        {"frame close goes on after Cancel", "0", NoticeAnswer::Cancel, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execRaw("DELETE FROM Utak;");
        leg(kColumns, "'G1', 45358, 8, 'ABC-123', 5");
        open();
        auto* distance = h.find<QLineEdit>("Text6");
        distance->selectAll();
        h.type("Text6", c.distance);
        // Typing an empty text sends no key and would leave the 5 in the box, so the box is
        // cleared directly.
        if (QString(c.distance).isEmpty())
            distance->clear();
        const size_t before = h.seam().notices().size();
        if (c.answer)
            h.seam().answer(*c.answer);
        if (c.frame)
            h.closeBox(*m_window);
        else
            h.trigger("Kilepes");
        // Checks both directions: one question where an answer was queued, and none where the leg
        // is complete.
        EXPECT_EQ(h.seam().notices().size(), before + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(h.seam().notices().back().text,
                      "A rendszám és távolság megadása kötelező! Az adat törölhető?");
            EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Hibás adat!");
            EXPECT_EQ(h.seam().notices().back().buttons, ui::NoticeButtons::YesNoCancel);
        }
        EXPECT_EQ(m_window->isLoaded(), c.open);
        EXPECT_EQ(storedCount(), c.legs);
        // The typed distance is in the file even after Cancel and No, since it was stored before
        // the question. After Yes there is no row left to read.
        if (c.legs == 1) {
            EXPECT_EQ(stored("TávolságKm"), QStringList{QString(c.distance)});
        }
        // The Cancel case leaves its window open; dropping it here gives the next case a fresh
        // one.
        h.registry().reset();
    }
}

TEST_F(TripRegisterTest, ExitKeepsTheWindowWhenTheTypedValuesCannotBeStored) {
    leg(kColumns, "'G1', 45358, 8, 'ABC-123', 5");
    open();
    h.type("Text1", "ROSSZ-HOSSZU-RENDSZAM"); // longer than the field takes
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    // A single notice naming the field: the failed store ends the exit before the plate and
    // distance check.
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_TRUE(h.seam().notices().back().text.contains("FRSZ"));
    EXPECT_TRUE(m_window->isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "ROSSZ-HOSSZU-RENDSZAM");
    // Through the frame the user is asked first: "Nem" (the default) keeps the window and the
    // typing, "Igen" closes without it.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::No);
    h.closeBox(*m_window);
    // Two more than before: the message about the field again, then the question whether to close
    // without saving.
    ASSERT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(h.seam().notices().back().text,
              "A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?");
    // With No as the default, a careless Enter keeps the typing.
    EXPECT_EQ(h.seam().notices().back().defaultButton, NoticeAnswer::No);
    EXPECT_TRUE(m_window->isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "ROSSZ-HOSSZU-RENDSZAM");
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
    h.closeBox(*m_window);
    EXPECT_FALSE(m_window->isLoaded());
    EXPECT_EQ(stored("FRSZ"), QStringList{"ABC-123"});
}

// The figures for the 120 km leg: 120 * 7.5 / 100 = 9 litres, 9 * 400 = 3600 for fuel, 8.15 to
// 10.40 = 2 hours 25 minutes, shown as 2,25, and 10120 - 10000 = 120 on the odometer.
TEST_F(TripRegisterTest, RecalculateGivesTheWorkedExampleAndTheExitStoresIt) {
    programValues().DailyAllowanceRate = 5000;
    programValues().DailyAllowanceCurrency = QStringLiteral("HUF");
    execRaw("INSERT INTO Jarmuvek (GkFrsz, GkTipus, FogyasztásLiter100) VALUES ('ABC-123', 'Ford', 7.5);");
    const QString columns = QStringLiteral(
        "CsoportAzonositó, Dátum, IndulásIdeje, ÉrkezésIdeje, GkVezetöNeve, FRSZ, TávolságKm, "
        "KezdöKM, ZáróKM, Üzemanyagár");
    // A leg of another group on the same day. Its arrival of 8.45 is the previous arrival found
    // for the leg below, and 8.45 less the departure at 8.15 gives the 30 minutes expected later.
    leg(columns, "'G0', 45358, 7, 8.45, 'Kiss', 'ABC-123', 30, 0, 0, 0");
    leg(columns, "'G1', 45358, 8.15, 10.4, 'Kiss', 'ABC-123', 120, 10000, 10120, 400");
    // The second leg of the group, one day later, brings the group's distance to 120 + 50 = 170.
    leg(columns, "'G1', 45359, 9, 9.3, 'Kiss', 'ABC-123', 50, 0, 0, 0");
    open();
    ASSERT_TRUE(trips()->moveTo(1));
    h.settle();
    // Confirms that index 1 is the 120 km leg, as the row's position depends on the register's
    // sorting.
    ASSERT_EQ(current("TávolságKm"), "120");
    h.click("Command2");
    EXPECT_EQ(h.find<QLineEdit>("Text16")->text(), "9");
    EXPECT_EQ(h.find<QLabel>("Label15")->text(), "120");
    EXPECT_EQ(h.find<QLineEdit>("Text18")->text(), "3600");
    EXPECT_EQ(h.find<QLineEdit>("MaskEdBox3")->text(), "2,25");
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "170") << "the group's distances as saved";
    EXPECT_EQ(h.find<QLineEdit>("MaskEdBox4")->text(), "8,45");
    EXPECT_EQ(h.find<QLabel>("Label16")->text(), "30");
    EXPECT_TRUE(h.find<QCheckBox>("Check1")->isChecked());
    // The allowance is 0 here, although a rate of 5000 is set and the box for it is checked.
    EXPECT_EQ(h.find<QLineEdit>("Text23")->text(), "0");
    EXPECT_EQ(h.find<QLineEdit>("Text24")->text(), "HUF");
    EXPECT_EQ(current("FogyasztottLiter"), "9") << "steps 2 to 5 are saved at once";
    EXPECT_EQ(current("ÖsszesenIdö"), "2,25");

    h.trigger("Kilepes");
    ASSERT_FALSE(m_window->isLoaded());
    // Only this leg ends at 10120, so the condition picks out one row.
    const QString where = QStringLiteral("where ZáróKM = 10120");
    EXPECT_EQ(stored("ÖsszesenKM", where), QStringList{"170"});
    EXPECT_EQ(stored("ElözöÉrkezés", where), QStringList{"8,45"});
    EXPECT_EQ(stored("ElözöElteltIdö", where), QStringList{"30"});
    EXPECT_EQ(stored("Napidijas", where), QStringList{"True"});
    EXPECT_EQ(stored("Napidíj", where), QStringList{"0"});
    EXPECT_EQ(stored("NapidíjPénznem", where), QStringList{"HUF"});
    EXPECT_EQ(stored("KezdöZáró", where), QStringList{"120"});
    EXPECT_EQ(stored("Üzemanyagköltség", where), QStringList{"3600"});
}

// A fuel price the field cannot take: both commands store the leg's typing first, say why
// once and work nothing out, so no box shows a cost of 0 that a later store would keep. With
// the price put right the cost is worked out from it.
TEST_F(TripRegisterTest, RecalculateStopsAtTypingTheLegCannotHold) {
    execRaw("INSERT INTO Jarmuvek (GkFrsz, GkTipus, FogyasztásLiter100) VALUES ('ABC-123', 'Ford', 7.5);");
    // The stored litres, price and cost already agree, 9 * 400 = 3600, so a cost worked out from a
    // bad price would stand out.
    leg("CsoportAzonositó, Dátum, IndulásIdeje, ÉrkezésIdeje, FRSZ, TávolságKm, FogyasztottLiter, "
        "Üzemanyagár, Üzemanyagköltség",
        "'G1', 45358, 8, 9, 'ABC-123', 120, 9, 400, 3600");
    open();
    // The boxes that recalculation writes. They are read before and after each refused command and
    // must not differ.
    const char* boxes[] = {"Text16", "Text18", "MaskEdBox3", "Text23"};
    QStringList shown;
    for (const char* box : boxes)
        shown << h.find<QLineEdit>(box)->text();
    // Both commands run through the same checks, each wrapped in a function because one is a
    // button and the other a menu action.
    for (const auto& [name, run] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"OK és Összesít", [&] { h.click("Command2"); }},
             {"OK-Mentés", [&] { h.trigger("OKMent"); }}}) {
        SCOPED_TRACE(name);
        h.find<QLineEdit>("Text17")->selectAll();
        // Two commas make it no number, so the price field refuses it.
        h.type("Text17", "1,5,5");
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        run();
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_EQ(h.seam().notices().back().text,
                  "Adattípus-eltérés: a(z) Üzemanyagár mezőbe nem írható: 1,5,5 (3421)");
        QStringList now;
        for (const char* box : boxes)
            now << h.find<QLineEdit>(box)->text();
        EXPECT_EQ(now, shown);
        // The typing stays for the user to correct; the second command meets it again.
        EXPECT_EQ(h.find<QLineEdit>("Text17")->text(), "1,5,5");
        EXPECT_EQ(stored("Üzemanyagköltség"), QStringList{"3600"});
    }
    h.find<QLineEdit>("Text17")->selectAll();
    h.type("Text17", "598");
    h.click("Command2");
    EXPECT_EQ(h.find<QLineEdit>("Text18")->text(), "5382");
    // Stored by the command itself, as the window is still open. The cost is 9 * 598 = 5382.
    EXPECT_EQ(stored("Üzemanyagköltség"), QStringList{"5382"});
}

TEST_F(TripRegisterTest, RecalculateWithAnEarlierPreviousArrivalAndBackwardTimes) {
    const QString columns = QStringLiteral(
        "CsoportAzonositó, Dátum, IndulásIdeje, ÉrkezésIdeje, GkVezetöNeve, FRSZ, TávolságKm, "
        "FogyasztottLiter, Üzemanyagár, Napidijas, ElözöElteltIdö");
    // The previous arrival, 7.30, lies before the next leg's departure at 8.15, the reverse of the
    // worked example.
    leg(columns, "'G1', 45358, 6, 7.3, 'Kiss', 'A', 30, 0, 0, 0, NULL");
    // Arrives at 7.40 after leaving at 8.15 and has distance 0. The 99 is an old elapsed time that
    // must not survive.
    leg(columns, "'G1', 45358, 8.15, 7.4, 'Kiss', 'A', 0, 5, 100, 1, 99");
    open();
    ASSERT_EQ(current("IndulásIdeje"), "8,15");
    const int beeps = h.seam().beeps();
    h.click("Command2");
    EXPECT_EQ(h.seam().beeps(), beeps + 1) << "arrival before departure";
    EXPECT_EQ(h.find<QLineEdit>("MaskEdBox3")->text(), "0,00");
    EXPECT_EQ(h.find<QLineEdit>("Text16")->text(), "5") << "distance 0 keeps the litres";
    // Worked out from the litres already there, 5 * 100 = 500, since a distance of 0 gives no new
    // consumption.
    EXPECT_EQ(h.find<QLineEdit>("Text18")->text(), "500");
    EXPECT_EQ(h.find<QLineEdit>("MaskEdBox4")->text(), "7,30");
    // There are no minutes to show, and the stored 99 is blanked rather than left standing.
    EXPECT_EQ(h.find<QLabel>("Label16")->text(), "") << "previous arrival before departure";
    EXPECT_TRUE(h.find<QCheckBox>("Check1")->isChecked()) << "the flag is left as it was";
}

// Two sources feed the new leg: plate, type and driver come from the current leg, while the
// previous date and arrival come from the latest leg of the whole table, here group H's.
TEST_F(TripRegisterTest, NewLegTakesTheCurrentLegsVehicleDriverAndDate) {
    programValues().DefaultUnit = QStringLiteral("db");
    const QString columns = QStringLiteral(
        "CsoportAzonositó, Dátum, IndulásIdeje, ÉrkezésIdeje, FRSZ, GkTipus, GkVezetöNeve, TávolságKm");
    leg(columns, "'G', 45358, 8, 9.3, 'ABC-123', 'Ford', 'X', 10");
    leg(columns, "'H', 45400, 6, 17.45, 'ZZZ-999', 'Iveco', 'Y', 10"); // latest of the table
    leg(columns, "'G', NULL, NULL, NULL, 'DATELESS', NULL, NULL, NULL"); // sorts first
    open();
    // The new leg copies whatever leg is current, so the dateless one at the top has to be left
    // first.
    ASSERT_TRUE(trips()->moveTo(1)); // G's dated leg (the dateless one sorts first)
    h.settle();
    ASSERT_EQ(current("FRSZ"), "ABC-123");
    h.trigger("UjUt");
    EXPECT_EQ(h.find<QLabel>("Label29")->text(), "Új adat");
    EXPECT_EQ(programValues().CurrentTripGroupId, "G");
    EXPECT_EQ(m_window->workingGroupId(), "G");
    // The dated leg, the dateless one and the new one; group H is out of the view.
    EXPECT_EQ(trips()->recordCount(), 3) << "the group view";
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "ABC-123");
    EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), "Ford");
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "X");
    // Serial 45400, the date of the leg in group H.
    EXPECT_EQ(current("ElözöDátum"), "2024.04.18.");
    EXPECT_EQ(current("ElözöÉrkezés"), "17,45");
    EXPECT_EQ(current("MennyiségiEgység"), "db");
    EXPECT_EQ(current("Napidíj"), "") << "rate 0";
    h.seam().answer(NoticeAnswer::No); // the exit asks: no distance yet
    h.trigger("Kilepes");
    EXPECT_EQ(stored("FRSZ", "where CsoportAzonositó = 'G'"),
              (QStringList{"ABC-123", "DATELESS", "ABC-123"}))
        << "the other dateless leg keeps its own values";
}

// Another program holds the file while "Új út" stores the new leg: the user is told, no leg is
// added, and the register stands on the leg the user stood on, not on an empty leg waiting to
// be stored by the next save.
TEST_F(TripRegisterTest, NewLegThatCannotBeStoredLeavesTheCurrentLeg) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    open();
    const int timeout = db::busyTimeout();
    // Shortened to 100 ms so that the refused store gives up quickly instead of waiting out the
    // normal time.
    db::setBusyTimeout(100);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(h.folder().filePath("Vantor.nlb").toUtf8().constData(), &holder),
              SQLITE_OK);
    // A separate connection takes the whole file, so the window's insert meets a busy database.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const size_t before = h.seam().notices().size();
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("UjUt");
    // The lock and the timeout are put back before the checks, because a failed ASSERT returns at
    // once and would leave both in place.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    db::setBusyTimeout(timeout);
    ASSERT_EQ(h.seam().notices().size(), before + 1);
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    // No half-made new row is pending, which the save below would otherwise store.
    EXPECT_EQ(trips()->editMode(), Recordset::EditMode::None);
    EXPECT_EQ(trips()->recordCount(), 1);
    EXPECT_EQ(current("FRSZ"), "ABC-123");
    h.trigger("OKMent");
    EXPECT_EQ(storedCount(), 1) << "no leg stored later from the refused one";
}

// The distance of 25 completes the new leg, so the exit stores it without asking. Apart from that
// distance, the values come from the current leg and the program's allowance settings.
TEST_F(TripRegisterTest, NewLegStoresThePickedValuesWhenLeft) {
    programValues().DailyAllowanceRate = 6000;
    programValues().DailyAllowanceCurrency = QStringLiteral("HUF");
    leg("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ, GkTipus, GkVezetöNeve, TávolságKm",
        "'G', 45358, 8, 'ABC-123', 'Ford', 'X', 10");
    open();
    h.trigger("UjUt");
    h.type("Text6", "25");
    h.trigger("Kilepes");
    ASSERT_FALSE(m_window->isLoaded());
    // Plate, driver and date equal the old leg's, so the distance is what tells the new leg apart.
    const QString newLeg = QStringLiteral("where TávolságKm = 25");
    EXPECT_EQ(stored("CsoportAzonositó", newLeg), QStringList{"G"});
    EXPECT_EQ(stored("FRSZ", newLeg), QStringList{"ABC-123"});
    EXPECT_EQ(stored("GkVezetöNeve", newLeg), QStringList{"X"});
    EXPECT_EQ(stored("Dátum", newLeg), QStringList{"2024.03.07."});
    EXPECT_EQ(stored("Napidíj", newLeg), QStringList{"6000"});
    EXPECT_EQ(stored("NapidíjPénznem", newLeg), QStringList{"HUF"});
}

TEST_F(TripRegisterTest, DeleteOfOneOfThreeShowsTheRestOfTheGroup) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    open();
    h.trigger("UjUt");
    h.type("Text6", "20");
    // Asking for another leg also stores the one being typed, so the 20 is kept before the third
    // leg begins.
    h.trigger("UjUt");
    h.type("Text6", "30");
    ASSERT_EQ(trips()->recordCount(), 3);
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Torol");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! VÉGLEGES ADATTÖRLÉS!");
    EXPECT_EQ(trips()->recordCount(), 2);
    // The deleted leg is the current one, the newest with 30; the view stays on the same group.
    EXPECT_EQ(stored("TávolságKm"), (QStringList{"10", "20"}));
    EXPECT_EQ(programValues().CurrentTripGroupId, "G");
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Torol");
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(TripRegisterTest, DeleteOfTheOnlyLegClosesTheWindow) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    open();
    // Yes to the delete question, then Ok to the notice that nothing is left and the window
    // closes.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Torol");
    EXPECT_EQ(h.seam().notices().back().text,
              "Az azonosítóról minden adat törölve! Kilépünk a főmenüre!");
    EXPECT_FALSE(m_window->isLoaded());
    EXPECT_EQ(storedCount(), 0);
}

// The distance is 0 on purpose, so the exit raises its delete question too and meets the same
// lock.
TEST_F(TripRegisterTest, ALockedLegIsToldAndNotDeleted) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 0");
    open();
    long long rowId = 0;
    ASSERT_TRUE(trips()->currentRowId(&rowId));
    RowLock other;
    // The lock is taken by file, table and row id without going through the window, as another
    // user would hold it. It lasts to the end of the test.
    ASSERT_TRUE(other.acquire(trips()->database()->path(), QStringLiteral("Utak"), rowId));
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Torol");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(m_window->isLoaded());
    // The exit's Yes cannot delete it either: told, and the window stays for the user to
    // decide again.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    // The delete gave two notices and the exit two more: the question answered with Yes, then the
    // lock message.
    ASSERT_EQ(h.seam().notices().size(), 4u);
    EXPECT_EQ(h.seam().notices()[3].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_TRUE(m_window->isLoaded());
    EXPECT_EQ(storedCount(), 1);
    // A close of the frame is told the same and goes on; the group total the window worked
    // out for the leg gives way to the other holder.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.closeBox(*m_window);
    EXPECT_EQ(h.seam().notices().size(), 6u);
    EXPECT_FALSE(m_window->isLoaded());
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(stored("ÖsszesenKM"), QStringList{""});
}

// Both commands start a new group and differ in the date: one keeps the leg's 2024.03.07., the
// other moves it on a month to 2024.04.07.
TEST_F(TripRegisterTest, NewGroupCommandsRefuseDistanceZeroAndKeepTheChosenGroup) {
    struct Case {
        // Exactly one of action and button is set; run below uses the one that is not null.
        const char* action;
        const char* button;
        const char* refusalTitle;
        const char* question;
        const char* date;
    };
    const Case cases[] = {
        {"MasikJarmu", nullptr, "FIGYELEM! Nem kérhető új adat hibás adatra!",
         "Valóban szeretne másik csoportazonosítót adni?", "2024.03.07."},
        {nullptr, "Command4", "FIGYELEM! Nem kérhető új adat hibásra!",
         "Valóban szeretne másik hónappal új csoportazonosítót adni?", "2024.04.07."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        execRaw("DELETE FROM Utak;");
        leg(kColumns, "'G', 45358, 8, 'ABC-123', 0");
        // A leg already holding the key of this moment: the new group must not join it.
        leg(kColumns, "'20243736000,5', 45300, 8, 'OLD', 1");
        // Starting a new group must leave this value alone, unlike the new-leg command, which sets
        // it to the leg's group.
        programValues().CurrentTripGroupId = QStringLiteral("chosen");
        open();
        ASSERT_EQ(current("CsoportAzonositó"), "G");
        auto run = [&] { c.action ? h.trigger(c.action) : h.click(c.button); };
        // The first attempt meets distance 0 and gets a refusal instead of a question.
        h.seam().answer(NoticeAnswer::Ok);
        run();
        EXPECT_EQ(h.seam().notices().back().text, "Nullás úttávolság nem adható meg!");
        EXPECT_EQ(h.seam().notices().back().title, c.refusalTitle);
        EXPECT_EQ(storedCount(), 2);
        h.type("Text6", "7");
        // Now the distance is 7 and the question comes; No adds no leg.
        h.seam().answer(NoticeAnswer::No);
        run();
        EXPECT_EQ(storedCount(), 2);
        h.seam().answer(NoticeAnswer::Yes);
        run();
        EXPECT_EQ(h.seam().notices().back().text, c.question);
        ASSERT_EQ(storedCount(), 3);
        EXPECT_EQ(trips()->recordCount(), 1) << "the new group's view";
        const QString key = current("CsoportAzonositó");
        // The prefix fits the key of the moment, while the check below makes sure the key already
        // in the table was avoided.
        EXPECT_TRUE(key.startsWith("2024373600")) << key.toStdString();
        EXPECT_NE(key, "20243736000,5");
        EXPECT_EQ(m_window->workingGroupId(), key);
        EXPECT_EQ(current("Dátum"), c.date);
        EXPECT_EQ(programValues().CurrentTripGroupId, "chosen");
        // The 7 was never saved by hand; the command stored it with the old leg before moving to
        // the new group.
        EXPECT_EQ(stored("TávolságKm", "where CsoportAzonositó = 'G'"), QStringList{"7"});
        // The new group's leg has no distance yet, so the exit asks; No keeps it.
        h.seam().answer(NoticeAnswer::No);
        h.trigger("Kilepes");
        h.registry().reset();
    }
}

// Typing the leg's field cannot hold stops both new-group commands before their checks and
// questions: one message names the field, the typing stays and nothing is stored.
TEST_F(TripRegisterTest, NewGroupCommandsStoreTheTypingBeforeTheyAsk) {
    // A distance of 5 rules out the refusal for zero, so the one notice must come from the plate.
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 5");
    open();
    h.type("Text1", "ROSSZ-HOSSZU-RENDSZAM");
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { h.trigger("MasikJarmu"); }, [&] { h.click("Command4"); }}) {
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        run();
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_TRUE(h.seam().notices().back().text.contains("FRSZ"));
        EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "ROSSZ-HOSSZU-RENDSZAM");
        EXPECT_EQ(stored("FRSZ"), QStringList{"ABC-123"});
    }
    // The plate still cannot be stored, so the window is closed by the frame with its typing given
    // up.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
    h.closeBox(*m_window);
}

TEST_F(TripRegisterTest, NextMonthPastTheLastDateBeepsAndLeavesTheDateEmpty) {
    leg(kColumns, "'G', 49300, 8, 'ABC-123', 5"); // 2034-12-22: past the date box's range
    open();
    execRaw("UPDATE Utak SET Dátum = 49280;"); // 2034-12-02 shown as the box's last date
    h.seam().answer(NoticeAnswer::Yes);
    const int beeps = h.seam().beeps();
    h.click("Command4");
    // A lower bound, so further beeps along the way do not fail the test. A month after December
    // 2034 lies in January 2035, beyond what the box takes.
    EXPECT_GE(h.seam().beeps(), beeps + 2);
    EXPECT_EQ(current("Dátum"), "");
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(TripRegisterTest, HeaderClicksSortTheTripGrid) {
    leg(kColumns, "'G', 45358, 8, 'BBB', 5");
    leg(kColumns, "'G', 45359, 8, 'AAA', 5");
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // The signal is emitted directly, so no header position is needed. The first click sorts
    // upwards and puts the set on the first row.
    emit grid->headerClicked(0);
    h.settle();
    EXPECT_EQ(current("FRSZ"), "AAA");
    emit grid->headerClicked(0);
    h.settle();
    EXPECT_EQ(current("FRSZ"), "BBB") << "the second click sorts descending";
}

TEST_F(TripRegisterTest, DayFilterListsTheDayOrWarnsAndListsAll) {
    leg(kColumns, "'G', 45358, 8, 'A', 5");
    leg(kColumns, "'G', 45359, 8, 'B', 5");
    open();
    auto* filter = h.find<ui::BoundDatePicker>("DTPicker2");
    filter->setDate(QDate(2024, 3, 7));
    QTest::mouseClick(h.widget("Label18"), Qt::LeftButton);
    h.settle();
    // The date literal is month first, so 7 March becomes 3/7.
    EXPECT_EQ(m_window->dataControl("UtakData")->recordSource(),
              "select * from Utak where Dátum = #3/7/2024#");
    EXPECT_EQ(trips()->recordCount(), 1);
    // No leg has this day. The window then drops the filter and lists both legs instead of an
    // empty grid.
    filter->setDate(QDate(2024, 3, 9));
    h.seam().answer(NoticeAnswer::Ok);
    QTest::mouseClick(h.widget("Label18"), Qt::LeftButton);
    h.settle();
    EXPECT_EQ(h.seam().notices().back().text,
              "Nincs ilyen dátum felvitel az utak nyilvántartásában!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Minden adat listája a táblázatban!");
    EXPECT_EQ(trips()->recordCount(), 2);
}

TEST_F(TripRegisterTest, DoubleClickChoosesTheGroupOrReportsAMissingKey) {
    leg(kColumns, "'G', 45358, 8, 'A', 5");
    leg(kColumns, "'H', 45359, 8, 'B', 5");
    leg(kColumns, "'G', 45360, 8, 'C', 5");
    open();
    // The set's current row and the index sent with the signal name the same leg, as they would
    // after a real double click.
    ASSERT_TRUE(trips()->moveTo(0));
    h.settle();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    emit grid->doubleClicked(grid->model()->index(0, 0));
    h.settle();
    EXPECT_EQ(trips()->recordCount(), 2);
    EXPECT_EQ(current("FRSZ"), "C") << "the group's last leg";
    EXPECT_EQ(programValues().CurrentTripGroupId, "G");

    // A key with a quote is written into the view doubled.
    execRaw("UPDATE Utak SET CsoportAzonositó = 'it''s' WHERE FRSZ = 'C';");
    // Brings back the full list after the group view, so the changed leg is the third row, index
    // 2, again.
    h.click("Command3");
    ASSERT_TRUE(trips()->moveLast());
    h.settle();
    emit grid->doubleClicked(grid->model()->index(2, 0));
    h.settle();
    EXPECT_EQ(current("FRSZ"), "C");
    EXPECT_EQ(programValues().CurrentTripGroupId, "it's");

    execRaw("UPDATE Utak SET CsoportAzonositó = NULL WHERE FRSZ = 'C';");
    h.click("Command3");
    ASSERT_TRUE(trips()->moveLast());
    h.settle();
    h.seam().answer(NoticeAnswer::Ok);
    emit grid->doubleClicked(grid->model()->index(2, 0));
    h.settle();
    EXPECT_EQ(h.seam().notices().back().text, "Nincs csoportazonosító! Lépjen ki a programból!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Critical);
    // Without a key there is no group to show, and the view is left empty after the notice.
    EXPECT_EQ(trips()->recordCount(), 0);
}

} // namespace
} // namespace vantor::trips::test
