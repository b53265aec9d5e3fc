#pragma once

#include "RepairRun.h"
#include "RepairWindow.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <sys/types.h>

// Lets test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace tablfix::test {

// The moment the runs of the tests begin, and the backup folder a run begun then makes.
inline const QDateTime kStart(QDate(2013, 4, 10), QTime(9, 55, 10));
inline const QString kBackup = QStringLiteral("SAVE-20130410-095510");
// The user a run handed to an ordinary user runs as (runAsOrdinaryUser).
inline constexpr uid_t kNobody = 65534;

// Creates a database file from SQL text (several statements); fails the test when it cannot.
void makeDatabase(const QString& path, const QString& sql);
// The rows a query gives, each as its columns joined by "|" (NULL as "<null>").
QStringList rows(const QString& path, const QString& query);
// The files of a folder, sorted.
QStringList filesIn(const QString& folder);
QByteArray contents(const QString& path);

// A window without a screen: records every operation the run calls as one line of text
// ("ShowFile vantor.nlb") and answers the error questions from a script.
class FakeWindow : public RepairWindow {
public:
    QStringList calls;
    QStringList questions; // "source|description" of each AskContinue
    std::deque<bool> answers;
    QString refusal;
    std::function<void(const QString& call)> onCall; // runs after each call is recorded

    void BeginRun(int fileCount) override { record(QStringLiteral("BeginRun %1").arg(fileCount)); }
    void ShowFile(const QString& entry) override { record(QStringLiteral("ShowFile ") + entry); }
    void ShowWaiting() override { record(QStringLiteral("ShowWaiting")); }
    void BeginTables(int count) override { record(QStringLiteral("BeginTables %1").arg(count)); }
    void ShowTable(const QString& name) override { record(QStringLiteral("ShowTable ") + name); }
    void ShowCopying() override { record(QStringLiteral("ShowCopying")); }
    void ClearStatus() override { record(QStringLiteral("ClearStatus")); }
    void StepTable() override { record(QStringLiteral("StepTable")); }
    void EndFile() override { record(QStringLiteral("EndFile")); }
    void EndRun(const RunReport&) override { record(QStringLiteral("EndRun")); }
    bool AskContinue(const QString& source, const QString& description) override;
    void StopRun() override { record(QStringLiteral("StopRun")); }
    void RefuseRun(const QString& reason) override;

    // The calls from the first one that starts with `from` up to (not including) the next one
    // of the same operation: one table ("ShowTable T") or one file ("ShowFile f").
    QStringList callsFrom(const QString& from) const;

private:
    void record(const QString& call);
};

// File operations that fail for chosen files and otherwise do the real thing.
class FailingFileOps : public FileOps {
public:
    QString failCopyFrom;  // a copy fails when the source's file name is this
    QString failReplaceOf; // replacing, or refreshing in place, fails for this file name

    bool copyFile(const Place& source, const Place& destination, const struct stat* original,
                  FileId* made, QString* error) override;
    bool copyTemplate(const TemplateFile& source, const Place& destination, FileId* made,
                      QString* error) override;
    bool copyHeldDatabase(const HeldDatabase& source, const struct stat& original,
                          const Place& destination, FileId* made, QString* error) override;
    bool replaceFile(const Place& source, const Place& target, QString* error) override;
    HeldDatabase::Refresh refreshInPlace(HeldDatabase& target, const QString& fresh,
                                         std::chrono::milliseconds wait, QString* error) override;
};

} // namespace tablfix::test

namespace tablfix::test {

// A child process that holds the data folder's lock until the object ends (or kill()).
class LockHolder {
public:
    LockHolder(const QString& folder, bool exclusive);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // True when the child took the lock.
    bool holding() const { return m_holding; }
    // Ends the child with SIGKILL and waits for it.
    void kill();

private:
    int m_pid = -1;
    bool m_holding = false;
};

// Another program working on a database file: a child process with a connection of its own to
// the file (and a busy timeout of ten seconds), which runs SQL text when told to. Made before
// this process opens the file, so that the child inherits nothing of the engine's state for it.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs sql and returns the engine's (extended) result code.
    int run(const QString& sql) {
        start(sql);
        return finish();
    }
    // Has the child run sql after delayMs, without waiting for it.
    void start(const QString& sql, int delayMs = 0);
    // The result code of what start() began; -1 when the child is gone.
    int finish();
    // Ends the child at once with SIGKILL, in the middle of a transaction if it is in one.
    void kill();
    // The rows that the SQL finished last gave, each as its columns joined by "|".
    const QStringList& rows() const { return m_rows; }

private:
    QStringList m_rows;
    int m_pid = -1;
    int m_commands = -1;
    int m_results = -1;
};

// Runs `body` in a child process as an ordinary user, so that file permissions count: when the
// tests run as root, the child first hands the tree `give` to the user "nobody" and becomes
// that user. Returns the text body returned; nullopt when the child did not finish.
std::optional<QString> runAsOrdinaryUser(const QString& give, const std::function<QString()>& body);

// Runs `body` in a child process and returns the text it returned; nullopt when the child did
// not finish within timeoutSeconds (it is then killed) or failed.
std::optional<QString> textFromChild(const std::function<QString()>& body,
                                     int timeoutSeconds = 60);

// Runs `body` in a child process and waits for it; returns the signal that ended it, 0 when it
// exited on its own, -1 when it had to be killed after the timeout.
int runInChild(const std::function<void()>& body, int timeoutSeconds = 60);

} // namespace tablfix::test
