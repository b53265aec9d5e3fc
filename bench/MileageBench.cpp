// The kilometre register on large tables, each case beside the same work done with the raw
// SQLite API in the same run:
//   - switching the query on over 1,000,000 readings (one driver, one plate, one month)
//     against the filtered select run twice plus one min/max aggregate grouped by vehicle;
//   - SaveKmEntry with its later-reading check against the indexed look-up plus the UPDATE;
//   - the kilometre report over 100,000 readings: up to its preview's first page, paging to
//     its last page, and printing it whole as one job into a PDF file (time and memory);
// and the queries window over 1,000,000 trips: opening, the right-hand query, the per-diem
// statement and "Részletek" (copying and emptying 10,000 legs, the preview left out); over
// 100,000 legs found by the right-hand query, "Feldolgozott adat" up to its preview's first
// page beside "Részletek" up to its own, and "Feldolgozott adat" printed whole as one job into
// a PDF file (time and memory).

#include "BenchFolder.h"
#include "BenchSeam.h"
#include "KilometerNytFormX.h"
#include "LekerdezesFormX.h"
#include "RawConnection.h"
#include "TripData.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/PrintModal.h"
#include "ui/ReportPages.h"
#include "ui/ReportPreview.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kVehicles = 1000;
constexpr int kDrivers = 200;
const double kFirstDay = vantor::dateSerial(QDate(2020, 1, 1));

