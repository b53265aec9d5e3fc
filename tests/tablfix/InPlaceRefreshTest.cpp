#include "RepairRun.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tablfix::test {
namespace {

using namespace std::chrono_literals;


// Today's trip table has a remark column and an index the user's older file lacks.
const char* const kTemplate = R"(
    CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY, "Honnan" TEXT(250), "Kulcs" LONG,
                         "Megj" TEXT(50) DEFAULT 'friss');
    CREATE INDEX "Utak_Kulcs" ON "Utak" ("Kulcs");
)";

// Trips keyed 1 to `count`, each a few hundred bytes long.
QString tripsSql(int count) {
    return QStringLiteral(R"(
        CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY, "Honnan" TEXT(250), "Kulcs" LONG);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
        INSERT INTO Utak SELECT i, 'Győr ' || i || ' ' || printf('%.200c', 'x'), i FROM n;)")
        .arg(count);
}

ino_t inodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The real file system; `during` runs as the in-place step begins.
class WatchedFileOps : public FileOps {
public:
    std::function<void()> during;

    HeldDatabase::Refresh refreshInPlace(HeldDatabase& target, const QString& fresh,
                                         std::chrono::milliseconds wait, QString* error) override {
        if (during)
            during();
        return FileOps::refreshInPlace(target, fresh, wait, error);
    }
};

class InPlaceRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_data) && QDir().mkpath(m_templates));
        makeDatabase(QDir(m_templates).filePath("vantor.nlb"), kTemplate);
    }
    RunReport refresh(FileOps* files = nullptr, QDateTime start = kStart,
                      std::deque<bool> answers = {}) const {
        FakeWindow window;
        window.answers = std::move(answers);
        return RepairDatabases(
            window, {"vantor.nlb"},
            RepairSettings{m_data, m_templates, [start] { return start; }, files, 2s});
    }
    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    void emptyDataFolder() const {
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_data);
    }

    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
};

