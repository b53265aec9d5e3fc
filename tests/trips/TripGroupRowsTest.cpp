/*
 * Tests two sibling windows, one for a trip's passengers and one for its documents, that each edit
 * the rows of one group in a table of their own. The group comes from
 * programValues().CurrentTripGroupId, which must be set before the window opens, because opening
 * reads it and may store a first row. Answers to message boxes are queued before the step that
 * raises them and are used in order. Results are checked in the window's recordset, which sees one
 * group, and in the raw table, which shows every group.
 */
#include "OtherCopyRows.h"
#include "RawSql.h"
#include "TripWindows.h"
#include "WindowHarness.h"

#include "core/Clock.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;
using vantor::test::execRaw;

// What differs between the two windows. Both tables have the text in their first column and the
// group key in the second, which add and table rely on.
struct WindowKind {
    const char* window;
    const char* table;
    const char* field;
};
const WindowKind kPassengers{"UtakSzallitottSzemelyekFormX", "UtakSzallitottSzemely",
                             "SzállitottSzemélyNeve"};
const WindowKind kDocuments{"UtakCsatoltOkmanyokFormX", "UtakCsatoltOkmany", "CsatoltOkmány"};

class TripGroupRowsTest : public ::testing::Test {
protected:
    // The reset leaves no group chosen, which the refusal test needs, and the windows are
    // registered because open asks for them by class name.
    TripGroupRowsTest() {
        resetProgramValues();
        registerTripWindows();
    }

    // Quotes are doubled so that O'Brien reaches the SQL as O''Brien. An empty text is stored as
    // an empty string, not as Null.
    void add(const WindowKind& kind, const QString& text, const QString& group) {
        execRaw("Vantor.nlb", QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3')")
                                  .arg(kind.table, QString(text).replace("'", "''"),
                                       QString(group).replace("'", "''")));
    }
    ui::Window* open(const WindowKind& kind) { return h.open(kind.window); }
    // Looked up at each call, so a test that opens a window again works on the new window's set.
    Recordset* set() { return h.current()->dataControl("VezetoData")->recordset(); }
    // The table as "text@group" lines, Null shown as "~".
    QStringList table(const WindowKind& kind) {
        // Read from the file without a group filter, so a row written into the wrong group would
        // show up here.
        QStringList lines;
        for (const auto& row : h.rows("Vantor.nlb", kind.table))
            lines << (row[0].isNull() ? QStringLiteral("~") : row[0].toDisplayText()) + "@" +
                         (row[1].isNull() ? QStringLiteral("~") : row[1].toDisplayText());
        return lines;
    }
    QString currentText(const WindowKind& kind) {
        Value value;
        if (!set()->hasCurrentRow() || !set()->field(QString::fromUtf8(kind.field), &value))
            return QStringLiteral("<none>");
        return value.toDisplayText();
    }
    // Types key by key over the selected text, so the window's own key handling runs. Typing an
    // empty text would send no key and leave the old one, hence the Backspace.
    void retype(const QString& text) {
        h.find<QLineEdit>("Text1")->selectAll();
        if (text.isEmpty())
            h.press("Text1", Qt::Key_Backspace);
        else
            h.type("Text1", text);
    }

    vantor::test::WindowHarness h;
};

TEST_F(TripGroupRowsTest, WithoutAGroupBothWindowsRefuseAndClose) {
    for (const WindowKind& kind : {kPassengers, kDocuments}) {
        SCOPED_TRACE(kind.window);
        // Queued before open, since the notice comes up while the window is still opening.
        h.seam().answer(NoticeAnswer::Ok);
        ui::Window* window = open(kind);
        EXPECT_FALSE(window->isLoaded());
        ASSERT_FALSE(h.seam().notices().empty());
        const ui::Notice& notice = h.seam().notices().back();
        // The documents window gives this same text, although it speaks of a person.
        EXPECT_EQ(notice.text, "Csoportazonosító nélkül nem lehet személyt felvinni!");
        EXPECT_EQ(notice.title, "FIGYELEM! Kezelői hiba! Válasszon utat először!");
        EXPECT_EQ(notice.icon, ui::NoticeIcon::Critical);
        EXPECT_TRUE(table(kind).isEmpty()) << "nothing is stored";
    }
}

