#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace vantor {

// Hungarian regional settings, fixed whatever the machine's locale: decimal comma, short
// date "yyyy.MM.dd.", time "H:mm:ss".

// The serial of a date and time: days since 30 December 1899, the time as the fraction.
double dateSerial(const QDate& date, const QTime& time = QTime(0, 0));
// The serial of today at midnight, read from the clock now.
double todaySerial();
// The calendar date and time of a serial, rounded to the second.
QDateTime dateTimeFromSerial(double serial);

// A number as the user sees it: "12,5", "10,3", "7"; no grouping, no trailing zeros.
QString formatNumber(double value);
// A number with a fixed count of decimals and the decimal comma: formatFixed(9.1, 2) gives
// "9,10", as the program shows hours.minutes times.
QString formatFixed(double value, int decimals);
// A typed number with the decimal comma ("12,5", "-3", " 7 "); nullopt when it is none.
std::optional<double> parseNumber(const QString& text);
// A number as the program writes it, in ASCII ("12", "-3", "2,25"), read at once to the
// double parseNumber() gives; nullopt for any other text (parseNumber() reads those).
std::optional<double> parsePlainNumber(std::string_view text);

// A date serial as the short date "2013.03.07.", followed by " 10:30:00" when the time
// of day is not midnight (or always, with withTime).
QString formatDate(double serial, bool withTime = false);
// A typed date in the short date form ("2013.03.07.", also the older "2013. 03. 07."), with
// or without the final point, leading zeros or blanks ("2013.3.7"), an optional time of day
// "H:mm[:ss]"; also "yyyy-MM-dd". nullopt when it is none.
std::optional<double> parseDate(const QString& text);

} // namespace vantor
