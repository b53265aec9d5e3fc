/*
 * Exercises the settings window, whose four grids edit warning thresholds, paths, units and
 * per-diem data in two database files. Tests prepare rows through a separate database connection,
 * open the window, edit or type in the grids, then read the tables back. Opening or activating the
 * window brings the single-row tables to one row, OK stores the edits and leaves the window open,
 * and leaving copies the current settings into the global program values. Those globals are
 * therefore checked after the exit and the tables after OK.
 */
#include "HelpFormX.h"
#include "ParameterFormX.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::shell {
namespace {

// Runs SQL on a connection of its own, outside the window. The harness must exist first, since the
// database name is given without a folder. A failed assertion ends this helper but not the test
// that called it.
void execRaw(const QString& databaseName, const QString& sql) {
    Status status;
    auto database = Database::open(databaseName, &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
}

// Null and unreadable text both come back as no value, which differs from 0.0. A test that expects
// 0.0 therefore fails on a Null cell.
std::optional<double> numberOf(const Value& value) {
    return value.isNull() ? std::nullopt : value.toNumber();
}

class ShellWindowsParameterTest : public ::testing::Test {
protected:
    ShellWindowsParameterTest() { resetProgramValues(); }

    ParameterFormX& open() { return h.open<ParameterFormX>(); }

    test::WindowHarness h;
};

TEST_F(ShellWindowsParameterTest, EmptyTablesGetTheirSingleRows) {
    // Values are planted here so that the checks after the exit show them being overwritten by the
    // empty row, not merely left at their defaults.
    programValues().DokmarPath = QStringLiteral("/régi/út");
    programValues().MotWarningDays = 15;
    ParameterFormX& window = open();
    EXPECT_TRUE(h.seam().notices().empty());

    const auto thresholds = h.rows("Torzsek.nlb", "VizsgaFigyelmeztetoNap");
    ASSERT_EQ(thresholds.size(), 1u);
    ASSERT_EQ(thresholds[0].size(), 10u);
    // The new row must hold real zeros in its ten fields; Null would not compare equal.
    for (const Value& value : thresholds[0])
        EXPECT_EQ(numberOf(value), 0.0);
    const auto paths = h.rows("parameter.nlb", "Path");
    ASSERT_EQ(paths.size(), 1u);
    for (const Value& value : paths[0])
        EXPECT_EQ(value.toDisplayText(), "");
    EXPECT_EQ(h.rows("parameter.nlb", "Egyebek").size(), 1u);
    EXPECT_EQ(h.rows("parameter.nlb", "MennyisegiEgyseg").size(), 8u) << "units are not touched";

    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.exitOnClose(), 0);
    EXPECT_EQ(programValues().MotWarningDays, 0);
    EXPECT_EQ(programValues().DokmarPath, "");
    EXPECT_EQ(programValues().VoltrinPath, "");
    EXPECT_EQ(programValues().DefaultUnit, "kg") << "the first unit row is current and ticked";
}

TEST(ShellWindowsParameterPerDiemTest, KeepsTheLastRow) {
    // With two rows the survivor is 2000 CHF, with three it is 3000 HUF. The amounts are multiples
    // of 1000, so count * 1000 names the last row.
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        // Each round starts from fresh globals and a new harness, so the row kept by the first
        // round cannot count in the second.
        resetProgramValues();
        test::WindowHarness harness;
        execRaw("parameter.nlb", "DELETE FROM Egyebek;"
                                 "INSERT INTO Egyebek VALUES (1000, 'EUR'), (2000, 'CHF');");
        if (count == 3)
            execRaw("parameter.nlb", "INSERT INTO Egyebek VALUES (3000, 'HUF');");
        harness.open<ParameterFormX>();
        const auto rows = harness.rows("parameter.nlb", "Egyebek");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(numberOf(rows[0][0]), count * 1000.0);
        EXPECT_EQ(rows[0][1].toDisplayText(), count == 3 ? "HUF" : "CHF");
        int16_t clear = 0;
        harness.window<ParameterFormX>().SetQui(clear);
    }
}

// One key press in one grid cell: where it happens, what the cell holds beforehand and whether the
// key has to be turned down.
struct KeyCase {
    const char* grid;
    int column;
    QString cellText;
    int key; // a character, or Qt::Key_Backspace
    bool refused;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// parameter, instead of dumping the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.grid << " column " << c.column << " holding \"" << c.cellText.toStdString()
        << "\" key " << c.key;
}

class ShellWindowsParameterKeyTest : public ShellWindowsParameterTest,
                                     public ::testing::WithParamInterface<KeyCase> {};

