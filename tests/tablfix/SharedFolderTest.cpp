/*
 * Runs the repair on temporary folders into which another user plants links, pipes and records,
 * and checks that the owner's rows, modes and outside files come through unchanged. Each case of
 * the parametrised test builds a fresh data folder, plants its names, runs RepairDatabases in a
 * child process and compares the folder with what was noted before the run. As root the planted
 * names really change owner, while the plain owner's run is told of them through the ownerOf
 * setting. The second fixture runs the repair in the test process, with a single file and no
 * change of owners.
 */
#include "RepairRun.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tablfix::test {
namespace {

// Another member of the folder's group.
constexpr uid_t kDaemon = 1;
constexpr gid_t kDaemonGroup = 1;
// The first file holds the rows the tests count. The second is the name most planted links take,
// so makeDataFolder() does not create it.
const QStringList kFiles = {QStringLiteral("vantor.nlb"), QStringLiteral("kitarol.nlb")};

const char* const kTripsTemplate = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));)";
const char* const kCustomersTemplate = R"(CREATE TABLE "Cimzett" ("Nev" TEXT(50));)";
const char* const kUsersTrips = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));
    INSERT INTO Utak VALUES (1, 'sajat'); INSERT INTO Utak VALUES (2, 'masik');)";
// The table and columns match the trip file's, so a run led here by a link would find a fitting
// table. Key 7 occurs in no other file and would give the mix-up away.
const char* const kOtherDatabase = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));
    INSERT INTO Utak VALUES (7, 'kulso');)";

// A file that cannot be opened gives the digest of empty contents, since contents() returns an
// empty array for it.
QByteArray digest(const QString& path) {
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Md5).toHex();
}

// lstat describes a link itself and not its target. The result keeps the file type bits, so
// comparing two results also shows a file turned into a link. A missing name gives 0, which
// S_ISFIFO rejects.
mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// The target is stored as written, so a bare "vantor.nlb" is looked up in the folder that holds
// the link. A failed assertion returns only from this helper, not from the test.
void plantLink(const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
              0)
        << name.toStdString();
}

// Opening a pipe for reading normally waits until someone opens it for writing, which is how such
// a name could hang a run.
void plantPipe(const QString& name) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0) << name.toStdString();
}

// Who runs Tablfix on a folder that a group shares.
enum class Runner {
    Owner,    // the folder's owner; the other member's names are told by the owner check's seam
    Root1775, // root, in nobody's folder of group daemon with the sticky bit
    Root0775, // the same without the sticky bit
};

// The text becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string runnerName(const ::testing::TestParamInfo<Runner>& info) {
    switch (info.param) {
    case Runner::Owner:
        return "Owner";
    case Runner::Root1775:
        return "RootInAStickyGroupFolder";
    case Runner::Root0775:
        return "RootInAGroupFolder";
    }
    return "?";
}

// Keeps three folders under one temporary root: the data, the templates, and an outside folder
// whose files a run must not change. In the root variants the data and outside files belong to
// kNobody.
class SharedFolderTest : public ::testing::TestWithParam<Runner> {
protected:
    void SetUp() override {
        // Both root variants need the right to give files away, so they are skipped for anyone
        // else. A skip in SetUp also keeps the test body from running.
        m_asRoot = GetParam() != Runner::Owner;
        if (m_asRoot && ::geteuid() != 0)
            GTEST_SKIP() << "only root can run Tablfix in another user's folder";
        // QTemporaryDir makes its folder for its owner alone. The execute bits let the user that
        // root's run turns into pass through to the folders below, without listing this one.
        ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0711), 0);
        ASSERT_TRUE(QDir().mkpath(m_templates) && QDir().mkpath(m_outside));
        makeDatabase(QDir(m_templates).filePath("vantor.nlb"), kTripsTemplate);
        makeDatabase(QDir(m_templates).filePath("kitarol.nlb"), kCustomersTemplate);
        makeDatabase(outside("masik.db"), kOtherDatabase);
        QFile text(outside("level.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("a tulajdonos levele");
        text.close();
        // Mode 0600 still lets the files' owner write, and the run works as that owner. The
        // permissions therefore do not shield these two files, and a followed link would show in
        // their digests.
        ASSERT_EQ(::chmod(QFile::encodeName(outside("masik.db")).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(outside("level.txt")).constData(), 0600), 0);
        if (m_asRoot)
            for (const QString& path : {m_outside, outside("masik.db"), outside("level.txt")})
                giveTo(path, kNobody, kNobody);
    }

    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    QString outside(const QString& name) const { return QDir(m_outside).filePath(name); }

    // lchown changes a link itself. With chown, handing over a planted link would give the other
    // member the owner's file behind it.
    static void giveTo(const QString& path, uid_t user, gid_t group) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, group), 0)
            << path.toStdString();
    }

    // A fresh data folder with the owner's trip file.
    void makeDataFolder() {
        // Clears what the previous case left, such as planted names and the backup folder, so that
        // no case sees another's files.
        QDir(m_data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_data));
        makeDatabase(data("vantor.nlb"), kUsersTrips);
        // Set explicitly because the mode of a new file depends on the umask. The test later
        // expects the repaired file to have this same mode.
        ASSERT_EQ(::chmod(QFile::encodeName(data("vantor.nlb")).constData(), 0660), 0);
        if (!m_asRoot)
            return;
        giveTo(m_data, kNobody, kDaemonGroup);
        giveTo(data("vantor.nlb"), kNobody, kDaemonGroup);
        // With the sticky bit, a group member may rename or remove only names of his own in the
        // folder. Without it, he may do so with any name there.
        const mode_t mode = GetParam() == Runner::Root1775 ? 01775 : 0775;
        ASSERT_EQ(::chmod(QFile::encodeName(m_data).constData(), mode), 0);
    }

    // Must stay declared before the three paths, since members are initialised in order of
    // declaration and the paths are built from it.
    QTemporaryDir m_root;
    bool m_asRoot = false;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
    const QString m_outside = m_root.filePath(QStringLiteral("kint"));
};

