// The data grid over a generated trip table of 1,000,000 rows beside the raw keyset open of
// the same table (Database::openRecordset). Each case reports the grid's time as its time, the
// raw open's time and their ratio as counters, and how many rows the grid read.

#include "TripData.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The trip register's grid: its twenty columns.
const QStringList kTripColumns = {"FRSZ|FRSZ|1000|1",
                                  "Típus|GkTipus|1500|1",
                                  "Vezető|GkVezetöNeve|1800|1",
                                  "Dátum|Dátum|1100|1",
                                  "Honnan|Honnan|1500|1",
                                  "Indulás ideje|IndulásIdeje|800|1",
                                  "Hova|Hova|1500|1",
                                  "Érkezés ideje|ÉrkezésIdeje|800|1",
                                  "Távolság Km|TávolságKm|900|1",
                                  "Csoport|CsoportAzonositó|1500|1",
                                  "Megnevezés|Megnevezés|1500|1",
                                  "Áru tömege|ÁuTömege|900|1",
                                  "Menny. egység|MennyiségiEgység|900|1",
                                  "Kezdés|VezetöKezdésIdö|800|1",
                                  "Végez|VezetöVégezIdö|800|1",
                                  "Cégnév|CégNév|1500|1",
                                  "Cégcím|CégCim|1500|1",
                                  "Fogyasztott liter|FogyasztottLiter|900|1",
                                  "Üzemanyagköltség|Üzemanyagköltség|900|1",
                                  "Üzemanyagár|Üzemanyagár|900|1"};


double rawOpen(const QString& file) {
    const auto start = Clock::now();
    vantor::Status status;
    auto database = vantor::Database::open(file, &status);
    auto set = database->openRecordset("Utak", &status);
    benchmark::DoNotOptimize(set->recordCount());
    return seconds(Clock::now() - start);
}

// A grid over the data source, shown at the size of the trip register's grid.
std::unique_ptr<vantor::ui::DataGrid> showGrid(vantor::DataSource& source) {
    auto grid = std::make_unique<vantor::ui::DataGrid>();
    grid->setColumnSpecs(kTripColumns);
    grid->setCaption("Utak nyilvántartása");
    grid->setDataSource(&source);
    grid->resize(1000, 400);
    grid->show();
    return grid;
}

// Open: the data source opens its set, the grid is built and shown, and its first page is
// painted. The raw keyset open of the same table is timed beside it.
void BM_GridOpenFirstPage(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    double rawTotal = 0, gridTotal = 0;
    rawOpen(file);
    bool rawFirst = true;
    for (auto _ : state) {
        // Each one goes first in every other round, so neither gains from the other's reads.
        double raw = rawFirst ? rawOpen(file) : 0;
        const auto start = Clock::now();
        vantor::DataSource source("UtakData");
        source.setDatabaseName(file);
        source.setRecordSource("Utak");
        source.refresh();
        auto grid = showGrid(source);
        benchmark::DoNotOptimize(grid->grab());
        const double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        if (!rawFirst)
            raw = rawOpen(file);
        rawFirst = !rawFirst;
        rawTotal += raw;
        gridTotal += elapsed;
        state.counters["rows"] = grid->model()->rowCount();
        state.counters["rows_read"] = grid->recordsetModel()->readStats().highestRow + 1;
    }
    state.counters["raw_ms"] = 1000 * rawTotal / state.iterations();
    state.counters["ratio"] = rawTotal > 0 ? gridTotal / rawTotal : 0;
}

// Scrolling: from the first page to the last one and halfway back, each page painted.
void BM_GridScrollToEndAndMiddle(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    vantor::DataSource source("UtakData");
    source.setDatabaseName(file);
    source.setRecordSource("Utak");
    source.refresh();
    auto grid = showGrid(source);
    grid->grab();
    for (auto _ : state) {
        grid->recordsetModel()->resetReadStats();
        const auto start = Clock::now();
        grid->scrollToBottom();
        benchmark::DoNotOptimize(grid->grab());
        grid->scrollTo(grid->model()->index(grid->model()->rowCount() / 2, 0));
        benchmark::DoNotOptimize(grid->grab());
        state.SetIterationTime(seconds(Clock::now() - start));
        state.counters["field_reads"] = grid->recordsetModel()->readStats().fieldReads;
    }
}

// A walk with moveNext over the first 100,000 rows while the grid is shown (its highlight
// follows every step), beside the same walk with no grid.
void BM_WalkWithGridShown(benchmark::State& state) {
    const QString file = vantor::bench::tripTableFile(static_cast<int>(state.range(0)));
    constexpr int kSteps = 100000;
    vantor::DataSource source("UtakData");
    source.setDatabaseName(file);
    source.setRecordSource("Utak");
    double rawTotal = 0, gridTotal = 0;
    for (auto _ : state) {
        source.refresh();
        auto start = Clock::now();
        for (int i = 0; i < kSteps; ++i)
            source.recordset()->moveNext();
        const double raw = seconds(Clock::now() - start);

        source.refresh();
        auto grid = showGrid(source);
        grid->grab();
        start = Clock::now();
        for (int i = 0; i < kSteps; ++i)
            source.recordset()->moveNext();
        const double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        rawTotal += raw;
        gridTotal += elapsed;
    }
    state.counters["raw_ms"] = 1000 * rawTotal / state.iterations();
    state.counters["ratio"] = rawTotal > 0 ? gridTotal / rawTotal : 0;
}

} // namespace

BENCHMARK(BM_GridOpenFirstPage)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_GridScrollToEndAndMiddle)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WalkWithGridShown)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
