// The workshop on 100,000 service events and 1,000,000 part lines (2,000 vehicles with 50
// events of 10 lines each), beside raw SQLite doing the same reads and writes in the same run:
// the reload of one vehicle, the deletion of an event with 20 lines, the own-parts master's
// first page, the import's activation on 100,000 withdrawals in each warehouse file with a
// quick-search keystroke, and the article copy from 100,000 articles.

#include "BenchFolder.h"
#include "KivetFormX.h"
#include "MunkakFormX.h"
#include "RaktarKivetFormX.h"
#include "SzervizmodulFormX.h"
#include "WorkshopWindows.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "BenchSeam.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using vantor::programValues;

constexpr int kVehicles = 2000;
constexpr int kEventsPerVehicle = 50;
constexpr int kLinesPerEvent = 10;
constexpr int kWithdrawals = 100000;
constexpr int kArticles = 100000;
// Lies outside the ids 1 to 2000 given to the ordinary vehicles, so deleting its events leaves the
// rows that the other benchmarks look up by vehicle untouched.
constexpr int kDeleteVehicle = 999999;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Builds the text that ties part lines to their event: vehicle 1234 and event 49 give "1234-49",
// the literal BM_Reload binds. Changing the format means changing that literal and the '77-49' in
// BM_ArticleCopy too.
std::string eventKey(int vehicle, int event) {
    return std::to_string(vehicle) + "-" + std::to_string(event);
}

// Reports a failed statement on stderr and carries on, so a failure does not stop the run. The
// message is allocated by SQLite and has to go back through sqlite3_free.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, error);
        sqlite3_free(error);
    }
}

