#include "EngineFiles.h"

#include "core/FileSystem.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::db {

namespace {

// The system calls of the engine's file layer that touch a name, as the engine had them.
struct SystemCalls {
    int (*open)(const char*, int, int) = nullptr;
    int (*access)(const char*, int) = nullptr;
    int (*stat)(const char*, struct stat*) = nullptr;
    int (*lstat)(const char*, struct stat*) = nullptr;
    ssize_t (*readlink)(const char*, char*, size_t) = nullptr;
    int (*unlink)(const char*) = nullptr;
    int (*openDirectory)(const char*, int*) = nullptr;
};
SystemCalls g_real;

struct FileKey {
    dev_t device;
    ino_t inode;
};

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, FileKey>& pinnedNames() {
    static std::map<std::string, FileKey> names;
    return names;
}
std::map<std::string, int>& heldFolders() {
    static std::map<std::string, int> folders;
    return folders;
}

// The last refusal of this thread's engine.
struct Refusal {
    std::string path;
    mode_t mode = 0;
    // A plain file that is not this user's stood beside a pinned file, with its owner.
    std::optional<uid_t> stranger;
};
thread_local std::optional<Refusal> t_refusal;
// Set while the engine opens a folder to flush it, which is no file of its own.
thread_local bool t_openingFolder = false;

// Where a path lies in a held folder: its descriptor and the name inside it. The folder itself
// is the name ".".
struct InFolder {
    int fd = -1;
    std::string name;
};

std::optional<InFolder> heldPlace(const char* path) {
    const std::string whole(path);
    const std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto& [folder, fd] : heldFolders()) {
        if (whole == folder)
            return InFolder{fd, "."};
        if (whole.size() > folder.size() + 1 && whole.compare(0, folder.size(), folder) == 0 &&
            whole[folder.size()] == '/' && whole.find('/', folder.size() + 1) == std::string::npos)
            return InFolder{fd, whole.substr(folder.size() + 1)};
    }
    return std::nullopt;
}

std::optional<FileKey> pinOf(const char* path) {
    const std::lock_guard<std::mutex> lock(registryMutex());
    const auto found = pinnedNames().find(path);
    if (found == pinnedNames().end())
        return std::nullopt;
    return found->second;
}

// Whether the path is where the engine keeps the journal, log or shared memory of a pinned file.
bool besidePinned(const char* path) {
    const std::string name(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string ending(suffix);
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
            pinOf(name.substr(0, name.size() - ending.size()).c_str()))
            return true;
    }
    return false;
}

int lstatAt(const char* path, struct stat* status) {
    if (const std::optional<InFolder> place = heldPlace(path))
        return place->name == "."
                   ? ::fstat(place->fd, status)
                   : ::fstatat(place->fd, place->name.c_str(), status, AT_SYMLINK_NOFOLLOW);
    return g_real.lstat(path, status);
}

void noteRefusal(const char* path, mode_t mode) {
    t_refusal = Refusal{path, mode};
}

