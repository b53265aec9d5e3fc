#include "HeldDatabase.h"

#include "db/EngineFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace tablfix {

namespace {

using Clock = std::chrono::steady_clock;

// The pause between two tries at a lock that is tried without waiting.
constexpr std::chrono::milliseconds kRetry(20);

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The first column of the first row a statement gives, as text.
int queryText(sqlite3* db, const char* sql, QString* text) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return code;
}

// One try at the hold; SQLITE_OK when it is taken. *inLog tells whether the file was found in
// write-ahead-log mode.
int tryHold(sqlite3* db, bool* inLog) {
    // The first read rolls back a journal left by a program that died while writing, and finds
    // a write-ahead log.
    int code = exec(db, "SELECT count(*) FROM main.sqlite_master");
    if (code != SQLITE_OK)
        return code;
    QString mode;
    if ((code = queryText(db, "PRAGMA main.journal_mode", &mode)) != SQLITE_OK)
        return code;
    // Part of such a file lies in its log, which another program may still be adding to and
    // which would stay beside the fresh file under the same name; back in the rollback journal
    // the file is whole by itself. The change needs the file to itself.
    *inLog = mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    if (*inLog) {
        if ((code = queryText(db, "PRAGMA main.journal_mode=DELETE", &mode)) != SQLITE_OK)
            return code;
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return SQLITE_BUSY;
    }
    code = exec(db, "BEGIN IMMEDIATE");
    if ((code & 0xff) != SQLITE_READONLY)
        return code;
    // A file we may only read: its read lock still keeps any writer from committing.
    if ((code = exec(db, "BEGIN")) != SQLITE_OK)
        return code;
    if ((code = exec(db, "SELECT count(*) FROM main.sqlite_master")) != SQLITE_OK)
        exec(db, "ROLLBACK");
    return code;
}

// Runs `attempt`, which must not wait inside the engine, again and again while it finds the
// file locked, until the deadline; `waiting` runs between the tries. The engine's own wait for
// the write lock would hold the lock that turns new readers away for all of its length.
int tryUntil(Clock::time_point deadline, const std::function<void()>& waiting,
             const std::function<int()>& attempt) {
    for (;;) {
        const int code = attempt();
        const Clock::time_point now = Clock::now();
        if (!isBusy(code) || now >= deadline)
            return code;
        if (waiting)
            waiting();
        std::this_thread::sleep_for(
            std::min<Clock::duration>(kRetry, std::max<Clock::duration>(deadline - now, {})));
    }
}

sqlite3_file* fileOf(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

} // namespace

HeldDatabase::Result HeldDatabase::hold(const QString& path, bool refuseLinks,
                                        std::chrono::milliseconds wait,
                                        const std::function<void()>& waiting,
                                        std::unique_ptr<HeldDatabase>* held, QString* error) {
    vantor::db::guardEngineFiles();
    vantor::db::takeRefusedFile();
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &raw,
                        SQLITE_OPEN_READWRITE | (refuseLinks ? SQLITE_OPEN_NOFOLLOW : 0), nullptr);
    Handle db(raw);
    if (opened != SQLITE_OK) {
        *error = raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                     : QString::fromUtf8(sqlite3_errstr(opened));
        if (const QString refused = vantor::db::takeRefusedFile(); !refused.isEmpty()) {
            *error = refused;
            return Result::NotAFileBeside;
        }
        return Result::NotEngines;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Rolling back a journal that a program left, or leaving the write-ahead log, needs the file
    // to itself: such a try must not wait inside the engine, where it would turn readers away.
    sqlite3_busy_timeout(db.get(), 0);
    bool inLog = false;
    const int code =
        tryUntil(Clock::now() + wait, waiting, [&db, &inLog] { return tryHold(db.get(), &inLog); });
    if (code == SQLITE_OK) {
        held->reset(new HeldDatabase(db.release(), path, waiting));
        return Result::Held;
    }
    *error = QString::fromUtf8(sqlite3_errstr(code));
    // The file may well be the engine's: what the engine would not open beside it is told.
    if (const QString refused = vantor::db::takeRefusedFile(); !refused.isEmpty()) {
        *error = refused;
        return Result::NotAFileBeside;
    }
    if (!isBusy(code))
        return Result::NotEngines;
    // Such a file is given up only when no other program has it open any more.
    return inLog ? Result::KeptOpen : Result::InUse;
}

