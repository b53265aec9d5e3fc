/*
 * Drives the mechanics, jobs and own-parts master windows through a window harness and checks
 * their rows, messages, log entries and handed-back picks. Rows are seeded straight into the
 * tables, a window is opened over them, and keys, clicks and menu actions work it as a user would.
 * What comes out is read from the database, the log table and the shared program values, so these
 * are reset before each test. Answers to message boxes are queued before the step that raises the
 * message. Changes made by raw SQL or a second row lock while a window is open play another user.
 */
#include "MunkakFormX.h"
#include "SzerelokFormX.h"
#include "WorkshopTestSupport.h"
#include "WorkshopWindows.h"

#include "ui/BoundMemoBox.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"

#include "recordset/Database.h"
#include "recordset/RowLock.h"

#include "core/HungarianFormat.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace vantor::workshop {
namespace {

using test::addRow;
using test::columnOf;
using test::currentText;
using test::execRaw;
using ui::NoticeAnswer;

// Fixture shared by the tests of the three master windows. The harness member lives as long as one
// test, so notices, printed pages and beeps pile up within a test; checks therefore compare with a
// count taken earlier or look at the last entry.
class WorkshopMastersTest : public ::testing::Test {
protected:
    WorkshopMastersTest() {
        resetProgramValues();
        registerWorkshopWindows();
        h.registry().registerClass<test::HelpStandIn>(QStringLiteral("HelpFormX"));
    }
    // Writes the row past any window, so it leaves no log entry. Called before a window opens it
    // seeds the list; called while one is open it acts as another copy's store.
    static void addMechanic(const QString& name, const QString& code) {
        addRow("Vantor.nlb", "SzervizModulSzerelok",
               {{"SzerelöNeve", Value::text(name)}, {"SzerelöKódja", Value::text(code)}});
    }
    static void addJob(int key, const QString& text) {
        addRow("Vantor.nlb", "SzervizModulMunkak",
               {{"MunkaKód", Value::int32(key)}, {"MunkaMegnevezés", Value::text(text)}});
    }
    // Opens the window and lets pending events run before the test looks at it. The tests ask the
    // returned reference isLoaded() even after a close, so the window object has to outlive its
    // unloading.
    template <class W> W& open() {
        W& window = h.open<W>();
        h.settle();
        return window;
    }
    // The tests compare the whole column, so a missing, extra or swapped log entry fails them.
    QStringList logActions() { return h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"); }
    QStringList logKeys() { return h.column("Regiszt.nlb", "Regisztrálás", "NaploKulcs"); }
    // Replaces the content of a box, whereas typing alone adds to what is there. An empty text
    // stops after the Backspace and leaves the box empty.
    void retype(const QString& name, const QString& text) {
        h.find<QLineEdit>(name)->selectAll();
        h.press(name, Qt::Key_Backspace);
        if (!text.isEmpty())
            h.type(name, text);
    }
    // Reads the field from the current row of the data control and not from a box, so it shows
    // which row the window stands on.
    QString current(ui::Window& window, const QString& field) {
        return currentText(window, "NyelvData", field);
    }

    vantor::test::WindowHarness h;
};

TEST_F(WorkshopMastersTest, MechanicsEmptyTableAtOpening) {
    // The question comes up while the window is opening, so its answer has to be queued before
    // open.
    h.seam().answer(NoticeAnswer::No);
    SzerelokFormX& window = open<SzerelokFormX>();
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().notices().back().text, "Nincs még adat! Visz fel most új adatot?");
    EXPECT_EQ(logActions(), QStringList({"Járművekbe belépés"})) << "logged after No closed it";
    EXPECT_EQ(programValues().PickedMechanicName, "");

