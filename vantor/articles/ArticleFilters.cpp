/*
 * Builds the record source texts that narrow and order the article list; it runs none of them.
 * Menu filters compare one field for equality, flag filters test a yes/no column, and quick
 * filters match the beginning of a field. Each enum value is first turned into a field name, which
 * the source functions put in brackets, while values go in as quoted literals.
 */
#include "ArticleFilters.h"

#include "core/Funcs.h"

namespace vantor::articles {

namespace {

const QString kSelectArticles = QStringLiteral("select * from Cikkszám");
const QString kAllEntry = QStringLiteral("Minden adat");
const QStringList kFlags = {QStringLiteral("BERKANO"), QStringLiteral("TARVEL"),
                            QStringLiteral("VANTOR"), QStringLiteral("DOKMARW"),
                            QStringLiteral("VOLTRIN")};

// A text as one literal of the record source: the layer passes it to the engine as a
// parameter, so quotes and wildcards in it never change the statement.
QString textLiteral(const QString& text) {
    // Doubling the apostrophe keeps it inside the literal: D'Or becomes 'D''Or'.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString bracketed(const QString& field) {
    return QLatin1Char('[') + field + QLatin1Char(']');
}

QString orderedBy(const QString& first, const QString& second = QString()) {
    QString order = QStringLiteral(" order by ") + bracketed(first);
    if (!second.isEmpty())
        order += QStringLiteral(", ") + bracketed(second);
    return order;
}

} // namespace

QString allArticlesSource() {
    return QStringLiteral("select * from Cikkszám order by megnevezés");
}

QString menuFilterField(MenuFilter filter) {
    switch (filter) {
    case MenuFilter::ArticleNumber:
        return QStringLiteral("cikkszám");
    case MenuFilter::Name:
        return QStringLiteral("megnevezés");
    case MenuFilter::TariffNumber:
        return QStringLiteral("vámtarifaszám");
    case MenuFilter::Customer:
        return QStringLiteral("VevoNeve");
    }
    // Reached just by a value outside the enum; the switch has no default, so the compiler can
    // warn when a new filter is not handled.
    return QString();
}

// The value is used untrimmed. Many articles can share a tariff number, which is why that filter
// groups them by customer before the name.
QString menuFilterSource(MenuFilter filter, const QString& value) {
    const QString field = menuFilterField(filter);
    const QString order = filter == MenuFilter::TariffNumber
                              ? orderedBy(QStringLiteral("VevoNeve"), QStringLiteral("megnevezés"))
                              : orderedBy(QStringLiteral("megnevezés"));
    return kSelectArticles + QStringLiteral(" where ") + bracketed(field) + QStringLiteral(" = ") +
           textLiteral(value) + order;
}

QStringList flagFilterEntries() {
    return QStringList{kAllEntry} + kFlags;
}

std::optional<QString> flagFilterSource(const QString& entry) {
    // The entry goes into the statement as a bare column name, so it must be one of the listed
    // flags. The comparison is case-sensitive: "TARVEL" passes, "Tarvel" does not.
    if (!kFlags.contains(entry))
        return std::nullopt;
    return kSelectArticles + QStringLiteral(" where ") + entry +
           QStringLiteral(" = True order by megnevezés");
}

QString flagFilterEmptyText(const QString& entry) {
    return QStringLiteral("Nincs %1 cikkszám vagy szolgáltatás!").arg(entry);
}

QString quickFilterField(QuickFilter filter) {
    switch (filter) {
    case QuickFilter::Name:
        return QStringLiteral("megnevezés");
    case QuickFilter::ArticleNumber:
        return QStringLiteral("cikkszám");
    case QuickFilter::ServiceNumber:
        return QStringLiteral("SZJ");
    case QuickFilter::Customer:
        return QStringLiteral("VevoNeve");
    }
    return QString();
}

// Typing "csa" into the name box gives: where [megnevezés] like 'csa*' order by [megnevezés],
// [cikkszám]. The second order field is the name for the other boxes, since the name box already
// orders by it.
QString quickFilterSource(QuickFilter filter, const QString& typedText) {
    if (typedText.isEmpty())
        return allArticlesSource();
    const QString field = quickFilterField(filter);
    const QString second =
        filter == QuickFilter::Name ? QStringLiteral("cikkszám") : QStringLiteral("megnevezés");
    return kSelectArticles + QStringLiteral(" where ") + bracketed(field) +
           QStringLiteral(" like ") + textLiteral(typedText + QLatin1Char('*')) +
           orderedBy(field, second);
}

QString tariffDescription(const Value& description) {
    const QString text = NullToText(description).toDisplayText();
    // The length is measured without trimming, so a lone "-" counts as missing but two spaces are
    // kept.
    return text.size() < 2 ? QStringLiteral("Nincs tarifális megnevezése!") : text;
}

} // namespace vantor::articles
