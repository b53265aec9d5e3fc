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
    // From 2^46 on a double no longer tells one cent from the next: such a cost cannot be shown
    // exactly, so it is no figure to show and the result keeps its text.
    constexpr double kFirstInexactCost = 70368744177664.0;
    if (!std::isfinite(cost) || cost >= kFirstInexactCost)
        return std::nullopt;
    return formatForint(cost);
}

QString formatForint(double amount) {
    // The amount's own decimal digits, rounded to the cent once.
    const QString digits = QString::number(std::fabs(amount), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QChar(0x00A0));
    const bool negative = amount < 0 && digits != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           digits.mid(point + 1) + QStringLiteral(" Ft");
}

} // namespace vantor::shell
