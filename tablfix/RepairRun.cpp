#include "RepairRun.h"

#include "FolderNames.h"
#include "HeldDatabase.h"
#include "PinnedFile.h"

#include "core/FileSystem.h"
#include "core/FolderLock.h"
#include "db/Connection.h"
#include "db/EngineFiles.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tablfix {

namespace {

using vantor::Value;
using vantor::db::Connection;
using vantor::db::DbError;
using vantor::db::TableInfo;

// The engine's system tables of the old file format: never copied.
const QStringList kSkippedTableNames = {
    QStringLiteral("msysaces"),          QStringLiteral("msysmodules"),
    QStringLiteral("msysmodules2"),      QStringLiteral("msysobjects"),
    QStringLiteral("msysqueries"),       QStringLiteral("msysrelationships"),
    QStringLiteral("msysaccessobjects"), QStringLiteral("msysimexcolumns"),
    QStringLiteral("msysimexspecs"),
};
// Tables whose template rows give way to the user's rows.
const QStringList kReplacedTableNames = {
    QStringLiteral("users"),     QStringLiteral("felhasználóreg"), QStringLiteral("bettorzs"),
    QStringLiteral("paraméter"), QStringLiteral("bevet"),          QStringLiteral("kivet"),
};
const QString kNeverCopiedTable = QStringLiteral("betarolaskitarolas");

const QString kFileSource = QStringLiteral("Fájlrendszer");
const QString kEngineSource = QStringLiteral("Adatbázis-motor");
// The fresh file is assembled under the entry's name with this ending, beside the user's file.
const QString kAssemblySuffix = QStringLiteral(".tablfix-uj");
// While a read-only file has its owner's write right for the refresh, the mode it is to get back
// is kept beside it under the entry's name with this ending, in case the run is killed.
const QString kModeSuffix = QStringLiteral(".tablfix-jogok");

// How often a file is saved and assembled again when another program commits to it in the
// moment between the end of its hold and the engine's copy into it.
constexpr int kWrittenTries = 3;

// A file made by the run where the user had none: readable by all, written by its owner. It
// holds only its template's content.
constexpr mode_t kNewFileMode = 0644;

QString systemError(int code) {
    return vantor::systemErrorText(code);
}

// What an engine failure during the copy-back says about the two files.
enum class Failure {
    SourceDamaged, // the saved copy cannot be read where the rows lie
    Destination,   // the file being assembled cannot be written: no space, no right, I/O
    Other,         // the fresh table refused the statement
};

Failure classify(const DbError& error) {
    switch (error.code) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return Failure::SourceDamaged;
    default:
        break;
    }
    switch (error.code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure::SourceDamaged;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Destination;
    default:
        return Failure::Other;
    }
}

// The engine's text with its cause in the user's words.
QString engineErrorText(const DbError& error) {
    QString cause;
    switch (error.code & 0xff) {
    case SQLITE_FULL:
        cause = QStringLiteral("nincs elég hely a lemezen");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        cause = QStringLiteral("a fájl nem írható");
        break;
    case SQLITE_IOERR:
        cause = QStringLiteral("a lemez olvasása vagy írása nem sikerült");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        cause = QStringLiteral("sérült adatbázis");
        break;
    default:
        return error.message;
    }
    return QStringLiteral("%1 (%2)").arg(cause, error.message);
}

QString qualified(const QString& schema, const QString& table) {
    return schema + QLatin1Char('.') + vantor::db::quoteIdentifier(table);
}

// The name and definition, in turn, of every index of a table that does not refuse repeated
// keys.
QStringList plainIndexDefinitions(const Connection& connection, const QString& table) {
    QStringList definitions;
    DbError error;
    vantor::db::Statement stmt = connection.prepare(
        QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                       "tbl_name = ?1 AND sql IS NOT NULL"),
        &error);
    if (!stmt.valid())
        return definitions;
    stmt.bind(1, Value::text(table));
    while (stmt.step() == vantor::db::Statement::Step::Row) {
        const QString sql = stmt.columnText(1);
        if (sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
            continue;
        definitions << stmt.columnText(0) << sql;
    }
    return definitions;
}

// What decides whether the engine copies a table's index entries along with its records, by
// the name of each index of the table in that schema: whether it refuses repeated keys, its key
// columns with their order and collation, and any condition or expression it has.
QMap<QString, QString> indexShapes(const Connection& connection, const QString& schema,
                                   const QString& table) {
    QMap<QString, QString> shapes;
    DbError error;
    vantor::db::Statement list = connection.prepare(
        QStringLiteral("SELECT l.name, l.\"unique\", l.partial, m.sql "
                       "FROM pragma_index_list(?1, ?2) AS l LEFT JOIN %1.sqlite_master AS m "
                       "ON m.type = 'index' AND m.name = l.name")
            .arg(schema),
        &error);
    vantor::db::Statement keys = connection.prepare(
        QStringLiteral("SELECT cid, lower(coalesce(name, '')), \"desc\", lower(coll) FROM "
                       "pragma_index_xinfo(?1, ?2) WHERE key ORDER BY seqno"),
        &error);
    if (!list.valid() || !keys.valid())
        return shapes;
    list.bind(1, Value::text(table));
    list.bind(2, Value::text(schema));
    while (list.step() == vantor::db::Statement::Step::Row) {
        QString shape = QString::number(list.columnInt64(1));
        bool expression = list.columnInt64(2) != 0;
        keys.reset();
        keys.bind(1, Value::text(list.columnText(0)));
        keys.bind(2, Value::text(schema));
        while (keys.step() == vantor::db::Statement::Step::Row) {
            expression = expression || keys.columnInt64(0) < 0;
            shape += QStringLiteral("|%1 %2 %3")
                         .arg(keys.columnText(1))
                         .arg(keys.columnInt64(2))
                         .arg(keys.columnText(3));
        }
        // Such an index matches one of the other file only when it is written the same way.
        if (expression) {
            const QString sql = list.columnText(3).simplified();
            shape += QLatin1Char('|') +
                     sql.mid(sql.indexOf(QLatin1String(" ON "), 0, Qt::CaseInsensitive));
        }
        shapes.insert(list.columnText(0), shape);
    }
    return shapes;
}

// The single number a query gives; nullopt and *error when it fails.
std::optional<long long> queryNumber(const Connection& connection, const QString& sql,
                                     DbError* error) {
    vantor::db::Statement statement = connection.prepare(sql, error);
    if (!statement.valid())
        return std::nullopt;
    if (statement.step() != vantor::db::Statement::Step::Row) {
        *error = statement.error();
        return std::nullopt;
    }
    return statement.columnInt64(0);
}