// A program keeps its connection across the refresh, as the sibling products do for hours.
TEST_F(InPlaceRefreshTest, aProgramThatStaysConnectedWorksOnTheRefreshedFile) {
    struct Case {
        const char* name;
        bool link; // the data folder's file is a symbolic link to a file elsewhere
    };
    const Case cases[] = {
        {"a file of the data folder", false},
        {"a link to a file in another folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDataFolder();
        const QString live = data("vantor.nlb");
        const QString real = c.link ? m_root.filePath("masutt/valodi.nlb") : live;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
        makeDatabase(real, tripsSql(2000));
        if (c.link) {
            ASSERT_TRUE(QFile::link(real, live));
        }
        const QByteArray original = contents(real);
        const ino_t inode = inodeOf(real);
        OtherProgram stays(live);
        ASSERT_EQ(stays.run("SELECT count(*) FROM Utak"), SQLITE_OK);

        EXPECT_TRUE(refresh().complete());

        // Its next read finds the new layout and the rows, without an error.
        EXPECT_EQ(stays.run("SELECT count(*), min(Megj), max(Megj) FROM Utak"), SQLITE_OK);
        EXPECT_EQ(stays.rows(), QStringList{"2000|friss|friss"});
        EXPECT_EQ(stays.run("INSERT INTO Utak (Honnan, Kulcs) VALUES ('s', 7)"), SQLITE_OK);
        EXPECT_EQ(rows(live, "SELECT count(*), sum(Kulcs), count(Megj) FROM Utak"),
                  QStringList{"2001|2001007|2001"});
        EXPECT_EQ(inodeOf(real), inode);
        EXPECT_EQ(QFileInfo(live).isSymLink(), c.link);
        if (c.link) {
            EXPECT_EQ(QFileInfo(live).symLinkTarget(), QFileInfo(real).canonicalFilePath());
        }
        EXPECT_TRUE(contents(QDir(m_data).filePath(kBackup + "/vantor.nlb")) == original);
        EXPECT_EQ(rows(real, "PRAGMA integrity_check"), QStringList{"ok"});
        for (const QString& name : filesIn(QFileInfo(real).absolutePath()))
            EXPECT_FALSE(name.endsWith("-journal") || name.endsWith(".tablfix-uj"))
                << name.toStdString();
    }
}

// A program connected since before the refresh reads while a writer on the refreshed file has
// written part of its transaction into the file: it waits, and never takes the writer's
// journal for a dead program's.
TEST_F(InPlaceRefreshTest, aStaleConnectionLeavesAWritersJournalAlone) {
    struct Case {
        const char* name;
        bool commit;  // the writer commits; otherwise it is killed
        QString seen; // trips, and those changed, once the writer is done
    };
    const Case cases[] = {
        {"the writer is killed: the file is as before its transaction", false, "2000|0"},
        {"the writer commits: it is told so and every row is changed once", true, "2000|2000"},
    };
    const QString trips = QStringLiteral("SELECT count(*), sum(Honnan = 'changed') FROM Utak");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDataFolder();
        const QString live = data("vantor.nlb");
        const QString journal = live + "-journal";
        makeDatabase(live, tripsSql(2000));
        OtherProgram stale(live);
        ASSERT_EQ(stale.run("SELECT count(*) FROM Utak"), SQLITE_OK);
        ASSERT_TRUE(refresh().complete());

        OtherProgram writer(live);
        // A cache of a few pages makes it write into the file before it commits.
        ASSERT_EQ(writer.run("PRAGMA cache_size=10; BEGIN; UPDATE Utak SET Honnan = 'changed'"),
                  SQLITE_OK);
        ASSERT_TRUE(QFileInfo::exists(journal));
        stale.start(trips);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(QFileInfo::exists(journal));
        if (c.commit)
            EXPECT_EQ(writer.run("COMMIT"), SQLITE_OK);
        else
            writer.kill();

        EXPECT_EQ(stale.finish(), SQLITE_OK);
        EXPECT_EQ(stale.rows(), QStringList{c.seen});
        EXPECT_EQ(rows(live, trips), QStringList{c.seen});
        EXPECT_EQ(rows(live, "PRAGMA integrity_check"), QStringList{"ok"});
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

// Tablfix killed at any moment of writing the fresh content into the user's file: the file
// holds the old content or the new one, whole, and the next run finishes the refresh.
TEST_F(InPlaceRefreshTest, aKillWhileTheFileIsRefreshedLeavesTheOldContentOrTheNew) {
    const QString source = m_root.filePath("eredeti.nlb");
    makeDatabase(source, tripsSql(20000));
    const QByteArray original = contents(source);
    const QString live = data("vantor.nlb");
    const auto contentOf = [](const QString& path) {
        return rows(path, "SELECT group_concat(name || ' ' || sql, '; ') FROM "
                          "(SELECT name, sql FROM sqlite_master ORDER BY name)") +
               rows(path, "SELECT count(*), sum(Kulcs), sum(length(Honnan)) FROM Utak") +
               rows(path, "PRAGMA integrity_check");
    };
    const QStringList oldContent = contentOf(source);
    const auto fresh = [&] {
        emptyDataFolder();
        QFile file(live);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(original) == original.size());
    };

    // How long the step takes, and what it gives.
    fresh();
    WatchedFileOps timed;
    std::chrono::steady_clock::time_point began;
    timed.during = [&] { began = std::chrono::steady_clock::now(); };
    ASSERT_TRUE(refresh(&timed).complete());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - began);
    const QStringList newContent = contentOf(live);
    ASSERT_NE(newContent, oldContent);
    EXPECT_EQ(rows(live, "SELECT count(*) FROM Utak WHERE Megj = 'friss'"), QStringList{"20000"});

    std::mt19937 random(std::random_device{}());
    int kept = 0;
    int hot = 0;
    for (int run = 0; run < 8; ++run) {
        // Spread over the step, from its start to a little past its end.
        std::uniform_int_distribution<long long> within(took.count() * run / 8,
                                                        took.count() * (run + 2) / 8);
        const std::chrono::microseconds delay(within(random));
        SCOPED_TRACE(QStringLiteral("killed %1 µs into a step of %2 µs")
                         .arg(delay.count())
                         .arg(took.count())
                         .toStdString());
        fresh();
        const int signal = runInChild([&] {
            WatchedFileOps killing;
            killing.during = [delay] {
                std::thread([delay] {
                    std::this_thread::sleep_for(delay);
                    ::kill(::getpid(), SIGKILL);
                }).detach();
            };
            refresh(&killing);
            // Whatever follows the step is not the point: the kill waits for nothing else.
            std::this_thread::sleep_for(10s);
        });
        ASSERT_EQ(signal, SIGKILL);

        hot += QFileInfo::exists(live + "-journal") ? 1 : 0;
        const QStringList found = contentOf(live);
        EXPECT_TRUE(found == oldContent || found == newContent) << found.join(" / ").toStdString();
        kept += found == oldContent ? 1 : 0;
        EXPECT_TRUE(contents(QDir(m_data).filePath(kBackup + "/vantor.nlb")) == original);

        EXPECT_TRUE(refresh(nullptr, kStart.addSecs(60)).complete());
        EXPECT_EQ(contentOf(live), newContent);
        for (const QString& name : filesIn(m_data))
            EXPECT_FALSE(name.endsWith("-journal") || name.endsWith(".tablfix-uj"))
                << name.toStdString();
    }
    // At least one kill came while the file was being written.
    EXPECT_GE(hot, 1);
    RecordProperty("killsThatLeftTheOldContent", kept);
}

