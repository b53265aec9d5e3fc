/*
 * Runs RepairDatabases on a vantor.nlb that goes wrong in a set way and compares the outcome with
 * what the run could still give. tripsSql builds the user's trip table and damageTrips overwrites
 * pages of it, while the fixture supplies the template and the folders. The first test drives its
 * cases through one loop: prepare the data folder, snapshot it, run, then check the live file, the
 * backup, the modes and the messages. The second fails the final write into the user's file.
 */
#include "FullDiskVfs.h"
#include "RepairRun.h"
#include "TablfixTestSupport.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace tablfix::test {
namespace {

// The two columns come back joined by a bar: 3000 trips, every odd one with Napidijas 1, read as
// 3000|1500.
const QString kTrips = QStringLiteral("SELECT count(*), sum(Napidijas) FROM Utak");
// Must be even, as the cases expect kRows / 2 trips with Napidijas 1, and large enough for the 21
// pages damageTrips asks for.
constexpr int kRows = 3000;

// Today's trip table; an older file's Napidijas may be Null.
const char* const kTemplate = R"(
    CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY, "Honnan" TEXT(120),
                         "Napidijas" BIT NOT NULL DEFAULT 0, "Kulcs" LONG);
    CREATE UNIQUE INDEX "Utak_Kulcs" ON "Utak" ("Kulcs");
    CREATE TABLE "Vezetok" ("Nev" TEXT(50));
)";

// Every hundredth trip has a long text that spills into overflow pages.
QString tripsSql(int rows) {
    // Unlike in the template, Napidijas accepts Null and Kulcs has no unique index, so a case can
    // save rows the new table refuses. With rows = 0 the table stays empty for a caller's own
    // inserts.
    QString sql = QStringLiteral(R"(CREATE TABLE "Utak" ("recordID" INTEGER PRIMARY KEY,
        "Honnan" TEXT(120), "Napidijas" BIT, "Kulcs" LONG); BEGIN;)");
    // Kulcs repeats recordID and Honnan contains it, so a row can be checked against itself. Row
    // 50 gets 10000 letters and Napidijas 0, row 51 gets 90 letters and 1; of 3000 rows 30 are
    // long.
    for (int i = 1; i <= rows; ++i)
        sql += QStringLiteral("INSERT INTO Utak VALUES (%1, 'Győr %1 %2', %3, %1);")
                   .arg(i)
                   .arg(QString(i % 100 == 50 ? 10000 : 90, QLatin1Char('x')))
                   .arg(i % 2);
    return sql + QStringLiteral("COMMIT;");
}

// Overwrites bytes at an offset of three pages of the trip table of that type ("leaf",
// "overflow"); returns the rows whose pages those are.
long long damageTrips(const QString& path, const QString& pageType, int offset,
                      const QByteArray& bytes) {
    // Has to run before a byte is overwritten, as dbstat walks the table's pages itself. Each
    // result is a page number, a blank and a cell count; on a leaf page of this table one cell is
    // one row.
    const QStringList pages = rows(path, QStringLiteral("SELECT pageno || ' ' || ncell FROM dbstat "
                                                        "WHERE name = 'Utak' AND pagetype = '%1' "
                                                        "ORDER BY pageno")
                                             .arg(pageType));
    const long long pageSize = rows(path, "PRAGMA page_size").value(0).toLongLong();
    QFile file(path);
    // Index 20 is read below, hence at least 21 pages. ADD_FAILURE fails the test and still lets
    // the function return a value.
    if (!file.open(QIODevice::ReadWrite) || pages.size() < 21) {
        ADD_FAILURE() << "cannot damage " << path.toStdString();
        return 0;
    }
    long long held = 0;
    // Even and ten apart: with two overflow pages to a text, these fall on three different texts.
    for (int index : {0, 10, 20}) {
        const QStringList page = pages[index].split(' ');
        // SQLite numbers pages from 1: with 4096-byte pages, offset 8 of page 5 lies at 4 * 4096 +
        // 8 = 16392.
        file.seek((page[0].toLongLong() - 1) * pageSize + offset);
        file.write(bytes);
        // Each long text has two overflow pages, the first pointing to the second.
        held += pageType == "overflow" ? 1 : page[1].toLongLong();
    }
    return held;
}

