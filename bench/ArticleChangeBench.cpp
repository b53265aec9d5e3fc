// The outside windows' article changes on a generated article table of 100,000 rows beside raw
// SQLite running the same statement in the same run: the currency, product-fee and net-price
// changes (each one UPDATE over every article of its key), and a spreadsheet import of 10,000
// rows in one transaction beside raw prepared inserts of the same values (reading the file is
// not counted). Each run starts from a fresh copy of the table.

#include "ArticleChanges.h"
#include "ArticleData.h"
#include "ArticleImport.h"

#include "recordset/Database.h"
#include "sql/DialectFunctions.h"
#include "RawConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Sizes the generated table and is also the count that a change has to report, so both follow from
// this one value.
constexpr int kArticles = 100000;
// Counts articles without the header: the sheet built from it has 10,001 rows.
constexpr int kImportRows = 10000;

using vantor::bench::timed;

using vantor::bench::report;

// A fresh copy of the generated folder, the current directory while it lives; every article
// is put into the goods group "G1" and under the article number "C-ALL", so that each change
// reaches all 100,000 rows.
struct Fresh {
    std::unique_ptr<QTemporaryDir> dir;
    QString previous = QDir::currentPath();
    // The preparing UPDATE runs on a temporary connection that lives for this one statement, so it
    // is neither part of a timed section nor counted by the connection a benchmark opens later.
    Fresh() : dir(vantor::bench::freshArticleFolder(kArticles)) {
        QDir::setCurrent(dir->path());
        Raw(file()).exec("UPDATE \"Cikkszám\" SET ARUCSOPORT = 'G1', \"cikkszám\" = 'C-ALL'");
    }
    ~Fresh() { QDir::setCurrent(previous); }
    QString file() const { return dir->filePath(QStringLiteral("betarol.mdb")); }

    using Raw = vantor::bench::RawConnection;
};

using Change = std::function<vantor::Status(vantor::Database&, int*)>;

// Times one change through the program's function and then the equivalent statement through raw
// SQLite, each on its own Fresh folder. The second copy is needed because a change uses up its own
// condition: once HUF has become EUR, the same currency change finds no row left to update.
void runChange(benchmark::State& state, const Change& ours, const char* rawStatement) {
    for (auto _ : state) {
        double oursTime = 0;
        {
            Fresh folder;
            vantor::Status status;
            auto betarol = vantor::Database::open(QStringLiteral("betarol.mdb"), &status);
            int changed = 0;
            oursTime = timed([&] {
                // Success alone is not enough: a change that matched too few rows would look fast,
                // so the reported count has to be the full 100,000.
                if (!ours(*betarol, &changed) || changed != kArticles)
                    state.SkipWithError("the change did not reach every article");
            });
        }
        double rawTime = 0;
        {
            Fresh folder;
            Fresh::Raw db(folder.file());
            rawTime = timed([&] {
                db.exec("BEGIN IMMEDIATE");
                db.exec(rawStatement);
                db.exec("COMMIT");
            });
            // sqlite3_total_changes() counts from the opening of this connection, so the UPDATE
            // made by Fresh on another connection is not in it. The count also takes in rows
            // changed by triggers, which is why the test is for a minimum. It stands outside the
            // timed section.
            if (sqlite3_total_changes(db.db) < kArticles)
                state.SkipWithError("the raw statement did not reach every article");
        }
        report(state, oursTime, rawTime);
    }
}

// The generator writes HUF into every row, so the condition holds for the whole table without
// further preparation.
void BM_CurrencyChange(benchmark::State& state) {
    runChange(
        state,
        [](vantor::Database& db, int* changed) {
            return vantor::articles::changeCurrency(db, QStringLiteral("HUF"),
                                                    QStringLiteral("EUR"), changed);
        },
        "UPDATE \"Cikkszám\" SET \"PENZNEM\" = 'EUR' WHERE \"PENZNEM\" = 'HUF' COLLATE HU");
}

// Relies on Fresh having put every article into the group G1; the generator itself does not fill
// that column.
void BM_ProductFeeChange(benchmark::State& state) {
    runChange(
        state,
        [](vantor::Database& db, int* changed) {
            return vantor::articles::changeProductFee(db, QStringLiteral("G1"), 12.5, changed);
        },
        "UPDATE \"Cikkszám\" SET \"TermékdíjTétel\" = 12.5 WHERE \"ARUCSOPORT\" = 'G1' COLLATE HU");
}

// The raw statement repeats 80.5 in the BRUTTO expression because SQLite evaluates the right-hand
// sides of SET on the row as it was before the update, so NETTO would still be the old price. For
// AFA 27 it gives 80.5 * 1.27 = 102.235 and for AFA 25 it gives 100.625, rounded to 15 significant
// digits by printf. Dividing by 100.0 forces a real division. Where AFA is zero, negative or NULL,
// BRUTTO keeps its value.
void BM_NetPriceChange(benchmark::State& state) {
    runChange(
        state,
        [](vantor::Database& db, int* changed) {
            return vantor::articles::changeNetPrice(db, QStringLiteral("C-ALL"), 80.5, changed);
        },
        "UPDATE \"Cikkszám\" SET \"NETTO\" = 80.5, \"BRUTTO\" = CASE WHEN \"AFA\" > 0 THEN "
        "CAST(printf('%.15g', 80.5 * (\"AFA\" / 100.0 + 1)) AS REAL) ELSE \"BRUTTO\" END "
        "WHERE \"cikkszám\" = 'C-ALL' COLLATE HU");
}

