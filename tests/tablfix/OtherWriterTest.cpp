#include "FullDiskVfs.h"
#include "RepairRun.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include "ScriptedSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tablfix::test {
namespace {

using namespace std::chrono_literals;
using vantor::test::ScriptedSeam;
using vantor::ui::NoticeAnswer;

const QString kTrips = QStringLiteral("SELECT count(*), sum(Kulcs) FROM Utak");

const char* const kTemplate =
    R"(CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY, "Honnan" TEXT(250), "Kulcs" LONG);)";

// 2,000 trips keyed 1 to 2,000, long enough to fill a few hundred pages.
const QString kTripsSql = QStringLiteral(R"(
    CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY, "Honnan" TEXT(250), "Kulcs" LONG);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
    INSERT INTO Utak SELECT i, 'Győr ' || i || ' ' || printf('%.200c', 'x'), i FROM n;)");
const QString kBefore = QStringLiteral("2000|2001000");

// The other program's one transaction: every even trip deleted and each odd one doubled under a
// new key. Its cache of a few pages makes it write into the file itself before it commits.
const QString kRewrite = QStringLiteral(
    "PRAGMA cache_size=5; BEGIN; DELETE FROM Utak WHERE rowid % 2 = 0;"
    "INSERT INTO Utak (Honnan, Kulcs) SELECT 'új ' || Honnan, Kulcs + 100000 FROM Utak;");
const QString kAfter = QStringLiteral("2000|102000000");

// A data folder holding the user's trip file, and a template for every listed file.
struct TripFolder {
    TripFolder() {
        EXPECT_TRUE(QDir().mkpath(data) && QDir().mkpath(templates));
        for (const QString& entry : DatabaseFiles())
            makeDatabase(QDir(templates).filePath(entry),
                         entry == "vantor.nlb" ? QString(kTemplate) : "CREATE TABLE T (A LONG);");
        makeDatabase(live, kTripsSql);
    }

    QTemporaryDir root;
    const QString data = root.filePath("adat");
    const QString templates = root.filePath("Data");
    const QString live = QDir(data).filePath("vantor.nlb");
};

// The real file system, with a look-in once the user's trip file is saved and its template is
// being copied beside it, before the fresh file replaces it.
class WatchedFileOps : public FileOps {
public:
    std::function<void()> whileRefreshing;

    bool copyTemplate(const TemplateFile& source, const Place& destination, FileId* made,
                      QString* error) override {
        if (whileRefreshing && QFileInfo(destination.path).fileName().startsWith("vantor.nlb"))
            std::exchange(whileRefreshing, nullptr)();
        return FileOps::copyTemplate(source, destination, made, error);
    }
};

