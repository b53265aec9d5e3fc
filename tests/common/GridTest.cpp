/*
 * Drives a DataGrid through real key and mouse events against a small table in a data folder, and
 * checks three places against each other: what the grid shows, where the recordset stands, and
 * what the file holds. A key typed into a cell makes a pending edit in the data source, and a move
 * of the set writes it. Reads and writes through a second Database::open show what was really
 * stored, or play another user. Grid updates that follow a move can wait for the event loop, so
 * checks on the highlight or on a closed editor process events first.
 */
#include "DataFolder.h"
#include "ScriptedSeam.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantor {
namespace {

using ui::DataGrid;
using ui::GridKey;

// Writes to the file past the grid's own recordset, so the grid still holds the old rows until
// something reads them again. A failed ASSERT leaves only this function: the failure is recorded,
// but the calling test goes on.
void execRaw(const QString& sql) {
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
}

// A route-distance grid of three rows over a fresh data folder, shown and active.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are stored before the source is refreshed, so the set starts on Budapest at
        // index 0, with Szeged at 1 and Debrecen at 2. Debrecen has Null in both other fields,
        // which gives the tests a row with empty cells.
        execRaw("DELETE FROM UtakTavolsag;"
                "INSERT INTO UtakTavolsag (Honnan, Hova, \"TávolságKm\") VALUES "
                "('Budapest', 'Győr', 121.5), ('Szeged', 'Pécs', 188), ('Debrecen', NULL, NULL);");
        m_source.setDatabaseName("Vantor.nlb");
        m_source.setRecordSource("UtakTavolsag");
        ASSERT_TRUE(m_source.refresh().ok());
        m_grid.setObjectName("DBGrid4");
        // The parts of an entry are caption, field, width in twips and whether the cell may be
        // typed into. "Hova" leaves its field part empty, so the caption names the field too.
        m_grid.setColumnSpecs(
            {"Honnan|Honnan|1500|1", "Hova||1500|1", "Távolság Km|TávolságKm|900|1"});
        m_grid.setDataSource(&m_source);
        m_grid.resize(420, 240);
        m_grid.show();
        m_grid.activateWindow();
        // Until the window is active no widget has the focus, and keys meant for an opened editor
        // would go to the grid instead.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_grid));
        m_grid.setFocus();
    }

    Recordset& set() { return *m_source.recordset(); }

    // Reads the row by its position in a newly opened recordset, so a pending edit does not show
    // here until it is written. Numbers come back as display text: 121.5 is compared as "121,5".
    QString stored(int row, const QString& field) {
        Status status;
        auto database = Database::open("Vantor.nlb", &status);
        auto other = database->openRecordset("UtakTavolsag", &status);
        Value value;
        EXPECT_TRUE(other->fieldAt(row, other->fieldIndex(field), &value).ok());
        return value.toDisplayText();
    }

    // Types into whatever has the focus: the grid, or the editor the first key opened.
    void type(const QString& keys) {
        // The target is looked up again for each character, because the first one may open an
        // editor that takes the focus from the grid. A character outside Latin-1, such as ő, would
        // be sent as '?', so the texts typed by these tests keep to ASCII.
        for (QChar c : keys) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_grid;
            QTest::keyClick(target, c.toLatin1() ? c.toLatin1() : '?');
        }
    }
    void key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_grid;
        QTest::keyClick(target, key);
        QCoreApplication::processEvents(); // the delegate commits on Return after the key
    }
    // The row is counted in the grid as it is now, not in the file. visualRect answers in viewport
    // coordinates, so the click has to go to the viewport and not to the grid widget itself.
    void clickRow(int row, int column = 0) {
        const QRect cell = m_grid.visualRect(m_grid.model()->index(row, column));
        QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The highlighted line once the grid has caught up with the moves (before any painting).
    int highlightedRow() {
        QCoreApplication::processEvents();
        const auto rows = m_grid.selectionModel()->selectedRows();
        // Gives -1 both when no line is selected and when several are, so a test expecting a row
        // number also proves that the selection is a single line.
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    // Members are destroyed in reverse order: the grid goes before the data source it points to,
    // and both go before the folder that holds their file. Keep the declarations in this order.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    DataSource m_source{"TavData"};
    DataGrid m_grid;
};

TEST_F(GridTest, ShowsRowsAsText) {
    QAbstractItemModel* model = m_grid.model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Távolság Km");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Hova") << "caption from the field";
    EXPECT_EQ(model->index(0, 2).data().toString(), "121,5");
    EXPECT_EQ(model->index(1, 1).data().toString(), "Pécs");
    EXPECT_EQ(model->index(2, 1).data().toString(), "") << "Null shows empty";
    // A twip is 1/1440 inch, so at 96 pixels to the inch 15 twips make one pixel and 1500 / 15 =
    // 100.
    EXPECT_EQ(m_grid.columnWidth(0), 100) << "1500 twips";
    EXPECT_EQ(m_grid.dataField(2), "TávolságKm");
    // The valid columns are 0 to 2; an index past the last gives an empty name rather than a
    // failure.
    EXPECT_EQ(m_grid.dataField(3), "");
}

