/*
 * Words system errors for the user and finds names that differ only in case. namesAlike does the
 * comparing for any list; filesNamedAlike hands it the files of a folder given by path. When that
 * yields several names, filesNamedAlikeText makes the message from them.
 */
#include "FileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vantor {

namespace {

QString causeOf(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("nincs elég hely a lemezen");
    case EDQUOT:
        return QStringLiteral("elfogyott a felhasználó lemezkvótája");
    case EACCES:
    case EPERM:
        return QStringLiteral("nincs hozzá jogosultság");
    case EROFS:
        return QStringLiteral("a lemez csak olvasható");
    case EIO:
        return QStringLiteral("a lemez olvasása vagy írása nem sikerült");
    case ENOENT:
        return QStringLiteral("nem létezik");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("más program használja");
    case EFBIG:
        return QStringLiteral("a fájl túl nagy");
    default:
        // An empty text means that no cause is known here; systemErrorText then shows the system's
        // text alone, without brackets.
        return QString();
    }
}

} // namespace

QString systemErrorText(int errorNumber) {
    const QString system = QString::fromLocal8Bit(std::strerror(errorNumber));
    const QString cause = causeOf(errorNumber);
    return cause.isEmpty() ? system : QStringLiteral("%1 (%2)").arg(cause, system);
}

QStringList namesInFolder(int folderFd) {
    QStringList found;
    // A handle of its own: reading the entries moves the handle's position.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!entries) {
        // After a success fdopendir owns fd and closedir closes it; only when it failed is the
        // handle still ours to close.
        if (fd >= 0)
            ::close(fd);
        return found;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            found << name;
    }
    ::closedir(entries);
    // readdir promises no order, so sorting makes the result repeatable.
    found.sort();
    return found;
}

QStringList namesAlike(const QStringList& names, const QString& fileName) {
    QStringList alike;
    for (const QString& candidate : names)
        if (candidate.compare(fileName, Qt::CaseInsensitive) == 0) {
            // For "Cikk.db" the list CIKK.DB, Cikk.db, cikk.db becomes Cikk.db, CIKK.DB, cikk.db,
            // so a caller can test the first name alone for an exact match.
            if (candidate == fileName)
                alike.prepend(candidate);
            else
                alike.append(candidate);
        }
    return alike;
}

QStringList filesNamedAlike(const QString& folder, const QString& fileName) {
    // Hidden and System widen the listing to dot files and to entries such as broken links, which
    // would otherwise be missed as namesakes.
    return namesAlike(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                      fileName);
}

QString filesNamedAlikeText(const QString& folder, const QStringList& names) {
    return QStringLiteral("Az adatkönyvtárban (%1) több fájl neve csak kis- és nagybetűben tér "
                          "el: %2. Nem dönthető el, melyik az érvényes, ezért a program egyiket sem "
                          "használja. Nevezze át vagy tegye máshová a fölöslegeset!")
        .arg(QDir::toNativeSeparators(folder), names.join(QStringLiteral(", ")));
}

} // namespace vantor
