// Set-based changes under the row locks of the rows they change: a row lock over a list of
// rows, and the layer's execute beside rows that another holder has locked.

#include "DataFolder.h"
#include "OtherProcess.h"
#include "RawSql.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace vantor {
namespace {

// Row locks are taken by one holder and then tried by a second, first on RowLock itself and then
// through Database::execute. The fixture refills the table before each test, names() reads back
// what is stored, and free() tells whether a lock is still out. A refused statement must leave the
// rows, the affected count and the transaction state as they were. The last test puts the second
// holder in a forked process and keeps the two in step with single characters.
const QString kTable = QStringLiteral("MegnevezesTorzs");

class ChangeLocksTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }

    // The designations a, b, c, d again, under row ids 1 to 4.
    void reset() {
        test::execRaw("Vantor.nlb", "DELETE FROM MegnevezesTorzs");
        test::execRaw("Vantor.nlb", "INSERT INTO MegnevezesTorzs (rowid, \"Megnevezés\") VALUES "
                                    "(1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
    }
    std::shared_ptr<Database> database() {
        Status status;
        auto opened = Database::open("Vantor.nlb", &status);
        EXPECT_TRUE(opened) << status.text().toStdString();
        return opened;
    }
    QStringList names() {
        Status status;
        auto set =
            database()->openRecordset("select * from MegnevezesTorzs order by Sorszám", &status);
        QStringList out;
        // A recordset that failed to open gives an empty list, so the caller's comparison fails
        // instead of the loop reading through null.
        for (int row = 0; set && row < set->recordCount(); ++row) {
            Value value;
            set->fieldAt(row, set->fieldIndex("Megnevezés"), &value);
            out << value.toDisplayText();
        }
        return out;
    }
    // Whether another holder could lock the row now.
    bool free(long long rowId) {
        // The probe counts as another holder even within this process. Its lock goes when it
        // leaves scope, so asking does not keep the row locked.
        RowLock probe;
        return probe.acquire(database()->path(), kTable, rowId);
    }

    test::DataFolder m_folder;
};

TEST_F(ChangeLocksTest, ARowListIsLockedWholeOrNotAtAll) {
    const QString path = database()->path();
    RowLock other;
    // The table has rows 1 to 4 only; a lock goes by table and row id, and the row need not exist.
    ASSERT_TRUE(other.acquire(path, kTable, 5));
    RowLock rows;
    // The held row 5 stands third, so ids 3 and 4 come before it in the list and must be given
    // back when it is refused.
    const std::vector<long long> withHeld = {3, 4, 5, 6};
    EXPECT_FALSE(rows.acquireRows(path, kTable, withHeld));
    EXPECT_FALSE(rows.held());
    EXPECT_TRUE(free(3) && free(4) && free(6)) << "nothing of a refused list stays locked";

    const std::vector<long long> beside = {3, 4, 6, 9};
    ASSERT_TRUE(rows.acquireRows(path, kTable, beside));
    for (const long long id : beside)
        EXPECT_FALSE(free(id)) << id;
    EXPECT_TRUE(free(7)) << "a row between two of the list is not held";
    // Row id 4 is locked in the first table at this point; the same id in another table is a
    // separate lock.
    RowLock otherTable;
    EXPECT_TRUE(otherTable.acquire(path, QStringLiteral("Utak"), 4));

    rows.release();
    for (const long long id : beside)
        EXPECT_TRUE(free(id)) << id;
    EXPECT_TRUE(rows.acquireRows(path, kTable, {})) << "no rows: nothing to wait for";
}