// Checks the link in both directions: moves made on the set reach the highlight, and clicks or
// arrow keys in the grid move the set.
TEST_F(GridTest, HighlightFollowsTheSetAndMovesIt) {
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(m_grid.currentColumn(), 0);

    ASSERT_TRUE(set().moveLast().ok());
    EXPECT_EQ(highlightedRow(), 2);
    ASSERT_TRUE(set().movePrevious().ok());
    EXPECT_EQ(highlightedRow(), 1);

    clickRow(0, 2);
    EXPECT_EQ(set().currentIndex(), 0);
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(m_grid.currentColumn(), 2);
    EXPECT_EQ(m_grid.currentCellText(), "121,5");

    key(Qt::Key_Down);
    EXPECT_EQ(set().currentIndex(), 1);
    EXPECT_EQ(m_grid.currentColumn(), 2) << "the column stays";

    // From row 1 the first move reaches the last row and the second steps past it. That second
    // move still succeeds; it is eof that tells there is no row.
    ASSERT_TRUE(set().moveNext().ok());
    ASSERT_TRUE(set().moveNext().ok());
    ASSERT_TRUE(set().eof());
    EXPECT_EQ(highlightedRow(), -1);
    EXPECT_EQ(m_grid.currentColumn(), -1);
    // No current cell gives no text at all, which differs from a cell whose text is empty.
    EXPECT_FALSE(m_grid.currentCellText());
}

TEST_F(GridTest, HeaderClickGivesTheColumnIndexButNotOnTheTitleLine) {
    // The caption adds a title line above the column titles inside the same header widget, so the
    // height of the click decides whether it counts as a column click.
    m_grid.setCaption("Távolságok törzs");
    QSignalSpy spy(&m_grid, &DataGrid::headerClicked);
    QHeaderView* header = m_grid.horizontalHeader();
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    // Four pixels above the lower edge lies on the column titles. The second click uses the same x
    // but y = 3, which is on the caption line, so the count has to stay at 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() - 4));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 3));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(set().currentIndex(), 0) << "a header click moves no row";
}

TEST_F(GridTest, KeyHookSeesEachKeyAndMayDropOrChangeIt) {
    std::vector<GridKey> seen;
    m_grid.setKeyPressHook([&](GridKey& key) {
        // The key is copied before the hook changes it, so the list holds what was pressed and not
        // what the cell received.
        seen.push_back(key);
        if (key.code == 'x')
            key.code = 0;
        else if (key.code == 'a')
            key.code = 'b';
    });
    m_grid.setCurrentColumn(1);
    // 'a' reaches the cell as 'b' and replaces "Győr", 'x' is dropped by the zero code, and 'c'
    // passes unchanged, which leaves "bc".
    type("axc");
    ASSERT_TRUE(m_grid.isEditing());
    EXPECT_EQ(m_grid.currentCellText(), "bc");
    key(Qt::Key_Backspace);
    EXPECT_EQ(m_grid.currentCellText(), "b");

    // The four entries are a, x, c and Backspace. The dropped 'x' is among them, since the hook
    // sees a key before its fate is decided. Entry 2 is 'c', by which time the editor already held
    // "b".
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].code, 'a');
    EXPECT_EQ(seen[0].column, 1);
    EXPECT_EQ(seen[0].cellText, "Győr") << "before editing, the cell's shown text";
    EXPECT_EQ(seen[2].cellText, "b") << "while editing, the editor's text";
    EXPECT_EQ(seen[3].code, 8);
    key(Qt::Key_Left);
    EXPECT_EQ(seen.size(), 4u) << "keys that type nothing do not reach the hook";
}

