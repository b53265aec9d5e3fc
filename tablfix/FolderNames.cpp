/*
 * Looks up, judges and tidies names in one folder through a descriptor that the object only
 * borrows: nothing here closes it, so it must stay open for as long as the object is used. Two
 * lookups underlie the decisions: statusOf reports what a link leads to, linkStatusOf reports the
 * link itself. Where contents or modes are touched, openPlain first turns the name into a
 * descriptor of checked type, so the later steps act on that same file even if the name is
 * replaced meanwhile. Failures come back as an empty value, -1 or a finished message, not as
 * exceptions.
 */
#include "FolderNames.h"

#include "core/FileSystem.h"
#include "db/EngineFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace tablfix {

namespace {

QByteArray encoded(const QString& name) {
    return QFile::encodeName(name);
}

// The longest mode record the run writes, with room to spare; a longer file is not one.
constexpr int kModeRecordBytes = 32;

// The names the engine keeps beside a database file.
const char* const kEngineSuffixes[] = {"-journal", "-wal", "-shm"};

} // namespace

// getpwuid returns storage that a later call may overwrite, so the name is copied into a QString
// at once.
QString userName(uid_t user) {
    const passwd* account = ::getpwuid(user);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(user);
}

QString FolderNames::pathOf(const QString& name) const {
    return QDir::toNativeSeparators(QDir(m_path).filePath(name));
}

QStringList FolderNames::names() const {
    return vantor::namesInFolder(m_fd);
}

QStringList FolderNames::namesAlike(const QString& fileName) const {
    return vantor::namesAlike(names(), fileName);
}

// Because statusOf follows links, a link to a plain file counts here, while a dangling link or a
// folder drops out. The order of namesAlike is kept.
QStringList FolderNames::filesAlike(const QString& fileName) const {
    QStringList files;
    for (const QString& name : namesAlike(fileName))
        if (const std::optional<struct stat> status = statusOf(name);
            status && S_ISREG(status->st_mode))
            files << name;
    return files;
}

std::optional<struct stat> FolderNames::statusOf(const QString& name) const {
    struct stat status {};
    if (::fstatat(m_fd, encoded(name).constData(), &status, 0) != 0)
        return std::nullopt;
    return status;
}

