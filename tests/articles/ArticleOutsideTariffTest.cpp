/*
 * Exercises the new-tariff window, both opened directly and from the article master through
 * "UjVamC", and checks the number it hands back in the program values, the row that becomes
 * current and the rows left in the table. When the master opens the window, the test must register
 * what to do in it before triggering the control. Separate RowLock objects play the other user, so
 * the tests can tell whether a row is held and whether clean-up and saving respect that.
 */
#include "ArticleWindows.h"
#include "NewTariffNumberForm.h"

#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "routines/PurgeEmptyRows.h"
#include "ui/DataControl.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using vantor::test::execRaw;

class ArticleOutsideTariffTest : public ::testing::Test {
protected:
    ArticleOutsideTariffTest() {
        resetProgramValues();
        registerArticleWindows();
    }
    void addTariffs() {
        execRaw("betarol.mdb", "INSERT INTO Vámtarifaszám (Vámtarifaszám, [Tarifális megnevezés]) "
                               "VALUES ('8708', 'Alkatrészek'), ('8421', 'Szűrők')");
    }
    // Sorted by the number, so a row without one comes first and shows as an empty text.
    QStringList tariffNumbers() {
        return h.column("betarol.mdb", "select * from Vámtarifaszám order by Vámtarifaszám",
                        "Vámtarifaszám");
    }
    QString current(ui::Window& window) {
        Recordset* set = window.dataControl("Vamtarifaszam")->recordset();
        Value value;
        if (!set || !set->hasCurrentRow() || !set->field(0, &value))
            return "<none>";
        return value.toDisplayText();
    }
    ui::Window& openMaster() {
        execRaw("betarol.mdb", "INSERT INTO Cikkszám (cikkszám, megnevezés, [mennyiségi egység]) "
                               "VALUES ('A1', 'Alma', 'db')");
        return *h.open("cikkszamform");
    }
    // The new-tariff window's action: types the boxes and presses a button.
    void whenNewTariffShown(QStringList boxes, const char* button, QString* openedOn = nullptr) {
        // Captures by copy because this function returns before the window is shown. Only the
        // pointer in openedOn is copied, so the string it points to must live until the trigger
        // has run.
        h.whenShown("NewTariffNumberForm", [=, this](ui::Window& window) {
            // Read before typing, as the boxes and the button may change the current row.
            if (openedOn)
                *openedOn = current(window);
            const char* names[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};
            // Fewer than six texts fill only the leading boxes: {"8500"} types into Text1 alone.
            // The list must not be longer than the names array.
            for (int i = 0; i < boxes.size(); ++i)
                h.type(names[i], boxes[i]);
            h.click(button);
        });
    }

    vantor::test::WindowHarness h;
};

// The two seeded numbers sort as 8421, 8708, so the window is expected to open on the first of
// them. After OK the new 8500 must be in three places: the program value, the master's current row
// and the table.
TEST_F(ArticleOutsideTariffTest, TheHandedBackNumberBecomesCurrentInTheArticleMaster) {
    addTariffs();
    ui::Window& master = openMaster();
    QString openedOn;
    whenNewTariffShown({"8500", "Csapágyak", "2024.01.01.", "2024.12.31.", "db", "kg"}, "Command2",
                       &openedOn);
    h.trigger("UjVamC");
    EXPECT_EQ(openedOn, "8421") << "the window opens on the row the call site marked";
    EXPECT_EQ(programValues().NewTariffNumber, "8500");
    EXPECT_EQ(current(master), "8500");
    EXPECT_EQ(tariffNumbers(), QStringList({"8421", "8500", "8708"}));
    const auto rows =
        h.rows("betarol.mdb", "select * from Vámtarifaszám where Vámtarifaszám = '8500'");
    ASSERT_EQ(rows.size(), 1u);
    // The indexes are column positions of "select *", so they depend on the table's column order:
    // 24 is the description, 1 and 2 the validity dates, 26 and 39 the two units.
    EXPECT_EQ(rows[0][24].toDisplayText(), "Csapágyak");
    EXPECT_EQ(rows[0][1].toDisplayText(), "2024.01.01.");
    EXPECT_EQ(rows[0][2].toDisplayText(), "2024.12.31.");
    EXPECT_EQ(rows[0][26].toDisplayText(), "db");
    EXPECT_EQ(rows[0][39].toDisplayText(), "kg");
    // Zero pending actions shows that the registered action really ran; otherwise the window would
    // never have been shown.
    EXPECT_EQ(h.pendingWindowActions(), 0);
}