    h.seam().answer(NoticeAnswer::Yes);
    open<SzerelokFormX>();
    // Yes leaves exactly one row, with an empty code, and the focus waits in Text2 for its typing.
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöKódja"), QStringList({""}));
    EXPECT_EQ(QApplication::focusWidget(), h.widget("Text2"));
    // The log runs over both openings: the first entry belongs to the one answered No. In the
    // second the new row is logged before the entry, because it is made while the window is still
    // opening.
    EXPECT_EQ(logActions(), QStringList({"Járművekbe belépés", "Szerelők új adat",
                                         "Járművekbe belépés"}));
}

// Tries the clash in both directions, so a check that looks only at the rows before or only at
// those after the edited one would fail.
TEST_F(WorkshopMastersTest, MechanicsDuplicateCodes) {
    addMechanic("Alfa", "A1");
    addMechanic("Béta", "B2");
    SzerelokFormX& window = open<SzerelokFormX>();
    struct Case {
        const char* name;
        bool second;
        const char* code;
    };
    for (const Case& c : {Case{"the second takes the first's code", true, "A1"},
                          Case{"the first takes the second's code", false, "B2"}}) {
        SCOPED_TRACE(c.name);
        if (c.second)
            h.find<ui::DataControl>("NyelvData")->moveLastButton();
        else
            h.find<ui::DataControl>("NyelvData")->moveFirstButton();
        // Taken before the code is changed, to prove after the message that the window returned to
        // the row being edited and did not stay on the one it clashes with.
        const QString name = current(window, "SzerelöNeve");
        const QString before = c.second ? "B2" : "A1";
        retype("Text3", c.code);
        h.seam().answer(NoticeAnswer::Ok);
        h.trigger("Mentes");
        EXPECT_EQ(h.seam().notices().back().text, "Ilyen kód már létezik!");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Adjon meg másik szerelő kódot!");
        EXPECT_EQ(current(window, "SzerelöNeve"), name) << "the checked row is current again";
        EXPECT_EQ(QApplication::focusWidget(), h.widget("Text3"));
        // The exit checks the code again and raises the message a second time, so it needs an
        // answer of its own.
        h.seam().answer(NoticeAnswer::Ok);
        h.trigger("Kilepes");
        EXPECT_TRUE(window.isLoaded()) << "the exit refuses while the code repeats";
        // Puts the row's own code back, B2 in the first case and A1 in the second, so the next
        // case and the final exit start from distinct codes.
        retype("Text3", before);
        h.trigger("Mentes");
    }
    // With A1 and B2 restored the exit has nothing to complain of: the window closes and the count
    // stays as it was.
    const size_t notices = h.seam().notices().size();
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().notices().size(), notices);
}

// Another copy stored a mechanic with code K1 after this copy read its list: this copy's "K1"
// is looked for in the file inside the store's transaction, told, and never stored; the typing
// stays and the own exit keeps the window.
TEST_F(WorkshopMastersTest, MechanicsCodeIsCheckedAgainstTheFile) {
    addMechanic("Alfa", "A1");
    SzerelokFormX& window = open<SzerelokFormX>();
    // Stored after the window opened, so the code K1 is in the file but not in the list this
    // window read.
    addMechanic("Gamma", "K1");
    retype("Text3", "K1");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Mentes");
    EXPECT_EQ(h.seam().notices().back().text, "Ilyen kód már létezik!");
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöKódja"),
              QStringList({"A1", "K1"}));
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "K1");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "K1");

    // K2 is free in the file too, so the same row can now be stored and the save raises no
    // message.
    retype("Text3", "K2");
    const size_t notices = h.seam().notices().size();
    h.trigger("Mentes");
    EXPECT_EQ(h.seam().notices().size(), notices);
    // The code changed in place: the first row went from A1 to K2, and the other copy's K1 is
    // untouched.
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöKódja"),
              QStringList({"K2", "K1"}));
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

