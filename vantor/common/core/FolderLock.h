#pragma once

#include <QString>

namespace vantor {

// The lock that keeps Vantor and Tablfix off one data folder at the same time: Vantor holds it
// shared while it runs, Tablfix takes it exclusively before it moves a file. It lives in a small
// file of the data folder and ends with the process that holds it, however that process ends.
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Result {
        Acquired, // the lock is held until release() or the end of the object
        Busy,     // another process holds it in a conflicting mode
        Failed,   // the lock file could not be opened or locked (see the error text)
        // Something other than a plain file stands under the lock file's name (a symbolic link,
        // a folder, a pipe): it is never followed or opened, and the folder is not to be used
        // until it is gone. The error text says what stands there.
        NotAFile,
    };

    // The name of the lock file inside the data folder.
    static QString fileName();

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries to take the folder's lock without waiting; a lock already held by this object is
    // released first. *error receives the system's text on Failed, and what stands in the lock
    // file's place on NotAFile.
    Result acquire(const QString& folder, Mode mode, QString* error = nullptr);
    // The same in a folder held open by its descriptor: the lock file is the one in that very
    // folder, whatever its path leads to by now.
    Result acquire(int folderFd, Mode mode, QString* error = nullptr);
    // Gives the lock up; nothing happens when none is held.
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vantor
