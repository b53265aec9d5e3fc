#include "db/Connection.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace vantor::db {
namespace {

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        DbError error;
        m_first = Connection::open(m_dir.filePath("t.nlb"), &error, true);
        ASSERT_TRUE(m_first) << error.message.toStdString();
        ASSERT_TRUE(m_first->exec("CREATE TABLE T (a INTEGER, b TEXT); "
                                  "INSERT INTO T VALUES (1, 'egy'), (2, 'kettő');",
                                  &error));
        m_second = Connection::open(m_dir.filePath("t.nlb"), &error);
        ASSERT_TRUE(m_second) << error.message.toStdString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_first;
    std::unique_ptr<Connection> m_second; // another user of the file
};

TEST_F(StatementCacheTest, AStatementDoneWithComesBackResetAndUnbound) {
    const QString sql = "SELECT b FROM T WHERE a = ?";
    DbError error;
    sqlite3_stmt* first = nullptr;
    {
        Statement stmt = m_first->prepare(sql, &error);
        ASSERT_TRUE(stmt.valid());
        first = stmt.handle();
        stmt.bindInt64(1, 2);
        ASSERT_EQ(stmt.step(), Statement::Step::Row); // left in the middle of its rows
    }
    Statement again = m_first->prepare(sql, &error);
    EXPECT_EQ(again.handle(), first);
    EXPECT_EQ(again.step(), Statement::Step::Done) << "no value bound: a = NULL finds nothing";
    Statement twice = m_first->prepare(sql, &error);
    EXPECT_NE(twice.handle(), first) << "one held statement is not handed out twice";
    // The file is not left locked by the statement given back half read.
    EXPECT_TRUE(m_second->exec("INSERT INTO T VALUES (3, 'három')", &error))
        << error.message.toStdString();
}

// Another user changes the table: a statement kept from before reads the new columns, and
// one over a table that went fails as a new one does.
TEST_F(StatementCacheTest, AnotherUsersSchemaChangeIsSeen) {
    const QString sql = "SELECT * FROM T";
    DbError error;
    {
        Statement stmt = m_first->prepare(sql, &error);
        ASSERT_EQ(stmt.step(), Statement::Step::Row);
        ASSERT_EQ(stmt.columnCount(), 2);
    }
    ASSERT_TRUE(m_second->exec("ALTER TABLE T ADD COLUMN c REAL", &error));
    {
        Statement stmt = m_first->prepare(sql, &error);
        ASSERT_TRUE(stmt.valid());
        ASSERT_EQ(stmt.step(), Statement::Step::Row);
        EXPECT_EQ(stmt.columnCount(), 3);
    }
    ASSERT_TRUE(m_second->exec("DROP TABLE T", &error));
    Statement gone = m_first->prepare(sql, &error);
    const bool failed = !gone.valid() || gone.step() == Statement::Step::Error;
    EXPECT_TRUE(failed);
    const QString message = gone.valid() ? gone.error().message : error.message;
    EXPECT_TRUE(message.contains("no such table")) << message.toStdString();
}

} // namespace
} // namespace vantor::db
