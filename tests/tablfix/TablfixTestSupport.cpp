#include "TablfixTestSupport.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tablfix::test {

void makeDatabase(const QString& path, const QString& sql) {
    vantor::db::DbError error;
    auto connection = vantor::db::Connection::open(path, &error, true);
    ASSERT_TRUE(connection) << error.message.toStdString();
    ASSERT_TRUE(connection->exec(sql, &error)) << error.message.toStdString();
}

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

QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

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
    refusal = reason;
    record(QStringLiteral("RefuseRun"));
}

QStringList FakeWindow::callsFrom(const QString& from) const {
    const QString operation = from.section(QLatin1Char(' '), 0, 0);
    QStringList part;
    bool inside = false;
    for (const QString& call : calls) {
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

bool FailingFileOps::copyFile(const QString& source, const QString& destination, QString* error) {
    if (QFileInfo(source).fileName().compare(failCopyFrom, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Input/output error");
        return false;
    }
    return FileOps::copyFile(source, destination, error);
}

bool FailingFileOps::replaceFile(const QString& source, const QString& target, QString* error) {
    if (QFileInfo(target).fileName().compare(failReplaceOf, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Device or resource busy");
        return false;
    }
    return FileOps::replaceFile(source, target, error);
}

} // namespace tablfix::test

#include "core/FolderLock.h"

#include <csignal>
#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tablfix::test {

LockHolder::LockHolder(const QString& folder, bool exclusive) {
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        vantor::FolderLock lock;
        const auto result = lock.acquire(folder, exclusive ? vantor::FolderLock::Mode::Exclusive
                                                           : vantor::FolderLock::Mode::Shared);
        const char answer = result == vantor::FolderLock::Result::Acquired ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = '0';
    if (m_pid < 0 || ::read(ready[0], &answer, 1) != 1)
        ADD_FAILURE() << "the lock holder did not start";
    ::close(ready[0]);
    m_holding = answer == '1';
}

LockHolder::~LockHolder() {
    kill();
}

void LockHolder::kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holding = false;
}

int runInChild(const std::function<void()>& body, int timeoutSeconds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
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

constexpr uid_t kNobody = 65534;

int handToNobody(const char* path, const struct stat*, int, struct FTW*) {
    return ::lchown(path, kNobody, kNobody);
}

} // namespace

std::optional<QString> runAsOrdinaryUser(const QString& give, const std::function<QString()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0) {
            const bool dropped =
                ::nftw(QFile::encodeName(give).constData(), handToNobody, 16, FTW_PHYS) == 0 &&
                ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
            if (!dropped)
                ::_exit(1);
        }
        const QByteArray text = body().toUtf8();
        for (qsizetype written = 0; written < text.size();) {
            const ssize_t put = ::write(channel[1], text.constData() + written, text.size() - written);
            if (put <= 0)
                ::_exit(1);
            written += put;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t got;
    while (pid > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace tablfix::test
