#pragma once

#include "core/Value.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vantor::db {

// A failure of the engine: its result code and message, and the statement it ran.
struct DbError {
    int code = 0;
    QString message;
};

// A prepared statement; finalizes itself. Binds vantor::Value parameters by position.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt, &finalize) {}
    bool valid() const { return m_stmt != nullptr; }
    sqlite3_stmt* handle() const { return m_stmt.get(); }

    // Binds every value in order from parameter 1; false when the count does not match.
    bool bindAll(const std::vector<Value>& params);
    // Binds one value (1-based index); Empty binds as 0, Booleans as 0/1, dates as serials.
    void bind(int index, const Value& value);
    void bindInt64(int index, long long value);
    Step step();
    void reset();
    int columnCount() const;
    bool columnIsNull(int column) const;
    long long columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    // The column as a Value of the given type (Null for an SQL NULL).
    Value columnValue(int column, FieldType type) const;
    DbError error() const;

private:
    static void finalize(sqlite3_stmt* stmt);
    sqlite3* m_db = nullptr;
    std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> m_stmt{nullptr, &finalize};
};

// An open SQLite database file, with the Hungarian collation and the dialect's functions
// registered, a busy timeout so that another writer's momentary lock makes us wait, and the
// rollback journal (safe on network shares, unlike WAL).
class Connection {
public:
    // Opens an existing file (create=false) or creates it; nullptr and *error on failure.
    static std::unique_ptr<Connection> open(const QString& path, DbError* error,
                                            bool create = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // Prepares one statement; an invalid Statement and *error on failure.
    Statement prepare(const QString& sql, DbError* error) const;
    // Runs SQL text without parameters (several statements allowed).
    bool exec(const QString& sql, DbError* error) const;
    // Runs one statement with parameters to its end.
    bool run(const QString& sql, const std::vector<Value>& params, DbError* error) const;
    int changes() const;
    DbError lastError() const;

private:
    explicit Connection(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}
    sqlite3* m_db;
    QString m_path;
};

} // namespace vantor::db