// Fills the cell directly, sends one key and compares the beeps. A refused key must beep once and
// leave the text alone; for an accepted key the test checks just that no beep came.
TEST_P(ShellWindowsParameterKeyTest, GridCellLimits) {
    const KeyCase& c = GetParam();
    ParameterFormX& window = open();
    auto* grid = h.find<ui::DataGrid>(c.grid);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->setCurrentColumn(c.column));
    // An empty cellText means that the cell is left as the window opened it.
    if (!c.cellText.isEmpty()) {
        ASSERT_TRUE(grid->setCurrentCellText(c.cellText));
    }
    // Taken after the cell was filled, so the comparison covers the key press alone.
    const std::optional<QString> before = grid->currentCellText();
    const int beeps = h.seam().beeps();
    // Backspace is a Qt key code, 0x01000003, and does not fit a char; the cast used for ordinary
    // characters would cut it down to 3.
    if (c.key == Qt::Key_Backspace)
        QTest::keyClick(grid, Qt::Key_Backspace);
    else
        QTest::keyClick(grid, static_cast<char>(c.key));
    EXPECT_EQ(h.seam().beeps() - beeps, c.refused ? 1 : 0);
    if (c.refused) {
        EXPECT_EQ(grid->currentCellText(), before) << "a refused key changes nothing";
    }
    int16_t clear = 0;
    window.SetQui(clear);
}

// The two lengths sit on either side of the path limit: 99 characters leave room for one more, 100
// leave none.
const QString k100 = QString(100, QLatin1Char('a'));
const QString k99 = QString(99, QLatin1Char('a'));

// Limits are tested at their edge: in a day count, 12 takes a third digit while 123 refuses a
// fourth. Full cells differ by grid. Day and kilometre counts still accept Backspace, but a full
// path, unit or per-diem cell refuses even that. The fourth path column and the default mark
// refuse keys while they are empty, so there the column decides, not the length.
INSTANTIATE_TEST_SUITE_P(
    ShellWindowsKeys, ShellWindowsParameterKeyTest,
    ::testing::Values(
        // Day counts: digits and comma, 3 characters, then Backspace and comma only.
        KeyCase{"DBGrid1", 0, "12", '3', false}, KeyCase{"DBGrid1", 0, "123", '4', true},
        KeyCase{"DBGrid1", 0, "123", Qt::Key_Backspace, false},
        KeyCase{"DBGrid1", 4, "123", ',', false}, KeyCase{"DBGrid1", 2, "", 'a', true},
        KeyCase{"DBGrid1", 3, "", '-', true}, KeyCase{"DBGrid1", 1, "", '.', true},
        // Kilometre counts: 10 characters.
        KeyCase{"DBGrid1", 5, "123456789", '0', false},
        KeyCase{"DBGrid1", 9, "1234567890", '1', true},
        KeyCase{"DBGrid1", 7, "1234567890", Qt::Key_Backspace, false},
        // Paths: anything up to 100 characters, then nothing at all.
        KeyCase{"DBGrid2", 0, k99, 'b', false}, KeyCase{"DBGrid2", 1, k100, 'b', true},
        KeyCase{"DBGrid2", 2, k100, Qt::Key_Backspace, true},
        KeyCase{"DBGrid2", 3, "", 'a', true}, KeyCase{"DBGrid2", 3, "", Qt::Key_Backspace, true},
        // Units: 3 characters; the default mark takes no typing.
        KeyCase{"DBGrid3", 0, "kg", 'x', false}, KeyCase{"DBGrid3", 1, "abc", Qt::Key_Backspace, true},
        KeyCase{"DBGrid3", 2, "", ' ', true}, KeyCase{"DBGrid3", 2, "", '1', true},
        // Per diem: a signed rate of 10 characters, a currency of 3.
        KeyCase{"DBGrid4", 0, "", '-', false}, KeyCase{"DBGrid4", 0, "12", ',', false},
        KeyCase{"DBGrid4", 0, "", 'e', true},
        KeyCase{"DBGrid4", 0, "1234567890", Qt::Key_Backspace, true},
        KeyCase{"DBGrid4", 1, "EU", 'R', false},
        KeyCase{"DBGrid4", 1, "EUR", Qt::Key_Backspace, true}));

