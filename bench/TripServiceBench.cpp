// The trip data service's recalculation of every leg (both passes, stored in batches) over a
// trip table of 1,000,000 legs and 1,000 vehicles, beside the same reads, vehicle look-ups and
// UPDATEs done with the raw SQLite C API in batches of the same size. Peak memory is the
// growth of the resident set during the service's run.

#include "TripService.h"
#include "TripRules.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "sql/DialectFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kVehicles = 1000;
constexpr int kBatchRows = 500;

// A data folder whose Vantor.nlb holds `legs` legs of 200 drivers over two years, with times
// of day, on the plates of 1,000 vehicles (one leg in 50 has a plate no vehicle has).
QString serviceFolder(int legs) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[legs];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    const QString file = folder->filePath("Vantor.nlb");
    QFile::copy(QStringLiteral(VANTOR_TEMPLATE_DIR "/Vantor.nlb"), file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* vehicle = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Jarmuvek (GkFrsz, \"FogyasztásLiter100\", recordID) "
                       "VALUES (?,?,?)",
                       -1, &vehicle, nullptr);
    for (int i = 0; i < kVehicles; ++i) {
        const std::string plate = "R" + std::to_string(100000 + i);
        sqlite3_bind_text(vehicle, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(vehicle, 2, 6.5 + i % 30);
        sqlite3_bind_int(vehicle, 3, i + 1);
        sqlite3_step(vehicle);
        sqlite3_reset(vehicle);
    }
    sqlite3_finalize(vehicle);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Utak (FRSZ, \"GkVezetöNeve\", \"Dátum\", \"IndulásIdeje\", "
                       "\"ÉrkezésIdeje\", \"TávolságKm\", \"Üzemanyagár\", \"FogyasztottLiter\", "
                       "\"CsoportAzonositó\") VALUES (?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < legs; ++i) {
        const std::string plate =
            i % 50 == 0 ? "X" + std::to_string(i % 7) : "R" + std::to_string(100000 + i % kVehicles);
        const std::string driver = "Vezető " + std::to_string(i % 200);
        const std::string group = "2025" + std::to_string(i / 20);
        const int hour = 6 + i % 12;
        const int minute = (i * 7) % 60;
        sqlite3_bind_text(insert, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, driver.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 45000.0 + (i / 200) % 730);
        sqlite3_bind_double(insert, 4, hour + minute / 100.0);
        sqlite3_bind_double(insert, 5, hour + 2 + ((minute + 15) % 60) / 100.0);
        sqlite3_bind_double(insert, 6, 10.0 + i % 300);
        sqlite3_bind_double(insert, 7, 480.0 + i % 40);
        sqlite3_bind_double(insert, 8, 3.5 + i % 40);
        sqlite3_bind_text(insert, 9, group.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder->path();
}

long residentKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Forgets the peak of the resident set, so that the next reading is this run's peak.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

int minutesOf(double time) {
    const long hundredths = std::lround(time * 100);
    return static_cast<int>(hundredths / 100) * 60 + static_cast<int>(hundredths % 100);
}

// The two passes with the raw C API: the same rows read in the same orders, one look-up per
// new plate, one UPDATE per leg, a transaction per kBatchRows legs.
void rawService(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    vantor::sql::registerDialectFunctions(db);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, FRSZ, \"TávolságKm\", \"FogyasztottLiter\", \"Üzemanyagár\", "
                       "\"IndulásIdeje\", \"ÉrkezésIdeje\" FROM Utak ORDER BY \"Dátum\", "
                       "\"IndulásIdeje\"",
                       -1, &read, nullptr);
    sqlite3_stmt* lookup = nullptr;
    // The plate compares as the program compares it, read through the plate's NOCASE index.
    sqlite3_prepare_v2(
        db,
        "SELECT \"FogyasztásLiter100\" FROM Jarmuvek WHERE GkFrsz COLLATE NOCASE = ?1 "
        "AND GkFrsz = ?1 COLLATE HU LIMIT 1",
        -1, &lookup, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE Utak SET \"FogyasztottLiter\" = ?, \"Üzemanyagköltség\" = ?, "
                       "\"ÖsszesenIdö\" = ? WHERE rowid = ?",
                       -1, &update, nullptr);
    std::unordered_map<std::string, std::optional<double>> consumptions;
    int rows = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const std::string plate = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
        auto it = consumptions.find(plate);
        if (it == consumptions.end()) {
            sqlite3_bind_text(lookup, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
            std::optional<double> found;
            if (sqlite3_step(lookup) == SQLITE_ROW)
                found = sqlite3_column_double(lookup, 0);
            sqlite3_reset(lookup);
            it = consumptions.emplace(plate, found).first;
        }
        double litres = sqlite3_column_double(read, 3);
        if (it->second)
            litres = *it->second * sqlite3_column_double(read, 2) / 100;
        const double departure = sqlite3_column_double(read, 5);
        const double arrival = sqlite3_column_double(read, 6);
        const int travel = arrival >= departure ? minutesOf(arrival) - minutesOf(departure) : 0;
        sqlite3_bind_double(update, 1, litres);
        sqlite3_bind_double(update, 2, litres * sqlite3_column_double(read, 4));
        sqlite3_bind_double(update, 3, travel / 60 + (travel % 60) / 100.0);
        sqlite3_bind_int64(update, 4, sqlite3_column_int64(read, 0));
        sqlite3_step(update);
        sqlite3_reset(update);
        if (++rows % kBatchRows == 0) {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(read);
    sqlite3_finalize(lookup);
    sqlite3_finalize(update);

    // Pass 2: driver, date descending, arrival moment descending.
    sqlite3_prepare_v2(db,
                       "SELECT rowid, \"GkVezetöNeve\", \"Dátum\", \"IndulásIdeje\", "
                       "\"ÉrkezésIdeje\" FROM Utak ORDER BY \"GkVezetöNeve\", \"Dátum\" DESC, "
                       "\"Dátum\" + (CAST(\"ÉrkezésIdeje\" AS INTEGER) * 60 + "
                       "CAST(round(\"ÉrkezésIdeje\" * 100) AS INTEGER) % 100) / 1440.0 DESC",
                       -1, &read, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE Utak SET \"ElözöÉrkezés\" = ?, \"ElözöElteltIdö\" = ?, "
                       "Napidijas = coalesce(?, Napidijas) WHERE rowid = ?",
                       -1, &update, nullptr);
    struct LegValues {
        long long row = 0;
        std::string driver;
        double date = 0, departure = 0, arrival = 0;
    };
    auto fetch = [&](LegValues* leg) {
        if (sqlite3_step(read) != SQLITE_ROW)
            return false;
        leg->row = sqlite3_column_int64(read, 0);
        const unsigned char* driver = sqlite3_column_text(read, 1);
        leg->driver = driver ? reinterpret_cast<const char*>(driver) : "";
        leg->date = sqlite3_column_double(read, 2);
        leg->departure = sqlite3_column_double(read, 3);
        leg->arrival = sqlite3_column_double(read, 4);
        return true;
    };
    LegValues leg, next;
    bool more = fetch(&leg);
    rows = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    while (more && (more = fetch(&next))) {
        if (next.driver == leg.driver && next.date == leg.date && !leg.driver.empty()) {
            const int gap = minutesOf(next.arrival) - minutesOf(leg.departure);
            sqlite3_bind_double(update, 1, next.arrival);
            if (gap >= 1) {
                sqlite3_bind_int(update, 2, gap);
                sqlite3_bind_int(update, 3, gap / 60.0 > 2 ? 0 : 1);
            } else {
                sqlite3_bind_null(update, 2);
                sqlite3_bind_null(update, 3);
            }
        } else {
            sqlite3_bind_null(update, 1);
            sqlite3_bind_null(update, 2);
            sqlite3_bind_null(update, 3);
        }
        sqlite3_bind_int64(update, 4, leg.row);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (++rows % kBatchRows == 0) {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        }
        leg = next;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// The service's run as the window makes it: pass 2's links worked out as PreviousLegOrder
// opens, then pass 1 over AllTripsView's legs in row-id order with the vehicle list, each leg
// stored once with both passes' values.
vantor::Status service() {
    vantor::Status status;
    auto database = vantor::Database::open(QStringLiteral("Vantor.nlb"), &status);
    if (!database)
        return status;
    vantor::trips::PreviousLegLinks links;
    auto ordered = vantor::trips::OpenPreviousLegOrder(*database, &links, &status);
    if (!ordered)
        return status;
    auto legs = database->openInRowIdOrder(vantor::trips::AllTripsView(), &status);
    auto vehicles = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
    if (!legs || !vehicles)
        return status;
    return vantor::trips::RecalculateLegs(*legs, *vehicles, links);
}

// Empties the fields both passes compute (the flag cleared), as on legs never computed: every
// leg's row then changes, and grows, when it is stored.
void forgetComputedFields(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "UPDATE Utak SET \"Üzemanyagköltség\" = NULL, \"ÖsszesenIdö\" = NULL, "
                 "\"ElözöÉrkezés\" = NULL, \"ElözöElteltIdö\" = NULL, Napidijas = 0",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Arguments: the number of legs, and 1 to run each side on legs never computed (else the
// service runs after the raw side, over legs that keep their values).
void BM_RecalculateAllTrips(benchmark::State& state) {
    const QString folder = serviceFolder(static_cast<int>(state.range(0)));
    const QString file = QDir(folder).filePath("Vantor.nlb");
    const bool firstRun = state.range(1) != 0;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    for (auto _ : state) {
        if (firstRun)
            forgetComputedFields(file);
        auto start = Clock::now();
        rawService(file);
        const double raw = seconds(Clock::now() - start);

        if (firstRun)
            forgetComputedFields(file);
        const long before = residentKb("VmRSS:");
        resetPeak();
        start = Clock::now();
        const vantor::Status status = service();
        const double ours = seconds(Clock::now() - start);
        if (!status)
            state.SkipWithError(status.text().toUtf8().constData());
        state.SetIterationTime(ours);
        state.counters["raw_s"] = raw;
        state.counters["ratio"] = ours / raw;
        state.counters["peak_growth_MB"] = (residentKb("VmHWM:") - before) / 1024.0;
    }
    QDir::setCurrent(previous);
}

} // namespace

BENCHMARK(BM_RecalculateAllTrips)
    ->ArgNames({"legs", "first_run"})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
