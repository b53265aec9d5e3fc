// The trip register over a trip table of 1,000,000 legs in groups of 20 (each group one
// driver's day), beside the same work done with the raw SQLite C API in the same run:
//   Open        the window opened and painted, against the raw keyset of all legs by date and
//               departure; rss_mb is the growth of the resident set while it opens;
//   Recalculate "OK és Összesít" on one leg, against the committed UPDATE of the leg, the
//               group's distance sum and the previous-leg look-up through the indexes;
//   NewLeg      "Új út", against the latest leg through its index, the INSERT of the new leg
//               and the keyset of its group;
//   Walk        moving through 1,000 legs of the trip grid, each with its group total, against
//               the same sums and stores of the totals into 1,000 legs not stored before.
// Each case reports the window's time as its time, the raw time and their ratio as counters.

#include "BenchFolder.h"
#include "TripRules.h"
#include "UtNyilvantartasFormX.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "BenchSeam.h"
#include "ui/ProgramLook.h"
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
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kLegs = 1000000;
constexpr int kGroupSize = 20;

// The resident set of the process in MB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// A data folder made from the templates whose trip table holds `legs` legs: groups of 20 legs,
// each group one of 50 drivers on one day, with times of day, distances and fuel figures.
QString registerFolder(int legs) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[legs];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    vantor::bench::copyTemplates(folder->path());
    sqlite3* db = nullptr;
    sqlite3_open(folder->filePath("Vantor.nlb").toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Utak (\"CsoportAzonositó\", \"Dátum\", FRSZ, GkTipus, "
                       "\"GkVezetöNeve\", Honnan, Hova, \"TávolságKm\", \"IndulásIdeje\", "
                       "\"ÉrkezésIdeje\", \"Üzemanyagár\", \"FogyasztottLiter\", "
                       "\"Üzemanyagköltség\", \"Megnevezés\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    const char* towns[] = {"Budapest", "Győr", "Debrecen", "Szeged", "Pécs", "Miskolc"};
    for (int i = 0; i < legs; ++i) {
        const int group = i / kGroupSize;
        const int leg = i % kGroupSize;
        const std::string key = "2025" + std::to_string(group) + ",5";
        const std::string driver = "Vezető " + std::to_string(group % 50);
        const std::string plate = "ABC-" + std::to_string(100 + group % 900);
        const double departure = 5 + leg * 0.5 + (leg % 2 ? 0.25 : 0); // 5,00 5,75 6,00 ...
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, 44000.0 + group / 50);
        sqlite3_bind_text(insert, 3, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, "Ford Transit", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, driver.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, towns[i % 6], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, towns[(i + 1) % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 8, 10.0 + i % 300);
        sqlite3_bind_double(insert, 9, departure);
        sqlite3_bind_double(insert, 10, departure + 0.2);
        sqlite3_bind_double(insert, 11, 400);
        sqlite3_bind_double(insert, 12, 3.5 + i % 40);
        sqlite3_bind_double(insert, 13, 1500.0 + i % 9000);
        sqlite3_bind_text(insert, 14, "Építőanyag", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db,
                 "INSERT INTO Jarmuvek (GkFrsz, GkTipus, \"FogyasztásLiter100\") VALUES "
                 "('ABC-100', 'Ford Transit', 7.5)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder->path();
}

// A raw connection to the folder's Vantor.nlb.
struct RawDb {
    sqlite3* db = nullptr;
    RawDb() { sqlite3_open("Vantor.nlb", &db); }
    ~RawDb() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        return stmt;
    }
};

// The raw keyset of AllTripsView.
double rawAllTrips() {
    const auto start = Clock::now();
    RawDb raw;
    sqlite3_stmt* stmt =
        raw.prepare("SELECT rowid FROM Utak ORDER BY \"Dátum\", \"IndulásIdeje\", rowid");
    std::vector<long long> keys;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(keys.size());
    return seconds(Clock::now() - start);
}

// The group's distance sum as the raw API reads it.
double rawGroupSum(RawDb& raw, sqlite3_stmt* sum, const std::string& key) {
    sqlite3_bind_text(sum, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    double total = 0;
    if (sqlite3_step(sum) == SQLITE_ROW)
        total = sqlite3_column_double(sum, 0);
    sqlite3_reset(sum);
    (void)raw;
    return total;
}

vantor::trips::UtNyilvantartasFormX& openRegister() {
    auto& window = vantor::ui::WindowRegistry::instance().get<vantor::trips::UtNyilvantartasFormX>();
    window.show();
    QCoreApplication::processEvents();
    window.form()->grab();
    return window;
}

void closeRegister(vantor::trips::UtNyilvantartasFormX& window) {
    window.unload();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
};

void BM_TripRegisterOpen(benchmark::State& state) {
    InFolder folder(registerFolder(kLegs));
    for (auto _ : state) {
        const double raw = rawAllTrips();
        // The layer's own keyset open of the same view, for where the time goes.
        auto layerStart = Clock::now();
        {
            vantor::Status status;
            auto database = vantor::Database::open(QStringLiteral("Vantor.nlb"), &status);
            auto set = database->openRecordset(vantor::trips::AllTripsView(), &status);
            benchmark::DoNotOptimize(set->recordCount());
        }
        state.counters["layer_ms"] = seconds(Clock::now() - layerStart) * 1000;
        const double before = residentMb();
        const auto start = Clock::now();
        auto& window = openRegister();
        const double open = seconds(Clock::now() - start);
        state.counters["rss_mb"] = residentMb() - before;
        closeRegister(window);
        state.SetIterationTime(open);
        state.counters["raw_ms"] = raw * 1000;
        state.counters["ratio"] = open / raw;
    }
}

void BM_TripRegisterRecalculate(benchmark::State& state) {
    InFolder folder(registerFolder(kLegs));
    auto& window = openRegister();
    vantor::Recordset* set = window.dataControl("UtakData")->recordset();
    auto* distance = window.form()->findChild<QLineEdit*>("Text6");
    RawDb raw;
    sqlite3_stmt* update = raw.prepare(
        "UPDATE Utak SET \"TávolságKm\" = ?, \"FogyasztottLiter\" = ?, \"KezdöZáró\" = ?, "
        "\"Üzemanyagköltség\" = ?, \"ÖsszesenIdö\" = ? WHERE rowid = ?");
    int rawErrors = 0;
    sqlite3_stmt* sum =
        raw.prepare("SELECT sum(\"TávolságKm\") FROM Utak WHERE \"CsoportAzonositó\" = ?");
    sqlite3_stmt* previous = raw.prepare(
        "SELECT rowid, \"ÉrkezésIdeje\" FROM Utak WHERE \"GkVezetöNeve\" = ? AND \"Dátum\" = ?");
    double rawTotal = 0;
    double windowTotal = 0;
    int n = 0;
    for (auto _ : state) {
        // A leg in the middle of the table, in its own group of 20.
        (void)set->moveTo(500000 + n % 1000);
        QCoreApplication::processEvents();
        distance->setText(QString::number(100 + n % 50));
        auto start = Clock::now();
        window.recalculateTrip();
        const double own = seconds(Clock::now() - start);

        long long rowId = 0;
        (void)set->currentRowId(&rowId);
        const std::string key = "2025" + std::to_string((rowId - 1) / kGroupSize) + ",5";
        const std::string driver = "Vezető " + std::to_string(((rowId - 1) / kGroupSize) % 50);
        start = Clock::now();
        sqlite3_bind_double(update, 1, 100 + n % 50);
        sqlite3_bind_double(update, 2, 7.5);
        sqlite3_bind_double(update, 3, 0);
        sqlite3_bind_double(update, 4, 3000);
        sqlite3_bind_double(update, 5, 0.2);
        sqlite3_bind_int64(update, 6, rowId);
        if (sqlite3_step(update) != SQLITE_DONE)
            ++rawErrors;
        sqlite3_reset(update);
        benchmark::DoNotOptimize(rawGroupSum(raw, sum, key));
        sqlite3_bind_text(previous, 1, driver.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(previous, 2, 44000.0 + ((rowId - 1) / kGroupSize) / 50);
        while (sqlite3_step(previous) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(previous, 1));
        sqlite3_reset(previous);
        const double rawTime = seconds(Clock::now() - start);
        state.SetIterationTime(own);
        rawTotal += rawTime;
        windowTotal += own;
        ++n;
    }
    sqlite3_finalize(update);
    sqlite3_finalize(sum);
    sqlite3_finalize(previous);
    closeRegister(window);
    state.counters["raw_errors"] = rawErrors;
    state.counters["raw_ms"] = 1000 * rawTotal / n;
    state.counters["ratio"] = rawTotal > 0 ? windowTotal / rawTotal : 0;
}

void BM_TripRegisterNewLeg(benchmark::State& state) {
    InFolder folder(registerFolder(kLegs));
    auto& window = openRegister();
    vantor::ui::DataControl* trips = window.dataControl("UtakData");
    RawDb raw;
    sqlite3_stmt* latest = raw.prepare(
        "SELECT \"Dátum\", \"ÉrkezésIdeje\" FROM Utak ORDER BY \"Dátum\" DESC, "
        "\"ÉrkezésIdeje\" DESC, rowid DESC LIMIT 1");
    sqlite3_stmt* insert = raw.prepare(
        "INSERT INTO Utak (\"CsoportAzonositó\", \"ElözöDátum\", \"ElözöÉrkezés\", FRSZ) "
        "VALUES (?, ?, ?, ?)");
    int rawErrors = 0;
    sqlite3_stmt* group = raw.prepare(
        "SELECT rowid FROM Utak WHERE \"CsoportAzonositó\" = ? ORDER BY \"Dátum\", "
        "\"IndulásIdeje\", rowid");
    double rawTotal = 0;
    double windowTotal = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Start each new leg from a leg of its own group (the view stays on that group).
        const int target = 700000 + (n % 500) * kGroupSize;
        trips->setRecordSource(vantor::trips::AllTripsView());
        (void)trips->refresh();
        // The group total the move shows is stored before the command, as a walk would.
        vantor::Recordset* set = trips->recordset();
        (void)set->moveTo(target);
        QCoreApplication::processEvents();
        (void)set->moveTo(target + 1);
        (void)set->moveTo(target);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        auto start = Clock::now();
        window.newTripLeg();
        const double own = seconds(Clock::now() - start);

        const std::string key = "2025" + std::to_string(target / kGroupSize) + ",5";
        start = Clock::now();
        double date = 0;
        double arrival = 0;
        if (sqlite3_step(latest) == SQLITE_ROW) {
            date = sqlite3_column_double(latest, 0);
            arrival = sqlite3_column_double(latest, 1);
        }
        sqlite3_reset(latest);
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, date);
        sqlite3_bind_double(insert, 3, arrival);
        sqlite3_bind_text(insert, 4, "RAW", -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            ++rawErrors;
        sqlite3_reset(insert);
        sqlite3_bind_text(group, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(group) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(group, 0));
        sqlite3_reset(group);
        const double rawTime = seconds(Clock::now() - start);
        state.SetIterationTime(own);
        rawTotal += rawTime;
        windowTotal += own;
        ++n;
    }
    sqlite3_finalize(latest);
    sqlite3_finalize(insert);
    sqlite3_finalize(group);
    closeRegister(window);
    state.counters["raw_errors"] = rawErrors;
    state.counters["raw_ms"] = 1000 * rawTotal / n;
    state.counters["ratio"] = rawTotal > 0 ? windowTotal / rawTotal : 0;
}

// Where the next walks start: each walk stores into legs no walk of the run has stored yet.
int windowFirst = 300000;
int rawFirst = 800000;

void BM_TripRegisterWalk(benchmark::State& state) {
    InFolder folder(registerFolder(kLegs));
    auto& window = openRegister();
    auto* grid = window.form()->findChild<vantor::ui::DataGrid*>("DBGrid1");
    const int kSteps = static_cast<int>(state.range(0));
    RawDb raw;
    sqlite3_stmt* sum =
        raw.prepare("SELECT sum(\"TávolságKm\") FROM Utak WHERE \"CsoportAzonositó\" = ?");
    sqlite3_stmt* store = raw.prepare("UPDATE Utak SET \"ÖsszesenKM\" = ? WHERE rowid = ?");
    sqlite3_stmt* following = raw.prepare(
        "SELECT rowid, \"CsoportAzonositó\" FROM Utak ORDER BY \"Dátum\", \"IndulásIdeje\", rowid "
        "LIMIT ? OFFSET ?");
    int rawErrors = 0;
    double rawTotal = 0;
    double windowTotal = 0;
    int n = 0;
    for (auto _ : state) {
        const int first = windowFirst;
        windowFirst += kSteps;
        auto start = Clock::now();
        for (int step = 0; step < kSteps; ++step) {
            grid->selectionModel()->setCurrentIndex(grid->model()->index(first + step, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            QCoreApplication::processEvents();
        }
        const double own = seconds(Clock::now() - start);

        // The raw walk has legs of its own: a total written over the same value changes no
        // page and costs no commit.
        std::vector<std::pair<long long, std::string>> legs;
        sqlite3_bind_int(following, 1, kSteps);
        sqlite3_bind_int(following, 2, rawFirst);
        while (sqlite3_step(following) == SQLITE_ROW)
            legs.emplace_back(sqlite3_column_int64(following, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(following, 1)));
        sqlite3_reset(following);
        rawFirst += kSteps;
        start = Clock::now();
        for (const auto& [rowId, key] : legs) {
            const double total = rawGroupSum(raw, sum, key);
            sqlite3_bind_double(store, 1, total);
            sqlite3_bind_int64(store, 2, rowId);
            if (sqlite3_step(store) != SQLITE_DONE)
                ++rawErrors;
            sqlite3_reset(store);
        }
        const double rawTime = seconds(Clock::now() - start);
        state.SetIterationTime(own);
        rawTotal += rawTime;
        windowTotal += own;
        ++n;
    }
    sqlite3_finalize(sum);
    sqlite3_finalize(store);
    sqlite3_finalize(following);
    closeRegister(window);
    state.counters["raw_errors"] = rawErrors;
    state.counters["raw_ms"] = 1000 * rawTotal / n;
    state.counters["ratio"] = rawTotal > 0 ? windowTotal / rawTotal : 0;
}

} // namespace

BENCHMARK(BM_TripRegisterOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TripRegisterRecalculate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_TripRegisterNewLeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TripRegisterWalk)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vantor::ui::setUpProgramLook(app);
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::No);
    vantor::ui::Seam::setCurrent(&seam);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vantor::ui::WindowRegistry::instance().reset();
    return 0;
}