// Names another member of the folder's group plants, before the run or while it works: none
// turns the run against the owner's data, none hangs it.
TEST_P(SharedFolderTest, namesAnotherMemberPlantsAreNeverFollowedOrWaitedOn) {
    // One way to plant a name. A case sets plant to act before the run or during to act in the
    // middle of it, and leaves the other null.
    struct Planted {
        const char* name;
        // The names planted, each another member's unless byOwner.
        std::function<void()> plant;
        // Runs in the run's process at each window call until it returns true.
        std::function<bool(const QString& call)> during;
        const char* told; // in an error question or the closing message
        // Runs in the test process once the child has ended, to check what became of the planted
        // name.
        std::function<void()> after = nullptr;
        bool byOwner = false;
    };
    // Filled by plant before the child is forked, so the child's ownerOf sees the same list. It
    // holds bare file names, which data() turns back into paths for giveTo().
    QStringList planted; // by the other member, as the owner check sees it
    const auto other = [&](const QString& name) { planted << QFileInfo(name).fileName(); };
    const Planted cases[] = {
        {"a link to the owner's trip file",
         [&] {
             // The relative target resolves inside the data folder, so both names of kFiles lead
             // to the one trip file.
             plantLink("vantor.nlb", data("kitarol.nlb"));
             other(data("kitarol.nlb"));
         },
         nullptr, "daemon felhasználó hivatkozása",
         [&] { EXPECT_TRUE(QFileInfo(data("kitarol.nlb")).isSymLink()); }},
        {"a link to the owner's database outside the folder",
         [&] {
             plantLink(outside("masik.db"), data("kitarol.nlb"));
             other(data("kitarol.nlb"));
         },
         nullptr, "daemon felhasználó hivatkozása"},
        {"a link to the owner's text file",
         [&] {
             plantLink(outside("level.txt"), data("kitarol.nlb"));
             other(data("kitarol.nlb"));
         },
         nullptr, "daemon felhasználó hivatkozása"},
        {"the owner's own second name for the trip file",
         [&] { plantLink("vantor.nlb", data("kitarol.nlb")); }, nullptr,
         "ugyanarra a fájlra vezet, mint a(z) vantor.nlb", nullptr, true},
        {"a pipe at the trip file's journal", [&] { plantPipe(data("vantor.nlb-journal")); },
         nullptr, "vantor.nlb-journal helyén csővezeték (FIFO) áll"},
        {"a pipe at the trip file's write-ahead log", [&] { plantPipe(data("vantor.nlb-wal")); },
         nullptr, "vantor.nlb-wal helyén csővezeték (FIFO) áll"},
        {"a pipe at the trip file's journal, made while the rows are copied", nullptr,
         [&](const QString& call) {
             // Returning false keeps the hook waiting for a later call. Once it has returned true
             // it is not called again, which matters because a second mkfifo on the same name
             // would fail.
             if (call != "ShowCopying")
                 return false;
             plantPipe(data("vantor.nlb-journal"));
             return true;
         },
         "vantor.nlb-journal helyén csővezeték (FIFO) áll"},
        {"a pipe at the saved copy's journal, made while the run works", nullptr,
         [&](const QString& call) {
             // The pipe goes inside the backup folder, which has to exist by this call or mkfifo
             // fails.
             if (call != "ShowFile vantor.nlb")
                 return false;
             plantPipe(data(kBackup + "/vantor.nlb-journal"));
             return true;
         },
         "vantor.nlb-journal helyén csővezeték (FIFO) áll"},
        {"a pipe at the fresh file's journal",
         [&] {
             plantPipe(data("vantor.nlb.tablfix-uj-journal"));
             other(data("vantor.nlb.tablfix-uj-journal"));
         },
         nullptr, "",
         [&] { EXPECT_FALSE(QFileInfo::exists(data("vantor.nlb.tablfix-uj-journal"))); }},
        {"a link at the fresh file's journal",
         [&] {
             // The check afterwards asks isSymLink, because QFileInfo::exists would answer for the
             // link's target.
             plantLink(outside("masik.db"), data("vantor.nlb.tablfix-uj-journal"));
             other(data("vantor.nlb.tablfix-uj-journal"));
         },
         nullptr, "",
         [&] { EXPECT_FALSE(QFileInfo(data("vantor.nlb.tablfix-uj-journal")).isSymLink()); }},
        {"a mode record",
         [&] {
             QFile record(data("vantor.nlb.tablfix-jogok"));
             ASSERT_TRUE(record.open(QIODevice::WriteOnly));
             // The 400 differs from the trip file's 0660, so a run that applied this record would
             // fail the mode comparison below.
             record.write("400\n");
             record.close();
             other(data("vantor.nlb.tablfix-jogok"));
         },
         nullptr, "nem vette figyelembe, és a helyén hagyta",
         [&] { EXPECT_TRUE(QFileInfo::exists(data("vantor.nlb.tablfix-jogok"))); }},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        // A name left from the case before would make ownerOf report a wrong owner in this one.
        planted.clear();
        makeDataFolder();
        if (c.plant)
            c.plant();
        // The names were just created by root, so they are handed over only now, after plant has
        // made them.
        if (m_asRoot)
            for (const QString& name : planted)
                giveTo(data(name), kDaemon, kDaemonGroup);
        // The second name belongs to the folder's owner here, so the run has to object to the
        // shared file and not to a foreign owner.
        if (m_asRoot && c.byOwner)
            giveTo(data("kitarol.nlb"), kNobody, kDaemonGroup);
        // Noted after planting and before the run, in the test process, since nothing the child
        // stores in its variables comes back.
        const mode_t tripMode = modeOf(data("vantor.nlb"));
        const QByteArray otherDigest = digest(outside("masik.db"));
        const QByteArray textDigest = digest(outside("level.txt"));

        // In a child, which root's run leaves as the folder's owner; a run that hangs fails.
        const std::optional<QString> told = textFromChild(
            [&] {
                RepairSettings settings{m_data, m_templates, [] { return kStart; }};
                settings.inUseWait = std::chrono::milliseconds(500);
                if (!m_asRoot)
                    settings.ownerOf = [&](const QString& name, uid_t owner) {
                        // An ordinary user cannot give files away, so the planted names are only
                        // reported as the other member's. Other names keep their real owner.
                        return planted.contains(name) ? kDaemon : owner;
                    };
                else if (const QString refusal = prepareToRun(settings, kFiles); !refusal.isEmpty())
                    return "prepareToRun: " + refusal;
                // A refusal returned above does not begin with "uid", so the check for root's run
                // fails below and prints it.
                FakeWindow window;
                // Enough for four questions. A fifth gets false, and the failure FakeWindow adds
                // for it is counted only in the child.
                window.answers = {true, true, true, true};
                bool done = false;
                // FakeWindow calls this inside each window call, so the name is planted while the
                // run stands still at a known step.
                window.onCall = [&](const QString& call) {
                    if (c.during && !done)
                        done = c.during(call);
                };
                const RunReport report = RepairDatabases(window, kFiles, settings);
                // The user id shows the parent whether root's run really gave up its rights. Both
                // texts go in through one arg call, so a "%3" inside a question is not taken for a
                // placeholder.
                return QStringLiteral("uid %1\n%2\n%3")
                    .arg(::geteuid())
                    .arg(window.questions.join('\n'), report.closingText());
            },
            30);

        // No text means the child ran over 30 seconds or died. The folder may then be half
        // repaired, so the remaining checks are left out and the next case builds it anew.
        if (!told) {
            ADD_FAILURE() << "the run did not end";
            continue;
        }
        if (m_asRoot)
            EXPECT_TRUE(told->startsWith(QStringLiteral("uid %1\n").arg(kNobody)))
                << told->toStdString();
        EXPECT_TRUE(told->contains(QString::fromUtf8(c.told))) << told->toStdString();
        if (c.after)
            c.after();
        // The rows are read here only once no pipe is left to refuse the reading.
        for (const QString& pipe : {data("vantor.nlb-journal"), data("vantor.nlb-wal"),
                                    data(kBackup + "/vantor.nlb-journal")})
            if (S_ISFIFO(modeOf(pipe)))
                QFile::remove(pipe);
        // Both of the owner's rows must be there. A run that had taken in masik.db would show
        // "7|kulso".
        EXPECT_EQ(rows(data("vantor.nlb"), "SELECT Kulcs, Megj FROM Utak ORDER BY Kulcs"),
                  QStringList({"1|sajat", "2|masik"}));
        // The type bits are compared too, so a link or a pipe in the trip file's place would fail
        // here.
        EXPECT_EQ(modeOf(data("vantor.nlb")), tripMode);
        EXPECT_EQ(digest(outside("masik.db")), otherDigest);
        EXPECT_EQ(digest(outside("level.txt")), textDigest);
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, SharedFolderTest,
                         ::testing::Values(Runner::Owner, Runner::Root1775, Runner::Root0775),
                         runnerName);

// Needs no particular user, as no file changes owner. Templates and data each hold only the trip
// file.
class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_templates) && QDir().mkpath(m_data));
        makeDatabase(QDir(m_templates).filePath("vantor.nlb"), kTripsTemplate);
        makeDatabase(QDir(m_data).filePath("vantor.nlb"), kUsersTrips);
    }

    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
};

