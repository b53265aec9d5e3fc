/*
 * Checks the country register: editing, adding and deleting rows, copying the list to an archive
 * in another file and back, and handing the chosen country to the caller through the shared
 * program values. The fixture puts old values into that hand-over before each of its tests, so
 * that the clearing at load can be seen. Tests seed the files with raw SQL, script the answers to
 * notices in advance, act through the window and read both files again. Several of them rely on
 * incomplete rows being deleted when the window closes and on typing being stored before another
 * command goes on.
 */
#include "OrszagokFormX.h"
#include "RegistersTestSupport.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantor::registers {
namespace {

using test::currentText;
using test::execRaw;
using test::setOf;

class RegistersOrszagokTest : public ::testing::Test {
protected:
    // Leaves a choice standing as if from an earlier use of the window. Without these values, the
    // check that loading clears the hand-over would pass even if loading did nothing.
    RegistersOrszagokTest() {
        resetProgramValues();
        programValues().PickerSelected = 1;
        programValues().PickedCountryCode = QStringLiteral("régi");
    }

    void fill() {
        execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('H', 'Magyarország'), "
                               "('A', 'Ausztria'), ('D', 'Németország');");
    }
    OrszagokFormX& open() { return h.open<OrszagokFormX>(); }
    QStringList codes() { return h.column("betarol.nlb", "Orszagjel", "Országjel"); }
    QStringList names() { return h.column("betarol.nlb", "Orszagjel", "Ország"); }
    QStringList archived() { return h.column("parameter.nlb", "OrszagjelArchiv", "Ország"); }
    // Replaces the whole content of a box, since selected text is overwritten by the next key. An
    // empty text has no key to type, so Backspace removes the selection instead.
    void retype(const QString& box, const QString& text) {
        h.find<ui::BoundTextBox>(box)->selectAll();
        if (text.isEmpty())
            h.press(box, Qt::Key_Backspace);
        else
            h.type(box, text);
    }

    // A country list with one archived country, the name "Hungária" typed into the first
    // country, which the file refuses to store.
    OrszagokFormX& openWithTypingThatCannotBeStored() {
        fill();
        execRaw("parameter.nlb", "INSERT INTO OrszagjelArchiv VALUES ('I', 'Olaszország');");
        // The trigger makes SQLite abort each UPDATE of a country, while INSERT and DELETE still
        // work. It is set up after fill() and stays until a test drops it, after which the same
        // typing can be stored.
        execRaw("betarol.nlb", "CREATE TRIGGER refuse BEFORE UPDATE ON Orszagjel "
                               "BEGIN SELECT RAISE(ABORT, 'full'); END");
        OrszagokFormX& window = open();
        retype("Text2", "Hungária");
        // The Ok is for the message about the failed store, which comes when the test gives its
        // next command. The name has only been typed so far.
        h.seam().answer(ui::NoticeAnswer::Ok);
        return window;
    }
    // A lone Ok button marks a message. The Yes/No question of archive or restore would show other
    // buttons or raise the count to two, so this proves that the command stopped before asking.
    void expectToldOnceAndNothingAsked() {
        ASSERT_EQ(h.seam().notices().size(), 1u) << "told once, nothing asked";
        EXPECT_EQ(h.seam().notices()[0].buttons, ui::NoticeButtons::Ok);
    }

    vantor::test::WindowHarness h;
};

TEST_F(RegistersOrszagokTest, EmptyTableStaysEmptyUntilOkAddsARow) {
    OrszagokFormX& window = open();
    EXPECT_EQ(programValues().PickerSelected, 0) << "the load clears the hand-over";
    EXPECT_EQ(programValues().PickedCountryCode, "");
    EXPECT_TRUE(codes().isEmpty());

    h.trigger("OKMentes");
    EXPECT_EQ(codes(), QStringList({""}));
    // Column 1 is the name. It must be NULL and not an empty text, a difference that names() would
    // not show.
    EXPECT_TRUE(h.rows("betarol.nlb", "Orszagjel")[0][1].isNull());
    EXPECT_TRUE(setOf(window, "OrszagJel")->hasCurrentRow());

    // Closing by the window's close box has to clean up just as the exit action does: the row has
    // neither code nor name and is deleted.
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(codes().isEmpty()) << "the exit deletes the empty row";
    EXPECT_EQ(programValues().PickerSelected, 0);
}

