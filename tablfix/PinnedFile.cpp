#include "PinnedFile.h"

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

namespace tablfix {

namespace {

using OpenCall = int (*)(const char*, int, int);

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, FileId>& pinned() {
    static std::map<std::string, FileId> files;
    return files;
}

OpenCall g_open = nullptr;

// What the engine calls to open a file: a pinned name is opened without following a link and
// must be the file it was pinned as; the names of its journal only without following a link.
int openPinned(const char* path, int flags, int mode) {
    std::optional<FileId> expected;
    bool journal = false;
    {
        const std::lock_guard<std::mutex> lock(registryMutex());
        const std::string name(path);
        for (const auto& [file, id] : pinned()) {
            if (name == file)
                expected = id;
            else if (name.size() > file.size() && name.compare(0, file.size(), file) == 0 &&
                     name[file.size()] == '-')
                journal = true;
        }
    }
    if (!expected && !journal)
        return g_open(path, flags, mode);
    const int fd = g_open(path, flags | O_NOFOLLOW, mode);
    if (fd < 0 || !expected)
        return fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != expected->device || status.st_ino != expected->inode) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

// Puts openPinned between the engine and the system, once.
void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        g_open = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        if (g_open)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(openPinned));
    });
}

} // namespace

PinnedFile::PinnedFile(const QString& path, FileId id) : m_path(QFile::encodeName(path)) {
    install();
    const std::lock_guard<std::mutex> lock(registryMutex());
    pinned()[m_path.toStdString()] = id;
}

PinnedFile::~PinnedFile() {
    const std::lock_guard<std::mutex> lock(registryMutex());
    pinned().erase(m_path.toStdString());
}

} // namespace tablfix
