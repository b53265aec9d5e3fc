#include "FolderLock.h"

#include "core/FileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

QString FolderLock::fileName() {
    return QStringLiteral(".vantor.lock");
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

namespace {

// What stands under the lock file's name instead of a plain file, in words.
QString notAFileText(int folderFd, const QByteArray& name) {
    struct stat status {};
    QString what = QStringLiteral("nem közönséges fájl");
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            what = QStringLiteral("szimbolikus hivatkozás");
        else if (S_ISDIR(status.st_mode))
            what = QStringLiteral("könyvtár");
    }
    return QStringLiteral("a zárolófájl (%1) helyén %2 áll").arg(FolderLock::fileName(), what);
}

} // namespace

FolderLock::Result FolderLock::acquire(const QString& folder, Mode mode, QString* error) {
    // Only a handle to name things by: a folder its user may enter but not list still locks.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        release();
        if (error)
            *error = systemErrorText(errno);
        return Result::Failed;
    }
    const Result result = acquire(fd, mode, error);
    ::close(fd);
    return result;
}

FolderLock::Result FolderLock::acquire(int folderFd, Mode mode, QString* error) {
    release();
    const QByteArray name = QFile::encodeName(fileName());
    // Never through a link, which could make or lock a file anywhere, and never waiting on a
    // pipe put in the file's place.
    constexpr int kPlain = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | kPlain, 0666);
    int cause = errno;
    // A read-only data folder still has to be lockable when the lock file is already there.
    if (fd < 0 && (cause == EACCES || cause == EROFS || cause == EPERM)) {
        fd = ::openat(folderFd, name.constData(), O_RDONLY | kPlain);
        // Without a lock file the cause is that it cannot be made, not that it is missing.
        if (fd < 0 && errno != ENOENT)
            cause = errno;
    }
    struct stat status {};
    const bool plain = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!plain && (fd >= 0 || cause == ELOOP || cause == EISDIR || cause == ENXIO)) {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = notAFileText(folderFd, name);
        return Result::NotAFile;
    }
    if (fd < 0) {
        if (error)
            *error = systemErrorText(cause);
        return Result::Failed;
    }
    // flock() locks belong to the open file description: a second open of the same file, even
    // in this process, conflicts, and the kernel drops the lock when the process ends.
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return Result::Busy;
        if (error)
            *error = systemErrorText(code);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void FolderLock::release() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace vantor
