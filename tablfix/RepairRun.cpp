#include "RepairRun.h"

#include "core/FolderLock.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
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

bool renameFile(const QString& source, const QString& target, QString* error) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0) {
        *error = systemError(errno);
        return false;
    }
    // The new name is safe only once its folder is on disk too.
    QString ignored;
    syncPath(QFileInfo(target).absolutePath(), &ignored);
    return true;
}

// The entry's text after its last "\" (or "/").
QString fileNameOf(const QString& entry) {
    const int cut =
        std::max(entry.lastIndexOf(QLatin1Char('\\')), entry.lastIndexOf(QLatin1Char('/')));
    return entry.mid(cut + 1);
}

// The file of that relative path in the folder, its last part matched without regard to case
// (an exact match first); empty when the folder holds none.
QString findFile(const QString& folder, const QString& relativePath) {
    const QString path = QDir(folder).filePath(QString(relativePath).replace('\\', '/'));
    if (QFileInfo(path).isFile())
        return path;
    const QFileInfo wanted(path);
    const QDir parent = wanted.dir();
    for (const QString& candidate : parent.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (candidate.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return parent.filePath(candidate);
    return QString();
}

QString qualified(const QString& schema, const QString& table) {
    return schema + QLatin1Char('.') + vantor::db::quoteIdentifier(table);
}

// The single number a query gives; nullopt and *error when it fails.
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
          m_templateFolder(
              settings.templateFolder.isEmpty()
                  ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data"))
                  : settings.templateFolder),
          m_start(settings.clock ? settings.clock() : QDateTime::currentDateTime()) {}

    RunReport execute(const QStringList& files) {
        vantor::FolderLock lock;
        QString error;
        switch (lock.acquire(m_dataFolder, vantor::FolderLock::Mode::Exclusive, &error)) {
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
        }
        m_window.BeginRun(static_cast<int>(files.size()));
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

    void lose(const QString& entry, const QString& table, long long rows, bool refused,
              const QString& reason) {
        m_report.losses.push_back(RunReport::Loss{entry, table, rows, refused, reason});
    }

    // A new folder of its own: a run in the same second as an earlier one adds "-2", "-3", ...
    bool makeBackupFolder() {
        const QString base = backupFolderName(m_start);
        for (int attempt = 1;; ++attempt) {
            const QString name =
                attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
            const QString path = QDir(m_dataFolder).filePath(name);
            bool existed = false;
            QString error;
            if (m_files.makeFolder(path, &existed, &error)) {
                m_backupFolder = path;
                m_report.backupFolder = path;
                return true;
            }
            if (!existed)
                return ask(kFileSource,
                           QStringLiteral("A mentési könyvtár (%1) nem hozható létre: %2")
                               .arg(QDir::toNativeSeparators(path), error));
        }
    }

    // One entry of the list; false when the user stopped the run.
    bool refreshFile(const QString& entry) {
        m_window.ShowFile(entry);
        const QString relative = QString(entry).replace('\\', '/');
        const QString original = findFile(m_dataFolder, relative);
        const QString target =
            original.isEmpty() ? QDir(m_dataFolder).filePath(relative) : original;
        const QString assembly = QDir(m_dataFolder).filePath(relative) + kAssemblySuffix;
        // Left behind by a run that was killed; it never stood under the entry's name.
        QFile::remove(assembly);
        QString error;

        QString saved;
        if (!original.isEmpty()) {
            settle(original);
            saved = m_backupFolder.isEmpty() ? QString() : QDir(m_backupFolder).filePath(relative);
            if (!saved.isEmpty())
                QDir().mkpath(QFileInfo(saved).absolutePath());
            if (saved.isEmpty() || !m_files.copyFile(original, saved, &error)) {
                if (saved.isEmpty())
                    error = QStringLiteral("nincs mentési könyvtár");
                return keepOriginal(entry, QStringLiteral("A(z) %1 nem helyezhető át a mentési "
                                                          "könyvtárba: %2")
                                               .arg(entry, error));
            }
        }

        const QString templateFile = findFile(m_templateFolder, fileNameOf(entry));
        if (templateFile.isEmpty())
            error = QStringLiteral("A sablon nem található: %1")
                        .arg(QDir::toNativeSeparators(
                            QDir(m_templateFolder).filePath(fileNameOf(entry))));
        if (templateFile.isEmpty() || !m_files.copyFile(templateFile, assembly, &error)) {
            QFile::remove(assembly);
            return keepOriginal(
                entry, QStringLiteral("A(z) %1 sablonja nem másolható: %2").arg(entry, error));
        }
        QFile(assembly).setPermissions(original.isEmpty() ? QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ReadUser | QFile::WriteUser |
                                                                QFile::ReadGroup | QFile::ReadOther
                                                          : QFile(original).permissions());

        if (!original.isEmpty()) {
            const Next next = copyBack(entry, saved, assembly);
            if (next != Next::Install) {
                QFile::remove(assembly);
                if (next == Next::Stop)
                    return false;
                m_window.EndFile();
                return true;
            }
        }

        if (!m_files.replaceFile(assembly, target, &error)) {
            QFile::remove(assembly);
            return keepOriginal(entry,
                                QStringLiteral("A(z) %1 nem cserélhető le: %2").arg(entry, error));
        }
        m_window.EndFile();
        return true;
    }

    // The file stays as the user had it; the user decides whether the run goes on.
    bool askKeepingOriginal(const QString& source, const QString& entry,
                            const QString& description) {
        lose(entry, QString(), -1, false,
             QStringLiteral("nem frissült, a régi fájl a helyén maradt (%1)").arg(description));
        return ask(source, description);
    }

    bool keepOriginal(const QString& entry, const QString& description) {
        if (!askKeepingOriginal(kFileSource, entry, description))
            return false;
        m_window.EndFile();
        return true;
    }

    // Rolls back what a program that died while writing left in a journal beside the file, so
    // that the saved copy is the consistent file the user last saw.
    static void settle(const QString& file) {
        if (!QFileInfo::exists(file + QStringLiteral("-journal")))
            return;
        DbError ignored;
        Connection::open(file, &ignored);
    }

    // Copies the user's rows from the saved copy into the file being assembled.
    Next copyBack(const QString& entry, const QString& savedPath, const QString& freshPath) {
        DbError error;
        std::unique_ptr<Connection> saved = Connection::open(savedPath, &error);
        if (!saved) {
            lose(entry, QString(), -1, false,
                 QStringLiteral("a mentett fájl nem olvasható, minden sora a mentésben maradt (%1)")
                     .arg(error.message));
            return ask(kEngineSource, QStringLiteral("%1: %2").arg(entry, error.message))
                       ? Next::Install
                       : Next::Stop;
        }
        std::unique_ptr<Connection> fresh = Connection::open(freshPath, &error);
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
        fresh->exec(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"), &error);
        if (!fresh->run(QStringLiteral("ATTACH DATABASE ?1 AS saved"), {Value::text(savedPath)},
                        &error)) {
            lose(entry, QString(), -1, false,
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
                    lose(entry, name, -1, false, tableError.message);
                m_window.StepTable();
                continue;
            }
            copyTableIfDue(entry, *fresh, name, *savedTable);
            m_window.ClearStatus();
            m_window.StepTable();
        }
        fresh->exec(QStringLiteral("DETACH DATABASE saved"), &error);
        return Next::Install;
    }

    void copyTableIfDue(const QString& entry, const Connection& fresh, const QString& name,
                        const TableInfo& savedTable) {
        DbError error;
        const std::optional<TableInfo> freshTable = vantor::db::loadTable(fresh, name, &error);
        const std::optional<long long> savedRows = queryNumber(
            fresh, QStringLiteral("SELECT count(*) FROM ") + qualified("saved", savedTable.name),
            &error);
        if (!freshTable || !savedRows) {
            lose(entry, name, savedRows.value_or(-1), false, error.message);
            return;
        }
        const QString lower = name.toLower();
        const bool replace = kReplacedTableNames.contains(lower);
        if (!replace) {
            if (lower == kNeverCopiedTable)
                return;
            const std::optional<long long> templateRows = queryNumber(
                fresh,
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + qualified("main", name) + ")",
                &error);
            if (!templateRows) {
                lose(entry, name, *savedRows, false, error.message);
                return;
            }
            if (*templateRows > 0 || *savedRows == 0)
                return;
        }

        // The fields both copies share, in the saved table's order; each side spelled its way.
        QStringList savedFields;
        QStringList freshFields;
        for (const vantor::db::ColumnInfo& column : savedTable.columns) {
            const int index = freshTable->columnIndex(column.name);
            if (index < 0)
                continue;
            savedFields << vantor::db::quoteIdentifier(column.name);
            freshFields << vantor::db::quoteIdentifier(freshTable->columns[index].name);
        }
        if (savedFields.isEmpty()) {
            if (*savedRows > 0)
                lose(entry, name, *savedRows, false,
                     QStringLiteral("a két táblának nincs közös mezője"));
            return;
        }

        // When both copies have the same fields in the same order, "SELECT *" says the same and
        // lets the engine copy whole records and index entries. Otherwise the plain indexes are
        // built once after the rows are in, instead of row by row.
        const bool sameLayout = savedFields.size() == static_cast<int>(savedTable.columns.size()) &&
                                savedFields.size() == static_cast<int>(freshTable->columns.size()) &&
                                savedFields == freshFields;
        const QString insert =
            sameLayout ? QStringLiteral("INSERT OR IGNORE INTO %1 SELECT * FROM %2")
                             .arg(qualified("main", freshTable->name),
                                  qualified("saved", savedTable.name))
                       : QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %3 FROM %4")
                             .arg(qualified("main", freshTable->name),
                                  freshFields.join(QLatin1Char(',')),
                                  savedFields.join(QLatin1Char(',')),
                                  qualified("saved", savedTable.name));
        const QStringList plainIndexes = sameLayout ? QStringList() : plainIndexDefinitions(fresh, freshTable->name);

        // One transaction: the table ends with all the rows it takes, or as the template made it.
        bool done = fresh.exec(QStringLiteral("BEGIN"), &error);
        if (done && replace)
            done = fresh.exec(QStringLiteral("DELETE FROM ") + qualified("main", freshTable->name),
                              &error);
        for (int i = 0; done && i < plainIndexes.size(); i += 2)
            done = fresh.exec(QStringLiteral("DROP INDEX main.") + vantor::db::quoteIdentifier(plainIndexes[i]),
                              &error);
        if (done)
            done = fresh.run(insert, {}, &error);
        const long long inserted = done ? fresh.changes() : 0;
        for (int i = 1; done && i < plainIndexes.size(); i += 2)
            done = fresh.exec(plainIndexes[i], &error);
        const long long copied = inserted;
        if (done)
            done = fresh.exec(QStringLiteral("COMMIT"), &error);
        if (!done) {
            DbError ignored;
            fresh.exec(QStringLiteral("ROLLBACK"), &ignored);
            lose(entry, name, *savedRows, false, error.message);
            return;
        }
        if (copied < *savedRows)
            lose(entry, name, *savedRows - copied, true, QString());
    }

    RepairWindow& m_window;
    FileOps& m_files;
    const QString m_dataFolder;
    const QString m_templateFolder;
    const QDateTime m_start;
    QString m_backupFolder;
    RunReport m_report;
};

} // namespace

bool FileOps::makeFolder(const QString& path, bool* existed, QString* error) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
        QString ignored;
        syncPath(QFileInfo(path).absolutePath(), &ignored);
        return true;
    }
    const int code = errno;
    *existed = code == EEXIST;
    *error = systemError(code);
    return false;
}

