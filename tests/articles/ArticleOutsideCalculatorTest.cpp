/*
 * Checks expression evaluation and the calculator window around it. A table of expressions pins
 * the grammar first; the fixture tests then type into Text1, read the result from Label3 and close
 * the window in different ways. The outcome travels through programValues().CalculatorResult,
 * which is set to 99 beforehand so that an untouched value shows up. The last test follows the
 * whole path from cikkszamform, whose Text12 takes the result as purchase price or keeps its old
 * one.
 */
#include "ArticleWindows.h"
#include "KalkulatorFormX.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

TEST(ArticleOutsideCalculatorExpression, ReadsTheRegionalFormAndRefusesMalformedInput) {
    // A blank may stand between tokens but not inside a number: " 1250,5 * 2 " is 2501, "1 250,5"
    // is refused. In the overflow row both factors are 1e300 and fit a double; only their product
    // does not.
    struct Case {
        const char* name;
        QString expression;
        std::optional<double> result;
    } cases[] = {
        {"decimal comma", "12,5", 12.5},
        {"precedence", "2+3*4", 14},
        {"parentheses", "(2+3)*4", 20},
        {"left to right", "100/4/5", 5},
        {"unary minus", "-3+5", 2},
        {"typographic operators", QString::fromUtf8("6×2−1÷2"), 11.5},
        {"blanks", " 1 250,5 * 2 ", std::nullopt},
        {"blanks between tokens", " 1250,5 * 2 ", 2501},
        {"division by zero", "1/0", std::nullopt},
        {"division by a zero expression", "5/(2-2)", std::nullopt},
        {"decimal point is not the regional form", "1.5", std::nullopt},
        {"trailing comma", "5,", std::nullopt},
        {"leading comma", ",5", std::nullopt},
        {"two commas", "1,2,3", std::nullopt},
        {"unclosed parenthesis", "(1+2", std::nullopt},
        {"stray closing parenthesis", "1+2)", std::nullopt},
        {"operator at the end", "1+", std::nullopt},
        {"empty", "", std::nullopt},
        {"letters", "12a", std::nullopt},
        {"nesting beyond the limit", QString(5000, '(') + "1" + QString(5000, ')'), std::nullopt},
        {"overflow", "1" + QString(300, '0') + "*1" + QString(300, '0'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is an empty optional, so one comparison covers both outcomes. The expected
        // numbers are exact in binary, so plain equality will do. 100/4/5 is 25/5 = 5, where
        // grouping from the right would give 125.
        EXPECT_EQ(evaluateExpression(c.expression), c.result);
    }
}

class ArticleOutsideCalculatorTest : public ::testing::Test {
protected:
    ArticleOutsideCalculatorTest() {
        resetProgramValues();
        registerArticleWindows();
        programValues().CalculatorResult = 99; // a stale result of an earlier call
    }
    QString shown() { return h.find<QLabel>("Label3")->text(); }

    test::WindowHarness h;
};

TEST_F(ArticleOutsideCalculatorTest, OkHandsOverTheShownResult) {
    KalkulatorFormX& window = h.open<KalkulatorFormX>();
    h.type("Text1", "1250,5*(1+0,2)");
    EXPECT_EQ(shown(), "1500,6");
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
    // 1,2 has no exact binary form, so the product is compared within a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(programValues().CalculatorResult, 1500.6);
}

TEST_F(ArticleOutsideCalculatorTest, EveryOtherCloseHandsOverZero) {
    const std::function<void(KalkulatorFormX&)> closes[] = {
        [&](KalkulatorFormX&) { h.click("Command2"); },
        [&](KalkulatorFormX&) { h.press("Text1", Qt::Key_Escape); },
        [&](KalkulatorFormX& window) { h.closeBox(window); },
    };
    // Runs parallel to closes by index; a new way of closing needs a name at the same place.
    const char* names[] = {"Mégse", "Esc", "close box"};
    for (size_t i = 0; i < std::size(closes); ++i) {
        SCOPED_TRACE(names[i]);
        // Set again in each round, or the zero left by the previous close would hide one that
        // writes nothing.
        programValues().CalculatorResult = 99;
        KalkulatorFormX& window = h.open<KalkulatorFormX>();
        h.type("Text1", "12");
        closes[i](window);
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(programValues().CalculatorResult, 0.0);
    }
}

TEST_F(ArticleOutsideCalculatorTest, WrongInputShowsNoResultAndOkIsRefused) {
    KalkulatorFormX& window = h.open<KalkulatorFormX>();
    h.type("Text1", "7xy.");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "7");
    EXPECT_EQ(h.seam().beeps(), 3) << "letters and the point are dropped with a beep";

    // Typing appends to what the box holds, so the expression is now 7/0, which has no value.
    h.type("Text1", "/0");
    EXPECT_EQ(shown(), "");
    // Queued before the click, because the notice takes its answer while the click is still being
    // handled.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command1");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Exclamation);
    EXPECT_TRUE(window.isLoaded()) << "OK without a result keeps the window open";

    // Takes off the 0, and the 2 then makes 7/2 = 3,5: the window recovers from a refusal without
    // being reopened.
    h.press("Text1", Qt::Key_Backspace);
    h.type("Text1", "2");
    EXPECT_EQ(shown(), "3,5");
    h.press("Text1", Qt::Key_Return);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_DOUBLE_EQ(programValues().CalculatorResult, 3.5);
}

// The result becomes the purchase price in the regional form; one its box cannot show (an
// exponent) is refused by OK, and the window stays.
TEST_F(ArticleOutsideCalculatorTest, AResultThePurchasePriceCannotShowIsRefused) {
    test::execRaw("betarol.mdb", "INSERT INTO Cikkszám (cikkszám, megnevezés, [mennyiségi egység], "
                                 "BESZNETTO) VALUES ('A1', 'Alma', 'db', 80)");
    h.open("cikkszamform");
    // Registered before the trigger, since this callback works the calculator while CikkFaktor is
    // being handled.
    h.whenShown("KalkulatorFormX", [this](ui::Window& window) {
        // 1 and 40 zeros is 1e40, a valid double, so the refusal comes from the price rule and not
        // from the expression.
        h.type("Text1", "1" + QString(40, '0'));
        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command1");
        EXPECT_TRUE(window.isLoaded());
        ASSERT_EQ(h.seam().notices().size(), 1u);
        EXPECT_EQ(h.seam().notices()[0].text,
                  "Az eredmény (1e+40) nem írható a beszerzési ár mezőbe: legfeljebb 15 értékes "
                  "jegyű, nem negatív szám lehet, tizedesvesszővel.");
        h.find<QLineEdit>("Text1")->clear();
        // Gives 999999999999,5: 13 significant digits, within the 15 that the message allows.
        h.type("Text1", "1999999999999/2");
        h.click("Command1");
        EXPECT_FALSE(window.isLoaded());
    });
    h.trigger("CikkFaktor");
    EXPECT_EQ(h.find<QLineEdit>("Text12")->text(), "999999999999,5");

    // A result handed over by other means is held to the same rule by the article window.
    h.whenShown("KalkulatorFormX", [](ui::Window& window) {
        // Unloading goes first, so that nothing the window writes while closing can replace the
        // 1e40.
        window.unload();
        programValues().CalculatorResult = 1e40;
    });
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("CikkFaktor");
    // One notice is from the calculator's own refusal above, the second from the article window;
    // Text12 keeps the earlier price.
    EXPECT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.find<QLineEdit>("Text12")->text(), "999999999999,5");
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::articles
