/*
 * Checks that a long walk over a table can be stored in batches, each committed as a whole. A walk
 * hands the change of each row to store() as a callback and ends with finish(), which commits the
 * last batch. An error, or a batch destroyed without finish(), rolls back only what is still
 * uncommitted. Results are read back from the file through a separate set, and the last test
 * measures how long a second process waits to write during a walk.
 */
#include "DataFolder.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/StoreBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class StoreBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto set = open();
        ASSERT_TRUE(set);
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE(set->addNew().ok());
            ASSERT_TRUE(
                set->setField("Megnevezés", Value::text(QStringLiteral("sor%1").arg(i))).ok());
            ASSERT_TRUE(set->update().ok());
        }
    }

    // Gives a null pointer when the file or the source cannot be opened. Callers reach the
    // database through the set's database(), so they need not hold it themselves.
    static std::unique_ptr<Recordset>
    open(const QString& source = QStringLiteral("MegnevezesTorzs")) {
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        return database ? database->openRecordset(source, &status) : nullptr;
    }

    // The names as the file holds them, read through a fresh connection's set.
    static QStringList storedNames() {
        QStringList names;
        auto set = open();
        for (set->moveFirst(); !set->eof(); set->moveNext()) {
            Value value;
            set->field("Megnevezés", &value);
            names << value.toDisplayText();
        }
        return names;
    }

    // Returns the status of the first call that fails, which is how a name too long for its field
    // reaches the batch.
    static Status renameCurrent(Recordset& set, const QString& name) {
        if (Status s = set.edit(); !s)
            return s;
        if (Status s = set.setField("Megnevezés", Value::text(name)); !s)
            return s;
        return set.update();
    }

    static constexpr int kRows = 10;
    test::DataFolder m_folder;
};

TEST_F(StoreBatchTest, FailureRollsBackTheOpenBatchOnlyAndStopsTheWalk) {
    auto set = open();
    // Four steps fill a batch; the ten-second times are far too long to matter for ten quick rows.
    StoreBatch batch(set->database(), StoreBatch::Limits{4, 10s, 10s, 0ms});
    Status result;
    int steps = 0;
    // The move to the next row still runs after a failure, but the condition then sees the failed
    // result, so row 8 is never handed to the batch.
    for (set->moveFirst(); !set->eof() && result; set->moveNext()) {
        const int row = ++steps;
        // Row 7 does not fit its field: the walk's third batch (rows 5 to 7) fails.
        const QString name =
            row == 7 ? QString(101, QLatin1Char('x')) : QStringLiteral("ÚJ%1").arg(row);
        result = batch.store([&] { return renameCurrent(*set, name); });
    }
    EXPECT_EQ(result.number(), ErrTextTooLong) << "the walk stops with the layer's error";
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(batch.committedSteps(), 4);
    EXPECT_FALSE(set->database()->inTransaction());
    EXPECT_EQ(batch.store([] { return Status(); }).number(), ErrTextTooLong)
        << "nothing runs after a failure";
    EXPECT_EQ(batch.finish().number(), ErrTextTooLong);
    // Rows 1 to 4 were committed. Rows 5 and 6 were renamed without error but shared the open
    // batch with row 7, so they get their old names back.
    EXPECT_EQ(storedNames(), QStringList({"ÚJ1", "ÚJ2", "ÚJ3", "ÚJ4", "sor5", "sor6", "sor7",
                                          "sor8", "sor9", "sor10"}));
    // One move to the first row and four onward reach row 5, which this same set had renamed
    // before the rollback.
    ASSERT_TRUE(set->moveFirst().ok());
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->moveNext().ok());
    Value value;
    ASSERT_TRUE(set->field("Megnevezés", &value).ok());
    EXPECT_EQ(value.toDisplayText(), "sor5") << "the walking set forgets the rolled-back value";
}

