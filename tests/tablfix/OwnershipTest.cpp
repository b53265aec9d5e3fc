#include "RepairRun.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tablfix::test {
namespace {

constexpr uid_t kUser = 12345;
constexpr gid_t kUsersGroup = 12345;
constexpr gid_t kOtherGroup = 23456;

struct Ownership {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const Ownership&) const = default;
};

void PrintTo(const Ownership& o, std::ostream* os) {
    *os << o.owner << ':' << o.group << " 0" << std::oct << o.mode << std::dec;
}

Ownership ownershipOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void give(const QString& path, const Ownership& to) {
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), to.owner, to.group), 0);
    ASSERT_EQ(::chmod(name.constData(), to.mode), 0);
}

// Root refreshes a user's data folder: the run is the user's, so every file stays the user's
// as it was, and every backup is the user's with its original's group and mode where the user
// may give them. A file the user may not write is left as it is and told.
TEST(OwnershipTest, rootRefreshingAUsersFolderRunsAsTheUserAndKeepsEveryFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may run Tablfix in another user's folder";
    QTemporaryDir root;
    // The user reaches the data folder, not the templates, which the run opens before it
    // becomes the user.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0711), 0);
    const QString data = root.filePath("adat");
    const QString templates = root.filePath("Data");
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(templates));
    ASSERT_EQ(::chmod(QFile::encodeName(templates).constData(), 0700), 0);
    const auto at = [&](const QString& name) { return QDir(data).filePath(name); };
    const QStringList entries = {"vantor.nlb", "torzsek.nlb", "regiszt.nlb", "kitarol.nlb",
                                 "parameter.nlb"};
    for (const QString& entry : entries)
        makeDatabase(QDir(templates).filePath(entry),
                     R"(CREATE TABLE "T" ("A" LONG); CREATE INDEX "T_A" ON "T" ("A");)");

    const Ownership folder{kUser, kUsersGroup, 0750};
    struct File {
        const char* entry;
        Ownership ownership;
        Ownership backup; // the user belongs to no other group than the folder's
        bool database;    // otherwise bytes the engine cannot read, which are replaced
        const char* rows; // in the file after the run
    };
    const File files[] = {
        {"vantor.nlb", {kUser, kOtherGroup, 0640}, {kUser, kUsersGroup, 0640}, true, "1"},
        {"torzsek.nlb", {kUser, kUsersGroup, 0600}, {kUser, kUsersGroup, 0600}, false, "0"},
        {"regiszt.nlb", {kUser, kOtherGroup, 0444}, {kUser, kUsersGroup, 0444}, true, "1"},
        // Root's file in the user's folder: the user may not even read it.
        {"kitarol.nlb", {0, 0, 0600}, {}, true, "1"},
    };
    for (const File& file : files) {
        if (file.database) {
            makeDatabase(at(file.entry),
                         R"(CREATE TABLE "T" ("A" LONG); INSERT INTO T VALUES (7);)");
        } else {
            QFile bytes(at(file.entry));
            ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
            bytes.write(QByteArray(3000, 'x'));
        }
        give(at(file.entry), file.ownership);
    }
    give(data, folder);

    const std::optional<QString> losses = textFromChild([&] {
        RepairSettings settings{data, templates, [] { return kStart; }};
        const QString refusal = prepareToRun(settings, entries);
        if (!refusal.isEmpty())
            return refusal;
        FakeWindow window;
        // The bytes the engine cannot read give no rows back, and root's file is not refreshed:
        // the run says so of each.
        window.answers = {true, true};
        const RunReport report = RepairDatabases(window, entries, settings);
        QStringList lost;
        for (const RunReport::Loss& loss : report.losses)
            lost << loss.entry;
        return lost.join(' ');
    });

    ASSERT_TRUE(losses);
    EXPECT_EQ(*losses, "torzsek.nlb kitarol.nlb");
    EXPECT_EQ(ownershipOf(at(kBackup)), folder);
    for (const File& file : files) {
        SCOPED_TRACE(file.entry);
        EXPECT_EQ(ownershipOf(at(file.entry)), file.ownership);
        if (file.ownership.owner == kUser)
            EXPECT_EQ(ownershipOf(at(kBackup + "/" + file.entry)), file.backup);
        else
            EXPECT_FALSE(QFileInfo::exists(at(kBackup + "/" + file.entry)));
        EXPECT_EQ(rows(at(file.entry), "SELECT count(*) FROM T"), QStringList{file.rows});
    }
    // A file the folder lacked is the user's, the lock file too.
    for (const char* name : {"parameter.nlb", ".vantor.lock"}) {
        const Ownership made = ownershipOf(at(name));
        EXPECT_EQ(made.owner, kUser) << name;
        EXPECT_EQ(made.group, kUsersGroup) << name;
    }
    for (const QString& name : filesIn(data))
        EXPECT_FALSE(name.endsWith("-journal") || name.endsWith("-jogok")) << name.toStdString();
}

