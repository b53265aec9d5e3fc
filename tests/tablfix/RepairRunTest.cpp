/*
 * Checks what RepairDatabases makes of a data folder: which saved rows get into the fresh files,
 * what the backup folder holds, which calls the window sees and which losses the report names.
 * CopyBackTest writes small templates and user files of its own; RealTemplatesTest works on copies
 * of the real ones and covers failing file operations, a killed run and a held lock. The clock
 * stands at kStart, so the first run in a folder backs up into kBackup; one test moves it on for
 * its second run.
 */
#include "RepairRun.h"
#include "TablfixTestSupport.h"

#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace tablfix::test {
namespace {


// A data folder whose path holds a blank and square brackets, and a template folder of our own.
class CopyBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_data));
        ASSERT_TRUE(QDir().mkpath(m_templates));
    }
    RepairSettings settings() {
        return RepairSettings{m_data, m_templates, [] { return kStart; }};
    }
    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    QString backup(const QString& name) const {
        return QDir(m_data).filePath(kBackup + QLatin1Char('/') + name);
    }

    // Has to be declared before the two paths, which are initialised from it.
    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat ]mappa [1]"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
    FakeWindow m_window;
};

TEST_F(CopyBackTest, eachTableTakesTheSavedRowsItsRulesAllow) {
    // The user's file below meets these tables in different ways. D is missing there and has a
    // default, the rows 'tpl' and 'sablon' compete with saved ones, and only U has a unique index
    // to refuse a row.
    makeDatabase(QDir(m_templates).filePath("vantor.nlb"), R"(
        CREATE TABLE "T" ("A" TEXT(10), "C" LONG, "D" LONG NOT NULL DEFAULT 7);
        CREATE TABLE "OnlyTemplate" ("X" LONG); INSERT INTO "OnlyTemplate" VALUES (1);
        CREATE TABLE "Lookup" ("X" TEXT(5)); INSERT INTO "Lookup" VALUES ('tpl');
        CREATE TABLE "Bettorzs" ("UzNev" TEXT(50)); INSERT INTO "Bettorzs" VALUES ('sablon');
        CREATE TABLE "BetarolasKitarolas" ("X" LONG);
        CREATE TABLE "MSysObjects" ("X" LONG);
        CREATE TABLE "U" ("K" LONG, "V" TEXT(5)); CREATE UNIQUE INDEX "U_K" ON "U" ("K");
        CREATE TABLE "NoShared" ("Z" LONG);
    )");
    // Written as Vantor.nlb although the entry asked for is vantor.nlb, and with a field and a
    // table name in another case, so the matching by name has to ignore case throughout.
    makeDatabase(data("Vantor.nlb"), R"(
        CREATE TABLE "T" ("a" TEXT(10), "B" TEXT(10), "C" LONG);
        INSERT INTO "T" VALUES ('x', 'dropped', 1), ('y', 'dropped', 2);
        CREATE TABLE "OnlySaved" ("X" LONG); INSERT INTO "OnlySaved" VALUES (5);
        CREATE TABLE "Lookup" ("X" TEXT(5)); INSERT INTO "Lookup" VALUES ('user');
        CREATE TABLE "BETTORZS" ("UzNev" TEXT(50)); INSERT INTO "BETTORZS" VALUES ('Kft'), ('Bt');
        CREATE TABLE "BetarolasKitarolas" ("X" LONG); INSERT INTO "BetarolasKitarolas" VALUES (9);
        CREATE TABLE "MSysObjects" ("X" LONG); INSERT INTO "MSysObjects" VALUES (9);
        CREATE TABLE "U" ("K" LONG, "V" TEXT(5)); INSERT INTO "U" VALUES (1, 'a'), (1, 'b'), (2, 'c');
        CREATE TABLE "NoShared" ("Y" LONG); INSERT INTO "NoShared" VALUES (3);
    )");
    const QByteArray original = contents(data("Vantor.nlb"));

    const RunReport report = RepairDatabases(m_window, {"vantor.nlb"}, settings());

    const QString fresh = data("Vantor.nlb");
    // Field a finds A, B has no field to go to and is dropped, and D, which the user's file lacks,
    // takes its default 7.
    EXPECT_EQ(rows(fresh, "SELECT A, C, D FROM T"), QStringList({"x|1|7", "y|2|7"}));
    EXPECT_EQ(rows(fresh, "SELECT X FROM OnlyTemplate"), QStringList({"1"}));
    // Both files have rows for Lookup and the template's stay; for Bettorzs the user's rows
    // replace them. The row left behind in Lookup is not among the losses below.
    EXPECT_EQ(rows(fresh, "SELECT X FROM Lookup"), QStringList({"tpl"}));
    EXPECT_EQ(rows(fresh, "SELECT UzNev FROM Bettorzs"), QStringList({"Kft", "Bt"}));
    EXPECT_TRUE(rows(fresh, "SELECT X FROM BetarolasKitarolas").isEmpty());
    EXPECT_TRUE(rows(fresh, "SELECT X FROM MSysObjects").isEmpty());
    // Key 1 comes twice; the first row in saved order is kept and (1, 'b') is refused.
    EXPECT_EQ(rows(fresh, "SELECT K, V FROM U"), QStringList({"1|a", "2|c"}));
    EXPECT_TRUE(rows(fresh, "SELECT name FROM sqlite_master WHERE name = 'OnlySaved'").isEmpty());

    // The user's file lies unchanged in the backup; the data folder keeps one file of that name.
    EXPECT_EQ(contents(backup("Vantor.nlb")), original);
    // filesIn lists files only, so the backup folder does not show; the lock file stays after the
    // run.
    EXPECT_EQ(filesIn(m_data), QStringList({".vantor.lock", "Vantor.nlb"}));

    // A system table is shown and counted but never copied; a table the saved copy lacks is
    // shown as being copied and its status is left standing.
    EXPECT_EQ(m_window.callsFrom("ShowTable MSysObjects"),
              QStringList({"ShowTable MSysObjects", "StepTable"}));
    EXPECT_EQ(m_window.callsFrom("ShowTable OnlyTemplate"),
              QStringList({"ShowTable OnlyTemplate", "ShowCopying", "StepTable"}));
    EXPECT_EQ(m_window.calls.first(), "BeginRun 1");
    EXPECT_EQ(m_window.calls.last(), "EndRun");
    // Counts the template's tables, MSysObjects included; OnlySaved is not one of the eight.
    EXPECT_TRUE(m_window.calls.contains("BeginTables 8"));

    // The refused row of U, the row of NoShared, which shares no field, and the row of
    // OnlySaved, which the template lacks, are named.
    ASSERT_EQ(report.losses.size(), 3u);
    // Refused and failed tables come in the template's order, the dropped one after them.
    EXPECT_EQ(report.losses[0].table, "U");
    EXPECT_EQ(report.losses[0].kind, RunReport::Loss::Kind::Refused);
    EXPECT_EQ(report.losses[0].rows, 1);
    EXPECT_EQ(report.losses[1].table, "NoShared");
    EXPECT_EQ(report.losses[1].kind, RunReport::Loss::Kind::Failed);
    EXPECT_EQ(report.losses[1].rows, 1);
    EXPECT_EQ(report.losses[2].table, "OnlySaved");
    EXPECT_EQ(report.losses[2].kind, RunReport::Loss::Kind::Dropped);
    EXPECT_EQ(report.losses[2].rows, 1);
    const QString text = report.closingText();
    EXPECT_TRUE(text.startsWith("Karbantartás vége!"));
    EXPECT_TRUE(text.contains("Nem másolt sorok száma: 3"));
    EXPECT_TRUE(text.contains("vantor.nlb / U: 1 sort nem fogadott el"));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QDir(m_data).filePath(kBackup))));
    EXPECT_FALSE(report.complete());
}

