#include "DataFolder.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

long long designations(Database& database) {
    return database.recordCount(QStringLiteral("MegnevezesTorzs"));
}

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
        EXPECT_FALSE(database->beginTransaction().ok()) << "transactions do not nest";
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Gázolaj")).ok());
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Benzin")).ok());
        ASSERT_TRUE(transaction.commit().ok());
    }
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(designations(*database), 2);

    {
        WriteTransaction transaction(database);
        ASSERT_TRUE(addDesignation(*set, QStringLiteral("Dízel")).ok());
        ASSERT_TRUE(database->execute(QStringLiteral("DELETE FROM MegnevezesTorzs")).ok());
        EXPECT_EQ(designations(*database), 0);
    }
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(designations(*database), 2) << "leaving the scope without commit rolls back";
}

} // namespace
} // namespace vantor