// One refresh run over a list of files.
class Run {
public:
    Run(RepairWindow& window, const RepairSettings& settings, FileOps& files)
        : m_window(window), m_files(files),
          m_dataFolder(settings.dataFolder.isEmpty() ? QDir::currentPath() : settings.dataFolder),
          m_templateFolder(templateFolderOf(settings)), m_templates(settings.templates),
          m_start(settings.clock ? settings.clock() : QDateTime::currentDateTime()),
          m_inUseWait(settings.inUseWait), m_ownerOf(settings.ownerOf),
          m_givenFolderFd(settings.dataFolderFd) {}
    ~Run() {
        releaseHeld();
        m_heldBackup.reset();
        m_heldFolder.reset();
        if (m_backupFd >= 0) {
            // Only now may others of the folder's group reach the backups, as the folder lets
            // them: nothing can be put beside a saved copy while the run reads it.
            ::fchmod(m_backupFd, m_folderStatus.st_mode & 07777);
            ::close(m_backupFd);
        }
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }

    RunReport execute(const QStringList& files) {
        // The folder is held from here on: every name of it is reached through this handle, so
        // a folder put in its place while the run works receives nothing, and its owner is the
        // one found now.
        m_folderFd = m_givenFolderFd >= 0 ? ::fcntl(m_givenFolderFd, F_DUPFD_CLOEXEC, 0)
                                          : ::open(QFile::encodeName(m_dataFolder).constData(),
                                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0 || ::fstat(m_folderFd, &m_folderStatus) != 0) {
            m_report.outcome = RunReport::Outcome::Refused;
            m_window.RefuseRun(
                QStringLiteral("Az adatkönyvtár (%1) nem nyitható meg: %2")
                    .arg(QDir::toNativeSeparators(m_dataFolder), systemError(errno)));
            return m_report;
        }
        m_names.emplace(m_folderFd, m_dataFolder, m_folderStatus.st_uid, m_ownerOf);
        vantor::FolderLock lock;
        QString error;
        switch (lock.acquire(m_folderFd, vantor::FolderLock::Mode::Exclusive, &error)) {
        case vantor::FolderLock::Result::Acquired:
            break;
        case vantor::FolderLock::Result::Busy:
            m_report.outcome = RunReport::Outcome::Refused;
            m_window.RefuseRun(folderInUseText(m_dataFolder));
            return m_report;
        case vantor::FolderLock::Result::Failed:
            m_report.outcome = RunReport::Outcome::Refused;
            m_window.RefuseRun(QStringLiteral("Az adatkönyvtár (%1) nem zárolható: %2")
                                   .arg(QDir::toNativeSeparators(m_dataFolder), error));
            return m_report;
        case vantor::FolderLock::Result::NotAFile:
            m_report.outcome = RunReport::Outcome::Refused;
            m_window.RefuseRun(
                QStringLiteral("Az adatkönyvtárban (%1) %2, ezért a karbantartás nem indul el. "
                               "Törölje a(z) %3 nevet, majd indítsa újra a karbantartást! "
                               "Egyetlen fájl sem változott.")
                    .arg(QDir::toNativeSeparators(m_dataFolder), error,
                         vantor::FolderLock::fileName()));
            return m_report;
        }
        // The engine is given paths without links in them, and reaches the names of those
        // paths through the held folder.
        m_engineFolder = m_names->resolvedPath(QStringLiteral("."));
        if (m_engineFolder.isEmpty())
            m_engineFolder = QFileInfo(m_dataFolder).canonicalFilePath();
        m_heldFolder = std::make_unique<vantor::db::HeldFolder>(m_engineFolder, m_folderFd);
        if (!m_templates)
            m_templates = std::make_shared<TemplateSet>(m_templateFolder, files);
        giveLockFileToFolderOwner();
        m_window.BeginRun(static_cast<int>(files.size()));
        m_names->removeUnfinishedCopies();
        if (!makeBackupFolder())
            return m_report;
        for (const QString& entry : files)
            if (!refreshFile(entry))
                return m_report;
        m_window.EndRun(m_report);
        return m_report;
    }

private:
    // What a file's copy-back lets happen next.
    enum class Next { Install, KeepOriginal, Stop };

    // Puts a failed step to the user; false (after StopRun) when the user stops the run.
    bool ask(const QString& source, const QString& description) {
        if (m_window.AskContinue(source, description))
            return true;
        m_report.outcome = RunReport::Outcome::Stopped;
        m_window.StopRun();
        return false;
    }

    using Kind = RunReport::Loss::Kind;

    void lose(const QString& entry, const QString& table, long long rows, Kind kind,
              const QString& reason) {
        m_report.losses.push_back(RunReport::Loss{entry, table, rows, kind, reason});
    }

    // A name of the data folder as the run reaches it.
    Place inFolder(const QString& name) const {
        return Place{m_folderFd, name, QDir(m_dataFolder).filePath(name)};
    }

    // A lock file this run made (root's, in a user's folder) belongs to the folder's owner, as
    // any file the folder lacked: Vantor, run by that user, opens it for writing.
    void giveLockFileToFolderOwner() const {
        const std::optional<struct stat> lock =
            m_names->linkStatusOf(vantor::FolderLock::fileName());
        if (lock && lock->st_uid == ::geteuid() &&
            (lock->st_uid != m_folderStatus.st_uid || lock->st_gid != m_folderStatus.st_gid))
            m_names->takeOwner(vantor::FolderLock::fileName(), m_folderStatus);
    }

