#pragma once

#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantor::test {

// Runs SQL straight on a database file of the data folder (fixtures, another user's changes).
inline void execRaw(const QString& databaseName, const QString& sql) {
    Status status;
    auto database = Database::open(databaseName, &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
}

// Field values of a row, by name.
using RowFields = std::vector<std::pair<QString, Value>>;

// Adds a row to a table of a database file of the data folder through the record-set layer.
inline void addRow(const QString& databaseName, const QString& table, const RowFields& fields) {
    Status status;
    auto database = Database::open(databaseName, &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    auto set = database->openRecordset(table, &status);
    ASSERT_TRUE(set) << status.text().toStdString();
    ASSERT_TRUE(set->addNew());
    for (const auto& [field, value] : fields)
        ASSERT_TRUE(set->setField(field, value)) << field.toStdString();
    ASSERT_TRUE(set->update());
}

} // namespace vantor::test