// The mode bits of a file.
mode_t modeOf(const QString& path) {
    // The mask drops the file type. A file that cannot be examined gives 0, so a vanished file
    // differs from one with permissions.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class RefreshFailuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_data));
        ASSERT_TRUE(QDir().mkpath(m_templates));
        // The child that runs as an ordinary user must reach the folders.
        QFile(m_root.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                            QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        makeDatabase(QDir(m_templates).filePath("vantor.nlb"), kTemplate);
    }
    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    QString backup(const QString& name) const {
        return QDir(m_data).filePath(kBackup + QLatin1Char('/') + name);
    }

    // Must stay ahead of m_data and m_templates: both are initialised from its path, and members
    // are initialised in the order they are declared.
    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
};

// Whatever goes wrong inside a run, the user's file ends with at least what it had, or as it
// was, and the message says what happened.
TEST_F(RefreshFailuresTest, theLiveFileNeverEndsWithLessThanTheRunCouldGive) {
    const QString half = QString::number(kRows / 2);
    // Written by prepare and read by live and messages, which capture it by reference; those two
    // may be called only after prepare has run for the same case.
    long long damagedRows = 0;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // 3000 trips carry 2970 * 90 + 30 * 10000 = 567300 letters of filler, so the 256 KiB
        // (262144 bytes) of the first case run out before all rows are in.
        long long diskRoom = 0;      // > 0: the disk holds only this much of the fresh file
        bool ordinaryUser = false;   // permissions count
        std::deque<bool> answers;    // to the error questions
        std::function<QStringList()> live;
        // Decided before untouched: the first case sets both, as its file was backed up before the
        // fresh one ran out of room.
        QStringList saved; // the backup's trips; empty: the original's bytes, or none if untouched
        std::function<QStringList()> messages;
        bool untouched = false;      // the data folder's files keep every byte
    };
    const Case cases[] = {
        {"the disk fills up while the rows are copied back",
         [&] { makeDatabase(data("vantor.nlb"), tripsSql(kRows)); }, 256 * 1024, false, {true},
         [&] { return QStringList{QStringLiteral("%1|%2").arg(kRows).arg(half)}; },
         {QStringLiteral("%1|%2").arg(kRows).arg(half)},
         [] {
             return QStringList{"vantor.nlb / Utak sorai nem írhatók az új fájlba",
                                "nincs elég hely a lemezen (database or disk is full)",
                                "a régi fájl a helyén maradt"};
         },
         true},
        {"damaged pages: the rows that can be read come back, the others are counted",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(kRows));
             // The first four bytes of an overflow page hold the number of the next one;
             // 0xffffffff points far past the end of the file. Three texts are cut, so damagedRows
             // is 3.
             damagedRows = damageTrips(data("vantor.nlb"), "overflow", 0, QByteArray(4, '\xff'));
         },
         0, false, {},
         [&] {
             return QStringList{QStringLiteral("%1|%2").arg(kRows - damagedRows).arg(
                 rows(data("vantor.nlb"), "SELECT sum(Napidijas) FROM Utak").value(0))};
         },
         {},
         [&] {
             return QStringList{
                 QStringLiteral("vantor.nlb / Utak: %1 sor nem olvasható").arg(damagedRows),
                 "A sérült eredeti fájl", kBackup};
         }},
        {"damaged cell pointers: no garbage row pushes a real one out",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(kRows));
             // A leaf page starts with an 8-byte header, followed by two-byte cell pointers.
             // Twenty bytes of 0xff spoil the first ten pointers and leave the header's cell count
             // as it was.
             damagedRows = damageTrips(data("vantor.nlb"), "leaf", 8, QByteArray(20, '\xff'));
         },
         0, false, {},
         [&] {
             const QString live = data("vantor.nlb");
             const long long count = rows(live, "SELECT count(*) FROM Utak").value(0).toLongLong();
             // A lower bound, because rows behind the intact pointers of the three pages may come
             // back too.
             EXPECT_GE(count, kRows - damagedRows);
             // As many rows must pass as there are rows at all, so one made up from stray bytes
             // shows. Row 7 needs Kulcs 7 and a text starting with Győr 7.
             EXPECT_EQ(rows(live, "SELECT count(*) FROM Utak WHERE Kulcs = recordID AND "
                                  "Honnan LIKE 'Győr ' || recordID || ' %'"),
                       QStringList{QString::number(count)});
             return rows(live, kTrips);
         },
         {}, [] { return QStringList{"vantor.nlb / Utak: nem minden sora olvasható"}; }},
        {"damaged page headers: the table cannot even count its rows",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(kRows));
             // Zeroes the whole header of three leaf pages, page type and cell count included.
             // damageTrips read the cell counts before it wrote, so damagedRows is every row those
             // pages held.
             damagedRows = damageTrips(data("vantor.nlb"), "leaf", 0, QByteArray(8, '\0'));
         },
         0, false, {},
         [&] {
             return QStringList{QStringLiteral("%1|%2").arg(kRows - damagedRows).arg(
                 rows(data("vantor.nlb"), "SELECT sum(Napidijas) FROM Utak").value(0))};
         },
         {},
         [] {
             return QStringList{"vantor.nlb / Utak: nem minden sora olvasható",
                                "A sérült eredeti fájl"};
         }},
        {"a read-only user file",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(kRows));
             // Mode 0444. Root may write such a file regardless, so this case asks for an ordinary
             // user.
             QFile(data("vantor.nlb")).setPermissions(QFile::ReadOwner | QFile::ReadGroup |
                                                      QFile::ReadOther);
         },
         0, true, {}, [&] { return QStringList{QStringLiteral("%1|%2").arg(kRows).arg(half)}; },
         {QStringLiteral("%1|%2").arg(kRows).arg(half)},
         [] { return QStringList{"Karbantartás vége!"}; }},
        {"a read-only user file, refreshed by whoever runs the tests (root too)",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(kRows));
             QFile(data("vantor.nlb")).setPermissions(QFile::ReadOwner | QFile::ReadGroup |
                                                      QFile::ReadOther);
         },
         0, false, {}, [&] { return QStringList{QStringLiteral("%1|%2").arg(kRows).arg(half)}; },
         {QStringLiteral("%1|%2").arg(kRows).arg(half)},
         [] { return QStringList{"Karbantartás vége!"}; }},
        {"a Null where the new table wants a value, and a repeated key",
         [&] {
             // Row 1's Null becomes the default 0, and row 3 repeats key 2 and is refused: the
             // live file has two rows with sum 0 + 1. The backup keeps three, and its sum skips
             // the Nulls.
             makeDatabase(data("vantor.nlb"), tripsSql(0) + R"(
                 INSERT INTO Utak VALUES (1, 'a', NULL, 1), (2, 'b', 1, 2), (3, 'c', NULL, 2);)");
         },
         0, false, {}, [] { return QStringList{"2|1"}; }, {"3|1"},
         [] { return QStringList{"vantor.nlb / Utak: 1 sort nem fogadott el az új tábla"}; }},
        {"two files whose names differ only in case",
         [&] {
             makeDatabase(data("vantor.nlb"), tripsSql(2));
             makeDatabase(data("VANTOR.NLB"), tripsSql(3));
         },
         0, false, {true}, [] { return QStringList{"2|1"}; }, {},
         [] { return QStringList{"vantor.nlb, VANTOR.NLB", "egyiket sem használja"}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the last case's backup folder along; as the clock stands still, a leftover one
        // would change the next backup's name.
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_data);
        c.prepare();
        std::map<QString, QByteArray> before;
        for (const QString& name : filesIn(m_data))
            before[name] = contents(data(name));
        const mode_t mode = modeOf(data("vantor.nlb"));

        // Packs all the checks need into one string, since runAsOrdinaryUser hands back text:
        // closing text, questions and the mark for unused answers.
        const auto run = [&] {
            std::optional<FullDiskVfs> fullDisk;
            if (c.diskRoom > 0)
                fullDisk.emplace(QStringLiteral(".tablfix-uj"), c.diskRoom);
            FakeWindow window;
            window.answers = c.answers;
            const RunReport report = RepairDatabases(
                window, {"vantor.nlb"}, RepairSettings{m_data, m_templates, [] { return kStart; }});
            return QStringList({report.closingText(), window.questions.join('\n'),
                                window.answers.empty() ? "" : "unasked"})
                .join(QStringLiteral("\n--\n"));
        };
        const std::optional<QString> messages =
            c.ordinaryUser ? runAsOrdinaryUser(m_root.path(), run) : std::optional(run());
        ASSERT_TRUE(messages);

        EXPECT_EQ(rows(data("vantor.nlb"), kTrips), c.live());
        EXPECT_EQ(modeOf(data("vantor.nlb")), mode);
        if (!c.saved.isEmpty())
            EXPECT_EQ(rows(backup("vantor.nlb"), kTrips), c.saved);
        else if (c.untouched)
            EXPECT_FALSE(QFileInfo::exists(backup("vantor.nlb")));
        else
            EXPECT_TRUE(contents(backup("vantor.nlb")) == before["vantor.nlb"]);
        if (QFileInfo::exists(backup("vantor.nlb"))) {
            EXPECT_EQ(modeOf(backup("vantor.nlb")), mode);
        }
        for (const QString& text : c.messages())
            EXPECT_TRUE(messages->contains(text)) << text.toStdString() << "\n in: "
                                                  << messages->toStdString();
        EXPECT_FALSE(messages->contains("unasked")) << messages->toStdString();
        // Each thing is said once in the closing text.
        const QString closing = messages->section(QStringLiteral("\n--\n"), 0, 0);
        EXPECT_LE(closing.count("a régi fájl a helyén maradt"), 1) << closing.toStdString();
        if (c.untouched) {
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(contents(data(name)) == bytes) << name.toStdString();
        }
        for (const QString& name : filesIn(m_data))
            EXPECT_FALSE(name.endsWith(".tablfix-uj") || name.endsWith(".part"))
                << name.toStdString();
    }
}

