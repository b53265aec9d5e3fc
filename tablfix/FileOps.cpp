#include "RepairRun.h"

#include "HeldDatabase.h"

#include "core/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tablfix {

namespace {

QString systemError(int code) {
    return vantor::systemErrorText(code);
}

// Flushes a file or a folder to the disk.
bool syncPath(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced)
        *error = systemError(code);
    return synced;
}

// Flushes the folder of a place to the disk.
void syncFolderOf(const Place& place) {
    QString ignored;
    if (place.folder == AT_FDCWD)
        syncPath(QFileInfo(place.path).absolutePath(), &ignored);
    else
        ::fsync(place.folder);
}

} // namespace

QString fileNameOf(const QString& entry) {
    const int cut =
        std::max(entry.lastIndexOf(QLatin1Char('\\')), entry.lastIndexOf(QLatin1Char('/')));
    return entry.mid(cut + 1);
}

bool FileOps::makeFolder(const Place& place, bool* existed, QString* error) {
    // Its own user's alone until it takes the data folder's owner and mode.
    if (::mkdirat(place.folder, QFile::encodeName(place.name).constData(), 0700) == 0) {
        syncFolderOf(place);
        return true;
    }
    const int code = errno;
    *existed = code == EEXIST;
    *error = systemError(code);
    return false;
}

namespace {

// Reads the next piece of a source into buffer: the bytes read, 0 at its end, -1 and *error
// when it cannot be read.
using PieceReader = std::function<long long(char* buffer, long long room, QString* error)>;

// Writes what read gives under a name that does not exist yet, into a file made by createFile;
// with `original`, the complete copy takes its owner, group and mode. The name appears only
// once the copy is complete and on disk; *made tells which file it is.
bool writeCopy(FileOps& files, const PieceReader& read, const struct stat* original,
               const QString& source, const Place& destination, FileId* made, QString* error) {
    struct stat existing {};
    if (::fstatat(destination.folder, QFile::encodeName(destination.name).constData(), &existing,
                  AT_SYMLINK_NOFOLLOW) == 0) {
        *error = QStringLiteral("%1 már létezik").arg(QDir::toNativeSeparators(destination.path));
        return false;
    }
    const Place partial{destination.folder, destination.name + QStringLiteral(".part"),
                        destination.path + QStringLiteral(".part")};
    const QByteArray partialName = QFile::encodeName(partial.name);
    ::unlinkat(partial.folder, partialName.constData(), 0);
    const int output = files.createFile(partial, error);
    if (output < 0)
        return false;
    // The system's own words for what failed: a full disk is "no space", not a "block".
    int code = 0;
    QString readError;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const long long got =
            read(buffer.data(), static_cast<long long>(buffer.size()), &readError);
        if (got <= 0)
            break;
        for (long long written = 0; written < got && code == 0;) {
            const ssize_t put = ::write(output, buffer.data() + written, got - written);
            if (put < 0 && errno != EINTR)
                code = errno;
            else if (put > 0)
                written += put;
        }
        if (code != 0)
            break;
    }
    // A backup keeps the owner and mode of its original, as a moved file would, as far as this
    // process may give them: only root may give it to another user, and a user only a group of
    // the user's own. The owner first: its change clears set-id bits.
    if (original && code == 0 && readError.isEmpty()) {
        [[maybe_unused]] const int given = ::fchown(output, original->st_uid, original->st_gid);
    }
    if (original && code == 0 && readError.isEmpty() &&
        ::fchmod(output, original->st_mode & 07777) != 0)
        code = errno;
    if (code == 0 && readError.isEmpty() && ::fsync(output) != 0)
        code = errno;
    struct stat written {};
    if (code == 0 && readError.isEmpty() && ::fstat(output, &written) != 0)
        code = errno;
    if (::close(output) != 0 && code == 0)
        code = errno;
    if (code != 0 || !readError.isEmpty()) {
        *error = readError.isEmpty()
                     ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(partial.path),
                                                    systemError(code))
                     : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), readError);
        ::unlinkat(partial.folder, partialName.constData(), 0);
        return false;
    }
    if (::renameat(partial.folder, partialName.constData(), destination.folder,
                   QFile::encodeName(destination.name).constData()) != 0) {
        *error = systemError(errno);
        ::unlinkat(partial.folder, partialName.constData(), 0);
        return false;
    }
    // The new name is safe only once its folder is on disk too.
    syncFolderOf(destination);
    *made = FileId{written.st_dev, written.st_ino};
    return true;
}

