#pragma once

#include <QString>

namespace vantor {

// An exclusive lock on one row of one table of a database file, held on a lock file beside
// the database ("<file>.lck") with an open-file-description byte-range lock: it excludes
// every other holder, in this process (each lock has its own descriptor) and in other
// processes, and it ends with the process.
class RowLock {
public:
    RowLock() = default;
    ~RowLock() { release(); }
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    // Takes the lock without waiting; false when another holder has it or the lock file
    // cannot be opened.
    bool acquire(const QString& databasePath, const QString& table, long long rowId);
    // Takes the locks of every row of the table at once, without waiting; false when another
    // holder has any of them or the lock file cannot be opened.
    bool acquireTable(const QString& databasePath, const QString& table);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vantor