// The two tables are independent: a passenger of group 777 does not spare the documents window
// from storing a first, Null row for 777.
TEST_F(TripGroupRowsTest, AGroupWithoutRowsGetsOneRowOfItsOwn) {
    add(kPassengers, "Kiss Anna", "777");
    add(kDocuments, "Más csoporté", "778");
    programValues().CurrentTripGroupId = "777";
    ui::Window* window = open(kDocuments);
    EXPECT_EQ(window->form()->windowTitle(), "Csatolt okmányok felvitele - Vantor");
    EXPECT_EQ(set()->recordCount(), 1) << "only the documents of the group are listed";
    // The file holds both groups' rows while the set lists one; the new row's text is Null, not an
    // empty string.
    EXPECT_EQ(table(kDocuments), QStringList({"Más csoporté@778", "~@777"}));
    EXPECT_EQ(h.find<QLabel>("Label3")->text(), "777");
    EXPECT_TRUE(h.find<QLineEdit>("Text1")->hasFocus());
    h.trigger("Kilepes");
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(table(kPassengers), QStringList{"Kiss Anna@777"});
}

TEST_F(TripGroupRowsTest, OkStoresAndFindsTheTextAgain) {
    programValues().CurrentTripGroupId = "20243536000,5'";
    add(kPassengers, "Első", "20243536000,5'");
    add(kPassengers, "Második", "20243536000,5'");
    open(kPassengers);
    ASSERT_EQ(set()->recordCount(), 2) << "a quote in the group key is data";
    // The second row is edited so that a re-read which fell back to the first row would be
    // noticed.
    ASSERT_TRUE(set()->moveLast());
    retype("");
    // Beeps add up over the whole test, so each check compares with the count taken just before.
    const int beeps = h.seam().beeps();
    h.click("Command1");
    EXPECT_EQ(h.seam().beeps(), beeps + 1) << "an empty name is refused";
    EXPECT_TRUE(h.find<QLineEdit>("Text1")->hasFocus());
    // The refused empty name exists only in the box; the stored row is as before.
    EXPECT_EQ(table(kPassengers).value(1), "Második@20243536000,5'");

    retype("O'Brien");
    h.click("Command1");
    EXPECT_EQ(table(kPassengers).value(1), "O'Brien@20243536000,5'");
    EXPECT_EQ(set()->currentIndex(), 1) << "found again after the re-read";
    EXPECT_EQ(currentText(kPassengers), "O'Brien");
    h.trigger("Kilepes");
}

TEST_F(TripGroupRowsTest, DeleteLeavesAnEmptyListAndNewRowStoresAFreshOne) {
    programValues().CurrentTripGroupId = "5";
    add(kPassengers, "Egyetlen", "5");
    ui::Window* window = open(kPassengers);
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Torlés");
    EXPECT_EQ(table(kPassengers), QStringList{"Egyetlen@5"});
    const ui::Notice& asked = h.seam().notices().back();
    EXPECT_EQ(asked.text, "Valóban véglegesen törli a kijelölt adatsort?");
    EXPECT_EQ(asked.title, "FIGYELEM! Végleges törlés!");
    EXPECT_EQ(asked.icon, ui::NoticeIcon::None);

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Torlés");
    EXPECT_TRUE(table(kPassengers).isEmpty());
    // Deleting the last row neither closes the window nor stores a replacement, unlike opening an
    // empty group. A new row comes only with the command for it.
    EXPECT_TRUE(window->isLoaded());
    EXPECT_FALSE(set()->hasCurrentRow());

    h.trigger("Torlés");
    // The two notices are the questions answered with No and Yes; the third attempt has no current
    // row and stays silent.
    EXPECT_EQ(h.seam().notices().size(), 2u) << "the empty list asks nothing";
    h.trigger("UjAdat");
    // The new row is stored at once with a Null text, before anything is typed.
    EXPECT_EQ(table(kPassengers), QStringList{"~@5"});
    EXPECT_TRUE(set()->hasCurrentRow());
    h.trigger("Kilepes");
}