TEST_F(RegistersOrszagokTest, CodeBecomesCapitalsAndLengthsHold) {
    fill();
    OrszagokFormX& window = open();
    // Three characters fill the code, so the following "x" is dropped and HUN is left. The text is
    // read after the focus has moved on, so it does not matter whether the capitals come while
    // typing or on leaving the box.
    retype("Text1", "hun");
    h.type("Text1", "x");
    h.focus("Text2");
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text1")->text(), "HUN");
    // Of 25 characters typed, the first 20 stay.
    retype("Text2", QString(25, QLatin1Char('y')));
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), QString(20, QLatin1Char('y')));
    h.trigger("OKMentes");
    EXPECT_EQ(codes(), QStringList({"HUN", "A", "D"}));
    (void)window;
}

TEST_F(RegistersOrszagokTest, NewCountryStoresTheEditAndDropsIncompleteRows) {
    // One complete row, one without a name and one without a code. Adding a country stores Hungary
    // in the first, deletes the other two and appends the new row, which therefore has index 1.
    execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('H', 'Magyarország'), ('X', NULL), "
                           "('', 'Sehol');");
    OrszagokFormX& window = open();
    retype("Text2", "Hungary");
    h.trigger("UjOrsz");
    EXPECT_EQ(names(), QStringList({"Hungary", ""}));
    EXPECT_EQ(codes(), QStringList({"H", ""}));
    Recordset* set = setOf(window, "OrszagJel");
    EXPECT_EQ(set->currentIndex(), 1) << "the new row is current";
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text1")->text(), "");
    EXPECT_TRUE(h.seam().notices().empty());

    h.trigger("Kilepes");
    EXPECT_EQ(codes(), QStringList({"H"})) << "the unfilled new row goes at the exit";
}

TEST_F(RegistersOrszagokTest, DeletingTheOnlyRowLeavesANewEmptyRow) {
    execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('H', 'Magyarország');");
    OrszagokFormX& window = open();
    // The menu action and the button lead to the same question. No keeps the row; Yes deletes it
    // and puts an empty one in its place, so the window still has a current row.
    h.seam().answer(ui::NoticeAnswer::No);
    h.trigger("OTorol");
    EXPECT_EQ(codes(), QStringList({"H"}));
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.click("Command3");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "A kijelölt sor törölhető véglegesen?");
    EXPECT_EQ(h.seam().notices()[1].title, "FIGYELEM! VISSZAVONHATATLAN TÖRLÉS!");
    EXPECT_EQ(codes(), QStringList({""}));
    EXPECT_TRUE(setOf(window, "OrszagJel")->hasCurrentRow());
}

TEST_F(RegistersOrszagokTest, DeletingTheLastRowMovesToTheNewLastRow) {
    fill();
    OrszagokFormX& window = open();
    Recordset* set = setOf(window, "OrszagJel");
    ASSERT_TRUE(set->moveLast());
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("OTorol");
    EXPECT_EQ(codes(), QStringList({"H", "A"}));
    // The deleted row had index 2 of 0 to 2; the window moves back to index 1 and does not stay
    // past the end.
    EXPECT_EQ(set->currentIndex(), 1);
}

