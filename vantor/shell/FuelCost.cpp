#include "FuelCost.h"

#include "core/HungarianFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace vantor::shell {

std::optional<double> parseCalculatorInput(const QString& text) {
    QString normal = text;
    normal.remove(QRegularExpression(QStringLiteral("\\s")));
    normal.replace(QLatin1Char('.'), QLatin1Char(','));
    if (normal.count(QLatin1Char(',')) > 1)
        return std::nullopt;
    return parseNumber(normal);
}

std::optional<QString> fuelCost(const QString& price, const QString& consumption,
                                const QString& distance) {
    const auto p = parseCalculatorInput(price);
    const auto c = parseCalculatorInput(consumption);
    const auto d = parseCalculatorInput(distance);
    if (!p || !c || !d || !(*p > 0) || !(*c > 0) || !(*d > 0))
        return std::nullopt;
    const double cost = *c / 100.0 * *p * *d;
    // A cost that the currency cannot hold is no figure to show: the result keeps its text.
    constexpr double kLargestCurrency = 922337203685477.0;
    if (!std::isfinite(cost) || cost > kLargestCurrency)
        return std::nullopt;
    return formatForint(cost);
}

QString formatForint(double amount) {
    const bool negative = amount < 0;
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    QString whole = QString::number(cents / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QChar(0x00A0));
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + fraction +
           QStringLiteral(" Ft");
}

} // namespace vantor::shell