// A new mechanic is its maker's until the maker moves off it; the list printed while its name
// is typed but not stored prints it, stored first.
TEST_F(WorkshopMastersTest, MechanicsNewRowIsHeldAndPrintsAsTyped) {
    addMechanic("Alfa", "A1");
    SzerelokFormX& window = open<SzerelokFormX>();
    h.click("Command1");
    Recordset* set = test::setOf(window, "NyelvData");
    long long rowId = -1;
    ASSERT_TRUE(set->currentRowId(&rowId));
    // A second lock object plays the other user. Failing to acquire the row proves that the window
    // holds it.
    RowLock other;
    EXPECT_FALSE(other.acquire(set->database()->path(), "SzervizModulSzerelok", rowId));
    h.type("Text2", "Béla");
    h.type("Text3", "B1");
    // The preview is modal and would stop the test inside the print command, so the hook that
    // presses its button must exist before Nyomtat is triggered.
    ui::PrintModalHook hook([](QDialog& preview) {
        preview.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("Nyomtat");
    ASSERT_EQ(h.seam().printed().size(), 1);
    EXPECT_TRUE(h.seam().printed().last().contains("Béla"));
    // Printing stored the typed row on the way, with no Mentes before it.
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöNeve"),
              QStringList({"Alfa", "Béla"}));
    EXPECT_TRUE(other.acquire(set->database()->path(), "SzervizModulSzerelok", rowId))
        << "stored typing lets the row go";
    other.release();
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

// Another copy deleted the mechanic being typed into: the save says so and keeps the typing,
// the next save says that nothing was stored and stores nothing, and a key typed into the gone
// row is refused.
TEST_F(WorkshopMastersTest, MechanicsTypingIntoADeletedRowIsNeverStored) {
    addMechanic("Alfa", "A1");
    addMechanic("Béta", "B2");
    SzerelokFormX& window = open<SzerelokFormX>();
    // The typing must come before the delete, so that the window has an edit pending when its row
    // disappears.
    h.type("Text2", "xyz");
    execRaw("Vantor.nlb", "DELETE FROM SzervizModulSzerelok WHERE SzerelöKódja = 'A1'");
    // One answer for each of the two saves; the exit further down has none queued, as no message
    // is expected there.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    h.trigger("Mentes");
    h.trigger("Mentes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.seam().notices()[1].text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöNeve"),
              QStringList({"Béta"}));
    // The typing was already given up with the second message, so the exit does not ask about it.
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

// "Új adat" of each master leaves its new row locked by its maker until the maker moves off it.
TEST_F(WorkshopMastersTest, NewRowsAreHeldUntilTheirMakerMovesOff) {
    addMechanic("Alfa", "A1");
    addJob(1, "Olajcsere");
    // Each master gets one row beforehand. It keeps the empty-table question away and gives the
    // window another row to move to when the lock is to be let go.
    addRow("Vantor.nlb", "SzervizModulAlkatreszek", {{"cikkszám", Value::text("A-1")}});
    struct Case {
        const char* window;
        const char* table;
    };
    for (const Case& c : {Case{"SzerelokFormX", "SzervizModulSzerelok"},
                          Case{"MunkakFormX", "SzervizModulMunkak"},
                          Case{"AlkatreszekFormX", "SzervizModulAlkatreszek"}}) {
        SCOPED_TRACE(c.window);
        // Opened by name because the three windows are different classes; what the loop needs is
        // available from the common window type.
        ui::Window* window = h.open(QString::fromUtf8(c.window));
        h.settle();
        h.click("Command1");
        Recordset* set = test::setOf(*window, "NyelvData");
        long long rowId = -1;
        ASSERT_TRUE(set->currentRowId(&rowId));
        const QString file = set->database()->path();
        RowLock other;
        // The new row is current after Command1, so its id is the one the window must be holding.
        EXPECT_FALSE(other.acquire(file, QString::fromUtf8(c.table), rowId));
        // The first row is the seeded one, so this move leaves the new row and must release it.
        h.find<ui::DataControl>("NyelvData")->moveFirstButton();
        EXPECT_TRUE(other.acquire(file, QString::fromUtf8(c.table), rowId));
        // The test's own lock is dropped before the window closes and the next master opens.
        other.release();
        h.trigger("Kilepes");
        EXPECT_FALSE(window->isLoaded());
    }
}

// The second click leaves the first new row with its empty code, so both rows carry the code ""
// and count as duplicates. The window's own exit would stay open on this, but the frame's close
// box tells the message and closes.
TEST_F(WorkshopMastersTest, MechanicsTwoNewRowsThenFrameClose) {
    addMechanic("Alfa", "A1");
    SzerelokFormX& window = open<SzerelokFormX>();
    h.click("Command1");
    h.click("Command1");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Mentes");
    EXPECT_EQ(h.seam().notices().back().text, "Ilyen kód már létezik!") << "two empty codes";
    h.seam().answer(NoticeAnswer::Ok);
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded()) << "a frame close goes on after the message";
}

// Deleting the last mechanic asks twice: first whether to delete, then whether to make a new row.
// The second answer decides whether the window stays open.
TEST_F(WorkshopMastersTest, MechanicsDeleteTheOnlyRow) {
    struct Case {
        const char* name;
        NoticeAnswer answer;
        QStringList log;
    };
    for (const Case& c :
         {Case{"Yes", NoticeAnswer::Yes,
               {"Járművekbe belépés", "Szerelők új adat", "Szerelőt töröl"}},
          Case{"No", NoticeAnswer::No, {"Járművekbe belépés", "Szerelőt töröl"}}}) {
        SCOPED_TRACE(c.name);
        // Mechanics and log are both cleared, since the Yes case leaves a new row and three log
        // entries behind.
        execRaw("Vantor.nlb", "DELETE FROM SzervizModulSzerelok");
        execRaw("Regiszt.nlb", "DELETE FROM Regisztrálás");
        addMechanic("Egyetlen", "E1");
        SzerelokFormX& window = open<SzerelokFormX>();
        // The first Yes confirms the delete and the case's own answer goes to the question about a
        // new row. With Yes the new row is logged before the delete.
        h.seam().answer(NoticeAnswer::Yes).answer(c.answer);
        h.click("Command2");
        EXPECT_EQ(logActions(), c.log);
        EXPECT_EQ(window.isLoaded(), c.answer == NoticeAnswer::Yes);
        // After No the window has closed itself, so there is nothing left to exit from.
        if (window.isLoaded())
            h.trigger("Kilepes");
    }
}

TEST_F(WorkshopMastersTest, MechanicsHandBack) {
    addMechanic("Kovács", "12");
    addMechanic("Kozma", "K12");
    addMechanic("Nagy", "");
    SzerelokFormX& window = open<SzerelokFormX>();
    // The search goes by the beginning of the name: "Koz" passes over Kovács and stops at Kozma.
    h.type("Text1", "Koz");
    EXPECT_EQ(current(window, "SzerelöNeve"), "Kozma");
    h.press("Text1", Qt::Key_Return);
    EXPECT_FALSE(window.isLoaded()) << "Enter in the search box hands back";
    EXPECT_EQ(programValues().PickedMechanicName, "Kozma");
    EXPECT_EQ(programValues().PickedMechanicCode, "K12");
    // Only a code that is a number is logged as a key: 12 is written as "12", while K12 gives an
    // empty key.
    EXPECT_EQ(logKeys().mid(0, 2), QStringList({"12", ""})) << "entered on 12, handed back K12";

    programValues().PickedMechanicName.clear();
    open<SzerelokFormX>();
    h.type("Text1", "K1");
    EXPECT_EQ(current(window, "SzerelöNeve"), "Kozma") << "a code found by its beginning";
    // Both Kovács and Kozma begin with "Ko", and the earlier row wins.
    retype("Text1", "Ko");
    EXPECT_EQ(current(window, "SzerelöNeve"), "Kovács");
    // Typed on top of the "Ko" already there, so the box reads "Koxyz". Nothing matches and the
    // current row must not move.
    h.type("Text1", "xyz");
    EXPECT_EQ(current(window, "SzerelöNeve"), "Kovács") << "nothing found: the row found last";
    h.find<ui::DataControl>("NyelvData")->moveLastButton();
    h.click("Command3");
    EXPECT_EQ(programValues().PickedMechanicName, "Nagy");
    EXPECT_EQ(logKeys().last(), "") << "an empty code gives an empty key";
}

TEST_F(WorkshopMastersTest, MechanicsHandBackWithADuplicateStaysOpen) {
    addMechanic("Alfa", "A1");
    addMechanic("Béta", "A1");
    SzerelokFormX& window = open<SzerelokFormX>();
    // One answer for the duplicate message that the hand-back raises because both rows carry A1.
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command3");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(programValues().PickedMechanicName, "Alfa") << "stored before the check";
    h.seam().answer(NoticeAnswer::Ok);
    // The pick was already written when the window refused to close, so a close by the frame has
    // to empty it again, or the caller would take a choice nobody confirmed.
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    // Joining name and code makes one check for two values: the sum is empty only when both are.
    EXPECT_EQ(programValues().PickedMechanicName + programValues().PickedMechanicCode, "")
        << "a close other than \"Vissza\" hands nothing back";

    // A code typed that is another mechanic's: told once, handed back all the same, and the
    // window stays with the typing.
    addMechanic("Gamma", "G1");
    SzerelokFormX& again = open<SzerelokFormX>();
    h.find<ui::DataControl>("NyelvData")->moveLastButton();
    retype("Text3", "A1");
    // Counted beforehand to prove that the hand-back, which both stores and checks the code, tells
    // of the clash once.
    const size_t before = h.seam().notices().size();
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command3");
    EXPECT_TRUE(again.isLoaded());
    ASSERT_EQ(h.seam().notices().size(), before + 1);
    EXPECT_EQ(h.seam().notices().back().text, "Ilyen kód már létezik!");
    EXPECT_EQ(programValues().PickedMechanicName, "Gamma");
    EXPECT_EQ(programValues().PickedMechanicCode, "A1");
    EXPECT_EQ(logActions().last(), "Szerelő kiválasztás");
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "A1");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    EXPECT_TRUE(again.isLoaded()) << "the own exit stays with the typing";
    // The frame close needs two answers: Ok for the repeated code, then Yes to closing without
    // saving. With that the typed A1 is dropped.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
    h.closeBox(again);
    EXPECT_EQ(h.seam().notices().back().text,
              "A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?");
    EXPECT_FALSE(again.isLoaded());
    EXPECT_EQ(programValues().PickedMechanicName + programValues().PickedMechanicCode, "");
    // The third row still has G1, so the clashing code never reached the file in spite of the pick
    // that carried it.
    EXPECT_EQ(h.column("Vantor.nlb", "SzervizModulSzerelok", "SzerelöKódja"),
              QStringList({"A1", "A1", "G1"}));
}