// Runs the same trigger twice on an empty table. The first visit is cancelled and must leave
// nothing behind; the second stores a number and must end with exactly one row, not an empty row
// plus a new one.
TEST_F(ArticleOutsideTariffTest, OnAnEmptyTableTheCallSitesRowIsReusedOrRemoved) {
    ui::Window& master = openMaster();
    bool heldForTheWindow = false;
    h.whenShown("NewTariffNumberForm", [&](ui::Window& window) {
        Recordset* set = window.dataControl("Vamtarifaszam")->recordset();
        RowLock other;
        // A second lock on the same row can only be refused if someone already holds it. The lock
        // is tried from inside the window's action because the row is gone once the window has
        // closed.
        heldForTheWindow = !other.acquire(set->database()->path(), "Vámtarifaszám", set->rowId());
        h.click("Command3");
    });
    h.trigger("UjVamC");
    EXPECT_TRUE(heldForTheWindow) << "the row made for the window is held while it is open";
    EXPECT_EQ(programValues().NewTariffNumber, "");
    EXPECT_TRUE(tariffNumbers().isEmpty()) << "Mégse leaves no row without a number";

    whenNewTariffShown({"8500"}, "Command2");
    h.trigger("UjVamC");
    EXPECT_EQ(tariffNumbers(), QStringList({"8500"})) << "the empty row took the number";
    EXPECT_EQ(current(master), "8500");
}

// One window stays open through all the refusals, so each case must leave it usable and the table
// unchanged. The same window then shows how "Új" and leaving by Escape treat rows without a
// number.
TEST_F(ArticleOutsideTariffTest, RefusedEntriesStoreNothing) {
    addTariffs();
    NewTariffNumberForm& window = h.open<NewTariffNumberForm>();
    h.type("Text1", "84a2");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "842") << "digits only";
    h.find<QLineEdit>("Text1")->clear();
    // Eleven digits are typed, and the last one is dropped.
    h.type("Text1", "12345678901");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "1234567890") << "at most 10 digits";

    struct Case {
        const char* name;
        QString number;
        QString from;
        QString to;
    } cases[] = {
        {"no number", "", "", ""},
        {"a number the table holds", "8421", "", ""},
        {"a date that does not exist", "9000", "2024.02.30.", ""},
        {"validity ending before it starts", "9000", "2024.05.01.", "2024.04.30."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts of the previous refusal are still in the boxes, and typing would add to them.
        for (const char* name : {"Text1", "Text3", "Text4"})
            h.find<QLineEdit>(name)->clear();
        h.type("Text1", c.number);
        h.type("Text3", c.from);
        h.type("Text4", c.to);
        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command2");
        EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Exclamation);
        EXPECT_TRUE(window.isLoaded());
        // Checked after each case, so a refusal that stored something is reported under that
        // case's name.
        EXPECT_EQ(tariffNumbers(), QStringList({"8421", "8708"}));
    }

    h.click("Command1");
    EXPECT_EQ(tariffNumbers(), QStringList({"", "8421", "8708"})) << "Új adds a row";
    h.click("Command1");
    EXPECT_EQ(tariffNumbers().size(), 3) << "a second Új reuses the row without a number";
    // A value set beforehand makes the later check meaningful: Escape must clear it, not just
    // leave it empty.
    programValues().NewTariffNumber = "old";
    h.press("Text1", Qt::Key_Escape);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(programValues().NewTariffNumber, "");
    EXPECT_EQ(tariffNumbers(), QStringList({"8421", "8708"}));
}

