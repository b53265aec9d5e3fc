/*
 * Generates repeatable article data and hands out copies of it. articleDataFolder() copies the
 * templates into a temporary folder, has fillArticleFolder() fill the databases, and keeps the
 * folder in a static map by row count, so a size is generated once per process.
 * freshArticleFolder() copies the files of that cached folder, which leaves the original untouched
 * by benchmarks that write. The values are computed from the row index alone, apart from customers
 * already present in the folder, so the share of rows a filter or change will reach can be worked
 * out in advance.
 */
#include "ArticleData.h"
#include "BenchFolder.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vantor::bench {

namespace {

// Owns one SQLite handle. sqlite3_close() refuses to close while prepared statements remain, so a
// Statement has to be declared after its Connection and thus be destroyed before it.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
    ~Connection() { sqlite3_close(db); }
    void exec(const char* sql) const { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(const Connection& c, const char* sql) { sqlite3_prepare_v2(c.db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    // SQLite copies the text, because callers pass temporaries such as "SZJ" + digits(...) that
    // are gone before run() steps the statement.
    void text(int i, const std::string& v) const { sqlite3_bind_text(stmt, i, v.c_str(), -1, SQLITE_TRANSIENT); }
    // The text is not copied, so the pointer has to stay valid until run(). The callers pass
    // string literals from fixed arrays.
    void text(int i, const char* v) const { sqlite3_bind_text(stmt, i, v, -1, SQLITE_STATIC); }
    void number(int i, double v) const { sqlite3_bind_double(stmt, i, v); }
    // The reset allows the next bind and step but does not clear the bindings: a parameter that is
    // not bound again keeps the value of the row before.
    void run() const {
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
};

// Pads with leading zeros to the given width, so digits(42, 6) gives "000042". A longer number is
// not cut, and the width has to stay below the 32 characters of the buffer.
std::string digits(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    return buffer;
}

// The first part of a name, chosen by i % 16. The list benchmark counts on "Fékbetét" being the
// only one that begins with "Fék", while "Fényszóró" shares just "Fé".
constexpr std::array<const char*, 16> kNouns = {
    "Fékbetét", "Olajszűrő", "Légszűrő", "Üzemanyagszűrő", "Ékszíj", "Gumiabroncs", "Akkumulátor",
    "Izzó", "Ablaktörlő lapát", "Fényszóró", "Kipufogódob", "Lengéscsillapító", "Kuplungtárcsa",
    "Hűtőfolyadék", "Motorolaj", "Gyújtógyertya"};
constexpr std::array<const char*, 8> kKinds = {"első", "hátsó", "bal", "jobb", "nagy", "kis", "téli", "nyári"};
constexpr std::array<const char*, 4> kUnits = {"db", "kg", "l", "m"};
// The order matches the flag columns in the article INSERT, which are filled by position.
constexpr std::array<const char*, 5> kFlags = {"BERKANO", "TARVEL", "VANTOR", "DOKMARW", "VOLTRIN"};
constexpr int kTariffs = 40;

// Spaces the numbers 37 apart: i = 0 gives 87080000 and i = 39 gives 87081443, so none of them
// meets ArticleFacts::lastTariff.
std::string tariffNumber(int i) { return std::to_string(87080000 + i * 37); }

// Leaves a table that already has customers as it is and returns their count; otherwise it inserts
// the generated ones. The counting statement sits in its own block so that it is finalized before
// the transaction begins.
int ensureCustomers(const QString& path) {
    Connection kitarol(path);
    int existing = 0;
    {
        Statement count(kitarol, "SELECT count(*) FROM \"Címzett\"");
        if (sqlite3_step(count.stmt) == SQLITE_ROW)
            existing = sqlite3_column_int(count.stmt, 0);
    }
    if (existing)
        return existing;
    kitarol.exec("BEGIN");
    Statement insert(kitarol, "INSERT INTO \"Címzett\" (CimNev, CimSzekhely, recordID, NemAktiv) VALUES (?,?,?,0)");
    const char* towns[] = {"Budapest", "Győr", "Debrecen", "Szeged", "Pécs"};
    for (int i = 0; i < ArticleFacts::customers; ++i) {
        insert.text(1, "Ügyfél " + digits(i + 1, 4) + " Kft.");
        insert.text(2, towns[i % 5]);
        insert.number(3, i + 1);
        insert.run();
    }
    kitarol.exec("COMMIT");
    return ArticleFacts::customers;
}

// Reads the names back from the table instead of generating them again, because the folder may
// have come with customers of its own. Ordering by rowid keeps the assignment to articles
// repeatable.
std::vector<std::pair<std::string, long long>> customerNames(const QString& path) {
    Connection kitarol(path);
    Statement select(kitarol, "SELECT CimNev, recordID FROM \"Címzett\" ORDER BY rowid");
    std::vector<std::pair<std::string, long long>> out;
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        out.emplace_back(name ? name : "", sqlite3_column_int64(select.stmt, 1));
    }
    return out;
}

} // namespace

void fillArticleFolder(const QString& folder, int rows) {
    const QDir dir(folder);
    // Has to come before the articles: they choose a customer by i % customers.size(), which needs
    // at least one.
    ensureCustomers(dir.filePath("kitarol.mdb"));
    const auto customers = customerNames(dir.filePath("kitarol.mdb"));

    Connection betarol(dir.filePath("betarol.mdb"));
    betarol.exec("BEGIN");
    {
        Statement tariff(betarol, "INSERT INTO \"Vámtarifaszám\" (\"Vámtarifaszám\", \"Tarifális megnevezés\", "
                                  "me, \"VamtariafaszámÉrvID\") VALUES (?,?,?,?)");
        // Runs one step past kTariffs: the 40 computed numbers are followed by the one reserved
        // for the last article, 41 rows together.
        for (int i = 0; i <= kTariffs; ++i) {
            tariff.text(1, i == kTariffs ? std::string(ArticleFacts::lastTariff) : tariffNumber(i));
            tariff.text(2, std::string("Gépjármű-alkatrész, ") + kNouns[i % kNouns.size()]);
            tariff.text(3, kUnits[i % kUnits.size()]);
            tariff.number(4, i + 1);
            tariff.run();
        }
    }
    Statement insert(betarol,
                     "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", \"vámtarifaszám\", "
                     "\"mennyiségi egység\", hiba, \"tarifális megnevezés\", NETTO, AFA, BRUTTO, MENNYISEG, "
                     "PENZNEM, ARUKOD, SZJ, VevoNeve, VevoRecordID, \"TermékdíjKód\", CSKKod, "
                     "BERKANO, TARVEL, VANTOR, DOKMARW, VOLTRIN, NettoSuly, BruttoSuly) "
                     "VALUES (?,?,?,?,0,?,?,?,?,?,'HUF',?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < rows; ++i) {
        const bool last = i == rows - 1;
        // Spreads the prices over 100 to 50099 without a random generator: i = 7 gives 55433 %
        // 50000 + 100 = 5533. At 100,000 rows the product stays below 800 million and fits an int.
        const double net = 100.0 + (i * 7919) % 50000;
        const double vat = i % 4 == 0 ? 25.0 : 27.0;
        const auto& customer = customers[static_cast<size_t>(i) % customers.size()];
        // The kind advances once per full round of nouns: i = 17 gives "Olajszűrő hátsó 000017".
        // The row number at the end keeps names distinct.
        const std::string name = last ? ArticleFacts::lastName
                                      : std::string(kNouns[i % kNouns.size()]) + " " +
                                            kKinds[(i / kNouns.size()) % kKinds.size()] + " " + digits(i, 6);
        insert.text(1, last ? std::string(ArticleFacts::lastNumber) : "C" + digits(i + 1, 7));
        insert.text(2, name);
        insert.text(3, last ? std::string(ArticleFacts::lastTariff) : tariffNumber(i % kTariffs));
        insert.text(4, kUnits[i % kUnits.size()]);
        insert.text(5, std::string("Gépjármű-alkatrész, ") + kNouns[i % kNouns.size()]);
        insert.number(6, net);
        insert.number(7, vat);
        insert.number(8, net * (1 + vat / 100));
        insert.number(9, i % 100);
        insert.text(10, last ? std::string(ArticleFacts::lastGoodsCode) : "A" + digits(i % 1000000, 6));
        insert.text(11, "SZJ" + digits(i % 500, 4));
        insert.text(12, customer.first);
        insert.number(13, static_cast<double>(customer.second));
        // NULL has to be bound explicitly, because run() leaves the previous row's code in the
        // parameter.
        if (i % 2 == 0)
            insert.text(14, "KT" + digits(i % 100000, 5));
        else
            sqlite3_bind_null(insert.stmt, 14);
        // Holds for i = 1, 9, 17 and so on. These indexes are odd, so no generated article has
        // both a KT and a CSK code.
        if (i % 8 == 1)
            insert.text(15, "CS" + digits(i % 100000, 5));
        else
            sqlite3_bind_null(insert.stmt, 15);
        // Sets exactly one of parameters 16 to 20: for i = 7 the remainder is 2, so VANTOR at
        // parameter 18 gets 1 and the other four get 0.
        for (int f = 0; f < static_cast<int>(kFlags.size()); ++f)
            sqlite3_bind_int(insert.stmt, 16 + f, i % static_cast<int>(kFlags.size()) == f ? 1 : 0);
        insert.number(21, 0.5 + i % 20);
        insert.number(22, 0.7 + i % 20);
        insert.run();
    }
    betarol.exec("COMMIT");
}

QString articleDataFolder(int rows) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    // A new size creates an empty entry here, which is filled below; the reference stays valid
    // because std::map does not move its elements.
    auto& folder = folders[rows];
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>();
    // The templates have to be in place first, since fillArticleFolder() only inserts into
    // existing tables.
    vantor::bench::copyTemplates(folder->path());
    fillArticleFolder(folder->path(), rows);
    return folder->path();
}

std::unique_ptr<QTemporaryDir> freshArticleFolder(int rows) {
    const QDir source(articleDataFolder(rows));
    auto copy = std::make_unique<QTemporaryDir>();
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile::copy(source.filePath(name), copy->filePath(name));
        // QFile::copy() takes over the permissions of the source, so a read-only file would give a
        // read-only copy; write access is set for the benchmarks that change the data.
        QFile(copy->filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return copy;
}

} // namespace vantor::bench
