/*
 * Checks the conversion routines that the program's values pass through: number texts with a
 * decimal comma, date serials, defaults for Null, trip group ids and writes into typed fields.
 * Most tests walk a table of inputs and expected results, with the case's name or text attached to
 * a failure. Null, Empty and the empty text are kept apart throughout, as the routines treat them
 * differently.
 */
#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Conversion.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

namespace vantor {
namespace {

// One row runs one routine on one value, so the three routines of the same signature can share a
// table.
struct NullCase {
    const char* name;
    Value (*routine)(const Value&);
    Value in;
    Value expected;
};

// Computed while this file's statics are initialised, possibly before the library's own.
const double kSerialAtStartup = dateSerial(QDate(2020, 1, 1));

// Numbers as the program writes them are read by a short path; it must give the very double
// the full reading gives, and leave every other text to it.
TEST(FuncsTest, ParsesNumbersAsWrittenToTheSameDouble) {
    // nullopt stands for a text that must be refused. The comma is the decimal separator, so
    // "2,25" is 2.25 while "1.5" is no number at all; a lone comma or sign has no digit and is
    // refused too.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"12", 12},
        {"-3", -3},
        {"2,25", 2.25},
        {"007", 7},
        {"5,", 5},
        {"-0", -0.0},
        {",5", 0.5},
        {" 12 ", 12},
        {"+4", 4},
        {"1,5e2", 150},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"-", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = parseNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read && c.expected)
            EXPECT_EQ(*read, *c.expected) << c.text;
    }
    // -0.0 compares equal to 0, so the table cannot tell whether the sign was kept; the sign bit
    // can.
    EXPECT_TRUE(std::signbit(*parseNumber("-0")));
    // Times, costs and long fractions: bit for bit what Qt reads from the same digits.
    for (long long i = 0; i < 20000; ++i) {
        // Multiplying by a prime and taking the remainder by another spreads 20000 different
        // values below 1000003. For i = 1, n is 7919, which gives the texts "79,19" and
        // "-919,829348951". The padding to two digits in the first form matters: a remainder of 5
        // must be written "05", not "5".
        const long long n = i * 7919 % 1000003;
        for (const QString& text :
             {QStringLiteral("%1,%2").arg(n / 100).arg(n % 100, 2, 10, QLatin1Char('0')),
              QStringLiteral("-%1,%2").arg(n % 1000).arg(n * 104729 % 100000000007LL)}) {
            const auto read = parseNumber(text);
            ASSERT_TRUE(read) << text.toStdString();
            EXPECT_EQ(*read, QString(text).replace(',', '.').toDouble()) << text.toStdString();
        }
    }
}

// The constant was computed before main(), so it is right only if dateSerial() does not rely on
// another static that may not be initialised yet. Day 0 is 30 December 1899, and the time is the
// fraction of the day: noon adds 0.5.
TEST(FuncsTest, DateSerialsCountFromTheEpochEvenDuringStaticInitialisation) {
    EXPECT_EQ(kSerialAtStartup, 43831);
    EXPECT_EQ(dateSerial(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(dateSerial(QDate(2013, 3, 7), QTime(12, 0)), 41340.5);
}

// Null becomes the routine's default, while a text that cannot be read, such as "abc" or "",
// becomes Empty and not 0. Empty itself gives 0 in NullToZero.
TEST(FuncsTest, NullToDefaultRoutines) {
    const double march7 = dateSerial(QDate(2013, 3, 7));
    const double withTime = dateSerial(QDate(2013, 3, 7), QTime(10, 30));
    const NullCase cases[] = {
        {"zero of Null is the whole number 0", NullToZero, Value::null(), Value::int16(0)},
        {"zero of a decimal-comma text", NullToZero, Value::text("12,5"), Value::real(12.5)},
        {"zero of the empty text is Empty", NullToZero, Value::text(""), Value()},
        {"zero of a word is Empty", NullToZero, Value::text("abc"), Value()},
        {"zero of True is -1", NullToZero, Value::boolean(true), Value::real(-1)},
        {"zero of Empty is 0", NullToZero, Value(), Value::real(0)},
        {"today of a date keeps its time", NullToToday, Value::date(withTime), Value::date(withTime)},
        {"today of a short-date text", NullToToday, Value::text("2013. 03. 07."), Value::date(march7)},
        {"today of the empty text is Empty", NullToToday, Value::text(""), Value()},
        {"today of a number is a day count", NullToToday, Value::int32(2), Value::date(2)},
        {"text of Null is empty", NullToText, Value::null(), Value::text("")},
        {"text of 10.30 drops the trailing zero", NullToText, Value::real(10.30), Value::text("10,3")},
        {"text of a whole number has no separator", NullToText, Value::int32(42), Value::text("42")},
        {"text of a date is the short date", NullToText, Value::date(march7), Value::text("2013.03.07.")},
        {"text of a date with time", NullToText, Value::date(withTime), Value::text("2013.03.07. 10:30:00")},
        {"text of True", NullToText, Value::boolean(true), Value::text("True")},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.routine(c.in), c.expected);
    }
    // Stands outside the table because its expected value depends on the day of the run.
    EXPECT_EQ(NullToToday(Value::null()), Value::date(todaySerial()));
}

// The values are global, so the test first makes two of them differ from their start values;
// otherwise a reset that did nothing would pass.
TEST(FuncsTest, ProgramValuesStartEmpty) {
    programValues().HandOverDone = 1;
    programValues().OperatorName = "x";
    resetProgramValues();
    EXPECT_EQ(programValues().HandOverDone, 0);
    EXPECT_TRUE(programValues().OperatorName.isEmpty());
    EXPECT_EQ(programValues().DailyAllowanceRate, 0.0);
}

// The id joins year, month and day without leading zeros, followed by the seconds since midnight.
// 1 November 2013 and 11 January 2013 both begin with "2013111", and at ten o'clock both go on
// with "36000", so the id alone cannot tell the two days apart.
TEST(FuncsTest, TripGroupIdsAreAmbiguousSoTheyAreChecked) {
    const QDateTime november1(QDate(2013, 11, 1), QTime(10, 0, 0));
    const QDateTime january11(QDate(2013, 1, 11), QTime(10, 0, 0));
    EXPECT_EQ(tripGroupIdAt(november1), "2013111" + QString("36000"));
    EXPECT_EQ(tripGroupIdAt(november1), tripGroupIdAt(january11));
    // The limit of seven digits counts those before the comma as well: 1234,567 keeps its
    // milliseconds, 36000.567 is rounded to "36000,57", and 86399.999 becomes "86400".
    const struct {
        QTime time;
        const char* seconds; // seven significant digits at most
    } times[] = {
        {QTime(0, 0, 1, 500), "1,5"},        {QTime(0, 20, 34, 567), "1234,567"},
        {QTime(0, 1, 0, 5), "60,005"},       {QTime(2, 46, 39, 999), "9999,999"},
        {QTime(8, 15, 30, 250), "29730,25"}, {QTime(10, 0, 0, 567), "36000,57"},
        {QTime(23, 59, 59, 999), "86400"},
    };
    for (const auto& t : times)
        EXPECT_EQ(tripGroupIdAt(QDateTime(QDate(2013, 3, 7), t.time)),
                  "201337" + QString(t.seconds))
            << t.seconds;

    // Fifty ids are asked for in quick succession, so many would fall on the same moment; the
    // callback reports those already used, and a fresh one must come back each time.
    std::set<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = NewTripGroupId([&](const QString& k) { return seen.count(k) > 0; });
        EXPECT_TRUE(seen.insert(key).second) << "repeated key " << key.toStdString();
    }
    // Refuses the id of the present moment and any that sorts before it as text, so the function
    // has to move on to a later one.
    const QString taken = tripGroupIdAt(QDateTime::currentDateTime());
    EXPECT_NE(NewTripGroupId([&](const QString& k) { return k <= taken || seen.count(k); }), taken);
}

