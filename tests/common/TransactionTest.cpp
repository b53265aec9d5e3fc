/*
 * Checks write transactions and the wait for a locked file, on databases in temporary data
 * folders. Stores made through a record set and statements run directly on the database belong to
 * the same transaction, so one commit or rollback covers both, and a WriteTransaction that goes
 * out of scope without commit() rolls back. After a rollback the open sets must also drop the
 * values they hold, whether they wrote or only read. The last test locks the file from a second
 * connection and times a command of several statements.
 */
#include "DataFolder.h"

#include "db/Connection.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <vector>

namespace vantor {
namespace {

// Counts through the database and not through a set, so inside a transaction the uncommitted
// changes are counted too.
long long designations(Database& database) {
    return database.recordCount(QStringLiteral("MegnevezesTorzs"));
}

// The row is stored only by update(); if an earlier call fails, its status is returned and nothing
// is stored.
Status addDesignation(Recordset& set, const QString& name) {
    if (Status s = set.addNew(); !s)
        return s;
    if (Status s = set.setField(QStringLiteral("Megnevezés"), Value::text(name)); !s)
        return s;
    return set.update();
}

TEST(WriteTransactionTest, CommitKeepsAndRollbackUndoesEveryStore) {
    test::DataFolder folder;
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    auto set = database->openRecordset(QStringLiteral("MegnevezesTorzs"), &status);
    ASSERT_TRUE(set);

    {
        WriteTransaction transaction(database);
        ASSERT_TRUE(transaction.status().ok());
        EXPECT_TRUE(database->inTransaction());
        // The refused second begin must leave the first transaction usable, since the two stores
        // and the commit below still have to succeed.
        EXPECT_FALSE(database->beginTransaction().ok()) << "transactions do not nest";
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Gázolaj")).ok());
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Benzin")).ok());
        ASSERT_TRUE(transaction.commit().ok());
    }
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(designations(*database), 2);

    {
        // One row is added through the set, then all three are deleted by SQL, so the count inside
        // is 0. The rollback undoes both and brings back the two committed rows.
        WriteTransaction transaction(database);
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Dízel")).ok());
        ASSERT_TRUE(database->execute(QStringLiteral("DELETE FROM MegnevezesTorzs")).ok());
        EXPECT_EQ(designations(*database), 0);
    }
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(designations(*database), 2) << "leaving the scope without commit rolls back";
}

// A field that cannot be read gives its error number in angle brackets, so a failed comparison
// shows the cause.
QString designation(const Recordset& set) {
    Value value;
    const Status status = set.field(QStringLiteral("Megnevezés"), &value);
    return status ? value.toDisplayText() : QStringLiteral("<%1>").arg(status.number());
}

// Each test starts with the committed rows a, b and c. The sets from open() share one database
// object, so a rollback on it concerns them all.
class RollbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Status status;
        m_database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        ASSERT_TRUE(m_database) << status.text().toStdString();
        auto set = m_database->openRecordset(QStringLiteral("MegnevezesTorzs"), &status);
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(addDesignation(*set, QString::fromUtf8(name)).ok());
    }

