// The vehicle register opened on a table of 100,000 vehicles beside the raw keyset open of the
// same table: the register's grids read only the rows they show and its checks look at the
// current vehicle only.

#include "TripData.h"

#include "GKTorzsFormX.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times one full open of the register window against a database open plus a record count on the
// same file. The counters are overwritten in each pass, so they show the last pass, while the
// reported time covers all three.
void BM_VehicleRegisterOpen(benchmark::State& state) {
    const QString folder = vantor::bench::vehicleDataFolder(static_cast<int>(state.range(0)));
    const QString previous = QDir::currentPath();
    // Database::open below gets the bare name "Vantor.nlb", which resolves against the current
    // folder, so the folder must be set before the loop.
    QDir::setCurrent(folder);
    vantor::ui::WindowRegistry& registry = vantor::ui::WindowRegistry::instance();
    registry.registerClass<vantor::registers::GKTorzsFormX>(QStringLiteral("GKTorzsFormX"));
    for (auto _ : state) {
        auto start = Clock::now();
        {
            vantor::Status status;
            auto database = vantor::Database::open(QStringLiteral("Vantor.nlb"), &status);
            auto set = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
            benchmark::DoNotOptimize(set->recordCount());
        }
        const double raw = seconds(Clock::now() - start);

        start = Clock::now();
        vantor::ui::Window* window = registry.window(QStringLiteral("GKTorzsFormX"));
        window->show();
        // Runs the work that show() left queued, so that it counts towards the open time.
        QCoreApplication::processEvents();
        const double open = seconds(Clock::now() - start);
        // Unloading happens after the clock has been read, and lets the next pass open the window
        // anew.
        window->unload();
        QCoreApplication::processEvents();
        state.SetIterationTime(open);
        state.counters["raw_ms"] = raw * 1000;
        state.counters["ratio"] = open / raw;
    }
    registry.reset();
    QDir::setCurrent(previous);
}

} // namespace

BENCHMARK(BM_VehicleRegisterOpen)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin while it is constructed; no
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
