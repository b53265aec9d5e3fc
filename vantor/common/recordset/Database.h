#pragma once

#include "core/Value.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "recordset/Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vantor {

class Recordset;
class RowLock;

// The fields a walk reads of every row of a set while the set opens, and the walk: it gets
// each row's index in the set and the fields' values, in the order named.
struct RowVisit {
    QStringList fields;
    std::function<Status(int row, std::span<const Value> values)> visit;
};

// Resolves a database name as the windows write it: a bare file name against the current
// directory, or a folder path with "\" or "/" separators; the file name is matched without
// regard to case. Returns the path of the existing file, or the plain path when none matches.
QString resolveDatabasePath(const QString& databaseName);

// An open database file of the data folder, shared by the sets opened from it.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens an existing database file; nullptr and *status on failure, also when the folder
    // holds another file whose name differs from it only in case.
    static std::shared_ptr<Database> open(const QString& databaseName, Status* status);
    ~Database();

    // A new updatable set over a table name or a SELECT, in the record source's own order.
    std::unique_ptr<Recordset> openRecordset(const QString& recordSource, Status* status);
    // The rows of an updatable record source in the table's own order (row ids ascending)
    // instead of its ORDER BY: a walk whose rows do not depend on one another reads and stores
    // the table front to back, where the engine reads and writes it fastest. A source that
    // keeps only its first rows (TOP) keeps the same rows.
    std::unique_ptr<Recordset> openInRowIdOrder(const QString& recordSource, Status* status);
    // Opens a set as openRecordset() does and hands `visit` the named fields of each of its
    // rows, in the set's order, as the set's rows load: a walk that reads a few fields of every
    // row once then costs no reads of its own (a set in an order other than the table's reads
    // each row apart). A field the set lacks fails the open, and so does a failure of visit.
    std::unique_ptr<Recordset> openRecordset(const QString& recordSource, const RowVisit& visit,
                                             Status* status);
    // Runs an UPDATE, a DELETE or an INSERT ... SELECT ... FROM [file].[table]. Rows that the
    // target refuses (duplicate keys, too long texts) are left out without an error. Copying
    // from another file attaches it, which the engine refuses inside a transaction. An UPDATE
    // or a DELETE first takes the locks of the rows it changes (lockRowsForChange), in a
    // transaction of its own when none is open: when another holder has any of them it fails
    // with ErrRowLocked and changes nothing.
    Status execute(const QString& statement);
    // Takes the locks of the rows of a table that a change inside the open write transaction
    // is about to write: the rows that `where` (the engine's SQL over the table's columns; its
    // parameters, numbered as in the change, in `params`) picks, or every row when it is empty.
    // They are taken all at once without waiting and held until the transaction ends, so that
    // no other holder edits them meanwhile. Rows that this file's own sets are editing, and
    // rows the transaction holds already, count as held. ErrRowLocked when another holder has
    // any of them: then none is taken, and the change must not run.
    Status lockRowsForChange(const QString& tableName, const QString& where = QString(),
                             const std::vector<Value>& params = {});
    // Rows changed by the last execute() or deleteRows().
    int rowsAffected() const { return m_rowsAffected; }
    // Deletes the rows of a table that have these row ids (a set's rowIds(), or ids a query
    // found) as a set's deleteRow() would one by one, with one lock for the table when no
    // other holder has locked any of its rows: a row locked elsewhere stays (*locked counts
    // them), an id no longer in the table is passed over. Sets that hold those rows keep them
    // until they are read again. Inside a write transaction the deletes commit together.
    Status deleteRows(const QString& tableName, const std::vector<long long>& rowIds,
                      int* locked = nullptr);

    // Write transactions: between begin and commit every store, delete and execute on this
    // file (by any set opened from it) is kept or undone together. Not nested: a second
    // begin fails. begin waits for the file like any write (busy timeout) and then holds it
    // against other programs' writes until commit or rollback, so keep transactions short
    // (StoreBatch splits a long walk). A commit that fails rolls back. When the engine itself
    // undoes the transaction after a failed write, further writes fail until rollback.
    // After any rollback every set of this file forgets the values it read, and a set that
    // stored, deleted or loaded rows inside the transaction reads its rows again: rows added
    // in it disappear, deleted ones return, the current row stays current when it still
    // exists (else the first row), and the set's bookmarks become invalid.
    Status beginTransaction();
    Status commitTransaction();
    Status rollbackTransaction();
    bool inTransaction() const;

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
    std::unique_ptr<Recordset> openSet(const QString& recordSource, bool inRowIdOrder,
                                       const RowVisit* visit, Status* status);
    // Notices a rollback the engine made on its own (after a failed write) and tells the
    // sets; the caller's transaction stays begun, refusing writes, until commit or rollback.
    void settleTransaction() const;
    Status checkWritable() const;
    Status transactionLost() const;
    void endTransaction();

    std::unique_ptr<db::Connection> m_connection;
    std::vector<Recordset*> m_sets; // every set opened from this file, open or closed
    bool m_transactionOpen = false;
    mutable bool m_transactionLost = false;
    uint64_t m_transactionSerial = 0;
    mutable std::vector<std::unique_ptr<db::TableInfo>> m_tables;
    mutable bool m_tablesLoaded = false;
    int m_rowsAffected = 0;
    // The row locks of the changes inside the open transaction, and the row ids they hold by
    // table (folded name, ascending); given back when the transaction ends.
    std::vector<std::unique_ptr<RowLock>> m_changeLocks;
    std::map<QString, std::vector<long long>> m_changeLockedRows;
    friend class Recordset;
};

// A write transaction held for a scope: begun on construction, rolled back on destruction
// unless commit() succeeded. status() tells whether it could begin.
class WriteTransaction {
public:
    explicit WriteTransaction(std::shared_ptr<Database> database);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    const Status& status() const { return m_status; }
    // Commits; on failure the transaction is rolled back and the error returned.
    Status commit();
    Status rollback();

private:
    std::shared_ptr<Database> m_database;
    Status m_status;
    bool m_open = false;
};

} // namespace vantor