// A data folder made from the templates whose reading table holds `rows` readings, spread
// over 1,000 vehicles, 200 drivers and about five years; made once per size for the run.
QString readingsFolder(int rows) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[rows];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    vantor::bench::copyTemplates(folder->path());
    sqlite3* db = nullptr;
    sqlite3_open(folder->filePath("Vantor.nlb").toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Jarmuvek (GkFrsz, GkTipus, recordID, \"FogyasztásLiter100\") VALUES (?,?,?,7.5)",
                       -1, &insert, nullptr);
    for (int i = 0; i < kVehicles; ++i) {
        const std::string plate = "KM-" + std::to_string(1000 + i);
        sqlite3_bind_text(insert, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "Opel", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, i + 1);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db, "INSERT INTO Vezetok (\"VezetöNeve\") VALUES (?)", -1, &insert, nullptr);
    for (int i = 0; i < kDrivers; ++i) {
        const std::string name = "Vezető " + std::to_string(i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db,
                       "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"Dátum\", GkTipus, GkFrsz, GkrecordID, "
                       "\"KMÁllás\", Honnan, Hova, \"TávolságKm\") VALUES (?,?,'Opel',?,?,?,'Győr','Pápa',45)",
                       -1, &insert, nullptr);
    for (int i = 0; i < rows; ++i) {
        const int vehicle = i % kVehicles;
        const std::string plate = "KM-" + std::to_string(1000 + vehicle);
        const std::string driver = "Vezető " + std::to_string(vehicle % kDrivers);
        sqlite3_bind_text(insert, 1, driver.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, kFirstDay + (i / kVehicles) % 1800);
        sqlite3_bind_text(insert, 3, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, vehicle + 1);
        sqlite3_bind_double(insert, 5, 1000.0 + i / kVehicles * 45.0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder->path();
}

// A memory figure of this process ("VmRSS:", the resident memory), in kB.
long statusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

long residentKb() { return statusKb("VmRSS:"); }

// Runs every row of a statement; returns the rows read.
long long drain(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    bind(statement);
    long long rows = 0;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        ++rows;
    if (result != SQLITE_DONE)
        fprintf(stderr, "raw statement failed: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return rows;
}

// A window opened on a folder (the kilometre register unless named otherwise).
class OpenRegister {
public:
    explicit OpenRegister(const QString& folder, const QString& className = QStringLiteral("KilometerNytFormX"))
        : m_previous(QDir::currentPath()) {
        QDir::setCurrent(folder);
        vantor::resetProgramValues();
        auto& registry = vantor::ui::WindowRegistry::instance();
        registry.registerClass<vantor::mileage::KilometerNytFormX>(QStringLiteral("KilometerNytFormX"));
        registry.registerClass<vantor::mileage::LekerdezesFormX>(QStringLiteral("LekerdezesFormX"));
        m_window = registry.window(className);
        const auto start = Clock::now();
        m_window->show();
        QCoreApplication::processEvents();
        m_openSeconds = seconds(Clock::now() - start);
    }
    double openSeconds() const { return m_openSeconds; }
    ~OpenRegister() {
        m_window->unload();
        QCoreApplication::processEvents();
        vantor::ui::WindowRegistry::instance().reset();
        QDir::setCurrent(m_previous);
    }
    vantor::mileage::KilometerNytFormX& window() {
        return static_cast<vantor::mileage::KilometerNytFormX&>(*m_window);
    }
    template <class T> T* child(const char* name) { return m_window->child<T>(QString::fromLatin1(name)); }

    vantor::mileage::LekerdezesFormX& queries() { return static_cast<vantor::mileage::LekerdezesFormX&>(*m_window); }

private:
    QString m_previous;
    vantor::ui::Window* m_window = nullptr;
    double m_openSeconds = 0;
};

void BM_QueryOn(benchmark::State& state) {
    const QString folder = readingsFolder(static_cast<int>(state.range(0)));
    OpenRegister reg(folder);
    const QDate from(2021, 3, 1);
    const QDate to(2021, 3, 31);
    double rawTotal = 0;
    double indexedTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        vantor::bench::RawConnection raw(QDir(folder).filePath("Vantor.nlb"));
        const double a = vantor::dateSerial(from);
        const double b = vantor::dateSerial(to);
        auto bind = [&](sqlite3_stmt* s) {
            sqlite3_bind_double(s, 1, a);
            sqlite3_bind_double(s, 2, b);
            sqlite3_bind_text(s, 3, "Vezető 7", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 4, "KM-1007", -1, SQLITE_STATIC);
        };
        // The texts compare as the program compares them, under the Hungarian collation; the
        // engine then reads the month through the date index.
        const std::string filter =
            "FROM UtakKilometerNyt WHERE \"Dátum\" >= ?1 AND \"Dátum\" <= ?2 AND "
            "\"VezetöNeve\" = ?3 COLLATE HU AND GkFrsz = ?4 COLLATE HU";
        // The same, read through the plate's NOCASE index (plates are plain ASCII).
        const std::string byPlate = filter + " AND GkFrsz COLLATE NOCASE = ?4";
        auto run = [&](const std::string& where) {
            return vantor::bench::timed([&] {
                drain(raw.db, ("SELECT rowid " + where + " ORDER BY \"KMÁllás\"").c_str(), bind);
                drain(raw.db,
                      ("SELECT GkrecordID, min(\"KMÁllás\"), max(\"KMÁllás\") " + where +
                       " GROUP BY GkrecordID")
                          .c_str(),
                      bind);
                drain(raw.db, ("SELECT rowid " + where + " ORDER BY \"Dátum\"").c_str(), bind);
            });
        };
        rawTotal += run(filter);
        indexedTotal += run(byPlate);

        reg.child<vantor::ui::BoundDatePicker>("DTPicker2")->setValue(vantor::Value::date(a));
        reg.child<vantor::ui::BoundDatePicker>("DTPicker3")->setValue(vantor::Value::date(b));
        reg.child<QComboBox>("Combo3")->setEditText(QStringLiteral("Vezető 7"));
        reg.child<QComboBox>("Combo4")->setEditText(QStringLiteral("KM-1007"));
        const double ours = vantor::bench::timed([&] { reg.window().RunKmQuery(); });
        reg.window().RunKmQuery(); // off again
        state.SetIterationTime(ours);
        ourTotal += ours;
    }
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
    state.counters["ratio_indexed"] = ourTotal / indexedTotal;
}

void BM_SaveKmEntry(benchmark::State& state) {
    const QString folder = readingsFolder(static_cast<int>(state.range(0)));
    OpenRegister reg(folder);
    double odometer = 1e7;
    double rawTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(QDir(folder).filePath("Vantor.nlb").toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 10000);
        // The same journal and sync settings as the program's connections.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        auto start = Clock::now();
        drain(db, "SELECT 1 FROM UtakKilometerNyt WHERE GkrecordID = 500 AND \"Sorszám\" <> 1 AND "
                  "\"Dátum\" > 46000 LIMIT 1", [](sqlite3_stmt*) {});
        drain(db, "UPDATE Jarmuvek SET JelenlegiKmAllas = coalesce(JelenlegiKmAllas, 0) + 1 WHERE recordID = 500",
              [](sqlite3_stmt*) {});
        const double raw = seconds(Clock::now() - start);
        sqlite3_close(db);

        odometer += 1;
        reg.child<QLineEdit>("Text3")->setText(vantor::formatNumber(odometer));
        start = Clock::now();
        reg.window().SaveKmEntry();
        const double ours = seconds(Clock::now() - start);
        state.SetIterationTime(ours);
        rawTotal += raw;
        ourTotal += ours;
    }
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
}

// The peak resident memory since the last resetPeak(), in kB.
long peakKb() { return statusKb("VmHWM:"); }

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The kilometre report over every reading: from the print command until the preview has
// painted its first page, and then the preview paged to its last page. The growth of the
// peak resident memory covers both.
void BM_KmReport(benchmark::State& state) {
    const QString folder = readingsFolder(static_cast<int>(state.range(0)));
    OpenRegister reg(folder);
    Clock::time_point start;
    double firstPage = 0;
    double paging = 0;
    int pages = 0;
    vantor::ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& preview = static_cast<vantor::ui::ReportPreviewDialog&>(dialog);
        dialog.resize(900, 760);
        QImage shown = dialog.findChild<QWidget*>(QStringLiteral("Preview"))->grab().toImage();
        firstPage = seconds(Clock::now() - start);
        const auto pagingStart = Clock::now();
        pages = preview.pages().pageCount();
        preview.showPage(pages - 1);
        shown = dialog.findChild<QWidget*>(QStringLiteral("Preview"))->grab().toImage();
        paging = seconds(Clock::now() - pagingStart);
        dialog.reject();
    });
    for (auto _ : state) {
        resetPeak();
        const long before = residentKb();
        start = Clock::now();
        reg.window().printCommand();
        state.SetIterationTime(firstPage);
        state.counters["paging_ms"] = paging * 1000;
        state.counters["pages"] = pages;
        state.counters["peak_growth_MB"] = static_cast<double>(peakKb() - before) / 1024;
    }
}

