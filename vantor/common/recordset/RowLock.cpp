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

// Locks bytes [start, start + length) of the database's lock file on a descriptor of its own;
// -1 when another holder has any of them.
int lockRange(const QString& databasePath, off_t start, off_t length) {
    const QByteArray path = (databasePath + QStringLiteral(".lck")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool RowLock::acquire(const QString& databasePath, const QString& table, long long rowId) {
    release();
    m_fd = lockRange(databasePath, lockOffset(table, rowId), 1);
    return m_fd >= 0;
}

bool RowLock::acquireTable(const QString& databasePath, const QString& table) {
    release();
    m_fd = lockRange(databasePath, lockOffset(table, 0), off_t(1) << kRowBits);
    return m_fd >= 0;
}

void RowLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace vantor
