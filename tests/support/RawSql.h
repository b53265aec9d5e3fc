#pragma once

#include "recordset/Database.h"

#include <QString>

#include <gtest/gtest.h>

namespace vantor::test {

// Runs SQL straight on a database file of the data folder (fixtures, another user's changes).
inline void execRaw(const QString& databaseName, const QString& sql) {
    Status status;
    auto database = Database::open(databaseName, &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
}

} // namespace vantor::test
