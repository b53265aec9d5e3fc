/*
 * Builds data files with generated rows for benchmarks and hands out their paths. Both public
 * functions look the row count up in a static map of their own; on a first request they copy
 * template files into a temporary directory and fill one table through SQLite in a single
 * transaction. Later requests with the same count get the same path, so changes a caller makes to
 * the data stay visible to the next one. The maps own the directories, which are deleted when the
 * statics are destroyed at exit.
 */
#include "TripData.h"
#include "BenchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

namespace vantor::bench {

namespace {

// A data folder holding a trip table of a given size; made once per size for the run.
struct TripFolder {
    // Owns the directory on disk; `file` is a path inside it and is valid only while this object
    // lives.
    QTemporaryDir dir;
    QString file;
};

TripFolder& tripFolder(int rows) {
    static std::map<int, std::unique_ptr<TripFolder>> folders;
    // operator[] adds an empty pointer for a new count, which is how a first request is
    // recognised. The folder itself is on the heap, so the returned reference survives later
    // insertions.
    auto& folder = folders[rows];
    if (folder)
        return *folder;
    folder = std::make_unique<TripFolder>();
    folder->file = folder->dir.filePath("Vantor.nlb");
    QFile::copy(QStringLiteral(VANTOR_TEMPLATE_DIR "/Vantor.nlb"), folder->file);
    QFile(folder->file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(folder->file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Utak (FRSZ, \"GkVezetöNeve\", \"Dátum\", Honnan, Hova, "
                       "\"TávolságKm\", \"Megnevezés\", \"FogyasztottLiter\", "
                       "\"Üzemanyagköltség\", \"CsoportAzonositó\") VALUES (?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    const char* towns[] = {"Budapest", "Győr", "Debrecen", "Szeged", "Pécs", "Miskolc"};
    for (int i = 0; i < rows; ++i) {
        const std::string plate = "ABC-" + std::to_string(100 + i % 900);
        const std::string driver = "Vezető " + std::to_string(i % 50);
        // The number after 2025 runs from 1 to 12 and is not padded: row 13 gives 2025, 2, 13,
        // that is 2025213.
        const std::string group = "2025" + std::to_string(1 + i % 12) + std::to_string(i);
        sqlite3_bind_text(insert, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, driver.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 45000.0 + i % 700);
        // The last row overrides the cycle of six towns, so a search for its town finds a match
        // only there. String literals outlive the statement, so SQLITE_STATIC avoids a copy.
        sqlite3_bind_text(insert, 4, i == rows - 1 ? "Zalaegerszeg" : towns[i % 6], -1, SQLITE_STATIC);
        // One town ahead of the departure list, so a leg does not end where it began: row 5 goes
        // from Miskolc to Budapest.
        sqlite3_bind_text(insert, 5, towns[(i + 1) % 6], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 6, 10.0 + i % 300);
        sqlite3_bind_text(insert, 7, "Építőanyag", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 8, 3.5 + i % 40);
        sqlite3_bind_double(insert, 9, 1500.0 + i % 9000);
        sqlite3_bind_text(insert, 10, group.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return *folder;
}

} // namespace

QString tripTableFile(int rows) { return tripFolder(rows).file; }

QString vehicleDataFolder(int rows) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[rows];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    // Copies the templates rather than one file, as callers receive the folder and not a database
    // path.
    vantor::bench::copyTemplates(folder->path());
    sqlite3* db = nullptr;
    sqlite3_open(folder->filePath("Vantor.nlb").toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Jarmuvek (GkFrsz, GkTipus, \"FogyasztásLiter100\", recordID, "
                       "MuszakiVizsgaDatum, JelenlegiKmAllas, PartnerNeve) VALUES (?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    const char* types[] = {"MAN TGX 18.440", "Ford Transit", "Mercedes-Benz Actros", "Scania R450"};
    for (int i = 0; i < rows; ++i) {
        // Unique for each row, and six digits wide up to 900,000 rows, so until then text order
        // matches row order.
        const std::string plate = "R" + std::to_string(100000 + i);
        sqlite3_bind_text(insert, 1, plate.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, types[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 3, 8.5 + i % 25);
        sqlite3_bind_int(insert, 4, i + 1);
        sqlite3_bind_double(insert, 5, 46000.0 + i % 900);
        sqlite3_bind_double(insert, 6, 10000.0 + i);
        sqlite3_bind_text(insert, 7, "Dunamenti Fuvar Kft.", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // The statement is finalized before the close, since sqlite3_close refuses a connection that
    // still has one open.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder->path();
}

} // namespace vantor::bench
