/*
 * Drives the designation register through its real window and compares three things: the rows in
 * the database file, the window's recordset and the notices or beeps given. A test usually seeds
 * the table with raw SQL, opens the window, acts through boxes, buttons and actions, and then
 * reads the file again. The last two tests add a second copy of the program that holds a row, to
 * see whose row the window takes and how long it keeps it locked.
 */
#include "MegnevezesTorzsFormX.h"
#include "RegistersTestSupport.h"
#include "WindowHarness.h"

#include "../trips/OtherCopyRows.h"

#include "core/HungarianFormat.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::registers {
namespace {

using test::currentText;
using test::execRaw;
using test::setOf;

// Reads in key order, while the window lists by name. The same row can therefore have different
// places in names() and in the window's recordset.
const QString kTable = QStringLiteral("select * from MegnevezesTorzs order by Sorszám");

class RegistersMegnevezesTest : public ::testing::Test {
protected:
    // The key is left to the table, which numbers the rows 1 to 3 when it was empty. Name order is
    // Cement, Homok, Szállítás, so a test can tell the two orders apart.
    void fill() {
        execRaw("Vantor.nlb", "INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES "
                              "('Homok'), ('Cement'), ('Szállítás');");
    }
    MegnevezesTorzsFormX& open() { return h.open<MegnevezesTorzsFormX>(); }
    QStringList names() { return h.column("Vantor.nlb", kTable, "Megnevezés"); }

    vantor::test::WindowHarness h;
};

TEST_F(RegistersMegnevezesTest, EmptyTableGetsOneEmptyRowOnOpening) {
    MegnevezesTorzsFormX& window = open();
    // names() gives "" for a NULL name as well, so this shows one row without a name, not which of
    // the two is stored.
    EXPECT_EQ(names(), QStringList({""}));
    Recordset* set = setOf(window, "VezetoData");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->hasCurrentRow());
    EXPECT_EQ(h.find<QLabel>("Label6")->text(), formatDate(todaySerial()));
    EXPECT_EQ(window.exitOnClose(), -1);
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(names(), QStringList({""})) << "leaving adds nothing";
}

TEST_F(RegistersMegnevezesTest, OpensOnTheFirstDesignationInNameOrder) {
    fill();
    MegnevezesTorzsFormX& window = open();
    EXPECT_EQ(currentText(window, "VezetoData", "Megnevezés"), "Cement");
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text1")->text(), "Cement");
}

TEST_F(RegistersMegnevezesTest, OkWithAnEmptyBoxOnlyBeeps) {
    MegnevezesTorzsFormX& window = open();
    // Beeps are compared with the count before the click, so that any made while opening do not
    // matter.
    const int beeps = h.seam().beeps();
    h.click("Command1");
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    EXPECT_EQ(names(), QStringList({""}));
    EXPECT_TRUE(h.seam().notices().empty());
    (void)window;
}

// The name holds both an apostrophe and double quotes, which would break SQL or a search that
// pasted it in unescaped. The edit overwrites Cement, the current row, so in key order the new
// name stands second; in name order it comes before Homok and has index 0.
TEST_F(RegistersMegnevezesTest, OkStoresANameWithAnApostropheAndFindsItAgain) {
    fill();
    MegnevezesTorzsFormX& window = open();
    auto* box = h.find<ui::BoundTextBox>("Text1");
    box->selectAll();
    h.type("Text1", "Ady's \"Zúzalék\"");
    h.click("Command1");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(names(), QStringList({"Homok", "Ady's \"Zúzalék\"", "Szállítás"}));
    EXPECT_EQ(currentText(window, "VezetoData", "Megnevezés"), "Ady's \"Zúzalék\"");
    EXPECT_EQ(setOf(window, "VezetoData")->currentIndex(), 0) << "the list is re-read by name";
}

TEST_F(RegistersMegnevezesTest, NewRowStandsAtTheTopAndIsCurrent) {
    fill();
    MegnevezesTorzsFormX& window = open();
    // Starting from the last row makes sure that index 0 afterwards comes from the new row and not
    // from the opening position.
    ASSERT_TRUE(setOf(window, "VezetoData")->moveLast());
    h.trigger("UjAdat");
    Recordset* set = setOf(window, "VezetoData");
    EXPECT_EQ(set->recordCount(), 4);
    EXPECT_EQ(set->currentIndex(), 0);
    EXPECT_EQ(currentText(window, "VezetoData", "Megnevezés"), "");
    EXPECT_EQ(names(), QStringList({"Homok", "Cement", "Szállítás", ""}));
}

TEST_F(RegistersMegnevezesTest, DeleteAsksAndLeavesNoCurrentRowAfterTheLast) {
    fill();
    MegnevezesTorzsFormX& window = open();
    Recordset* set = setOf(window, "VezetoData");

    // Answers are scripted before the action that asks. No must leave all three rows; the later
    // Yes belongs to the second notice, which is why index 1 is checked below.
    h.seam().answer(ui::NoticeAnswer::No);
    h.trigger("Torlés");
    EXPECT_EQ(names().size(), 3);

    // Szállítás is last both by name and by key, so the rows left in the file are Homok and
    // Cement.
    ASSERT_TRUE(set->moveLast());
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("Torlés");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "Valóban véglegesen törli a kijelölt adatsort?");
    EXPECT_EQ(h.seam().notices()[1].title, "FIGYELEM! Végleges törlés!");
    EXPECT_EQ(h.seam().notices()[1].icon, ui::NoticeIcon::None);
    EXPECT_EQ(names(), QStringList({"Homok", "Cement"}));
    EXPECT_FALSE(set->hasCurrentRow());
    EXPECT_TRUE(set->eof());
}