// No program can have a file open as a database that the engine cannot read as one: the
// fresh file takes its place, and behind a link the place of the link's target.
TEST_F(InPlaceRefreshTest, aFileTheEngineCannotReadIsReplacedByTheFreshFile) {
    const QByteArray text(4096, 'x');
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to such a file" : "such a file");
        emptyDataFolder();
        const QString live = data("vantor.nlb");
        const QString real = link ? m_root.filePath("masutt/szoveg.nlb") : live;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        if (link) {
            ASSERT_TRUE(QFile::link(real, live));
        }

        const RunReport report = refresh(nullptr, kStart, {true});

        EXPECT_EQ(exitStatus(report), 1);
        EXPECT_EQ(rows(live, "SELECT count(*), count(Megj) FROM Utak"), QStringList{"0|0"});
        EXPECT_EQ(QFileInfo(live).isSymLink(), link);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_TRUE(contents(QDir(m_data).filePath(kBackup + "/vantor.nlb")) == text);
    }
}

TEST_F(InPlaceRefreshTest, aFolderNamedLikeADataFileIsNamedAndLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(data("Vantor.nlb")));
    makeDatabase(data("Vantor.nlb/benne.nlb"), tripsSql(3));
    const QByteArray inside = contents(data("Vantor.nlb/benne.nlb"));

    const RunReport report = refresh(nullptr, kStart, {true});

    EXPECT_EQ(exitStatus(report), 1);
    ASSERT_EQ(report.losses.size(), 1u);
    EXPECT_TRUE(report.losses[0].reason.contains("Vantor.nlb nem adatbázisfájl, hanem könyvtár"))
        << report.losses[0].reason.toStdString();
    EXPECT_TRUE(report.closingText().contains("vantor.nlb"));
    EXPECT_EQ(QDir(m_data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"SAVE-20130410-095510", "Vantor.nlb"}));
    EXPECT_TRUE(filesIn(QDir(m_data).filePath(kBackup)).isEmpty());
    EXPECT_EQ(filesIn(data("Vantor.nlb")), QStringList{"benne.nlb"});
    EXPECT_TRUE(contents(data("Vantor.nlb/benne.nlb")) == inside);
}

// A run killed while it copied a file into its backup folder left the part copy there.
TEST_F(InPlaceRefreshTest, aPartCopyInAnEarlierBackupFolderIsRemoved) {
    const QString earlier = data("SAVE-20130410-095509");
    ASSERT_TRUE(QDir().mkpath(earlier));
    makeDatabase(QDir(earlier).filePath("regiszt.nlb"), tripsSql(3));
    makeDatabase(QDir(earlier).filePath("vantor.nlb.part"), tripsSql(3));
    makeDatabase(data("vantor.nlb"), tripsSql(3));

    EXPECT_TRUE(refresh().complete());

    EXPECT_EQ(filesIn(earlier), QStringList{"regiszt.nlb"});
    EXPECT_EQ(filesIn(QDir(m_data).filePath(kBackup)), QStringList{"vantor.nlb"});
}

} // namespace
} // namespace tablfix::test