// The fifth part of an entry limits the length of the text and the sixth names the class of keys
// the column takes. The atLimit property names the keys that still pass once the limit is reached.
TEST_F(GridTest, CellLimitsFromTheLayout) {
    m_grid.setColumnSpecs(
        {"Honnan||1500|1|4", "Hova||1500|1", "Távolság Km|TávolságKm|900|1|5|DecimalComma"});
    m_grid.setProperty("atLimit", "BackspaceComma");
    ASSERT_TRUE(set().moveLast().ok());
    m_grid.setCurrentColumn(2);
    // '1' and '2' pass, 'a' beeps, then ',', '5' and '6' fill the five places as "12,56". '7' and
    // '8' find the cell full and beep as well, which makes three beeps.
    type("12a,5678");
    EXPECT_EQ(m_grid.currentCellText(), "12,56")
        << "a letter is outside the class; the sixth key is over the limit";
    EXPECT_EQ(m_seam.beeps(), 3);
    type(",");
    EXPECT_EQ(m_grid.currentCellText(), "12,56,") << "the comma passes at the limit";
    // Ends the editor and drops its text, so the next column starts without a pending edit on this
    // row.
    key(Qt::Key_Escape);

    m_grid.setCurrentColumn(1);
    const int beeps = m_seam.beeps();
    // "Hova" has no limit in its entry and here behaves as if it were already full: 'A' and 'b'
    // beep, and the comma passes because atLimit lets it.
    type("Ab,");
    EXPECT_EQ(m_grid.currentCellText(), ",") << "an unlisted column takes only the at-limit set";
    EXPECT_EQ(m_seam.beeps(), beeps + 2);
}

// Follows an edit through its two stages. Return hands the text to the data source as a pending
// edit, and only the next move of the set puts it into the file.
TEST_F(GridTest, EditBecomesPendingAndTheMoveWritesIt) {
    QSignalSpy edited(&m_grid, &DataGrid::cellEdited);
    m_grid.setCurrentColumn(2);
    type("99,5");
    key(Qt::Key_Return);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(m_source.hasPendingEdit());
    EXPECT_EQ(m_grid.currentCellText(), "99,5") << "the grid shows the edit";
    EXPECT_EQ(stored(0, "TávolságKm"), "121,5") << "nothing written before the move";

    // The arrow key moves the set, and the set writes the pending edit of row 0 before it leaves
    // that row.
    key(Qt::Key_Down);
    EXPECT_EQ(set().currentIndex(), 1);
    EXPECT_FALSE(m_source.hasPendingEdit());
    EXPECT_EQ(stored(0, "TávolságKm"), "99,5");
    EXPECT_EQ(m_grid.model()->index(0, 2).data().toString(), "99,5");
}

// Each key passes the editor's text on to the pending edit, so a move made by code needs no Return
// to find it. Were the text handed over only when the editor closes, this move would lose
// "Sopron".
TEST_F(GridTest, TextInAnOpenEditorIsWrittenByAMoveMadeElsewhere) {
    QSignalSpy edited(&m_grid, &DataGrid::cellEdited);
    m_grid.setCurrentColumn(1);
    type("Sopron");
    ASSERT_TRUE(m_grid.isEditing());
    EXPECT_TRUE(m_source.hasPendingEdit());
    ASSERT_TRUE(set().moveNext().ok()) << "a navigation button or a command";
    EXPECT_EQ(stored(0, "Hova"), "Sopron");
    // The write has already happened by now; closing the editor and moving the highlight wait for
    // the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_grid.isEditing());
    EXPECT_EQ(highlightedRow(), 1);
    EXPECT_EQ(edited.count(), 0) << "the edit did not end in the grid";
}

