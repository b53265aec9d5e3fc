#include "TablfixTestSupport.h"

#include "HeldDatabase.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tablfix::test {

// The text may hold several statements. A failed assertion returns only from here, so the calling
// test goes on.
void makeDatabase(const QString& path, const QString& sql) {
    vantor::db::DbError error;
    auto connection = vantor::db::Connection::open(path, &error, true);
    ASSERT_TRUE(connection) << error.message.toStdString();
    ASSERT_TRUE(connection->exec(sql, &error)) << error.message.toStdString();
}

// Gives one string for each row, with the columns joined by a bar: the values 1 and 'sajat' become
// "1|sajat". A NULL shows as "<null>", which keeps it apart from an empty text. If the file or the
// query fails, the test fails and the list is empty.
QStringList rows(const QString& path, const QString& query) {
    QStringList result;
    vantor::db::DbError error;
    auto connection = vantor::db::Connection::open(path, &error);
    if (!connection) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": "
                      << error.message.toStdString();
        return result;
    }
    vantor::db::Statement statement = connection->prepare(query, &error);
    if (!statement.valid()) {
        ADD_FAILURE() << query.toStdString() << ": " << error.message.toStdString();
        return result;
    }
    while (statement.step() == vantor::db::Statement::Step::Row) {
        QStringList columns;
        for (int i = 0; i < statement.columnCount(); ++i)
            columns << (statement.columnIsNull(i) ? QStringLiteral("<null>")
                                                  : statement.columnText(i));
        result << columns.join(QLatin1Char('|'));
    }
    return result;
}

