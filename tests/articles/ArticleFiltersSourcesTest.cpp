// The record sources of the article filters, run on a small article table: what each one
// selects and in which order, with quotes, wildcards and Hungarian letters in the values.

#include "ArticleFilters.h"

#include "DataFolder.h"
#include "RawSql.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using test::execRaw;

// Gives each test its own copy of the seven seeded articles. A test asks a filter function for a
// record source, runs it through numbers() and compares the article numbers that come back, so
// both the selection and the order are checked against real rows.
class ArticleFiltersSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are near misses of one another: A1 and A2 differ in name only by case, A3 only
        // lacks the apostrophe, and B'3 has a star where C1 has a W. Changing or adding a row can
        // shift the expected lists of several cases. A doubled apostrophe is SQL's way of writing
        // one, so B''3 is stored as B'3.
        execRaw(QStringLiteral("betarol.mdb"),
                QStringLiteral(
                    "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", \"vámtarifaszám\", "
                    "SZJ, VevoNeve, BERKANO, VANTOR) VALUES "
                    "('A1', 'O''Brien fék', '8708', '1', 'Zala Kft.', -1, 0),"
                    "('A2', 'o''brien FÉK', '8708', '2', 'Ábel Bt.', 0, 0),"
                    "('A3', 'OBrien fék', '8708', '3', NULL, 0, 0),"
                    "('B1', 'ablaktörlő', '8512', '12', 'Zala Kft.', -1, 0),"
                    "('B2', 'Ólomakku', '8507', '25', '', 0, 0),"
                    "('B''3', 'olaj 5*40', NULL, '13', 'Ábel Bt.', 0, 0),"
                    "('C1', 'olaj 5W40', '2710', '130', 'Ádám', 0, 0)"));
    }

    // The article numbers the record source selects, in its order.
    QStringList numbers(const QString& source) {
        Status status;
        auto database = Database::open(QStringLiteral("betarol.mdb"), &status);
        EXPECT_TRUE(database) << status.text().toStdString();
        // EXPECT_TRUE only records the failure and goes on, and the ASSERT forms cannot be used in
        // a function that returns a value, so the early return keeps the null pointer from being
        // used.
        if (!database)
            return {};
        auto set = database->openRecordset(source, &status);
        EXPECT_TRUE(set) << source.toStdString() << ": " << status.text().toStdString();
        QStringList out;
        // The empty list returned here cannot pass unnoticed where a test expects no rows: the
        // failed expectation above already fails the test.
        if (!set)
            return out;
        for (int row = 0; row < set->recordCount(); ++row) {
            Value value;
            // Field 0 is taken as the article number, so each source passed in must select that
            // column first.
            set->fieldAt(row, 0, &value);
            out << value.toDisplayText();
        }
        return out;
    }

    // Built with the fixture, so it exists before SetUp writes to betarol.mdb, and it lasts until
    // the test body has ended.
    test::DataFolder m_folder;
};