TEST_F(TripGroupRowsTest, DeleteOfARowLockedElsewhereIsTold) {
    programValues().CurrentTripGroupId = "5";
    add(kDocuments, "Számla 1", "5");
    open(kDocuments);
    Status status;
    // A second recordset on the same table plays the other user. Its edit below holds the row
    // until other is reset near the end.
    auto other = Database::open("Vantor.nlb", &status)->openRecordset("UtakCsatoltOkmany", &status);
    ASSERT_TRUE(other->edit().ok());
    // Two answers, used in order: Yes to the question, then Ok to the message that the row is
    // held.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Torlés");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(table(kDocuments), QStringList{"Számla 1@5"});

    // Typing into the held row is refused at the first key.
    h.seam().answer(NoticeAnswer::Ok);
    h.type("Text1", "X");
    ASSERT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    // The key was refused before it reached the box, so the box and the file still agree.
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "Számla 1");

    // A text put into the box by code cannot be stored by the exit either: the menu's exit
    // keeps the window and the text.
    h.find<QLineEdit>("Text1")->setText("Számla 2");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    // One notice more: the exit tries to store, is told of the lock, and does not go on to ask
    // whether to drop the text.
    ASSERT_EQ(h.seam().notices().size(), 4u);
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    ASSERT_NE(h.current(), nullptr);
    EXPECT_TRUE(h.current()->isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "Számla 2");

    // A close of the frame asks before it drops the text: "Nem" stays, "Igen" closes.
    ui::Window* window = h.current();
    // Closing by the frame raises two notices each time: the lock message, answered with Ok, and
    // then the question about losing the text.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::No);
    h.closeBox(*window);
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Adatvesztés!");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "Számla 2");
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
    h.closeBox(*window);
    EXPECT_FALSE(window->isLoaded());
    // The sum over the test: 2 from the delete, 1 from the key, 1 from the menu exit, and 2 from
    // each of the two frame closes.
    EXPECT_EQ(h.seam().notices().size(), 8u);
    other.reset();
    EXPECT_EQ(table(kDocuments), QStringList{"Számla 1@5"});
}

// Opening the empty group stores a Null row and the typing goes into that row, so the close leaves
// one row, not two. No OK is pressed.
TEST_F(TripGroupRowsTest, TheExitStoresTheTyping) {
    programValues().CurrentTripGroupId = "5";
    ui::Window* window = open(kPassengers);
    retype("Nagy Béla");
    h.closeBox(*window);
    EXPECT_EQ(table(kPassengers), QStringList{"Nagy Béla@5"});
}

TEST_F(TripGroupRowsTest, GridCellLimits) {
    programValues().CurrentTripGroupId = QString(25, QLatin1Char('7'));
    add(kPassengers, QString(40, QLatin1Char('n')), QString(25, QLatin1Char('7')));
    add(kPassengers, "rövid", QString(25, QLatin1Char('7')));
    open(kPassengers);
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // One key sent to a cell. Column 0 is the text and column 1 the group key; refused means
    // exactly one beep.
    struct Case {
        int row;
        int column;
        int key;
        bool refused;
    };
    // The fields store 40 and 25 characters: at that length "," and "." stop too.
    for (const Case& c : {Case{0, 0, 'x', true}, Case{0, 0, ',', true}, Case{0, 0, '.', true},
                          Case{0, 0, Qt::Key_Backspace, false}, Case{1, 0, 'x', false},
                          Case{0, 1, '1', true}, Case{0, 1, '.', true}}) {
        SCOPED_TRACE(testing::Message() << c.row << "/" << c.column << " " << c.key);
        ASSERT_TRUE(set()->moveTo(c.row));
        // Lets the grid catch up with the set's new row before a column is chosen and a key sent.
        h.settle();
        ASSERT_TRUE(grid->setCurrentColumn(c.column));
        const int beeps = h.seam().beeps();
        // Backspace has a key code too large for a char, so it needs the overload that takes a
        // Qt::Key.
        if (c.key == Qt::Key_Backspace)
            QTest::keyClick(grid, Qt::Key_Backspace);
        else
            QTest::keyClick(grid, static_cast<char>(c.key));
        EXPECT_EQ(h.seam().beeps() - beeps, c.refused ? 1 : 0);
        // Drops the edit an accepted key has begun. Without it, the Backspace case could leave row
        // 0 at 39 characters and the later cases would meet changed text.
        QTest::keyClick(grid, Qt::Key_Escape);
    }
    h.trigger("Kilepes");
}