// Hidden files are listed too, so leftovers whose names begin with a dot are noticed. Subfolders
// are left out.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// An unreadable file and an empty one give the same empty array.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The call is recorded first, so a test's onCall runs before the answer is taken. Answers are used
// up from the front, and with none left the test fails and the question gets false.
bool FakeWindow::AskContinue(const QString& source, const QString& description) {
    record(QStringLiteral("AskContinue"));
    questions << source + QLatin1Char('|') + description;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected error question: " << description.toStdString();
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeWindow::RefuseRun(const QString& reason) {
    // Set before the call is recorded, so that an onCall handler can already read the reason.
    refusal = reason;
    record(QStringLiteral("RefuseRun"));
}

// Returns the calls from the first one that begins with the given text up to the next one with the
// same first word. Asked for "ShowFile a", the calls "ShowFile a", "ShowCopying", "ShowFile b"
// give the first two. Without a match the list is empty.
QStringList FakeWindow::callsFrom(const QString& from) const {
    const QString operation = from.section(QLatin1Char(' '), 0, 0);
    QStringList part;
    bool inside = false;
    for (const QString& call : calls) {
        // Tested only until the part has begun, so the opening call does not end its own part.
        if (!inside && call.startsWith(from)) {
            inside = true;
        } else if (inside && call.section(QLatin1Char(' '), 0, 0) == operation) {
            break;
        }
        if (inside)
            part << call;
    }
    return part;
}

void FakeWindow::record(const QString& call) {
    calls << call;
    if (onCall)
        onCall(call);
}

// A source whose bare file name matches failCopyFrom, in any letter case, fails before anything is
// copied. The destination and made stay untouched.
bool FailingFileOps::copyFile(const Place& source, const Place& destination,
                              const struct stat* original, FileId* made, QString* error) {
    if (QFileInfo(source.path).fileName().compare(failCopyFrom, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Input/output error");
        return false;
    }
    return FileOps::copyFile(source, destination, original, made, error);
}

// Goes by the same name as copyFile. Where a template and the user's file share a name, as
// vantor.nlb does, both copies fail.
bool FailingFileOps::copyTemplate(const TemplateFile& source, const Place& destination,
                                  FileId* made, QString* error) {
    if (QFileInfo(source.path).fileName().compare(failCopyFrom, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Input/output error");
        return false;
    }
    return FileOps::copyTemplate(source, destination, made, error);
}

bool FailingFileOps::copyHeldDatabase(const HeldDatabase& source, const struct stat& original,
                                      const Place& destination, FileId* made, QString* error) {
    if (QFileInfo(source.path()).fileName().compare(failCopyFrom, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Input/output error");
        return false;
    }
    return FileOps::copyHeldDatabase(source, original, destination, made, error);
}

// The target's name decides here, not the source's, so a test can name the user's file whatever
// the fresh file is called.
bool FailingFileOps::replaceFile(const Place& source, const Place& target, QString* error) {
    if (QFileInfo(target.path).fileName().compare(failReplaceOf, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Device or resource busy");
        return false;
    }
    return FileOps::replaceFile(source, target, error);
}

// Uses the same name as replaceFile, so one setting fails both ways of putting fresh contents into
// the user's file.
HeldDatabase::Refresh FailingFileOps::refreshInPlace(HeldDatabase& target, const QString& fresh,
                                                     std::chrono::milliseconds wait,
                                                     QString* error) {
    if (QFileInfo(target.path()).fileName().compare(failReplaceOf, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("disk I/O error");
        return HeldDatabase::Refresh::Failed;
    }
    return FileOps::refreshInPlace(target, fresh, wait, error);
}

} // namespace tablfix::test

#include "core/FolderLock.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tablfix::test {

// Holds the lock in a process of its own until kill(). The constructor returns only after the
// child has reported, so the lock is already taken or refused when the test goes on.
LockHolder::LockHolder(const QString& folder, bool exclusive) {
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        // Lives in a block the child never leaves, so the lock is held until the process is
        // killed.
        vantor::FolderLock lock;
        const auto result = lock.acquire(folder, exclusive ? vantor::FolderLock::Mode::Exclusive
                                                           : vantor::FolderLock::Mode::Shared);
        // A refused lock is not a test failure here. It only leaves m_holding false.
        const char answer = result == vantor::FolderLock::Result::Acquired ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        // pause returns after a handled signal, so it is called again and again.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The parent has closed its own writing end, so a child that dies without answering makes the
    // read return 0 and not wait for ever.
    char answer = '0';
    if (m_pid < 0 || ::read(ready[0], &answer, 1) != 1)
        ADD_FAILURE() << "the lock holder did not start";
    ::close(ready[0]);
    m_holding = answer == '1';
}

LockHolder::~LockHolder() {
    kill();
}

// May be called again, as the destructor does. The guard matters because kill with pid -1 would
// signal every process the user may signal. After waitpid the child is gone, and its lock with it.
void LockHolder::kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holding = false;
}

// Returns 0 when the child exits by itself, whatever its exit code, the signal's number when a
// signal ended it, and -1 when time ran out. A body that ends itself with SIGKILL gives 9.
int runInChild(const std::function<void()>& body, int timeoutSeconds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Works on a copy of the test's memory, so what it changes in variables does not reach the
        // parent.
        body();
        ::_exit(0);
    }
    // Looks ten times a second: a limit of 3 seconds gives 30 rounds. With WNOHANG, waitpid
    // returns 0 while the child still runs.
    for (int waited = 0; waited < timeoutSeconds * 10; ++waited) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ::usleep(100 * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

namespace {

// A pipe may take only part of the data in one write, so the rest is sent in further rounds. After
// false, part of it may already have gone out.
bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Returns false also when the other end closes before size bytes have come. This is how both sides
// notice that the other is gone.
bool readAll(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

// The child keeps one SQLite connection open and serves commands until its pipe closes. A command
// is the delay, the text's length and the text, and a reply is the result code, a length and the
// rows. The numbers travel as raw ints, which works because both ends are the same program.
OtherProgram::OtherProgram(const QString& path) {
    int commands[2];
    int results[2];
    if (::pipe(commands) != 0 || ::pipe(results) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    // A child that is gone makes a command fail, not end the tests.
    ::signal(SIGPIPE, SIG_IGN);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(commands[1]);
        ::close(results[0]);
        // Opened after the fork, since an SQLite connection must not be carried into a child
        // process.
        sqlite3* db = nullptr;
        // Without the create flag a missing file is an error and is not made. The child then
        // exits, and finish() returns -1.
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ::_exit(1);
        // Lets finish() tell apart the finer kinds of an error, such as the different reasons for
        // a busy database.
        sqlite3_extended_result_codes(db, 1);
        // A locked database is tried for up to ten seconds before the statement comes back as
        // busy.
        sqlite3_busy_timeout(db, 10000);
        for (;;) {
            int header[2]; // delay in milliseconds, length of the text
            // Fails when the parent closes its end, which ends the child in the ordinary way.
            if (!readAll(commands[0], header, sizeof header))
                ::_exit(0);
            QByteArray sql(header[1], '\0');
            if (!readAll(commands[0], sql.data(), sql.size()))
                ::_exit(0);
            ::usleep(static_cast<useconds_t>(header[0]) * 1000);
            QStringList found;
            // The callback captures nothing, so it can serve as a C function pointer. The list
            // reaches it through the void pointer.
            const int code = sqlite3_exec(
                db, sql.constData(),
                [](void* rows, int count, char** values, char**) {
                    QStringList columns;
                    for (int i = 0; i < count; ++i)
                        columns << (values[i] ? QString::fromUtf8(values[i]) : "<null>");
                    static_cast<QStringList*>(rows)->append(columns.join('|'));
                    // Any other value would make SQLite stop the query.
                    return 0;
                },
                &found, nullptr);
            const QByteArray text = found.join('\n').toUtf8();
            const int length = static_cast<int>(text.size());
            // Sent in the order in which finish() reads. Rows found before an error are sent along
            // with its code.
            if (!writeAll(results[1], &code, sizeof code) ||
                !writeAll(results[1], &length, sizeof length) ||
                !writeAll(results[1], text.constData(), text.size()))
                ::_exit(0);
        }
    }
    ::close(commands[0]);
    ::close(results[1]);
    m_commands = commands[1];
    m_results = results[0];
    if (m_pid < 0)
        ADD_FAILURE() << "fork failed";
}

OtherProgram::~OtherProgram() {
    kill();
}

// Only sends the command, so the test can work while the child waits and runs it. Each start()
// needs its own finish(), or the next finish() would read the older reply.
void OtherProgram::start(const QString& sql, int delayMs) {
    const QByteArray text = sql.toUtf8();
    const int header[2] = {delayMs, static_cast<int>(text.size())};
    if (!writeAll(m_commands, header, sizeof header) ||
        !writeAll(m_commands, text.constData(), text.size()))
        ADD_FAILURE() << "the other program is gone";
}

// Waits for the reply and returns SQLite's result code, or -1 if the child is gone. SQLite's own
// codes are not negative, so the two cannot be confused.
int OtherProgram::finish() {
    int code = -1;
    int length = 0;
    m_rows.clear();
    if (!readAll(m_results, &code, sizeof code) || !readAll(m_results, &length, sizeof length))
        return -1;
    QByteArray text(length, '\0');
    if (!readAll(m_results, text.data(), text.size()))
        return -1;
    // Splitting an empty text would give one empty row, so a result without rows is left as an
    // empty list.
    if (length > 0)
        m_rows = QString::fromUtf8(text).split('\n');
    return code;
}

void OtherProgram::kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Each descriptor is set to -1 once closed. A second call could otherwise close an unrelated
    // file that had been given the same number.
    for (int* fd : {&m_commands, &m_results})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    m_pid = -1;
}

namespace {

// A result other than 0 stops the walk and becomes nftw's own result, so the caller learns of a
// failure.
int handToNobody(const char* path, const struct stat*, int, struct FTW*) {
    return ::lchown(path, kNobody, kNobody);
}

} // namespace

// Gives the text only if the child sent all of it and exited with 0 in time. A failed pipe or
// fork, a timeout, a signal or another exit code gives no value.
std::optional<QString> textFromChild(const std::function<QString()>& body, int timeoutSeconds) {
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        const QByteArray text = body().toUtf8();
        for (qsizetype written = 0; written < text.size();) {
            const ssize_t put =
                ::write(channel[1], text.constData() + written, text.size() - written);
            if (put <= 0)
                ::_exit(1);
            written += put;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    // One limit for the whole run, not for each read, and on a clock that setting the system time
    // does not move.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool ended = false;
    // The text is read before the child is waited for. A child with more text than the pipe holds
    // would otherwise block in write while the parent blocked in waitpid.
    while (pid > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{channel[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // A signal that interrupts the read is no end of the text, so the loop tries again with
        // the time that is left.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ended = true;
            break;
        }
        text.append(buffer, got);
    }
    ::close(channel[0]);
    // A child stopped by the time limit must be killed first, or the waitpid below could wait for
    // ever.
    if (pid > 0 && !ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !ended || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// The change of user happens in the child, so the test process keeps its rights. The body has 600
// seconds. When the tests do not run as root, it runs as the current user and the folder keeps its
// owner.
std::optional<QString> runAsOrdinaryUser(const QString& give,
                                         const std::function<QString()>& body) {
    return textFromChild(
        [&] {
            if (::geteuid() == 0) {
                // The order counts: files are handed over and groups dropped while the process is
                // still root, and setuid comes last because it takes away the right to do the
                // rest. FTW_PHYS keeps the walk from following links out of the folder.
                const bool dropped = ::nftw(QFile::encodeName(give).constData(), handToNobody, 16,
                                            FTW_PHYS) == 0 &&
                                     ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
                                     ::setuid(kNobody) == 0;
                // The body must not run with root's rights left over, so one failed step ends the
                // child and the caller gets no text.
                if (!dropped)
                    ::_exit(1);
            }
            return body();
        },
        600);
}

} // namespace tablfix::test
