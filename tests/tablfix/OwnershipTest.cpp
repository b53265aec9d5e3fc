#include "RepairRun.h"
#include "TablfixTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tablfix::test {
namespace {

const QDateTime kStart(QDate(2013, 4, 10), QTime(9, 55, 10));
const QString kBackup = QStringLiteral("SAVE-20130410-095510");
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

// Root refreshes a user's data folder: every file and every backup stays the user's.
TEST(OwnershipTest, rootRefreshingAUsersFolderLeavesEveryFileAndBackupTheUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give files to another user";
    QTemporaryDir root;
    const QString data = root.filePath("adat");
    const QString templates = root.filePath("Data");
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(templates));
    const auto at = [&](const QString& name) { return QDir(data).filePath(name); };
    for (const char* entry : {"vantor.nlb", "torzsek.nlb", "regiszt.nlb", "parameter.nlb"})
        makeDatabase(QDir(templates).filePath(entry),
                     R"(CREATE TABLE "T" ("A" LONG); CREATE INDEX "T_A" ON "T" ("A");)");

    const Ownership folder{kUser, kUsersGroup, 0750};
    struct File {
        const char* entry;
        Ownership ownership;
        bool database; // otherwise bytes the engine cannot read, which are replaced
    };
    const File files[] = {
        {"vantor.nlb", {kUser, kOtherGroup, 0640}, true},
        {"torzsek.nlb", {kUser, kUsersGroup, 0600}, false},
        {"regiszt.nlb", {kUser, kOtherGroup, 0444}, true},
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

    FakeWindow window;
    // The bytes the engine cannot read give no rows back, and the run says so.
    window.answers = {true};
    const RunReport report =
        RepairDatabases(window, {"vantor.nlb", "torzsek.nlb", "regiszt.nlb", "parameter.nlb"},
                        RepairSettings{data, templates, [] { return kStart; }});

    ASSERT_EQ(report.losses.size(), 1u) << report.closingText().toStdString();
    EXPECT_EQ(report.losses[0].entry, "torzsek.nlb");
    EXPECT_EQ(ownershipOf(at(kBackup)), folder);
    for (const File& file : files) {
        SCOPED_TRACE(file.entry);
        EXPECT_EQ(ownershipOf(at(file.entry)), file.ownership);
        EXPECT_EQ(ownershipOf(at(kBackup + "/" + file.entry)), file.ownership);
        EXPECT_EQ(rows(at(file.entry), "SELECT count(*) FROM T"),
                  QStringList{file.database ? "1" : "0"});
    }
    // A file the folder lacked belongs to the folder's owner.
    const Ownership made = ownershipOf(at("parameter.nlb"));
    EXPECT_EQ(made.owner, kUser);
    EXPECT_EQ(made.group, kUsersGroup);
    for (const QString& name : filesIn(data))
        EXPECT_FALSE(name.endsWith("-journal")) << name.toStdString();
}

} // namespace
} // namespace tablfix::test
