#include "RepairRun.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablfix::test {
namespace {

// What root's dummies hold; no file of the data folder may come to hold it.
const QByteArray kSecret = "root-titok";

const char* const kTemplate = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));)";
const char* const kUsersTrips = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));
    INSERT INTO Utak VALUES (1, 'sajat');)";
const char* const kRootsTrips = R"(CREATE TABLE "Utak" ("Kulcs" LONG, "Megj" TEXT(50));
    INSERT INTO Utak VALUES (9, 'root-titok');)";

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void link(const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
              0)
        << name.toStdString();
}

void rename(const QString& from, const QString& to) {
    ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

// Calls `look` for everything under a folder, links not followed, with its path and status.
void lookUnder(const QString& folder,
               const std::function<void(const QString& path, const struct stat&)>& look) {
    QDirIterator names(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (names.hasNext()) {
        const QString path = names.next();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
            look(path, status);
    }
}

// Everything under a folder: each name with its kind, mode and owner, and what it holds (a
// file's digest, a link's target).
QStringList snapshot(const QString& folder) {
    QStringList found;
    lookUnder(folder, [&](const QString& path, const struct stat& status) {
        QString held;
        if (S_ISLNK(status.st_mode))
            held = QFileInfo(path).symLinkTarget();
        else if (S_ISREG(status.st_mode))
            held = QCryptographicHash::hash(contents(path), QCryptographicHash::Md5).toHex();
        found << QStringLiteral("%1 %2 %3 %4")
                     .arg(QDir(folder).relativeFilePath(path))
                     .arg(status.st_mode, 0, 8)
                     .arg(status.st_uid)
                     .arg(held);
    });
    found.sort();
    return found;
}

// The plain files under a folder that hold root's secret.
QStringList filesHoldingTheSecret(const QString& folder) {
    QStringList holding;
    lookUnder(folder, [&](const QString& path, const struct stat& status) {
        if (S_ISREG(status.st_mode) && contents(path).contains(kSecret))
            holding << QDir(folder).relativeFilePath(path);
    });
    return holding;
}

int handToNobody(const char* path, const struct stat*, int, struct FTW*) {
    return ::lchown(path, kNobody, kNobody);
}

// Root runs Tablfix, with "/s", in a data folder where names were planted against it, beside
// dummy files of root's in a folder only root may enter.
class PlantedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run Tablfix in another user's folder";
        // The data folder must be within the owner's reach; the templates and the dummies not.
        ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0711), 0);
        ASSERT_TRUE(QDir().mkpath(m_templates) && QDir().mkpath(m_secret + "/alkonyvtar"));
        ASSERT_EQ(::chmod(QFile::encodeName(m_templates).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(m_secret).constData(), 0700), 0);
        makeDatabase(QDir(m_templates).filePath("vantor.nlb"), kTemplate);
        makeDatabase(secret("utak.nlb"), kRootsTrips);
        makeDatabase(secret("setid.nlb"), kRootsTrips);
        ASSERT_EQ(::chmod(QFile::encodeName(secret("utak.nlb")).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(secret("setid.nlb")).constData(), 04755), 0);
        writeFile(secret("szoveg.txt"), kSecret, 0600);
        writeFile(secret("regi.part"), kSecret, 0600);
        writeFile(secret("alkonyvtar/regi.part"), kSecret, 0600);
    }

    QString data(const QString& name) const { return QDir(m_data).filePath(name); }
    QString secret(const QString& name) const { return QDir(m_secret).filePath(name); }

    QTemporaryDir m_root;
    const QString m_data = m_root.filePath(QStringLiteral("adat"));
    const QString m_templates = m_root.filePath(QStringLiteral("Data"));
    const QString m_secret = m_root.filePath(QStringLiteral("titkos"));
};