std::optional<struct stat> FolderNames::linkStatusOf(const QString& name) const {
    struct stat status {};
    if (::fstatat(m_fd, encoded(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

QString FolderNames::resolvedPath(const QString& name) const {
    // The folder as the run holds it, wherever its path now leads.
    const QByteArray through =
        QByteArray("/proc/self/fd/") + QByteArray::number(m_fd) + '/' + encoded(name);
    char resolved[PATH_MAX];
    if (!::realpath(through.constData(), resolved))
        return QString();
    return QFile::decodeName(resolved);
}

// A name that does not exist also yields an empty answer, so a caller that needs the file to exist
// must check that separately.
QString FolderNames::whyNotADataFile(const QString& name) const {
    const std::optional<struct stat> itself = linkStatusOf(name);
    if (!itself || S_ISREG(itself->st_mode))
        return QString();
    QString what;
    if (S_ISLNK(itself->st_mode)) {
        char target[PATH_MAX] = {};
        // readlinkat adds no terminating zero, so the returned length sets the end of the text. A
        // failed read leaves the aim empty in the message but does not change the verdict.
        const ssize_t length =
            ::readlinkat(m_fd, encoded(name).constData(), target, sizeof target - 1);
        const QString aim = QDir::toNativeSeparators(
            length > 0 ? QFile::decodeName(QByteArray(target, length)) : QString());
        const std::optional<struct stat> led = statusOf(name);
        // The link's owner is judged before its target: a link made by a third user is refused
        // even when it leads to a plain file.
        if (const uid_t maker = ownerOf(name, *itself); maker != m_owner && maker != ::geteuid())
            what = QStringLiteral("%1 felhasználó hivatkozása (célja: %2); a program csak az "
                                  "adatkönyvtár tulajdonosának (%3) és a futtató "
                                  "felhasználónak a hivatkozását követi")
                       .arg(userName(maker), aim, userName(m_owner));
        else if (!led || !S_ISREG(led->st_mode))
            what = QStringLiteral("hivatkozás, amelynek célja (%1) nem érhető el közönséges "
                                  "fájlként")
                       .arg(aim);
        else
            return QString();
    } else if (S_ISDIR(itself->st_mode)) {
        what = QStringLiteral("nem adatbázisfájl, hanem könyvtár");
    } else {
        what = vantor::db::notAFileWords(itself->st_mode);
    }
    return QStringLiteral("Az adatkönyvtárban (%1) a(z) %2 %3, ezért a program nem "
                          "használja. Nevezze át vagy tegye máshová!")
        .arg(QDir::toNativeSeparators(m_path), name, what);
}

// Every name is tried even after one fails, so the message lists all that remain. For "a.db" these
// are "a.db", "a.db-journal", "a.db-wal" and "a.db-shm". A name that is already absent counts as
// removed.
QString FolderNames::clearMadeName(const QString& name) const {
    QStringList left;
    QStringList all{name};
    for (const char* suffix : kEngineSuffixes)
        all << name + QLatin1String(suffix);
    for (const QString& made : all) {
        const QByteArray bytes = encoded(made);
        if (::unlinkat(m_fd, bytes.constData(), 0) == 0 || errno == ENOENT)
            continue;
        int code = errno;
        // Linux answers EISDIR when a plain unlink meets a folder. The second attempt removes it
        // only if it is empty.
        if (code == EISDIR && ::unlinkat(m_fd, bytes.constData(), AT_REMOVEDIR) == 0)
            continue;
        // Still EISDIR here means the folder removal was tried and failed, so errno now holds the
        // more telling reason, such as a folder that is not empty.
        if (code == EISDIR)
            code = errno;
        const std::optional<struct stat> status = linkStatusOf(made);
        left << QStringLiteral("%1 (%2 felhasználóé): %3")
                    .arg(pathOf(made), status ? userName(status->st_uid) : QStringLiteral("?"),
                         vantor::systemErrorText(code));
    }
    if (left.isEmpty())
        return QString();
    return QStringLiteral("Az adatkönyvtárban egy korábbi futtatás vagy más felhasználó által "
                          "hagyott név nem törölhető: %1")
        .arg(left.join(QStringLiteral("; ")));
}

// O_NONBLOCK keeps the open from hanging on a pipe with no writer. The type is checked on the open
// descriptor rather than by name, so the file cannot be swapped between check and use. The caller
// closes the result.
int FolderNames::openPlain(const QString& name, int flags) const {
    const int fd =
        ::openat(m_fd, encoded(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString FolderNames::restoreRecordedMode(const QString& file, const QString& record) const {
    const int recordFd = openPlain(record, O_RDONLY);
    if (recordFd < 0)
        return QString();
    struct stat recordStatus {};
    ::fstat(recordFd, &recordStatus);
    // Only the file's owner can have had the run write it for the file: anyone else's record
    // would give the owner's file a mode of that user's choosing.
    const std::optional<struct stat> fileStatus =
        file.isEmpty() ? std::nullopt : linkStatusOf(file);
    // With no file to compare against, the record must belong to the folder's owner instead.
    const uid_t fileOwner = fileStatus ? ownerOf(file, *fileStatus) : m_owner;
    if (const uid_t maker = ownerOf(record, recordStatus); maker != fileOwner) {
        ::close(recordFd);
        return QStringLiteral("A(z) %1 nem a(z) %2 tulajdonosáé (%3), hanem %4 felhasználóé, "
                              "ezért a program nem vette figyelembe, és a helyén hagyta.")
            .arg(pathOf(record), file.isEmpty() ? QStringLiteral("adatfájl") : file,
                 userName(fileOwner), userName(maker));
    }
    char text[kModeRecordBytes + 1] = {};
    const ssize_t got =
        recordStatus.st_size <= kModeRecordBytes ? ::read(recordFd, text, kModeRecordBytes) : -1;
    ::close(recordFd);
    bool read = false;
    // The record holds octal digits: "444" becomes 0444. An overlong record or text that is not
    // octal leaves read false, so no file is opened and no mode is changed.
    const mode_t mode =
        got < 0 ? 0 : QString::fromLatin1(text, static_cast<int>(got)).trimmed().toUInt(&read, 8);
    const int fd = read && mode <= 07777 && !file.isEmpty() ? openPlain(file, O_RDONLY) : -1;
    struct stat status {};
    // The mode is put back only if the file still has exactly the recorded mode plus the owner's
    // write bit. With a record of 0444, a file at 0644 returns to 0444, while one at 0640 was
    // changed since and is left alone.
    const bool keep = fd >= 0 && ::fstat(fd, &status) == 0 &&
                      (status.st_mode & 07777) == (mode | S_IWUSR) && ::fchmod(fd, mode) != 0;
    if (fd >= 0)
        ::close(fd);
    // The record goes only after the mode has been set or found not to apply. If fchmod fails it
    // stays, so a later run can try again.
    if (!keep)
        ::unlinkat(m_fd, encoded(record).constData(), 0);
    return QString();
}

// A link standing at the name is refused whoever owns it, since linkStatusOf does not report it as
// a plain file.
bool FolderNames::mayReplaceRecord(const QString& record) const {
    const std::optional<struct stat> status = linkStatusOf(record);
    return !status || (S_ISREG(status->st_mode) && ownerOf(record, *status) == ::geteuid());
}

void FolderNames::removeUnfinishedCopies() const {
    for (const QString& folder : names()) {
        if (!folder.startsWith(QLatin1String("SAVE-")))
            continue;
        // O_DIRECTORY with O_NOFOLLOW passes over plain files and links named like a backup
        // folder. The copies are then checked and removed relative to this descriptor, so renaming
        // the folder meanwhile cannot redirect the removal.
        const int fd = ::openat(m_fd, encoded(folder).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (const QString& copy : vantor::namesInFolder(fd)) {
            const QByteArray name = encoded(copy);
            struct stat status {};
            if (name.endsWith(".part") &&
                ::fstatat(fd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(status.st_mode))
                ::unlinkat(fd, name.constData(), 0);
        }
        ::close(fd);
    }
}

// Reading access is enough for the open, as changing owner or mode depends on who owns the file,
// not on how it was opened. A name that cannot be opened is passed over silently, and a refused
// change of owner does not stop the mode from being set.
void FolderNames::takeOwner(const QString& name, const struct stat& from,
                            std::optional<mode_t> mode) const {
    const int fd = openPlain(name, O_RDONLY);
    if (fd < 0)
        return;
    // Before the mode: a change of owner clears the set-id bits.
    [[maybe_unused]] const int given = ::fchown(fd, from.st_uid, from.st_gid);
    if (mode)
        ::fchmod(fd, *mode);
    ::close(fd);
}

} // namespace tablfix