bool FileOps::copyFile(const QString& source, const QString& destination, QString* error) {
    if (QFileInfo::exists(destination)) {
        *error = QStringLiteral("%1 már létezik").arg(QDir::toNativeSeparators(destination));
        return false;
    }
    const QString partial = destination + QStringLiteral(".part");
    QFile::remove(partial);
    QFile input(source);
    if (!input.copy(partial)) {
        *error = input.errorString();
        QFile::remove(partial);
        return false;
    }
    if (!syncPath(partial, error) || !renameFile(partial, destination, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool FileOps::replaceFile(const QString& source, const QString& target, QString* error) {
    return syncPath(source, error) && renameFile(source, target, error);
}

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

QString RunReport::closingText() const {
    QString text = QStringLiteral("Karbantartás vége!");
    if (losses.empty())
        return text;
    text += QStringLiteral("\n\nNem minden adat került át az új adatbázisokba.");
    if (rowsNotCopied() > 0)
        text += QStringLiteral("\nNem másolt sorok száma: %1").arg(rowsNotCopied());
    for (const Loss& loss : losses) {
        text += QLatin1Char('\n');
        if (loss.table.isEmpty())
            text += QStringLiteral("%1: %2").arg(loss.entry, loss.reason);
        else if (loss.refusedRows)
            text += QStringLiteral("%1 / %2: %3 sort nem fogadott el az új tábla")
                        .arg(loss.entry, loss.table)
                        .arg(loss.rows);
        else if (loss.rows >= 0)
            text += QStringLiteral("%1 / %2: a másolás nem sikerült, %3 sor maradt ki (%4)")
                        .arg(loss.entry, loss.table)
                        .arg(loss.rows)
                        .arg(loss.reason);
        else
            text += QStringLiteral("%1 / %2: a másolás nem sikerült (%3)")
                        .arg(loss.entry, loss.table, loss.reason);
    }
    if (!backupFolder.isEmpty())
        text += QStringLiteral("\n\nA régi adatok megmaradtak a mentési könyvtárban:\n%1")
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