TEST_F(GridTest, CodeSettingTheCellTextMakesAnEditOnlyWhereTypingMay) {
    // "Hova" is given without the fourth part here, which makes the column read-only.
    m_grid.setColumnSpecs({"Honnan||1500|1", "Hova||1500", "Távolság Km|TávolságKm|900|1"});
    ASSERT_TRUE(m_grid.setCurrentColumn(1));
    EXPECT_FALSE(m_grid.setCurrentCellText("Sopron")) << "a read-only column";
    ASSERT_TRUE(m_grid.setCurrentColumn(2));
    EXPECT_TRUE(m_grid.setCurrentCellText(""));
    EXPECT_EQ(m_grid.currentCellText(), "");
    // Setting the text only makes a pending edit, so a move is needed before the file can be
    // checked.
    ASSERT_TRUE(set().moveNext().ok());
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    auto other = database->openRecordset("UtakTavolsag", &status);
    Value value;
    // The newly opened set stands on its first row, the one just edited. The raw Value is read
    // instead of the text from stored(), because Null and an empty text could look the same as
    // text.
    ASSERT_TRUE(other->field("TávolságKm", &value).ok());
    EXPECT_TRUE(value.isNull()) << "an emptied number cell stores Null";
}

TEST_F(GridTest, EscapeTakesBackTheTyping) {
    m_grid.setCurrentColumn(1);
    type("Sopron");
    key(Qt::Key_Escape);
    EXPECT_FALSE(m_grid.isEditing());
    EXPECT_FALSE(m_source.hasPendingEdit());
    EXPECT_EQ(m_grid.currentCellText(), "Győr");
    // Moving on after Escape proves that no leftover edit is written with the move.
    ASSERT_TRUE(set().moveNext().ok());
    EXPECT_EQ(stored(0, "Hova"), "Győr");
}

// No Return is pressed: the click itself has to store row 0 before the set goes to row 2.
TEST_F(GridTest, OpenEditorIsWrittenWhenAnotherLineIsClicked) {
    m_grid.setCurrentColumn(0);
    type("Eger");
    ASSERT_TRUE(m_grid.isEditing());
    clickRow(2);
    EXPECT_EQ(set().currentIndex(), 2);
    EXPECT_EQ(stored(0, "Honnan"), "Eger");
}

TEST_F(GridTest, FailedWriteKeepsTheRowAndTellsTheUser) {
    m_grid.setCurrentColumn(2);
    // The field holds a number, but the grid accepts "abc" as a pending edit. The refusal comes
    // with the write, when the click tries to leave the row.
    type("abc");
    key(Qt::Key_Return);
    // The answer is queued before the click because the notice comes up, and has to be answered,
    // while the click is still being handled.
    m_seam.answer(ui::NoticeAnswer::Ok);
    clickRow(1);
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_FALSE(m_seam.notices().back().text.isEmpty());
    EXPECT_EQ(set().currentIndex(), 0);
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(m_grid.model()->index(0, 2).data().toString(), "abc") << "the edit is kept";
}

// The first key typed into a cell locks the row as typing into a bound box does; Escape gives
// it back, and a row that another set holds takes no typing at all.
TEST_F(GridTest, TypingLocksTheRowAndEscapeReleasesIt) {
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    // A second set over the same table, standing on the same first row. It plays the other user:
    // its edit() fails while the grid holds the row's lock and takes the lock once the grid has
    // let go.
    auto other = database->openRecordset("UtakTavolsag", &status);
    m_grid.setCurrentColumn(1);
    type("So");
    ASSERT_TRUE(m_grid.isEditing());
    EXPECT_EQ(other->edit().number(), ErrRowLocked);
    key(Qt::Key_Escape);
    ASSERT_TRUE(other->edit().ok()) << "Escape dropped the edit and its lock";

    m_seam.answer(ui::NoticeAnswer::Ok);
    // The other set has held the row since its edit() succeeded above, so this first key is
    // refused with a notice and must leave neither an open editor nor a pending edit.
    type("S");
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_grid.isEditing());
    EXPECT_FALSE(m_source.hasPendingEdit());
    EXPECT_EQ(m_grid.currentCellText(), "Győr");

    // Gives the lock back. The same row can then be typed into and stored, and the notice count
    // stays at 1.
    ASSERT_TRUE(other->cancelUpdate().ok());
    type("Sopron");
    key(Qt::Key_Return);
    ASSERT_TRUE(set().moveNext().ok());
    EXPECT_EQ(stored(0, "Hova"), "Sopron");
    EXPECT_EQ(m_seam.notices().size(), 1u);
}

