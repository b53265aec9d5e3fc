#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

struct sqlite3;

namespace tablfix {

// A database file of the data folder held through the engine's own locks, so that no other
// program commits to it while the object lives: the engine's write lock when the file can be
// written, a read lock otherwise. A program that was writing the file has committed or rolled
// back by the time the hold is taken, and one that begins writing meanwhile waits until the
// hold ends and then writes into the refreshed content.
class HeldDatabase {
public:
    enum class Result {
        Held,       // *held keeps the file until it ends
        InUse,      // another program was writing it for the whole wait
        KeptOpen,   // another program kept it open in write-ahead-log mode for the whole wait
        NotEngines, // the engine cannot read the file as a database; nothing is held
        // Something other than a plain file stands under a name the engine keeps beside the
        // file (its journal, say): nothing is held, and *error says what stands where.
        NotAFileBeside,
    };

    // Takes the hold, trying again until `wait` has passed while another program writes the
    // file; `waiting` runs between the tries. A file in write-ahead-log mode is brought back to
    // the rollback journal first, which only works when no other program has it open. *error
    // receives the engine's text when the result is not Held. With refuseLinks a path with a
    // link in it is not opened.
    static Result hold(const QString& path, bool refuseLinks, std::chrono::milliseconds wait,
                       const std::function<void()>& waiting, std::unique_ptr<HeldDatabase>* held,
                       QString* error);

    ~HeldDatabase();
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    const QString& path() const { return m_path; }
    // The file's size in bytes as the engine holds it; -1 and *error when it cannot be read.
    long long size(QString* error) const;
    // Reads bytes of the file through the engine's own handle: a file opened and closed beside
    // it would drop the locks this process holds on the file.
    bool read(char* buffer, int length, long long offset, QString* error) const;

    enum class Refresh {
        Done,    // the file holds the fresh content
        InUse,   // another program kept reading it for the whole wait; the file is as it was
        Written, // another program wrote it after the hold ended; the file is as it wrote it
        Failed,  // the engine could not write it (*error); the file is as it was
    };
    // Gives the file, in place, the pages of the complete database at freshPath, a path without
    // links that the engine opens without following one (its unused pages are dropped first, so
    // the file takes its size). The file stays the same file:
    // every program that has it open reads the fresh content at its next read, and the engine
    // writes it as one journalled transaction, so a crash at any moment leaves the old
    // content or the new one. The engine copies into a file only outside a transaction, so
    // the hold ends just before the copy takes its own write lock; a commit that slipped in
    // between is found by the file's header and the copy is then dropped. The hold ends
    // either way; `wait` bounds the wait for other programs' reads, during which the lock is
    // tried without waiting and let go at once, so that no reader is kept out, and `waiting`
    // of the hold runs between the tries. A write that fails is rolled back before this
    // returns, unless rolledBack() says otherwise: then the journal beside the file still holds
    // the old content and the engine plays it back at the file's next opening.
    Refresh replaceContent(const QString& freshPath, std::chrono::milliseconds wait,
                           QString* error);

    // The engine's result code behind the last failure of replaceContent; 0 when there was
    // none from the engine.
    int failureCode() const { return m_failureCode; }
    // False when the last failed write could not be rolled back.
    bool rolledBack() const { return m_rolledBack; }

private:
    static constexpr int kHeaderBytes = 100;
    // The file's header as it stands on disk.
    bool header(char* bytes, QString* error) const;

    HeldDatabase(sqlite3* db, QString path, std::function<void()> waiting)
        : m_db(db), m_path(std::move(path)), m_waiting(std::move(waiting)) {}
    // Plays back the journal a failed write left, within `wait`; true when none is left.
    bool rollBack(std::chrono::milliseconds wait);

    sqlite3* m_db;
    QString m_path;
    std::function<void()> m_waiting;
    int m_failureCode = 0;
    bool m_rolledBack = true;
};

} // namespace tablfix