TEST_F(WorkshopMastersTest, JobsKeysLogAndHandBack) {
    addJob(1, "Olajcsere");
    addJob(2, "Fékjavítás");
    addJob(7, "Vizsga");
    MunkakFormX& window = open<MunkakFormX>();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // The first header click sorts ascending and the second descending, so job 7 comes to the top
    // and becomes current.
    emit grid->headerClicked(0);
    emit grid->headerClicked(0);
    EXPECT_EQ(current(window, "MunkaMegnevezés"), "Vizsga") << "descending";
    h.click("Command1");
    // The new key is the highest one plus one, 7 + 1 = 8. The sort order must not matter: in the
    // descending list the last row is job 1, which would lead to 2.
    EXPECT_EQ(current(window, "MunkaKód"), "8");
    h.seam().answer(NoticeAnswer::Yes);
    h.click("Command2");
    h.click("Command1");
    EXPECT_EQ(current(window, "MunkaKód"), "8") << "the gap is given again";
    // Deleting a job writes the same log text as deleting a mechanic.
    EXPECT_EQ(logActions(), QStringList({"Járművekbe belépés", "Munkatörzs új adat",
                                         "Szerelőt töröl", "Munkatörzs új adat"}));

    auto* text = h.find<ui::BoundMemoBox>("Text2");
    text->setFocus();
    text->insertPlainText("Új munka\nkét sor");
    h.click("Command3");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(programValues().PickedJobText, "Új munka\nkét sor") << "typed, not yet saved";
    EXPECT_EQ(logActions().last(), "Munka kiválasztás");
    // The harness accepts a select in place of a table name, which narrows the check to the one
    // job.
    EXPECT_EQ(h.column("Vantor.nlb", "select * from SzervizModulMunkak where MunkaKód = 8",
                       "MunkaMegnevezés"),
              QStringList({"Új munka\nkét sor"}))
        << "the exit stores the edit";

    // An old value is planted so that handing back an empty job text must overwrite it and not
    // leave it standing.
    programValues().PickedJobText = "régi";
    open<MunkakFormX>();
    h.find<ui::DataControl>("NyelvData")->moveLastButton();
    h.find<ui::BoundMemoBox>("Text2")->setText("");
    h.click("Command3");
    EXPECT_EQ(programValues().PickedJobText, "");
}