// Another program writes the trip file while Tablfix runs with "/s".
TEST(OtherWriterTest, noCommittedRowIsLostToAnotherProgramsWrite) {
    struct Case {
        const char* name;
        std::function<void(OtherProgram&)> before; // the other program's work before the run
        std::function<void(OtherProgram&)> whileRefreshing;
        std::function<void(OtherProgram&)> after;
        std::chrono::milliseconds wait;
        std::deque<NoticeAnswer> answers;
        QString live;  // the trips of the data folder's file once the other program is done
        QString saved; // the trips of the backup; empty: none was made
        int exitStatus;
        QStringList said; // in the messages
    };
    const QString inUse = QStringLiteral("A(z) vantor.nlb fájlt egy másik program éppen írja");
    const Case cases[] = {
        {"a write open longer than the wait: the file is left and the commit lands in it",
         [](OtherProgram& other) { EXPECT_EQ(other.run(kRewrite), SQLITE_OK); },
         nullptr,
         [](OtherProgram& other) { EXPECT_EQ(other.run("COMMIT"), SQLITE_OK); },
         300ms,
         {NoticeAnswer::Yes, NoticeAnswer::Ok},
         kAfter,
         QString(),
         1,
         {inUse, "vantor.nlb: nem frissült, a régi fájl a helyén maradt (" + inUse}},
        {"a write that commits within the wait is waited for",
         [](OtherProgram& other) {
             EXPECT_EQ(other.run(kRewrite), SQLITE_OK);
             other.start("COMMIT", 300);
         },
         nullptr,
         [](OtherProgram& other) { EXPECT_EQ(other.finish(), SQLITE_OK); },
         20s,
         {NoticeAnswer::Ok},
         kAfter,
         kAfter,
         0,
         {"Karbantartás vége!"}},
        {"a write begun while the file is refreshed waits and lands in the refreshed file",
         [](OtherProgram& other) { EXPECT_EQ(other.run("SELECT count(*) FROM Utak"), SQLITE_OK); },
         [](OtherProgram& other) {
             other.start("INSERT INTO Utak (Honnan, Kulcs) VALUES ('x', 1)");
         },
         [](OtherProgram& other) { EXPECT_EQ(other.finish(), SQLITE_OK); },
         300ms,
         {NoticeAnswer::Ok},
         "2001|2001001",
         kBefore,
         0,
         {"Karbantartás vége!"}},
        {"a read kept open longer than the wait: the file is left as it is",
         [](OtherProgram& other) {
             EXPECT_EQ(other.run("BEGIN; SELECT count(*) FROM Utak"), SQLITE_OK);
         },
         nullptr,
         [](OtherProgram& other) { EXPECT_EQ(other.run("COMMIT"), SQLITE_OK); },
         300ms,
         {NoticeAnswer::Yes, NoticeAnswer::Ok},
         kBefore,
         kBefore,
         1,
         {"A(z) vantor.nlb fájlt egy másik program éppen olvassa",
          "vantor.nlb: nem frissült, a régi fájl a helyén maradt"}},
        {"a program that died while writing: its journal is rolled back first",
         [](OtherProgram& other) {
             EXPECT_EQ(other.run(kRewrite), SQLITE_OK);
             other.kill();
         },
         nullptr,
         nullptr,
         300ms,
         {NoticeAnswer::Ok},
         kBefore,
         kBefore,
         0,
         {"Karbantartás vége!"}},
        {"a file another program keeps open in a write-ahead log is left",
         [](OtherProgram& other) {
             EXPECT_EQ(other.run("PRAGMA journal_mode=WAL; INSERT INTO Utak VALUES (9999, 'w', 5)"),
                       SQLITE_OK);
         },
         nullptr,
         [](OtherProgram& other) { other.kill(); },
         300ms,
         {NoticeAnswer::Yes, NoticeAnswer::Ok},
         "2001|2001005",
         QString(),
         1,
         {"A(z) vantor.nlb fájlt egy másik program nyitva tartja, és 1 másodperc várakozás "
          "alatt sem zárta be"}},
        {"a log left by a program that died comes along",
         [](OtherProgram& other) {
             EXPECT_EQ(other.run("PRAGMA journal_mode=WAL; INSERT INTO Utak VALUES (9999, 'w', 5)"),
                       SQLITE_OK);
             other.kill();
         },
         nullptr,
         nullptr,
         300ms,
         {NoticeAnswer::Ok},
         "2001|2001005",
         "2001|2001005",
         0,
         {"Karbantartás vége!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TripFolder folder;
        const QString& data = folder.data;
        const QString& live = folder.live;
        OtherProgram other(live);
        c.before(other);

        WatchedFileOps files;
        if (c.whileRefreshing)
            files.whileRefreshing = [&] { c.whileRefreshing(other); };
        RepairSettings settings{data, folder.templates, [] { return kStart; }, &files, c.wait};
        ScriptedSeam seam;
        for (NoticeAnswer answer : c.answers)
            seam.answer(answer);
        const int status = Main({"tablfix", "/s"}, settings);
        if (c.after)
            c.after(other);

        EXPECT_EQ(status, c.exitStatus);
        EXPECT_EQ(rows(live, kTrips), QStringList{c.live});
        const QString saved = QDir(data).filePath(kBackup + "/vantor.nlb");
        if (c.saved.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(saved));
        else
            EXPECT_EQ(rows(saved, kTrips), QStringList{c.saved});
        QStringList texts;
        for (const vantor::ui::Notice& notice : seam.notices())
            texts << notice.text;
        const QString shown = texts.join("\n--\n");
        for (const QString& text : c.said)
            EXPECT_TRUE(shown.contains(text))
                << text.toStdString() << "\n in: " << shown.toStdString();
        // The closing text claims the backup only for files that were put there.
        EXPECT_EQ(texts.value(texts.size() - 1).contains("mentési könyvtár"), false)
            << shown.toStdString();
        for (const QString& name : filesIn(data))
            EXPECT_FALSE(name.endsWith("-journal") || name.endsWith("-wal")) << name.toStdString();
    }
}

// Several programs commit small transactions all through a refresh: each commit lands once,
// before the copy (and comes back) or after the refresh, and none is refused.
TEST(OtherWriterTest, manyShortWritersThroughARefreshLoseNoCommit) {
    constexpr int kWriters = 4;
    constexpr int kInserts = 40;
    const TripFolder folder;
    const QString& data = folder.data;
    const QString& live = folder.live;
    std::vector<std::unique_ptr<OtherProgram>> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.push_back(std::make_unique<OtherProgram>(live));

    std::vector<int> failures;
    std::thread writing([&] {
        for (int i = 0; i < kInserts; ++i) {
            for (int w = 0; w < kWriters; ++w)
                writers[w]->start(QStringLiteral("INSERT INTO Utak (Honnan, Kulcs) VALUES "
                                                 "('w', %1)")
                                      .arg(100000 + w * 1000 + i),
                                  5);
            for (int w = 0; w < kWriters; ++w)
                if (const int code = writers[w]->finish(); code != SQLITE_OK)
                    failures.push_back(code);
        }
    });
    std::this_thread::sleep_for(100ms);
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::Ok);
    const int status =
        Main({"tablfix", "/s"}, RepairSettings{data, folder.templates, [] { return kStart; }});
    writing.join();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(failures.empty()) << failures.size() << " refused, the first " << failures[0];
    const int inserted = kWriters * kInserts;
    EXPECT_EQ(rows(live, "SELECT count(*), count(DISTINCT Kulcs) FROM Utak"),
              QStringList{QStringLiteral("%1|%1").arg(2000 + inserted)});
    EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(kBackup + "/vantor.nlb")));
    EXPECT_EQ(rows(live, "PRAGMA integrity_check"), QStringList{"ok"});
}