// Another user stored the row meanwhile: the first key reads it again. A key into another
// field stays on the cell's text; a key into the very field that was stored is not applied
// (a beep), the cell shows the stored text and the typing goes on from there.
TEST_F(GridTest, TheFirstKeyAfterAnotherUsersStoreStaysOrStartsFromTheStoredText) {
    // Changes a field of the current row other than the one typed into below. The grid still shows
    // "Budapest" until the first key makes it read the row again.
    execRaw("UPDATE UtakTavolsag SET Honnan = 'Eger' WHERE Hova = 'Győr'");
    m_grid.setCurrentColumn(1);
    type("Sopron");
    EXPECT_EQ(m_grid.currentCellText(), "Sopron");
    EXPECT_EQ(m_grid.model()->index(0, 0).data().toString(), "Eger") << "the row read again";
    key(Qt::Key_Return);
    ASSERT_TRUE(set().moveNext().ok());
    EXPECT_EQ(stored(0, "Hova"), "Sopron");
    EXPECT_EQ(stored(0, "Honnan"), "Eger");

    // The set now stands on Szeged, and this time the stored field is the one that will be typed
    // into.
    execRaw("UPDATE UtakTavolsag SET Hova = 'Tata' WHERE Honnan = 'Szeged'");
    m_grid.setCurrentColumn(1);
    type("X");
    EXPECT_EQ(m_seam.beeps(), 1);
    EXPECT_EQ(m_grid.currentCellText(), "Tata");
    EXPECT_FALSE(m_source.hasPendingEdit());
    // The refused 'X' is not in the text, and 'Y' is added to the "Tata" just read, which gives
    // "TataY". Had the key replaced the cell as a first key normally does, the other user's text
    // would be lost.
    type("Y");
    key(Qt::Key_Return);
    ASSERT_TRUE(set().moveNext().ok());
    EXPECT_EQ(stored(1, "Hova"), "TataY");
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(GridTest, FollowsReplacedRefreshedAndChangedSets) {
    // The model is fetched once and used to the end of the test, so the grid has to keep the same
    // model object while its sets are replaced, refreshed and closed.
    QAbstractItemModel* model = m_grid.model();

    Status status;
    set().setSort("Honnan DESC");
    // The sorted set is opened from the current one and handed to the source in its place.
    // Descending by "Honnan" the rows are Szeged, Debrecen, Budapest.
    ASSERT_TRUE(m_source.setRecordset(set().openRecordset(&status)).ok());
    EXPECT_EQ(model->index(0, 0).data().toString(), "Szeged");
    EXPECT_EQ(highlightedRow(), 0);

    execRaw("INSERT INTO UtakTavolsag (Honnan) VALUES ('Sopron')");
    // A refresh runs the record source again, so the sorted set is given up and the row inserted
    // elsewhere comes in as the fourth.
    ASSERT_TRUE(m_source.refresh().ok());
    m_grid.refresh();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Budapest")
        << "the record source's order returns";

    // The last row is the inserted Sopron. After its deletion the set still stands on the deleted
    // place, so no line is highlighted until the next move.
    ASSERT_TRUE(set().moveLast().ok());
    ASSERT_TRUE(set().deleteRow().ok());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(highlightedRow(), -1) << "the deleted row is current without a line";

    ASSERT_TRUE(set().addNew().ok());
    ASSERT_TRUE(set().setField("Honnan", Value::text("Zalaegerszeg")).ok());
    ASSERT_TRUE(set().update().ok());
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(3, 0).data().toString(), "Zalaegerszeg");

    // The new set has only "Honnan", while the grid keeps its three columns.
    m_source.setRecordSource("select Honnan from UtakTavolsag where Honnan = 'Szeged'");
    ASSERT_TRUE(m_source.refresh().ok());
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 1).data().toString(), "") << "a field the set lacks shows empty";

    ASSERT_TRUE(m_source.close().ok());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(m_grid.currentColumn(), -1);
}

