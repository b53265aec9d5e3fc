/*
 * Checks the fuel cost worked out from three typed texts, price times consumption times distance
 * divided by 100, and how an amount is written in forints.
 */
#include "FuelCost.h"

#include <gtest/gtest.h>

namespace vantor::shell {
namespace {

// 400 * 7 * 250 / 100 gives 7000, shown as "7 000,00 Ft". An empty optional tells the caller to
// keep the result already shown. The case with 70368744177664, which is 2 to the power 46, is
// refused because doubles from there on lie 1/64 apart, wider than a cent.
TEST(FuelCostTest, CostsAsTyped) {
    // Thousands are parted by a no-break space, so a plain space in the expected text would not
    // match.
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char* name;
        const char* price;
        const char* consumption;
        const char* distance;
        std::optional<QString> cost;
    } cases[] = {
        {"whole numbers", "400", "7", "250", "7" + nbsp + "000,00 Ft"},
        {"decimal comma counts", "400", "6,5", "100", "2" + nbsp + "600,00 Ft"},
        {"decimal point counts too", "400", "6.5", "100", "2" + nbsp + "600,00 Ft"},
        {"small consumption is not rounded away", "500", "0,4", "100", "200,00 Ft"},
        {"blanks are ignored", " 400 ", "7", "1 000", "28" + nbsp + "000,00 Ft"},
        {"empty box keeps the result", "", "7", "250", std::nullopt},
        {"zero keeps the result", "400", "0", "250", std::nullopt},
        {"negative distance keeps the result", "400", "7", "-100", std::nullopt},
        {"not a number keeps the result", "abc", "7", "250", std::nullopt},
        {"large inputs are not cut to 16 bits", "40000", "10", "100000", "400" + nbsp + "000" + nbsp + "000,00 Ft"},
        {"a ten-digit cost", "650", "10", "100000000", "6" + nbsp + "500" + nbsp + "000" + nbsp + "000,00 Ft"},
        {"cents of a cost near the largest shown", "70000000000000,07", "100", "1", "70" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp + "000,07 Ft"},
        {"a cost whose cents a double cannot hold keeps the result", "70368744177664", "100", "1", std::nullopt},
        {"a cost beyond the currency range keeps the result", "1e15", "100", "1000", std::nullopt},
        {"an overflowing cost keeps the result", "1e300", "1e300", "1e300", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fuelCost(c.price, c.consumption, c.distance), c.cost);
    }
}

// The amount is rounded to the cent once: a half cent goes up, where rounding the amount
// times 100 first would have landed on the even cent below.
TEST(FuelCostTest, RoundsTheCentsOnce) {
    const QString nbsp(QChar(0x00A0));
    // Near 7e13 doubles lie 1/128 apart, so .125 is held exactly and is a true half cent. Times
    // 100 they lie 1 apart, and the half would be gone.
    EXPECT_EQ(formatForint(70000000000000.125),
              "70" + nbsp + "000" + nbsp + "000" + nbsp + "000" + nbsp + "000,13 Ft");
    EXPECT_EQ(formatForint(0.125), "0,13 Ft");
    EXPECT_EQ(formatForint(-1234.5), "-1" + nbsp + "234,50 Ft");
}

} // namespace
} // namespace vantor::shell
