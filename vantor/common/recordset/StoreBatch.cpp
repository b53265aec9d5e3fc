/*
 * Groups the steps of a long walk into transactions: store() begins one on demand, runs the step
 * and hands a full batch to commitBatch(), and finish() commits the remainder. The first failure
 * stays in m_status and ends the walk, since store() and finish() check it first. m_open marks a
 * transaction that fail() or the destructor must roll back.
 */
#include "StoreBatch.h"

#include <thread>

namespace vantor {

StoreBatch::StoreBatch(std::shared_ptr<Database> database)
    : StoreBatch(std::move(database), Limits()) {}

StoreBatch::StoreBatch(std::shared_ptr<Database> database, Limits limits)
    : m_database(std::move(database)), m_limits(limits) {
    // A null database becomes a stored failure, so later calls return before dereferencing the
    // pointer.
    if (!m_database)
        m_status = Status(ErrNoRecordset, QStringLiteral("Nincs nyitott adatbázis."));
}

StoreBatch::~StoreBatch() {
    if (m_open)
        m_database->rollbackTransaction();
}

Status StoreBatch::fail(Status failure) {
    if (m_open) {
        m_open = false;
        m_database->rollbackTransaction();
    }
    m_status = std::move(failure);
    return m_status;
}

Status StoreBatch::store(const std::function<Status()>& step) {
    if (!m_status)
        return m_status;
    if (m_finished)
        return fail(Status(ErrEngine, QStringLiteral("A kötegelt tárolás már lezárult.")));
    if (!m_open) {
        if (Status s = m_database->beginTransaction(); !s)
            return fail(s);
        m_open = true;
        m_rows = 0;
        m_batchStart = Clock::now();
    }
    if (Status s = step(); !s)
        return fail(s);
    ++m_rows;
    // Limits are tested only after a step, so one slow step can hold the file beyond maxHold.
    if (m_rows >= m_limits.maxRows || Clock::now() - m_batchStart >= m_limits.maxHold)
        return commitBatch();
    return {};
}

Status StoreBatch::commitBatch() {
    m_open = false;
    if (Status s = m_database->commitTransaction(); !s)
        return fail(s);
    m_committed += m_rows;
    m_rows = 0;
    // Between two batches the file is free only for an instant, too short for a writer that
    // polls: after a while of holding it, leave it alone long enough for one poll to land.
    m_heldSincePause += Clock::now() - m_batchStart;
    // With the default limits, batches of 250 ms each reach 1000 ms at the fourth commit, which
    // then sleeps 120 ms.
    if (m_heldSincePause >= m_limits.pauseEvery) {
        std::this_thread::sleep_for(m_limits.pause);
        m_heldSincePause = {};
    }
    return {};
}

Status StoreBatch::finish() {
    if (!m_status)
        return m_status;
    m_finished = true;
    // Nothing is open when no step ran or the last one filled its batch.
    if (!m_open)
        return {};
    m_open = false;
    if (Status s = m_database->commitTransaction(); !s)
        return fail(s);
    m_committed += m_rows;
    m_rows = 0;
    return {};
}

} // namespace vantor
