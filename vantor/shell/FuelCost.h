#pragma once

#include <QString>

#include <optional>

namespace vantor::shell {

// A number typed into one of the calculator's boxes: decimal comma or point, blanks
// ignored; nullopt when the text is no number.
std::optional<double> parseCalculatorInput(const QString& text);

// The fuel cost of a distance: consumption / 100 * price * distance, in double precision,
// as the Hungarian currency text ("7 000,00 Ft"). nullopt when any input is empty, not a
// number, zero or negative, or when the cost is too large for a double to hold its cents
// (2^46 Ft or more): the calculator then keeps the result it shows.
std::optional<QString> fuelCost(const QString& price, const QString& consumption,
                                const QString& distance);

// A sum of money in the Hungarian currency format: digits grouped by three with a
// no-break space, two decimals after a comma, " Ft" after it. The amount's exact value is
// rounded to the cent once, a half cent upwards.
QString formatForint(double amount);

} // namespace vantor::shell
