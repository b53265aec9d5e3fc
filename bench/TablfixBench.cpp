// A refresh of a data folder whose trip table holds 1,000,000 rows, beside the same rows
// copied with one INSERT ... SELECT per table through the raw SQLite API; and a refresh of
// 200,000 legs in the template's layout beside the same legs in a file whose trip table lacks
// one of the template's indexes (an older file, which is what a refresh is for).

#include "RepairRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps display work out of the measured time: the notifications have empty bodies, and the
// outcome is read from the RunReport that RepairDatabases returns, not from EndRun.
class SilentWindow : public tablfix::RepairWindow {
public:
    void BeginRun(int) override {}
    void ShowFile(const QString&) override {}
    void ShowWaiting() override {}
    void BeginTables(int) override {}
    void ShowTable(const QString&) override {}
    void ShowCopying() override {}
    void ClearStatus() override {}
    void StepTable() override {}
    void EndFile() override {}
    void EndRun(const tablfix::RunReport&) override {}
    // The one callback that has to answer; it says no at once, so a question cannot hold up an
    // unattended run.
    bool AskContinue(const QString&, const QString&) override { return false; }
    void StopRun() override {}
    void RefuseRun(const QString&) override {}
};

// The macro must expand to a string literal, since QStringLiteral builds its data at compile time.
const QString kTemplates = QStringLiteral(VANTOR_TEMPLATE_DIR);

// The user's Vantor.nlb with `rows` trip legs, made once; with `indexFewer` its trip table
// lacks one of the template's plain indexes.
QString userFile(QTemporaryDir& dir, int rows, bool indexFewer = false) {
    // The file lies in the caller's temporary directory and lasts only as long as `dir`.
    // QFile::copy carries the template's permissions over, so write permission is set before
    // SQLite opens the copy.
    const QString file = dir.filePath("source.nlb");
    QFile::copy(kTemplates + "/Vantor.nlb", file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // Dropped before the rows go in, so the inserts do not maintain it; the generated rows are the
    // same in both layouts.
    if (indexFewer)
        sqlite3_exec(db, "DROP INDEX \"Utak_GkVezetöNeve\"", nullptr, nullptr, nullptr);
    // One transaction for all rows; without it each INSERT would be committed on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Utak (FRSZ, Honnan, Hova, \"TávolságKm\", \"Dátum\", "
                       "\"CsoportAzonositó\") VALUES (?, 'Budapest', 'Győr', ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < rows; ++i) {
        // Plates repeat after 900 rows: row 899 gets ABC-999 and row 900 gets ABC-100 again. The
        // group key ends in the row number and so differs for each row, for example 2025127 for
        // row 7.
        const std::string plate = "ABC-" + std::to_string(100 + i % 900);
        const std::string group = "202512" + std::to_string(i);
        sqlite3_bind_text(insert, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, 120.5 + i % 50);
        sqlite3_bind_double(insert, 3, 46000.0 + i % 365);
        sqlite3_bind_text(insert, 4, group.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

// The time covers opening, attaching and closing as well as the copying. `fresh` must have the
// same column order as `saved`, because SELECT * pairs columns by position.
double rawCopy(const QString& saved, const QString& fresh) {
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(fresh.toUtf8().constData(), &db);
    // Set before any row is written. No BEGIN follows, so each table's INSERT is a transaction of
    // its own, committed with full syncing.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS src", -1, &attach, nullptr);
    // Binding the path spares quoting it inside the SQL text.
    sqlite3_bind_text(attach, 1, saved.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(attach);
    sqlite3_finalize(attach);
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM src.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        // OR IGNORE skips a row that breaks a uniqueness rule, such as a key the template already
        // holds, where a plain INSERT would abort the whole table's copy.
        const std::string sql = "INSERT OR IGNORE INTO main.\"" + name + "\" SELECT * FROM src.\"" + name + "\"";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole refresh of one file, in seconds; negative when it did not copy every row.
double refreshSeconds(const QString& source) {
    // Each call refreshes its own copy, so `source` stays unchanged and can serve the next
    // iteration. The clock starts only after this copy is made.
    QTemporaryDir dataDir;
    QFile::copy(source, dataDir.filePath("Vantor.nlb"));
    SilentWindow window;
    tablfix::RepairSettings settings;
    settings.dataFolder = dataDir.path();
    settings.templateFolder = kTemplates;
    const auto start = Clock::now();
    const tablfix::RunReport report =
        tablfix::RepairDatabases(window, {QStringLiteral("vantor.nlb")}, settings);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report.complete() ? seconds : -1;
}

void BM_RefreshMillionRows(benchmark::State& state) {
    QTemporaryDir work;
    const QString source = userFile(work, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new target for each iteration; a second copy into the same file would meet the rows of
        // the first.
        QTemporaryDir rawDir;
        QFile::copy(kTemplates + "/Vantor.nlb", rawDir.filePath("Vantor.nlb"));
        QFile(rawDir.filePath("Vantor.nlb")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const double raw = rawCopy(source, rawDir.filePath("Vantor.nlb"));
        const double refresh = refreshSeconds(source);
        if (refresh < 0)
            state.SkipWithError("the refresh did not copy every row");
        state.SetIterationTime(refresh);
        // Counters are overwritten in each iteration, so the last one's values are reported. A
        // refresh of 6 s beside a raw copy of 3 s gives a ratio of 2.
        state.counters["raw_s"] = raw;
        state.counters["ratio"] = refresh / raw;
    }
}

// Target: the file with one index fewer within 2.5 times the template's layout ("ratio").
void BM_RefreshIndexFewer(benchmark::State& state) {
    QTemporaryDir sameDir;
    QTemporaryDir fewerDir;
    // Both sources are built before the loop, outside the reported time, and hold the same rows,
    // so the ratio reflects the missing index.
    const QString same = userFile(sameDir, static_cast<int>(state.range(0)));
    const QString fewer = userFile(fewerDir, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        const double layout = refreshSeconds(same);
        const double differing = refreshSeconds(fewer);
        if (layout < 0 || differing < 0)
            state.SkipWithError("the refresh did not copy every row");
        state.SetIterationTime(differing);
        state.counters["template_layout_s"] = layout;
        state.counters["ratio"] = differing / layout;
    }
}

} // namespace

// Arg arrives as state.range(0), the row count. Manual time makes the library report what
// SetIterationTime was given, leaving out the file copies made inside the loop.
BENCHMARK(BM_RefreshIndexFewer)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshMillionRows)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