    // A new folder of its own: a run in the same second as an earlier one adds "-2", "-3", ...
    // It is opened once, as the folder just made, and every backup is made through that handle:
    // whatever is put under its name afterwards, a link to somewhere else included, receives
    // nothing. It stays this user's alone until the run ends.
    bool makeBackupFolder() {
        const QString base = backupFolderName(m_start);
        for (int attempt = 1;; ++attempt) {
            const QString name =
                attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
            const Place place = inFolder(name);
            bool existed = false;
            QString error;
            if (m_files.makeFolder(place, &existed, &error)) {
                const int fd = ::openat(m_folderFd, QFile::encodeName(name).constData(),
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                struct stat made {};
                if (fd < 0 || ::fstat(fd, &made) != 0 || made.st_uid != ::geteuid()) {
                    if (fd >= 0)
                        ::close(fd);
                    return ask(kFileSource,
                               QStringLiteral("A mentési könyvtár (%1) helyére létrehozása után "
                                              "más került, ezért a program nem ment bele.")
                                   .arg(QDir::toNativeSeparators(place.path)));
                }
                // The user's backups stay the user's, whoever runs the refresh.
                [[maybe_unused]] const int given =
                    ::fchown(fd, m_folderStatus.st_uid, m_folderStatus.st_gid);
                m_backupFd = fd;
                m_backupFolder = place.path;
                m_backupEngineFolder = QDir(m_engineFolder).filePath(name);
                m_heldBackup = std::make_unique<vantor::db::HeldFolder>(m_backupEngineFolder, fd);
                m_report.backupFolder = place.path;
                return true;
            }
            if (!existed)
                return ask(kFileSource,
                           QStringLiteral("A mentési könyvtár (%1) nem hozható létre: %2")
                               .arg(QDir::toNativeSeparators(place.path), error));
        }
    }

    // Whether a file of the list that the run has already refreshed, before or after, is the
    // file a name leads to; that entry, or empty.
    QString refreshedAs(const struct stat& status) const {
        for (const auto& [entry, id] : m_refreshed)
            if (id.device == status.st_dev && id.inode == status.st_ino)
                return entry;
        return QString();
    }

    void noteRefreshed(const QString& entry, const QString& name) {
        if (const std::optional<struct stat> status = m_names->statusOf(name))
            m_refreshed.emplace_back(entry, FileId{status->st_dev, status->st_ino});
    }

    // One entry of the list; false when the user stopped the run. `tries` counts the starts
    // over that a commit of another program after the copy has caused.
    bool refreshFile(const QString& entry, int tries = 0) {
        m_window.ShowFile(entry);
        const QString fileName = fileNameOf(entry);
        const QStringList alike = m_names->filesAlike(fileName);
        if (alike.size() > 1)
            return keepOriginal(entry, vantor::filesNamedAlikeText(m_dataFolder, alike));
        for (const QString& name : m_names->namesAlike(fileName))
            if (const QString odd = m_names->whyNotADataFile(name); !odd.isEmpty())
                return keepOriginal(entry, odd);
        const QString original = alike.value(0);
        const QString target = original.isEmpty() ? fileName : original;
        const QString assembly = fileName + kAssemblySuffix;
        // The same file as the engine is to open it: by a path without links.
        const QString engineAssembly = QDir(m_engineFolder).filePath(assembly);
        const QString modeRecord = fileName + kModeSuffix;
        // Left behind by a run that was killed (it never stood under the entry's name), or put
        // there by someone else: the engine would take a journal beside it for its own.
        if (const QString left = m_names->clearMadeName(assembly); !left.isEmpty())
            return keepOriginal(entry, left);
        if (const QString remark = m_names->restoreRecordedMode(original, modeRecord);
            !remark.isEmpty() && !m_report.remarks.contains(remark))
            m_report.remarks << remark;
        QString error;

        QString saved; // as the engine opens it
        QString savedName;
        FileId savedId;
        // The user's file as the user had it: its backup and its replacement take its owner,
        // group and mode.
        struct stat originalStatus {};
        if (!original.isEmpty()) {
            if (const std::optional<struct stat> status = m_names->statusOf(original))
                originalStatus = *status;
            else
                return keepOriginal(entry,
                                    QStringLiteral("A(z) %1 nem menthető a mentési könyvtárba: %2")
                                        .arg(entry, systemError(errno)));
            if (const QString first = refreshedAs(originalStatus); !first.isEmpty())
                return keepOriginal(entry,
                                    QStringLiteral("A(z) %1 ugyanarra a fájlra vezet, mint a(z) "
                                                   "%2, ezért a program másodszor nem frissíti")
                                        .arg(entry, first));
            makeWritable(original, modeRecord);
            // A plain file is opened through a path without links; the owner's link is followed.
            const std::optional<struct stat> itself = m_names->linkStatusOf(original);
            const bool link = itself && S_ISLNK(itself->st_mode);
            QString holdError;
            switch (HeldDatabase::hold(
                QDir(m_engineFolder).filePath(original), !link, m_inUseWait,
                [this] { m_window.ShowWaiting(); }, &m_held, &holdError)) {
            case HeldDatabase::Result::Held:
                break;
            case HeldDatabase::Result::InUse:
                return keepOriginal(entry, inUseText(entry, Use::Writing));
            case HeldDatabase::Result::KeptOpen:
                return keepOriginal(entry, inUseText(entry, Use::KeptOpen));
            case HeldDatabase::Result::NotAFileBeside:
                return keepOriginal(entry,
                                    QStringLiteral("Az adatkönyvtárban %1, ezért a program nem "
                                                   "nyitja meg a(z) %2 fájlt. Törölje azt a "
                                                   "nevet!")
                                        .arg(holdError, entry));
            case HeldDatabase::Result::NotEngines:
                // No program of the engine can be writing what the engine cannot read: the
                // file's bytes are saved as they are, and the copy-back says what it finds.
                releaseHeld();
                break;
            }
            // Under the name the file has in the data folder, so that copying it back gives
            // the same file, not a second one beside it.
            savedName = original;
            const Place savedPlace{m_backupFd, savedName, QDir(m_backupFolder).filePath(savedName)};
            saved = QDir(m_backupEngineFolder).filePath(savedName);
            const bool copied =
                m_backupFd >= 0 && (m_held ? m_files.copyHeldDatabase(*m_held, originalStatus,
                                                                      savedPlace, &savedId, &error)
                                           : m_files.copyFile(inFolder(original), savedPlace,
                                                              &originalStatus, &savedId, &error));
            if (!copied) {
                if (m_backupFd < 0)
                    error = QStringLiteral("nincs mentési könyvtár");
                return keepOriginal(entry,
                                    QStringLiteral("A(z) %1 nem menthető a mentési könyvtárba: %2")
                                        .arg(entry, error));
            }
        }

        const TemplateFile* templateFile = m_templates->find(fileName);
        if (!templateFile)
            error =
                QStringLiteral("A sablon nem található: %1")
                    .arg(QDir::toNativeSeparators(QDir(m_templates->folder()).filePath(fileName)));
        // The user's rows come into it: it stays this user's alone until it is put in place.
        FileId freshId;
        if (!templateFile ||
            !m_files.copyTemplate(*templateFile, inFolder(assembly), &freshId, &error)) {
            m_names->clearMadeName(assembly);
            return keepOriginal(
                entry, QStringLiteral("A(z) %1 sablonja nem másolható: %2").arg(entry, error));
        }
        // The engine opens the fresh file and the saved copy by name: only as the files made.
        const PinnedFile freshPin(engineAssembly, freshId);
        const std::unique_ptr<PinnedFile> savedPin =
            saved.isEmpty() ? nullptr : std::make_unique<PinnedFile>(saved, savedId);

        if (!original.isEmpty()) {
            const Next next = copyBack(entry, saved, engineAssembly);
            if (next != Next::Install) {
                m_names->clearMadeName(assembly);
                if (next == Next::Stop)
                    return false;
                m_window.EndFile();
                return true;
            }
        }

        // The user's file stays the file that other programs have open: its content is
        // replaced through the engine, and it keeps its name, its links and its mode.
        if (m_held) {
            const HeldDatabase::Refresh refreshed =
                m_files.refreshInPlace(*m_held, engineAssembly, m_inUseWait, &error);
            m_names->clearMadeName(assembly);
            switch (refreshed) {
            case HeldDatabase::Refresh::Done:
                break;
            case HeldDatabase::Refresh::InUse:
                return keepOriginal(entry, inUseText(entry, Use::Reading));
            case HeldDatabase::Refresh::Written:
                // The copy lacks that commit: the file is saved and assembled again.
                if (tries < kWrittenTries) {
                    releaseHeld();
                    ::unlinkat(m_backupFd, QFile::encodeName(savedName).constData(), 0);
                    std::erase_if(m_report.losses,
                                  [&](const RunReport::Loss& loss) { return loss.entry == entry; });
                    return refreshFile(entry, tries + 1);
                }
                return keepOriginal(entry, QStringLiteral("A(z) %1 fájlba egy másik program "
                                                          "újra meg újra írt a mentése után")
                                               .arg(entry));
            case HeldDatabase::Refresh::Failed: {
                const QString cause =
                    QStringLiteral("A(z) %1 nem írható felül: %2")
                        .arg(entry, engineErrorText(DbError{m_held->failureCode(), error}));
                if (m_held->rolledBack())
                    return keepOriginal(entry, cause);
                // Only the journal the engine left beside the file knows the old content now.
                return keepOriginal(
                    entry, cause,
                    QStringLiteral("nem frissült, és félbemaradt írását a program nem tudta "
                                   "visszavonni: a régi tartalmat a mellette álló %1-journal "
                                   "fájl őrzi, amelyet nem szabad törölni, mert a fájl következő "
                                   "megnyitása abból állítja helyre (a régi fájl a mentési "
                                   "könyvtárban is megvan)")
                        .arg(original));
            }
            }
            releaseHeld();
            noteRefreshed(entry, original);
            m_window.EndFile();
            return true;
        }

        // A new file, or one the engine cannot read, which no program can have open as a
        // database: the fresh file takes its place (the place of its target, for a link).
        // It keeps the owner, group and mode of the file it replaces; a new file belongs to
        // whoever owns the data folder.
        if (!original.isEmpty())
            m_names->takeOwner(assembly, originalStatus, originalStatus.st_mode & 07777);
        else
            m_names->takeOwner(assembly, m_folderStatus, kNewFileMode);
        const std::optional<struct stat> itself =
            original.isEmpty() ? std::nullopt : m_names->linkStatusOf(original);
        const QString resolved =
            itself && S_ISLNK(itself->st_mode) ? m_names->resolvedPath(original) : QString();
        if (!m_files.replaceFile(inFolder(assembly),
                                 resolved.isEmpty() ? inFolder(target) : Place::at(resolved),
                                 &error)) {
            m_names->clearMadeName(assembly);
            return keepOriginal(entry,
                                QStringLiteral("A(z) %1 nem cserélhető le: %2").arg(entry, error));
        }
        if (!original.isEmpty())
            m_refreshed.emplace_back(entry, FileId{originalStatus.st_dev, originalStatus.st_ino});
        noteRefreshed(entry, target);
        m_window.EndFile();
        return true;
    }

    // A file the user made read-only is written in place all the same, as its owner may: the
    // owner's write right is added for the hold and taken away again when the hold ends. The
    // mode to give back is on disk beside the file first, so that a run killed meanwhile leaves
    // it for the next run; without it the file stays read-only. Only a plain file of the folder:
    // a link's target keeps its mode, and a target that cannot be written is told.
    void makeWritable(const QString& name, const QString& record) {
        const int fd = m_names->openPlain(name, O_RDONLY);
        if (fd < 0)
            return;
        struct stat status {};
        if (::fstat(fd, &status) != 0 ||
            ::faccessat(m_folderFd, QFile::encodeName(name).constData(), W_OK, AT_EACCESS) == 0) {
            ::close(fd);
            return;
        }
        const mode_t mode = status.st_mode & 07777;
        QString error;
        if (writeModeRecord(record, mode, &error) && ::fchmod(fd, mode | S_IWUSR) == 0) {
            m_modeToRestore = ModeToRestore{fd, mode, record};
            return;
        }
        if (m_names->mayReplaceRecord(record))
            ::unlinkat(m_folderFd, QFile::encodeName(record).constData(), 0);
        ::close(fd);
    }

    // Another user's record is never removed or written over.
    bool writeModeRecord(const QString& record, mode_t mode, QString* error) {
        if (!m_names->mayReplaceRecord(record))
            return false;
        const QByteArray name = QFile::encodeName(record);
        ::unlinkat(m_folderFd, name.constData(), 0);
        const int fd = m_files.createFile(inFolder(record), error);
        if (fd < 0)
            return false;
        const QByteArray text = QByteArray::number(mode, 8) + '\n';
        const bool written =
            ::write(fd, text.constData(), text.size()) == text.size() && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written) {
            ::unlinkat(m_folderFd, name.constData(), 0);
            return false;
        }
        ::fsync(m_folderFd);
        return true;
    }