// The data folder renamed aside while the run works, another with a link put in its place:
// the run goes on in the folder it began in, and nothing reaches the link.
TEST_F(HeldFolderTest, aFolderPutInTheDataFoldersPlaceReceivesNothing) {
    // Lies under the same temporary root because rename cannot move a folder to another file
    // system.
    const QString aside = m_root.filePath("adat-el");
    const QString elsewhere = m_root.filePath("masik.db");
    makeDatabase(elsewhere, kOtherDatabase);
    const QByteArray before = digest(elsewhere);
    FakeWindow window;
    window.answers = {true, true};
    window.onCall = [&](const QString& call) {
        // The swap fits one such call. On a second, rename would fail because the folder set aside
        // is no longer empty.
        if (call != "ShowFile vantor.nlb")
            return;
        ASSERT_EQ(
            ::rename(QFile::encodeName(m_data).constData(), QFile::encodeName(aside).constData()),
            0);
        // The old path now names a new folder, where the trip file's name leads to the other
        // database. A run that looked its files up by path again would write there.
        ASSERT_TRUE(QDir().mkpath(m_data));
        plantLink(elsewhere, QDir(m_data).filePath("vantor.nlb"));
    };
    RepairSettings settings{m_data, m_templates, [] { return kStart; }};

    const RunReport report = RepairDatabases(window, {"vantor.nlb"}, settings);

    EXPECT_TRUE(report.complete()) << report.closingText().toStdString();
    EXPECT_EQ(digest(elsewhere), before);
    // Only the planted link may be in the new folder. filesIn() lists it as a file because its
    // target is one.
    EXPECT_EQ(filesIn(m_data), QStringList({"vantor.nlb"}));
    // The repaired rows and the backup are looked for under the folder's new name, where the run
    // is expected to have gone on.
    EXPECT_EQ(rows(QDir(aside).filePath("vantor.nlb"), "SELECT Kulcs FROM Utak ORDER BY Kulcs"),
              QStringList({"1", "2"}));
    EXPECT_TRUE(QFileInfo::exists(QDir(aside).filePath(kBackup + "/vantor.nlb")));
}