TEST(GridColumnTest, ParsesLayoutEntries) {
    struct Case {
        const char* name;
        QString entry;
        std::optional<ui::GridColumn> expected;
    };
    // Covers the defaults and the refusals. A missing caption or field is taken from the other, a
    // missing width is 0 and a missing flag is false. An entry with one bad part is refused whole
    // and gives nullopt.
    const Case cases[] = {
        {"caption only names the field", "FRSZ", ui::GridColumn{"FRSZ", "FRSZ", 0, false}},
        {"field only gives the caption", "|recordID|900",
         ui::GridColumn{"recordID", "recordID", 900, false}},
        {"all four", "Távolság Km|TávolságKm|1200|1",
         ui::GridColumn{"Távolság Km", "TávolságKm", 1200, true}},
        {"limit and class are the grid's", "Dátum||1000|true|10|DecimalComma",
         ui::GridColumn{"Dátum", "Dátum", 1000, true}},
        {"bad width", "A|B|wide", std::nullopt},
        {"bad flag", "A|B|10|maybe", std::nullopt},
        {"unknown key class", "A|B|10|1|5|Letters", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::parseGridColumn(c.entry), c.expected);
        if (c.expected) {
            // An accepted column, formatted and parsed again, has to give the same column, so a
            // layout survives being written out and read back.
            EXPECT_EQ(ui::parseGridColumn(ui::formatGridColumn(*c.expected)), c.expected);
        }
    }
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

TEST_F(GridTest, DeletingTheCurrentRowMovesNothingBehindTheSetsBack) {
    ASSERT_TRUE(set().moveFirst().ok());
    ASSERT_TRUE(set().moveNext().ok());
    // Lets the highlight reach row 1 first, so that the deletion removes the line the view itself
    // stands on.
    QCoreApplication::processEvents();
    ASSERT_TRUE(set().deleteRow().ok());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_seam.notices().empty()) << "the view's own move off the removed row is no move of the set";
    // The next row after the deleted Szeged is Debrecen. If the view's own jump to a neighbouring
    // line were passed to the set, this move would start from another row and could end elsewhere.
    ASSERT_TRUE(set().moveNext().ok());
    Value from;
    ASSERT_TRUE(set().field("Honnan", &from).ok());
    EXPECT_EQ(from.toDisplayText(), "Debrecen");
}

// Cells are drawn by the grid's own delegate: they must look exactly as the style's general
// Another user deleted the row the grid stands on: the key typed into it is told and leaves no
// edit behind, the grid and its set stand on no row, and the row clicked next takes the typing
// and stores it.
TEST_F(GridTest, AKeyIntoARowDeletedElsewhereLeavesTheNextRowFreeForTyping) {
    execRaw("DELETE FROM UtakTavolsag WHERE Honnan = 'Budapest'");
    m_grid.setCurrentColumn(0);
    m_seam.answer(ui::NoticeAnswer::Ok);
    type("Z");
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices()[0].text, "A rekordot törölték. (3167)");
    EXPECT_FALSE(m_source.hasPendingEdit()) << "the refused key is no edit of another row";
    // The deleted row leaves the grid as well, so Szeged is now row 0, both for the click below
    // and in the file.
    EXPECT_EQ(m_grid.model()->rowCount(), 2);
    EXPECT_FALSE(set().hasCurrentRow());
    EXPECT_EQ(highlightedRow(), -1) << "the grid stands where its set stands";

    clickRow(0);
    EXPECT_EQ(set().currentIndex(), 0);
    type("W");
    key(Qt::Key_Return);
    ASSERT_TRUE(set().moveNext().ok());
    EXPECT_EQ(m_seam.notices().size(), 1u) << "nothing more is told";
    EXPECT_EQ(stored(0, "Honnan"), "W");
}

