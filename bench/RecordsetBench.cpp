// The record-set layer beside the same work done with the raw SQLite API, on generated
// trip tables of 100,000 and 1,000,000 rows. Each case reports the layer's time as its
// time, the raw time and their ratio as counters; the walk also beside Qt's QSqlQuery.

#include "TripData.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The edit benchmark changes this many rows on each side whatever the table's size, so runs on
// 100,000 and 1,000,000 rows do equal work and differ only in the table.
constexpr int kEditRows = 2000;
// The names and their order have to match the columns of kWalkQuery, and there must be ten of
// them, because the loops of the walk use a fixed 10.
const char* const kWalkFields[] = {"FRSZ", "GkVezetöNeve", "Dátum", "Honnan", "Hova",
                                   "TávolságKm", "Megnevezés", "FogyasztottLiter",
                                   "Üzemanyagköltség", "CsoportAzonositó"};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Bytes the heap has handed out and not taken back, mapped blocks included.
double heapBytes() {
    // uordblks leaves out the large blocks that malloc maps on their own, so hblkhd is added.
    // mallinfo2 has size_t fields, which do not wrap at 2 GB as the int fields of mallinfo do.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

sqlite3* openRaw(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                 nullptr);
    return db;
}

void report(benchmark::State& state, double layer, double raw) {
    state.SetIterationTime(layer);
    state.counters["raw_s"] = raw;
    state.counters["ratio"] = raw > 0 ? layer / raw : 0;
}

// Works on a copy, so the caller's order stays. Five times of 9, 2, 3, 2 and 4 sort to 2, 2, 3, 4,
// 9 and give 3, so one slow round does not count. The list may not be empty, and an even count
// gives the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* const kWalkQuery =
    "SELECT FRSZ, \"GkVezetöNeve\", \"Dátum\", Honnan, Hova, \"TávolságKm\", \"Megnevezés\", "
    "\"FogyasztottLiter\", \"Üzemanyagköltség\", \"CsoportAzonositó\" FROM Utak";

// The walk three ways, each run in turn a few times: the raw C API, Qt's own forward-only
// QSqlQuery over the same file, and a set of the layer. The medians are reported, the
// layer's as the time, with its ratios to the other two.
void BM_WalkReadingTenFields(benchmark::State& state) {
    constexpr int kRounds = 5;
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<double> raw, qt, ours;
        long failures = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Each way is timed from opening the file to closing it, and the three take turns
            // within a round, so a lasting change in the machine's load touches them alike.
            auto start = Clock::now();
            {
                sqlite3* db = openRaw(file);
                sqlite3_stmt* stmt = nullptr;
                sqlite3_prepare_v2(db, kWalkQuery, -1, &stmt, nullptr);
                // sqlite3_column_bytes turns a number into text to measure it and
                // sqlite3_column_double reads text as a number, so each of the ten columns is
                // really fetched in every row.
                double sum = 0;
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    for (int i = 0; i < 10; ++i)
                        sum += sqlite3_column_bytes(stmt, i) + sqlite3_column_double(stmt, i);
                sqlite3_finalize(stmt);
                sqlite3_close(db);
                benchmark::DoNotOptimize(sum);
            }
            raw.push_back(seconds(Clock::now() - start));

            start = Clock::now();
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                            QStringLiteral("walk"));
                db.setDatabaseName(file);
                if (!db.open())
                    ++failures;
                QSqlQuery query(db);
                // Has to be set before exec. Qt then needs to keep only the current row instead of
                // caching those already passed.
                query.setForwardOnly(true);
                if (!query.exec(QString::fromUtf8(kWalkQuery)))
                    ++failures;
                double sum = 0;
                while (query.next())
                    for (int i = 0; i < 10; ++i) {
                        const QVariant value = query.value(i);
                        sum += value.typeId() == QMetaType::QString ? value.toString().size()
                                                                    : value.toDouble();
                    }
                benchmark::DoNotOptimize(sum);
                query.finish();
                db.close();
            }
            // The inner block has destroyed the query and the connection object by now;
            // removeDatabase warns if either still uses the connection. Removing the name lets the
            // next round add "walk" again.
            QSqlDatabase::removeDatabase(QStringLiteral("walk"));
            qt.push_back(seconds(Clock::now() - start));

            start = Clock::now();
            {
                vantor::Status status;
                auto database = vantor::Database::open(file, &status);
                auto set = database->openRecordset("Utak", &status);
                // The names are resolved to positions once, so the loop reads by number and does
                // not pay for ten name look-ups per row.
                int positions[10];
                for (int i = 0; i < 10; ++i)
                    positions[i] = set->fieldIndex(kWalkFields[i]);
                double total = 0;
                vantor::Value value;
                for (; !set->eof(); set->moveNext())
                    for (int position : positions) {
                        if (!set->field(position, &value).ok())
                            ++failures;
                        total += value.kind() == vantor::Value::Kind::Text ? value.asText().size()
                                                                           : value.asDouble();
                    }
                benchmark::DoNotOptimize(total);
            }
            ours.push_back(seconds(Clock::now() - start));
        }
        // A read or open that fails here does not stop the Qt walk or the layer's loop, it only
        // raises this count, so the times are comparable just when it is 0.
        state.counters["failures"] = failures;
        report(state, median(ours), median(raw));
        state.counters["qsqlquery_s"] = median(qt);
        state.counters["ratio_qsqlquery"] = median(ours) / median(qt);
    }
}