TEST_F(WorkshopMastersTest, JobsEmptyTable) {
    struct Case {
        const char* name;
        NoticeAnswer answer;
        QStringList log;
    };
    // No has to come first: it leaves the table empty for the second case, while Yes leaves a row
    // and the question would not come again. For the same reason only the log is cleared between
    // them.
    for (const Case& c :
         {Case{"No", NoticeAnswer::No, {"Járművekbe belépés"}},
          Case{"Yes", NoticeAnswer::Yes, {"Munkatörzs új adat", "Járművekbe belépés"}}}) {
        SCOPED_TRACE(c.name);
        execRaw("Regiszt.nlb", "DELETE FROM Regisztrálás");
        h.seam().answer(c.answer);
        MunkakFormX& window = open<MunkakFormX>();
        EXPECT_EQ(logActions(), c.log);
        if (c.answer == NoticeAnswer::Yes) {
            // In an empty table the count starts at 1.
            EXPECT_EQ(current(window, "MunkaKód"), "1");
            h.trigger("Mentes");
            h.trigger("Kilepes");
        } else {
            EXPECT_FALSE(window.isLoaded());
        }
    }
}

TEST_F(WorkshopMastersTest, OwnPartsListEveryLine) {
    // The lines get different vehicle numbers, as the own-parts window is expected to list them
    // whichever vehicle they belong to.
    const auto part = [](const QString& number, const QString& name, int vehicle) {
        addRow("Vantor.nlb", "SzervizModulAlkatreszek",
               {{"cikkszám", Value::text(number)}, {"megnevezés", Value::text(name)},
                {"JármüID", Value::int32(vehicle)}, {"recordID", Value::text("E")}});
    };
    part("12-3", "Kötőelem", 1);
    part("123", "Csavar", 2);
    part("99", "Alátét", 3);
    AlkatreszekFormX& window = open<AlkatreszekFormX>();
    EXPECT_FALSE(h.action("Segedlet")->isEnabled());
    EXPECT_EQ(columnOf(window, "NyelvData", "JármüID"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(logActions(), QStringList({"Alkatrésztörzsbe belépés"}));
    EXPECT_EQ(logKeys(), QStringList({""})) << "12-3 is no number";
    // "12" is the beginning of both 12-3 and 123, so the first row is found. The next "3" is added
    // to it, and "123" fits only the second.
    h.type("Text1", "12");
    EXPECT_EQ(current(window, "megnevezés"), "Kötőelem");
    h.type("Text1", "3");
    EXPECT_EQ(current(window, "megnevezés"), "Csavar");
    h.click("Command3");
    // A chosen part hands its name back in the same program value as a chosen job.
    EXPECT_EQ(programValues().PickedJobText, "Csavar");
    EXPECT_EQ(logActions().last(), "Alkatrésztörzs kiválasztás");
    EXPECT_EQ(logKeys().last(), "123");
}

TEST_F(WorkshopMastersTest, PrintOnAnEmptyTableOnlyBeeps) {
    // Yes creates a row so that the window stays open. The row is then deleted behind it and the
    // control refreshed, which leaves an open window over an empty table.
    h.seam().answer(NoticeAnswer::Yes);
    MunkakFormX& window = open<MunkakFormX>();
    execRaw("Vantor.nlb", "DELETE FROM SzervizModulMunkak");
    (void)window.dataControl("NyelvData")->refresh();
    // The beep count runs on through the test, so only the difference tells what the print command
    // added.
    const int beeps = h.seam().beeps();
    h.trigger("Nyomtat");
    EXPECT_EQ(h.seam().beeps() - beeps, 1);
    EXPECT_TRUE(h.seam().printed().isEmpty());
    h.trigger("Kilepes");
}

TEST_F(WorkshopMastersTest, ReportsCarryTheirTitles) {
    addMechanic("Kovács", "K1");
    addJob(1, "Olajcsere");
    addRow("Vantor.nlb", "SzervizModulAlkatreszek",
           {{"cikkszám", Value::text("A-1")}, {"megnevezés", Value::text("Szűrő")}});
    // What each report must show: the title that stands before today's date, the preview's
    // caption, a text from the seeded row and the beginning of the heading line.
    struct Case {
        const char* window;
        const char* title;
        const char* caption;
        const char* row;
        const char* headings;
    };
    for (const Case& c :
         {Case{"SzerelokFormX", "SZERELŐK ", "Szerelők adatai nyomtatás - Vantor", "Kovács",
               "Szerelő neve\tKódja"},
          Case{"MunkakFormX", "MUNKÁK TÖRZS ", "Munkák törzs adatainak nyomtatás - Vantor",
               "Olajcsere", "Munka kódja\tMunka"},
          Case{"AlkatreszekFormX", "ALKATRÉSZEK TÖRZS ",
               "Munkák törzs adatainak nyomtatás - Vantor", "Szűrő",
               "Cikkszám\tMegnevezés\tVámtarifaszám\tMenny. egység\tHiba"}}) {
        SCOPED_TRACE(c.window);
        QStringList captions;
        // Collects the caption of each preview before printing it, so the comparison with a
        // one-element list below also proves that one preview was shown.
        ui::PrintModalHook hook([&](QDialog& preview) {
            captions << preview.windowTitle();
            preview.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
        });
        ui::Window* window = h.open(QString::fromUtf8(c.window));
        h.settle();
        // Printed reports pile up over the three windows, so each case expects one more than
        // before it.
        const int printed = h.seam().printed().size();
        h.trigger("Nyomtat");
        ASSERT_EQ(h.seam().printed().size(), printed + 1);
        const QString text = h.seam().printed().last();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.title) + formatDate(todaySerial())))
            << text.left(40).toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.row)));
        // Sections count from 0, so this is the second line of the print, right under the title.
        EXPECT_TRUE(text.section('\n', 1, 1).startsWith(QString::fromUtf8(c.headings)))
            << text.section('\n', 1, 1).toStdString();
        EXPECT_EQ(captions, QStringList({QString::fromUtf8(c.caption)}));
        h.trigger("Kilepes");
        EXPECT_FALSE(window->isLoaded());
    }
}

} // namespace
} // namespace vantor::workshop