TEST(ClosingTextTest, saysWhereTheOldDataIsAndNoEmptyCause) {
    using Kind = RunReport::Loss::Kind;
    // closingText is tested on a report filled by hand, without a run. Where says ends in a line
    // break, nothing may follow the sentence, such as an empty pair of brackets.
    struct Case {
        const char* name;
        // The values are entry, table, rows, kind and reason, in this order; rows is -1 where no
        // count is known.
        RunReport::Loss loss;
        QString says;
        // A kept file's data is in its old place, so the text must not mention the backup folder.
        bool backupNamed;
    };
    const Case cases[] = {
        {"damage without the engine's words",
         {"vantor.nlb", "Utak", 5, Kind::Unreadable, ""},
         "vantor.nlb / Utak: 5 sor nem olvasható, a mentett fájl sérült\n",
         true},
        {"a copy that failed without words",
         {"vantor.nlb", "Utak", -1, Kind::Failed, ""},
         "vantor.nlb / Utak: a másolás nem sikerült\n",
         true},
        {"a file left in place is not in the backup",
         {"vantor.nlb", "", -1, Kind::Kept, "nem frissült, a régi fájl a helyén maradt (ok)"},
         "vantor.nlb: nem frissült, a régi fájl a helyén maradt (ok)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunReport report;
        report.backupFolder = "/adat/" + kBackup;
        report.losses = {c.loss};
        const QString text = report.closingText();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_FALSE(text.contains("()")) << text.toStdString();
        EXPECT_EQ(text.contains(kBackup), c.backupNamed) << text.toStdString();
    }
}

TEST_F(CopyBackTest, aCopyThatFailsHalfWayLeavesTheTemplateRows) {
    // The trigger stops the insert after the template's rows were deleted and one row was in.
    makeDatabase(QDir(m_templates).filePath("torzsek.nlb"), R"(
        CREATE TABLE "Bettorzs" ("UzNev" TEXT(50)); INSERT INTO "Bettorzs" VALUES ('sablon');
        CREATE TRIGGER "stop" BEFORE INSERT ON "Bettorzs" WHEN NEW."UzNev" = 'Bt'
        BEGIN SELECT RAISE(ABORT, 'refused'); END;
    )");
    makeDatabase(data("torzsek.nlb"), R"(
        CREATE TABLE "Bettorzs" ("UzNev" TEXT(50)); INSERT INTO "Bettorzs" VALUES ('Kft'), ('Bt');
    )");

    const RunReport report = RepairDatabases(m_window, {"torzsek.nlb"}, settings());

    // The delete of 'sablon' and the insert of 'Kft' are undone together, so the table is neither
    // empty nor half filled.
    EXPECT_EQ(rows(data("torzsek.nlb"), "SELECT UzNev FROM Bettorzs"), QStringList({"sablon"}));
    ASSERT_EQ(report.losses.size(), 1u);
    // Both saved rows count as lost, also 'Kft', whose insert had gone through before it was
    // undone.
    EXPECT_EQ(report.losses[0].rows, 2);
    EXPECT_TRUE(report.losses[0].reason.contains("refused"));
    EXPECT_EQ(rows(backup("torzsek.nlb"), "SELECT UzNev FROM Bettorzs"),
              QStringList({"Kft", "Bt"}));
}

// A table whose indexes differ from the template's gets every row and exactly the template's
// indexes, each holding every row; of two rows with one unique key the first is kept.
TEST_F(CopyBackTest, aTableWithOtherIndexesKeepsEveryRowAndEveryIndex) {
    const QString table = R"(CREATE TABLE "Utak" ("K" LONG, "V" TEXT(20), "W" TEXT(20));)";
    // Only this index can refuse a row; the others carry no uniqueness.
    const QString keyIndex = R"(CREATE UNIQUE INDEX "Utak_K" ON "Utak" ("K");)";
    // Utak_W_other is partial: it holds only rows whose W has a character outside the range from
    // blank to tilde, such as the Ő of legs.
    const QString plainIndexes = R"(
        CREATE INDEX "Utak_W" ON "Utak" ("W" COLLATE NOCASE);
        CREATE INDEX "Utak_W_other" ON "Utak" ("W") WHERE "W" GLOB '*[^ -~]*';)";
    const QString valueIndex = R"(CREATE INDEX "Utak_V" ON "Utak" ("V", "K");)";
    // Rows 1 to 500 with V from 'v1' to 'v500'. W is 'Ő3' for a multiple of three and 'w4'
    // otherwise; as the number is part of it, every W differs.
    const QString legs = R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
        INSERT INTO Utak SELECT i, 'v' || i, CASE WHEN i % 3 = 0 THEN 'Ő' ELSE 'w' END || i
        FROM n;)";
    makeDatabase(QDir(m_templates).filePath("vantor.nlb"),
                 table + keyIndex + plainIndexes + valueIndex);
    // Reads name and SQL text, so an index that is missing, extra or defined in another way shows
    // in the comparison.
    const QString indexes = QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
    const QStringList templateIndexes = rows(QDir(m_templates).filePath("vantor.nlb"), indexes);

    struct Case {
        const char* name;
        QString saved;
        QString repeatedKey; // the rows with key 1
        long long refused;
    };
    // The first two saved files have exactly the rows of legs. The third has no unique index,
    // which lets it hold a second row with key 1, 'második', after the 'v1' of legs; the refresh
    // has to keep the first and refuse the other.
    const Case cases[] = {
        {"the template's indexes", table + keyIndex + plainIndexes + valueIndex + legs, "v1", 0},
        {"one plain index fewer", table + keyIndex + plainIndexes + legs, "v1", 0},
        {"an index of its own and none on the key",
         table + R"(CREATE INDEX "Sajat" ON "Utak" ("V" DESC);)" + legs +
             R"(INSERT INTO Utak VALUES (1, 'második', 'x');)",
         "v1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_data).removeRecursively();
        QDir().mkpath(m_data);
        makeDatabase(data("vantor.nlb"), c.saved);

        FakeWindow window;
        const RunReport report = RepairDatabases(window, {"vantor.nlb"}, settings());

        const QString fresh = data("vantor.nlb");
        // Keys 1 to 500 add up to 500 * 501 / 2 = 125250; a second row with key 1 would give 501
        // rows and 125251.
        EXPECT_EQ(rows(fresh, "SELECT count(*), sum(K), count(DISTINCT W) FROM Utak"),
                  QStringList{"500|125250|500"});
        EXPECT_EQ(rows(fresh, "SELECT V FROM Utak WHERE K = 1"), QStringList{c.repeatedKey});
        EXPECT_EQ(rows(fresh, indexes), templateIndexes);
        // Also compares each index with its table, so an index that was filled incompletely is
        // found.
        EXPECT_EQ(rows(fresh, "PRAGMA integrity_check"), QStringList{"ok"});
        // INDEXED BY makes the query fail if it cannot use that index, so the count is what the
        // index holds: 166 multiples of three up to 500 (3 * 166 = 498).
        EXPECT_EQ(rows(fresh, "SELECT count(*) FROM Utak INDEXED BY Utak_W_other WHERE W GLOB "
                              "'*[^ -~]*'"),
                  QStringList{"166"});
        if (c.refused == 0) {
            EXPECT_TRUE(report.complete()) << report.closingText().toStdString();
        } else {
            ASSERT_EQ(report.losses.size(), 1u);
            EXPECT_EQ(report.losses[0].kind, RunReport::Loss::Kind::Refused);
            EXPECT_EQ(report.losses[0].rows, c.refused);
        }
    }
}

