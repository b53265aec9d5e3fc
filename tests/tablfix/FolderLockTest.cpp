#include "TablfixTestSupport.h"

#include "core/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tablfix::test {
namespace {

using vantor::FolderLock;

TEST(FolderLockTest, anotherProcessesLockDecidesWhatWeGet) {
    struct Case {
        const char* name;
        bool otherExclusive;
        FolderLock::Mode ours;
        FolderLock::Result expected;
    };
    const Case cases[] = {
        {"two Vantors share a folder", false, FolderLock::Mode::Shared,
         FolderLock::Result::Acquired},
        {"Tablfix waits for Vantor", false, FolderLock::Mode::Exclusive, FolderLock::Result::Busy},
        {"Vantor waits for Tablfix", true, FolderLock::Mode::Shared, FolderLock::Result::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        LockHolder other(folder.path(), c.otherExclusive);
        ASSERT_TRUE(other.holding());
        FolderLock lock;
        EXPECT_EQ(lock.acquire(folder.path(), c.ours), c.expected);
        EXPECT_EQ(lock.isHeld(), c.expected == FolderLock::Result::Acquired);
    }
}

TEST(FolderLockTest, theLockEndsWithTheProcessThatHeldIt) {
    QTemporaryDir folder;
    LockHolder other(folder.path(), false);
    ASSERT_TRUE(other.holding());
    other.kill();
    FolderLock lock;
    EXPECT_EQ(lock.acquire(folder.path(), FolderLock::Mode::Exclusive),
              FolderLock::Result::Acquired);
}

TEST(FolderLockTest, aLockHeldHereBlocksAnotherProcessUntilReleased) {
    QTemporaryDir folder;
    FolderLock lock;
    ASSERT_EQ(lock.acquire(folder.path(), FolderLock::Mode::Exclusive),
              FolderLock::Result::Acquired);
    // The child inherits our descriptor, so it must open the file anew to be a stranger.
    EXPECT_FALSE(LockHolder(folder.path(), false).holding());
    lock.release();
    EXPECT_TRUE(LockHolder(folder.path(), false).holding());
}

TEST(FolderLockTest, aMissingFolderFailsWithTheSystemsText) {
    FolderLock lock;
    QString error;
    EXPECT_EQ(lock.acquire("/nonexistent/folder", FolderLock::Mode::Shared, &error),
              FolderLock::Result::Failed);
    EXPECT_FALSE(error.isEmpty());
}

TEST(FolderLockTest, aReadOnlyFolderWithoutALockFileNamesTheMissingRight) {
    QTemporaryDir root;
    const QString folder = root.filePath("csak-olvashato");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile(root.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
    QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::ExeOther);

    const std::optional<QString> outcome = runAsOrdinaryUser(root.path(), [&] {
        FolderLock lock;
        QString error;
        const bool failed =
            lock.acquire(folder, FolderLock::Mode::Shared, &error) == FolderLock::Result::Failed;
        return (failed ? QStringLiteral("Failed: ") : QStringLiteral("not failed: ")) + error;
    });

    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->startsWith("Failed: nincs hozzá jogosultság")) << outcome->toStdString();
}

} // namespace
} // namespace tablfix::test