TEST_F(ShellWindowsParameterTest, ExitWritesTheSettings) {
    // The first row has 1 where the second has 30, so the value read after closing tells which row
    // was used.
    execRaw("Torzsek.nlb", "INSERT INTO VizsgaFigyelmeztetoNap VALUES (1, 2, 3, 4, 5, 6, 7, 8, 9, 10);"
                           "INSERT INTO VizsgaFigyelmeztetoNap VALUES (30, 0, 0, 0, 0, 0, 0, 0, 0, 0);");
    execRaw("parameter.nlb", "INSERT INTO Path VALUES ('/dokmar', '/voltrin', '/berkano', '/if');"
                             "INSERT INTO Egyebek VALUES (8000, 'EUR');");
    ParameterFormX& window = open();
    // Leaves by the window's close box instead of the exit command; both ways must write the
    // settings.
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(programValues().MotWarningDays, 30) << "the last threshold row counts";
    EXPECT_EQ(programValues().DokmarPath, "/dokmar");
    EXPECT_EQ(programValues().VoltrinPath, "/voltrin");
    EXPECT_EQ(programValues().DailyAllowanceRate, 8000.0);
    EXPECT_EQ(programValues().DailyAllowanceCurrency, "EUR");
}

// Rounds share one database, so a tick set or removed in one is still stored in the next. Row 0
// starts ticked and gives kg, is then unticked and gives an empty unit, row 1 stays unticked, and
// row 2 is ticked and gives db. That leaves the third row as the one marked True at the end.
TEST_F(ShellWindowsParameterTest, DefaultUnitIsTheCurrentUnitWhenTicked) {
    struct Case {
        int row;
        bool tick;
        const char* unit;
    } cases[] = {{0, true, "kg"}, {0, false, ""}, {1, false, ""}, {2, true, "db"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.tick);
        // A stale value is planted each time, so an empty unit afterwards proves that the exit
        // cleared it.
        programValues().DefaultUnit = QStringLiteral("régi");
        ParameterFormX& window = open();
        ui::DataControl* units = window.dataControl("MennyData");
        // The check box follows the current row, so the move has to come before it is read or
        // clicked.
        ASSERT_TRUE(units->recordset()->moveTo(c.row).ok());
        auto* check = h.find<QCheckBox>("Check1");
        // A click toggles, so it is sent just when the box does not already show the wanted state.
        if (check->isChecked() != c.tick)
            check->click();
        h.trigger("Kilepes");
        EXPECT_EQ(programValues().DefaultUnit, c.unit);
    }
    EXPECT_EQ(h.column("parameter.nlb", "MennyisegiEgyseg", "Állandó"),
              QStringList({"False", "False", "True", "False", "False", "False", "False", "False"}))
        << "the ticks were stored";
}

// A Null rate and the currency beside it are handled separately: 7500 survives although HUF is
// taken from the same row.
TEST_F(ShellWindowsParameterTest, EmptyRateKeepsThePreviousRate) {
    execRaw("parameter.nlb", "INSERT INTO Egyebek VALUES (NULL, 'HUF');");
    programValues().DailyAllowanceRate = 7500.0;
    open();
    h.trigger("Kilepes");
    EXPECT_EQ(programValues().DailyAllowanceRate, 7500.0);
    EXPECT_EQ(programValues().DailyAllowanceCurrency, "HUF");
}

// One click on OK must store pending edits from three grids that write to two database files. The
// tables are read before the exit, so the stored values can only come from OK.
TEST_F(ShellWindowsParameterTest, OkStoresGridEditsAndTheWindowStays) {
    ParameterFormX& window = open();
    auto* thresholds = h.find<ui::DataGrid>("DBGrid1");
    ASSERT_TRUE(thresholds->setCurrentColumn(0));
    ASSERT_TRUE(thresholds->setCurrentCellText("45"));
    auto* paths = h.find<ui::DataGrid>("DBGrid2");
    ASSERT_TRUE(paths->setCurrentColumn(1));
    ASSERT_TRUE(paths->setCurrentCellText("/adat/voltrin"));
    auto* perDiem = h.find<ui::DataGrid>("DBGrid4");
    ASSERT_TRUE(perDiem->setCurrentColumn(0));
    // Typed with a decimal comma and stored as the number -12.5.
    ASSERT_TRUE(perDiem->setCurrentCellText("-12,5"));

    h.click("Command2");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(numberOf(h.rows("Torzsek.nlb", "VizsgaFigyelmeztetoNap")[0][0]), 45.0);
    EXPECT_EQ(h.column("parameter.nlb", "Path", "VoltrinPath"), QStringList({"/adat/voltrin"}));
    // The table started empty, so this edit went into the row that opening the window had added.
    EXPECT_EQ(numberOf(h.rows("parameter.nlb", "Egyebek")[0][0]), -12.5);

    h.trigger("Kilepes");
    EXPECT_EQ(programValues().MotWarningDays, 45);
    EXPECT_EQ(programValues().VoltrinPath, "/adat/voltrin");
    EXPECT_EQ(programValues().DailyAllowanceRate, -12.5);
}

