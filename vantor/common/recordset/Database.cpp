/*
 * Opens database files and carries out the writes that go past a single set's current row. Data
 * sources that name the same file share one Database, and the sets opened from it register there,
 * so that a rollback can reach them. Record sources and statements pass through the SQL
 * translator, which looks tables up in this object's cache, before the engine sees them. A write
 * transaction has two states that must be kept in step: the flag here and the engine's own, which
 * the engine can end by itself after an error. Row locks taken for a change inside a transaction
 * live until that transaction ends.
 */
#include "Database.h"

#include "core/FileSystem.h"
#include "core/Names.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "sql/Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace vantor {

namespace {

// One connection per database file in this process, shared by every data source on it.
std::map<QString, std::weak_ptr<Database>>& openDatabases() {
    // The map holds weak pointers, so it keeps no file open: a connection closes with its last
    // user, and the expired entry stays until open() replaces it.
    static std::map<QString, std::weak_ptr<Database>> databases;
    return databases;
}

// True when two paths reach one file (by any name or link).
bool sameFile(const QString& a, const QString& b) {
    // Inode numbers are unique only within one device, so both numbers must match. A path that
    // cannot be examined counts as a different file.
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Status engineStatus(const db::DbError& error) {
    // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xFF gives 5, SQLITE_BUSY. Without the mask such a code would be told as a plain
    // engine error.
    const int primary = error.code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Status(ErrRowLocked,
                      QStringLiteral("Az adatbázist egy másik folyamat zárolta: ") + error.message);
    return Status(ErrEngine, error.message);
}

} // namespace

// Tries the name as written first, then searches its folder. With "adat\TORZS.DB" asked for and
// adat/torzs.db on disk, a case-sensitive file system misses the first try and the loop returns
// the stored spelling. Only the file name is matched this way; the folder part must be spelled as
// the file system wants it.
QString resolveDatabasePath(const QString& databaseName) {
    QString path = databaseName.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(QDir::current(), path);
    if (info.exists())
        return info.absoluteFilePath();
    const QDir folder = info.absoluteDir();
    const QString wanted = info.fileName();
    if (folder.exists())
        for (const QString& candidate : folder.entryList(QDir::Files | QDir::Hidden))
            if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
                return folder.filePath(candidate);
    return info.absoluteFilePath();
}

Database::Database(std::unique_ptr<db::Connection> connection)
    : m_connection(std::move(connection)) {}

// Defined here because the header only forward declares RowLock, and destroying the held locks
// needs the complete type.
Database::~Database() = default;

std::shared_ptr<Database> Database::open(const QString& databaseName, Status* status) {
    const QString path = resolveDatabasePath(databaseName);
    // Another program (Tablfix) might take the other of two names that differ only in case.
    const QFileInfo named(path);
    // This comes before the lookup of open databases, so a name with such a twin is refused even
    // when its file is already open.
    const QStringList alike = filesNamedAlike(named.absolutePath(), named.fileName());
    if (alike.size() > 1) {
        if (status)
            *status = Status(ErrFileNotFound, filesNamedAlikeText(named.absolutePath(), alike));
        return nullptr;
    }
    // The canonical path resolves links and relative parts, so different spellings of one path
    // give one key. It is empty when the file does not exist, which is how a missing file is
    // noticed.
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty()) {
        if (status)
            *status = Status(ErrFileNotFound, QStringLiteral("Nem található a fájl: ") + databaseName);
        return nullptr;
    }
    auto& databases = openDatabases();
    if (auto it = databases.find(key); it != databases.end())
        if (auto existing = it->second.lock()) {
            if (status)
                *status = {};
            return existing;
        }
    db::DbError error;
    auto connection = db::Connection::open(key, &error);
    if (!connection) {
        if (status)
            *status = Status(ErrFileNotFound,
                             QStringLiteral("Az adatbázis nem nyitható meg: %1 (%2)").arg(databaseName, error.message));
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared. The shared pointer is
    // required, since openSet() and execute() call shared_from_this().
    std::shared_ptr<Database> database(new Database(std::move(connection)));
    databases[key] = database;
    if (status)
        *status = {};
    return database;
}

std::vector<QString> Database::tableNames() const {
    db::DbError error;
    return db::tableNames(*m_connection, &error);
}

// Reads a table's description on first use and keeps it. A failed load is not remembered, so the
// next call tries again.
const db::TableInfo* Database::table(const QString& name) const {
    for (const auto& table : m_tables)
        if (sameName(table->name, name))
            return table.get();
    db::DbError error;
    auto loaded = db::loadTable(*m_connection, name, &error);
    if (!loaded)
        return nullptr;
    // Each description has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    m_tables.push_back(std::make_unique<db::TableInfo>(std::move(*loaded)));
    return m_tables.back().get();
}

long long Database::recordCount(const QString& tableName) const {
    const db::TableInfo* info = table(tableName);
    if (!info)
        return -1;
    db::DbError error;
    db::Statement stmt =
        m_connection->prepare(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(info->name), &error);
    if (!stmt.valid() || stmt.step() != db::Statement::Step::Row)
        return -1;
    return stmt.columnInt64(0);
}

Status Database::beginTransaction() {
    if (m_transactionOpen)
        return Status(ErrEngine, QStringLiteral("Már folyamatban van egy tranzakció: ") + path());
    db::DbError error;
    // IMMEDIATE takes the engine's write lock now, so a conflict with another writer shows here
    // and not at the first write. The flags change only after it succeeds.
    if (!m_connection->exec(QStringLiteral("BEGIN IMMEDIATE"), &error))
        return engineStatus(error);
    m_transactionOpen = true;
    m_transactionLost = false;
    // The serial tells one transaction from the next; the sets get it in afterRollback().
    ++m_transactionSerial;
    return {};
}

Status Database::commitTransaction() {
    if (!m_transactionOpen)
        return Status(ErrEngine, QStringLiteral("Nincs folyamatban tranzakció: ") + path());
    settleTransaction();
    // The engine has already undone the work, so there is nothing to commit. Settling has told the
    // sets; what is left is to end the transaction here and report the loss.
    if (m_transactionLost) {
        endTransaction();
        return transactionLost();
    }
    db::DbError error;
    if (m_connection->exec(QStringLiteral("COMMIT"), &error)) {
        endTransaction();
        return {};
    }
    // A commit that could not finish (another program reading too long) leaves the
    // transaction open: undo it, so that a failed commit never stores half of it later.
    db::DbError rollbackError;
    // Autocommit is off while the engine still has a transaction open. Some failures end it by
    // themselves, and a ROLLBACK would then be an error of its own.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        m_connection->exec(QStringLiteral("ROLLBACK"), &rollbackError);
    // Settling must come before endTransaction(): it tells the sets of the rollback only while the
    // transaction still counts as open.
    settleTransaction();
    endTransaction();
    return engineStatus(error);
}

// With no transaction open this succeeds and does nothing, so it can be called as cleanup after a
// failure.
Status Database::rollbackTransaction() {
    if (!m_transactionOpen)
        return {};
    db::DbError error;
    Status result;
    if (!sqlite3_get_autocommit(m_connection->handle()) &&
        !m_connection->exec(QStringLiteral("ROLLBACK"), &error))
        result = engineStatus(error);
    settleTransaction();
    endTransaction();
    return result;
}

// Stays true after the engine has undone the transaction by itself, until the caller commits or
// rolls back.
bool Database::inTransaction() const {
    return m_transactionOpen;
}

Status Database::checkWritable() const {
    settleTransaction();
    return m_transactionLost ? transactionLost() : Status();
}

Status Database::transactionLost() const {
    return Status(ErrEngine, QStringLiteral("A tranzakciót egy hiba miatt visszavonta az "
                                            "adatbázis-kezelő: ") +
                                 path());
}

void Database::settleTransaction() const {
    // Autocommit being on while a transaction counts as open means that the engine has rolled it
    // back. The lost flag makes sure the sets are told once per transaction.
    if (m_transactionOpen && !m_transactionLost && sqlite3_get_autocommit(m_connection->handle())) {
        m_transactionLost = true;
        for (Recordset* set : m_sets)
            set->afterRollback(m_transactionSerial);
    }
}

// The locks and the list of row ids they cover go together: ids left behind would make the next
// transaction take those rows for locked and skip them.
void Database::endTransaction() {
    m_transactionOpen = false;
    m_transactionLost = false;
    m_changeLocks.clear();
    m_changeLockedRows.clear();
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& recordSource, Status* status) {
    return openSet(recordSource, false, nullptr, status);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString& recordSource,
                                                   const RowVisit& visit, Status* status) {
    return openSet(recordSource, false, &visit, status);
}

std::unique_ptr<Recordset> Database::openInRowIdOrder(const QString& recordSource, Status* status) {
    return openSet(recordSource, true, nullptr, status);
}

std::unique_ptr<Recordset> Database::openSet(const QString& recordSource, bool inRowIdOrder,
                                             const RowVisit* visit, Status* status) {
    sql::TranslateError error;
    auto plan = sql::translateSelect(
        recordSource, [this](const QString& name) { return table(name); }, &error);
    if (!plan) {
        if (status)
            *status = Status(plan ? ErrSyntax : (error.message.isEmpty() ? ErrSyntax : ErrTableNotFound),
                             error.message.isEmpty() ? QStringLiteral("Érvénytelen SQL utasítás: ") + recordSource
                                                     : error.message);
        return nullptr;
    }
    if (inRowIdOrder && plan->readOnly()) {
        if (status)
            *status = Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető."));
        return nullptr;
    }
    // Without TOP the ORDER BY only arranges the rows and can be dropped. With TOP it also decides
    // which rows are kept, so it has to stay for the load.
    if (inRowIdOrder && plan->top == 0)
        plan->orderBy = {};
    std::unique_ptr<Recordset> set(new Recordset(shared_from_this(), recordSource, *plan));
    if (Status s = set->load(visit); !s) {
        if (status)
            *status = s;
        return nullptr;
    }
    // The kept rows are sorted afterwards: a TOP 3 that loads the keys 9, 2, 5 becomes 2, 5, 9. A
    // visit would have been given row indexes from before this sort; the openers above never ask
    // for both.
    if (inRowIdOrder && plan->top > 0) {
        std::sort(set->m_keys.begin(), set->m_keys.end());
        set->keysReplaced();
    }
    if (status)
        *status = {};
    return set;
}

Status Database::execute(const QString& statement) {
    // Reset first, so that a statement that fails early does not leave the count of the one
    // before.
    m_rowsAffected = 0;
    if (Status s = checkWritable(); !s)
        return s;
    sql::TranslateError error;
    const auto plan = sql::translateStatement(
        statement, [this](const QString& name) { return table(name); }, &error);
    if (!plan)
        return Status(ErrSyntax, error.message);
    // The rows are picked, locked and changed inside one transaction, so that no other
    // program's write can add a row to them between the lock and the change.
    std::optional<WriteTransaction> ownTransaction;
    if (!plan->changedTable.isEmpty()) {
        // A transaction the caller has open is used as it is, and the change then waits for the
        // caller's commit. One begun here is rolled back by its destructor on each early return
        // below.
        if (!inTransaction()) {
            ownTransaction.emplace(shared_from_this());
            if (!ownTransaction->status())
                return ownTransaction->status();
        }
        if (Status s = lockRowsForChange(plan->changedTable, plan->changedRows.sql,
                                         plan->changedRows.params);
            !s)
            return s;
    }
    db::DbError dbError;
    bool attached = false;
    const sql::Fragment* statementSql = &plan->sql;
    if (!plan->attachedFile.isEmpty()) {
        const QString path = resolveDatabasePath(plan->attachedFile);
        if (!QFileInfo::exists(path))
            return Status(ErrFileNotFound, QStringLiteral("Nem található a fájl: ") + plan->attachedFile);
        // A copy within the open file needs no attaching, so it also works inside a transaction.
        if (sameFile(path, this->path())) {
            statementSql = &plan->sameFileSql;
        } else {
            // The engine attaches another file only outside a transaction.
            if (inTransaction())
                return Status(ErrEngine, QStringLiteral("Másik adatbázisfájlból tranzakció közben "
                                                        "nem lehet másolni: ") +
                                             plan->attachedFile);
            // The path is bound as a parameter, so quotes in a file name need no escaping.
            if (!m_connection->run(QStringLiteral("ATTACH DATABASE ? AS src"), {Value::text(path)},
                                   &dbError))
                return Status(ErrEngine, dbError.message);
            attached = true;
        }
    }
    const bool ok = m_connection->run(statementSql->sql, statementSql->params, &dbError);
    if (ok)
        m_rowsAffected = m_connection->changes();
    // Detached whether or not the statement succeeded, before any return, so that the name src is
    // free for the next copy.
    if (attached) {
        db::DbError detachError;
        m_connection->exec(QStringLiteral("DETACH DATABASE src"), &detachError);
    }
    if (!ok)
        return Status(ErrEngine, dbError.message);
    if (ownTransaction) {
        if (Status s = ownTransaction->commit(); !s) {
            m_rowsAffected = 0;
            return s;
        }
    }
    return {};
}

Status Database::lockRowsForChange(const QString& tableName, const QString& where,
                                   const std::vector<Value>& params) {
    // The locks are given back by endTransaction(), so without an open transaction nothing would
    // release them.
    if (!m_transactionOpen)
        return Status(ErrEngine, QStringLiteral("Nincs folyamatban tranzakció: ") + path());
    if (Status s = checkWritable(); !s)
        return s;
    const db::TableInfo* info = table(tableName);
    if (!info)
        return Status(ErrTableNotFound, QStringLiteral("Nem található a tábla: ") + tableName);
    QString query = QStringLiteral("SELECT rowid FROM ") + db::quoteIdentifier(info->name);
    if (!where.isEmpty())
        query += QStringLiteral(" WHERE ") + where;
    // Ascending ids are needed below: the merge relies on them, and so do the binary searches of
    // the held rows in later calls.
    query += QStringLiteral(" ORDER BY rowid");
    db::DbError error;
    db::Statement rows = m_connection->prepare(query, &error);
    if (!rows.valid())
        return Status(ErrEngine, error.message);
    // By number: a condition may use fewer of the change's parameters than it has.
    const int marks = sqlite3_bind_parameter_count(rows.handle());
    // The engine reports the highest parameter number in use: a condition with only ?3 gives 3, so
    // the first three values are bound and ?3 gets its own. A condition with only ?1 binds one
    // value.
    for (int i = 0; i < marks && i < static_cast<int>(params.size()); ++i)
        rows.bind(i + 1, params[static_cast<size_t>(i)]);
    std::vector<long long> ids;
    for (db::Statement::Step step; (step = rows.step()) != db::Statement::Step::Done;) {
        if (step == db::Statement::Step::Error)
            return Status(ErrEngine, rows.error().message);
        ids.push_back(rows.columnInt64(0));
    }
    std::vector<long long> editing;
    for (const Recordset* set : m_sets)
        if (set->isOpen() && set->editMode() == Recordset::EditMode::Editing && set->m_plan.table &&
            sameName(set->m_plan.table->name, info->name))
            editing.push_back(set->rowId());
    // The sets come in no order of row ids, and the binary search below needs one.
    std::sort(editing.begin(), editing.end());
    std::vector<long long>& held = m_changeLockedRows[foldName(info->name)];
    std::vector<long long> wanted;
    // With ids 2, 5, 7, 9, row 5 held by the transaction and row 9 being edited by a set, 2 and 7
    // are left to lock. The held list then becomes 2, 5, 7; row 9 stays out of it because its lock
    // belongs to the set.
    for (const long long id : ids)
        if (!std::binary_search(held.begin(), held.end(), id) &&
            !std::binary_search(editing.begin(), editing.end(), id))
            wanted.push_back(id);
    auto lock = std::make_unique<RowLock>();
    // Returns before the held list changes, so a refusal leaves the record of earlier locks as it
    // was.
    if (!lock->acquireRows(path(), info->name, wanted))
        return rowLockedElsewhere();
    std::vector<long long> merged;
    merged.reserve(held.size() + wanted.size());
    std::merge(held.begin(), held.end(), wanted.begin(), wanted.end(), std::back_inserter(merged));
    held = std::move(merged);
    m_changeLocks.push_back(std::move(lock));
    return {};
}

Status Database::deleteRows(const QString& tableName, const std::vector<long long>& rowIds,
                            int* locked) {
    m_rowsAffected = 0;
    if (locked)
        *locked = 0;
    if (Status s = checkWritable(); !s)
        return s;
    const db::TableInfo* info = table(tableName);
    if (!info)
        return Status(ErrTableNotFound, QStringLiteral("Nem található a tábla: ") + tableName);
    db::DbError error;
    db::Statement stmt =
        m_connection->prepare(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(info->name) +
                                  QStringLiteral(" WHERE rowid = ?"),
                              &error);
    if (!stmt.valid())
        return Status(ErrEngine, error.message);
    RowLock tableLock;
    // One lock for the whole table spares a lock per row. When it is refused, the loop locks row
    // by row and skips those held elsewhere.
    const bool whole = tableLock.acquireTable(path(), info->name);
    RowLock rowLock; // each row's lock replaces the one before it
    for (const long long id : rowIds) {
        if (!whole && !rowLock.acquire(path(), info->name, id)) {
            if (locked)
                ++*locked;
            continue;
        }
        stmt.bindInt64(1, id);
        // An error ends the walk. Outside a transaction each earlier delete is already stored, and
        // the affected count includes it.
        if (stmt.step() == db::Statement::Step::Error)
            return Status(ErrEngine, stmt.error().message);
        // Adds 0 for an id no longer in the table. For ids 4, 8, 15 with 8 locked elsewhere and 15
        // gone, the count ends at 1 and *locked at 1.
        m_rowsAffected += m_connection->changes();
        stmt.reset();
    }
    return {};
}

WriteTransaction::WriteTransaction(std::shared_ptr<Database> database) : m_database(std::move(database)) {
    m_status = m_database ? m_database->beginTransaction()
                          : Status(ErrNoRecordset, QStringLiteral("Nincs nyitott adatbázis."));
    // Stays false when beginning failed, for example because a transaction was already open; the
    // destructor then leaves that outer transaction alone.
    m_open = m_status.ok();
}

WriteTransaction::~WriteTransaction() {
    if (m_open)
        m_database->rollbackTransaction();
}

Status WriteTransaction::commit() {
    // A transaction that never began returns the error of its beginning; a second commit, or one
    // after rollback(), gets an error of its own.
    if (!m_open)
        return m_status.ok() ? Status(ErrEngine, QStringLiteral("Nincs folyamatban tranzakció.")) : m_status;
    // Cleared before the outcome is known, since commitTransaction() ends the transaction even
    // when it fails. Left set, the destructor could roll back a later transaction begun on the
    // same database.
    m_open = false;
    Status s = m_database->commitTransaction();
    if (!s)
        m_database->rollbackTransaction();
    return s;
}

Status WriteTransaction::rollback() {
    if (!m_open)
        return {};
    m_open = false;
    return m_database->rollbackTransaction();
}

} // namespace vantor
