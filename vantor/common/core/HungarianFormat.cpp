/*
 * Converts between Hungarian text and stored doubles: numbers with a decimal comma, and dates as a
 * day count whose fraction is the time of day. Dates are built by dateSerial and taken apart by
 * splitSerial, so both must count from the same epoch. parseNumber tries the quick
 * parsePlainNumber first and its pattern second. Text that cannot be read gives nullopt.
 */
#include "HungarianFormat.h"

#include "core/Clock.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantor {

namespace {

// 1899-12-30, day 0 of the stored dates. Constant-initialised (a Julian day number), so that
// dates computed while other files' statics are initialised count from it too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);

// A serial date as its day and the seconds into it, the time rounded to the second.
struct SerialDay {
    QDate date; // invalid for a serial that is no number
    long long seconds = 0;
};

SerialDay splitSerial(double serial) {
    // Rounding down, not towards zero, keeps the time of day positive before the epoch too: -0.25
    // is day -1 with 64800 seconds, 1899-12-29 18:00.
    double days = std::floor(serial);
    long long seconds = std::llround((serial - days) * 86400.0);
    // A time just before midnight can round up to a full day, which is no time of day. 1.999999
    // gives 86400 seconds and so becomes day 2 with 0 seconds.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    return {std::isfinite(days) ? kEpoch.addDays(static_cast<qint64>(days)) : QDate(), seconds};
}

} // namespace

double dateSerial(const QDate& date, const QTime& time) {
    const double days = static_cast<double>(kEpoch.daysTo(date));
    // An invalid time counts as midnight; 18:00 is 64800000 milliseconds and gives 0.75.
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days + fraction;
}

double todaySerial() { return dateSerial(clockNow().date()); }

QDateTime dateTimeFromSerial(double serial) {
    const SerialDay day = splitSerial(serial);
    return QDateTime(day.date, QTime(0, 0).addSecs(static_cast<int>(day.seconds)));
}

QString formatNumber(double value) {
    if (std::isnan(value) || std::isinf(value))
        return QString();
    // This branch also shows a negative zero as "0". From 1e15 on the number goes the general way
    // below and may get an exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0,3.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString formatFixed(double value, int decimals) {
    if (std::isnan(value) || std::isinf(value))
        return QString();
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<double> parsePlainNumber(std::string_view text) {
    char digits[40];
    size_t length = 0;
    bool comma = false;
    bool whole = false;
    // Each character read writes at most one to digits, so this length check bounds all the writes
    // below.
    if (text.empty() || text.size() >= sizeof digits)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Only a digit before the comma sets whole. "12,5" therefore passes, while ",5" is
            // refused here and left to parseNumber's pattern. A period is refused by both.
            whole = whole || !comma;
            digits[length++] = c;
        } else if (c == ',' && !comma && whole) {
            comma = true;
            digits[length++] = '.';
        } else if (c == '-' && i == 0) {
            digits[length++] = '-';
        } else {
            return std::nullopt;
        }
    }
    if (!whole)
        return std::nullopt;
    // The same digits read as a C number are rounded as Qt's reading rounds them.
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + length, value);
    if (error != std::errc() || end != digits + length)
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const QString& text) {
    char ascii[40];
    // A character outside ASCII stops the copy early; i then falls short of the size and the
    // pattern decides.
    if (text.size() < static_cast<qsizetype>(sizeof ascii)) {
        qsizetype i = 0;
        for (; i < text.size() && text[i].unicode() < 0x80; ++i)
            ascii[i] = static_cast<char>(text[i].unicode());
        if (i == text.size())
            if (const auto plain =
                    parsePlainNumber(std::string_view(ascii, static_cast<size_t>(i))))
                return plain;
    }
    // The pattern also takes outer spaces, a plus sign, a missing whole part and an exponent: "
    // +1,5e2" becomes "+1.5e2", which is 150.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)\\s*(\\d*)(?:,(\\d*))?(?:[eE]([+-]?\\d+))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Digits are optional on both sides of the comma, so an empty text, "-" and "," match the
    // pattern and must be turned away here.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString normal = match.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        normal += QLatin1Char('.') + fraction;
    if (!match.captured(4).isEmpty())
        normal += QLatin1Char('e') + match.captured(4);
    bool ok = false;
    const double value = normal.toDouble(&ok);
    // A number too large for a double, such as "1e999", fails here instead of becoming infinity.
    if (!ok)
        return std::nullopt;
    return value;
}

QString formatDate(double serial, bool withTime) {
    // The day and the time of day apart: a report formats a date a row, and a local date-time
    // would consult the time zone each time.
    const auto [date, seconds] = splitSerial(serial);
    if (!date.isValid())
        return QString();
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d.%02d.%02d.", date.year(), date.month(),
                               date.day());
    // A time other than midnight is shown even when not asked for: 1.75 gives "1899.12.31.
    // 18:00:00". withTime matters only at midnight, where it adds "0:00:00".
    if (withTime || seconds != 0)
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                                " %lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                                seconds % 60);
    return QString::fromLatin1(text, length);
}

std::optional<double> parseDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})\\s*[.\\-/]\\s*(\\d{1,2})\\s*[.\\-/]\\s*(\\d{1,2})\\s*\\.?"
        "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // The pattern checks only the digit counts; QDate refuses days the calendar lacks, such as
    // 2023.02.29, and QTime below refuses 24:00.
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!match.captured(4).isEmpty()) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return dateSerial(date, time);
}

} // namespace vantor