// Runs on copies of the real templates in the current directory.
class RealTemplatesTest : public ::testing::Test {
protected:
    // No data folder is given, so the run works in the current directory; every test here creates
    // its DataFolder before it calls RepairDatabases.
    RepairSettings settings() {
        return RepairSettings{QString(), vantor::test::DataFolder::templateDir(),
                              [] { return kStart; }};
    }
    static QStringList databaseFiles(const QString& folder) {
        QStringList files = filesIn(folder);
        files.removeAll(QStringLiteral(".vantor.lock"));
        return files;
    }

    FakeWindow m_window;
};

TEST_F(RealTemplatesTest, anEmptyFolderBecomesACompleteDataFolder) {
    vantor::test::DataFolder folder(false);

    const RunReport report = RepairDatabases(m_window, DatabaseFiles(), settings());

    EXPECT_TRUE(report.complete());
    QStringList expected = DatabaseFiles();
    expected.sort();
    EXPECT_EQ(databaseFiles(folder.path()), expected);
    EXPECT_TRUE(QFileInfo(folder.filePath(kBackup)).isDir());
    // The backup folder is made although there is nothing to save.
    EXPECT_TRUE(filesIn(folder.filePath(kBackup)).isEmpty());
    // With no user file there are no rows to copy back, so no table is stepped through.
    EXPECT_FALSE(m_window.calls.join(' ').contains("BeginTables"));
    // Eleven is the number of entries in DatabaseFiles; it changes with that list.
    QStringList expectedCalls{"BeginRun 11"};
    for (const QString& entry : DatabaseFiles())
        expectedCalls << "ShowFile " + entry << "EndFile";
    expectedCalls << "EndRun";
    EXPECT_EQ(m_window.calls, expectedCalls);
    EXPECT_EQ(rows(folder.filePath("parameter.nlb"), "SELECT count(*) FROM MennyisegiEgyseg"),
              rows(QDir(settings().templateFolder).filePath("parameter.nlb"),
                   "SELECT count(*) FROM MennyisegiEgyseg"));
}

