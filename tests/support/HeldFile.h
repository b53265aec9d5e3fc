#pragma once

#include "db/Connection.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vantor::test {

// Another program holding a database file of the data folder (the sqlite3 shell's BEGIN
// EXCLUSIVE, a backup tool, a stuck program): every read and write of it waits the program's
// busy timeout, made short meanwhile, and then fails. Let go by release() or at the end.
class HeldFile {
public:
    explicit HeldFile(const QString& path, int waitMilliseconds = 150)
        : m_timeout(db::busyTimeout()) {
        db::setBusyTimeout(waitMilliseconds);
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_holder), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldFile() {
        release();
        db::setBusyTimeout(m_timeout);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void release() {
        if (!m_holder)
            return;
        sqlite3_exec(m_holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_holder);
        m_holder = nullptr;
    }

private:
    int m_timeout;
    sqlite3* m_holder = nullptr;
};

} // namespace vantor::test