void BM_EditUpdateEveryRow(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto start = Clock::now();
        sqlite3* db = openRaw(file);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE Utak SET \"TávolságKm\" = ?, \"FogyasztottLiter\" = ?, "
                           "\"Üzemanyagköltség\" = ?, Honnan = ?, Hova = ? WHERE rowid = ?",
                           -1, &stmt, nullptr);
        // No transaction is opened, so each step commits by itself. Rowids 1 to 2,000 are
        // addressed directly; one that is missing would change nothing and raise no error.
        for (int row = 1; row <= kEditRows; ++row) {
            sqlite3_bind_double(stmt, 1, row);
            sqlite3_bind_double(stmt, 2, row / 10.0);
            sqlite3_bind_double(stmt, 3, row * 3.0);
            sqlite3_bind_text(stmt, 4, "Kecskemét", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 5, "Szolnok", -1, SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 6, row);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        const double raw = seconds(Clock::now() - start);

        start = Clock::now();
        vantor::Status status;
        auto database = vantor::Database::open(file, &status);
        auto set = database->openRecordset("Utak", &status);
        for (int row = 1; row <= kEditRows && !set->eof(); ++row, set->moveNext()) {
            set->edit();
            // The values differ from the raw ones, so the update has something to change: pass 10
            // writes 11, 2.0 and 20 where the raw pass 10 wrote 10, 1.0 and 30.
            set->setField("TávolságKm", vantor::Value::real(row + 1));
            set->setField("FogyasztottLiter", vantor::Value::real(row / 5.0));
            set->setField("Üzemanyagköltség", vantor::Value::real(row * 2.0));
            set->setField("Honnan", vantor::Value::text("Eger"));
            set->setField("Hova", vantor::Value::text("Vác"));
            set->update();
        }
        // The set is released before the database it came from, and both inside the clock, so
        // closing counts here as it does on the raw side.
        set.reset();
        database.reset();
        report(state, seconds(Clock::now() - start), raw);
    }
    state.counters["rows"] = kEditRows;
}