// A table of the user's file that the template no longer has: named, with its rows, which the
// backup keeps.
TEST_F(HeldFolderTest, aTableTheTemplateLacksIsNamedWithItsRows) {
    // Removed first, because creating "Utak" again in the file SetUp made would fail.
    const QString file = QDir(m_data).filePath("vantor.nlb");
    QFile::remove(file);
    makeDatabase(file, QString(kUsersTrips) + R"(; CREATE TABLE users ("Nev" TEXT(20));
        INSERT INTO users VALUES ('anna'); INSERT INTO users VALUES ('bela');
        CREATE TABLE ures ("Nev" TEXT(20));)");
    // No answers are scripted, so any error question fails the test.
    FakeWindow window;
    RepairSettings settings{m_data, m_templates, [] { return kStart; }};

    const RunReport report = RepairDatabases(window, {"vantor.nlb"}, settings);

    const QString text = report.closingText();
    EXPECT_TRUE(text.contains("vantor.nlb / users: az új fájlban nincs ilyen tábla, 2 sora csak "
                              "a mentési könyvtárban van meg"))
        << text.toStdString();
    // The table ures has no rows, so naming it would warn of a loss that did not happen.
    EXPECT_FALSE(text.contains("ures")) << "an empty table loses nothing";
    EXPECT_TRUE(text.contains(kBackup)) << text.toStdString();
    EXPECT_EQ(rows(QDir(m_data).filePath(kBackup + "/vantor.nlb"), "SELECT Nev FROM users"),
              QStringList({"anna", "bela"}));
}

} // namespace
} // namespace tablfix::test
