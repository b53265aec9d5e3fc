// The partners' and customers' heavy commands on 100,000 rows beside raw SQLite statements
// doing the same reads and writes in the same run: the new customer's key, one keystroke of
// the name search, the two full checks, delete all, and a list print near the end of the set.

#include "BenchFolder.h"
#include "BeraktarozokFormX.h"
#include "BeszallitoNyomFormX.h"
#include "CimzettForm.h"

#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/NewRows.h"
#include "routines/RecordSearch.h"
#include "sql/DialectFunctions.h"
#include "ui/PrintModal.h"
#include "BenchSeam.h"
#include "RawConnection.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

using vantor::bench::timed;

using Raw = vantor::bench::RawConnection;

// A fresh data folder from the templates; the folder is the current directory while it lives.
class Folder {
public:
    // The old directory is stored before the change, so the destructor can return to it. Making
    // the temporary folder current lets the benchmarks open bare names such as "kitarol.mdb" and
    // still reach this copy.
    Folder() : m_previous(QDir::currentPath()) {
        vantor::bench::copyTemplates(m_dir.path());
        QDir::setCurrent(m_dir.path());
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time QTemporaryDir deletes it. Two overlapping folders must end in reverse
    // order, as each restores the directory that it found.
    ~Folder() { QDir::setCurrent(m_previous); }
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Customers "Vevő 000001" ... in key order; `nameless` of them without a name and `keyless` with
// a Null or 0 key, spread over the table; "Zsírosné" is the last by name.
void fillCustomers(const Folder& folder, int rows, int nameless = 0, int keyless = 0) {
    Raw raw(folder.file("kitarol.mdb"));
    // One transaction holds all the inserts; without it each row would be a commit of its own,
    // with its own journal work.
    raw.exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw.db,
                       "INSERT INTO \"Címzett\" (CimNev, CimSzekhely, recordID, NemAktiv) VALUES (?,?,?,?)",
                       -1, &insert, nullptr);
    // The gap between marked rows: 100,000 rows with 1,000 nameless give 100, so rows 1, 101, 201
    // and so on lose their name. A count of 0 gives gap 0, which turns the marking off and keeps
    // the modulo below from dividing by zero.
    const int namelessStep = nameless ? rows / nameless : 0;
    const int keylessStep = keyless ? rows / keyless : 0;
    for (int i = 0; i < rows; ++i) {
        // Numbering from 1000000 keeps seven digits in each number, so sorting by text gives the
        // numeric order for the row counts used here. The odd name sits at the middle row, 50,000
        // of 100,000, so its place by key is far from its place by name.
        const std::string name = i == rows / 2 ? "Zsírosné Kft." : "Vevő " + std::to_string(1000000 + i);
        // Nameless rows have remainder 1 and keyless rows remainder 2, so with equal gaps no row
        // is both. The full check then has two separate groups of 1,000 rows to work on.
        if (namelessStep && i % namelessStep == 1)
            sqlite3_bind_text(insert, 1, "", -1, SQLITE_STATIC);
        else
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "Budapest", -1, SQLITE_STATIC);
        if (keylessStep && i % keylessStep == 2) {
            if (i % 2)
                sqlite3_bind_null(insert, 3);
            else
                sqlite3_bind_int(insert, 3, 0);
        } else {
            // Keys start at 1, as 0 counts as no key. With 100,000 rows the last one, i = 99,999,
            // has remainder 99 and keeps key 100,000, the highest in the table.
            sqlite3_bind_int(insert, 3, i + 1);
        }
        // All customers are written with NemAktiv 0, so a filter on NemAktiv = True finds none of
        // these rows.
        sqlite3_bind_int(insert, 4, 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    raw.exec("COMMIT");
}

// Fills beraktar with partners in one transaction, keys running from 1 to rows without a gap.
// Nameless rows get empty text, not Null, which is what the raw check in BM_PartnersFullCheck
// looks for.
void fillPartners(const Folder& folder, int rows, int nameless = 0) {
    Raw raw(folder.file("Vantor.nlb"));
    raw.exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw.db,
                       "INSERT INTO beraktar (BerNev, BerSzekhely, BerTelefon, BerFax, recordID) VALUES (?,?,?,?,?)",
                       -1, &insert, nullptr);
    const int step = nameless ? rows / nameless : 0;
    for (int i = 0; i < rows; ++i) {
        const std::string name = "Partner " + std::to_string(1000000 + i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since name is destroyed at the end of each
        // pass while the binding lasts until the next one. The literals below live for the whole
        // run, so SQLITE_STATIC is enough for them.
        sqlite3_bind_text(insert, 1, step && i % step == 1 ? "" : name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "Pécs", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "3672123456", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "3672123457", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, i + 1);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    raw.exec("COMMIT");
}

// The iteration's time, and over every iteration so far the mean raw time and the ratio of
// the sums (ours / raw).
struct Totals {
    double ours = 0;
    double raw = 0;
    int runs = 0;
};

// Takes both times in seconds, once per iteration. The counters are overwritten each time, so the
// last call leaves the figures for the whole run. Summing first gives long iterations more weight:
// 10 and 30 ms against 5 and 5 ms give 40 / 10 = 4.
void report(benchmark::State& state, Totals& totals, double ours, double raw) {
    state.SetIterationTime(ours);
    totals.ours += ours;
    totals.raw += raw;
    ++totals.runs;
    state.counters["raw_ms"] = totals.raw * 1000 / totals.runs;
    state.counters["ratio"] = totals.ours / totals.raw;
}

// "Új vevő" with the "Nem aktívak" filter on: key, re-read by name, insert, find by key.
void BM_NewCustomer(benchmark::State& state) {
    Folder folder;
    fillCustomers(folder, static_cast<int>(state.range(0)));
    Raw raw(folder.file("kitarol.mdb"));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    // The seam is a local object and only its address is handed over, so the function sets the
    // current seam back to null before it returns.
    vantor::ui::Seam::setCurrent(&seam);
    Totals totals;
    for (auto _ : state) {
        vantor::DataSource source;
        source.setDatabaseName(QStringLiteral("kitarol.mdb"));
        source.setRecordSource(QStringLiteral("select * from Címzett where NemAktiv = True order by Cimnev"));
        source.refresh();
        const double ours = timed([&] {
            const auto result = vantor::NextRecordId(source, vantor::partners::newCustomerOptions());
            benchmark::DoNotOptimize(result.current);
        });
        const double rawTime = timed([&] {
            // BEGIN IMMEDIATE takes the write lock before the reads, so no other connection can
            // add a higher key between reading the top one and inserting the next.
            raw.exec("BEGIN IMMEDIATE");
            const auto byKey = raw.column("SELECT rowid FROM \"Címzett\" ORDER BY recordID");
            const auto top = raw.column("SELECT recordID FROM \"Címzett\" ORDER BY recordID DESC LIMIT 1");
            const auto byName = raw.column("SELECT rowid FROM \"Címzett\" ORDER BY CimNev COLLATE HU");
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(raw.db, "INSERT INTO \"Címzett\" (CimNev, recordID) VALUES ('', ?)", -1,
                               &insert, nullptr);
            // The filled table guarantees that top has an element. A highest key of 100,000 makes
            // the new row 100,001, and the last query looks for the same number.
            sqlite3_bind_int64(insert, 1, top[0] + 1);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
            raw.exec("COMMIT");
            const auto found = raw.column("SELECT rowid FROM \"Címzett\" WHERE recordID = ?",
                                          [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, top[0] + 1); });
            benchmark::DoNotOptimize(byKey.size() + byName.size() + found.size());
        });
        report(state, totals, ours, rawTime);
    }
    vantor::ui::Seam::setCurrent(nullptr);
}

// One keystroke of the name search whose only match is the last customer by name.
void BM_NameSearchKeystroke(benchmark::State& state) {
    Folder folder;
    fillCustomers(folder, static_cast<int>(state.range(0)));
    Raw raw(folder.file("kitarol.mdb"));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    vantor::ui::Seam::setCurrent(&seam);
    vantor::DataSource source;
    source.setDatabaseName(QStringLiteral("kitarol.mdb"));
    source.setRecordSource(QStringLiteral("select * from Címzett order by CimNev"));
    source.refresh();
    QByteArray remembered;
    vantor::IncrementalSearchOptions options;
    options.field = QStringLiteral("CimNev");
    Totals totals;
    double indexed = 0;
    for (auto _ : state) {
        // Going back to the first row outside the clock gives each search the same starting point,
        // wherever the previous one left the set.
        source.recordset()->moveFirst();
        const double ours = timed([&] {
            benchmark::DoNotOptimize(vantor::IncrementalSearch(source, QStringLiteral("Zsí"), &remembered, options));
        });
        const double rawTime = timed([&] {
            const auto found = raw.column(
                "SELECT rowid FROM \"Címzett\" WHERE jet_like(CimNev, 'Zsí*') ORDER BY CimNev COLLATE HU LIMIT 1");
            benchmark::DoNotOptimize(found.size());
        });
        // The same search narrowed through the name's NOCASE index, as the layer narrows it.
        const double indexedTime = timed([&] {
            // The two bounds enclose the names that begin with Zsí: char(1114111) is the highest
            // Unicode code point, so "Zsírosné Kft." lies above the first bound and below the
            // second. jet_like still decides, as the range only limits the rows it has to test.
            const auto found = raw.column(
                "SELECT rowid FROM \"Címzett\" WHERE CimNev COLLATE NOCASE >= 'Zsí' AND "
                "CimNev COLLATE NOCASE < 'Zsí' || char(1114111) AND jet_like(CimNev, 'Zsí*') "
                "ORDER BY CimNev COLLATE HU LIMIT 1");
            benchmark::DoNotOptimize(found.size());
        });
        indexed += indexedTime;
        report(state, totals, ours, rawTime);
        // This has to follow report, which adds the current time to totals.ours; before it, the
        // two sums would cover different numbers of iterations.
        state.counters["ratio_indexed"] = totals.ours / indexed;
    }
    vantor::ui::Seam::setCurrent(nullptr);
}

// The window's exit with Yes to the full check, against the same deletes and key updates.
void BM_CustomersFullCheck(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    vantor::ui::Seam::setCurrent(&seam);
    vantor::ui::WindowRegistry& registry = vantor::ui::WindowRegistry::instance();
    registry.registerClass<vantor::partners::CimzettForm>(QStringLiteral("CimzettForm"));
    Totals totals;
    for (auto _ : state) {
        double rawTime = 0;
        {
            // The raw side gets its own folder, which ends with this block. Both sides change the
            // table, so they need separate fresh copies, and the current directory has to be back
            // before the second folder records it.
            Folder folder;
            fillCustomers(folder, rows, 1000, 1000);
            Raw raw(folder.file("kitarol.mdb"));
            rawTime = timed([&] {
                raw.exec("BEGIN IMMEDIATE");
                const auto nameless = raw.column(
                    "SELECT rowid FROM \"Címzett\" WHERE CimNev IS NULL OR CimNev COLLATE NOCASE = '' "
                    "ORDER BY recordID");
                // CimNev <> '' leaves out empty names, and Null names too, because a comparison
                // with Null is not true. So the two lists share no row, and no key is given to a
                // row about to be deleted.
                const auto keyless = raw.column(
                    "SELECT rowid FROM \"Címzett\" WHERE (recordID IS NULL OR recordID = 0) AND "
                    "CimNev <> '' ORDER BY recordID");
                // SQLite sorts Null as the smallest value, so in descending order real keys come
                // first and top[0] is the highest, 100,000 here.
                const auto top = raw.column("SELECT recordID FROM \"Címzett\" ORDER BY recordID DESC LIMIT 1");
                sqlite3_stmt* del = nullptr;
                sqlite3_stmt* upd = nullptr;
                sqlite3_prepare_v2(raw.db, "DELETE FROM \"Címzett\" WHERE rowid = ?", -1, &del, nullptr);
                sqlite3_prepare_v2(raw.db, "UPDATE \"Címzett\" SET recordID = ? WHERE rowid = ?", -1, &upd, nullptr);
                for (long long id : nameless) {
                    sqlite3_bind_int64(del, 1, id);
                    sqlite3_step(del);
                    sqlite3_reset(del);
                }
                long long counter = top[0];
                for (long long id : keyless) {
                    // The counter rises before it is bound: from 100,000 the 1,000 keyless rows
                    // get 100,001 to 101,000, above all keys in use.
                    sqlite3_bind_int64(upd, 1, ++counter);
                    sqlite3_bind_int64(upd, 2, id);
                    sqlite3_step(upd);
                    sqlite3_reset(upd);
                }
                sqlite3_finalize(del);
                sqlite3_finalize(upd);
                raw.exec("COMMIT");
            });
        }
        Folder folder;
        fillCustomers(folder, rows, 1000, 1000);
        vantor::ui::Window* window = registry.window(QStringLiteral("CimzettForm"));
        window->show();
        // Events left over from showing the window are handled before the clock starts, so the
        // time is that of the exit alone. The second processEvents, inside the timed part, lets
        // work queued by the click count.
        QCoreApplication::processEvents();
        auto* exit = window->child<QAbstractButton>(QStringLiteral("Kilepes"));
        const double ours = timed([&] {
            exit->click();
            QCoreApplication::processEvents();
        });
        report(state, totals, ours, rawTime);
    }
    registry.reset();
    vantor::ui::Seam::setCurrent(nullptr);
}

// "Összes vevő törlése" on every customer, against the same deletes in one transaction.
void BM_DeleteAllCustomers(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    vantor::ui::Seam::setCurrent(&seam);
    vantor::ui::WindowRegistry& registry = vantor::ui::WindowRegistry::instance();
    registry.registerClass<vantor::partners::CimzettForm>(QStringLiteral("CimzettForm"));
    Totals totals;
    for (auto _ : state) {
        double rawTime = 0;
        {
            Folder folder;
            fillCustomers(folder, rows);
            Raw raw(folder.file("kitarol.mdb"));
            rawTime = timed([&] {
                raw.exec("BEGIN IMMEDIATE");
                const auto all = raw.column("SELECT rowid FROM \"Címzett\" ORDER BY CimNev COLLATE HU");
                sqlite3_stmt* del = nullptr;
                sqlite3_prepare_v2(raw.db, "DELETE FROM \"Címzett\" WHERE rowid = ?", -1, &del, nullptr);
                // The rows go one at a time by rowid through a single prepared statement, not by
                // one DELETE for the whole table, which SQLite could carry out without visiting
                // each row.
                for (long long id : all) {
                    sqlite3_bind_int64(del, 1, id);
                    sqlite3_step(del);
                    sqlite3_reset(del);
                }
                sqlite3_finalize(del);
                raw.exec("COMMIT");
            });
        }
        Folder folder;
        fillCustomers(folder, rows);
        vantor::ui::Window* window = registry.window(QStringLiteral("CimzettForm"));
        window->show();
        QCoreApplication::processEvents();
        auto* deleteAll = window->form()->findChild<QAction*>(QStringLiteral("OsszTorol"));
        const double ours = timed([&] {
            deleteAll->trigger(); // Yes, then Yes: a new customer after the deletes
            QCoreApplication::processEvents();
        });
        window->unload();
        QCoreApplication::processEvents();
        report(state, totals, ours, rawTime);
    }
    registry.reset();
    vantor::ui::Seam::setCurrent(nullptr);
}

// The partners' "Mentés-Kilépés" with Yes to the check, 1,000 of them nameless.
void BM_PartnersFullCheck(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    vantor::ui::Seam::setCurrent(&seam);
    vantor::ui::WindowRegistry& registry = vantor::ui::WindowRegistry::instance();
    registry.registerClass<vantor::partners::BeraktarozokFormX>(QStringLiteral("BeraktarozokFormX"));
    Totals totals;
    for (auto _ : state) {
        double rawTime = 0;
        {
            Folder folder;
            fillPartners(folder, rows, 1000);
            Raw raw(folder.file("Vantor.nlb"));
            rawTime = timed([&] {
                raw.exec("BEGIN IMMEDIATE");
                const auto nameless = raw.column("SELECT rowid FROM beraktar WHERE BerNev COLLATE NOCASE = ''");
                sqlite3_stmt* del = nullptr;
                sqlite3_prepare_v2(raw.db, "DELETE FROM beraktar WHERE rowid = ?", -1, &del, nullptr);
                for (long long id : nameless) {
                    sqlite3_bind_int64(del, 1, id);
                    sqlite3_step(del);
                    sqlite3_reset(del);
                }
                sqlite3_finalize(del);
                raw.exec("COMMIT");
            });
        }
        Folder folder;
        fillPartners(folder, rows, 1000);
        vantor::ui::Window* window = registry.window(QStringLiteral("BeraktarozokFormX"));
        window->show();
        QCoreApplication::processEvents();
        auto* exit = window->form()->findChild<QAction*>(QStringLiteral("Kilepes"));
        const double ours = timed([&] {
            exit->trigger();
            QCoreApplication::processEvents();
        });
        report(state, totals, ours, rawTime);
    }
    registry.reset();
    vantor::ui::Seam::setCurrent(nullptr);
}

// The partners list from 100 rows before the end: the same run on 100,000 and on 1,000
// partners takes the same time when only the printed rows are read.
void BM_ListPrintNearTheEnd(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Yes);
    vantor::ui::Seam::setCurrent(&seam);
    Folder folder;
    fillPartners(folder, rows);
    Raw raw(folder.file("Vantor.nlb"));
    // The hook answers the print page by clicking its Command1 button, so no iteration waits for a
    // user. It has to live as long as the loop does.
    vantor::ui::PrintModalHook hook([](QDialog& page) {
        page.findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    });
    vantor::Status status;
    auto database = vantor::Database::open(QStringLiteral("Vantor.nlb"), &status);
    auto set = database->openRecordset(QStringLiteral("beraktar"), &status);
    Totals totals;
    for (auto _ : state) {
        // Moved outside the clock, to 900 of 1,000 rows or 99,900 of 100,000, so both sizes leave
        // an equally long tail to print.
        set->moveTo(rows - 100);
        const double ours = timed([&] { vantor::partners::printPartnerList(*set); });
        const double rawTime = timed([&] {
            const auto ids = raw.column("SELECT rowid FROM beraktar");
            // The bound picks the last 100 partners: with 1,000 ids in rising order, ids[899] is
            // the 900th and the condition rowid > ? keeps the 100 after it. At least 101 rows are
            // needed for the index to be valid.
            const auto printed = raw.column(
                "SELECT rowid, BerNev, BerIrszam, BerOrszag, BerSzekhely, BerCim, BerTelefon, BerFax "
                "FROM beraktar WHERE rowid > ?",
                [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, ids[ids.size() - 101]); });
            benchmark::DoNotOptimize(printed.size());
        });
        report(state, totals, ours, rawTime);
    }
    vantor::ui::Seam::setCurrent(nullptr);
}

} // namespace

// UseManualTime makes the value given to SetIterationTime the measured time, so filling tables and
// raw runs inside the loops do not count. Iterations fixes the number of passes; the library would
// otherwise choose it, and each pass repeats its set-up.
BENCHMARK(BM_NewCustomer)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NameSearchKeystroke)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CustomersFullCheck)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteAllCustomers)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PartnersFullCheck)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ListPrintNearTheEnd)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the variable has to be set
    // first. With offscreen the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
