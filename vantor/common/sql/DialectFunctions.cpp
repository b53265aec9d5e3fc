/*
 * Gives an SQLite connection the collation HU and a set of jet_ functions for matching,
 * converting, cutting, formatting and summing values. registerDialectFunctions hooks them in, and
 * SQLite then calls them while it runs statements. The scalar functions read their arguments
 * through argText, argNumber and argDate, keep no state between calls and set one result or an
 * error. The two sums share sumStep and keep their state in memory that SQLite holds for each
 * group. Dates are handled as serial day numbers, with 1899-12-30 as day 0.
 */
#include "DialectFunctions.h"

#include "core/DecimalSum.h"
#include "core/HungarianFormat.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace vantor::sql {

namespace {


int compareHungarian(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    // The same bytes are the same text (a sort meets each driver's name many times).
    if (lengthA == lengthB && memcmp(a, b, static_cast<size_t>(lengthA)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), lengthA,
                         static_cast<const char*>(b), lengthB, &status);
    // When ICU fails, the bytes decide and then the length, so the sort still has an order: ab
    // against abc is equal over 2 bytes and gives 2 - 3 = -1.
    if (U_FAILURE(status)) {
        const int common = lengthA < lengthB ? lengthA : lengthB;
        const int c = memcmp(a, b, static_cast<size_t>(common));
        return c != 0 ? c : lengthA - lengthB;
    }
    return static_cast<int>(result);
}

// Handed to SQLite as the collation's destructor, which it calls when the collation is replaced or
// the connection closes.
void closeCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }


// The code point at p (advancing p); a malformed byte reads as itself.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    // The caller must make sure that p is before end. At least one byte is consumed on each call,
    // which is what lets the loops in likeMatch finish.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    // The lead byte tells how many bytes follow and gives the top bits. For C3 A1, extra is 1 and
    // cp starts at 3; the next byte makes it 3 * 64 + 33 = 225, the letter á.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    // Works on a copy, so a broken or cut sequence leaves p just behind the lead byte and reading
    // resumes there.
    const unsigned char* q = p;
    for (int i = 0; i < extra; ++i) {
        if (q >= end || (*q & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (*q++ & 0x3F);
    }
    p = q;
    return cp;
}

char32_t fold(char32_t c) {
    // Plain ASCII is folded without the Qt lookup, since this runs for each character compared.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// "*" matches any run of characters and "?" any one character; every other character matches
// itself, case folded.
bool likeMatch(const unsigned char* t, const unsigned char* tEnd, const unsigned char* p,
               const unsigned char* pEnd) {
    // Only the latest star is remembered; going back to an earlier one could not find a match that
    // this one misses. For abcbd against a*bd, the star first takes nothing, b fits but c is not
    // d, so it takes b, then c, and bd fits at the end.
    const unsigned char* starPattern = nullptr;
    const unsigned char* starText = nullptr;
    while (t < tEnd) {
        if (p < pEnd) {
            // Comparing single bytes is enough for the two wildcards, because no byte of a longer
            // UTF-8 character equals an ASCII one.
            if (*p == '*') {
                starPattern = ++p;
                starText = t;
                continue;
            }
            if (*p == '?') {
                ++p;
                nextCodePoint(t, tEnd);
                continue;
            }
            const unsigned char* pNext = p;
            const unsigned char* tNext = t;
            if (fold(nextCodePoint(pNext, pEnd)) == fold(nextCodePoint(tNext, tEnd))) {
                p = pNext;
                t = tNext;
                continue;
            }
        }
        if (!starPattern)
            return false;
        // The star takes one more whole character, so a retry does not start in the middle of one.
        nextCodePoint(starText, tEnd);
        t = starText;
        p = starPattern;
    }
    // Stars left over may stand for nothing, so ab fits ab*, while a leftover ? still needs a
    // character and fails.
    while (p < pEnd && *p == '*')
        ++p;
    return p == pEnd;
}

// The bytes of an argument the engine holds as text; empty for any other kind.
std::string_view textBytes(sqlite3_value* v) {
    // The type is tested first because sqlite3_value_text would convert a number in place. The
    // view points into SQLite's own memory and must not be kept beyond the call.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(v)))
                : std::string_view();
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void resultBytes(sqlite3_context* ctx, const char* text, int length) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because callers pass
    // buffers on their stack.
    sqlite3_result_text(ctx, text, length, SQLITE_TRANSIENT);
}

QString argText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return formatNumber(sqlite3_value_double(v));
    default: {
        // A Null arrives here as a null pointer with 0 bytes and becomes an empty text, so
        // functions that answer Null with Null test the type before calling.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QString::fromUtf8(text, sqlite3_value_bytes(v));
    }
    }
}