// Covers OK while a cell editor is still open. The text must be committed and the editor closed
// before the table is written, or the typing would be lost.
TEST_F(ShellWindowsParameterTest, OkStoresTheCellBeingTyped) {
    ParameterFormX& window = open();
    auto* thresholds = h.find<ui::DataGrid>("DBGrid1");
    ASSERT_TRUE(thresholds->setCurrentColumn(2));
    thresholds->setFocus();
    // The first key goes to the grid and opens the editor with 4 in it. From then on the editor is
    // a widget of its own, so the second key has to be sent there.
    QTest::keyClick(thresholds, '4');
    ASSERT_TRUE(thresholds->isEditing());
    QWidget* editor = thresholds->indexWidget(thresholds->currentIndex());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, '5');
    // The grid already reports the unfinished text, though nothing has been committed yet.
    ASSERT_EQ(thresholds->currentCellText(), "45");
    h.trigger("command1");
    EXPECT_FALSE(thresholds->isEditing());
    EXPECT_EQ(numberOf(h.rows("Torzsek.nlb", "VizsgaFigyelmeztetoNap")[0][2]), 45.0);
    EXPECT_TRUE(window.isLoaded());
    h.trigger("Kilepes");
}

TEST_F(ShellWindowsParameterTest, ValueThatDoesNotFitIsReportedAndTheWindowStays) {
    ParameterFormX& window = open();
    auto* thresholds = h.find<ui::DataGrid>("DBGrid1");
    ASSERT_TRUE(thresholds->setCurrentColumn(0));
    // Digits and commas pass the key filter, yet two commas make no number, so the failure appears
    // when the value is stored.
    ASSERT_TRUE(thresholds->setCurrentCellText("1,2,3"));
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(h.seam().notices().size(), 1u);
    // Replaced by a valid number so that the exit can store the cell and close the window.
    ASSERT_TRUE(thresholds->setCurrentCellText("12"));
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(programValues().MotWarningDays, 12);
}

TEST(ShellWindowsParameterNoDataTest, FolderWithoutDatabasesStillLetsTheWindowClose) {
    resetProgramValues();
    programValues().MotWarningDays = 9;
    // Passing false gives a folder without databases, so opening raises one notice and no row can
    // be loaded.
    test::WindowHarness h(false);
    h.seam().answer(ui::NoticeAnswer::Ok);
    ParameterFormX& window = h.open<ParameterFormX>();
    EXPECT_EQ(h.seam().noticeTitles(), QStringList({"FIGYELEM!"}));
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    // With no threshold row to read, the exit writes 0 over the 9 set above.
    EXPECT_EQ(programValues().MotWarningDays, 0);
}

TEST_F(ShellWindowsParameterTest, HelpShowsItsTopicAndActivationRunsAgain) {
    QTemporaryDir helpRoot;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_SOURCE_DIR "/vantor/shell/help/GkParameterFormX.rtf"),
                            helpRoot.filePath("GkParameterFormX.rtf")));
    // Set before the help window opens, with the trailing slash that the topic's file name is
    // joined to.
    h.seam().setHelpRoot(helpRoot.path() + "/");
    ParameterFormX& window = open();
    // Two more per-diem rows arrive while the window shows them; the activation after the help
    // window keeps the last one.
    execRaw("parameter.nlb", "INSERT INTO Egyebek VALUES (5, 'EUR'), (6, 'CHF');");
    // The rows came in through another connection, so the control has to reload to see them.
    window.dataControl("EgyebData")->refresh();
    // Registered before the click that opens the help window. The callback runs while that window
    // is showing and has to close it, so that the settings window becomes active again.
    h.whenShown("HelpFormX", [&](ui::Window& help) {
        EXPECT_TRUE(window.isVisible()) << "the caller stays";
        EXPECT_TRUE(help.child<QWidget>("RichTextBox1"));
        EXPECT_EQ(programValues().CallingForm, "HelpFormX");
        EXPECT_EQ(programValues().HelpTopicForm, "");
        h.click("Command2");
    });
    h.click("Command4");
    EXPECT_TRUE(h.seam().notices().empty());
    // The first activation came with the opening, the second with the return from help. The second
    // one trimmed the per-diem rows down to CHF.
    EXPECT_EQ(window.activationCount(), 2);
    EXPECT_EQ(h.column("parameter.nlb", "Egyebek", "NapidíjDevizanem"), QStringList({"CHF"}));
    int16_t clear = 0;
    window.SetQui(clear);
}

} // namespace
} // namespace vantor::shell