// No means append and Yes means replace, which the row counts show. The first archive copies 3
// rows without asking, the second with No makes 3 + 3 = 6, and the restore with No makes 3 + 6 = 9
// in the list. Archiving with Yes then leaves 9 and not 15, and restoring with Yes leaves 9 and
// not 18.
TEST_F(RegistersOrszagokTest, ArchiveTwiceWithNoThenRestoreWithNoAppends) {
    fill();
    OrszagokFormX& window = open();
    h.trigger("OMent");
    EXPECT_TRUE(h.seam().notices().empty()) << "an empty archive asks nothing";
    h.seam().answer(ui::NoticeAnswer::No);
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! VISSZAVONHATATLAN TÖRLÉS vagy adathozzáfűzés!");
    EXPECT_EQ(archived().size(), 6);
    EXPECT_EQ(archived().count("Ausztria"), 2);

    h.seam().answer(ui::NoticeAnswer::No);
    h.trigger("OTolt");
    EXPECT_EQ(h.seam().notices().back().text,
              "Törli=Igen és/vagy Hozzáfűzi=Nem a törzstáblában az adatokat?");
    EXPECT_EQ(names().size(), 9);
    EXPECT_EQ(setOf(window, "OrszagJel")->currentIndex(), 0);

    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("OMent");
    EXPECT_EQ(archived().size(), 9) << "Yes replaces the archive";
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("OTolt");
    EXPECT_EQ(names().size(), 9) << "Yes replaces the list";
}

TEST_F(RegistersOrszagokTest, RestoreFromAnEmptyArchiveChangesNothing) {
    fill();
    open();
    // There is nothing to choose here: the Ok only closes the message, and the three rows stay.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command5");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Nincs archívum! Nem lehet adatot visszatölteni!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Information);
    EXPECT_EQ(names().size(), 3);
}

TEST_F(RegistersOrszagokTest, RestoreStopsWhereTheTypingCannotBeStored) {
    OrszagokFormX& window = openWithTypingThatCannotBeStored();
    h.click("Command5");
    expectToldOnceAndNothingAsked();
    // The file keeps the old name and the box keeps the typed one, so the user loses nothing and
    // can try again.
    EXPECT_EQ(names(), QStringList({"Magyarország", "Ausztria", "Németország"}));
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), "Hungária");
    EXPECT_TRUE(window.isLoaded());

    // With the trigger gone, the same command stores the typing first, then asks, and No appends
    // the one archived country to the three.
    execRaw("betarol.nlb", "DROP TRIGGER refuse");
    h.seam().answer(ui::NoticeAnswer::No);
    h.trigger("OTolt");
    EXPECT_EQ(names(), QStringList({"Hungária", "Ausztria", "Németország", "Olaszország"}));
}

TEST_F(RegistersOrszagokTest, ArchiveAndRestoreCopyTheFilesNotTheWindowsList) {
    execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('NL', 'Hollandia'), ('QA', 'Qtest'), "
                           "('X', 'Törlendő');");
    OrszagokFormX& window = open();
    // Makes sure the window has loaded its list before the file changes behind it. An archive made
    // from that list would still hold Hollandia and Törlendő and would lack Qtest2.
    ASSERT_EQ(setOf(window, "OrszagJel")->recordCount(), 3);
    // Another user adds, renames and deletes while this window shows its list.
    execRaw("betarol.nlb", "INSERT INTO Orszagjel VALUES ('QB', 'Qtest2'); "
                           "UPDATE Orszagjel SET Ország = 'Hollandia2' WHERE Országjel = 'NL'; "
                           "DELETE FROM Orszagjel WHERE Országjel = 'X';");
    h.trigger("OMent");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(archived(), QStringList({"Hollandia2", "Qtest", "Qtest2"}));

    // The archive, too, is read as it stands when the restore runs.
    execRaw("parameter.nlb", "INSERT INTO OrszagjelArchiv VALUES ('QC', 'Qtest3');");
    // Yes replaces the list, so the result is exactly the archive, including the row added to it
    // after the window last wrote it.
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("OTolt");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(names(), QStringList({"Hollandia2", "Qtest", "Qtest2", "Qtest3"}));
    EXPECT_EQ(codes(), QStringList({"NL", "QA", "QB", "QC"}));
}

TEST_F(RegistersOrszagokTest, ArchiveStopsWhereTheTypingCannotBeStored) {
    OrszagokFormX& window = openWithTypingThatCannotBeStored();
    h.click("Command4");
    expectToldOnceAndNothingAsked();
    // The archive must still be whole: storing the typing comes before anything in the archive is
    // deleted or added.
    EXPECT_EQ(archived(), QStringList({"Olaszország"}));
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), "Hungária");

    execRaw("betarol.nlb", "DROP TRIGGER refuse");
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("OMent");
    EXPECT_EQ(archived(), QStringList({"Hungária", "Ausztria", "Németország"}))
        << "the stored typing is archived";
    (void)window;
}