// A seam that prints a report into a PDF file, as the default printer would, and notes how
// long it took.
class PdfSeam : public vantor::bench::BenchSeam {
public:
    explicit PdfSeam(QString file) : BenchSeam(vantor::ui::NoticeAnswer::Ok, true), m_file(std::move(file)) {}
    bool printReport(const vantor::ui::Report& report, vantor::ui::PageOrientation) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const auto start = Clock::now();
        const bool printed = vantor::ui::printReportPages(report, &printer);
        printSeconds = seconds(Clock::now() - start);
        return printed;
    }
    double printSeconds = 0;

private:
    QString m_file;
};

// The kilometre report over every reading printed from its preview as one job into a PDF
// file: the time of the print and the growth of the peak resident memory while it runs.
void BM_KmReportPrint(benchmark::State& state) {
    const QString folder = readingsFolder(static_cast<int>(state.range(0)));
    OpenRegister reg(folder);
    PdfSeam seam(QDir(folder).filePath(QStringLiteral("report.pdf")));
    vantor::ui::Seam* previous = vantor::ui::Seam::setCurrent(&seam);
    long before = 0;
    vantor::ui::PrintModalHook hook([&](QDialog& dialog) {
        resetPeak();
        before = residentKb();
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    for (auto _ : state) {
        reg.window().printCommand();
        state.SetIterationTime(seam.printSeconds);
        state.counters["peak_growth_MB"] = static_cast<double>(peakKb() - before) / 1024;
        state.counters["pdf_MB"] = static_cast<double>(QFile(QDir(folder).filePath(QStringLiteral("report.pdf"))).size()) /
                                   (1024 * 1024);
    }
    vantor::ui::Seam::setCurrent(previous);
}

// A data folder from the templates whose trip table is the shared generated one, with 5,000
// legs of "Vezető 7" flagged for the per-diem statement.
QString tripsFolder(int rows) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[rows];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    for (const QString& name : QDir(QStringLiteral(VANTOR_TEMPLATE_DIR)).entryList(QDir::Files)) {
        const QString from = name.compare(QStringLiteral("Vantor.nlb"), Qt::CaseInsensitive) == 0
                                 ? vantor::bench::tripTableFile(rows)
                                 : QStringLiteral(VANTOR_TEMPLATE_DIR "/") + name;
        QFile::copy(from, folder->filePath(name));
        QFile(folder->filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    sqlite3* db = nullptr;
    sqlite3_open(folder->filePath("Vantor.nlb").toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "UPDATE Utak SET Napidijas = 1, \"ÖsszesenIdö\" = 2.3, \"NapidíjPénznem\" = 'HUF' "
                 "WHERE rowid IN (SELECT rowid FROM Utak WHERE \"GkVezetöNeve\" = 'Vezető 7' LIMIT 5000)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder->path();
}

sqlite3* openRaw(const QString& folder) {
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath("Vantor.nlb").toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    vantor::sql::registerDialectFunctions(db);
    return db;
}

const auto noBind = [](sqlite3_stmt*) {};

void BM_QueriesOpen(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    double rawTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        sqlite3* db = openRaw(folder);
        auto start = Clock::now();
        drain(db, "SELECT total(\"TávolságKm\"), total(\"KezdöZáró\") FROM Utak", noBind);
        drain(db, "SELECT DISTINCT FRSZ FROM Utak ORDER BY FRSZ", noBind);
        drain(db, "SELECT DISTINCT \"GkVezetöNeve\" FROM Utak ORDER BY \"GkVezetöNeve\"", noBind);
        drain(db, "SELECT DISTINCT \"CégNév\" FROM Utak ORDER BY \"CégNév\"", noBind);
        drain(db, "SELECT rowid FROM Utak ORDER BY \"Dátum\"", noBind);
        const double raw = seconds(Clock::now() - start);
        sqlite3_close(db);
        const long before = residentKb();
        OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
        state.counters["rss_growth_MB"] = static_cast<double>(residentKb() - before) / 1024;
        state.SetIterationTime(window.openSeconds());
        rawTotal += raw;
        ourTotal += window.openSeconds();
    }
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
}

void BM_QueriesRightHand(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
    const double from = 45000;
    const double to = 45030;
    double rawTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        sqlite3* db = openRaw(folder);
        auto start = Clock::now();
        drain(db,
              "SELECT rowid FROM Utak WHERE \"Dátum\" <= ?2 AND \"Dátum\" >= ?1 AND "
              "FRSZ = 'ABC-107' COLLATE HU AND \"GkVezetöNeve\" = 'Vezető 7'",
              [&](sqlite3_stmt* s) {
                  sqlite3_bind_double(s, 1, from);
                  sqlite3_bind_double(s, 2, to);
              });
        drain(db, "SELECT total(\"TávolságKm\"), total(\"KezdöZáró\"), total(\"FogyasztottLiter\"), "
                  "total(\"Üzemanyagköltség\") FROM Utak", noBind);
        const double raw = seconds(Clock::now() - start);
        sqlite3_close(db);
        window.child<vantor::ui::BoundDatePicker>("DTPicker2")->setValue(vantor::Value::date(from));
        window.child<vantor::ui::BoundDatePicker>("DTPicker3")->setValue(vantor::Value::date(to));
        window.child<QComboBox>("Combo1")->setEditText(QStringLiteral("ABC-107"));
        window.child<QComboBox>("Combo2")->setEditText(QStringLiteral("Vezető 7"));
        start = Clock::now();
        window.queries().rightHandQuery();
        const double ours = seconds(Clock::now() - start);
        state.SetIterationTime(ours);
        rawTotal += raw;
        ourTotal += ours;
    }
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
}

void BM_QueriesStatement(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
    vantor::ui::PrintModalHook hook([](QDialog& dialog) { dialog.reject(); });
    double rawTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(QDir(folder).filePath("VantorLekerdez.nlb").toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "ATTACH DATABASE 'Vantor.nlb' AS v", nullptr, nullptr, nullptr);
        auto start = Clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM Napidij", nullptr, nullptr, nullptr);
        drain(db, "SELECT rowid FROM v.Utak WHERE Napidijas = 1 AND \"Dátum\" >= 45000 AND \"Dátum\" <= 45700 "
                  "ORDER BY \"GkVezetöNeve\", \"Dátum\"", noBind);
        drain(db, "SELECT DISTINCT \"GkVezetöNeve\" FROM v.Utak WHERE \"Dátum\" >= 45000 AND \"Dátum\" <= 45700 "
                  "AND \"GkVezetöNeve\" = 'Vezető 7'", noBind);
        drain(db, "INSERT INTO Napidij (\"Jármüvezetö\", \"Dátum\", Honnan, Hova, \"Indulás\", \"Érkezés\", "
                  "\"ÖsszesenIdö\") SELECT \"GkVezetöNeve\", \"Dátum\", Honnan, Hova, \"IndulásIdeje\", "
                  "\"ÉrkezésIdeje\", \"ÖsszesenIdö\" FROM v.Utak WHERE Napidijas = 1 AND "
                  "\"GkVezetöNeve\" = 'Vezető 7' AND \"Dátum\" >= 45000 AND \"Dátum\" <= 45700 "
                  "ORDER BY \"GkVezetöNeve\", \"Dátum\"", noBind);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double raw = seconds(Clock::now() - start);
        sqlite3_close(db);
        window.child<vantor::ui::BoundDatePicker>("DTPicker2")->setValue(vantor::Value::date(45000));
        window.child<vantor::ui::BoundDatePicker>("DTPicker3")->setValue(vantor::Value::date(45700));
        window.child<QComboBox>("Combo2")->setEditText(QStringLiteral("Vezető 7"));
        start = Clock::now();
        window.queries().BuildDailyAllowanceStatement();
        const double ours = seconds(Clock::now() - start);
        state.SetIterationTime(ours);
        rawTotal += raw;
        ourTotal += ours;
    }
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
}

// The benchmarks' seam that also notes when the arrow pointer was last set: the printouts
// set it as their preview is about to be laid out and shown.
class ArrowClockSeam : public vantor::bench::BenchSeam {
public:
    ArrowClockSeam() : BenchSeam(vantor::ui::NoticeAnswer::Ok, true) {}
    void setBusyPointer(bool busy) override {
        if (!busy)
            arrowSet = Clock::now();
    }
    Clock::time_point arrowSet;
};

void BM_QueriesDetails(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
    // The preview is left out: the time runs up to the arrow set for it (the copied legs are
    // read for the report by then) and again from its close, through the emptying.
    ArrowClockSeam seam;
    vantor::ui::Seam* previous = vantor::ui::Seam::setCurrent(&seam);
    Clock::time_point previewShown;
    Clock::time_point previewClosed;
    vantor::ui::PrintModalHook hook([&](QDialog& dialog) {
        previewShown = seam.arrowSet;
        dialog.reject();
        previewClosed = Clock::now();
    });
    double rawTotal = 0;
    double ourTotal = 0;
    for (auto _ : state) {
        sqlite3* db = openRaw(folder);
        auto start = Clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        drain(db, "INSERT INTO UtakLekerdezes (FRSZ, \"GkVezetöNeve\", \"Dátum\", Honnan, Hova, \"TávolságKm\", "
                  "\"CégNév\", FogyLiter, \"FogyKöltség\") SELECT FRSZ, \"GkVezetöNeve\", \"Dátum\", Honnan, Hova, "
                  "\"TávolságKm\", \"CégNév\", \"FogyasztottLiter\", \"Üzemanyagköltség\" FROM Utak WHERE "
                  "\"Dátum\" <= 45350 AND \"Dátum\" >= 45000 AND \"GkVezetöNeve\" = 'Vezető 7'", noBind);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM UtakLekerdezes", nullptr, nullptr, nullptr);
        const double raw = seconds(Clock::now() - start);
        sqlite3_close(db);
        window.child<vantor::ui::BoundDatePicker>("DTPicker2")->setValue(vantor::Value::date(45000));
        window.child<vantor::ui::BoundDatePicker>("DTPicker3")->setValue(vantor::Value::date(45350));
        window.child<QComboBox>("Combo1")->setEditText(QString());
        window.child<QComboBox>("Combo2")->setEditText(QStringLiteral("Vezető 7"));
        window.queries().rightHandQuery();
        start = Clock::now();
        window.queries().printDetails();
        const double ours = seconds(previewShown - start) + seconds(Clock::now() - previewClosed);
        state.SetIterationTime(ours);
        rawTotal += raw;
        ourTotal += ours;
    }
    vantor::ui::Seam::setCurrent(previous);
    state.counters["raw_ms"] = rawTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ourTotal / rawTotal;
}

// Runs the right-hand query over every leg of the folder's trips (all of them fall between
// the dates).
void queryEveryLeg(OpenRegister& window) {
    window.child<vantor::ui::BoundDatePicker>("DTPicker2")->setValue(vantor::Value::date(45000));
    window.child<vantor::ui::BoundDatePicker>("DTPicker3")->setValue(vantor::Value::date(45700));
    window.child<QComboBox>("Combo1")->setEditText(QString());
    window.child<QComboBox>("Combo2")->setEditText(QString());
    window.queries().rightHandQuery();
}

// "Feldolgozott adat" over the legs of the right-hand query: from the menu command until the
// preview has painted its first page; beside it "Részletek" over the same legs, from its
// command until its preview has painted its first page (the copy into the work table
// included).
void BM_QueriesProcessedFirstPage(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
    Clock::time_point start;
    double firstPage = 0;
    int legs = 0;
    vantor::ui::PrintModalHook hook([&](QDialog& dialog) {
        dialog.resize(900, 760);
        (void)dialog.findChild<QWidget*>(QStringLiteral("Preview"))->grab();
        firstPage = seconds(Clock::now() - start);
        dialog.reject();
    });
    double details = 0;
    double processed = 0;
    for (auto _ : state) {
        queryEveryLeg(window);
        legs = window.child<vantor::ui::DataControl>("FeldData")->dataSource().recordset()->recordCount();
        start = Clock::now();
        window.queries().printDetails();
        details += firstPage;

        queryEveryLeg(window);
        start = Clock::now();
        window.queries().printProcessedData();
        state.SetIterationTime(firstPage);
        processed += firstPage;
    }
    state.counters["legs"] = legs;
    state.counters["details_first_page_ms"] = details * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio_to_details"] = processed / details;
}

// "Feldolgozott adat" over the legs of the right-hand query printed from its preview as one
// job into a PDF file: the time of the print and the growth of the peak resident memory
// while it runs.
void BM_QueriesProcessedPrint(benchmark::State& state) {
    const QString folder = tripsFolder(static_cast<int>(state.range(0)));
    OpenRegister window(folder, QStringLiteral("LekerdezesFormX"));
    const QString pdf = QDir(folder).filePath(QStringLiteral("processed.pdf"));
    PdfSeam seam(pdf);
    vantor::ui::Seam* previous = vantor::ui::Seam::setCurrent(&seam);
    long before = 0;
    int pages = 0;
    vantor::ui::PrintModalHook hook([&](QDialog& dialog) {
        pages = static_cast<vantor::ui::ReportPreviewDialog&>(dialog).pages().pageCount();
        resetPeak();
        before = residentKb();
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    for (auto _ : state) {
        queryEveryLeg(window);
        window.queries().printProcessedData();
        state.SetIterationTime(seam.printSeconds);
        state.counters["peak_growth_MB"] = static_cast<double>(peakKb() - before) / 1024;
        state.counters["pages"] = pages;
        state.counters["pdf_MB"] = static_cast<double>(QFile(pdf).size()) / (1024 * 1024);
    }
    vantor::ui::Seam::setCurrent(previous);
}

} // namespace

BENCHMARK(BM_QueryOn)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveKmEntry)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_KmReport)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KmReportPrint)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_QueriesOpen)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QueriesRightHand)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueriesStatement)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QueriesDetails)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueriesProcessedFirstPage)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QueriesProcessedPrint)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vantor::bench::BenchSeam seam(vantor::ui::NoticeAnswer::Ok, true);
    vantor::ui::Seam::setCurrent(&seam);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