// The engine copies into the user's file only after the hold has ended; another program that
// commits in that moment makes the run save and assemble the file again, with its commit.
TEST(OtherWriterTest, aCommitBetweenTheHoldAndTheCopyIsTakenAlong) {
    const TripFolder folder;
    const QString& data = folder.data;
    const QString& live = folder.live;
    OtherProgram other(live);
    FullDiskVfs vfs(QStringLiteral(".none"), LLONG_MAX);

    class SlippingIn : public FileOps {
    public:
        std::function<void()> slip;
        HeldDatabase::Refresh refreshInPlace(HeldDatabase& target, const QString& fresh,
                                             std::chrono::milliseconds wait,
                                             QString* error) override {
            if (slip)
                std::exchange(slip, nullptr)();
            return FileOps::refreshInPlace(target, fresh, wait, error);
        }
    } files;
    int code = -1;
    files.slip = [&] {
        vfs.onceUnlocked("/vantor.nlb", [&] {
            code = other.run("INSERT INTO Utak (Honnan, Kulcs) VALUES ('x', 1)");
        });
    };
    FakeWindow window;
    const RunReport report =
        RepairDatabases(window, {"vantor.nlb"},
                        RepairSettings{data, folder.templates, [] { return kStart; }, &files});

    EXPECT_EQ(code, SQLITE_OK);
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(rows(live, kTrips), QStringList{"2001|2001001"});
    EXPECT_EQ(rows(QDir(data).filePath(kBackup + "/vantor.nlb"), kTrips),
              QStringList{"2001|2001001"});
    EXPECT_EQ(filesIn(QDir(data).filePath(kBackup)), QStringList{"vantor.nlb"});
}

// A program that stays in the middle of a read when the fresh content is to be written is
// waited for; meanwhile other programs read, never refused, and a write waits its turn.
TEST(OtherWriterTest, aRefreshWaitingForALongReaderKeepsNoOtherReaderOut) {
    const TripFolder folder;
    OtherProgram longReader(folder.live);
    std::vector<std::unique_ptr<OtherProgram>> readers;
    for (int r = 0; r < 4; ++r)
        readers.push_back(std::make_unique<OtherProgram>(folder.live));
    OtherProgram writer(folder.live);
    ASSERT_EQ(longReader.run("BEGIN; SELECT count(*) FROM Utak;"), SQLITE_OK);

    FakeWindow window;
    window.onCall = [&](const QString& call) {
        if (call != "ShowWaiting" || window.calls.count(call) > 1)
            return;
        // Readers that give up after a third of a second, one after another; the writer once
        // they are done, and the long read ends after that.
        for (int r = 0; r < static_cast<int>(readers.size()); ++r)
            readers[r]->start("PRAGMA busy_timeout = 300; SELECT count(*) FROM Utak",
                              100 + 150 * r);
        writer.start("INSERT INTO Utak (Honnan, Kulcs) VALUES ('közben', 5000)", 800);
        longReader.start("COMMIT", 1000);
    };
    const RunReport report = RepairDatabases(
        window, {"vantor.nlb"},
        RepairSettings{folder.data, folder.templates, [] { return kStart; }, nullptr, 5s});

    ASSERT_TRUE(window.calls.contains("ShowWaiting"));
    for (const std::unique_ptr<OtherProgram>& reader : readers) {
        EXPECT_EQ(reader->finish(), SQLITE_OK);
        EXPECT_EQ(reader->rows(), QStringList({"300", "2000"}));
    }
    EXPECT_EQ(writer.finish(), SQLITE_OK);
    EXPECT_EQ(longReader.finish(), SQLITE_OK);
    EXPECT_TRUE(report.complete()) << report.closingText().toStdString();
    EXPECT_EQ(rows(folder.live, kTrips), QStringList{"2001|2006000"});
    EXPECT_EQ(rows(folder.live, "PRAGMA integrity_check"), QStringList{"ok"});
}

} // namespace
} // namespace tablfix::test