// item drawing shows them: current and other rows, numbers on the right, a text too long for
// its column cut with an ellipsis, an empty cell.
TEST_F(GridTest, CellsLookAsTheStyleDrawsThem) {
    // This text is far wider than its column of 100 pixels, so it has to be cut. The move below
    // makes its row the current one, and the Debrecen row supplies the empty cells.
    execRaw("UPDATE UtakTavolsag SET Hova = 'Székesfehérvár-Kisfaludy utca' WHERE Honnan = 'Szeged'");
    ASSERT_TRUE(m_source.refresh().ok());
    ASSERT_TRUE(set().moveNext().ok());
    QApplication::processEvents();
    const QImage own = m_grid.viewport()->grab().toImage();
    // The view does not own its delegates. The grid's own one is kept here and put back before the
    // local plain delegate goes out of scope.
    QAbstractItemDelegate* delegate = m_grid.itemDelegate();
    QStyledItemDelegate plain;
    m_grid.setItemDelegate(&plain);
    const QImage general = m_grid.viewport()->grab().toImage();
    m_grid.setItemDelegate(delegate);
    // Compares the two images pixel by pixel, so a shift of one pixel in the text or the
    // background is enough to fail.
    EXPECT_EQ(own, general);
}

// A route-distance grid beside a box bound to the same data control's "Hova": one pending
// edit, one picture.
class GridAndBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        execRaw("DELETE FROM UtakTavolsag;"
                "INSERT INTO UtakTavolsag (Honnan, Hova, \"TávolságKm\") VALUES "
                "('Budapest', 'Győr', 121.5), ('Szeged', 'Pécs', 188);");
        // The three widgets are children of m_form and are deleted with it, so the fixture keeps
        // plain pointers. m_form is declared after the folder and so is gone before it.
        m_control = new ui::DataControl(&m_form);
        m_control->setObjectName("TavData");
        m_control->setDatabaseName("Vantor.nlb");
        m_control->setRecordSource("UtakTavolsag");
        ASSERT_TRUE(m_control->refresh().ok());
        m_grid = new DataGrid(&m_form);
        m_grid->setColumnSpecs({"Honnan|Honnan|1500|1", "Hova||1500|1"});
        // The grid is bound with an empty field name, since its columns name their own fields; the
        // box below needs one.
        m_grid->bindDataSource(m_control, QString());
        m_box = new ui::BoundTextBox(&m_form);
        m_box->bindDataSource(m_control, "Hova");
        auto* layout = new QVBoxLayout(&m_form);
        layout->addWidget(m_control);
        layout->addWidget(m_grid);
        layout->addWidget(m_box);
        m_form.resize(420, 320);
        m_form.show();
        m_form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_form));
    }

    QString cell(int row, int column) {
        return m_grid->model()->index(row, column).data().toString();
    }
    QString stored(int row) {
        Status status;
        auto other = Database::open("Vantor.nlb", &status)->openRecordset("UtakTavolsag", &status);
        Value value;
        EXPECT_TRUE(other->fieldAt(row, other->fieldIndex("Hova"), &value).ok());
        return value.toDisplayText();
    }
    // Opens the editor on the current row's "Hova" cell, the cursor after its text.
    QLineEdit* openCellEditor() {
        // edit() gives the focus to the editor it opens, which is how the editor is found here. If
        // no line edit took the focus the result is null, so callers check it. The cursor is put
        // at the end with nothing selected, so a key is added to the text instead of replacing it.
        m_grid->setFocus();
        m_grid->setCurrentColumn(1);
        m_grid->edit(m_grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor)
            editor->end(false);
        return editor;
    }

    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    QWidget m_form;
    ui::DataControl* m_control = nullptr;
    DataGrid* m_grid = nullptr;
    ui::BoundTextBox* m_box = nullptr;
};