    // Ends the hold on the user's file, which gets back the mode it had.
    void releaseHeld() {
        m_held.reset();
        if (m_modeToRestore) {
            if (::fchmod(m_modeToRestore->fd, m_modeToRestore->mode) == 0 &&
                m_names->mayReplaceRecord(m_modeToRestore->record))
                ::unlinkat(m_folderFd, QFile::encodeName(m_modeToRestore->record).constData(), 0);
            ::close(m_modeToRestore->fd);
            m_modeToRestore.reset();
        }
    }

    // What another program did to the file for the whole wait.
    enum class Use {
        Writing,
        Reading,  // kept it from being written
        KeptOpen, // a file in write-ahead-log mode, given up only by every program closing it
    };

    QString inUseText(const QString& entry, Use use) const {
        const long long seconds =
            std::max(1LL, static_cast<long long>(std::ceil(m_inUseWait.count() / 1000.0)));
        QString text;
        switch (use) {
        case Use::Writing:
            text = QStringLiteral("A(z) %1 fájlt egy másik program éppen írja, és %2 másodperc "
                                  "várakozás alatt sem fejezte be");
            break;
        case Use::Reading:
            text = QStringLiteral("A(z) %1 fájlt egy másik program éppen olvassa, és %2 "
                                  "másodperc várakozás alatt sem engedte el");
            break;
        case Use::KeptOpen:
            text = QStringLiteral("A(z) %1 fájlt egy másik program nyitva tartja, és %2 "
                                  "másodperc várakozás alatt sem zárta be");
            break;
        }
        return text.arg(entry).arg(seconds);
    }

    // The file stays as the user had it (or absent, when there was none); the user decides
    // whether the run goes on.
    bool askKeepingOriginal(const QString& source, const QString& entry, const QString& cause,
                            const QString& what = QString()) {
        // Other programs may write the file again while the user reads the question.
        releaseHeld();
        // What the discarded assembly lacked no longer matters: the user's file is whole.
        std::erase_if(m_report.losses,
                      [&](const RunReport::Loss& loss) { return loss.entry == entry; });
        const QString outcome = !what.isEmpty() ? what
                                : m_names->namesAlike(fileNameOf(entry)).isEmpty()
                                    ? QStringLiteral("nem jött létre")
                                    : QStringLiteral("nem frissült, a régi fájl a helyén maradt");
        lose(entry, QString(), -1, Kind::Kept, QStringLiteral("%1 (%2)").arg(outcome, cause));
        const bool stopped = cause.endsWith(QLatin1Char('.')) || cause.endsWith(QLatin1Char('!'));
        return ask(source,
                   QStringLiteral("%1%2 A(z) %3 %4.")
                       .arg(cause, stopped ? QString() : QStringLiteral("."), entry, outcome));
    }

