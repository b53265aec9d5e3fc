#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vantor::bench {

// What the generated article table holds, for benchmarks that look for a row of it.
// Rows are "C0000001" ... in insert order; every fourth row (i % 4 == 0) carries 25 % VAT and the
// others 27 %; every even row carries a KT code ("KT" + 5 digits) and every fourth odd row a CSK
// code; the flags BERKANO ... VOLTRIN go round one per row. The last row alone carries the article
// number, name, tariff number and goods code below (no other row matches them, also not by prefix),
// and its name sorts last.
struct ArticleFacts {
    static constexpr const char* lastNumber = "ZZ999999";
    static constexpr const char* lastName = "Zsűrizett zárókupak";
    static constexpr const char* lastTariff = "99999999";
    static constexpr const char* lastGoodsCode = "ZZZKOD";
    static constexpr int customers = 200;
};

// Fills the data folder's betarol.mdb `Cikkszám` with `rows` generated articles (Hungarian names
// with accents, a quarter at 25 % VAT, half with KT codes, customers taken from the folder's
// kitarol.mdb `Címzett`, which gets ArticleFacts::customers rows first when it has none), and its
// `Vámtarifaszám` with the tariff numbers the articles use; one transaction per file.
void fillArticleFolder(const QString& folder, int rows);

// A data folder made from the templates and filled by fillArticleFolder(); made once per size for
// the run and removed at its end. For reading only: benchmarks that write take freshArticleFolder().
QString articleDataFolder(int rows);

// A private copy of articleDataFolder(rows) (file copies, so cheap to make for every run).
std::unique_ptr<QTemporaryDir> freshArticleFolder(int rows);

} // namespace vantor::bench
