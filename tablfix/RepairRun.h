#pragma once

#include "HeldDatabase.h"
#include "RepairWindow.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace tablfix {

// A name a run makes: in a folder it opened once (the backup folder), so that the folder cannot
// be put elsewhere under the run, or, with AT_FDCWD, the path itself.
struct Place {
    int folder = AT_FDCWD;
    QString name; // relative to folder; with AT_FDCWD the whole path
    QString path; // the whole path, for messages and the engine

    static Place at(const QString& path) { return Place{AT_FDCWD, path, path}; }
};

// Which file a name stood for when the run made it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
};

// A template opened before the run began, so that the run reads it whatever rights it has
// by the time it needs it.
struct TemplateFile {
    QString path;
    int fd = -1;
};

// The templates of the listed files, opened at once; closed when the set ends.
class TemplateSet {
public:
    // Opens the template of each entry's file name that the folder holds (names matched without
    // regard to case).
    TemplateSet(const QString& folder, const QStringList& entries);
    ~TemplateSet();
    TemplateSet(const TemplateSet&) = delete;
    TemplateSet& operator=(const TemplateSet&) = delete;

    const QString& folder() const { return m_folder; }
    // The open template of that file name; nullptr when the folder holds none or it could not be
    // opened.
    const TemplateFile* find(const QString& fileName) const;

private:
    QString m_folder;
    std::vector<TemplateFile> m_files;
};

// The file-system steps of a run. Each is done so that a run stopped at any moment leaves
// every file either whole or absent under its final name; tests override them to fail. Every
// name a run makes is made anew, never through a symbolic link.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates a folder; false when it exists already (*existed set) or cannot be made.
    virtual bool makeFolder(const Place& place, bool* existed, QString* error);
    // Creates a file that did not exist and opens it for writing: readable and writable by
    // this process's user alone (less under its umask), so that no one else can open it while
    // it holds anything. Every file a run writes begins here. -1 and *error when it cannot.
    virtual int createFile(const Place& place, QString* error);
    // Copies a file to a name that does not exist yet; the name appears only once the copy is
    // complete and on disk, and *made tells which file it is. The copy stays as createFile made
    // it; with `original` (a backup) the complete copy takes the owner, group and mode of that
    // file as the user had it, as far as this process may give them.
    virtual bool copyFile(const Place& source, const Place& destination,
                          const struct stat* original, FileId* made, QString* error);
    // The same for a template opened before the run.
    virtual bool copyTemplate(const TemplateFile& source, const Place& destination, FileId* made,
                              QString* error);
    // The same for a database file held against other writers, read through the engine; the
    // copy takes the owner, group and mode of `original`.
    virtual bool copyHeldDatabase(const HeldDatabase& source, const struct stat& original,
                                  const Place& destination, FileId* made, QString* error);
    // Puts a complete file in the place of target in one step (replacing target when it
    // exists), after its contents are on disk. Only for a file that no program can have open
    // as a database: a new one, or one the engine cannot read.
    virtual bool replaceFile(const Place& source, const Place& target, QString* error);
    // Gives a held database file the content of a complete fresh file in place (see
    // HeldDatabase::replaceContent).
    virtual HeldDatabase::Refresh refreshInPlace(HeldDatabase& target, const QString& fresh,
                                                 std::chrono::milliseconds wait, QString* error);
};

// Where a run works and what it takes from its surroundings.
struct RepairSettings {
    QString dataFolder;               // empty: the current directory
    QString templateFolder;           // empty: the folder "Data" beside the executable
    std::function<QDateTime()> clock; // empty: the local time
    FileOps* fileOps = nullptr;       // nullptr: the real file system
    // How long a file that another program is writing is waited for before it is left as it
    // is; as long as the programs' own wait for another writer.
    std::chrono::milliseconds inUseWait{10000};
    // The templates opened before the run (by prepareToRun); nullptr: the run opens them from
    // the template folder as it starts.
    std::shared_ptr<const TemplateSet> templates = nullptr;
    // The data folder as prepareToRun opened it, open for the rest of the process; -1: the run
    // opens dataFolder as it starts.
    int dataFolderFd = -1;
    // Who owns a name of the data folder, as the checks of links and mode records see it;
    // empty: the system's word. Lets a test play other users without being root.
    std::function<uid_t(const QString& name, uid_t owner)> ownerOf = nullptr;
};

// An entry's file name: its text after its last "\" (or "/"), the whole entry without one.
QString fileNameOf(const QString& entry);

// The files a run refreshes, in the order it refreshes them.
QStringList DatabaseFiles();

// The backup folder's name for a run started at that time: "SAVE-YYYYMMDD-HHMMSS".
QString backupFolderName(const QDateTime& start);

// The template folder of a run: the settings' own, else the folder "Data" beside the executable.
QString templateFolderOf(const RepairSettings& settings);

// The text of the message shown when another program holds the data folder.
QString folderInUseText(const QString& dataFolder);

// The refresh run: takes the data folder's lock, saves every listed file into a new backup
// folder, assembles each file afresh from its template with the user's rows copied back, and
// writes that content into the user's file in place. Talks to the user only through the
// window.
RunReport RepairDatabases(RepairWindow& window, const QStringList& files,
                          const RepairSettings& settings);

} // namespace tablfix
