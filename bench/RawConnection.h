#pragma once

#include "sql/DialectFunctions.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <vector>

namespace vantor::bench {

using Clock = std::chrono::steady_clock;

// Seconds that a piece of work takes.
inline double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reports one run: our time as the iteration's time, beside the raw time and their ratio.
inline void report(benchmark::State& state, double ours, double raw) {
    state.SetIterationTime(ours);
    state.counters["raw_ms"] = raw * 1000;
    state.counters["ratio"] = ours / raw;
}

// A connection through the plain SQLite API with the program's collation and pattern function:
// the baseline every benchmark compares the program with.
struct RawConnection {
    sqlite3* db = nullptr;
    explicit RawConnection(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &db);
        sql::registerDialectFunctions(db);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection() { sqlite3_close(db); }
    void exec(const char* sql) const { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Runs a query to its end; returns the first column of every row.
    std::vector<long long> column(const char* sql,
                                  const std::function<void(sqlite3_stmt*)>& bind = {}) const {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (bind)
            bind(stmt);
        std::vector<long long> out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }
};

} // namespace vantor::bench
