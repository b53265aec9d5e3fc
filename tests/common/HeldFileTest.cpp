#include "DataFolder.h"
#include "HeldFile.h"
#include "ScriptedSeam.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace vantor {
namespace {

// A box and a grid over one data control of the route distances, as a window shows them, while
// another program holds the file past the program's wait.
class HeldFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status status;
        auto database = Database::open("Vantor.nlb", &status);
        ASSERT_TRUE(database) << status.text().toStdString();
        db::DbError error;
        ASSERT_TRUE(database->connection().exec(
            "DELETE FROM UtakTavolsag;"
            "INSERT INTO UtakTavolsag (Honnan, Hova) VALUES ('Budapest', 'Győr'), "
            "('Szeged', 'Pécs'), ('Debrecen', 'Eger');",
            &error));
        auto* layout = new QVBoxLayout(&m_window);
        m_data = new ui::DataControl(&m_window);
        m_data->setObjectName("TavData");
        m_data->setDatabaseName("Vantor.nlb");
        m_data->setRecordSource("UtakTavolsag");
        m_box = new ui::BoundTextBox(&m_window);
        m_box->setObjectName("Text1");
        m_grid = new ui::DataGrid(&m_window);
        m_grid->setColumnSpecs({"Honnan|Honnan|1500|1", "Hova|Hova|1500|1"});
        for (QWidget* widget : {static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_box),
                                static_cast<QWidget*>(m_grid)})
            layout->addWidget(widget);
        ASSERT_TRUE(m_data->refresh().ok());
        m_box->bindDataSource(m_data, "Hova");
        m_grid->bindDataSource(m_data, {});
        m_window.resize(420, 300);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // The waits of the last command end with it, as the event loop ends them.
    void TearDown() override { QCoreApplication::processEvents(); }

    DataSource& source() { return m_data->dataSource(); }
    QString cell(int row, int column) {
        return m_grid->model()->index(row, column).data().toString();
    }
    QString stored(int row, const char* field) {
        Status status;
        auto database = Database::open("Vantor.nlb", &status);
        auto set = database->openRecordset("UtakTavolsag", &status);
        Value value;
        EXPECT_TRUE(set->fieldAt(row, set->fieldIndex(field), &value).ok());
        return value.toDisplayText();
    }

    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    QWidget m_window;
    ui::DataControl* m_data = nullptr;
    ui::BoundTextBox* m_box = nullptr;
    ui::DataGrid* m_grid = nullptr;
};

// The first key reads the row again under its lock; when that read fails, the key is refused
// once and the box and the grid go on showing the row as last read, so that nothing typed
// afterwards stands in for the stored text.
TEST_F(HeldFileTest, ARefusedKeyKeepsTheRowShownInTheBoxAndTheGrid) {
    struct Case {
        const char* name;
        std::function<void()> key;
    };
    const Case cases[] = {
        {"a key in a bound box",
         [&] {
             m_box->setFocus();
             m_box->end(false);
             QTest::keyClick(m_box, 'Z');
         }},
        {"a key in a grid cell",
         [&] {
             m_grid->setFocus();
             m_grid->setCurrentColumn(1);
             QTest::keyClick(m_grid, 'Z');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t notices = m_seam.notices().size();
        {
            test::HeldFile held(m_folder.filePath("Vantor.nlb"));
            m_seam.answer(ui::NoticeAnswer::Ok);
            c.key();
            QCoreApplication::processEvents();
            EXPECT_EQ(m_seam.notices().size(), notices + 1) << "told once";
            EXPECT_EQ(m_box->text(), "Győr");
            EXPECT_EQ(cell(0, 0), "Budapest");
            EXPECT_EQ(cell(0, 1), "Győr");
            EXPECT_FALSE(source().hasPendingEdit());
            EXPECT_EQ(source().recordset()->editMode(), Recordset::EditMode::None);
        }
        EXPECT_EQ(m_seam.pendingAnswers(), 0);
    }
    m_box->setFocus();
    m_box->end(false);
    QTest::keyClicks(m_box, "Q");
    ASSERT_TRUE(source().recordset()->moveNext().ok());
    EXPECT_EQ(stored(0, "Hova"), "GyőrQ") << "the typing went onto the stored text";
    EXPECT_EQ(stored(0, "Honnan"), "Budapest");
}

// A filter, a refresh or a requery that cannot read the file keeps what the window showed: the
// rows, the current row and the record source they were read from.
TEST_F(HeldFileTest, AFailedReReadKeepsTheRowsTheCurrentRowAndTheRecordSource) {
    struct Case {
        const char* name;
        std::function<Status()> reread;
    };
    const Case cases[] = {
        {"a filter",
         [&] {
             m_data->setRecordSource("select * from UtakTavolsag where Honnan = 'Budapest'");
             return m_data->refresh();
         }},
        {"a refresh", [&] { return m_data->refresh(); }},
        {"a requery", [&] { return source().recordset()->requery(); }},
    };
    ASSERT_TRUE(source().recordset()->moveNext().ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recordset* before = source().recordset();
        test::HeldFile held(m_folder.filePath("Vantor.nlb"));
        EXPECT_FALSE(c.reread().ok());
        QCoreApplication::processEvents();
        ASSERT_EQ(source().recordset(), before);
        EXPECT_EQ(source().recordset()->recordCount(), 3);
        EXPECT_EQ(source().recordset()->currentIndex(), 1);
        EXPECT_EQ(m_data->recordSource(), "UtakTavolsag");
        EXPECT_EQ(m_box->text(), "Pécs");
        EXPECT_EQ(m_grid->model()->rowCount(), 3);
        EXPECT_EQ(cell(2, 0), "Debrecen");
    }
    ASSERT_TRUE(m_data->refresh().ok()) << "once the file is free";
    EXPECT_EQ(m_grid->model()->rowCount(), 3);
}

} // namespace
} // namespace vantor