// Every file the engine opens: never through a link, never waiting on what is not a file
// (a pipe's open waits for its other end), and only a plain file is handed back.
int guardedOpen(const char* path, int flags, int mode) {
    // The engine seeds its random numbers from this device.
    if (t_openingFolder || std::string(path) == "/dev/urandom")
        return g_real.open(path, flags, mode);
    const int guarded = flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const std::optional<InFolder> place = heldPlace(path);
    const int fd = place ? ::openat(place->fd, place->name.c_str(), guarded, mode)
                         : g_real.open(path, guarded, mode);
    if (fd < 0) {
        const int code = errno;
        struct stat status {};
        if ((code == ELOOP || code == ENXIO || code == EISDIR) && lstatAt(path, &status) == 0)
            noteRefusal(path, status.st_mode);
        errno = code;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        noteRefusal(path, status.st_mode);
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (const std::optional<FileKey> pin = pinOf(path);
        pin && (status.st_dev != pin->device || status.st_ino != pin->inode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    // A pinned file is this user's alone, and so is all the engine keeps beside it: a journal
    // someone else put there would be played back into it.
    if (status.st_uid != ::geteuid() && besidePinned(path)) {
        t_refusal = Refusal{path, status.st_mode, status.st_uid};
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    // A plain file's reads and writes never wait anyway; the flag goes so that nothing reads
    // it otherwise.
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags >= 0)
        ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    return fd;
}

int guardedAccess(const char* path, int mode) {
    if (const std::optional<InFolder> place = heldPlace(path))
        return ::faccessat(place->fd, place->name.c_str(), mode, 0);
    return g_real.access(path, mode);
}

int guardedStat(const char* path, struct stat* status) {
    if (const std::optional<InFolder> place = heldPlace(path))
        return place->name == "." ? ::fstat(place->fd, status)
                                  : ::fstatat(place->fd, place->name.c_str(), status, 0);
    return g_real.stat(path, status);
}

int guardedLstat(const char* path, struct stat* status) {
    return lstatAt(path, status);
}

ssize_t guardedReadlink(const char* path, char* buffer, size_t size) {
    if (const std::optional<InFolder> place = heldPlace(path))
        return ::readlinkat(place->fd, place->name.c_str(), buffer, size);
    return g_real.readlink(path, buffer, size);
}

int guardedUnlink(const char* path) {
    if (const std::optional<InFolder> place = heldPlace(path))
        return ::unlinkat(place->fd, place->name.c_str(), 0);
    return g_real.unlink(path);
}

int guardedOpenDirectory(const char* file, int* fd) {
    std::string folder(file);
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (const std::optional<InFolder> place = heldPlace(folder.c_str())) {
        *fd = ::openat(place->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return *fd < 0 ? SQLITE_CANTOPEN : SQLITE_OK;
    }
    t_openingFolder = true;
    const int rc = g_real.openDirectory(file, fd);
    t_openingFolder = false;
    return rc;
}

template <typename Call>
bool replace(sqlite3_vfs* vfs, const char* name, Call* real, Call guarded) {
    *real = reinterpret_cast<Call>(vfs->xGetSystemCall(vfs, name));
    return *real && vfs->xSetSystemCall(
                        vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(guarded)) == SQLITE_OK;
}

} // namespace

void guardEngineFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        // Every file system of the engine on this system shares the one table of calls.
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        replace(vfs, "openDirectory", &g_real.openDirectory, &guardedOpenDirectory);
        replace(vfs, "access", &g_real.access, &guardedAccess);
        replace(vfs, "stat", &g_real.stat, &guardedStat);
        replace(vfs, "lstat", &g_real.lstat, &guardedLstat);
        replace(vfs, "readlink", &g_real.readlink, &guardedReadlink);
        replace(vfs, "unlink", &g_real.unlink, &guardedUnlink);
        replace(vfs, "open", &g_real.open, &guardedOpen);
    });
}

QString notAFileWords(mode_t mode) {
    if (S_ISLNK(mode))
        return QStringLiteral("szimbolikus hivatkozás");
    if (S_ISDIR(mode))
        return QStringLiteral("könyvtár");
    if (S_ISFIFO(mode))
        return QStringLiteral("csővezeték (FIFO)");
    return QStringLiteral("nem közönséges fájl");
}

namespace {

QString standsText(const QString& path, mode_t mode) {
    return QStringLiteral("a(z) %1 helyén %2 áll")
        .arg(QDir::toNativeSeparators(path), notAFileWords(mode));
}

} // namespace

QString takeRefusedFile() {
    if (!t_refusal)
        return QString();
    const Refusal refusal = *t_refusal;
    t_refusal.reset();
    const QString path = QFile::decodeName(QByteArray::fromStdString(refusal.path));
    if (refusal.stranger)
        return QStringLiteral("a(z) %1 helyén más felhasználó (%2) fájlja áll")
            .arg(QDir::toNativeSeparators(path), QString::number(*refusal.stranger));
    return standsText(path, refusal.mode);
}

QStringList engineNamesNotFiles(const QString& folder) {
    QStringList found;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return found;
    for (const QString& name : namesInFolder(fd)) {
        if (!name.endsWith(QLatin1String(".nlb"), Qt::CaseInsensitive) &&
            !name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            continue;
        // The engine looks for these beside every file it opens; the shared memory only
        // beside a file in write-ahead-log mode, which Vantor brings back to the journal.
        for (const char* suffix : {"-journal", "-wal"}) {
            const QString beside = name + QLatin1String(suffix);
            struct stat status {};
            if (::fstatat(fd, QFile::encodeName(beside).constData(), &status,
                          AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISREG(status.st_mode))
                found << standsText(QDir(folder).filePath(beside), status.st_mode);
        }
    }
    ::close(fd);
    return found;
}

PinnedName::PinnedName(const QString& path, dev_t device, ino_t inode)
    : m_path(QFile::encodeName(path)) {
    guardEngineFiles();
    const std::lock_guard<std::mutex> lock(registryMutex());
    pinnedNames()[m_path.toStdString()] = FileKey{device, inode};
}

PinnedName::~PinnedName() {
    const std::lock_guard<std::mutex> lock(registryMutex());
    pinnedNames().erase(m_path.toStdString());
}

HeldFolder::HeldFolder(const QString& path, int fd) : m_path(QFile::encodeName(path)) {
    guardEngineFiles();
    while (m_path.size() > 1 && m_path.endsWith('/'))
        m_path.chop(1);
    const std::lock_guard<std::mutex> lock(registryMutex());
    heldFolders()[m_path.toStdString()] = fd;
}

HeldFolder::~HeldFolder() {
    const std::lock_guard<std::mutex> lock(registryMutex());
    heldFolders().erase(m_path.toStdString());
}

} // namespace vantor::db
