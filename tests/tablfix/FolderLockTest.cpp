/*
 * Checks how vantor::FolderLock shares a folder between processes and what it reports when it
 * cannot lock. LockHolder plays the other process, holding a shared or exclusive lock on the
 * folder. The first tests cover the contest for the lock and how it ends, the later ones what
 * stands in the lock file's place, a missing folder and a folder without write permission. Tests
 * that need a real folder make a temporary one, so no lock carries over from one to another.
 */
#include "TablfixTestSupport.h"

#include "core/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tablfix::test {
namespace {

using vantor::FolderLock;

// Two shared locks go together, but an exclusive one on either side gives Busy. In the second case
// the other process holds a shared lock and our exclusive request is turned away, and isHeld()
// must then be false.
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
        // Without this check, a helper that failed to lock would leave the folder free and the
        // Busy cases would fail for the wrong reason.
        ASSERT_TRUE(other.holding());
        FolderLock lock;
        EXPECT_EQ(lock.acquire(folder.path(), c.ours), c.expected);
        EXPECT_EQ(lock.isHeld(), c.expected == FolderLock::Result::Acquired);
    }
}

// The exclusive request is the strict probe here: a shared lock left over from the killed process
// would make it Busy, whereas a shared request would succeed either way.
TEST(FolderLockTest, theLockEndsWithTheProcessThatHeldIt) {
    QTemporaryDir folder;
    LockHolder other(folder.path(), false);
    ASSERT_TRUE(other.holding());
    other.kill();
    FolderLock lock;
    EXPECT_EQ(lock.acquire(folder.path(), FolderLock::Mode::Exclusive),
              FolderLock::Result::Acquired);
}

// Each LockHolder is a temporary that ends with its statement, so the first attempt is over before
// the lock is released and the second starts afresh.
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

// Whatever else stands under the lock file's name is neither followed nor waited on: the folder
// is refused with what stands there.
TEST(FolderLockTest, anythingButAPlainLockFileIsRefused) {
    // plant puts an object under the lock file's name, and elsewhere is the path the links point
    // to. what is the Hungarian wording expected in the error, kept as UTF-8.
    struct Case {
        const char* name;
        std::function<void(const QString& lock, const QString& elsewhere)> plant;
        const char* what;
    };
    const Case cases[] = {
        {"a dangling link",
         [](const QString& lock, const QString& elsewhere) {
             // The target is not created, so opening through the link with permission to create
             // would make it appear. The check on elsewhere after the attempt would notice that.
             QFile::link(elsewhere, lock);
         },
         "szimbolikus hivatkozás"},
        {"a link to a file",
         [](const QString& lock, const QString& elsewhere) {
             QFile file(elsewhere);
             // A failed assertion leaves just this lambda, not the test, so the loop would go on
             // without the link.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.close();
             QFile::link(elsewhere, lock);
         },
         "szimbolikus hivatkozás"},
        {"a folder", [](const QString& lock, const QString&) { QDir().mkpath(lock); }, "könyvtár"},
        {"a pipe",
         [](const QString& lock, const QString&) {
             ::mkfifo(QFile::encodeName(lock).constData(), 0666);
         },
         "nem közönséges fájl"},
    };
    for (const Case& c : cases) {
        // Each kind of obstacle meets both modes in a folder of its own, eight runs in all,
        // because a planted object would be in the way of the next one.
        for (const FolderLock::Mode mode : {FolderLock::Mode::Shared, FolderLock::Mode::Exclusive}) {
            SCOPED_TRACE(c.name);
            QTemporaryDir folder;
            const QString elsewhere = folder.filePath("mashol");
            c.plant(QDir(folder.path()).filePath(FolderLock::fileName()), elsewhere);
            // The state of the link target is taken after planting and before the attempt, so any
            // difference found later comes from acquire().
            const QByteArray before = contents(elsewhere);
            const bool existed = QFileInfo::exists(elsewhere);

            FolderLock lock;
            QString error;
            EXPECT_EQ(lock.acquire(folder.path(), mode, &error), FolderLock::Result::NotAFile);
            EXPECT_FALSE(lock.isHeld());
            EXPECT_EQ(error, QStringLiteral("a zárolófájl (.vantor.lock) helyén %1 áll")
                                 .arg(QString::fromUtf8(c.what)));
            // The link target must be neither created nor removed, and its contents must stay as
            // they were, even though the lock was refused.
            EXPECT_EQ(QFileInfo::exists(elsewhere), existed);
            EXPECT_EQ(contents(elsewhere), before);
        }
    }
}

TEST(FolderLockTest, aMissingFolderFailsWithTheSystemsText) {
    FolderLock lock;
    QString error;
    EXPECT_EQ(lock.acquire("/nonexistent/folder", FolderLock::Mode::Shared, &error),
              FolderLock::Result::Failed);
    EXPECT_FALSE(error.isEmpty());
}

// The folder can be read and entered but not written to, so the lock file cannot be created in it.
// The attempt has to run as an ordinary user, because root is not held back by permission bits.
TEST(FolderLockTest, aReadOnlyFolderWithoutALockFileNamesTheMissingRight) {
    QTemporaryDir root;
    const QString folder = root.filePath("csak-olvashato");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A QTemporaryDir is open to its owner alone, so others get read and enter rights here to
    // reach the folder inside. The owner keeps the write right, which removing the folder at the
    // end needs.
    QFile(root.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
    QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::ExeOther);

    // The lambda makes no assertions but returns verdict and message in one string, which is
    // checked out here.
    const std::optional<QString> outcome = runAsOrdinaryUser(root.path(), [&] {
        FolderLock lock;
        QString error;
        const bool failed =
            lock.acquire(folder, FolderLock::Mode::Shared, &error) == FolderLock::Result::Failed;
        return (failed ? QStringLiteral("Failed: ") : QStringLiteral("not failed: ")) + error;
    });

    // Stops the test when no outcome came back, before the optional is dereferenced below.
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->startsWith("Failed: nincs hozzá jogosultság")) << outcome->toStdString();
}

} // namespace
} // namespace tablfix::test
