/*
 * Opens SQLite files, runs statements on them and limits the wait for files that another program
 * holds. Connection::prepare() hands out a Statement whose deleter returns the engine's statement
 * to the connection's idle list, where the next prepare() of the same text finds it. The busy
 * handler sleeps in steps and counts the time waited per thread, while the time limit and the
 * listeners are shared by all connections. Engine failures go through engineError(), which adds
 * the refused file, if there was one.
 */
#include "Connection.h"

#include "db/EngineFiles.h"
#include "sql/DialectFunctions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vantor::db {

namespace {

int g_busyTimeoutMs = 5000;
std::function<void(bool)> g_busyWaitListener;
std::function<void(const QString&)> g_busyRefusalListener;

// The wait of the running command: what it has waited so far. On the user-interface thread it
// lasts until the thread returns to its event loop; elsewhere, for one statement.
struct CommandWait {
    std::chrono::milliseconds waited{0};
    bool begun = false;
    // Set while a call of endCommandWait() is queued, so that no second one is posted.
    bool endPosted = false;
};
// One per thread, so a wait elsewhere does not use up the time of the user-interface thread.
thread_local CommandWait t_wait;

// Without an application object there is no event loop to end a command, so the wait then counts
// per statement.
bool onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The state is cleared before the listener is called, so statements the listener runs start with a
// full wait; the old flag must therefore be saved first.
void endCommandWait() {
    const bool told = t_wait.begun;
    t_wait = CommandWait{};
    if (told && g_busyWaitListener)
        g_busyWaitListener(false);
}

// SQLite calls this when a lock blocks it: 1 makes it try again, 0 makes the statement fail as
// busy. With a limit of 5000 ms, a command whose first statement waited 3000 ms has 2000 ms left
// for all its later ones.
int busyHandler(void* connection, int count) {
    const bool eventThread = onEventThread();
    // SQLite passes 0 at the first call for a lock, which starts a new wait here. On the event
    // thread the time carries over until endCommandWait() runs.
    if (!eventThread && count == 0)
        t_wait = CommandWait{};
    const std::chrono::milliseconds budget(g_busyTimeoutMs);
    if (t_wait.waited >= budget) {
        if (g_busyRefusalListener)
            g_busyRefusalListener(static_cast<const Connection*>(connection)->path());
        return 0;
    }
    if (!t_wait.begun) {
        t_wait.begun = true;
        if (eventThread && !t_wait.endPosted) {
            t_wait.endPosted = true;
            // The call must be queued: a direct one would clear the time waited at every retry,
            // and the limit would never be reached.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &endCommandWait,
                                      Qt::QueuedConnection);
        }
        if (eventThread && g_busyWaitListener)
            g_busyWaitListener(true);
    }
    // Short steps at first (a momentary lock passes at once), longer ones later.
    const std::chrono::milliseconds step(std::clamp(1 << std::min(count, 6), 1, 50));
    // The steps are 1, 2, 4, 8, 16, 32 and then 50 ms, cut to what is left: at 4990 of 5000 ms the
    // pause is 10 ms.
    const std::chrono::milliseconds pause = std::min(step, budget - t_wait.waited);
    std::this_thread::sleep_for(pause);
    // Counts the pause asked for, not the time slept, so the real wait can be somewhat longer than
    // the limit.
    t_wait.waited += pause;
    return 1;
}

// Statements kept prepared per connection for their next use.
constexpr size_t kIdleStatements = 32;

// The engine's failure, its text preceded by what stood where it was refused a file, if it was.
DbError engineError(int code, const QString& message) {
    const QString refused = takeRefusedFile();
    if (refused.isEmpty())
        return DbError{code, message};
    return DbError{code, QStringLiteral("%1 (%2)").arg(refused, message), true};
}

} // namespace

// The statements a connection has prepared and nobody holds, the most recently used last.
struct IdleStatements {
    struct Entry {
        QByteArray sql;
        int schemaVersion;
        sqlite3_stmt* stmt;
    };
    // The list owns these statements; whoever takes an entry out must finalize it or hand it to a
    // new Release. The same text can stand here more than once, when two holders used it at the
    // same time.
    std::vector<Entry> entries;
    bool open = true; // false once the connection is closing

    void finalizeAll() {
        for (const Entry& entry : entries)
            sqlite3_finalize(entry.stmt);
        entries.clear();
    }
};

void Statement::Release::operator()(sqlite3_stmt* stmt) const {
    if (!stmt)
        return;
    // The shared pointer keeps the list alive after its connection is gone; the open flag then
    // tells a late statement to finalize itself.
    if (!idle || !idle->open || sql.isEmpty()) {
        sqlite3_finalize(stmt);
        return;
    }
    // The reset ends any read still open, and clearing the bindings keeps the old parameters from
    // reaching the next holder.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    idle->entries.push_back({sql, schemaVersion, stmt});
    // The 33rd entry pushes out the front one, which was returned longest ago.
    if (idle->entries.size() > kIdleStatements) {
        sqlite3_finalize(idle->entries.front().stmt);
        idle->entries.erase(idle->entries.begin());
    }
}