// The data folder of the run, made once.
struct Folder {
    QTemporaryDir dir;
    QString warehouse(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// Fills the databases on the first call and hands the same folder to every later one. The
// benchmarks therefore share their data: rows deleted or inserted by one are still deleted or
// present when the next starts. The folder is removed when the static pointer is destroyed at
// exit.
Folder& folder() {
    static std::unique_ptr<Folder> made;
    if (made)
        return *made;
    made = std::make_unique<Folder>();
    vantor::bench::copyTemplates(made->dir.path());
    sqlite3* db = nullptr;
    sqlite3_open(made->dir.filePath("Vantor.nlb").toUtf8().constData(), &db);
    // One transaction around all the inserts; without it SQLite would commit each row separately,
    // which is far slower for a million lines.
    exec(db, "BEGIN");
    sqlite3_stmt* event = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SzervizModul (recordID, \"JármüID\", \"SzerelöNeve\", "
                       "\"Óradij\", \"Munkaóra\") VALUES (?,?,?,1500,2.5)",
                       -1, &event, nullptr);
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SzervizModulAlkatreszek (\"cikkszám\", \"megnevezés\", NETTO, "
                       "\"JármüID\", recordID) VALUES (?,?,?,?,?)",
                       -1, &line, nullptr);
    // Stores one event and its part lines through the two prepared statements. Both tables get the
    // same vehicle id and key, which is what the later reads and deletes match on. Strings built
    // here are bound as SQLITE_TRANSIENT because they die with the call or the loop pass, while
    // literals may be bound as SQLITE_STATIC.
    const auto addEvent = [&](int vehicle, int number, int lines) {
        const std::string key = eventKey(vehicle, number);
        sqlite3_bind_text(event, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(event, 2, vehicle);
        sqlite3_bind_text(event, 3, "Kovács", -1, SQLITE_STATIC);
        sqlite3_step(event);
        sqlite3_reset(event);
        for (int l = 0; l < lines; ++l) {
            const std::string article = "A" + std::to_string(l);
            sqlite3_bind_text(line, 1, article.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 2, "Olajszűrő", -1, SQLITE_STATIC);
            sqlite3_bind_double(line, 3, 100 + l);
            sqlite3_bind_int(line, 4, vehicle);
            sqlite3_bind_text(line, 5, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    };
    // The events of the vehicles are stored interleaved, as a workshop records them over time.
    for (int e = 0; e < kEventsPerVehicle; ++e)
        for (int v = 1; v <= kVehicles; ++v)
            addEvent(v, e, kLinesPerEvent);
    // BM_DeleteEvent uses up two events per pass, one for each side, so its 10 passes take 20 of
    // these 40. Raising its iteration count beyond 20 would need more events here.
    for (int e = 0; e < 40; ++e)
        addEvent(kDeleteVehicle, e, 20);
    sqlite3_finalize(event);
    sqlite3_finalize(line);
    exec(db, "COMMIT");
    sqlite3_close(db);

    sqlite3_open(made->dir.filePath("betarol.nlb").toUtf8().constData(), &db);
    exec(db, "BEGIN");
    sqlite3_stmt* article = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", NETTO) VALUES (?,?,?)",
                       -1, &article, nullptr);
    // The numbers run from C100000 to C199999. The last row, i = 99999, is "C199999" with the name
    // "Alkatrész 99999", the article that BM_ArticleCopy selects and copies.
    for (int i = 0; i < kArticles; ++i) {
        const std::string number = "C" + std::to_string(100000 + i);
        const std::string name = "Alkatrész " + std::to_string(i);
        sqlite3_bind_text(article, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(article, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(article, 3, i);
        sqlite3_step(article);
        sqlite3_reset(article);
    }
    sqlite3_finalize(article);
    exec(db, "COMMIT");
    sqlite3_close(db);

    // Each warehouse file gets a folder of its own named after it, such as
    // Dokmar.nlb-folder/Dokmar.nlb, because BM_ImportActivation hands the program a folder for
    // each warehouse and not a file.
    for (const char* name : {"Dokmar.nlb", "Voltrin.NLB"}) {
        QDir(made->dir.path()).mkpath(QString::fromUtf8(name) + "-folder");
        const QString file = made->dir.filePath(QString::fromUtf8(name) + "-folder/" + name);
        sqlite3_open(file.toUtf8().constData(), &db);
        QFile schema(QStringLiteral(VANTOR_FIXTURE_SCHEMA));
        schema.open(QIODevice::ReadOnly);
        // Opening the path created an empty database, so the schema has to run before the INSERT
        // into KIVET can be prepared. The temporary byte array lives until the call returns, which
        // keeps the pointer valid.
        exec(db, schema.readAll().constData());
        exec(db, "BEGIN");
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO KIVET (MEGNEVEZES, \"Cikkszám\", KIDATUM, NETTO) VALUES (?,?,?,?)",
                           -1, &row, nullptr);
        for (int i = 0; i < kWithdrawals; ++i) {
            // Dates run backwards, so the list's order is not the order of storage; the
            // newest withdrawal carries the one article number that begins with "Z".
            const std::string number = i == 0 ? "Z-LAST" : "K" + std::to_string(i);
            sqlite3_bind_text(row, 1, "Fékbetét", -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 2, number.c_str(), -1, SQLITE_TRANSIENT);
            // Row 0 gets 46000, row 1 gets 45999 and so on, so ORDER BY KIDATUM returns the rows
            // in the reverse of their insertion order.
            sqlite3_bind_double(row, 3, 46000.0 - i);
            sqlite3_bind_double(row, 4, 10);
            sqlite3_step(row);
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    return *made;
}

// Runs f and returns its seconds.
double timed(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return seconds(Clock::now() - start);
}

// Steps every row of a query on a fresh connection to a file of the data folder.
void rawRead(const QString& file, const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // An empty std::function tests false, so queries without parameters can leave the argument
    // out.
    if (bind)
        bind(stmt);
    // Adding up the byte counts makes SQLite deliver every column of every row, and DoNotOptimize
    // keeps the sum from being dropped as unused. Opening, preparing and closing also fall within
    // the caller's timing.
    long long count = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            count += sqlite3_column_bytes(stmt, c);
    benchmark::DoNotOptimize(count);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Opens the workshop module for a vehicle and keeps it open for the benchmark.
vantor::workshop::SzervizmodulFormX& openWorkshop(int vehicle) {
    // The vehicle reaches the window only through this program value, so it is set before the
    // window is fetched and shown. The returned reference is meant for use while the caller's Run
    // lives, since ~Run resets the registry.
    programValues().WorkshopVehicleId = vehicle;
    auto& registry = vantor::ui::WindowRegistry::instance();
    auto& window = registry.get<vantor::workshop::SzervizmodulFormX>();
    window.show();
    QCoreApplication::processEvents();
    return window;
}

// Sums of the timed runs; the counters give the ratio of the sums.
struct Totals {
    double layer = 0;
    double raw = 0;
    int runs = 0;
    // Adds one pass and rewrites the counters from the sums so far, so after the last pass they
    // describe the whole run. Layer times of 2 and 10 ms against raw times of 1 and 2 ms give a
    // ratio of 12 / 3 = 4, not the 3.5 that averaging the two ratios would give. The prefix lets
    // two Totals report into one state without overwriting each other's counters.
    void add(benchmark::State& state, double layerSeconds, double rawSeconds, const char* prefix = "") {
        layer += layerSeconds;
        raw += rawSeconds;
        ++runs;
        const std::string p(prefix);
        state.counters[p + "raw_ms"] = benchmark::Counter(raw * 1000 / runs);
        state.counters[p + "ms"] = benchmark::Counter(layer * 1000 / runs);
        state.counters[p + "ratio"] = benchmark::Counter(layer / raw);
    }
};

// Sets up the process-wide state a benchmark needs and takes it down again, so it has to be the
// first local of each benchmark. The seam member is constructed before the constructor's body
// runs, so its address can be installed there.
struct Run {
    Run() {
        // The first Run also pays for building the data here, before any timing starts.
        QDir::setCurrent(folder().dir.path());
        vantor::ui::Seam::setCurrent(&seam);
        // The vehicle id and the warehouse paths are global values, so without this a benchmark
        // would start with those set by the one before it.
        vantor::resetProgramValues();
        vantor::workshop::registerWorkshopWindows();
    }
    ~Run() {
        // The windows go first, while the seam is still installed; the seam object itself is
        // destroyed only after this body ends.
        vantor::ui::WindowRegistry::instance().reset();
        vantor::ui::Seam::setCurrent(nullptr);
    }
    vantor::bench::BenchSeam seam{vantor::ui::NoticeAnswer::Yes};
};

// The window is opened once outside the loop, so only the reload is timed. The raw side reads the
// vehicle's 50 events and then the 10 lines of its last one, each query on a connection of its
// own.
void BM_Reload(benchmark::State& state) {
    Run run;
    auto& window = openWorkshop(1234);
    const QString vantor = folder().dir.filePath("Vantor.nlb");
    Totals totals;
    for (auto _ : state) {
        const double raw = timed([&] {
            rawRead(vantor, "SELECT * FROM SzervizModul WHERE \"JármüID\" = 1234");
            rawRead(vantor,
                    "SELECT * FROM SzervizModulAlkatreszek WHERE \"JármüID\" = 1234 AND recordID = ?",
                    [](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, "1234-49", -1, SQLITE_STATIC); });
        });
        const double layer = timed([&] { window.ReloadServiceEvents(); });
        state.SetIterationTime(layer);
        totals.add(state, layer, raw);
    }
}

void BM_DeleteEvent(benchmark::State& state) {
    Run run;
    auto& window = openWorkshop(kDeleteVehicle);
    const QString vantor = folder().dir.filePath("Vantor.nlb");
    // Advances by one in each pass, so the raw side never asks for a key it has already deleted.
    int rawEvent = 0;
    Totals totals;
    for (auto _ : state) {
        // Raw SQLite deletes the first events, the window the last ones (its current event).
        const std::string key = eventKey(kDeleteVehicle, rawEvent++);
        const double raw = timed([&] {
            sqlite3* db = nullptr;
            sqlite3_open(vantor.toUtf8().constData(), &db);
            // IMMEDIATE takes the write lock at the start instead of at the first DELETE. The
            // lines and their event go in one transaction, so there is a single commit, and the
            // connection is closed before the window begins its own deletion.
            exec(db, "BEGIN IMMEDIATE");
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "DELETE FROM SzervizModulAlkatreszek WHERE \"JármüID\" = ? AND recordID = ?",
                               -1, &stmt, nullptr);
            sqlite3_bind_int(stmt, 1, kDeleteVehicle);
            sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            sqlite3_prepare_v2(db, "DELETE FROM SzervizModul WHERE recordID = ?", -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
            exec(db, "COMMIT");
            sqlite3_close(db);
        });
        const double layer = timed([&] { window.deleteEventCommand(); });
        state.SetIterationTime(layer);
        totals.add(state, layer, raw);
    }
}

// The raw side steps through the row ids of the whole table, about a million, while the layer's
// time is that of showing the window.
void BM_OwnPartsOpen(benchmark::State& state) {
    Run run;
    auto& registry = vantor::ui::WindowRegistry::instance();
    const QString vantor = folder().dir.filePath("Vantor.nlb");
    Totals totals;
    for (auto _ : state) {
        const double raw = timed([&] { rawRead(vantor, "SELECT rowid FROM SzervizModulAlkatreszek"); });
        // Fetched before the timing starts, so the layer's figure covers showing the window and
        // handling the queued events, not obtaining it from the registry.
        vantor::ui::Window* window = registry.window(QStringLiteral("AlkatreszekFormX"));
        const double layer = timed([&] {
            window->show();
            QCoreApplication::processEvents();
        });
        window->unload();
        QCoreApplication::processEvents();
        state.SetIterationTime(layer);
        totals.add(state, layer, raw);
    }
}

void BM_ImportActivation(benchmark::State& state) {
    Run run;
    auto& registry = vantor::ui::WindowRegistry::instance();
    // These come after Run is constructed, because its constructor resets the program values, and
    // before the window is shown.
    programValues().DokmarPath = folder().warehouse("Dokmar.nlb-folder");
    programValues().VoltrinPath = folder().warehouse("Voltrin.NLB-folder");
    Totals totals;
    // Kept apart from the activation: the keystroke appears only in the counters starting with
    // "key_", while the iteration time is the activation's.
    Totals keys;
    for (auto _ : state) {
        const double raw = timed([&] {
            rawRead(folder().warehouse("Dokmar.nlb-folder/Dokmar.nlb"),
                    "SELECT rowid FROM KIVET ORDER BY KIDATUM");
            rawRead(folder().warehouse("Voltrin.NLB-folder/Voltrin.NLB"),
                    "SELECT rowid FROM KIVET ORDER BY KIDATUM");
        });
        vantor::ui::Window* window = registry.window(QStringLiteral("RaktarKivetFormX"));
        const double layer = timed([&] {
            window->show();
            QCoreApplication::processEvents();
        });
        state.SetIterationTime(layer);
        totals.add(state, layer, raw);

        const double rawLike = timed([&] {
            // Matches a single row, "Z-LAST", since all the other numbers in the file begin with
            // "K".
            rawRead(folder().warehouse("Voltrin.NLB-folder/Voltrin.NLB"),
                    "SELECT rowid FROM KIVET WHERE \"Cikkszám\" LIKE 'Z%'");
        });
        auto* search = window->child<QLineEdit>(QStringLiteral("Text1"));
        // QLineEdit emits textChanged from within setText, so directly connected handlers run
        // inside the timing. No events are processed here, so work they leave queued is not
        // counted.
        const double keystroke = timed([&] { search->setText(QStringLiteral("Z")); });
        keys.add(state, keystroke, rawLike, "key_");
        window->unload();
        QCoreApplication::processEvents();
    }
}

// Each pass takes four timings and forms two comparisons from them: the selection alone, and the
// window's whole copy against the raw selection plus the raw insert. The iteration time is that of
// the whole copy.
void BM_ArticleCopy(benchmark::State& state) {
    Run run;
    auto& window = openWorkshop(77);
    const QString betarol = folder().dir.filePath("betarol.nlb");
    const QString vantor = folder().dir.filePath("Vantor.nlb");
    Totals selection;
    Totals withStore;
    for (auto _ : state) {
        // The raw selection reads the article by the plate-like number's own index, which
        // compares without regard to case.
        const double rawSelect = timed([&] {
            rawRead(betarol, "SELECT * FROM \"Cikkszám\" WHERE \"cikkszám\" = 'C199999' COLLATE "
                             "NOCASE AND \"megnevezés\" = 'Alkatrész 99999' COLLATE NOCASE");
        });
        // The same selection through the layer: the file opened, the row read field by field.
        const double layerSelect = timed([&] {
            vantor::Status status;
            auto database = vantor::Database::open(betarol, &status);
            auto set = database ? database->openRecordset(
                                      QStringLiteral("select * from Cikkszám where cikkszám = "
                                                     "'C199999' and megnevezés = 'Alkatrész 99999'"),
                                      &status)
                                : nullptr;
            long long count = 0;
            vantor::Value value;
            // Reads the fields of the first row only. A failed open leaves set null and an empty
            // result is at eof at once, so in both cases the loop does not run.
            for (int c = 0; set && !set->eof() && c < set->fieldCount(); ++c)
                if (set->field(c, &value).ok())
                    count += value.isNull() ? 0 : 1;
            benchmark::DoNotOptimize(count);
        });
        const double rawInsert = timed([&] {
            sqlite3* db = nullptr;
            sqlite3_open(vantor.toUtf8().constData(), &db);
            // Runs without BEGIN, so the INSERT commits on its own and the commit is part of the
            // raw time. The key '77-49' is the last event of vehicle 77, the vehicle whose window
            // is open. Each pass leaves its row in the table.
            exec(db, "INSERT INTO SzervizModulAlkatreszek (\"cikkszám\", \"megnevezés\", "
                     "\"JármüID\", recordID) VALUES ('C199999', 'Alkatrész 99999', 77, '77-49')");
            sqlite3_close(db);
        });
        const double layer = timed([&] {
            window.copyArticle(QStringLiteral("C199999"), QStringLiteral("Alkatrész 99999"));
        });
        state.SetIterationTime(layer);
        selection.add(state, layerSelect, rawSelect, "select_");
        withStore.add(state, layer, rawSelect + rawInsert, "store_");
    }
}

} // namespace

// UseManualTime makes the reported time the one given to SetIterationTime, which leaves the raw
// side and the clean-up out. The fixed counts also bound how many rows the deleting and inserting
// benchmarks change.
BENCHMARK(BM_Reload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OwnPartsOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportActivation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArticleCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outlives the windows, since each benchmark's Run resets the registry before
    // RunSpecifiedBenchmarks returns.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