// Typed on at the end of a full name in the cell's editor, "," and "." stop at the field's
// length: what the cell holds can be stored, and "Kilépés" stores it and closes.
TEST_F(TripGroupRowsTest, TheCellEditorStopsAtTheFieldsLength) {
    programValues().CurrentTripGroupId = "5";
    // One character short of the limit of 40, so the first typed comma fits and the two keys after
    // it are refused, which gives the 2 beeps.
    add(kPassengers, QString(39, QLatin1Char('n')), "5");
    ui::Window* window = open(kPassengers);
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    ASSERT_TRUE(grid->setCurrentColumn(0));
    QTest::keyClick(grid, Qt::Key_F2);
    h.settle();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Puts the cursor behind the text and ends any selection, as a key typed over a selection
    // would replace the name.
    QTest::keyClick(editor, Qt::Key_End);
    const int beeps = h.seam().beeps();
    for (const char key : {',', '.', ','})
        QTest::keyClick(editor, key);
    EXPECT_EQ(editor->text(), QString(39, QLatin1Char('n')) + ",");
    EXPECT_EQ(h.seam().beeps() - beeps, 2);
    editor->selectAll();
    // Inserting 41 characters over the selection keeps 40: the limit is held by the editor itself,
    // not only by the key check.
    editor->insert(QString(41, QLatin1Char('p')));
    EXPECT_EQ(editor->text().size(), 40) << "nor does a paste";
    // The editor is still open here, so the exit has to take over its text before it stores the
    // row.
    h.trigger("Kilepes");
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(table(kPassengers), QStringList{QString(40, QLatin1Char('p')) + "@5"});
}

// Two users open a group without rows: each gets a first row of their own, held by its maker,
// and the one's typing never lands in the other's row. A row nobody holds is shared as before.
TEST_F(TripGroupRowsTest, EachUserOfAnEmptyGroupGetsARowOfTheirOwn) {
    vantor::test::OtherCopyRows copy2(QString::fromUtf8(kPassengers.table));
    ASSERT_TRUE(copy2.started());
    programValues().CurrentTripGroupId = "5";
    // The row is written by SQL and then held by the second copy, which together look like the
    // first row that copy would have made.
    execRaw("Vantor.nlb", "INSERT INTO UtakSzallitottSzemely VALUES (NULL, '5')");
    ASSERT_TRUE(copy2.holdLastRow()) << "copy 2 stands on the first row it made";
    ui::Window* window = open(kPassengers);
    // The empty row already there is held, so the window adds a second one instead of taking it.
    EXPECT_EQ(table(kPassengers), QStringList({"~@5", "~@5"}));
    EXPECT_EQ(set()->currentIndex(), 1) << "copy 1 stands on its own row";
    // The last row is now the window's own. It is held from the opening on, before a single key is
    // typed.
    EXPECT_FALSE(copy2.canLockLastRow()) << "held by its maker";
    retype("Kiss Anna");
    h.click("Command1");
    EXPECT_EQ(table(kPassengers), QStringList({"~@5", "Kiss Anna@5"}));
    h.trigger("Kilepes");
    EXPECT_FALSE(window->isLoaded());
    copy2.release();

    // Copy 2's row left empty and let go: the next opening of a group with it takes it.
    execRaw("Vantor.nlb", "DELETE FROM UtakSzallitottSzemely WHERE SzállitottSzemélyNeve IS NOT NULL");
    open(kPassengers);
    // Still one row: the free empty row was taken over and no new one was stored.
    EXPECT_EQ(table(kPassengers), QStringList{"~@5"});
    h.trigger("Kilepes");
}

// The label keeps the day of the first opening, even after the window was closed and the clock
// moved on to the next day.
TEST_F(TripGroupRowsTest, TodaysDateIsTheFirstOpenings) {
    struct ClockBack {
        ~ClockBack() { setClock({}); }
    } clockBack;
    programValues().CurrentTripGroupId = "5";
    setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    ui::Window* window = open(kPassengers);
    EXPECT_EQ(h.find<QLabel>("Label6")->text(), formatDate(dateSerial(QDate(2024, 3, 5))));
    h.closeBox(*window);
    setClock([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
    open(kPassengers);
    EXPECT_EQ(h.find<QLabel>("Label6")->text(), formatDate(dateSerial(QDate(2024, 3, 5))));
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::trips::test

