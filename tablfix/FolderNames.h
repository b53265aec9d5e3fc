#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace tablfix {

// What stands at a name of the data folder, looked at through the folder the run holds open
// (its descriptor) and never through a link unless the link is one the run may follow. The
// folder's path serves the messages only.
class FolderNames {
public:
    // Who owns a name, as the system says or as a test has it say.
    using OwnerOf = std::function<uid_t(const QString& name, uid_t owner)>;

    // folderOwner: the folder's owner as the run found it when it began.
    FolderNames(int folderFd, QString folderPath, uid_t folderOwner, OwnerOf ownerOf = nullptr)
        : m_fd(folderFd), m_path(std::move(folderPath)), m_owner(folderOwner),
          m_ownerOf(std::move(ownerOf)) {}

    int fd() const { return m_fd; }
    const QString& path() const { return m_path; }
    uid_t owner() const { return m_owner; }
    // The path of a name, for messages.
    QString pathOf(const QString& name) const;

    // The names in the folder, "." and ".." left out.
    QStringList names() const;
    // The names equal to fileName without regard to case, of whatever kind, the exact one first.
    QStringList namesAlike(const QString& fileName) const;
    // Those of namesAlike that lead to a plain file.
    QStringList filesAlike(const QString& fileName) const;

    // Why the name may not be used as a data file; empty when it may. A link is followed only
    // when it belongs to the folder's owner or to the user the run runs as (as the system's own
    // rule for links in shared folders reasons), and only to a plain file.
    QString whyNotADataFile(const QString& name) const;

    // Removes whatever a killed run, or someone else, left under a name the run makes afresh and
    // under the names the engine keeps beside it (its journal, log and shared memory), without
    // following anything. The text naming what could not be removed; empty when all is gone.
    QString clearMadeName(const QString& name) const;

    // The status of what the name leads to (a link followed): nullopt when it cannot be read.
    std::optional<struct stat> statusOf(const QString& name) const;
    // The status of the name itself (a link not followed).
    std::optional<struct stat> linkStatusOf(const QString& name) const;
    // The path a name leads to, links resolved; empty when it leads nowhere.
    QString resolvedPath(const QString& name) const;

    // Opens a name as a plain file of the folder, never through a link and never waiting; -1
    // when it is anything else.
    int openPlain(const QString& name, int flags) const;

    // A run killed while a read-only file had its owner's write right left the mode it had in
    // `record`: the file gets it back, unless its mode has been changed since. Never through a
    // link, and only from a small plain record of the file's owner; a record that cannot be read
    // stays. Returns a remark for the closing message when the record was another user's, which
    // is left where it is; empty otherwise.
    QString restoreRecordedMode(const QString& file, const QString& record) const;
    // Whether `record` may be written anew: nothing stands there, or a record of this user's.
    bool mayReplaceRecord(const QString& record) const;

    // Removes the copies into backup folders that a killed run left unfinished (`*.part`): only
    // plain files directly in real backup folders, never through a link, never in subfolders.
    void removeUnfinishedCopies() const;

    // Gives a plain file of the folder the owner and group of `from` and, with `mode`, that mode,
    // as far as this process may; never through a link.
    void takeOwner(const QString& name, const struct stat& from,
                   std::optional<mode_t> mode = {}) const;

private:
    uid_t ownerOf(const QString& name, const struct stat& status) const {
        return m_ownerOf ? m_ownerOf(name, status.st_uid) : status.st_uid;
    }

    int m_fd;
    QString m_path;
    uid_t m_owner;
    OwnerOf m_ownerOf;
};

// A user by name, or by number when the user has no account.
QString userName(uid_t user);

} // namespace tablfix