bool Statement::bindAll(const std::vector<Value>& params) {
    // Checked before the first bind, so a wrong count leaves the statement's parameters untouched.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(m_stmt.get()))
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        bind(static_cast<int>(i) + 1, params[i]);
    return true;
}

void Statement::bind(int index, const Value& value) {
    sqlite3_stmt* s = m_stmt.get();
    switch (value.kind()) {
    case Value::Kind::Empty:
        sqlite3_bind_int(s, index, 0);
        break;
    case Value::Kind::Null:
        sqlite3_bind_null(s, index);
        break;
    case Value::Kind::Int16:
    case Value::Kind::Int32:
        sqlite3_bind_int64(s, index, value.asInt());
        break;
    case Value::Kind::Double:
    case Value::Kind::Date:
        sqlite3_bind_double(s, index, value.asDouble());
        break;
    case Value::Kind::Bool:
        // True is stored as 1, although asDouble() gives -1 for it; columnValue() reads any
        // nonzero number as True.
        sqlite3_bind_int(s, index, value.asBool() ? 1 : 0);
        break;
    case Value::Kind::Text: {
        const QByteArray utf8 = value.asText().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the buffer is gone
        // at the end of this block.
        sqlite3_bind_text(s, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Takes whole numbers beyond 32 bits, for which Value has no kind of its own.
void Statement::bindInt64(int index, long long value) {
    sqlite3_bind_int64(m_stmt.get(), index, value);
}

// A held file shows up as Error too, once the busy handler has given up.
Statement::Step Statement::step() {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    return Step::Error;
}

// Every parameter is NULL afterwards and must be bound again. The result of the reset can be
// ignored, as it only repeats the failure step() has already reported.
void Statement::reset() {
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt.get()); }

bool Statement::columnIsNull(int column) const {
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}

long long Statement::columnInt64(int column) const {
    return sqlite3_column_int64(m_stmt.get(), column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(m_stmt.get(), column);
}

QString Statement::columnText(int column) const {
    // The text must be fetched before its length, because this call may convert the column to
    // UTF-8 and so change the byte count. An SQL NULL gives a null pointer with length 0, hence an
    // empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    const int bytes = sqlite3_column_bytes(m_stmt.get(), column);
    return QString::fromUtf8(text, bytes);
}

// The declared type decides the kind, since SQLite may hold any storage class in a column; the
// stored class decides only for Unknown.
Value Statement::columnValue(int column, FieldType type) const {
    sqlite3_stmt* s = m_stmt.get();
    // Read before any value is fetched, as a fetch may convert the column and leave its type
    // undefined.
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL)
        return Value::null();
    switch (type) {
    case FieldType::Bool:
        return Value::boolean(sqlite3_column_int64(s, column) != 0);
    case FieldType::Date:
        return Value::date(sqlite3_column_double(s, column));
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Counter: {
        // A value stored out of the field's range (by another program) is read as it is.
        if (storage == SQLITE_FLOAT)
            return Value::real(sqlite3_column_double(s, column));
        const long long v = sqlite3_column_int64(s, column);
        // A value too large for its type takes the next wider kind: 40000 in a Short field comes
        // back as Int32, 3000000000 in a Long field as Double.
        if ((type == FieldType::Byte || type == FieldType::Short) && v >= INT16_MIN && v <= INT16_MAX)
            return Value::int16(static_cast<int16_t>(v));
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Value::int32(static_cast<int32_t>(v));
        return Value::real(static_cast<double>(v));
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        return Value::real(sqlite3_column_double(s, column));
    case FieldType::Text:
    case FieldType::Memo:
        return Value::text(columnText(column));
    case FieldType::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        const long long v = sqlite3_column_int64(s, column);
        if (v >= INT32_MIN && v <= INT32_MAX)
            return Value::int32(static_cast<int32_t>(v));
        return Value::real(static_cast<double>(v));
    }
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(s, column));
    // Text and blobs both end here and are read as UTF-8.
    default:
        return Value::text(columnText(column));
    }
}

// SQLite keeps the error per connection, not per statement, so ask for it before anything else
// runs on the same connection.
DbError Statement::error() const {
    return engineError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

std::unique_ptr<Connection> Connection::open(const QString& path, DbError* error, bool create,
                                             bool refuseLinks) {
    guardEngineFiles();
    // The result is dropped on purpose, so that a refusal noted earlier is not blamed on this
    // opening.
    takeRefusedFile();
    sqlite3* db = nullptr;
    // The program uses a connection from its one thread only: the engine need not take its
    // mutex at every call (each read of a column took it).
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0) |
        (refuseLinks ? SQLITE_OPEN_NOFOLLOW : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                        : QStringLiteral("cannot open database"));
        // SQLite usually returns a handle even when opening fails. It must be closed, but only
        // after its message has been read; closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<Connection> connection(new Connection(db, path));
    // Installed before the first statement, so that the check below also waits for a held file.
    // The handler keeps this address to name the path, which works because a Connection is never
    // copied or moved.
    sqlite3_busy_handler(db, &busyHandler, connection.get());
    // A file that is not a database fails here, not at the first read.
    DbError probe;
    if (!connection->exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                                         "SELECT count(*) FROM sqlite_master;"),
                          &probe) ||
        !sql::registerDialectFunctions(db)) {
        // A zero code means the check passed and registering the functions failed. Returning then
        // destroys the connection, which closes the file.
        if (error)
            *error = probe.code ? probe : DbError{SQLITE_ERROR, QStringLiteral("cannot register functions")};
        return nullptr;
    }
    return connection;
}