HeldDatabase::~HeldDatabase() {
    exec(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
}

bool HeldDatabase::header(char* bytes, QString* error) const {
    sqlite3_file* file = fileOf(m_db);
    const int code = file ? file->pMethods->xRead(file, bytes, kHeaderBytes, 0) : SQLITE_MISUSE;
    // An empty file reads as zeros: the engine's empty database.
    if (code != SQLITE_OK && code != SQLITE_IOERR_SHORT_READ) {
        *error = QString::fromUtf8(sqlite3_errstr(code));
        return false;
    }
    return true;
}

HeldDatabase::Refresh HeldDatabase::replaceContent(const QString& freshPath,
                                                   std::chrono::milliseconds wait, QString* error) {
    // Any commit of another program changes the header (its change counter at least): the
    // header as the hold kept it tells whether the content copied is still the file's.
    char held[kHeaderBytes] = {};
    m_failureCode = 0;
    m_rolledBack = true;
    if (sqlite3_get_autocommit(m_db)) {
        *error = QStringLiteral("a fájl zárolása megszűnt");
        return Refresh::Failed;
    }
    if (!header(held, error))
        return Refresh::Failed;
    vantor::db::guardEngineFiles();
    sqlite3* raw = nullptr;
    // The run made the fresh file: a link put in its place is refused, not read.
    int code = sqlite3_open_v2(freshPath.toUtf8().constData(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Handle fresh(raw);
    QString pages;
    if (code == SQLITE_OK) {
        // The fresh file is ours alone, so its unused pages can go before it is copied: the
        // user's file takes its size.
        QString unused;
        if (queryText(fresh.get(), "PRAGMA main.freelist_count", &unused) == SQLITE_OK &&
            unused.toLongLong() > 0)
            exec(fresh.get(), "VACUUM");
        code = queryText(fresh.get(), "PRAGMA main.page_count", &pages);
    }
    // A file of no pages would be copied, and committed, at the first step; with its first
    // page the copy waits for the check below.
    if (code == SQLITE_OK && pages.toLongLong() == 0)
        code = exec(fresh.get(), "PRAGMA main.user_version = 0");
    if (code != SQLITE_OK) {
        m_failureCode = code;
        *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
        return Refresh::Failed;
    }

    // The engine copies into a file only outside a transaction of its connection: the hold
    // ends, and the copy's own write lock follows at once. Readers are waited for, up to
    // `wait`, before the pages are written.
    exec(m_db, "ROLLBACK");
    sqlite3_busy_timeout(m_db, 0);
    const Clock::time_point deadline = Clock::now() + std::max(wait, std::chrono::milliseconds(0));
    sqlite3_backup* copy = sqlite3_backup_init(m_db, "main", fresh.get(), "main");
    if (!copy) {
        m_failureCode = sqlite3_extended_errcode(m_db);
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return Refresh::Failed;
    }
    // The first step takes the file's write lock and copies nothing yet. A step that finds
    // the file locked lets go of everything and may be taken again.
    code = tryUntil(deadline, m_waiting, [copy] { return sqlite3_backup_step(copy, 0); });
    char locked[kHeaderBytes] = {};
    bool written = false;
    if (code == SQLITE_OK) {
        if (!header(locked, error))
            code = SQLITE_IOERR;
        else
            written = std::memcmp(held, locked, kHeaderBytes) != 0;
    }
    if (code == SQLITE_OK && !written)
        code = sqlite3_backup_step(copy, -1);
    // Before the last step the copy is dropped unwritten.
    const int finished = sqlite3_backup_finish(copy);
    if (code == SQLITE_DONE)
        code = finished;
    if (written)
        return Refresh::Written;
    if (code == SQLITE_OK)
        return Refresh::Done;
    m_failureCode = code;
    if (error->isEmpty())
        *error = QString::fromUtf8(sqlite3_errstr(code));
    // The engine writes no page before its journal is open: refused that, it wrote nothing.
    if (const QString refused = vantor::db::takeRefusedFile(); !refused.isEmpty()) {
        *error = refused;
        return Refresh::Failed;
    }
    if (isBusy(code))
        return Refresh::InUse;
    // A write that failed half-way (a full disk, say) leaves its journal hot beside a file
    // partly written: a program that may only read the file cannot use it, and the journal
    // looks like a file one may delete. It is played back now.
    m_rolledBack = rollBack(wait);
    return Refresh::Failed;
}

bool HeldDatabase::rollBack(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(m_db, 0);
    // Any read of the file plays back a journal left hot; it needs the file to itself.
    const int code =
        tryUntil(Clock::now() + std::max(wait, std::chrono::milliseconds(0)), m_waiting,
                 [this] { return exec(m_db, "SELECT count(*) FROM main.sqlite_master"); });
    return code == SQLITE_OK;
}

long long HeldDatabase::size(QString* error) const {
    sqlite3_file* file = fileOf(m_db);
    sqlite3_int64 bytes = 0;
    const int code = file ? file->pMethods->xFileSize(file, &bytes) : SQLITE_MISUSE;
    if (code != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(code));
        return -1;
    }
    return bytes;
}

bool HeldDatabase::read(char* buffer, int length, long long offset, QString* error) const {
    sqlite3_file* file = fileOf(m_db);
    const int code = file ? file->pMethods->xRead(file, buffer, length, offset) : SQLITE_MISUSE;
    if (code != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(code));
        return false;
    }
    return true;
}

} // namespace tablfix