std::optional<double> argNumber(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        // The readings are tried in a fixed order: the raw bytes first, which needs no QString,
        // then parseNumber, and the C locale last. A text that an earlier reading accepts never
        // reaches a later one, so swapping them can change values.
        if (auto n = parsePlainNumber(textBytes(v)))
            return n;
        const QString text = argText(v);
        if (auto n = parseNumber(text))
            return n;
        bool ok = false;
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> argDate(sqlite3_value* v) {
    // A text is tried as a date first; one that is no date may still be a serial number written as
    // text.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (auto d = parseDate(argText(v)))
            return d;
    }
    return argNumber(v);
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}


void jetLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A Null on either side gives 0 and not Null, so NOT jet_like is true for such a row, where
    // SQLite's own LIKE would leave it unknown.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length.
    const auto* pattern = sqlite3_value_text(argv[1]);
    const int patternBytes = sqlite3_value_bytes(argv[1]);
    bool match;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto* text = sqlite3_value_text(argv[0]);
        const int textBytes = sqlite3_value_bytes(argv[0]);
        match = likeMatch(text, text + textBytes, pattern, pattern + patternBytes);
    } else {
        // The byte array has to stay alive through the match, since t points into it.
        const QByteArray text = argText(argv[0]).toUtf8();
        const auto* t = reinterpret_cast<const unsigned char*>(text.constData());
        match = likeMatch(t, t + text.size(), pattern, pattern + patternBytes);
    }
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// jet_str(value, kind): kind is 'date', 'number', 'bool' or 'text'.
void jetStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString kind = argText(argv[1]);
    // A date that cannot be read goes on to the end and comes out as its own text, argDate having
    // already tried it as a number. A bool returns in its branch, with False for a value that is
    // no number.
    if (kind == QLatin1String("date")) {
        if (auto serial = argDate(argv[0])) {
            resultText(ctx, formatDate(*serial));
            return;
        }
    } else if (kind == QLatin1String("bool")) {
        const auto n = argNumber(argv[0]);
        resultText(ctx, n && *n != 0 ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
    if (auto n = argNumber(argv[0])) {
        // A number keeps a leading blank where its sign would stand.
        resultText(ctx, (*n < 0 ? QString() : QStringLiteral(" ")) + formatNumber(*n));
        return;
    }
    resultText(ctx, argText(argv[0]));
}

template <int Part>
void jetDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto serial = argDate(argv[0]);
    // Catches Null and unreadable values as well as infinities and NaN, which have no calendar
    // day.
    if (!serial || !std::isfinite(*serial)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate date = dateTimeFromSerial(*serial).date();
    if (!date.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, Part == 0 ? date.year() : Part == 1 ? date.month() : date.day());
}

// The first (Left) or last characters of a text.
template <bool Left>
void jetLeftRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto count = argNumber(argv[1]);
    // A Null text and a missing, unreadable or negative count all give Null; a count of 0 gives an
    // empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !count || *count < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // In pure ASCII a byte is a character, so the cut needs no conversion: the last 2 of abcd
    // start at 4 - 2 = 2 and give cd. The count loses its fraction, so 2.9 takes 2.
    if (const std::string_view bytes = textBytes(argv[0]); !bytes.empty() && isAscii(bytes)) {
        const size_t n = std::min(bytes.size(), static_cast<size_t>(*count));
        const std::string_view part = Left ? bytes.substr(0, n) : bytes.substr(bytes.size() - n);
        resultBytes(ctx, part.data(), static_cast<int>(part.size()));
        return;
    }
    const QString text = argText(argv[0]);
    // Cut by code points, not by bytes or UTF-16 units, so no character is split: the first 1 of
    // őz is ő, two bytes long.
    const QList<uint> codes = text.toUcs4();
    const qsizetype n = std::min<qsizetype>(codes.size(), static_cast<qsizetype>(*count));
    const QList<uint> part = Left ? codes.mid(0, n) : codes.mid(codes.size() - n);
    resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()),
                                      part.size()));
}

void jetTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = argText(argv[0]);
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only blanks are removed; tabs and line breaks stay, so QString::trimmed() would not do the
    // same.
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    resultText(ctx, text.mid(start, end - start));
}

void jetUcase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Uses Qt's Unicode rules, so á becomes Á, which SQLite's built-in upper() leaves alone by
    // default.
    resultText(ctx, argText(argv[0]).toUpper());
}