TEST_F(RealTemplatesTest, theUsersRowsComeBackAndTemplateRowsStay) {
    vantor::test::DataFolder folder;
    // The folder already holds copies of the templates; the SQL is run on them and adds the user's
    // rows.
    makeDatabase(folder.filePath("Vantor.nlb"),
                 "INSERT INTO Jarmuvek (GkFrsz, GkTipus) VALUES ('ABC-123', 'Rába');");
    makeDatabase(folder.filePath("Torzsek.nlb"), "INSERT INTO Bettorzs (UzNev) VALUES ('Kft');");
    makeDatabase(folder.filePath("parameter.nlb"),
                 "DELETE FROM MennyisegiEgyseg; INSERT INTO MennyisegiEgyseg (Kod) VALUES ('zz');");

    const RunReport report = RepairDatabases(m_window, DatabaseFiles(), settings());

    EXPECT_TRUE(report.complete()) << report.closingText().toStdString();
    EXPECT_EQ(rows(folder.filePath("Vantor.nlb"), "SELECT GkFrsz, GkTipus FROM Jarmuvek"),
              QStringList({"ABC-123|Rába"}));
    EXPECT_EQ(rows(folder.filePath("Torzsek.nlb"), "SELECT UzNev FROM Bettorzs"),
              QStringList({"Kft"}));
    // The user's row 'zz' is gone, yet the run counts as complete: leaving out rows of a table the
    // template fills is not reported as a loss.
    EXPECT_TRUE(
        rows(folder.filePath("parameter.nlb"), "SELECT Kod FROM MennyisegiEgyseg WHERE Kod = 'zz'")
            .isEmpty());
    // The files keep the names Vantor opens them by, once each.
    QStringList templates = databaseFiles(vantor::test::DataFolder::templateDir());
    EXPECT_EQ(databaseFiles(folder.path()), templates);
    EXPECT_EQ(filesIn(folder.filePath(kBackup)), templates) << "backups keep the files' own names";
}