const char* const kTemplate = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));)";
const char* const kTrips = R"(CREATE TABLE "Utak" ("Kulcs" LONG);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
    INSERT INTO Utak SELECT i FROM n;)";

// "mode owner" of a file: its permission bits in octal, and whether it belongs to this process's
// user.
QString modeAndOwner(const struct stat& status) {
    return QStringLiteral("%1 %2")
        .arg(status.st_mode & 07777, 0, 8)
        .arg(status.st_uid == ::geteuid() ? QStringLiteral("mine") : QStringLiteral("not mine"));
}

// A file's mode bits in octal.
QString modeOf(const QString& path) {
    return QString::number(ownershipOf(path).mode, 8);
}

// The real file system; `created` looks at each file the run makes, before anything is written
// into it.
class LookingFileOps : public FileOps {
public:
    std::function<void(const QString& path, int fd)> created;

    int createFile(const Place& place, QString* error) override {
        const int fd = FileOps::createFile(place, error);
        if (fd >= 0 && created)
            created(place.path, fd);
        return fd;
    }
};

class FileModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_data) && QDir().mkpath(m_templates));
        for (const char* entry : {"vantor.nlb", "torzsek.nlb"})
            makeDatabase(QDir(m_templates).filePath(entry), kTemplate);
    }
    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    // Runs `body` with the usual umask, as the data folder's owner when asRoot is false (the
    // tree then becomes an ordinary user's when the tests run as root).
    std::optional<QString> runAs(bool asRoot, const std::function<QString()>& body) const {
        const auto withUmask = [&] {
            const mode_t before = ::umask(022);
            const QString result = body();
            ::umask(before);
            return result;
        };
        if (asRoot || ::geteuid() != 0)
            return withUmask();
        return runAsOrdinaryUser(m_root.path(), withUmask);
    }

    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
};