void jetTimeserial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto h = argNumber(argv[0]);
    const auto m = argNumber(argv[1]);
    const auto s = argNumber(argv[2]);
    if (!h || !m || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    // Each part loses its fraction and the sum becomes a part of a day: 6, 30, 0 gives 23400 /
    // 86400, about 0.2708. Parts are not limited to their clock range, so 90 minutes count as an
    // hour and a half.
    sqlite3_result_double(ctx, (std::trunc(*h) * 3600 + std::trunc(*m) * 60 + std::trunc(*s)) /
                                   86400.0);
}

bool patternIs(sqlite3_value* pattern, const char* expected) {
    // The lengths must agree before the bytes are compared, ignoring ASCII case. A pattern that is
    // not text matches nothing.
    const std::string_view text = textBytes(pattern);
    return text.size() == std::strlen(expected) &&
           sqlite3_strnicmp(text.data(), expected, static_cast<int>(text.size())) == 0;
}

// Writes a number with at least `width` digits, zeros in front; returns the end. A sort key
// formats a number or two a row, where printf's own parsing of its pattern would cost most.
char* putDigits(char* out, unsigned long long value, int width) {
    // The largest 64-bit unsigned number has 20 digits, so the buffer holds any value.
    char digits[20];
    int count = 0;
    // Digits come out last first and are written back in reverse. The loop runs at least once, so
    // 0 yields a digit; 7 at width 2 becomes 07.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = count; i < width; ++i)
        *out++ = '0';
    while (count)
        *out++ = digits[--count];
    return out;
}

void jetFormat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (patternIs(argv[1], "00.00;0;0;0")) {
        const auto n = sqlite3_value_type(argv[0]) == SQLITE_NULL ? std::nullopt
                                                                   : argNumber(argv[0]);
        // Written as a negated test so that NaN lands here too, together with Null, text that is
        // no number, zero and negative values.
        if (!n || !(*n > 0) || !std::isfinite(*n)) {
            resultBytes(ctx, "0", 1);
            return;
        }
        // Rounded once as whole hundredths, so a carry reaches the whole part: 3.456 gives 346 and
        // 03,46, and 1.999 gives 200 and 02,00. A tiny positive value such as 0.001 rounds to 0
        // and reads 00,00, not 0.
        const long long hundredths = std::llround(*n * 100.0);
        char text[48];
        if (hundredths < 0) { // beyond the range of a whole number
            const int length = std::snprintf(text, sizeof text, "%02lld,%02lld", hundredths / 100,
                                             hundredths % 100);
            resultBytes(ctx, text, length);
            return;
        }
        char* end = putDigits(text, static_cast<unsigned long long>(hundredths / 100), 2);
        *end++ = ',';
        end = putDigits(end, static_cast<unsigned long long>(hundredths % 100), 2);
        resultBytes(ctx, text, static_cast<int>(end - text));
        return;
    }
    if (patternIs(argv[1], "YYYY/MM/DD HH:NN:SS")) {
        const auto serial = sqlite3_value_type(argv[0]) == SQLITE_NULL ? std::nullopt
                                                                        : argDate(argv[0]);
        if (!serial || !std::isfinite(*serial)) {
            sqlite3_result_null(ctx);
            return;
        }
        // The stored moment as written, day and time of day, with no time zone in between.
        double days = std::floor(*serial);
        // Since days was rounded down, the remainder is not negative even before day 0, which the
        // unsigned digits below rely on. For 2.75 the day is 2 and the seconds are 64800.
        long long seconds = std::llround((*serial - days) * 86400.0);
        // Rounding can reach a full day, for instance from 86399.6 seconds; the carry makes that
        // midnight of the next day instead of 24:00:00.
        if (seconds >= 86400) {
            days += 1;
            seconds -= 86400;
        }
        constexpr QDate epoch = QDate::fromJulianDay(2415019); // 1899-12-30, day 0
        // The bound is tested before the cast, because a double too large for the integer type has
        // no defined conversion.
        const QDate date = std::fabs(days) < 1e8 ? epoch.addDays(static_cast<qint64>(days)) : QDate();
        // Years outside 1 to 9999 do not fit the four-digit layout and are left to Qt's
        // formatting.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
            resultText(ctx,
                       dateTimeFromSerial(*serial).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
            return;
        }
        char text[48];
        char* end = text;
        // Serial 2.75 runs through as 1900, 1, 1, 18, 0, 0 and reads 1900/01/01 18:00:00. The zero
        // separator marks the last part, after which nothing is added.
        for (const auto [part, width, separator] :
             {std::tuple{static_cast<long long>(date.year()), 4, '/'},
              std::tuple{static_cast<long long>(date.month()), 2, '/'},
              std::tuple{static_cast<long long>(date.day()), 2, ' '},
              std::tuple{seconds / 3600, 2, ':'}, std::tuple{seconds / 60 % 60, 2, ':'},
              std::tuple{seconds % 60, 2, '\0'}}) {
            end = putDigits(end, static_cast<unsigned long long>(part), width);
            if (separator)
                *end++ = separator;
        }
        resultBytes(ctx, text, static_cast<int>(end - text));
        return;
    }
    // Any other pattern makes the statement fail, so a new one needs its own branch above.
    sqlite3_result_error(ctx, "unsupported format pattern", -1);
}

