#pragma once

#include "core/Value.h"
#include "recordset/Status.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantor {
class Database;
}

namespace vantor::articles {

// The article file of the data folder (betarol.mdb); nullptr with *status on failure.
std::shared_ptr<Database> openArticleFile(Status* status);

// The number of articles whose text field equals the key (Hungarian collation, without
// regard to case); -1 with *status when it cannot be read.
long long countArticles(Database& database, const QString& field, const QString& key,
                        Status* status);

// Changes the articles that `where` picks ("UPDATE Cikkszám SET assignments WHERE where",
// the values bound as numbered parameters) inside one write transaction of the layer, under
// the locks of the rows it changes; *changed gets the rows it changed. Nothing stays changed
// when it fails; when another user holds any of those rows it fails with ErrRowLocked before
// it writes.
Status runChange(Database& database, const QString& assignments, const QString& where,
                 const std::vector<Value>& params, int* changed = nullptr);

// Every article in the old currency takes the new one.
Status changeCurrency(Database& database, const QString& from, const QString& to, int* changed);
// Every article of the goods group takes the product fee rate.
Status changeProductFee(Database& database, const QString& goodsGroup, double rate, int* changed);
// Every article of the article number takes the net unit price, and, where its VAT rate is
// above 0, the gross price the save derives from it: net × (VAT / 100 + 1) to 15 significant
// digits, as the save writes it.
Status changeNetPrice(Database& database, const QString& articleNumber, double net, int* changed);

// The first gross price that changeNetPrice() would work out for an article of the number and
// that the article window's gross box could not show; nullopt when each fits, or with *status
// when the articles cannot be read.
std::optional<double> unshownGrossOfNetChange(Database& database, const QString& articleNumber,
                                              double net, Status* status);

// A text as one literal of a record source; the translator hands it to the engine as a
// parameter, so quotes in it never change the statement.
QString textLiteral(const QString& text);

} // namespace vantor::articles