// Reads a file from its start to its end through fd.
PieceReader readerOf(int fd) {
    return [fd, offset = 0LL](char* buffer, long long room, QString* readError) mutable {
        for (;;) {
            const ssize_t got = ::pread(fd, buffer, room, offset);
            if (got >= 0) {
                offset += got;
                return static_cast<long long>(got);
            }
            if (errno != EINTR) {
                *readError = systemError(errno);
                return -1LL;
            }
        }
    };
}

} // namespace

int FileOps::createFile(const Place& place, QString* error) {
    const int fd = ::openat(place.folder, QFile::encodeName(place.name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        *error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(place.path), systemError(errno));
    return fd;
}

bool FileOps::copyFile(const Place& source, const Place& destination, const struct stat* original,
                       FileId* made, QString* error) {
    // A link that stands there was found to be one the run may follow; nothing but a plain
    // file is read, and a pipe is not waited on.
    const int input = ::openat(source.folder, QFile::encodeName(source.name).constData(),
                               O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (input < 0 || ::fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int code = input < 0 ? errno : ENXIO;
        if (input >= 0)
            ::close(input);
        *error =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source.path), systemError(code));
        return false;
    }
    const bool copied =
        writeCopy(*this, readerOf(input), original, source.path, destination, made, error);
    ::close(input);
    return copied;
}

bool FileOps::copyTemplate(const TemplateFile& source, const Place& destination, FileId* made,
                           QString* error) {
    return writeCopy(*this, readerOf(source.fd), nullptr, source.path, destination, made, error);
}

bool FileOps::copyHeldDatabase(const HeldDatabase& source, const struct stat& original,
                               const Place& destination, FileId* made, QString* error) {
    QString readError;
    const long long size = source.size(&readError);
    if (size < 0) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source.path()), readError);
        return false;
    }
    long long offset = 0;
    return writeCopy(
        *this,
        [&](char* buffer, long long room, QString* pieceError) -> long long {
            const int piece = static_cast<int>(std::min(room, size - offset));
            if (piece <= 0)
                return 0;
            if (!source.read(buffer, piece, offset, pieceError))
                return -1;
            offset += piece;
            return piece;
        },
        &original, source.path(), destination, made, error);
}

TemplateSet::TemplateSet(const QString& folder, const QStringList& entries) : m_folder(folder) {
    for (const QString& entry : entries) {
        const QString name = fileNameOf(entry);
        if (find(name))
            continue;
        const QStringList found = vantor::filesNamedAlike(folder, name);
        const int fd = found.isEmpty()
                           ? -1
                           : ::open(QFile::encodeName(QDir(folder).filePath(found[0])).constData(),
                                    O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            m_files.push_back(TemplateFile{QDir(folder).filePath(found[0]), fd});
    }
}

TemplateSet::~TemplateSet() {
    for (const TemplateFile& file : m_files)
        ::close(file.fd);
}

const TemplateFile* TemplateSet::find(const QString& fileName) const {
    for (const TemplateFile& file : m_files)
        if (QFileInfo(file.path).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return &file;
    return nullptr;
}

QString templateFolderOf(const RepairSettings& settings) {
    return settings.templateFolder.isEmpty()
               ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data"))
               : settings.templateFolder;
}

bool FileOps::replaceFile(const Place& source, const Place& target, QString* error) {
    const QByteArray sourceName = QFile::encodeName(source.name);
    const int fd = ::openat(source.folder, sourceName.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        *error = systemError(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (::renameat(source.folder, sourceName.constData(), target.folder,
                   QFile::encodeName(target.name).constData()) != 0) {
        *error = systemError(errno);
        return false;
    }
    // The new name is safe only once its folder is on disk too.
    syncFolderOf(target);
    return true;
}

HeldDatabase::Refresh FileOps::refreshInPlace(HeldDatabase& target, const QString& fresh,
                                              std::chrono::milliseconds wait, QString* error) {
    return target.replaceContent(fresh, wait, error);
}

} // namespace tablfix
