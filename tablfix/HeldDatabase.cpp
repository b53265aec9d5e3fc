#include "HeldDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace tablfix {

namespace {

using Clock = std::chrono::steady_clock;

// How long one try waits inside the engine before the window gets its events again.
constexpr std::chrono::milliseconds kSlice(200);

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

// One try at the hold; SQLITE_OK when it is taken.
int tryHold(sqlite3* db) {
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
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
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

sqlite3_file* fileOf(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

} // namespace

HeldDatabase::Result HeldDatabase::hold(const QString& path, std::chrono::milliseconds wait,
                                        const std::function<void()>& waiting,
                                        std::unique_ptr<HeldDatabase>* held, QString* error) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Handle db(raw);
    if (opened != SQLITE_OK) {
        *error = raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                     : QString::fromUtf8(sqlite3_errstr(opened));
        return Result::NotEngines;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        sqlite3_busy_timeout(
            db.get(),
            static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), kSlice).count()));
        const int code = tryHold(db.get());
        if (code == SQLITE_OK) {
            held->reset(new HeldDatabase(db.release(), path));
            return Result::Held;
        }
        if (!isBusy(code)) {
            *error = QString::fromUtf8(sqlite3_errstr(code));
            return Result::NotEngines;
        }
        if (Clock::now() >= deadline) {
            *error = QString::fromUtf8(sqlite3_errstr(code));
            return Result::InUse;
        }
        if (waiting)
            waiting();
    }
}

HeldDatabase::~HeldDatabase() {
    exec(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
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