// A private data folder refreshed by its owner or by root: each copy the run writes is its
// user's alone from the moment it exists, and no one else can open it to read what comes into it.
TEST_F(FileModeTest, everyCopyIsItsUsersAloneFromItsFirstByte) {
    for (const bool asRoot : {false, true}) {
        SCOPED_TRACE(asRoot ? "root refreshes a user's folder" : "the owner refreshes it");
        if (asRoot && ::geteuid() != 0) {
            GTEST_SKIP() << "only root may refresh another user's folder";
        }
        QDir(m_data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_data));
        makeDatabase(data("vantor.nlb"), kTrips);
        // Bytes the engine cannot read: saved by a plain copy, replaced by the fresh file.
        QFile bytes(data("torzsek.nlb"));
        ASSERT_TRUE(bytes.open(QIODevice::WriteOnly) && bytes.write(QByteArray(3000, 'x')) == 3000);
        bytes.close();
        for (const char* entry : {"vantor.nlb", "torzsek.nlb"})
            ASSERT_EQ(::chmod(QFile::encodeName(data(entry)).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(m_data).constData(), 0700), 0);
        if (asRoot) {
            for (const QString& path : {m_data, data("vantor.nlb"), data("torzsek.nlb")})
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kUser, kUsersGroup), 0);
        }

        const std::optional<QString> seen = runAs(asRoot, [&] {
            QStringList seen;
            LookingFileOps files;
            files.created = [&](const QString& path, int fd) {
                struct stat status {};
                ::fstat(fd, &status);
                seen << QDir(m_data).relativeFilePath(path) + ": " + modeAndOwner(status);
            };
            FakeWindow window;
            // The bytes give no rows back, and the run says so.
            window.answers = {true};
            QString entry;
            window.onCall = [&](const QString& call) {
                if (call.startsWith("ShowFile "))
                    entry = call.mid(9);
                // The first of the user's rows are about to go into the fresh file.
                if (call.startsWith("ShowCopying") && !entry.isEmpty()) {
                    const QString assembly = data(entry + ".tablfix-uj");
                    struct stat status {};
                    ::stat(QFile::encodeName(assembly).constData(), &status);
                    seen << QDir(m_data).relativeFilePath(assembly) + ": " + modeAndOwner(status);
                    entry.clear();
                }
            };
            RepairDatabases(window, {"vantor.nlb", "torzsek.nlb"},
                            RepairSettings{m_data, m_templates, [] { return kStart; }, &files});
            return seen.join('\n');
        });
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->split('\n'), QStringList({
                                         kBackup + "/vantor.nlb.part: 600 mine",
                                         "vantor.nlb.tablfix-uj.part: 600 mine",
                                         "vantor.nlb.tablfix-uj: 600 mine",
                                         kBackup + "/torzsek.nlb.part: 600 mine",
                                         "torzsek.nlb.tablfix-uj.part: 600 mine",
                                     }));
        // Once whole, each backup and each file is the user's as before.
        const uid_t user = asRoot ? kUser : ::geteuid() == 0 ? kNobody : ::geteuid();
        for (const QString& path : {data("vantor.nlb"), data(kBackup + "/vantor.nlb"),
                                    data("torzsek.nlb"), data(kBackup + "/torzsek.nlb")}) {
            const Ownership found = ownershipOf(path);
            EXPECT_EQ(found.owner, user) << path.toStdString();
            EXPECT_EQ(found.mode, 0600u) << path.toStdString();
        }
        EXPECT_EQ(rows(data("vantor.nlb"), "SELECT count(*) FROM Utak"), QStringList{"500"});
    }
}

// A run killed while a read-only file had its owner's write right for the refresh: the next run
// gives the file its mode back before it saves it, unless the user has changed the mode since.
TEST_F(FileModeTest, aReadOnlyFileGetsItsModeBackAfterAKilledRun) {
    struct Case {
        const char* name;
        const char* changedTo; // the user's own change between the runs; nullptr: none
        // The file's mode after the kill, then the file's and its new backup's after the next
        // run.
        const char* modes;
    };
    const Case cases[] = {
        {"nothing changed since", nullptr, "644 444 444"},
        {"the user gave the file another mode since", "640", "644 640 640"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_data));
        makeDatabase(data("vantor.nlb"), kTrips);
        ASSERT_EQ(::chmod(QFile::encodeName(data("vantor.nlb")).constData(), 0444), 0);

        const std::optional<QString> outcome = runAs(false, [&] {
            const int signal = runInChild([&] {
                FakeWindow window;
                window.onCall = [](const QString& call) {
                    if (call.startsWith("ShowTable"))
                        ::kill(::getpid(), SIGKILL);
                };
                RepairDatabases(window, {"vantor.nlb"},
                                RepairSettings{m_data, m_templates, [] { return kStart; }});
            });
            QStringList modes{signal == SIGKILL ? "" : "not killed", modeOf(data("vantor.nlb"))};
            if (c.changedTo)
                ::chmod(QFile::encodeName(data("vantor.nlb")).constData(),
                        QString(c.changedTo).toUInt(nullptr, 8));
            FakeWindow window;
            const RunReport report = RepairDatabases(
                window, {"vantor.nlb"},
                RepairSettings{m_data, m_templates, [] { return kStart.addSecs(60); }});
            modes << modeOf(data("vantor.nlb")) << modeOf(data("SAVE-20130410-095610/vantor.nlb"))
                  << (report.complete() ? "" : report.closingText()) << filesIn(m_data).join(',');
            return modes.join(' ');
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, QStringLiteral(" %1  .vantor.lock,vantor.nlb").arg(c.modes));
        EXPECT_EQ(rows(data("vantor.nlb"), "SELECT count(*) FROM Utak"), QStringList{"500"});
    }
}

} // namespace
} // namespace tablfix::test
