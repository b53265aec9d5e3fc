#include "TablfixMain.h"

#include "FolderNames.h"
#include "Form1.h"

#include "core/FileSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tablfix {

QString argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

bool isSilentSwitch(const QString& argumentText) {
    return argumentText.toLower() == QStringLiteral("/s");
}

int exitStatus(const RunReport& report) {
    switch (report.outcome) {
    case RunReport::Outcome::Completed:
        return report.losses.empty() ? 0 : 1;
    case RunReport::Outcome::Stopped:
        return 1;
    case RunReport::Outcome::Refused:
        return 2;
    }
    return 1;
}

namespace {

// Why root may not work in a folder of root's: other users may write into it, or into a
// folder it lies in (and may then put another folder in its place). Empty when none may.
QString writableByOthers(const QString& dataFolder) {
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    for (bool first = true; !folder.isEmpty(); first = false) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return QString();
        // A folder above with the sticky bit lets no one but root rename root's folder in it.
        const bool writable = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        const bool open =
            first ? writable : status.st_uid != 0 || (writable && !(status.st_mode & S_ISVTX));
        if (open) {
            const QString where =
                first ? QStringLiteral("Az adatkönyvtárba (%1)")
                            .arg(QDir::toNativeSeparators(dataFolder))
                      : QStringLiteral("Az adatkönyvtárat (%1) tartalmazó %2 könyvtárba")
                            .arg(QDir::toNativeSeparators(dataFolder),
                                 QDir::toNativeSeparators(folder));
            return QStringLiteral(
                       "%1 a rendszergazdán kívül más felhasználó is írhat, ezért a rendszergazda "
                       "nem futtathatja benne a karbantartást: egy oda tett hivatkozás a "
                       "rendszer fájljait is felülírathatná vele. Futtassa a Tablfixet az "
                       "adatkönyvtár egyik felhasználójaként! Egyetlen fájl sem változott.")
                .arg(where);
        }
        if (folder == QLatin1String("/"))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    return QString();
}

// Makes the process the folder's owner for good: first the groups, while it still may.
bool becomeOwner(const struct stat& folder, int* code) {
    const passwd* account = ::getpwuid(folder.st_uid);
    gid_t group = folder.st_gid;
    std::vector<gid_t> groups{group};
    if (account) {
        group = account->pw_gid;
        int count = 32;
        groups.resize(count);
        if (::getgrouplist(account->pw_name, group, groups.data(), &count) < 0) {
            groups.resize(count);
            ::getgrouplist(account->pw_name, group, groups.data(), &count);
        }
        groups.resize(count);
    }
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(group, group, group) != 0 ||
        ::setresuid(folder.st_uid, folder.st_uid, folder.st_uid) != 0) {
        *code = errno;
        return false;
    }
    // No way back to root may remain.
    if (::setuid(0) == 0 || ::geteuid() != folder.st_uid) {
        *code = EPERM;
        return false;
    }
    return true;
}

} // namespace

QString prepareToRun(RepairSettings& settings, const QStringList& files) {
    if (::geteuid() != 0)
        return QString();
    const QString dataFolder =
        settings.dataFolder.isEmpty() ? QDir::currentPath() : settings.dataFolder;
    // The folder is held from here on, and its owner is the one it has now: a folder put in its
    // place later is not the run's.
    const int fd =
        ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder {};
    // A folder that cannot be read is told by the run.
    if (fd < 0 || ::fstat(fd, &folder) != 0) {
        if (fd >= 0)
            ::close(fd);
        return QString();
    }
    settings.dataFolderFd = fd;
    if (folder.st_uid == 0) {
        const QString refusal = writableByOthers(dataFolder);
        // The run works by the path that was checked: a link on the way, which its owner could
        // point elsewhere, is not followed again.
        if (refusal.isEmpty())
            settings.dataFolder = QFileInfo(dataFolder).canonicalFilePath();
        return refusal;
    }
    settings.templates = std::make_shared<TemplateSet>(templateFolderOf(settings), files);
    int code = 0;
    if (!becomeOwner(folder, &code))
        return QStringLiteral("A Tablfix nem tudott az adatkönyvtár (%1) tulajdonosaként (%2) "
                              "futni: %3. Egyetlen fájl sem változott.")
            .arg(QDir::toNativeSeparators(dataFolder), userName(folder.st_uid),
                 vantor::systemErrorText(code));
    return QString();
}

int Main(const QStringList& arguments, const RepairSettings& given) {
    RepairSettings settings = given;
    if (const QString refusal = prepareToRun(settings); !refusal.isEmpty()) {
        showRefusal(refusal);
        RunReport refused;
        refused.outcome = RunReport::Outcome::Refused;
        return exitStatus(refused);
    }
    Form1 window(settings);
    window.show();
    if (!isSilentSwitch(argumentText(arguments)))
        return QApplication::exec();
    const RunReport report = window.Command1Click();
    window.close();
    return exitStatus(report);
}

} // namespace tablfix