    bool keepOriginal(const QString& entry, const QString& description,
                      const QString& what = QString()) {
        if (!askKeepingOriginal(kFileSource, entry, description, what))
            return false;
        m_window.EndFile();
        return true;
    }

    // Copies the user's rows from the saved copy into the file being assembled.
    Next copyBack(const QString& entry, const QString& savedPath, const QString& freshPath) {
        DbError error;
        // Both are files the run made: a link put in the place of either is refused.
        std::unique_ptr<Connection> saved = Connection::open(savedPath, &error, false, true);
        // What stands beside the saved copy is no fault of the user's file, which stays whole.
        if (!saved && error.refused)
            return askKeepingOriginal(kEngineSource, entry,
                                      QStringLiteral("A(z) %1 mentett másolata nem nyitható meg: "
                                                     "%2")
                                          .arg(entry, error.message))
                       ? Next::KeepOriginal
                       : Next::Stop;
        if (!saved) {
            lose(entry, QString(), -1, Kind::Failed,
                 QStringLiteral("a mentett fájl nem olvasható, minden sora a mentésben maradt (%1)")
                     .arg(error.message));
            return ask(kEngineSource, QStringLiteral("%1: %2").arg(entry, error.message))
                       ? Next::Install
                       : Next::Stop;
        }
        std::unique_ptr<Connection> fresh = Connection::open(freshPath, &error, false, true);
        std::vector<QString> tables;
        if (fresh)
            tables = vantor::db::tableNames(*fresh, &error);
        if (!fresh || error.code != 0)
            return askKeepingOriginal(kEngineSource, entry,
                                      QStringLiteral("A(z) %1 sablonja nem nyitható meg: %2")
                                          .arg(entry, error.message))
                       ? Next::KeepOriginal
                       : Next::Stop;
        // The file is not in place yet: a crash only loses this assembly, so the engine need
        // not journal to disk or wait for the disk; it is flushed once before it is put in place.
        // A damaged page of the saved copy must fail when it is read, not yield garbage rows
        // that push real ones out; the engine checks each page's cells as it loads it.
        fresh->exec(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; "
                                   "PRAGMA cell_size_check=ON;"),
                    &error);
        if (!fresh->run(QStringLiteral("ATTACH DATABASE ?1 AS saved"), {Value::text(savedPath)},
                        &error)) {
            lose(entry, QString(), -1, Kind::Failed,
                 QStringLiteral("a mentett fájl nem olvasható, minden sora a mentésben maradt (%1)")
                     .arg(error.message));
            return ask(kEngineSource, QStringLiteral("%1: %2").arg(entry, error.message))
                       ? Next::Install
                       : Next::Stop;
        }

