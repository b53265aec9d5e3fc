/*
 * Checks the windows that change one value on many articles at once: net price, product fee and
 * currency. The first two get their key and current value through programValues(), which must be
 * filled before the window opens, while the currency window has both codes typed in. A test types
 * the new value, queues the answer to the coming question, presses Command1 and then reads whole
 * columns back from the table. Comparing complete columns shows the changed rows and the untouched
 * ones together.
 */
#include "ArticleOutsideTestSupport.h"
#include "NettoArModositoFormX.h"
#include "PenznemModositoFormX.h"
#include "TermekdijModositoFormX.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using test::articleColumn;

class ArticleOutsideChangesTest : public ::testing::Test {
protected:
    // The member h is built before this body runs, so the harness already exists when the articles
    // are seeded.
    ArticleOutsideChangesTest() {
        resetProgramValues();
        registerArticleWindows();
        test::seedArticles();
    }
    QString label(const char* name) { return h.find<QLabel>(name)->text(); }
    // One text per article row. In the seeded rows the first three belong to A1 and to G1, and the
    // fourth is the outsider that must stay as it was.
    QStringList column(const QString& field) { return articleColumn(h, field); }

    vantor::test::WindowHarness h;
};

TEST_F(ArticleOutsideChangesTest, NetPriceChangesEveryArticleOfTheNumberAndKeepsItsGrossInStep) {
    // The window takes its key and the price for Label6 from here, so both are set before it
    // opens.
    programValues().ArticleModifyKey = "A1";
    programValues().PickedArticleNetPrice = 100;
    NettoArModositoFormX& window = h.open<NettoArModositoFormX>();
    EXPECT_EQ(label("Label2"), "A1");
    EXPECT_EQ(label("Label4"), "3") << "the number is compared without regard to case";
    EXPECT_EQ(label("Label6"), "100");

    h.type("Text1", "80,5");
    // Queued ahead of the click, which raises the Yes/No question and needs the answer at once.
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().notices()[0].buttons, ui::NoticeButtons::YesNo);
    EXPECT_EQ(column("NETTO"), QStringList({"80,5", "80,5", "80,5", "200"}));
    // With 27% VAT 80,5 becomes 80,5 * 1,27 = 102,235, and with 5% it becomes 84,525. The second
    // row has no VAT and keeps its gross of 50; the fourth has another number and keeps 254.
    EXPECT_EQ(column("BRUTTO"), QStringList({"102,235", "50", "84,525", "254"}))
        << "the gross follows the net where VAT is above 0, to 15 digits as the save writes it";
}

TEST_F(ArticleOutsideChangesTest, NetPriceThroughTheArticleMasterSurvivesItsSave) {
    // With a purchase price and a markup the save would work a net price out of them.
    test::execRaw("betarol.mdb", "UPDATE Cikkszám SET BESZNETTO = 80, ARRESSZAZA = 25");
    h.open("cikkszamform");
    h.whenShown("NettoArModositoFormX", [this](ui::Window&) {
        EXPECT_EQ(label("Label4"), "3");
        h.type("Text1", "80,5");
        h.seam().answer(ui::NoticeAnswer::Yes);
        h.click("Command1");
    });
    h.trigger("NettoMod");
    // Proves that the callback above really ran; otherwise its expectations would be passed over
    // in silence.
    EXPECT_EQ(h.pendingWindowActions(), 0);
    EXPECT_EQ(h.seam().notices().size(), 1u) << "no markup question after the confirmed price";
    EXPECT_EQ(column("NETTO"), QStringList({"80,5", "80,5", "80,5", "200"}))
        << "the save after the window keeps the stored net price";
    EXPECT_EQ(column("BRUTTO"), QStringList({"102,235", "50", "84,525", "254"}));
    h.trigger("Kilepes");
}

TEST_F(ArticleOutsideChangesTest, ProductFeeChangesOnlyTheGoodsGroup) {
    // The product fee window uses the same two program values, here with a goods group as the key
    // and the current fee in the price field.
    programValues().ArticleModifyKey = "G1";
    programValues().PickedArticleNetPrice = 5;
    TermekdijModositoFormX& window = h.open<TermekdijModositoFormX>();
    EXPECT_EQ(label("Label4"), "3");
    EXPECT_EQ(label("Label6"), "5");
    h.type("Text1", "12,75");
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(column("TermékdíjTétel"), QStringList({"12,75", "12,75", "12,75", "7"}));
    // The seeded net prices, to show that the fee is written to its own column only.
    EXPECT_EQ(column("NETTO"), QStringList({"100", "50", "10", "200"}));
}

