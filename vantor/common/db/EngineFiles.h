#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vantor::db {

// Puts a guard between the engine and the system, once for the process: every file the engine
// opens (a database, its journal, its write-ahead log and its shared-memory file) is opened
// without following a symbolic link and without waiting, and only a plain file is used. A pipe
// put under a journal's name would otherwise keep the engine waiting in its open for ever, with
// every lock it held. What is refused is noted for takeRefusedFile(). Connection::open installs
// it; code that opens the engine by its own calls installs it first.
void guardEngineFiles();

// What stood where the engine of this thread last had a file refused, in words ("a(z)
// /adat/Vantor.nlb-journal helyén csővezeték (FIFO) áll"), and forgets it; empty when nothing
// was refused since the last call.
QString takeRefusedFile();

// What stands under a name instead of a plain file, in words ("szimbolikus hivatkozás",
// "könyvtár", "csővezeték (FIFO)", "nem közönséges fájl").
QString notAFileWords(mode_t mode);

// The names beside the database files (*.nlb, *.mdb) of a folder where the engine looks for
// their journals and write-ahead logs, at which something other than a plain file stands: one
// text per name, as takeRefusedFile() words it. Empty when there is none.
QStringList engineNamesNotFiles(const QString& folder);

// While the object lives, the engine of this process opens that path only as that very file
// (device and inode): a file put under the name since it was made is refused. The path must be
// the one the engine is given, without links in it.
class PinnedName {
public:
    PinnedName(const QString& path, dev_t device, ino_t inode);
    ~PinnedName();
    PinnedName(const PinnedName&) = delete;
    PinnedName& operator=(const PinnedName&) = delete;

private:
    QByteArray m_path;
};

// While the object lives, the engine of this process reaches every name directly inside the
// folder `path` through the open folder `fd` (which the caller keeps open), not by the path:
// a folder renamed aside and another put in its place receives nothing. `path` is the path,
// without links, under which the engine is given that folder's files.
class HeldFolder {
public:
    HeldFolder(const QString& path, int fd);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    QByteArray m_path;
};

} // namespace vantor::db