        m_window.BeginTables(static_cast<int>(tables.size()));
        for (const QString& name : tables) {
            m_window.ShowTable(name);
            const QString lower = name.toLower();
            // The engine has no linked tables, so only the system tables are passed over.
            if (kSkippedTableNames.contains(lower)) {
                m_window.StepTable();
                continue;
            }
            m_window.ShowCopying();
            // From here on a failure inside the file is counted, not asked about.
            DbError tableError;
            const std::optional<TableInfo> savedTable =
                vantor::db::loadTable(*saved, name, &tableError);
            if (!savedTable) {
                if (tableError.code != 0)
                    lose(entry, name, -1, Kind::Failed, tableError.message);
                m_window.StepTable();
                continue;
            }
            if (const std::optional<DbError> unwritable =
                    copyTableIfDue(entry, *fresh, name, *savedTable))
                return askKeepingOriginal(
                           kEngineSource, entry,
                           QStringLiteral("A(z) %1 / %2 sorai nem írhatók az új fájlba: %3")
                               .arg(entry, name, engineErrorText(*unwritable)))
                           ? Next::KeepOriginal
                           : Next::Stop;
            m_window.ClearStatus();
            m_window.StepTable();
        }
        noteDroppedTables(entry, *fresh, *saved, tables);
        fresh->exec(QStringLiteral("DETACH DATABASE saved"), &error);
        return Next::Install;
    }

    // A table of the user's file that the template no longer has takes no rows anywhere: the
    // closing message names it, with its rows, which stay in the backup.
    void noteDroppedTables(const QString& entry, const Connection& fresh, const Connection& saved,
                           const std::vector<QString>& freshTables) {
        DbError error;
        for (const QString& name : vantor::db::tableNames(saved, &error)) {
            const QString lower = name.toLower();
            if (kSkippedTableNames.contains(lower) ||
                std::any_of(freshTables.begin(), freshTables.end(), [&](const QString& table) {
                    return table.compare(name, Qt::CaseInsensitive) == 0;
                }))
                continue;
            DbError countError;
            const std::optional<long long> rows = queryNumber(
                fresh, QStringLiteral("SELECT count(*) FROM ") + qualified("saved", name),
                &countError);
            if (rows != 0)
                lose(entry, name, rows.value_or(-1), Kind::Dropped, QString());
        }
    }

    // Copies the saved rows of one table if its rules let it take them. A failure that leaves
    // the file being assembled unwritable is returned: the file cannot be finished.
    std::optional<DbError> copyTableIfDue(const QString& entry, const Connection& fresh,
                                          const QString& name, const TableInfo& savedTable) {
        DbError error;
        const std::optional<TableInfo> freshTable = vantor::db::loadTable(fresh, name, &error);
        if (!freshTable) {
            lose(entry, name, -1, Kind::Failed, error.message);
            return std::nullopt;
        }
        // A damaged saved table may not even count its rows; its readable rows are copied all
        // the same.
        std::optional<long long> savedRows = queryNumber(
            fresh, QStringLiteral("SELECT count(*) FROM ") + qualified("saved", savedTable.name),
            &error);
        if (!savedRows) {
            switch (classify(error)) {
            case Failure::Destination:
                return error;
            case Failure::Other:
                lose(entry, name, -1, Kind::Failed, error.message);
                return std::nullopt;
            case Failure::SourceDamaged:
                break;
            }
        }
        const QString lower = name.toLower();
        const bool replace = kReplacedTableNames.contains(lower);
        if (!replace) {
            if (lower == kNeverCopiedTable)
                return std::nullopt;
            const std::optional<long long> templateRows = queryNumber(
                fresh,
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + qualified("main", name) + ")",
                &error);
            if (!templateRows) {
                if (classify(error) == Failure::Destination)
                    return error;
                lose(entry, name, savedRows.value_or(-1), Kind::Failed, error.message);
                return std::nullopt;
            }
            if (*templateRows > 0 || savedRows == 0)
                return std::nullopt;
        }

        // The fields both copies share, in the saved table's order; each side spelled its way.
        // A Null where the fresh table wants a value and has a default takes the default, so
        // that the row is kept.
        QStringList savedFields;
        QStringList freshFields;
        bool defaultsTaken = false;
        for (const vantor::db::ColumnInfo& column : savedTable.columns) {
            const int index = freshTable->columnIndex(column.name);
            if (index < 0)
                continue;
            const vantor::db::ColumnInfo& target = freshTable->columns[index];
            QString value = vantor::db::quoteIdentifier(column.name);
            if (target.notNull && !column.notNull && !target.defaultSql.isEmpty()) {
                value = QStringLiteral("coalesce(%1, %2)").arg(value, target.defaultSql);
                defaultsTaken = true;
            }
            savedFields << value;
            freshFields << vantor::db::quoteIdentifier(target.name);
        }
        if (savedFields.isEmpty()) {
            if (savedRows != 0)
                lose(entry, name, savedRows.value_or(-1), Kind::Failed,
                     QStringLiteral("a két táblának nincs közös mezője"));
            return std::nullopt;
        }

        // When both copies have the same fields in the same order, "SELECT *" says the same and
        // lets the engine copy whole records, with the entries of every index, as long as each
        // index of the fresh table has its like in the saved one. The plain indexes that have
        // none are built once after the rows are in. Should a unique index have none, or the
        // layouts differ, the rows are inserted one by one: every plain index is then built
        // after them, several times faster than adding each row to each index. The unique ones
        // stay, so that the first of two rows with one key is kept, as always.
        const bool sameLayout =
            !defaultsTaken && savedFields.size() == static_cast<int>(savedTable.columns.size()) &&
            savedFields.size() == static_cast<int>(freshTable->columns.size()) &&
            savedFields == freshFields;
        const QStringList plainIndexes = plainIndexDefinitions(fresh, freshTable->name);
        QStringList unmatchedIndexes;
        if (sameLayout) {
            const QStringList savedShapes =
                indexShapes(fresh, QStringLiteral("saved"), savedTable.name).values();
            const QMap<QString, QString> freshShapes =
                indexShapes(fresh, QStringLiteral("main"), freshTable->name);
            for (auto index = freshShapes.cbegin(); index != freshShapes.cend(); ++index) {
                if (savedShapes.contains(index.value()))
                    continue;
                qsizetype plain = 0;
                while (plain < plainIndexes.size() && plainIndexes[plain] != index.key())
                    plain += 2;
                if (plain >= plainIndexes.size()) {
                    unmatchedIndexes = plainIndexes;
                    break;
                }
                unmatchedIndexes << plainIndexes[plain] << plainIndexes[plain + 1];
            }
        }
        const QString insert =
            QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %4")
                .arg(qualified("main", freshTable->name), freshFields.join(QLatin1Char(',')),
                     savedFields.join(QLatin1Char(',')), qualified("saved", savedTable.name));
        if (!savedRows)
            return copyReadableRows(entry, fresh, *freshTable, savedTable, std::nullopt, replace,
                                    insert, savedFields);

        // The engine's copy of whole records checks less of each record than reading its
        // fields does: when it fails, the fields are copied before the table counts as damaged.
        QStringList inserts{insert};
        if (sameLayout)
            inserts.prepend(
                QStringLiteral("INSERT OR IGNORE INTO %1 SELECT * FROM %2")
                    .arg(qualified("main", freshTable->name), qualified("saved", savedTable.name)));
        long long copied = 0;
        for (const QString& attempt : inserts) {
            const bool records = attempt != insert;
            const QStringList& rebuilt = records ? unmatchedIndexes : plainIndexes;
            // One transaction: the table ends with all the rows it takes, or as the template
            // made it.
            bool done = fresh.exec(QStringLiteral("BEGIN"), &error);
            if (done && replace)
                done = fresh.exec(
                    QStringLiteral("DELETE FROM ") + qualified("main", freshTable->name), &error);
            for (int i = 0; done && i < rebuilt.size(); i += 2)
                done = fresh.exec(QStringLiteral("DROP INDEX main.") +
                                      vantor::db::quoteIdentifier(rebuilt[i]),
                                  &error);
            if (done)
                done = fresh.run(attempt, {}, &error);
            copied = done ? fresh.changes() : 0;
            for (int i = 1; done && i < rebuilt.size(); i += 2)
                done = fresh.exec(rebuilt[i], &error);
            if (done)
                done = fresh.exec(QStringLiteral("COMMIT"), &error);
            if (done)
                break;
            DbError ignored;
            fresh.exec(QStringLiteral("ROLLBACK"), &ignored);
            if (classify(error) == Failure::Destination)
                return error;
            if (records)
                continue;
            // A damaged record may fail as anything ("string or blob too big"): whether the
            // saved table reads whole decides whether the damage is on the saved side.
            if (classify(error) == Failure::SourceDamaged ||
                readFailure(fresh, savedTable.name, savedFields))
                return copyReadableRows(entry, fresh, *freshTable, savedTable, savedRows, replace,
                                        insert, savedFields);
            lose(entry, name, *savedRows, Kind::Failed, error.message);
            return std::nullopt;
        }
        if (copied < *savedRows)
            lose(entry, name, *savedRows - copied, Kind::Refused, QString());
        return std::nullopt;
    }

    // The rows of a damaged saved table that can still be read, copied range by range: a range
    // that fails is halved until the rows that cannot be read are singled out and skipped.
    std::optional<DbError> copyReadableRows(const QString& entry, const Connection& fresh,
                                            const TableInfo& freshTable,
                                            const TableInfo& savedTable,
                                            std::optional<long long> savedRows, bool replace,
                                            const QString& insert, const QStringList& savedFields) {
        DbError error;
        if (replace &&
            !fresh.exec(QStringLiteral("DELETE FROM ") + qualified("main", freshTable.name),
                        &error)) {
            if (classify(error) == Failure::Destination)
                return error;
            lose(entry, freshTable.name, savedRows.value_or(-1), Kind::Failed, error.message);
            return std::nullopt;
        }
        std::vector<long long> rowids;
        DbError damage;
        if (!readableRowids(fresh, savedTable.name, rowids, &damage)) {
            if (classify(damage) == Failure::Destination)
                return damage;
            lose(entry, freshTable.name, savedRows.value_or(-1), Kind::Failed, damage.message);
            return std::nullopt;
        }
        // A range reads one row past its end to know it is over; a single row is read alone,
        // so that a damaged neighbour does not take it along.
        vantor::db::Statement range =
            fresh.prepare(insert + QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2"), &error);
        vantor::db::Statement single =
            fresh.prepare(insert + QStringLiteral(" WHERE rowid = ?1"), &error);
        if (!range.valid() || !single.valid()) {
            if (classify(error) == Failure::Destination)
                return error;
            lose(entry, freshTable.name, savedRows.value_or(-1), Kind::Failed, error.message);
            return std::nullopt;
        }

        // Each range is a statement of its own, so a failing one leaves the others in place.
        // A range holds only rowids that follow each other without a gap: a gap may be a
        // damaged page, which a range would read through.
        constexpr size_t kRangeRows = 1024;
        std::vector<std::pair<size_t, size_t>> pending;
        for (size_t begin = 0; begin < rowids.size();) {
            size_t end = begin + 1;
            while (end < rowids.size() && end - begin < kRangeRows &&
                   rowids[end] == rowids[end - 1] + 1)
                ++end;
            pending.emplace_back(begin, end);
            begin = end;
        }
        std::reverse(pending.begin(), pending.end());
        long long inserted = 0;
        long long unreadable = 0;
        long long refused = 0;
        while (!pending.empty()) {
            const auto [begin, end] = pending.back();
            pending.pop_back();
            vantor::db::Statement& statement = end - begin > 1 ? range : single;
            statement.reset();
            statement.bindInt64(1, rowids[begin]);
            if (end - begin > 1)
                statement.bindInt64(2, rowids[end - 1]);
            if (statement.step() == vantor::db::Statement::Step::Done) {
                inserted += fresh.changes();
                continue;
            }
            error = statement.error();
            if (classify(error) == Failure::Destination)
                return error;
            if (end - begin > 1) {
                const size_t middle = begin + (end - begin) / 2;
                pending.emplace_back(middle, end);
                pending.emplace_back(begin, middle);
            } else if (const std::optional<DbError> unread =
                           readFailure(fresh, savedTable.name, savedFields, rowids[begin])) {
                damage = *unread;
                ++unreadable;
            } else {
                ++refused;
            }
        }
        // A range may also take rows that lay between the rowids read; the count of the saved
        // table, when it can be had, decides how many rows were not read.
        refused +=
            std::max(0LL, static_cast<long long>(rowids.size()) - unreadable - refused - inserted);
        if (savedRows)
            unreadable = std::max(0LL, *savedRows - inserted - refused);
        if (unreadable > 0 || !savedRows)
            lose(entry, freshTable.name, savedRows ? unreadable : -1, Kind::Unreadable,
                 damage.message);
        if (refused > 0)
            lose(entry, freshTable.name, refused, Kind::Refused, QString());
        return std::nullopt;
    }

    // Why the fields of the saved table, or of one of its rows, cannot be read; nullopt when
    // they can.
    static std::optional<DbError> readFailure(const Connection& fresh, const QString& table,
                                              const QStringList& fields,
                                              std::optional<long long> rowid = std::nullopt) {
        DbError error;
        vantor::db::Statement read =
            fresh.prepare(QStringLiteral("SELECT %1 FROM %2%3")
                              .arg(fields.join(QLatin1Char(',')), qualified("saved", table),
                                   rowid ? QStringLiteral(" WHERE rowid = ?1") : QString()),
                          &error);
        if (!read.valid())
            return error;
        if (rowid)
            read.bindInt64(1, *rowid);
        vantor::db::Statement::Step step;
        while ((step = read.step()) == vantor::db::Statement::Step::Row) {
        }
        if (step == vantor::db::Statement::Step::Error)
            return read.error();
        return std::nullopt;
    }

    // The rowids of the saved table that can be read, in order. A scan that meets a damaged
    // page stops there, or worse, yields rowids out of order from damaged cells; so each range
    // is read upwards from its start and downwards from its end, and what lies between two
    // damaged ends is halved and read the same way. False and *damage when the table cannot be
    // read for another reason; otherwise *damage receives the last damage met.
    static bool readableRowids(const Connection& fresh, const QString& table,
                               std::vector<long long>& rowids, DbError* damage) {
        const QString from = QStringLiteral("SELECT rowid FROM ") + qualified("saved", table);
        DbError error;
        vantor::db::Statement up =
            fresh.prepare(from + QStringLiteral(" WHERE rowid >= ?1 ORDER BY rowid"), &error);
        vantor::db::Statement down =
            fresh.prepare(from + QStringLiteral(" WHERE rowid <= ?1 ORDER BY rowid DESC"), &error);
        vantor::db::Statement before = fresh.prepare(
            from + QStringLiteral(" WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1"), &error);
        vantor::db::Statement after = fresh.prepare(
            from + QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid LIMIT 1"), &error);
        if (!up.valid() || !down.valid() || !before.valid() || !after.valid()) {
            *damage = error;
            return false;
        }
        bool failed = false;
        // Reads [low, high] from one end. Returns nullopt when that covered the whole range,
        // else the rowid from which (upwards) or up to which (downwards) it is still unread.
        // Rows past the range end the reading once they are believed.
        const auto scan = [&](bool upwards, long long low,
                              long long high) -> std::optional<long long> {
            vantor::db::Statement& query = upwards ? up : down;
            query.reset();
            query.bindInt64(1, upwards ? low : high);
            std::optional<long long> last;
            vantor::db::Statement::Step step;
            while ((step = query.step()) == vantor::db::Statement::Step::Row) {
                const long long rowid = query.columnInt64(0);
                // A row is believed when its real neighbour on this side, found from its own
                // page, is the row read before it (or lies outside the range): a damaged page
                // can yield rowids that belong elsewhere.
                vantor::db::Statement& check = upwards ? before : after;
                check.reset();
                check.bindInt64(1, rowid);
                const vantor::db::Statement::Step checked = check.step();
                bool believed = false;
                if (checked == vantor::db::Statement::Step::Done) {
                    believed = !last;
                } else if (checked == vantor::db::Statement::Step::Row) {
                    const long long neighbour = check.columnInt64(0);
                    believed =
                        last ? neighbour == *last : (upwards ? neighbour < low : neighbour > high);
                }
                if (!believed)
                    break;
                if (upwards ? rowid > high : rowid < low)
                    return std::nullopt;
                rowids.push_back(rowid);
                last = rowid;
                if (rowid == (upwards ? high : low))
                    return std::nullopt;
            }
            if (step == vantor::db::Statement::Step::Done)
                return std::nullopt;
            if (step == vantor::db::Statement::Step::Error) {
                *damage = query.error();
                failed = failed || classify(*damage) != Failure::SourceDamaged;
            }
            if (!last)
                return upwards ? low : high;
            return upwards ? *last + 1 : *last - 1;
        };
        // Rowids below 1 are read from both ends only; the halving works on [1, max], where a
        // table's rows lie. Each range costs a few queries: a table damaged beyond the budget
        // keeps what was read by then.
        if (const std::optional<long long> unread = scan(true, LLONG_MIN, 0))
            scan(false, *unread, 0);
        int budget = 20000;
        std::vector<std::pair<long long, long long>> pending{{1, LLONG_MAX}};
        while (!pending.empty() && !failed && budget-- > 0) {
            const auto [low, high] = pending.back();
            pending.pop_back();
            const std::optional<long long> upFrom = scan(true, low, high);
            if (!upFrom || failed)
                continue;
            const std::optional<long long> downTo = scan(false, *upFrom, high);
            if (!downTo || failed || *downTo < *upFrom || (low == high))
                continue;
            // Both ends met damage: the middle in halves, the lower half first.
            const long long middle = *upFrom + (*downTo - *upFrom) / 2;
            if (middle < *downTo)
                pending.emplace_back(middle + 1, *downTo);
            pending.emplace_back(*upFrom, middle);
        }
        if (failed)
            return false;
        std::sort(rowids.begin(), rowids.end());
        rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
        return true;
    }

    RepairWindow& m_window;
    FileOps& m_files;
    const QString m_dataFolder;
    // The data folder as the run opened it at its start, and what it was then.
    int m_folderFd = -1;
    struct stat m_folderStatus {};
    std::optional<FolderNames> m_names;
    std::unique_ptr<vantor::db::HeldFolder> m_heldFolder;
    std::unique_ptr<vantor::db::HeldFolder> m_heldBackup;
    // The files the run refreshed, each by its entry: as they were and as they are.
    std::vector<std::pair<QString, FileId>> m_refreshed;
    const QString m_templateFolder;
    std::shared_ptr<const TemplateSet> m_templates;
    // The data folder's path without links, for the engine.
    QString m_engineFolder;
    const QDateTime m_start;
    const std::chrono::milliseconds m_inUseWait;
    const FolderNames::OwnerOf m_ownerOf;
    const int m_givenFolderFd;
    QString m_backupFolder;
    QString m_backupEngineFolder;
    // The backup folder as it was made; -1 when there is none.
    int m_backupFd = -1;
    // The user's file being refreshed, held from before it is saved until its content is
    // replaced: no other program's commit may land between the copy and the replacement.
    std::unique_ptr<HeldDatabase> m_held;
    // The file (held open, so that the mode goes back to that very file), the mode it had and
    // where that is kept, while makeWritable has added the write right.
    struct ModeToRestore {
        int fd;
        mode_t mode;
        QString record;
    };
    std::optional<ModeToRestore> m_modeToRestore;
    RunReport m_report;
};

} // namespace