TEST_F(ArticleFiltersSourcesTest, MenuFiltersSelectTheValueExactlyInTheirOrder) {
    struct Case {
        const char* name;
        MenuFilter filter;
        QString value;
        QStringList expected;
    };
    // The tariff case pins the order by customer: 8708 finds A3 (Null customer), then A2 (Ábel
    // Bt.), then A1 (Zala Kft.), the reverse of their article numbers. The last case shows that
    // folding covers accented letters too, as "ábel bt." finds "Ábel Bt.".
    const Case cases[] = {
        // Names equal but for case tie in the order, so the names' order is not asked for.
        {"an apostrophe in the name stays data; case is folded",
         MenuFilter::Name,
         QStringLiteral("O'Brien fék"),
         {QStringLiteral("A1"), QStringLiteral("A2")}},
        {"the name without the apostrophe is another name",
         MenuFilter::Name,
         QStringLiteral("OBrien fék"),
         {QStringLiteral("A3")}},
        {"an apostrophe in the article number",
         MenuFilter::ArticleNumber,
         QStringLiteral("B'3"),
         {QStringLiteral("B'3")}},
        {"a star is compared as a star, not as a wildcard",
         MenuFilter::Name,
         QStringLiteral("olaj 5*40"),
         {QStringLiteral("B'3")}},
        {"the tariff number lists by customer, then by name",
         MenuFilter::TariffNumber,
         QStringLiteral("8708"),
         {QStringLiteral("A3"), QStringLiteral("A2"), QStringLiteral("A1")}},
        {"an empty value (a Null field) finds only the empty texts",
         MenuFilter::Customer,
         QString(),
         {QStringLiteral("B2")}},
        {"the customer by name",
         MenuFilter::Customer,
         QStringLiteral("ábel bt."),
         {QStringLiteral("A2"), QStringLiteral("B'3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList found = numbers(menuFilterSource(c.filter, c.value));
        // Sorting makes the tied A1 and A2 comparable with the expected list; the other filters
        // keep the order of their source, which is part of what they check.
        if (c.filter == MenuFilter::Name)
            found.sort();
        EXPECT_EQ(found, c.expected);
    }
}

TEST_F(ArticleFiltersSourcesTest, QuickFiltersSelectByTheBeginningInTheirOrder) {
    struct Case {
        const char* name;
        QuickFilter filter;
        QString typed;
        QStringList expected;
    };
    // "OL" leaves out B2, whose name begins with Ó. "olaj 5*4" finds both oils, since the star
    // stands for the star in B'3 and for the W in C1. The service number "1" takes SZJ 1, 12, 13
    // and 130 but not 2, 3 or 25.
    const Case cases[] = {
        {"name beginning: case folded, accents kept",
         QuickFilter::Name,
         QStringLiteral("OL"),
         {QStringLiteral("B'3"), QStringLiteral("C1")}},
        {"an apostrophe typed into the name box",
         QuickFilter::Name,
         QStringLiteral("o'brien f"),
         {QStringLiteral("A1"), QStringLiteral("A2")}},
        {"a typed star is a wildcard",
         QuickFilter::Name,
         QStringLiteral("olaj 5*4"),
         {QStringLiteral("B'3"), QStringLiteral("C1")}},
        {"article numbers by number",
         QuickFilter::ArticleNumber,
         QStringLiteral("b"),
         {QStringLiteral("B'3"), QStringLiteral("B1"), QStringLiteral("B2")}},
        {"the service number box orders by SZJ then name",
         QuickFilter::ServiceNumber,
         QStringLiteral("1"),
         {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("B'3"), QStringLiteral("C1")}},
        {"customer beginning",
         QuickFilter::Customer,
         QStringLiteral("Á"),
         {QStringLiteral("A2"), QStringLiteral("B'3"), QStringLiteral("C1")}},
        {"nothing matches", QuickFilter::Name, QStringLiteral("xyz"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbers(quickFilterSource(c.filter, c.typed)), c.expected);
    }
    // With nothing typed the filter gives the very source that lists all articles; the source
    // texts are compared here, not the rows.
    EXPECT_EQ(quickFilterSource(QuickFilter::Customer, QString()), allArticlesSource());
}

TEST_F(ArticleFiltersSourcesTest, FlagEntriesSelectTheirFlag) {
    EXPECT_EQ(flagFilterEntries(),
              (QStringList{QStringLiteral("Minden adat"), QStringLiteral("BERKANO"),
                           QStringLiteral("TARVEL"), QStringLiteral("VANTOR"),
                           QStringLiteral("DOKMARW"), QStringLiteral("VOLTRIN")}));
    // A set flag is stored as -1, which A1 and B1 have. B1 comes first because the names decide
    // the order: "ablaktörlő" stands before "O'Brien fék".
    EXPECT_EQ(numbers(*flagFilterSource(QStringLiteral("BERKANO"))),
              (QStringList{QStringLiteral("B1"), QStringLiteral("A1")}));
    EXPECT_TRUE(numbers(*flagFilterSource(QStringLiteral("VANTOR"))).isEmpty());
    EXPECT_EQ(flagFilterEmptyText(QStringLiteral("VANTOR")),
              QStringLiteral("Nincs VANTOR cikkszám vagy szolgáltatás!"));
    // "Minden adat" is among the entries but has no flag source of its own. The next check shows
    // that entries are matched with regard to case, unlike the values in the filters above.
    EXPECT_FALSE(flagFilterSource(QStringLiteral("Minden adat")));
    EXPECT_FALSE(flagFilterSource(QStringLiteral("berkano")));
}

TEST(ArticleTariffDescription, ShortOrMissingDescriptionsAreNamedAsMissing) {
    const QString missing = QStringLiteral("Nincs tarifális megnevezése!");
    struct Case {
        const char* name;
        Value description;
        QString expected;
    };
    // The limit lies between one and two characters: "X" counts as missing, while "Xy" is returned
    // unchanged.
    const Case cases[] = {
        {"Null", Value::null(), missing},
        {"empty text", Value::text(QString()), missing},
        {"one character", Value::text(QStringLiteral("X")), missing},
        {"two characters", Value::text(QStringLiteral("Xy")), QStringLiteral("Xy")},
        {"a description", Value::text(QStringLiteral("Fékbetét")), QStringLiteral("Fékbetét")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tariffDescription(c.description), c.expected);
    }
}

} // namespace
} // namespace vantor::articles
