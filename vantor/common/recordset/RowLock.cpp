#include "RowLock.h"

#include "core/Names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace vantor {

namespace {

// The byte of the lock file that stands for a row: 24 bits of the table name's hash above
// 36 bits of the row id.
off_t lockOffset(const QString& table, long long rowId) {
    uint32_t hash = 2166136261u;
    for (const char byte : foldName(table).toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    const uint64_t tablePart = static_cast<uint64_t>(hash & 0xFFFFFFu) << 36;
    const uint64_t rowPart = static_cast<uint64_t>(rowId) & ((uint64_t(1) << 36) - 1);
    return static_cast<off_t>(tablePart | rowPart);
}

} // namespace

bool RowLock::acquire(const QString& databasePath, const QString& table, long long rowId) {
    release();
    const QByteArray path = (databasePath + QStringLiteral(".lck")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockOffset(table, rowId);
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void RowLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace vantor