TEST_F(GridAndBoxTest, TypingIntoACellShowsInTheBoxAtOnceAndTheEditorKeepsItsCursor) {
    QLineEdit* editor = openCellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, 'Q');
    EXPECT_EQ(m_box->text(), "GyőrQ");
    // Typing at the front shows whether the text comes back into the editor from the shared edit.
    // QLineEdit::setText moves the cursor to the end, so an echo would leave it at 6 and not at 1.
    editor->setCursorPosition(0);
    QTest::keyClick(editor, 'X');
    EXPECT_EQ(m_box->text(), "XGyőrQ") << "every key, not only the first";
    ASSERT_TRUE(m_grid->isEditing());
    EXPECT_EQ(editor->text(), "XGyőrQ");
    EXPECT_EQ(editor->cursorPosition(), 1) << "the typing goes on where it was";

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(m_box->text(), "Győr") << "the typing taken back shows as stored";
    EXPECT_FALSE(m_control->dataSource().hasPendingEdit());

    // The box goes on from the cell's text: what the user sees is what is stored.
    editor = openCellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, 'Q');
    QTest::keyClick(editor, Qt::Key_Return);
    m_box->setFocus();
    m_box->end(false);
    QTest::keyClick(m_box, 'R');
    EXPECT_EQ(cell(0, 1), "GyőrQR");
    ASSERT_TRUE(m_control->recordset()->moveNext().ok());
    EXPECT_EQ(stored(0), "GyőrQR");
    EXPECT_TRUE(m_seam.notices().empty());
}

// The same check the other way round: the box is the one typed into, and the grid has to follow
// from the same pending edit.
TEST_F(GridAndBoxTest, TypingIntoTheBoxShowsInTheGridRowAtOnceAndTheBoxKeepsItsCursor) {
    m_box->setFocus();
    m_box->end(false);
    QTest::keyClick(m_box, 'Q');
    EXPECT_EQ(cell(0, 1), "GyőrQ");
    m_box->setCursorPosition(0);
    QTest::keyClick(m_box, 'X');
    EXPECT_EQ(cell(0, 1), "XGyőrQ");
    EXPECT_EQ(m_box->text(), "XGyőrQ");
    EXPECT_EQ(m_box->cursorPosition(), 1) << "the box is not set again while typed into";
    EXPECT_EQ(cell(1, 1), "Pécs") << "other rows show what is stored";

    m_box->setText("Tata"); // code sets the box as the user's commands do
    EXPECT_EQ(cell(0, 1), "Tata");
    ASSERT_TRUE(m_control->recordset()->moveNext().ok());
    EXPECT_EQ(stored(0), "Tata");
    EXPECT_EQ(cell(0, 1), "Tata");
    EXPECT_EQ(m_box->text(), "Pécs");
}

// A cell's text is placed in the part of the cell that shows: a scroll (End, or the scroll bar
// sideways) paints every cell the grid shows afresh rather than moving their pixels, which left
// a cut number beside itself ("12809 12809").
TEST_F(GridTest, AScrollPaintsEveryShownCellAfresh) {
    // The columns take 100 + 100 + 60 = 260 pixels, so at a width of 160 the grid has to scroll
    // sideways.
    m_grid.resize(160, 120);
    QCoreApplication::processEvents();
    struct PaintSpy : QObject {
        QRegion painted;
        // Adds up the regions of all paint events. Returning false lets the viewport handle the
        // event as usual, so the spy does not alter the painting it measures.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } spy;
    m_grid.viewport()->installEventFilter(&spy);
    QScrollBar* sideways = m_grid.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    for (int value : {sideways->maximum() / 2, sideways->maximum()}) {
        // Paints still waiting from the step before are carried out first; otherwise they would
        // count as painted by this scroll.
        QCoreApplication::processEvents();
        spy.painted = QRegion();
        sideways->setValue(value);
        QCoreApplication::processEvents();
        // What is left after subtracting the painted region is the part that was not drawn again.
        // If the view moved its pixels, only the uncovered strip would be painted and the rest
        // would remain here.
        EXPECT_TRUE((QRegion(m_grid.viewport()->rect()) - spy.painted).isEmpty()) << value;
    }
    m_grid.viewport()->removeEventFilter(&spy);
}

} // namespace
} // namespace vantor