// The disk fills up while the fresh content is written into the user's file itself: the file is
// rolled back before the run says so, and no journal is left that someone might delete.
TEST_F(RefreshFailuresTest, aFullDiskDuringTheInPlaceWriteLeavesTheOldFileWholeAndNoJournal) {
    // Larger than the engine's page cache, so that the write spills pages into the file before
    // it commits: the spill is what fails.
    makeDatabase(data("vantor.nlb"), tripsSql(10 * kRows));
    const QByteArray before = contents(data("vantor.nlb"));
    FakeWindow window;
    window.answers = {true};
    RunReport report;
    {
        // The fresh content, with its index, is larger than the file.
        FullDiskVfs fullDisk(QStringLiteral("/adat/vantor.nlb"), before.size());
        report = RepairDatabases(window, {"vantor.nlb"},
                                 RepairSettings{m_data, m_templates, [] { return kStart; }});
        // Without a refused write the file could be unchanged for some other reason, and the test
        // would prove nothing.
        EXPECT_TRUE(fullDisk.refused());
    }
    EXPECT_TRUE(contents(data("vantor.nlb")) == before);
    for (const QString& name : filesIn(m_data))
        EXPECT_FALSE(name.endsWith("-journal") || name.endsWith(".tablfix-uj"))
            << name.toStdString();
    // The backup is made before the write begins, so it is whole although the refresh failed.
    EXPECT_TRUE(contents(backup("vantor.nlb")) == before);

    ASSERT_EQ(window.questions.size(), 1);
    EXPECT_EQ(window.questions[0],
              "Fájlrendszer|A(z) vantor.nlb nem írható felül: nincs elég hely a lemezen "
              "(database or disk is full). A(z) vantor.nlb nem frissült, a régi fájl a helyén "
              "maradt.");
    // No row is missing anywhere, and the message does not say there is.
    EXPECT_EQ(report.closingText(),
              "Karbantartás vége!\n\nNem minden adatbázis frissült.\nvantor.nlb: nem frissült, a "
              "régi fájl a helyén maradt (A(z) vantor.nlb nem írható felül: nincs elég hely a "
              "lemezen (database or disk is full))");
}

} // namespace
} // namespace tablfix::test
