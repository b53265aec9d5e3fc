#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tablfix {

// What a run could not carry over, for the closing message and the exit status of "/s".
struct RunReport {
    enum class Outcome {
        Completed, // the run went through the whole list
        Stopped,   // the user answered No to an error question
        Refused,   // another program works on the data folder; nothing was touched
    };
    // One place where rows were not copied, or a file that was not refreshed.
    struct Loss {
        enum class Kind {
            Failed,     // the copy failed; the rows stay in the backup
            Kept,       // the file was not refreshed and stands as the user had it
            Refused,    // the fresh table refused the rows (a repeated unique key, say)
            Unreadable, // the saved file is damaged where the rows lie
            Dropped,    // the fresh file has no such table; the rows stay in the backup
        };
        QString entry;       // the file of the list
        QString table;       // empty when the loss concerns the whole file
        long long rows = -1; // rows not copied; -1 when not known
        Kind kind = Kind::Failed;
        QString reason; // the system's or the engine's text, empty for refused rows
    };

    Outcome outcome = Outcome::Completed;
    QString backupFolder; // the full path of the run's backup folder; empty before it is made
    std::vector<Loss> losses;
    // What the run found and left alone without losing anything by it, in whole sentences.
    QStringList remarks;

    // True when the run went through and every row that was to be copied was copied.
    bool complete() const { return outcome == Outcome::Completed && losses.empty(); }
    // The rows counted in the losses (those of unread files are not known).
    long long rowsNotCopied() const;
    // "Karbantartás vége!", followed by what was not copied and where the originals are.
    QString closingText() const;
};

// The window operations a refresh run calls, in the order the run reaches them. The window
// implements them; tests fake them to drive a run without a screen.
class RepairWindow {
public:
    virtual ~RepairWindow() = default;
    virtual void BeginRun(int fileCount) = 0;
    virtual void ShowFile(const QString& entry) = 0;
    // The current file is being written by another program and the run waits for it; called
    // again and again while the wait lasts.
    virtual void ShowWaiting() = 0;
    virtual void BeginTables(int tableCount) = 0;
    virtual void ShowTable(const QString& tableName) = 0;
    virtual void ShowCopying() = 0;
    virtual void ClearStatus() = 0;
    virtual void StepTable() = 0;
    virtual void EndFile() = 0;
    // The run is over; the window shows the closing message and returns once it is closed.
    virtual void EndRun(const RunReport& report) = 0;
    // A step failed: true lets the run go on with the next step, false stops it.
    virtual bool AskContinue(const QString& source, const QString& description) = 0;
    virtual void StopRun() = 0;
    // The run cannot start (the data folder is in use); the window tells the user why.
    virtual void RefuseRun(const QString& reason) = 0;
};

} // namespace tablfix