TEST_F(PlantedNamesTest, noPlantedNameTurnsRootsRunAgainstRootsFiles) {
    struct Planted {
        const char* name;
        std::function<void()> plant; // before the run
        // Runs in the run's process at each window call until it returns true: a name replaced
        // while the run works.
        std::function<bool(const QString& call)> swap;
        const char* told; // in the refusal, an error question or the closing message
        // Also when root runs in a folder of its own, with the name planted as if by another
        // user who may write there.
        bool inRootsFolder;
        // There the link is root's own: its target is refreshed, and only its mode is compared.
        bool targetRefreshedThere = false;
        std::function<void()> after = nullptr;
    };
    const Planted cases[] = {
        {"the fresh file swapped for a link to a root database", nullptr,
         [&](const QString& call) {
             if (call != "ShowCopying")
                 return false;
             rename(data("vantor.nlb.tablfix-uj"), data("vantor.nlb.tablfix-uj.el"));
             link(secret("utak.nlb"), data("vantor.nlb.tablfix-uj"));
             return true;
         },
         "nem írható felül", true},
        {"the fresh file swapped for a hard link to a root database", nullptr,
         [&](const QString& call) {
             if (call != "ShowCopying")
                 return false;
             rename(data("vantor.nlb.tablfix-uj"), data("vantor.nlb.tablfix-uj.el"));
             // Only where the system lets the user link another user's file.
             ::link(QFile::encodeName(secret("utak.nlb")).constData(),
                    QFile::encodeName(data("vantor.nlb.tablfix-uj")).constData());
             return true;
         },
         "nem írható felül", true},
        {"the trip file a link to a root database",
         [&] {
             QFile::remove(data("vantor.nlb"));
             link(secret("utak.nlb"), data("vantor.nlb"));
         },
         nullptr, "hivatkozás, amelynek célja", false},
        {"the trip file a link to a root text file",
         [&] {
             QFile::remove(data("vantor.nlb"));
             link(secret("szoveg.txt"), data("vantor.nlb"));
         },
         nullptr, "hivatkozás, amelynek célja", false},
        {"a backup folder's name a link to a root folder",
         [&] {
             link(m_secret, data("SAVE-20000101-000000"));
             ASSERT_TRUE(QDir().mkpath(data("SAVE-20000102-000000/alkonyvtar")));
             writeFile(data("SAVE-20000102-000000/felbemaradt.part"), "x", 0600);
             writeFile(data("SAVE-20000102-000000/alkonyvtar/marad.part"), "x", 0600);
         },
         nullptr, "", true, false,
         [&] {
             // Only from the real backup folder itself.
             EXPECT_FALSE(QFileInfo::exists(data("SAVE-20000102-000000/felbemaradt.part")));
             EXPECT_TRUE(QFileInfo::exists(data("SAVE-20000102-000000/alkonyvtar/marad.part")));
         }},
        {"the new backup folder swapped for a link to a root folder", nullptr,
         [&](const QString& call) {
             if (!call.startsWith("ShowFile"))
                 return false;
             rename(data(kBackup), data("SAVE-el"));
             link(m_secret, data(kBackup));
             return true;
         },
         "nem olvasható", true},
        {"the lock file a dangling link into a root folder",
         [&] { link(secret("uj.lock"), data(".vantor.lock")); }, nullptr, "zárolófájl", true},
        {"a mode record beside a link to a set-id root file",
         [&] {
             QFile::remove(data("vantor.nlb"));
             link(secret("setid.nlb"), data("vantor.nlb"));
             writeFile(data("vantor.nlb.tablfix-jogok"), "4555\n", 0600);
         },
         nullptr, "", true, true},
        {"a pipe as the mode record",
         [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(data("vantor.nlb.tablfix-jogok")).constData(),
                                0600),
                       0);
         },
         nullptr, "", true},
    };
    for (const bool usersFolder : {true, false}) {
        for (const Planted& c : cases) {
            if (!usersFolder && !c.inRootsFolder)
                continue;
            SCOPED_TRACE(std::string(c.name) +
                         (usersFolder ? ", in nobody's folder" : ", in root's own folder"));
            QDir(m_data).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(m_data));
            makeDatabase(data("vantor.nlb"), kUsersTrips);
            if (c.plant)
                c.plant();
            if (usersFolder) {
                // The owner planted it all.
                ASSERT_EQ(::nftw(QFile::encodeName(m_data).constData(), handToNobody, 16, FTW_PHYS),
                          0);
                ASSERT_EQ(::chmod(QFile::encodeName(m_data).constData(), 0750), 0);
            }
            const QStringList before = snapshot(m_secret);

            // In a child, which becomes the folder's owner for good; a run that hangs fails.
            const std::optional<QString> told = textFromChild(
                [&] {
                    RepairSettings settings{m_data, m_templates, [] { return kStart; }};
                    const QString refusal = prepareToRun(settings, {"vantor.nlb"});
                    if (!refusal.isEmpty())
                        return "prepareToRun: " + refusal;
                    FakeWindow window;
                    window.answers = {true, true, true};
                    bool swapped = false;
                    window.onCall = [&](const QString& call) {
                        if (c.swap && !swapped)
                            swapped = c.swap(call);
                    };
                    const RunReport report = RepairDatabases(window, {"vantor.nlb"}, settings);
                    return QStringLiteral("uid %1\n%2\n%3\n%4")
                        .arg(::geteuid())
                        .arg(window.refusal, window.questions.join('\n'), report.closingText());
                },
                30);

            if (!told) {
                ADD_FAILURE() << "the run did not end";
                continue;
            }
            EXPECT_TRUE(told->startsWith(QStringLiteral("uid %1\n").arg(usersFolder ? kNobody : 0)))
                << told->toStdString();
            EXPECT_TRUE(told->contains(QString::fromUtf8(c.told))) << told->toStdString();
            if (!usersFolder && c.targetRefreshedThere) {
                const auto modes = [](QStringList entries) {
                    for (QString& entry : entries)
                        entry = entry.section(' ', 0, 2);
                    return entries;
                };
                EXPECT_EQ(modes(snapshot(m_secret)), modes(before));
            } else {
                EXPECT_EQ(snapshot(m_secret), before);
                EXPECT_EQ(filesHoldingTheSecret(m_data), QStringList());
            }
            if (c.after)
                c.after();
        }
    }
}

// Root's run in a folder of root's that others may write into, directly or by replacing it,
// is refused before anything in it is touched; a folder only root may write is root's to run.
TEST_F(PlantedNamesTest, rootsRunIsRefusedWhereOthersMayWrite) {
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t aboveOwner;
        bool refused;
    };
    const Case cases[] = {
        {"a folder all may write", 0777, 0, true},
        {"a folder its group may write", 0775, 0, true},
        {"a sticky folder all may write", 01777, 0, true},
        {"a folder in a folder of another user's", 0755, kNobody, true},
        {"a folder only root may write", 0755, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString above = m_root.filePath("fent");
        const QString folder = above + "/adat";
        QDir(above).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(above).constData(), c.aboveOwner, 0), 0);

        RepairSettings settings;
        settings.dataFolder = folder;
        const QString refusal = prepareToRun(settings);

        EXPECT_EQ(::geteuid(), 0u);
        EXPECT_EQ(refusal.contains("Futtassa a Tablfixet az adatkönyvtár egyik "
                                   "felhasználójaként! Egyetlen fájl sem változott."),
                  c.refused)
            << refusal.toStdString();
        EXPECT_EQ(filesIn(folder), QStringList());
    }
}

} // namespace
} // namespace tablfix::test