TEST_F(RealTemplatesTest, aSecondRunInTheSameSecondMakesItsOwnBackupFolder) {
    vantor::test::DataFolder folder;
    makeDatabase(folder.filePath("Torzsek.nlb"), "INSERT INTO Bettorzs (UzNev) VALUES ('Kft');");

    const RunReport first = RepairDatabases(m_window, DatabaseFiles(), settings());
    const QByteArray firstResult = contents(folder.filePath("Torzsek.nlb"));
    // The clock returns kStart both times, so both runs ask for the same folder name; the second
    // gives way to '-2' without a question.
    const RunReport second = RepairDatabases(m_window, DatabaseFiles(), settings());

    EXPECT_TRUE(m_window.questions.isEmpty());
    EXPECT_EQ(first.backupFolder, folder.filePath(kBackup));
    EXPECT_EQ(second.backupFolder, folder.filePath(kBackup + "-2"));
    EXPECT_TRUE(second.complete());
    EXPECT_EQ(contents(folder.filePath(kBackup + "-2/Torzsek.nlb")), firstResult);
    EXPECT_EQ(rows(folder.filePath("Torzsek.nlb"), "SELECT UzNev FROM Bettorzs"),
              QStringList({"Kft"}));
}

TEST_F(RealTemplatesTest, aFileThatCannotBeSavedStaysUntouched) {
    struct Case {
        const char* name;
        // The name of the file whose copying fails, and below it the one whose replacing fails;
        // each case breaks one step.
        const char* failCopyFrom;
        const char* failReplaceOf;
    };
    const Case cases[] = {
        {"the move into the backup fails", "Vantor.nlb", ""},
        {"the fresh file cannot be put in place", "", "Vantor.nlb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::DataFolder folder;
        makeDatabase(folder.filePath("Vantor.nlb"), "INSERT INTO Jarmuvek (GkFrsz) VALUES ('A');");
        const QByteArray original = contents(folder.filePath("Vantor.nlb"));
        FailingFileOps files;
        files.failCopyFrom = c.failCopyFrom;
        files.failReplaceOf = c.failReplaceOf;
        RepairSettings s = settings();
        s.fileOps = &files;
        FakeWindow window;
        window.answers = {true};

        const RunReport report = RepairDatabases(window, DatabaseFiles(), s);

        // Either way the old bytes must be at the old place, also when only the last step, putting
        // the fresh file there, failed.
        EXPECT_EQ(contents(folder.filePath("Vantor.nlb")), original);
        EXPECT_EQ(window.questions.size(), 1);
        EXPECT_TRUE(window.questions.value(0).contains("vantor.nlb"));
        // "Yes" went on: the next files were refreshed and the run ended normally.
        EXPECT_EQ(window.calls.last(), "EndRun");
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(kBackup + "/Regiszt.nlb")));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("vantor.nlb.tablfix-uj")));
        ASSERT_EQ(report.losses.size(), 1u);
        EXPECT_EQ(report.losses[0].entry, "vantor.nlb");
        EXPECT_FALSE(report.complete());
    }
}

