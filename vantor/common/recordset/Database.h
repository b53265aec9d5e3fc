#pragma once

#include "db/Connection.h"
#include "db/Schema.h"
#include "recordset/Status.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantor {

class Recordset;

// Resolves a database name as the windows write it: a bare file name against the current
// directory, or a folder path with "\" or "/" separators; the file name is matched without
// regard to case. Returns the path of the existing file, or the plain path when none matches.
QString resolveDatabasePath(const QString& databaseName);

// An open database file of the data folder, shared by the sets opened from it.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens an existing database file; nullptr and *status on failure.
    static std::shared_ptr<Database> open(const QString& databaseName, Status* status);
    ~Database();

    // A new updatable set over a table name or a SELECT, in the record source's own order.
    std::unique_ptr<Recordset> openRecordset(const QString& recordSource, Status* status);
    // Runs an UPDATE, a DELETE or an INSERT ... SELECT ... FROM [file].[table]. Rows that the
    // target refuses (duplicate keys, too long texts) are left out without an error.
    Status execute(const QString& statement);
    // Rows changed by the last execute().
    int rowsAffected() const { return m_rowsAffected; }

    // The user tables of the file in the engine's order.
    std::vector<QString> tableNames() const;
    // The table of that name (case folded), nullopt when the file lacks it.
    const db::TableInfo* table(const QString& name) const;
    // The number of rows of a table; -1 when it cannot be read.
    long long recordCount(const QString& tableName) const;

    const QString& path() const { return m_connection->path(); }
    db::Connection& connection() const { return *m_connection; }

private:
    explicit Database(std::unique_ptr<db::Connection> connection);
    std::unique_ptr<db::Connection> m_connection;
    mutable std::vector<std::unique_ptr<db::TableInfo>> m_tables;
    mutable bool m_tablesLoaded = false;
    int m_rowsAffected = 0;
    friend class Recordset;
};

} // namespace vantor