TEST_F(ArticleOutsideChangesTest, RefusalsChangeNothing) {
    // The last two number cases fail at different places. 0,00000001 is itself written with an
    // exponent, as 1e-08. 999999999999999 has 15 digits and passes as a net price, but with 27%
    // VAT its gross is about 1,27e+15, one digit too long.
    struct Case {
        const char* name;
        QString key;
        QString typed;
        bool asked;      // the question is reached (answered No)
        QString refusal; // the start of the refusal's text, when refused
    } cases[] = {
        {"empty key", "", "10", false, "Nincs megadva"},
        {"key without articles", "ZZ", "10", false, "Nincs ilyen"},
        {"no number typed", "A1", "", false, "Adja meg"},
        {"two commas", "A1", "1,2,3", false, "Adja meg"},
        {"a net its box could not show", "A1", "0,00000001", false, "Az eredmény (1e-08)"},
        {"a gross the net would work out that its box could not show", "A1", "999999999999999",
         false, "Az eredmény (1,27e+15) nem írható a bruttó egységár mezőbe"},
        {"question answered No", "A1", "10", true, ""},
    };
    // Read once before the loop, so a change slipping through in one case also fails the cases
    // after it.
    const QStringList before = column("NETTO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programValues().ArticleModifyKey = c.key;
        NettoArModositoFormX& window = h.open<NettoArModositoFormX>();
        // Notices pile up in the harness over the whole loop, so a case is judged by the one it
        // adds.
        const size_t shown = h.seam().notices().size();
        h.type("Text1", c.typed);
        // A case raises a single notice, either a refusal closed with Ok or the question answered
        // No, so one queued answer is enough.
        h.seam().answer(c.asked ? ui::NoticeAnswer::No : ui::NoticeAnswer::Ok);
        h.click("Command1");
        ASSERT_EQ(h.seam().notices().size(), shown + 1);
        EXPECT_TRUE(h.seam().notices().back().text.startsWith(c.refusal));
        EXPECT_TRUE(window.isLoaded()) << "the user may correct the value";
        EXPECT_EQ(column("NETTO"), before);
        h.click("Command2");
        EXPECT_FALSE(window.isLoaded());
    }
    EXPECT_EQ(column("BRUTTO"), QStringList({"127", "50", "10,5", "254"}));
}

TEST_F(ArticleOutsideChangesTest, CurrencyChangeTakesCapitalsAndCountsTheOldCurrency) {
    PenznemModositoFormX& window = h.open<PenznemModositoFormX>();
    h.type("Text1", "h1uf");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "HUF")
        << "a digit is dropped, letters capitalised";
    EXPECT_EQ(h.seam().beeps(), 1);
    // HUF, huf and HUF are counted and the EUR row is not: case does not matter here either.
    EXPECT_EQ(label("Label4"), "3");
    h.type("Text2", "eurx");
    EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), "EUR") << "at most three letters";
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
    // The three counted rows are changed; the second was EUR already.
    EXPECT_EQ(column("PENZNEM"), QStringList({"EUR", "EUR", "EUR", "EUR"}));
}

TEST_F(ArticleOutsideChangesTest, CurrencyRefusalsChangeNothing) {
    // In the third case "huf" turns into HUF as it is typed, so the two boxes hold the same code
    // and no question is asked.
    struct Case {
        const char* name;
        QString from;
        QString to;
        bool asked;
    } cases[] = {
        {"no old currency", "", "EUR", false},
        {"no new currency", "HUF", "", false},
        {"the same currency", "HUF", "huf", false},
        {"a currency no article has", "USD", "EUR", false},
        {"question answered No", "HUF", "EUR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenznemModositoFormX& window = h.open<PenznemModositoFormX>();
        h.type("Text1", c.from);
        h.type("Text2", c.to);
        h.seam().answer(c.asked ? ui::NoticeAnswer::No : ui::NoticeAnswer::Ok);
        h.click("Command1");
        // The icon tells the two outcomes apart: a question was reached, or the input was refused
        // before it.
        EXPECT_EQ(h.seam().notices().back().icon,
                  c.asked ? ui::NoticeIcon::Question : ui::NoticeIcon::Exclamation);
        EXPECT_EQ(column("PENZNEM"), QStringList({"HUF", "EUR", "huf", "HUF"}));
        h.closeBox(window);
    }
}

} // namespace
} // namespace vantor::articles