// The sheet of an import: a header naming eight fields and 10,000 articles.
vantor::articles::Sheet importSheet() {
    using vantor::Value;
    vantor::articles::Sheet sheet;
    // The header has to be row 0: the import maps its columns from it and the raw loop starts
    // behind it. The order of these eight cells is also the order of the columns in the raw
    // INSERT, which binds by position.
    sheet.rows.push_back({Value::text("cikkszám"), Value::text("megnevezés"),
                          Value::text("mennyiségi egység"), Value::text("NETTO"),
                          Value::text("AFA"), Value::text("BRUTTO"), Value::text("PENZNEM"),
                          Value::text("ARUCSOPORT")});
    for (int i = 0; i < kImportRows; ++i) {
        // Net prices run from 100 to 5099 and then repeat; article 7123, for example, gets 100 +
        // 2123 = 2223.
        const double net = 100 + i % 5000;
        // The number is padded to six digits, so i = 42 gives "IMP000042". The numbers differ from
        // one another and from the "C-ALL" that Fresh gives to the existing articles.
        sheet.rows.push_back({Value::text(QStringLiteral("IMP%1").arg(i, 6, 10, QLatin1Char('0'))),
                              Value::text(QStringLiteral("Importált csavar %1").arg(i)),
                              Value::text("db"), Value::real(net), Value::real(27),
                              Value::real(net * 1.27), Value::text("HUF"),
                              Value::text(QStringLiteral("G%1").arg(i % 10))});
    }
    return sheet;
}

void BM_Import(benchmark::State& state) {
    // Built once before the loop and only read afterwards, so making the sheet is not counted and
    // both halves get identical values.
    const vantor::articles::Sheet sheet = importSheet();
    for (auto _ : state) {
        double ours = 0;
        {
            Fresh folder;
            vantor::Status status;
            auto betarol = vantor::Database::open(QStringLiteral("betarol.mdb"), &status);
            ours = timed([&] {
                // Matching the header to the table's columns is counted as part of the import.
                const auto columns =
                    vantor::articles::mapImportColumns(*betarol, sheet.rows.front());
                vantor::articles::ImportCounts counts;
                if (!vantor::articles::importArticles(*betarol, sheet, columns, &counts) ||
                    counts.imported != kImportRows)
                    state.SkipWithError("the import did not take every row");
            });
        }
        double raw = 0;
        {
            Fresh folder;
            Fresh::Raw db(folder.file());
            raw = timed([&] {
                db.exec("BEGIN IMMEDIATE");
                sqlite3_stmt* insert = nullptr;
                sqlite3_prepare_v2(
                    db.db,
                    "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", "
                    "\"mennyiségi egység\", NETTO, AFA, BRUTTO, PENZNEM, ARUCSOPORT) "
                    "VALUES (?,?,?,?,?,?,?,?)",
                    -1, &insert, nullptr);
                // Starts at 1 because row 0 is the header, which leaves 10,000 inserts.
                for (size_t r = 1; r < sheet.rows.size(); ++r) {
                    const auto& row = sheet.rows[r];
                    for (int c = 0; c < 8; ++c) {
                        // The sheet holds only text and real cells, so two branches are enough.
                        // Parameters are numbered from 1, hence c + 1: the NETTO cell at c = 3 is
                        // bound to parameter 4.
                        if (row[c].kind() == vantor::Value::Kind::Text) {
                            const QByteArray text = row[c].asText().toUtf8();
                            // SQLite has to take its own copy here, because the UTF-8 buffer is
                            // gone at the end of this branch and the statement is stepped only
                            // after all eight cells are bound.
                            sqlite3_bind_text(insert, c + 1, text.constData(), text.size(),
                                              SQLITE_TRANSIENT);
                        } else {
                            sqlite3_bind_double(insert, c + 1, row[c].asDouble());
                        }
                    }
                    sqlite3_step(insert);
                    // The reset makes the statement ready for the next row. It keeps the old
                    // bindings, but all eight are replaced before the next step.
                    sqlite3_reset(insert);
                }
                sqlite3_finalize(insert);
                db.exec("COMMIT");
            });
        }
        report(state, ours, raw);
    }
}

} // namespace

// There is no Arg here: the table size is the constant used by Fresh. An iteration prepares two
// folders, and manual time keeps that work out of the reported figures.
BENCHMARK(BM_CurrencyChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProductFeeChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NetPriceChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The application object is created first and lives until main() returns, so Qt is set up for
    // the whole run of the benchmarks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
