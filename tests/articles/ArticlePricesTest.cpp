// The price rules of the article master's save and of its two gross-price boxes, on the box
// texts: the worked examples, with the questions asked and answered.

#include "ArticlePrices.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace vantor::articles {
namespace {

// One save: the box texts before it, the answers to give, and the texts expected afterwards. The
// optional answers also state whether each question may come up at all.
struct SaveCase {
    const char* name;
    PriceBoxes in;
    std::optional<bool> markupAnswer;     // nullopt: the question must not be asked
    std::optional<bool> multiplierAnswer; // nullopt: the question must not be asked
    PriceBoxes out;
};

// The organising fee texts default to empty, so a case that leaves them out expects that gross to
// stay empty.
PriceBoxes prices(const char* net, const char* vat, const char* gross, const char* purchase,
                  const char* markup, const char* multiplier, const char* orgNet = "",
                  const char* orgVat = "", const char* orgGross = "") {
    // Filled by position, so the order here must match the members of PriceBoxes.
    return {QString::fromUtf8(net),      QString::fromUtf8(vat),    QString::fromUtf8(gross),
            QString::fromUtf8(purchase), QString::fromUtf8(markup), QString::fromUtf8(multiplier),
            QString::fromUtf8(orgNet),   QString::fromUtf8(orgVat), QString::fromUtf8(orgGross)};
}

// The order of steps matters. Markup works first: 80 at 25 % gives a net of 100. The multiplier
// then finds a net above 0, so it asks even though the box was empty at the start; Yes gives 80 ×
// 2 = 160 and sets the markup to 0. Gross comes last, from the final net: 1250 at 27 % is 1587,5.
// The organising fee follows its own pair, 200 at 27 % giving 254.
TEST(ArticlePrices, SaveDerivesNetFromPurchaseThenBothGrossPrices) {
    const SaveCase cases[] = {
        {"markup on an empty net price asks nothing", prices("0", "", "", "1000", "25", "0"),
         std::nullopt, std::nullopt, prices("1250", "", "", "1000", "25", "0")},
        {"markup over a net price, Yes clears the multiplier",
         prices("900", "", "", "1000", "25", ""), true, std::nullopt,
         prices("1250", "", "", "1000", "25", "0")},
        {"markup over a net price, No keeps it", prices("900", "", "", "1000", "25", ""), false,
         std::nullopt, prices("900", "", "", "1000", "25", "")},
        {"multiplier alone on an empty net price", prices("0", "", "", "80", "0", "1,27"),
         std::nullopt, std::nullopt, prices("101,6", "", "", "80", "0", "1,27")},
        {"markup sets the net, then the multiplier is asked; Yes clears the markup",
         prices("0", "", "", "80", "25", "2"), std::nullopt, true,
         prices("160", "", "", "80", "0", "2")},
        {"markup then multiplier, No keeps the markup's net", prices("", "", "", "80", "25", "2"),
         std::nullopt, false, prices("100", "", "", "80", "25", "2")},
        {"gross follows the net the save stores", prices("0", "27", "5", "1000", "25", ""),
         std::nullopt, std::nullopt, prices("1250", "27", "1587,5", "1000", "25", "")},
        {"no VAT leaves the gross as it was", prices("100", "", "99", "", "", ""), std::nullopt,
         std::nullopt, prices("100", "", "99", "", "", "")},
        {"zero net leaves the gross as it was", prices("0", "27", "99", "", "", ""), std::nullopt,
         std::nullopt, prices("0", "27", "99", "", "", "")},
        {"unrounded gross", prices("78,740157480315", "27", "", "", "", ""), std::nullopt,
         std::nullopt, prices("78,740157480315", "27", "100", "", "", "")},
        {"organising fee gross from its own VAT box",
         prices("100", "27", "", "", "", "", "200", "27", ""), std::nullopt, std::nullopt,
         prices("100", "27", "127", "", "", "", "200", "27", "254")},
        {"texts that are no number count as 0", prices("abc", "27", "7", "x", "25", ""),
         std::nullopt, std::nullopt, prices("abc", "27", "7", "x", "25", "")},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, since the save rewrites the boxes in place.
        PriceBoxes boxes = c.in;
        bool askedMarkup = false;
        bool askedMultiplier = false;
        const PriceDerivation done = derivePricesOnSave(boxes, [&](PriceQuestion question) {
            if (question == PriceQuestion::Markup) {
                askedMarkup = true;
                // A question the case does not expect is answered No, so the save can finish, and
                // the flag then fails the check below.
                return c.markupAnswer.value_or(false);
            }
            askedMultiplier = true;
            return c.multiplierAnswer.value_or(false);
        });
        EXPECT_EQ(askedMarkup, c.markupAnswer.has_value());
        EXPECT_EQ(askedMultiplier, c.multiplierAnswer.has_value());
        // Focus goes to the net box only when a question was answered Yes; a net derived without
        // asking does not move it.
        EXPECT_EQ(done.netFocus,
                  c.markupAnswer.value_or(false) || c.multiplierAnswer.value_or(false));
        // Texts are compared, not numbers, so the decimal comma and an untouched "abc" or empty
        // box count as well.
        EXPECT_EQ(boxes.net, c.out.net);
        EXPECT_EQ(boxes.gross, c.out.gross);
        EXPECT_EQ(boxes.markup, c.out.markup);
        EXPECT_EQ(boxes.multiplier, c.out.multiplier);
        EXPECT_EQ(boxes.organisingGross, c.out.organisingGross);
    }
}

// Net is gross divided by 1 plus the VAT rate: 127 / 1,27 = 100 and 12,7 / 1,27 = 10. For 100 /
// 1,27 the fifteenth significant digit is a zero and is not shown, which leaves 78,740157480315. A
// net above 0 is never overwritten, and without a gross there is nothing to divide.
TEST(ArticlePrices, LeavingAGrossBoxWorksTheNetBackOnlyOverAnEmptyNet) {
    struct Case {
        const char* name;
        const char* gross;
        const char* vat;
        const char* net;
        const char* expected;
        bool written;
    } const cases[] = {
        {"gross 127 at 27 %", "127", "27", "0", "100", true},
        {"a net above 0 stays", "127", "27", "50", "50", false},
        {"an empty net counts as 0", "254", "27", "", "200", true},
        {"all fifteen digits, no rounding", "100", "27", "0", "78,740157480315", true},
        {"missing VAT divides by 1", "100", "", "0", "100", true},
        {"no gross writes nothing", "", "27", "0", "0", false},
        {"decimal comma in the gross", "12,7", "27", "0", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both input and output: it carries the old net in and the derived one out.
        QString net = QString::fromUtf8(c.net);
        EXPECT_EQ(netFromGrossBox(QString::fromUtf8(c.gross), QString::fromUtf8(c.vat), net),
                  c.written);
        // Checked for unwritten cases too, where the old text must survive exactly; an empty gross
        // leaves "0".
        EXPECT_EQ(net, QString::fromUtf8(c.expected));
    }
}

} // namespace
} // namespace vantor::articles
