#include "RowLock.h"

#include "core/Names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace vantor {

namespace {

constexpr int kRowBits = 36;

// The byte of the lock file that stands for a row: 24 bits of the table name's hash above
// 36 bits of the row id; a table's rows fill one range of 2^36 bytes.
off_t lockOffset(const QString& table, long long rowId) {
    uint32_t hash = 2166136261u;
    for (const char byte : foldName(table).toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    const uint64_t tablePart = static_cast<uint64_t>(hash & 0xFFFFFFu) << kRowBits;
    const uint64_t rowPart = static_cast<uint64_t>(rowId) & ((uint64_t(1) << kRowBits) - 1);
    return static_cast<off_t>(tablePart | rowPart);
}

bool setLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

RowLock::~RowLock() {
    if (m_fd >= 0)
        ::close(m_fd); // with the descriptor go its locks
}

// Locks bytes [start, start + length) of the database's lock file on this object's own
// descriptor; false when another holder has any of them.
bool RowLock::openLockFile(const QString& databasePath) {
    const QString lockFile = databasePath + QStringLiteral(".lck");
    if (m_fd >= 0 && lockFile != m_lockFile) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0) {
        m_fd = ::open(lockFile.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return false;
        m_lockFile = lockFile;
    }
    return true;
}

bool RowLock::lock(const QString& databasePath, long long start, long long length) {
    release();
    if (!openLockFile(databasePath))
        return false;
    if (!setLock(m_fd, F_WRLCK, static_cast<off_t>(start), static_cast<off_t>(length)))
        return false;
    m_held = true;
    m_start = start;
    m_length = length;
    return true;
}

bool RowLock::acquire(const QString& databasePath, const QString& table, long long rowId) {
    return lock(databasePath, lockOffset(table, rowId), 1);
}

bool RowLock::acquireTable(const QString& databasePath, const QString& table) {
    return lock(databasePath, lockOffset(table, 0), off_t(1) << kRowBits);
}

bool RowLock::acquireRange(const QString& databasePath, const QString& table, long long first,
                           long long last) {
    constexpr long long rowMask = (1LL << kRowBits) - 1;
    // A range that leaves the table's bytes (row ids past 2^36 wrap round) cannot be one lock.
    if (first < 0 || last < first || (first & ~rowMask) != (last & ~rowMask)) {
        release();
        return false;
    }
    return lock(databasePath, lockOffset(table, first), last - first + 1);
}

bool RowLock::acquireRows(const QString& databasePath, const QString& table,
                          std::span<const long long> rowIds) {
    release();
    if (rowIds.empty())
        return true;
    if (!openLockFile(databasePath))
        return false;
    // The whole table's range is given back at once, also after a refusal part of the way:
    // this descriptor holds nothing else of it.
    m_start = lockOffset(table, 0);
    m_length = 1LL << kRowBits;
    constexpr long long rowMask = (1LL << kRowBits) - 1;
    for (size_t first = 0; first < rowIds.size();) {
        size_t last = first;
        while (last + 1 < rowIds.size() && rowIds[last + 1] == rowIds[last] + 1 &&
               (rowIds[last + 1] & ~rowMask) == (rowIds[first] & ~rowMask))
            ++last;
        if (!setLock(m_fd, F_WRLCK, lockOffset(table, rowIds[first]),
                     static_cast<off_t>(last - first + 1))) {
            m_held = true;
            release();
            return false;
        }
        first = last + 1;
    }
    m_held = true;
    return true;
}

void RowLock::release() {
    if (!m_held)
        return;
    m_held = false;
    if (!setLock(m_fd, F_UNLCK, static_cast<off_t>(m_start), static_cast<off_t>(m_length))) {
        // A lock that cannot be given back goes with its descriptor.
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace vantor
