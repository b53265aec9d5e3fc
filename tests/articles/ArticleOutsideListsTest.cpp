/*
 * Drives the price list and packaging windows through the test harness and checks both what they
 * show and what ends up in the article table. Each test sets the program values before opening a
 * window, because the window takes its article number, and for the price list its customer, from
 * there. The base fixture resets those values, registers the windows and seeds the articles, while
 * packaging materials are added only by the tests that need them, since one case depends on there
 * being none.
 */
#include "ArticleOutsideTestSupport.h"
#include "CsomagolasFormX.h"
#include "VevoArlistaFormX.h"

#include "recordset/Recordset.h"
#include "ui/DataControl.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using test::articleColumn;

Recordset* setOf(ui::Window& window, const QString& control) {
    ui::DataControl* data = window.dataControl(control);
    return data ? data->recordset() : nullptr;
}

QString current(ui::Window& window, const QString& control, const QString& field) {
    Recordset* set = setOf(window, control);
    Value value;
    if (!set || !set->hasCurrentRow() || !set->field(field, &value))
        return QStringLiteral("<none>");
    return value.toDisplayText();
}

class ArticleOutsideListsTest : public ::testing::Test {
protected:
    ArticleOutsideListsTest() {
        resetProgramValues();
        registerArticleWindows();
        test::seedArticles();
    }
    vantor::test::WindowHarness h;
};

// The seed holds two "A1" rows and one "a1" row, so a count of 3 means the match ignores case.
// They were stored as Zeta, Alfa, Béta, hence the expected order also proves sorting by customer.
// The quotes in the chosen name check that looking it up copes with them.
TEST_F(ArticleOutsideListsTest, PriceListShowsTheNumberByCustomerOnTheCustomersRow) {
    programValues().PriceListArticleNumber = "A1";
    programValues().PriceListCustomer = "Béta \"Kis\" Kft";
    VevoArlistaFormX& window = h.open<VevoArlistaFormX>();
    EXPECT_TRUE(window.form()->windowTitle().endsWith(" - A1"));
    Recordset* set = setOf(window, "CikkszamData");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->recordCount(), 3);
    QStringList customers;
    for (int row = 0; row < set->recordCount(); ++row) {
        Value value;
        ASSERT_TRUE(set->fieldAt(row, set->fieldIndex("VevoNeve"), &value));
        customers << value.toDisplayText();
    }
    EXPECT_EQ(customers, QStringList({"Alfa Bt", "Béta \"Kis\" Kft", "Zeta Kft"}));
    EXPECT_EQ(current(window, "CikkszamData", "VevoNeve"), "Béta \"Kis\" Kft");
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(ArticleOutsideListsTest, PriceListOfAnUnknownCustomerStartsOnTheFirstRow) {
    programValues().PriceListArticleNumber = "B2";
    programValues().PriceListCustomer = "Senki";
    VevoArlistaFormX& window = h.open<VevoArlistaFormX>();
    EXPECT_EQ(setOf(window, "CikkszamData")->recordCount(), 1);
    EXPECT_EQ(current(window, "CikkszamData", "VevoNeve"), "Alfa Bt");
    h.closeBox(window);
}

class ArticleOutsidePackagingTest : public ArticleOutsideListsTest {
protected:
    void seedMaterials() {
        vantor::test::execRaw(
            "betarol.mdb",
            "INSERT INTO Cikkszám (cikkszám, megnevezés, CSKKod, CsomagolóAnyag) VALUES "
            "('M1', 'Doboz', 'CSK1', 1), ('M2', 'Raklap', 'CSK2', 1)");
    }
    QStringList column(const QString& field) { return articleColumn(h, field); }
};

TEST_F(ArticleOutsidePackagingTest, OkAssignsTheMaterialToEveryArticleOfTheNumber) {
    seedMaterials();
    programValues().PickedArticleNumber = "A1";
    CsomagolasFormX& window = h.open<CsomagolasFormX>();
    EXPECT_EQ(h.find<QLabel>("Label2")->text(), "A1");
    Recordset* materials = setOf(window, "CsomagoloData");
    ASSERT_EQ(materials->recordCount(), 2);
    // Rows count from 0, so this selects the second material, M2.
    ASSERT_TRUE(materials->moveTo(1));
    h.type("Text1", "12x34");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "123") << "digits only, at most three";
    h.click("Command1");
    EXPECT_FALSE(window.isLoaded());
    // The four seeded articles come first and M1 and M2 follow, so M2 is the sixth row, which fits
    // the 6 stored here. The last three entries are B2, M1 and M2, which must keep their values.
    EXPECT_EQ(column("CSKID"), QStringList({"6", "6", "6", "", "", ""}));
    EXPECT_EQ(column("CSKKod"), QStringList({"CSK2", "CSK2", "CSK2", "", "CSK1", "CSK2"}));
    EXPECT_EQ(column("DarabszámCsomagban"), QStringList({"123", "123", "123", "", "", ""}));

    CsomagolasFormX& again = h.open<CsomagolasFormX>();
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "123")
        << "the window opens on the present packaging";
    EXPECT_EQ(current(again, "CsomagoloData", "cikkszám"), "M2");
    h.click("Command2");
}

TEST_F(ArticleOutsidePackagingTest, RefusalsStoreNothing) {
    struct Case {
        const char* name;
        bool materials;
        QString article;
        QString pieces;
    } cases[] = {
        {"no packaging material in the table", false, "A1", "5"},
        {"no pieces typed", true, "A1", ""},
        {"an article number no article has", true, "ZZ", "5"},
    };
    // The cases share one database, so the case without materials has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Materials are inserted once; a second insert would add duplicates for the later case.
        if (c.materials && column("CsomagolóAnyag").count("True") == 0)
            seedMaterials();
        programValues().PickedArticleNumber = c.article;
        CsomagolasFormX& window = h.open<CsomagolasFormX>();
        h.type("Text1", c.pieces);
        // The answer has to be queued before the click, which raises the notice.
        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command1");
        EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Exclamation);
        EXPECT_TRUE(window.isLoaded());
        // The joined text is empty only if the field is empty in every row.
        EXPECT_EQ(column("CSKID").join("").size(), 0);
        EXPECT_EQ(column("DarabszámCsomagban").join("").size(), 0);
        h.click("Command2");
    }
}

} // namespace
} // namespace vantor::articles
