// The article master's set-wide writes on a generated article table of 100,000 rows beside raw
// SQLite doing the same writes in the same run: the VAT rewrite against its two UPDATEs in one
// transaction, and the KT-to-CSK move over every row of the list against per-row UPDATEs in
// one transaction. Each run starts from a fresh copy of the table.

#include "ArticleData.h"
#include "ArticleOperations.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "sql/DialectFunctions.h"
#include "RawConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using vantor::bench::timed;

using vantor::bench::report;

// A fresh copy of the generated folder, the current directory while it lives.
struct Fresh {
    // The destructor body runs before the members are destroyed, so the process has left the
    // folder by the time QTemporaryDir removes it. The old path is taken by the member
    // initialiser, before the constructor body switches.
    std::unique_ptr<QTemporaryDir> dir;
    QString previous = QDir::currentPath();
    explicit Fresh(int rows) : dir(vantor::bench::freshArticleFolder(rows)) { QDir::setCurrent(dir->path()); }
    ~Fresh() { QDir::setCurrent(previous); }
    QString file(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }
};

using Raw = vantor::bench::RawConnection;

void BM_VatRewrite(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double ours = 0;
        {
            // This block ends before the raw half begins, and the raw half takes its own copy, so
            // both start from the same data. The database is declared after the folder and is
            // therefore destroyed first, while its file still exists.
            Fresh folder(rows);
            vantor::Status status;
            auto betarol = vantor::Database::open(QStringLiteral("betarol.mdb"), &status);
            // Copying the folder and opening the database stay outside the clock, here and in the
            // raw half.
            ours = timed([&] {
                if (!vantor::articles::rewriteVatRates(*betarol))
                    state.SkipWithError("VAT rewrite failed");
            });
        }
        double raw = 0;
        {
            Fresh folder(rows);
            Raw db(folder.file("betarol.mdb"));
            raw = timed([&] {
                db.exec("BEGIN IMMEDIATE");
                db.exec("UPDATE \"Cikkszám\" SET AFA = 27 WHERE AFA = 25");
                // Has to follow the first UPDATE, because it selects and calculates by the AFA
                // that one has written. A quarter of the generated rows start at 25, so with
                // 100,000 rows the first statement changes 25,000 and this one recalculates all
                // 100,000.
                db.exec("UPDATE \"Cikkszám\" SET BRUTTO = NETTO * (1 + (AFA / 100)) WHERE AFA = 27");
                db.exec("COMMIT");
            });
        }
        report(state, ours, raw);
    }
}

void BM_KtToCskMove(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double ours = 0;
        {
            Fresh folder(rows);
            vantor::DataSource list(QStringLiteral("Cikkszam"));
            list.setDatabaseName(QStringLiteral("betarol.mdb"));
            list.setRecordSource(QStringLiteral("select * from Cikkszám order by megnevezés"));
            list.refresh();
            ours = timed([&] {
                int moved = 0;
                // The expected count is the whole list, although the generator gives only even
                // rows a KT code: rows without a code have to be counted as moved too.
                if (!vantor::articles::moveKtCodesToCsk(*list.recordset(), &moved) || moved != rows)
                    state.SkipWithError("KT-to-CSK move failed");
            });
        }
        double raw = 0;
        {
            Fresh folder(rows);
            Raw db(folder.file("betarol.mdb"));
            raw = timed([&] {
                db.exec("BEGIN IMMEDIATE");
                sqlite3_stmt* select = nullptr;
                sqlite3_prepare_v2(db.db,
                                   "SELECT rowid, \"TermékdíjKód\" FROM \"Cikkszám\" ORDER BY \"megnevezés\" COLLATE HU",
                                   -1, &select, nullptr);
                // The codes are collected and the SELECT is finalized before the first UPDATE, so
                // the query does not walk a table that is changing under it.
                std::vector<std::pair<long long, std::string>> codes;
                while (sqlite3_step(select) == SQLITE_ROW) {
                    const auto* kt = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
                    // SQLite returns a null pointer for a NULL code, as on the odd generated rows,
                    // and a std::string must not be built from one.
                    codes.emplace_back(sqlite3_column_int64(select, 0), kt ? kt : "");
                }
                sqlite3_finalize(select);
                sqlite3_stmt* update = nullptr;
                sqlite3_prepare_v2(db.db,
                                   "UPDATE \"Cikkszám\" SET CSKKod = ?, \"TermékdíjKód\" = '' WHERE rowid = ?", -1,
                                   &update, nullptr);
                for (const auto& [rowId, kt] : codes) {
                    sqlite3_bind_text(update, 1, kt.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(update, 2, rowId);
                    sqlite3_step(update);
                    // A statement that has been stepped accepts new bindings only after a reset,
                    // so the binds for the next row depend on this call.
                    sqlite3_reset(update);
                }
                sqlite3_finalize(update);
                db.exec("COMMIT");
            });
        }
        report(state, ours, raw);
    }
}

} // namespace

// Arg is the row count that the function reads as state.range(0). Manual time keeps the folder
// copies out of the result, since the library would otherwise time the whole loop body.
BENCHMARK(BM_VatRewrite)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KtToCskMove)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