TEST_F(ChangeLocksTest, AStatementChangesNothingWhileAnotherHolderHasARowItChanges) {
    struct Case {
        const char* name;
        const char* statement;
        long long changedRow; // locked elsewhere: the statement is refused
        long long besideRow;  // locked elsewhere, not changed: the statement runs (0: none)
        // The names left, in order of Sorszám. For the update, b and c lie strictly between a and
        // d, so rows 2 and 3 change: a, x, x, d, with 2 affected.
        QStringList after;
        int affected;
    } cases[] = {
        {"update",
         "update MegnevezesTorzs set Megnevezés = 'x' where Megnevezés > 'a' and Megnevezés < 'd'",
         3,
         1,
         {"a", "x", "x", "d"},
         2},
        {"delete with a condition",
         "delete from MegnevezesTorzs where Megnevezés >= 'c'",
         4,
         2,
         {"a", "b"},
         2},
        {"delete of every row", "delete from MegnevezesTorzs", 1, 0, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case has to restore the rows that the case
        // before it changed or deleted.
        reset();
        // One pointer is kept for the case, because rowsAffected and inTransaction are asked of
        // the object that ran the statement.
        auto file = database();
        {
            // The inner block ends this lock before the same statement is run again; held any
            // longer, it would refuse the second run too.
            RowLock other;
            ASSERT_TRUE(other.acquire(file->path(), kTable, c.changedRow));
            const Status refused = file->execute(c.statement);
            EXPECT_EQ(refused.number(), ErrRowLocked);
            EXPECT_EQ(file->rowsAffected(), 0);
            EXPECT_FALSE(file->inTransaction());
            EXPECT_EQ(names(), QStringList({"a", "b", "c", "d"}));
        }
        // Declared outside the if so that the lock lasts through the statement below. With
        // besideRow 0 it stays unacquired.
        RowLock beside;
        if (c.besideRow) {
            ASSERT_TRUE(beside.acquire(file->path(), kTable, c.besideRow));
        }
        const Status ran = file->execute(c.statement);
        ASSERT_TRUE(ran.ok()) << ran.text().toStdString();
        EXPECT_EQ(file->rowsAffected(), c.affected);
        EXPECT_EQ(names(), c.after);
        EXPECT_TRUE(free(c.changedRow)) << "the statement's locks end with it";
    }
}

TEST_F(ChangeLocksTest, InATransactionTheLocksLastUntilItEndsAndTheCopysOwnEditCountsAsHeld) {
    auto file = database();
    Status status;
    // This copy's own window edits b: a change of b from this copy is not refused by it.
    auto own = file->openRecordset("select * from MegnevezesTorzs order by Sorszám", &status);
    ASSERT_TRUE(own);
    // Positions count from 0, so 1 is the designation b, whose row id is 2.
    ASSERT_TRUE(own->moveTo(1));
    ASSERT_TRUE(own->edit());
    ASSERT_FALSE(free(2));

    ASSERT_TRUE(file->beginTransaction());
    // This changes rows 2 and 3. Row 2 is under the edit begun above, and row 3 gets its lock from
    // the statement.
    ASSERT_TRUE(file->execute(
        "update MegnevezesTorzs set Megnevezés = 'x' where Megnevezés > 'a' and Megnevezés < 'd'"));
    EXPECT_FALSE(free(3)) << "held until the transaction ends";
    EXPECT_TRUE(free(4));
    // Rows 2 and 3 now hold x, which sorts after d, so this condition meets rows 2, 3 and 4. Two
    // of them are locked by the transaction's first update, and row 4 is new to it.
    ASSERT_TRUE(
        file->execute("update MegnevezesTorzs set Megnevezés = 'y' where Megnevezés >= 'd'"))
        << "rows the transaction holds already are its own";
    EXPECT_FALSE(free(4));
    ASSERT_TRUE(file->commitTransaction());
    EXPECT_TRUE(free(3) && free(4));
    EXPECT_EQ(names(), QStringList({"a", "y", "y", "y"}));
    own->cancelEdit();

    EXPECT_EQ(file->lockRowsForChange(kTable).number(), ErrEngine)
        << "outside a transaction the locks would end before the change";
}

TEST_F(ChangeLocksTest, AnotherCopyEditingARowRefusesTheStatementUntilItLetsGo) {
    // Forked before this process opens the file: the other copy has a connection of its own.
    {
        test::OtherProcess other([](test::OtherProcess& self) {
            Status status;
            auto file = Database::open("Vantor.nlb", &status);
            auto set = file ? file->openRecordset("select * from MegnevezesTorzs order by Sorszám",
                                                  &status)
                            : nullptr;
            // L reports that the edit on the third row has begun. Any failure sends F, so the
            // parent's assertion fails at once instead of waiting for an answer.
            self.send(set && set->moveTo(2) && set->edit() ? 'L' : 'F');
            // Waiting here keeps file and set alive, and with them the edit, until the parent has
            // made its checks.
            self.receive();
        });
        ASSERT_TRUE(other.started());
        ASSERT_EQ(other.receive(), 'L');
        // The update has no condition, so it needs all four rows, and the one row edited elsewhere
        // is enough to refuse it.
        EXPECT_EQ(database()->execute("update MegnevezesTorzs set Megnevezés = 'x'").number(),
                  ErrRowLocked);
        EXPECT_EQ(names(), QStringList({"a", "b", "c", "d"}));
        other.send('G');
    }
    ASSERT_TRUE(database()->execute("update MegnevezesTorzs set Megnevezés = 'x'"));
    EXPECT_EQ(names(), QStringList({"x", "x", "x", "x"}));
}

} // namespace
} // namespace vantor
