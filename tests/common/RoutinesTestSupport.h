#pragma once

#include "DataFolder.h"
#include "ScriptedSeam.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantor::test {

// One row to store: field names and values.
using Row = std::vector<std::pair<QString, Value>>;

// A temporary data folder, a scripted seam and helpers to fill tables and read data sources.
class RoutinesTest : public ::testing::Test {
protected:
    // Stores rows straight into a table of a database file.
    static void seed(const QString& file, const QString& table, const std::vector<Row>& rows) {
        Status status;
        auto database = Database::open(file, &status);
        ASSERT_TRUE(database) << status.text().toStdString();
        auto set = database->openRecordset(table, &status);
        ASSERT_TRUE(set) << status.text().toStdString();
        for (const Row& row : rows) {
            ASSERT_TRUE(set->addNew().ok());
            for (const auto& [field, value] : row)
                ASSERT_TRUE(set->setField(field, value).ok()) << field.toStdString();
            ASSERT_TRUE(set->update().ok());
        }
    }

    // Points a data source at a file and a record source and opens it.
    static void open(DataSource& source, const QString& file, const QString& recordSource) {
        source.setDatabaseName(file);
        source.setRecordSource(recordSource);
        const Status status = source.refresh();
        ASSERT_TRUE(status.ok()) << status.text().toStdString();
    }

    // A value as the tests compare it: its shown text, "<null>" for Null.
    static QString show(const Value& value) {
        return value.isNull() ? QStringLiteral("<null>") : value.toDisplayText();
    }

    // A field of every row of the data source's set, in the set's order.
    static QStringList column(const DataSource& source, const QString& field) {
        QStringList values;
        const Recordset* set = source.recordset();
        if (!set)
            return values;
        const int position = set->fieldIndex(field);
        for (int row = 0; row < set->recordCount(); ++row) {
            Value value;
            set->fieldAt(row, position, &value);
            values << show(value);
        }
        return values;
    }

    // A field of every row stored in a table, in the stored order (a fresh read).
    static QStringList stored(const QString& file, const QString& table, const QString& field) {
        DataSource reader;
        reader.setDatabaseName(file);
        reader.setRecordSource(table);
        if (!reader.refresh())
            return {QStringLiteral("<unreadable>")};
        return column(reader, field);
    }

    // A field of the current row, or "<no row>".
    static QString current(const DataSource& source, const QString& field) {
        const Recordset* set = source.recordset();
        Value value;
        if (!set || !set->hasCurrentRow() || !set->field(field, &value))
            return QStringLiteral("<no row>");
        return show(value);
    }

    DataFolder m_folder;
    ScriptedSeam m_seam;
};

inline Row vehicle(const QString& plate, const QString& type, int key) {
    return {{QStringLiteral("GkFrsz"), Value::text(plate)},
            {QStringLiteral("GkTipus"), Value::text(type)},
            {QStringLiteral("recordID"), Value::int32(key)}};
}

} // namespace vantor::test