// Row 3 has a null number and row 4 an empty text, so both forms of a missing number are covered.
// The first closing removes row 3 but leaves row 4, which is locked; once the lock is released,
// the next closing removes that one too.
TEST_F(ArticleOutsideTariffTest, ARowWithoutANumberThatAnotherUserHoldsStays) {
    addTariffs();
    execRaw("betarol.mdb",
            "INSERT INTO Vámtarifaszám (rowid, Vámtarifaszám) VALUES (3, NULL), (4, '')");
    Status status;
    // The lock is keyed by the file's path, so the database is opened here just to get the same
    // path the window uses.
    const QString file = Database::open("betarol.mdb", &status)->path();
    RowLock other; // another copy filling in row 4
    ASSERT_TRUE(other.acquire(file, "Vámtarifaszám", 4));
    h.open<NewTariffNumberForm>();
    h.press("Text1", Qt::Key_Escape);
    EXPECT_EQ(tariffNumbers(), QStringList({"", "8421", "8708"}));

    other.release();
    NewTariffNumberForm& window = h.open<NewTariffNumberForm>();
    h.press("Text1", Qt::Key_Escape);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(tariffNumbers(), QStringList({"8421", "8708"}));
}

// Two users making new tariff numbers at once: each "Új" gets a row of its own, held by its
// maker, which the other user's clean-up and "Új" leave alone; each "OK" stores into its own
// row only.
TEST_F(ArticleOutsideTariffTest, EachNewTariffIsItsMakersRow) {
    addTariffs();
    // The other user's new row, held while they fill it in.
    execRaw("betarol.mdb", "INSERT INTO Vámtarifaszám (rowid, Vámtarifaszám) VALUES (3, NULL)");
    Status status;
    std::shared_ptr<Database> file = Database::open("betarol.mdb", &status);
    ASSERT_TRUE(file);
    RowLock theirs;
    ASSERT_TRUE(theirs.acquire(file->path(), "Vámtarifaszám", 3));

    NewTariffNumberForm& window = h.open<NewTariffNumberForm>();
    h.click("Command1");
    Recordset* set = window.dataControl("Vamtarifaszam")->recordset();
    // Remembered now, because the row is needed after the window has closed and its recordset can
    // no longer be asked.
    const long long mine = set->rowId();
    EXPECT_NE(mine, 3) << "Új never joins the row another user is making";

    // The other user's clean-up of rows without a number and their attempt to write the row.
    RowLock probe;
    EXPECT_FALSE(probe.acquire(file->path(), "Vámtarifaszám", mine)) << "the new row is held";
    {
        // The block ends the transaction before the window writes its own row below.
        WriteTransaction transaction(file);
        PurgeEmptyRowsOptions options;
        options.nameFields = {"Vámtarifaszám"};
        options.missing = MissingName::NullOrEmptyText;
        int deleted = 0;
        ASSERT_TRUE(deleteNamelessRows(*file, "Vámtarifaszám", options, &deleted));
        ASSERT_TRUE(transaction.commit());
        // Two rows lack a number at this point, row 3 and the window's own, and both are held, so
        // nothing may be deleted.
        EXPECT_EQ(deleted, 0);
    }

    h.type("Text1", "22220000");
    h.type("Text2", "Egyes");
    h.click("Command2");
    EXPECT_FALSE(window.isLoaded());
    const auto rows = h.rows("betarol.mdb", "Vámtarifaszám"); // in the order rows were made
    ASSERT_EQ(rows.size(), 4u) << "the other user's row stays, held";
    // Rows 0 and 1 are the seeded tariffs, row 2 is the other user's and row 3 the one made by the
    // window, which is why its row id is expected to be 4.
    EXPECT_TRUE(rows[2][0].isNull()) << "the other user's row is not written";
    EXPECT_EQ(mine, 4);
    EXPECT_EQ(rows[3][0].toDisplayText(), "22220000");
    EXPECT_EQ(rows[3][24].toDisplayText(), "Egyes");
    EXPECT_TRUE(probe.acquire(file->path(), "Vámtarifaszám", mine)) << "a stored row is let go";
    // Acquiring succeeded just above, so the probe itself now holds the row and has to give it
    // back.
    probe.release();

    // Once the other user has let their row go, the next clean-up removes it.
    theirs.release();
    h.open<NewTariffNumberForm>();
    h.press("Text1", Qt::Key_Escape);
    EXPECT_EQ(tariffNumbers(), QStringList({"22220000", "8421", "8708"}));
}

} // namespace
} // namespace vantor::articles