TEST_F(StoreBatchTest, AWalkLeftWithoutFinishKeepsOnlyCommittedBatches) {
    auto set = open();
    {
        // Five steps at three to a batch leave rows 4 and 5 uncommitted when the scope ends and
        // the destructor runs.
        StoreBatch batch(set->database(), StoreBatch::Limits{3, 10s, 10s, 0ms});
        ASSERT_TRUE(set->moveFirst().ok());
        for (int row = 1; row <= 5; ++row, set->moveNext())
            ASSERT_TRUE(
                batch.store([&] { return renameCurrent(*set, QStringLiteral("ÚJ%1").arg(row)); })
                    .ok());
    }
    EXPECT_EQ(storedNames().mid(0, 4), QStringList({"ÚJ1", "ÚJ2", "ÚJ3", "sor4"}));

    // The same set is walked again after the rollback, now with the default limits. Without
    // finish() the rows of a last, partly filled batch would be lost.
    StoreBatch batch(set->database());
    for (set->moveFirst(); !set->eof(); set->moveNext())
        ASSERT_TRUE(batch.store([&] { return renameCurrent(*set, QStringLiteral("kész")); }).ok());
    ASSERT_TRUE(batch.finish().ok());
    EXPECT_EQ(storedNames(), QStringList(kRows, QStringLiteral("kész")));
}

// Another program writes to the file while a slow walk stores row after row: its write waits
// about one batch and pause, not until the walk ends.
TEST_F(StoreBatchTest, AnotherProgramsWriteWaitsOnlyABatch) {
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // The fork comes before this test opens its set, because an SQLite connection must not be
    // carried into a child process. The child opens its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Blocks until the parent's byte arrives, so the clock starts while the walk is under way
        // and also covers opening the file.
        char go;
        (void)!read(toChild[0], &go, 1);
        const auto start = Clock::now();
        auto set = open(QStringLiteral("Orszagjel"));
        const bool stored = set && set->addNew().ok() && set->update().ok();
        const int waited = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        const int answer = stored ? waited : -1;
        (void)!write(toParent[1], &answer, sizeof answer);
        // Leaves without running destructors, so the child neither removes the data folder the
        // parent still uses nor goes on into the parent's part of the test.
        _exit(0);
    }
    auto set = open();
    // The walk makes 20 x 10 = 200 steps, far below the limit of 1000, so batches have to close on
    // time and not on count.
    StoreBatch batch(set->database(), StoreBatch::Limits{1000, 100ms, 300ms, 120ms});
    const auto start = Clock::now();
    int steps = 0;
    for (int round = 0; round < 20; ++round)
        for (set->moveFirst(); !set->eof(); set->moveNext()) {
            ASSERT_TRUE(batch
                            .store([&] {
                                std::this_thread::sleep_for(
                                    10ms); // a walk that refreshes its window each step
                                return renameCurrent(*set, QStringLiteral("kör%1").arg(round));
                            })
                            .ok());
            // At 10 ms or more a step, the child is released at least 50 ms into the walk, and
            // only once.
            if (++steps == 5) {
                const char go = 'G';
                ASSERT_EQ(write(toChild[1], &go, 1), 1);
            }
        }
    ASSERT_TRUE(batch.finish().ok());
    const auto walk = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    int waited = 0;
    // The answer is a single int: the wait in milliseconds, or -1 when the child's write failed.
    ASSERT_EQ(read(toParent[0], &waited, sizeof waited), static_cast<ssize_t>(sizeof waited));
    int status = 0;
    waitpid(child, &status, 0);
    // Two hundred sleeps of 10 ms make 2000 ms the shortest possible walk. A walk of 3000 ms would
    // allow a wait of just under 1500 ms.
    EXPECT_GE(walk.count(), 2000);
    EXPECT_GE(waited, 0) << "the other program's write was stored";
    // A loaded machine stretches both the walk and the wait, so the wait is judged against the
    // walk: without the pauses the other program waits for the whole walk.
    EXPECT_LT(waited, std::max<long long>(1000, walk.count() / 2))
        << "it waited " << waited << " ms during a walk of " << walk.count() << " ms";
    EXPECT_EQ(storedNames(), QStringList(kRows, QStringLiteral("kör19")));
}

} // namespace
} // namespace vantor