void setBusyTimeout(int milliseconds) {
    // A negative time becomes 0, with which the busy handler refuses at its first call.
    g_busyTimeoutMs = std::max(0, milliseconds);
}

int busyTimeout() {
    return g_busyTimeoutMs;
}

std::function<void(bool waiting)> setBusyWaitListener(std::function<void(bool waiting)> listener) {
    // After the swap the parameter holds the former listener, which the caller can put back later.
    std::swap(g_busyWaitListener, listener);
    return listener;
}

std::function<void(const QString& path)>
setBusyRefusalListener(std::function<void(const QString& path)> listener) {
    std::swap(g_busyRefusalListener, listener);
    return listener;
}

// Takes over the open handle, which the destructor closes.
Connection::Connection(sqlite3* db, QString path)
    : m_db(db), m_path(std::move(path)), m_idle(std::make_shared<IdleStatements>()) {}

// The list is marked closed first, so statements still held elsewhere finalize themselves instead
// of coming back. sqlite3_close_v2 allows for these: the engine's connection lives on until the
// last of them is finalized.
Connection::~Connection() {
    m_idle->open = false;
    m_idle->finalizeAll();
    m_schemaVersion = Statement();
    sqlite3_close_v2(m_db);
}

// Uses the engine directly, since prepare() calls this method and would recurse without end. The
// statement is kept because a version is needed at nearly every prepare().
int Connection::schemaVersion() const {
    if (!m_schemaVersion.valid()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return -1;
        }
        // An empty Release has no idle list, so this statement is finalized with the connection
        // and never handed out.
        m_schemaVersion = Statement(m_db, stmt, Statement::Release{});
    }
    const int version = m_schemaVersion.step() == Statement::Step::Row
                            ? sqlite3_column_int(m_schemaVersion.handle(), 0)
                            : -1;
    // Without this reset the finished read would stay open and keep its lock on the file.
    sqlite3_reset(m_schemaVersion.handle());
    return version;
}

Statement Connection::prepare(const QString& sql, DbError* error) const {
    const QByteArray utf8 = sql.toUtf8();
    // A statement kept from an earlier use, while the schema it was prepared for stands: one
    // prepared before a table or a column went would fail where a new one fails to prepare.
    std::vector<IdleStatements::Entry>& idle = m_idle->entries;
    // Searches from the most recently returned entry back, and reads the schema version only once
    // a text matches.
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        if (it->sql != utf8)
            continue;
        const int version = schemaVersion();
        if (version < 0 || version != it->schemaVersion) {
            // A changed schema makes the other kept statements just as doubtful, so all go. The
            // loop must end here because its iterators are no longer valid.
            m_idle->finalizeAll();
            break;
        }
        sqlite3_stmt* stmt = it->stmt;
        // The base of a reverse iterator points one past its element, so the next one's base is
        // the entry itself. Taking it out keeps one statement from having two holders.
        idle.erase(std::next(it).base());
        return Statement(m_db, stmt, Statement::Release{m_idle, utf8, version});
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        sqlite3_finalize(stmt);
        return Statement();
    }
    const int version = schemaVersion();
    // When the version cannot be read the statement gets no idle list, so it is finalized after
    // use rather than reused unchecked.
    return Statement(m_db, stmt,
                     Statement::Release{version < 0 ? nullptr : m_idle, utf8, version});
}

// Stops at the first statement that fails; those before it keep their effect unless a transaction
// around them is rolled back. The message belongs to SQLite and must be released with
// sqlite3_free.
bool Connection::exec(const QString& sql, DbError* error) const {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = engineError(sqlite3_extended_errcode(m_db), QString::fromUtf8(message));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Connection::run(const QString& sql, const std::vector<Value>& params, DbError* error) const {
    Statement stmt = prepare(sql, error);
    if (!stmt.valid())
        return false;
    if (!stmt.bindAll(params)) {
        if (error)
            *error = DbError{SQLITE_RANGE, QStringLiteral("parameter count mismatch")};
        return false;
    }
    Statement::Step step;
    // Rows are dropped, but the statement must be stepped to Done: only then is its work complete
    // and, outside a transaction, committed.
    while ((step = stmt.step()) == Statement::Step::Row) {
    }
    if (step == Statement::Step::Error) {
        if (error)
            *error = stmt.error();
        return false;
    }
    return true;
}

// The count is that of the last completed INSERT, UPDATE or DELETE; a SELECT in between does not
// change it.
int Connection::changes() const { return sqlite3_changes(m_db); }

DbError Connection::lastError() const {
    return engineError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

} // namespace vantor::db
