#pragma once

#include <QString>

#include <span>

namespace vantor {

// An exclusive lock on one row of one table of a database file, held on a lock file beside
// the database ("<file>.lck") with an open-file-description byte-range lock: it excludes
// every other holder, in this process (each lock has its own descriptor) and in other
// processes, and it ends with the process. The lock file stays open from the first lock to
// the end of the object, so that a walk locking row after row opens it once.
class RowLock {
public:
    RowLock() = default;
    ~RowLock();
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    // Takes the lock without waiting; false when another holder has it or the lock file
    // cannot be opened.
    bool acquire(const QString& databasePath, const QString& table, long long rowId);
    // Takes the locks of every row of the table at once, without waiting; false when another
    // holder has any of them or the lock file cannot be opened.
    bool acquireTable(const QString& databasePath, const QString& table);
    // Takes the locks of the rows whose row ids lie in [first, last] at once, without waiting
    // (rows of the table between them that a caller does not mean to touch are held too);
    // false when another holder has any of them.
    bool acquireRange(const QString& databasePath, const QString& table, long long first,
                      long long last);
    // Takes the locks of exactly these rows of the table at once (row ids ascending), without
    // waiting: all of them, or none when another holder has any of them (true, holding
    // nothing, for no rows). Each run of consecutive row ids is one range of the lock file.
    bool acquireRows(const QString& databasePath, const QString& table,
                     std::span<const long long> rowIds);
    void release();
    bool held() const { return m_held; }

private:
    bool lock(const QString& databasePath, long long start, long long length);
    bool openLockFile(const QString& databasePath);

    int m_fd = -1;
    QString m_lockFile; // the file m_fd is open on
    bool m_held = false;
    long long m_start = 0;
    long long m_length = 0;
};

} // namespace vantor