// The state of a jet_sum or jet_total: whole numbers are summed exactly while they are all
// there is; a decimal value turns the total into the decimal sum of DecimalSum. Zeroed memory
// is the empty state.
struct SumState {
    // SQLite hands out this memory zeroed and no constructor runs, so each member must be valid as
    // all zero bytes.
    DecimalSum decimals;
    long long whole;
    // Set by the first value that is not Null; it tells a group with nothing to add from one whose
    // sum is 0.
    bool any;
    bool inexact; // a decimal value, or whole numbers past the 64-bit range
};

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!state)
        return;
    // Text that looks like a number takes the type of that number here, so '12' is added as a
    // whole number.
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    state->any = true;
    if (type == SQLITE_INTEGER) {
        const long long value = sqlite3_value_int64(argv[0]);
        // Whole numbers also go into the decimal sum, so it is complete if a decimal turns up
        // later: 1, 2, 0.5 leaves whole at 3 and the decimals at 3.5, which is the result.
        state->decimals.add(static_cast<double>(value));
        // After an overflow whole holds a wrapped value; the flag keeps sumFinal from reading it.
        if (!state->inexact && __builtin_add_overflow(state->whole, value, &state->whole))
            state->inexact = true;
        return;
    }
    state->decimals.add(sqlite3_value_double(argv[0]));
    state->inexact = true;
}

template <bool Total>
void sumFinal(sqlite3_context* ctx) {
    // A size of 0 asks for existing memory without making any, so a group without rows gives a
    // null pointer.
    const auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->any) {
        // With nothing to add, jet_sum gives Null and jet_total 0. jet_total answers with a
        // floating-point number in each case, jet_sum with an integer as long as the sum is exact.
        if (Total)
            sqlite3_result_double(ctx, 0);
        else
            sqlite3_result_null(ctx);
    } else if (!state->inexact && !Total) {
        sqlite3_result_int64(ctx, state->whole);
    } else {
        sqlite3_result_double(ctx, state->decimals.total());
    }
}

struct FunctionEntry {
    const char* name;
    int arity;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite refuses a call with another number of arguments than the arity given here, which is why
// the functions index argv without looking at the count.
const FunctionEntry kFunctions[] = {
    {"jet_like", 2, &jetLike},           {"jet_str", 2, &jetStr},
    {"jet_year", 1, &jetDatePart<0>},    {"jet_month", 1, &jetDatePart<1>},
    {"jet_day", 1, &jetDatePart<2>},     {"jet_left", 2, &jetLeftRight<true>},
    {"jet_right", 2, &jetLeftRight<false>}, {"jet_trim", 1, &jetTrim},
    {"jet_ucase", 1, &jetUcase},         {"jet_timeserial", 3, &jetTimeserial},
    {"jet_format", 2, &jetFormat},
};

} // namespace

bool registerDialectFunctions(sqlite3* db) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("hu", &status);
    if (U_FAILURE(status) || !collator)
        return false;
    // Secondary strength ignores case but not accents: alma equals ALMA, while kor and kór differ.
    // Indexes built with HU depend on this order.
    ucol_setStrength(collator, UCOL_SECONDARY);
    if (sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, collator, &compareHungarian,
                                    &closeCollator) != SQLITE_OK) {
        // SQLite does not call the destructor when registering a collation fails, so the collator
        // is closed here; after success it belongs to the connection.
        ucol_close(collator);
        return false;
    }
    for (const auto& [name, final] : {std::pair{"jet_sum", &sumFinal<false>},
                                        std::pair{"jet_total", &sumFinal<true>}})
        if (sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                                       nullptr, &sumStep, final, nullptr) != SQLITE_OK)
            return false;
    // A failure returns at once and leaves what was registered before it in place, so false means
    // a connection that is only partly set up.
    for (const FunctionEntry& f : kFunctions) {
        if (sqlite3_create_function_v2(db, f.name, f.arity,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, f.function, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace vantor::sql
