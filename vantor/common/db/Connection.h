#pragma once

#include "core/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vantor::db {

struct IdleStatements;

// A failure of the engine: its result code and message, and the statement it ran.
struct DbError {
    int code = 0;
    QString message;
    // The engine was refused a file because something other than a plain file stood at its
    // name (the message says what, where).
    bool refused = false;
};

// A prepared statement; finalizes itself. Binds vantor::Value parameters by position.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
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
    friend class Connection;
    // Where a statement goes when its holder is done with it: reset, back to the idle
    // statements of its connection, or finalized when there are none.
    struct Release {
        std::shared_ptr<struct IdleStatements> idle;
        QByteArray sql;
        int schemaVersion; // of the file when the statement was prepared
        void operator()(sqlite3_stmt* stmt) const;
    };
    Statement(sqlite3* db, sqlite3_stmt* stmt, Release release)
        : m_db(db), m_stmt(stmt, std::move(release)) {}

    sqlite3* m_db = nullptr;
    std::unique_ptr<sqlite3_stmt, Release> m_stmt;
};

// How long the program waits for a file another program holds: one command (everything the
// user-interface thread does until it next returns to its event loop) waits this long in all,
// over every statement and file, and a statement that meets a held file after that fails at
// once, so that the command tells the user without waiting again. Five seconds by default.
void setBusyTimeout(int milliseconds);
int busyTimeout();
// Told true when a command begins to wait for a held file, and false when that command has
// ended (the busy pointer). Returns the listener it replaces.
std::function<void(bool waiting)> setBusyWaitListener(std::function<void(bool waiting)> listener);
// Told the file's path each time a statement gives up on a file another program holds (one
// refused attempt to write it). Returns the listener it replaces.
std::function<void(const QString& path)>
setBusyRefusalListener(std::function<void(const QString& path)> listener);

// An open SQLite database file, with the Hungarian collation and the dialect's functions
// registered, the busy wait above so that another writer's momentary lock makes us wait, and
// the rollback journal (safe on network shares, unlike WAL).
class Connection {
public:
    // Opens an existing file (create=false) or creates it; nullptr and *error on failure. With
    // refuseLinks a path that holds a symbolic link is not opened (nor are the files it attaches).
    static std::unique_ptr<Connection> open(const QString& path, DbError* error,
                                            bool create = false, bool refuseLinks = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // Prepares one statement; an invalid Statement and *error on failure. A statement done
    // with goes back to the connection, which hands it out again for the same text while the
    // file's schema is the one it was prepared for.
    Statement prepare(const QString& sql, DbError* error) const;
    // Runs SQL text without parameters (several statements allowed).
    bool exec(const QString& sql, DbError* error) const;
    // Runs one statement with parameters to its end.
    bool run(const QString& sql, const std::vector<Value>& params, DbError* error) const;
    int changes() const;
    DbError lastError() const;

private:
    Connection(sqlite3* db, QString path);
    // The file's schema version (PRAGMA schema_version); -1 when it cannot be read.
    int schemaVersion() const;

    sqlite3* m_db;
    QString m_path;
    std::shared_ptr<IdleStatements> m_idle;
    mutable Statement m_schemaVersion;
};

} // namespace vantor::db