// An empty list has nothing to replace, so no answer is scripted and no notice may appear.
TEST_F(RegistersOrszagokTest, RestoreFillsAnEmptyListWithoutAsking) {
    execRaw("parameter.nlb", "INSERT INTO OrszagjelArchiv VALUES ('H', 'Magyarország'), "
                             "('A', 'Ausztria');");
    open();
    h.trigger("OTolt");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(codes(), QStringList({"H", "A"}));
}

// Each case gets a harness of its own, and so a fresh start, which is why this test does not use
// the fixture. The hand-over takes the texts in the boxes, including an edit not yet stored, and
// then closes the window. In the third case X is handed over with an empty name, and the exit then
// deletes that incomplete row, so one of two rows is left.
TEST(RegistersOrszagokHandOverTest, TheCurrentRowIsHandedAsItsBoxesShowIt) {
    struct Case {
        const char* what;
        const char* rows; // SQL values, empty for an empty table
        bool pastEnd;
        const char* typedName; // typed into the name box first, nullptr: nothing
        int16_t selected;
        QString code;
        QString name;
        int rowsAfter;
    };
    const Case cases[] = {
        {"complete row", "('H', 'Magyarország'), ('A', 'Ausztria')", false, nullptr, 1, "H",
         "Magyarország", 2},
        {"unsaved edit is handed", "('H', 'Magyarország')", false, "Hungary", 1, "H", "Hungary", 1},
        {"code without name, deleted by the exit", "('X', NULL), ('A', 'Ausztria')", false,
         nullptr, 1, "X", "", 1},
        {"empty table", "", false, nullptr, 0, "", "", 0},
        {"past the end", "('H', 'Magyarország')", true, nullptr, 0, "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vantor::test::WindowHarness harness;
        resetProgramValues();
        // Looks at the first character only: an empty string means that the table is left empty.
        if (*c.rows)
            execRaw("betarol.nlb", QStringLiteral("INSERT INTO Orszagjel VALUES %1;").arg(c.rows));
        OrszagokFormX& window = harness.open<OrszagokFormX>();
        if (c.pastEnd) {
            Recordset* set = setOf(window, "OrszagJel");
            // Going to the last row and one step further leaves the recordset at its end with no
            // current row. Nothing may be handed over then, though the table still has a row.
            ASSERT_TRUE(set->moveLast());
            (void)set->moveNext();
            ASSERT_TRUE(set->eof());
        }
        if (c.typedName) {
            harness.find<ui::BoundTextBox>("Text2")->selectAll();
            harness.type("Text2", c.typedName);
        }
        harness.trigger("AdatAtad");
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(programValues().PickerSelected, c.selected);
        EXPECT_EQ(programValues().PickedCountryCode, c.code);
        EXPECT_EQ(programValues().PickedCountryName, c.name);
        EXPECT_EQ(harness.rows("betarol.nlb", "Orszagjel").size(), size_t(c.rowsAfter));
    }
}

TEST_F(RegistersOrszagokTest, HelpOpensTheHelpWindowOnTheTopic) {
    // Takes the place of the help window and builds no controls, so the test depends only on the
    // topic passed to it.
    class HelpStandIn : public ui::Window {
    public:
        void setupForm(QMainWindow*) override {}
    };
    h.registry().registerClass(QStringLiteral("HelpFormX"), [] { return std::make_unique<HelpStandIn>(); });
    QString topic;
    // The topic is read while the help window is up, as that is when it needs it. The window then
    // unloads itself, so that none stays open behind the test.
    h.whenShown("HelpFormX", [&](ui::Window& help) {
        topic = programValues().HelpTopicForm;
        help.unload();
    });
    OrszagokFormX& window = open();
    h.click("Command6");
    EXPECT_EQ(topic, "OrszagokFormX");
    EXPECT_TRUE(window.isLoaded());
}

} // namespace
} // namespace vantor::registers