    std::unique_ptr<Recordset> open() {
        Status status;
        auto set = m_database->openRecordset(QStringLiteral("MegnevezesTorzs"), &status);
        EXPECT_TRUE(set) << status.text().toStdString();
        return set;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the database before the
    // folder that holds its file.
    test::DataFolder m_folder;
    std::shared_ptr<Database> m_database;
};

TEST_F(RollbackTest, SetsShowNoPhantomRowsNorStaleValuesAfterRollback) {
    auto writer = open();
    auto reader = open();
    // Puts the writer on b, the row that is edited below.
    ASSERT_TRUE(writer->moveNext().ok());
    int changes = 0;
    writer->attach(nullptr, [&changes] { ++changes; });
    {
        WriteTransaction transaction(m_database);
        // Adding a row does not move the writer, so the edit that follows still changes b to B.
        ASSERT_TRUE(addDesignation(*writer, QStringLiteral("fantom")).ok());
        ASSERT_TRUE(writer->edit().ok());
        ASSERT_TRUE(
            writer->setField(QStringLiteral("Megnevezés"), Value::text(QStringLiteral("B"))).ok());
        ASSERT_TRUE(writer->update().ok());
        // Deletes a and steps on to B. The count is 3 + 1 - 1 = 3, the same as after the rollback,
        // so only the values read later tell the two states apart.
        ASSERT_TRUE(writer->moveFirst().ok());
        ASSERT_TRUE(writer->deleteRow().ok());
        ASSERT_TRUE(writer->moveNext().ok());
        EXPECT_EQ(writer->recordCount(), 3);
        // The reader now holds the uncommitted B without having written anything, so its later
        // value shows whether a rollback reaches such sets too.
        ASSERT_TRUE(reader->moveNext().ok());
        EXPECT_EQ(designation(*reader), "B") << "the reader sees the uncommitted value";
        // The moves and stores above may have raised the count already; from zero, only the
        // rollback can.
        changes = 0;
    }
    EXPECT_GT(changes, 0) << "the window hears that its set changed";
    EXPECT_EQ(writer->recordCount(), 3);
    EXPECT_EQ(designation(*writer), "b") << "the current row stays current with its old value";
    ASSERT_TRUE(writer->moveFirst().ok());
    EXPECT_EQ(designation(*writer), "a") << "the row deleted inside the transaction is back";
    ASSERT_TRUE(writer->moveLast().ok());
    EXPECT_EQ(designation(*writer), "c") << "no phantom of the added row";
    EXPECT_EQ(designation(*reader), "b") << "a set that only read forgets what it read";
}

TEST_F(RollbackTest, CopyingFromAnotherFileFailsClearlyInsideATransaction) {
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("regi")));
    // The copy is made after the fixture stored its rows, so the second file also holds a, b and
    // c.
    ASSERT_TRUE(QFile::copy(m_folder.filePath(QStringLiteral("Vantor.nlb")),
                            m_folder.filePath(QStringLiteral("regi/Vantor.nlb"))));
    const QString copy =
        QStringLiteral("INSERT INTO MegnevezesTorzs (Megnevezés) SELECT Megnevezés "
                       "FROM [regi/Vantor.nlb].[MegnevezesTorzs]");
    {
        WriteTransaction transaction(m_database);
        const Status failed = m_database->execute(copy);
        EXPECT_FALSE(failed.ok());
        EXPECT_TRUE(failed.text().contains(QStringLiteral("tranzakció")))
            << failed.text().toStdString();
        EXPECT_TRUE(m_database->inTransaction()) << "the transaction goes on";
        EXPECT_TRUE(
            m_database
                ->execute(QStringLiteral("DELETE FROM MegnevezesTorzs WHERE Megnevezés = 'a'"))
                .ok());
        ASSERT_TRUE(transaction.commit().ok());
    }
    // Deleting a leaves 3 - 1 = 2 rows; the copy then adds the three from the other file, which
    // makes 5.
    EXPECT_EQ(designations(*m_database), 2);
    EXPECT_TRUE(m_database->execute(copy).ok()) << "outside a transaction the copy runs";
    EXPECT_EQ(designations(*m_database), 5);
}

// A file that another program holds makes one command wait once, for about the busy timeout
// in all, however many statements it runs meanwhile, and then fail at once; the next command
// (after the event loop has run) waits again. The hourglass shows while a command waits.
TEST(BusyWaitTest, OneCommandWaitsOnceForAHeldFile) {
    test::DataFolder folder;
    // The timeout and the listener are settings shared beyond this test, so the earlier values are
    // kept and put back at the end.
    const int timeout = db::busyTimeout();
    db::setBusyTimeout(300);
    std::vector<bool> pointer;
    auto listener = db::setBusyWaitListener([&](bool waiting) { pointer.push_back(waiting); });
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    sqlite3* holder = nullptr;
    // A separate raw connection plays the other program. Its exclusive transaction keeps the
    // deletes from succeeding until it is rolled back.
    ASSERT_EQ(sqlite3_open(folder.filePath("Vantor.nlb").toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer clock;
    // The three statements run with no event loop in between, which makes them one command for the
    // waiting rule.
    const auto command = [&] {
        clock.start();
        int failed = 0;
        for (int i = 0; i < 3; ++i)
            failed += database->execute(QStringLiteral("DELETE FROM MegnevezesTorzs")).ok() ? 0 : 1;
        EXPECT_EQ(failed, 3);
        return clock.elapsed();
    };
    const qint64 first = command();
    // With a timeout of 300 ms a single wait falls between 250 and 600 ms, whereas three waits
    // would take about 900 ms.
    EXPECT_GE(first, 250);
    EXPECT_LT(first, 600) << "three statements, one wait";
    EXPECT_EQ(pointer, std::vector<bool>({true}));
    // Running the event loop marks the end of the command: the listener hears false, and the next
    // command may wait again.
    QCoreApplication::processEvents();
    EXPECT_EQ(pointer, std::vector<bool>({true, false})) << "the arrow once the command ended";
    const qint64 second = command();
    EXPECT_GE(second, 250) << "the next command waits again";
    QCoreApplication::processEvents();

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The same statement works once the lock is gone, so the failures above came from the lock.
    EXPECT_TRUE(database->execute(QStringLiteral("DELETE FROM MegnevezesTorzs")).ok());
    // The test's listener refers to the local vector, so it has to be replaced before this
    // function returns.
    db::setBusyWaitListener(listener);
    db::setBusyTimeout(timeout);
}

} // namespace
} // namespace vantor
