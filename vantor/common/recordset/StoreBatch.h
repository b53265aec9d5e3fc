#pragma once

#include "recordset/Database.h"
#include "recordset/Status.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vantor {

// Commits the stores of a long walk in short batches (write transactions), so that another
// program writing to the same file meanwhile waits far less than its busy timeout. A batch
// ends after maxRows steps or maxHold of time, whichever comes first; after every pauseEvery
// of holding the file the walk leaves it free for pause, long enough for a waiting writer
// (which retries at least every 100 ms) to get in. A step that fails rolls back the open
// batch (the batches committed before it stay) and stops the walk.
//
//   StoreBatch batch(set->database());
//   for (set->moveFirst(); !set->eof(); set->moveNext())
//       if (Status s = batch.store([&] { return recalculate(*set); }); !s)
//           return s;
//   return batch.finish();
class StoreBatch {
public:
    struct Limits {
        int maxRows = 500;
        std::chrono::milliseconds maxHold{250};
        std::chrono::milliseconds pauseEvery{1000};
        std::chrono::milliseconds pause{120};
    };

    explicit StoreBatch(std::shared_ptr<Database> database);
    StoreBatch(std::shared_ptr<Database> database, Limits limits);
    // Rolls back a batch left open without finish().
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

    // Runs one step of the walk (its stores, its move) inside the open batch, beginning one
    // first when none is open, and commits the batch when it is full. The step's failure, or
    // a failure to begin or commit, rolls back the open batch and is returned; from then on
    // every call returns it without running anything.
    Status store(const std::function<Status()>& step);
    // Commits the open batch; the walk is over.
    Status finish();
    // The failure that stopped the walk, or success.
    const Status& status() const { return m_status; }
    // The steps whose stores are committed.
    int committedSteps() const { return m_committed; }

private:
    using Clock = std::chrono::steady_clock;
    Status commitBatch();
    Status fail(Status failure);

    std::shared_ptr<Database> m_database;
    Limits m_limits;
    Status m_status;
    bool m_open = false;
    bool m_finished = false;
    int m_rows = 0;
    int m_committed = 0;
    Clock::time_point m_batchStart;
    Clock::duration m_heldSincePause{};
};

} // namespace vantor