// An error of 0 means success; for the other cases the stored value is not looked at.
struct ConversionCase {
    const char* name;
    const char* declared;
    Value in;
    bool fromControl;
    int error;
    Value stored;
};

// The same empty text has two meanings: from an emptied box it stores Null, from code it is a
// conversion error. fromControl is what separates them.
TEST(ConversionTest, WritesFollowTheFieldType) {
    const ConversionCase cases[] = {
        {"decimal comma into a number", "DOUBLE", Value::text("12,5"), false, 0, Value::real(12.5)},
        {"zero text into a number", "DOUBLE", Value::text("0"), false, 0, Value::real(0)},
        {"point is no decimal separator", "DOUBLE", Value::text("12.5"), false, ErrConversion, {}},
        {"emptied box stores Null", "DOUBLE", Value::text(""), true, 0, Value::null()},
        {"empty text from code fails", "LONG", Value::text(""), false, ErrConversion, {}},
        {"whole number rounds", "LONG", Value::real(2.6), false, 0, Value::int32(3)},
        {"short overflows", "SHORT", Value::int32(40000), false, ErrConversion, {}},
        {"label text 1 sets True", "BIT", Value::text("1"), false, 0, Value::boolean(true)},
        {"zero sets False", "BIT", Value::int32(0), false, 0, Value::boolean(false)},
        {"Null Boolean stays False", "BIT", Value::null(), false, 0, Value::boolean(false)},
        {"word into Boolean fails", "BIT", Value::text("igen?"), false, ErrConversion, {}},
        {"short date into date", "DATETIME", Value::text("2013.12.31."), false, 0,
         Value::date(dateSerial(QDate(2013, 12, 31)))},
        {"older spaced short date into date", "DATETIME", Value::text("2013. 12. 31."), false, 0,
         Value::date(dateSerial(QDate(2013, 12, 31)))},
        {"compact date without zeros into date", "DATETIME", Value::text("2013.1.5"), false, 0,
         Value::date(dateSerial(QDate(2013, 1, 5)))},
        {"impossible day into date fails", "DATETIME", Value::text("2013.02.30."), false,
         ErrConversion, {}},
        {"text at its length", "TEXT(3)", Value::text("abc"), false, 0, Value::text("abc")},
        {"text over its length", "TEXT(3)", Value::text("abcd"), false, ErrTextTooLong, {}},
        {"number into text", "TEXT(10)", Value::real(2.5), false, 0, Value::text("2,5")},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        db::ColumnInfo column;
        column.name = "mezo";
        // Takes the length out of the declaration as well, so "TEXT(3)" lets "abc" through and
        // refuses "abcd".
        column.type = db::fieldTypeFromDeclared(c.declared, &column.maxLength);
        Value stored;
        const Status status = convertForField(column, c.in, c.fromControl, &stored);
        EXPECT_EQ(status.number(), c.error);
        if (c.error == 0)
            EXPECT_EQ(stored, c.stored);
    }
}

} // namespace
} // namespace vantor