void BM_FindFirstLikeLastRow(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    vantor::Status status;
    auto database = vantor::Database::open(file, &status);
    auto set = database->openRecordset("Utak", &status);
    sqlite3* db = openRaw(file);
    for (auto _ : state) {
        auto start = Clock::now();
        sqlite3_stmt* stmt = nullptr;
        // Prepared again in each iteration, so the raw time includes compiling the SQL, while both
        // connections were opened outside the clock. SQLite's LIKE ignores the case of ASCII
        // letters, so zalaeg% also finds names starting with Zalaeg.
        sqlite3_prepare_v2(db, "SELECT rowid FROM Utak WHERE Honnan LIKE ? LIMIT 1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "zalaeg%", -1, SQLITE_STATIC);
        long long found = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            found = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(found);
        const double raw = seconds(Clock::now() - start);

        start = Clock::now();
        set->findFirst("[Honnan] like \"zalaeg*\"");
        benchmark::DoNotOptimize(set->noMatch());
        report(state, seconds(Clock::now() - start), raw);
    }
    sqlite3_close(db);
}

// Text comparisons under the Hungarian collation on a register of 1,000,000 vehicles, each
// beside the raw look-up of the same rows through the plate's index. Every iteration asks for
// another plate, written in other letter case than stored, so no statement is reused.
enum class TextLookup { FindEqual, FindLike, SelectEqual };

void textLookup(benchmark::State& state, TextLookup kind) {
    const int rows = static_cast<int>(state.range(0));
    const QString file = QDir(vantor::bench::vehicleDataFolder(rows)).filePath("Vantor.nlb");
    vantor::Status status;
    auto database = vantor::Database::open(file, &status);
    auto set = database->openRecordset("Jarmuvek", &status);
    sqlite3* db = openRaw(file);
    // FindEqual and FindLike need just one row, so they stop at LIMIT 1; SelectEqual fetches whole
    // rows, as the layer's side opens a set on the same condition.
    const char* rawSql = kind == TextLookup::FindEqual
                             ? "SELECT rowid FROM Jarmuvek WHERE GkFrsz = ?1 COLLATE NOCASE LIMIT 1"
                         : kind == TextLookup::FindLike
                             ? "SELECT rowid FROM Jarmuvek WHERE GkFrsz LIKE ?1 LIMIT 1"
                             : "SELECT * FROM Jarmuvek WHERE GkFrsz = ?1 COLLATE NOCASE";
    double rawTotal = 0;
    double layerTotal = 0;
    long failures = 0;
    long iteration = 0;
    for (auto _ : state) {
        // 7919 has no common factor with 1,000,000, so the numbers do not repeat within the 2,000
        // iterations: 100000, 107919, 115838, and iteration 127 wraps to 105713. They stay between
        // 100000 and 1099999.
        const long number = 100000 + (iteration++ * 7919) % rows;
        // The pattern search drops the last digit: 107919 gives r10791, which becomes r10791% for
        // SQLite and r10791* for the layer.
        const std::string plate = "r" + std::to_string(kind == TextLookup::FindLike ? number / 10 : number);
        const std::string rawValue = kind == TextLookup::FindLike ? plate + "%" : plate;
        auto start = Clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, rawSql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, rawValue.c_str(), -1, SQLITE_STATIC);
        long long found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            found += sqlite3_column_int64(stmt, 0) + sqlite3_column_bytes(stmt, 1);
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(found);
        const double raw = seconds(Clock::now() - start);

        const QString value = QString::fromStdString(plate);
        start = Clock::now();
        // The plate is one letter and digits, so it can stand between quotes without escaping. The
        // set is opened anew each time, and its release falls in the time too, as selected ends
        // with this block.
        if (kind == TextLookup::SelectEqual) {
            auto selected = database->openRecordset(
                "select * from Jarmuvek where GkFrsz = '" + value + "'", &status);
            vantor::Value plateValue;
            if (!selected || selected->recordCount() != 1 ||
                !selected->field("GkTipus", &plateValue).ok())
                ++failures;
        } else {
            set->findFirst(kind == TextLookup::FindEqual ? "[GkFrsz] = '" + value + "'"
                                                         : "[GkFrsz] like '" + value + "*'");
            if (set->noMatch())
                ++failures;
        }
        const double layer = seconds(Clock::now() - start);
        state.SetIterationTime(layer);
        rawTotal += raw;
        layerTotal += layer;
    }
    sqlite3_close(db);
    // Set once after the loop from the sums: 0.5 s over 2,000 iterations is 250 µs. The ratio
    // compares the sums too, so one very short raw look-up cannot distort it.
    state.counters["raw_us"] = rawTotal * 1e6 / static_cast<double>(iteration);
    state.counters["layer_us"] = layerTotal * 1e6 / static_cast<double>(iteration);
    state.counters["ratio"] = rawTotal > 0 ? layerTotal / rawTotal : 0;
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_FindFirstTextEqual(benchmark::State& state) { textLookup(state, TextLookup::FindEqual); }
void BM_FindFirstTextLike(benchmark::State& state) { textLookup(state, TextLookup::FindLike); }
void BM_SelectTextEqual(benchmark::State& state) { textLookup(state, TextLookup::SelectEqual); }

void BM_OpenMemory(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The heap is read before opening and again while database and set are still alive, so the
        // difference is what an open set holds. elapsed is taken before the second reading, and
        // recordCount is called after both, so it adds to neither.
        const double before = heapBytes();
        const auto start = Clock::now();
        vantor::Status status;
        auto database = vantor::Database::open(file, &status);
        auto set = database->openRecordset("Utak", &status);
        const double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        state.counters["heap_MB"] = (heapBytes() - before) / (1024.0 * 1024.0);
        state.counters["rows"] = set->recordCount();
    }
}

} // namespace

// One iteration is enough here, as the walk runs five rounds of its own and reports their medians.
BENCHMARK(BM_WalkReadingTenFields)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditUpdateEveryRow)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindFirstLikeLastRow)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindFirstTextEqual)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_FindFirstTextLike)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_SelectTextEqual)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_OpenMemory)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// app lives through all the runs and has to exist before the walk first uses QSqlDatabase.
// Initialize reads the benchmark flags from the command line, so it comes before the registered
// cases run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // Qt's database drivers are plugins
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