TEST_F(RegistersMegnevezesTest, DeletingTheOnlyRowLeavesAnEmptyListUntilTheNextOpening) {
    MegnevezesTorzsFormX& window = open();
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("Torlés");
    EXPECT_TRUE(names().isEmpty());
    // No answer is scripted for this second delete, as no question may come; the notice count
    // stays at the one from the first.
    h.trigger("Torlés");
    EXPECT_EQ(h.seam().notices().size(), 1u) << "an empty table asks nothing";
    h.trigger("Kilepes");
    open();
    EXPECT_EQ(names(), QStringList({""}));
    (void)window;
}

TEST_F(RegistersMegnevezesTest, GridCellLimits) {
    // One hundred characters fill the designation, so each further character typed there has to be
    // refused.
    execRaw("Vantor.nlb", QStringLiteral("INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES ('%1');")
                              .arg(QString(100, QLatin1Char('a'))));
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    struct Case {
        int column;
        // Holds either a character code or Qt::Key_Backspace. The latter does not fit in a char,
        // which is why it is sent by a separate call below.
        int key;
        bool refused;
    };
    // Sorszám takes no typing but Backspace, comma and point; the designation, as long as its
    // field stores, only Backspace.
    for (const Case& c : {Case{1, 'x', true}, Case{1, '5', true}, Case{1, ',', false},
                          Case{1, '.', false}, Case{1, Qt::Key_Backspace, false},
                          Case{0, 'b', true}, Case{0, ',', true}, Case{0, '.', true},
                          Case{0, Qt::Key_Backspace, false}}) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.key);
        // The cases share one grid and run in order. For column 0 Backspace comes last, as a
        // character deleted earlier could make room for typing that is expected to be refused.
        ASSERT_TRUE(grid->setCurrentColumn(c.column));
        const int beeps = h.seam().beeps();
        if (c.key == Qt::Key_Backspace)
            QTest::keyClick(grid, Qt::Key_Backspace);
        else
            QTest::keyClick(grid, static_cast<char>(c.key));
        EXPECT_EQ(h.seam().beeps() - beeps, c.refused ? 1 : 0);
    }
}

// A new row is its maker's: "Új adat" stands on the row it made, not on another user's new
// row that sorts beside it, and holds it until it is stored or left.
TEST_F(RegistersMegnevezesTest, NewRowIsItsMakersOwnBesideAnotherUsersNewRow) {
    fill();
    // This row gets key 4 after the three from fill(), and the row the window makes gets key 5.
    // Both have no name and sort side by side, so only the key tells them apart.
    execRaw("Vantor.nlb", "INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES (NULL);");
    vantor::test::OtherCopyRows copy2(QStringLiteral("MegnevezesTorzs"));
    ASSERT_TRUE(copy2.started());
    ASSERT_TRUE(copy2.holdLastRow()) << "copy 2 stands on the empty row it made";
    MegnevezesTorzsFormX& window = open();
    h.trigger("UjAdat");
    Recordset* set = setOf(window, "VezetoData");
    ASSERT_TRUE(set->hasCurrentRow());
    EXPECT_EQ(set->rowId(), 5) << "the row copy 1 made";
    // Copy 2 gives up row 4 first; the refusal that follows can then only come from the window's
    // own hold on row 5.
    copy2.release();
    EXPECT_FALSE(copy2.canLockLastRow()) << "held by its maker";
    h.type("Text1", "Kavics");
    h.click("Command1");
    // Row 4 is still without a name, which shows that the typing went into the window's own row.
    EXPECT_EQ(names(), QStringList({"Homok", "Cement", "Szállítás", "", "Kavics"}));
    EXPECT_TRUE(copy2.canLockLastRow()) << "let go once stored";
    h.trigger("Kilepes");
}

// Two users open an empty master: the second does not share the first one's new row.
TEST_F(RegistersMegnevezesTest, OpeningBesideAnotherUsersFirstRowMakesARowOfItsOwn) {
    execRaw("Vantor.nlb", "INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES (NULL);");
    vantor::test::OtherCopyRows copy2(QStringLiteral("MegnevezesTorzs"));
    ASSERT_TRUE(copy2.started());
    ASSERT_TRUE(copy2.holdLastRow());
    // The table is not empty here, but its only row is held by copy 2. The opening therefore makes
    // a second row, with key 2, and holds that one.
    MegnevezesTorzsFormX& window = open();
    EXPECT_EQ(names(), QStringList({"", ""}));
    EXPECT_EQ(setOf(window, "VezetoData")->rowId(), 2);
    EXPECT_FALSE(copy2.canLockLastRow());
    copy2.release();
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::registers
