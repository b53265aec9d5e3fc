/*
 * Supplies what a price-change dialog needs to set a new net unit price for the articles with one
 * number: the key and value fields, the messages and the question, the check and the change.
 * derivedRefusal looks at the gross price that follows from the new net price, and change hands
 * the writing to changeNetPrice.
 */
#include "NettoArModositoFormX.h"

#include "ui_NettoArModositoFormX.h"

#include "ArticleChanges.h"
#include "ArticleFieldRules.h"

#include "core/HungarianFormat.h"

namespace vantor::articles {

NettoArModositoFormX::NettoArModositoFormX() = default;
NettoArModositoFormX::~NettoArModositoFormX() = default;

void NettoArModositoFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::NettoArModositoFormX>();
    m_ui->setupUi(form);
}

void NettoArModositoFormX::releaseForm() {
    m_ui.reset();
}

QString NettoArModositoFormX::keyField() const {
    return QStringLiteral("cikkszám");
}

QString NettoArModositoFormX::emptyKeyText() const {
    return QStringLiteral(
        "Nincs megadva cikkszám! Nettó egységárat csak cikkszámhoz lehet módosítani.");
}

QString NettoArModositoFormX::noArticleText() const {
    return QStringLiteral("Nincs ilyen cikkszámú cikk! Nincs mit módosítani.");
}

QString NettoArModositoFormX::missingValueText() const {
    return QStringLiteral("Adja meg az új nettó egységárat (számjegyek és tizedesvessző)!");
}

QString NettoArModositoFormX::questionText(long long count, const QString& key,
                                           double value) const {
    // arg(count) fills %1; the two-argument arg then fills %2 and %3 in one pass, so a "%3" inside
    // the key is not taken for a placeholder.
    return QStringLiteral("Módosítja a(z) %2 cikkszám %1 cikkének nettó egységárát erre: %3? A "
                          "bruttó ár az ÁFA-val együtt változik.")
        .arg(count)
        .arg(key, formatNumber(value));
}

QString NettoArModositoFormX::valueField() const {
    return QStringLiteral("NETTO");
}

QString NettoArModositoFormX::valueName() const {
    return QStringLiteral("a nettó egységár");
}

QString NettoArModositoFormX::derivedRefusal(Database& database, const QString& key, double value) const {
    Status status;
    // A gross price that comes back here is one to refuse, and the message names it; otherwise the
    // text of the status is the answer.
    if (const std::optional<double> gross = unshownGrossOfNetChange(database, key, value, &status))
        return priceBoxRefusal(QStringLiteral("a bruttó egységár"), *gross);
    return status.text();
}

Status NettoArModositoFormX::change(Database& database, const QString& key, double value,
                                    int* changed) const {
    return changeNetPrice(database, key, value, changed);
}

} // namespace vantor::articles