TEST_F(RealTemplatesTest, noAtAQuestionStopsWithTheLaterFilesUntouched) {
    vantor::test::DataFolder folder;
    // torzsek.nlb comes after vantor.nlb in the run, so a stop at vantor.nlb must leave it alone.
    const QByteArray laterFile = contents(folder.filePath("Torzsek.nlb"));
    FailingFileOps files;
    files.failCopyFrom = "Vantor.nlb";
    RepairSettings s = settings();
    s.fileOps = &files;
    m_window.answers = {false};

    const RunReport report = RepairDatabases(m_window, DatabaseFiles(), s);

    EXPECT_EQ(report.outcome, RunReport::Outcome::Stopped);
    // StopRun closes the run in place of EndRun and directly follows the question.
    EXPECT_EQ(m_window.calls.mid(m_window.calls.size() - 2),
              QStringList({"AskContinue", "StopRun"}));
    EXPECT_EQ(contents(folder.filePath("Torzsek.nlb")), laterFile);
    EXPECT_EQ(filesIn(folder.filePath(kBackup)), QStringList({"VantorLekerdez.nlb"}));
}

TEST_F(RealTemplatesTest, aRunKilledMidwayLeavesEveryFileWholeAndTheNextRunFinishes) {
    struct Case {
        const char* name;
        // The window call at which the child dies. It has to match FakeWindow's text exactly; if
        // it never comes, the child ends by itself and the check for SIGKILL fails.
        const char* killAt;
    };
    const Case cases[] = {
        {"before the first file", "BeginRun 11"},
        {"between the tables of vantor.nlb", "ShowTable Utak"},
        {"after Bettorzs was refilled", "ShowTable VizsgaFigyelmeztetoNap"},
        {"after torzsek.nlb was put in place", "ShowFile betarol.nlb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::DataFolder folder;
        QString inserts;
        for (int i = 0; i < 2000; ++i)
            inserts += QStringLiteral("INSERT INTO Jarmuvek (GkFrsz) VALUES ('R%1');").arg(i);
        // Jarmuvek is copied before the kill between the tables, Vezetok after it.
        makeDatabase(folder.filePath("Vantor.nlb"),
                     "BEGIN;" + inserts + "INSERT INTO Vezetok (PartnerID) VALUES (1); COMMIT;");
        makeDatabase(folder.filePath("Torzsek.nlb"),
                     "INSERT INTO Bettorzs (UzNev) VALUES ('Kft');");
        QMap<QString, QByteArray> originals;
        for (const QString& name : filesIn(folder.path()))
            originals[name] = contents(folder.filePath(name));

        const QString killAt = c.killAt;
        const RepairSettings s = settings();
        // SIGKILL cannot be caught, so no destructor and no cleanup code runs in the child: the
        // folder stays just as the files stood at that call.
        const int signal = runInChild([&] {
            FakeWindow window;
            window.onCall = [&](const QString& call) {
                if (call == killAt)
                    ::kill(::getpid(), SIGKILL);
            };
            RepairDatabases(window, DatabaseFiles(), s);
        });
        ASSERT_EQ(signal, SIGKILL);

        for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QString path = folder.filePath(it.key());
            ASSERT_TRUE(QFileInfo::exists(path));
            if (contents(path) == it.value())
                continue;
            // Replaced: the original lies whole in the backup and the fresh file is complete.
            const QStringList saved =
                QDir(folder.filePath(kBackup)).entryList({it.key()}, QDir::Files);
            ASSERT_EQ(saved.size(), 1);
            EXPECT_TRUE(contents(folder.filePath(kBackup + "/" + saved[0])) == it.value());
            EXPECT_EQ(rows(path, "PRAGMA integrity_check"), QStringList({"ok"}));
        }
        // Holds whichever of the two states the files are in, as the saved rows must be there
        // before and after a refresh. A vantor.nlb cut off between its tables would show 2000 rows
        // in Jarmuvek but none in Vezetok.
        EXPECT_EQ(rows(folder.filePath("Vantor.nlb"), "SELECT count(*) FROM Jarmuvek"),
                  QStringList({"2000"}));
        EXPECT_EQ(rows(folder.filePath("Vantor.nlb"), "SELECT count(*) FROM Vezetok"),
                  QStringList({"1"}));
        EXPECT_EQ(rows(folder.filePath("Torzsek.nlb"), "SELECT UzNev FROM Bettorzs"),
                  QStringList({"Kft"}));

        FakeWindow window;
        RepairSettings later = s;
        // A minute on, so the next run does not fall in the same second as the killed one, whose
        // backup folder is still there.
        later.clock = [] { return kStart.addSecs(60); };
        EXPECT_TRUE(RepairDatabases(window, DatabaseFiles(), later).complete());
        EXPECT_EQ(rows(folder.filePath("Vantor.nlb"), "SELECT count(*) FROM Jarmuvek"),
                  QStringList({"2000"}));
        // The killed run may have left an unfinished fresh file; none may remain once the next run
        // is through.
        for (const QString& name : filesIn(folder.path()))
            EXPECT_FALSE(name.endsWith(".tablfix-uj")) << name.toStdString();
    }
}

TEST_F(RealTemplatesTest, aFolderVantorHoldsIsLeftAlone) {
    vantor::test::DataFolder folder;
    const QByteArray original = contents(folder.filePath("Vantor.nlb"));
    // Takes the lock of the folder as a running Vantor would.
    LockHolder vantor(folder.path(), false);
    ASSERT_TRUE(vantor.holding());

    const RunReport refused = RepairDatabases(m_window, DatabaseFiles(), settings());

    EXPECT_EQ(refused.outcome, RunReport::Outcome::Refused);
    // The refusal comes ahead of everything else: no BeginRun, no backup folder, no changed byte.
    EXPECT_EQ(m_window.calls, QStringList({"RefuseRun"}));
    EXPECT_TRUE(m_window.refusal.contains("Vantor"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(kBackup)));
    EXPECT_EQ(contents(folder.filePath("Vantor.nlb")), original);

    // Ends the holder; the lock must not outlive it, and the same folder can then be refreshed
    // with no further step.
    vantor.kill();
    EXPECT_TRUE(RepairDatabases(m_window, DatabaseFiles(), settings()).complete());
}

} // namespace
} // namespace tablfix::test
