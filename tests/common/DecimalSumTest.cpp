/*
 * Totals of values with two decimals must read as the decimal sum, without the drift that adding
 * binary doubles can bring. DecimalSum is tried directly first, against totals counted in whole
 * cents. The same is then asked of SQL, through a recordset's sum and through jet_total on the
 * connection underneath. Results are mostly compared as formatted text, which is where a stray
 * last digit would show.
 */
#include "DataFolder.h"

#include "core/DecimalSum.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantor {
namespace {

// Values with two decimals, spread like litres and costs of legs; their exact total in cents.
std::vector<double> legValues(int count, int step, long long* cents) {
    std::vector<double> values;
    *cents = 0;
    for (int i = 1; i <= count; ++i) {
        // Gives 1 to 9973 cents, that is 0.01 to 99.73. With step 4391 the first value is 4391 + 1
        // = 4392 cents, or 43.92. As 9973 is prime and both counts used are below it, no value
        // repeats within a list.
        const long long value = (i * step) % 9973 + 1;
        values.push_back(static_cast<double>(value) / 100);
        *cents += value;
    }
    return values;
}

// The decimal text of a count of cents: one division gives the nearest double to it.
QString centsText(long long cents) {
    return formatNumber(static_cast<double>(cents) / 100);
}

TEST(DecimalSumTest, TotalsStoredDecimalsAsTheirDecimalSum) {
    long long cents228 = 0;
    long long cents5306 = 0;
    // The counts of cents are filled in by these calls, so they have to come before the table of
    // cases that reads them.
    const std::vector<double> litres = legValues(228, 4391, &cents228);
    const std::vector<double> fuel = legValues(5306, 7919, &cents5306);
    struct Case {
        const char* name;
        std::vector<double> values;
        QString expected;
    };
    // The cases also guard against rounding everything to two decimals: 1.23456789 + 1 must keep
    // all eight. With mixed signs, -19.88 + 10 - 0.1 gives -9.98.
    const Case cases[] = {
        {"a hundred legs of 19,88", std::vector<double>(100, 19.88), QStringLiteral("1988")},
        {"228 legs with two decimals", litres, centsText(cents228)},
        {"5,306 legs with two decimals", fuel, centsText(cents5306)},
        {"whole numbers stay whole", {31153, 6005735, -1}, QStringLiteral("6036887")},
        {"one and two decimals", {0.1, 0.2, 0.05}, QStringLiteral("0,35")},
        {"a negative total", {-19.88, 10, -0.1}, QStringLiteral("-9,98")},
        {"nothing added", {}, QStringLiteral("0")},
        {"a value of many decimals keeps them", {1.23456789, 1}, QStringLiteral("2,23456789")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sum for each case. For the empty list the loop adds nothing, and the total of an
        // untouched sum must be 0.
        DecimalSum sum;
        for (const double value : c.values)
            sum.add(value);
        EXPECT_EQ(formatNumber(sum.total()), c.expected);
    }
}

TEST(DecimalSumTest, SqlTotalsGiveTheDecimalSum) {
    // Declared first and so destroyed last, after the database and the statements that use the
    // folder.
    test::DataFolder folder;
    Status status;
    const std::shared_ptr<Database> database =
        Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    db::DbError error;
    // The recursive part counts from 1 to 100 and inserts one leg for each number: 100 × 310 km =
    // 31000 and 100 × 19.88 litres = 1988. Dátum is not given a value, which the last check
    // depends on.
    ASSERT_TRUE(database->connection().exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "INSERT INTO Utak (\"CsoportAzonositó\", \"TávolságKm\", \"FogyasztottLiter\") "
            "SELECT 'G1', 310, 19.88 FROM n"),
        &error))
        << error.message.toStdString();

    // The trip group's totals, in the program's SQL.
    const auto totals = database->openRecordset(
        QStringLiteral("select sum(TávolságKm) as tav, sum(FogyasztottLiter) as FoL from Utak "
                       "where CsoportAzonositó = 'G1'"),
        &status);
    ASSERT_TRUE(totals) << status.text().toStdString();
    ASSERT_TRUE(totals->moveFirst().ok());
    Value value;
    ASSERT_TRUE(totals->fieldAt(0, 0, &value).ok());
    EXPECT_EQ(value.toDisplayText(), QStringLiteral("31000"));
    ASSERT_TRUE(totals->fieldAt(0, 1, &value).ok());
    EXPECT_EQ(value.toDisplayText(), QStringLiteral("1988"));

    // The queries window's totals line reads the engine's totals directly.
    db::Statement line = database->connection().prepare(
        QStringLiteral("SELECT jet_total(\"FogyasztottLiter\"), jet_total(\"Dátum\") FROM Utak"),
        &error);
    ASSERT_TRUE(line.valid()) << error.message.toStdString();
    // An aggregate without GROUP BY gives one row even when there is nothing to add up.
    ASSERT_EQ(line.step(), db::Statement::Step::Row);
    EXPECT_EQ(formatNumber(line.columnDouble(0)), QStringLiteral("1988"));
    EXPECT_EQ(line.columnDouble(1), 0) << "a total over Nulls only is 0";
}

} // namespace
} // namespace vantor