QStringList DatabaseFiles() {
    return {
        QStringLiteral("VantorLekerdez.nlb"), QStringLiteral("vantor.nlb"),
        QStringLiteral("regiszt.nlb"),        QStringLiteral("parameter.nlb"),
        QStringLiteral("torzsek.nlb"),        QStringLiteral("betarol.nlb"),
        QStringLiteral("kitarol.nlb"),        QStringLiteral("kitarol.mdb"),
        QStringLiteral("regiszt.mdb"),        QStringLiteral("tarvel.nlb"),
        QStringLiteral("betarol.mdb"),
    };
}

QString backupFolderName(const QDateTime& start) {
    return QStringLiteral("SAVE") + start.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
}

QString folderInUseText(const QString& dataFolder) {
    return QStringLiteral("A Vantor éppen ezt az adatkönyvtárat használja:\n%1\n"
                          "Lépjen ki a Vantorból, majd indítsa újra a karbantartást! "
                          "Egyetlen fájl sem változott.")
        .arg(QDir::toNativeSeparators(dataFolder));
}

long long RunReport::rowsNotCopied() const {
    long long rows = 0;
    for (const Loss& loss : losses)
        if (loss.rows > 0)
            rows += loss.rows;
    return rows;
}

namespace {

// A statement followed by its cause in brackets, when there is one.
QString withCause(const QString& text, const QString& cause) {
    return cause.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, cause);
}

} // namespace

