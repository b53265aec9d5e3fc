/*
 * Tests the data grid against real tables: what the layout gives it, what it does when its data
 * control goes, and how few rows it reads from a large set. The fixture fills the table first and
 * then builds, binds and opens the layout. The last test builds its source and grid by hand and
 * follows the model's read counters from paint to paint.
 */
#include "ui_GridFormTest.h"

#include "DataFolder.h"
#include "ScriptedSeam.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/Binder.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vantor {
namespace {

// A failed ASSERT leaves only this helper, not the test that called it; the test goes on with the
// failure recorded.
void execRaw(const QString& sql) {
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
}

// A window layout with a grid bound to a data control, built as the frame builds one.
class GridFormTest : public ::testing::Test {
protected:
    // The rows must be in the table before the data control opens, as the tests count on finding
    // exactly these two.
    void SetUp() override {
        execRaw("DELETE FROM UtakTavolsag;"
                "INSERT INTO UtakTavolsag (Honnan, Hova, \"TávolságKm\") VALUES "
                "('Budapest', 'Győr', 121.5), ('Szeged', 'Pécs', 188);");
        m_ui.setupUi(&m_window);
        ASSERT_EQ(ui::bindLayout(&m_window), 1);
        m_ui.TavData->openIfNotOpened();
    }

    // Declared first and so destroyed last, after the window and the seam.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    QWidget m_window;
    Ui::GridFormTest m_ui;
};

TEST_F(GridFormTest, LayoutGivesColumnsCaptionColourLimitsAndBinding) {
    ui::DataGrid* grid = m_ui.DBGrid4;
    ASSERT_EQ(grid->columns().size(), 3u);
    EXPECT_EQ(grid->columns()[1], (ui::GridColumn{"Hova", "Hova", 1200, false}));
    EXPECT_EQ(grid->columnWidth(2), 60);
    EXPECT_EQ(grid->caption(), "Távolságok törzs");
    EXPECT_EQ(grid->backColor(), QColor(128, 255, 255));
    EXPECT_EQ(grid->dataSource(), &m_ui.TavData->dataSource());

    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 2).data().toString(), "188");
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable) << "Hova is not editable";
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);

    // Honnan takes 3 characters and its cell holds more: only Backspace and the comma pass.
    QTest::keyClick(grid, 'x');
    EXPECT_EQ(m_seam.beeps(), 1);
    EXPECT_FALSE(grid->isEditing());
    QTest::keyClick(grid, ',');
    EXPECT_EQ(m_seam.beeps(), 1);
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(GridFormTest, DetachesWhenTheDataControlGoes) {
    ui::DataGrid* grid = m_ui.DBGrid4;
    // Shows that the rows were there, so the 0 below is due to the shutdown.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    m_ui.TavData->shutdown();
    EXPECT_EQ(grid->dataSource(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->currentColumn(), -1);
}

// A large set: the grid reads only the rows it shows, at the top and after scrolling.
TEST(GridLazyTest, ReadsOnlyTheRowsShown) {
    test::DataFolder folder;
    constexpr int kRows = 200000;
    execRaw(QStringLiteral(
                "DELETE FROM UtakTavolsag;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO UtakTavolsag (Honnan, Hova, \"TávolságKm\") "
                "SELECT 'Honnan ' || i, 'Hova ' || i, i FROM n;")
                .arg(kRows));
    // Declared before the grid, so the source outlives the grid that points to it.
    DataSource source("TavData");
    source.setDatabaseName("Vantor.nlb");
    source.setRecordSource("UtakTavolsag");
    ASSERT_TRUE(source.refresh().ok());
    ui::DataGrid grid;
    grid.setColumnSpecs({"Honnan", "Hova", "Távolság Km|TávolságKm"});
    grid.setDataSource(&source);
    grid.resize(400, 300);
    grid.show();
    // grab() paints the widget at once, and painting is what makes the grid read its rows.
    grid.grab();
    // A reference, so the later checks see the counters as they stand after each reset and paint.
    const ui::RecordsetModel::ReadStats& stats = grid.recordsetModel()->readStats();
    ASSERT_EQ(grid.model()->rowCount(), kRows);
    EXPECT_EQ(stats.lowestRow, 0);
    EXPECT_LT(stats.highestRow, 40);
    EXPECT_LT(stats.fieldReads, 500);

    // Without the reset the lowest row would still be 0 from the first paint.
    grid.recordsetModel()->resetReadStats();
    grid.scrollToBottom();
    grid.grab();
    EXPECT_GT(stats.lowestRow, kRows - 40);
    EXPECT_EQ(stats.highestRow, kRows - 1);
    // Row numbers start at 0 and the inserted texts at 1, so the last row, 199999, holds "Honnan
    // 200000".
    EXPECT_EQ(grid.model()->index(kRows - 1, 0).data().toString(), "Honnan 200000");

    grid.recordsetModel()->resetReadStats();
    ASSERT_TRUE(source.recordset()->moveTo(kRows / 2).ok());
    // Lets pending events run before the next paint; the rows read must then lie between 99960 and
    // 100040.
    QCoreApplication::processEvents();
    grid.grab();
    EXPECT_GT(stats.lowestRow, kRows / 2 - 40) << "the move scrolled the highlight into view";
    EXPECT_LT(stats.highestRow, kRows / 2 + 40);
}

} // namespace
} // namespace vantor
