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
// back by the time the hold is taken, and one that begins writing meanwhile waits and is then
// refused by its own engine once the file has been replaced ("database moved").
class HeldDatabase {
public:
    enum class Result {
        Held,       // *held keeps the file until it ends
        InUse,      // another program was writing it for the whole wait
        NotEngines, // the engine cannot read the file as a database; nothing is held
    };

    // Takes the hold, trying again until `wait` has passed while another program writes the
    // file; `waiting` runs between the tries. A file in write-ahead-log mode is brought back to
    // the rollback journal first, which only works when no other program has it open. *error
    // receives the engine's text when the result is not Held.
    static Result hold(const QString& path, std::chrono::milliseconds wait,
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

private:
    HeldDatabase(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

    sqlite3* m_db;
    QString m_path;
};

} // namespace tablfix