QString RunReport::closingText() const {
    QString text = QStringLiteral("Karbantartás vége!");
    for (const QString& remark : remarks)
        text += QStringLiteral("\n\n") + remark;
    if (losses.empty())
        return text;
    // A file only left as it was lost no row: the message says what happened to it.
    const bool rowsLeftOut = std::any_of(losses.begin(), losses.end(), [](const Loss& loss) {
        return loss.kind != Loss::Kind::Kept;
    });
    text += rowsLeftOut ? QStringLiteral("\n\nNem minden adat került át az új adatbázisokba.")
                        : QStringLiteral("\n\nNem minden adatbázis frissült.");
    if (rowsNotCopied() > 0)
        text += QStringLiteral("\nNem másolt sorok száma: %1").arg(rowsNotCopied());
    for (const Loss& loss : losses) {
        text += QLatin1Char('\n');
        const QString where = loss.table.isEmpty()
                                  ? loss.entry
                                  : QStringLiteral("%1 / %2").arg(loss.entry, loss.table);
        if (loss.table.isEmpty())
            text += QStringLiteral("%1: %2").arg(where, loss.reason);
        else if (loss.kind == Loss::Kind::Dropped)
            text += loss.rows >= 0 ? QStringLiteral("%1: az új fájlban nincs ilyen tábla, %2 sora "
                                                    "csak a mentési könyvtárban van meg")
                                         .arg(where)
                                         .arg(loss.rows)
                                   : QStringLiteral("%1: az új fájlban nincs ilyen tábla, sorai "
                                                    "csak a mentési könyvtárban vannak meg")
                                         .arg(where);
        else if (loss.kind == Loss::Kind::Refused)
            text +=
                QStringLiteral("%1: %2 sort nem fogadott el az új tábla").arg(where).arg(loss.rows);
        else if (loss.kind == Loss::Kind::Unreadable && loss.rows >= 0)
            text += withCause(QStringLiteral("%1: %2 sor nem olvasható, a mentett fájl sérült")
                                  .arg(where)
                                  .arg(loss.rows),
                              loss.reason);
        else if (loss.kind == Loss::Kind::Unreadable)
            text += withCause(
                QStringLiteral("%1: nem minden sora olvasható, a mentett fájl sérült").arg(where),
                loss.reason);
        else if (loss.rows >= 0)
            text += withCause(QStringLiteral("%1: a másolás nem sikerült, %2 sor maradt ki")
                                  .arg(where)
                                  .arg(loss.rows),
                              loss.reason);
        else
            text += withCause(QStringLiteral("%1: a másolás nem sikerült").arg(where), loss.reason);
    }
    const bool damaged = std::any_of(losses.begin(), losses.end(), [](const Loss& loss) {
        return loss.kind == Loss::Kind::Unreadable;
    });
    // A file that was not refreshed is where it was; only the others left rows in the backup.
    if (!backupFolder.isEmpty() && rowsLeftOut)
        text += (damaged ? QStringLiteral("\n\nA sérült eredeti fájl és a többi régi adat "
                                          "változatlanul megvan a mentési könyvtárban:\n%1")
                         : QStringLiteral("\n\nA régi adatok megmaradtak a mentési "
                                          "könyvtárban:\n%1"))
                    .arg(QDir::toNativeSeparators(backupFolder));
    return text;
}

RunReport RepairDatabases(RepairWindow& window, const QStringList& files,
                          const RepairSettings& settings) {
    FileOps realFiles;
    Run run(window, settings, settings.fileOps ? *settings.fileOps : realFiles);
    return run.execute(files);
}

} // namespace tablfix
