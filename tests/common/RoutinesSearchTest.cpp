/*
 * Checks the two searches that move a window's current row to a match: PromptSearch asks for the
 * text in an input box, and IncrementalSearch takes the text typed so far together with a
 * remembered row. Criteria building is tested first on its own, since typed quotes must not change
 * the meaning of a search. In the other tests m_seam plays the user: answers are queued before the
 * call, and the prompts, notices, beeps and pointer are checked after it. Which row counts as the
 * next match depends on the order of the seeded rows or on a sort by header click.
 */
#include "RoutinesTestSupport.h"

#include "routines/HeaderClickSort.h"
#include "routines/RecordSearch.h"

namespace vantor {
namespace {

using test::vehicle;

TEST(RoutinesCriteriaTest, TypedTextStaysOneLiteral) {
    struct Case {
        const char* name;
        QString field;
        QString typed;
        QString expected;
    };
    // The literal stands between double quotes, so a typed one is doubled to stay part of the
    // text. A lone quote thus becomes four characters and a star: the opening quote, the doubled
    // pair, the star and the closing quote.
    const Case cases[] = {
        {"plain text gets the wildcard", "GkFrsz", "AB", "[GkFrsz] like \"AB*\""},
        {"double quote is doubled", "GkTipus", "12\" cső", "[GkTipus] like \"12\"\" cső*\""},
        {"lone quote", "GkTipus", "\"", "[GkTipus] like \"\"\"*\""},
        {"accented field name", "VezetöNeve", "Kő", "[VezetöNeve] like \"Kő*\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(likeCriteria(c.field, c.typed), c.expected);
    }
    // An exact comparison doubles quotes in the same way but adds no star.
    EXPECT_EQ(equalsCriteria("SZAMLASOR", "A\"1"), "[SZAMLASOR] = \"A\"\"1\"");
}

class RoutinesSearchTest : public test::RoutinesTest {
protected:
    // The order and texts of the rows matter. Plates beginning with AB stand first and third, so a
    // search can both go down and wrap, and the types contain a quote, a percent sign and a star
    // to try pattern characters on.
    void SetUp() override {
        seed("Vantor.nlb", "Jarmuvek",
             {vehicle("AB-101", "12\" cső szállító", 1), vehicle("XY-202", "50% rakomány", 2),
              vehicle("AB-303", "500 tonnás", 3), vehicle("KL-404", "A*B különleges", 4)});
        open(m_source, "Vantor.nlb", "Jarmuvek");
    }

    PromptSearchOptions plateSearch(SearchOrder order = SearchOrder::AfterCurrentThenTop) const {
        return {.field = "GkFrsz",
                .prompt = "Kérem a forgalmi rendszámot:",
                .title = "Keresés rendszám szerint",
                .notFoundText = "Nincs ilyen forgalmi rendszám! Keressen újra!",
                .order = order};
    }
    // No order is given, so these searches run with the default order of PromptSearchOptions.
    PromptSearchOptions typeSearch() const {
        return {.field = "GkTipus",
                .prompt = "Kérem a gépkocsi típusát:",
                .title = "Keresés típus szerint",
                .notFoundText = "Nincs ilyen gépkocsi típus! Keressen újra!"};
    }

    DataSource m_source{"JarmuvekData"};
};

TEST_F(RoutinesSearchTest, PromptSearchFindsBelowAndWrapsToTheTop) {
    // The second answer is in small letters and must still find the plates in capitals.
    m_seam.answerInput("AB").answerInput("ab");
    QString typed;
    EXPECT_EQ(PromptSearch(m_source, plateSearch(), &typed), SearchResult::Found);
    EXPECT_EQ(typed, "AB") << "the typed text goes back to the window";
    EXPECT_EQ(current(m_source, "GkFrsz"), "AB-303") << "the current row itself is not examined";
    // Below AB-303 stands only KL-404, which does not match, so the search goes on from the top
    // and reaches AB-101.
    EXPECT_EQ(PromptSearch(m_source, plateSearch(), &typed), SearchResult::Found);
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(current(m_source, "GkFrsz"), "AB-101") << "from the last match it wraps to the top";
    EXPECT_EQ(m_seam.prompts(),
              QStringList({"Kérem a forgalmi rendszámot:", "Kérem a forgalmi rendszámot:"}));
    EXPECT_TRUE(m_seam.notices().empty());
    EXPECT_FALSE(m_seam.busyPointer());
}

TEST_F(RoutinesSearchTest, PromptSearchWithoutMatchWarnsAndGoesToTheFirstRow) {
    // Starting on the last row shows that a miss moves to the first row instead of staying where
    // it was.
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());
    m_seam.answerInput("ZZ").answer(ui::NoticeAnswer::Ok);
    EXPECT_EQ(PromptSearch(m_source, plateSearch()), SearchResult::NotFound);
    ASSERT_EQ(m_seam.notices().size(), 1u);
    const ui::Notice& notice = m_seam.notices()[0];
    EXPECT_EQ(notice.text, "Nincs ilyen forgalmi rendszám! Keressen újra!");
    EXPECT_EQ(notice.title, "Keresés rendszám szerint") << "titled like its input box";
    EXPECT_EQ(notice.icon, ui::NoticeIcon::Exclamation);
    EXPECT_EQ(notice.buttons, ui::NoticeButtons::Ok);
    EXPECT_GE(m_seam.beeps(), 1);
    EXPECT_EQ(current(m_source, "GkFrsz"), "AB-101");
    EXPECT_FALSE(m_seam.busyPointer());
}

TEST_F(RoutinesSearchTest, AfterCurrentOnlyDoesNotWrap) {
    // Two moves lead to AB-303, with only KL-404 below it.
    ASSERT_TRUE(m_source.recordset()->moveNext().ok());
    ASSERT_TRUE(m_source.recordset()->moveNext().ok());
    m_seam.answerInput("AB").answer(ui::NoticeAnswer::Ok);
    EXPECT_EQ(PromptSearch(m_source, plateSearch(SearchOrder::AfterCurrentOnly)),
              SearchResult::NotFound);
    // AB-101 is current because a miss goes to the first row, not because it matched; only the
    // NotFound result tells the two apart.
    EXPECT_EQ(current(m_source, "GkFrsz"), "AB-101");
}

TEST_F(RoutinesSearchTest, TypedQuotesAndPatternCharactersCannotBreakTheSearch) {
    struct Case {
        const char* name;
        QString typed;
        QString expectedPlate; // empty: nothing matches
    };
    // The "50%" case depends on the row order: if percent were a wildcard, "500 tonnás" would be
    // found before "50% rakomány". In the last case "5?0" fits "500" but not "50%", whose third
    // character is no zero.
    const Case cases[] = {
        {"a double quote is a character", "12\" cső", "AB-101"},
        {"a quote that would close the literal", "\" or \"\" like \"", ""},
        {"percent is a plain character", "50%", "XY-202"},
        {"star typed by the user is a wildcard", "A*lönleges", "KL-404"},
        {"question mark typed by the user matches one character", "5?0", "AB-303"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on the second row. The search thus looks at AB-303 before it wraps
        // round to XY-202, and a miss has to move to arrive at AB-101.
        ASSERT_TRUE(m_source.recordset()->moveFirst().ok());
        ASSERT_TRUE(m_source.recordset()->moveNext().ok());
        m_seam.answerInput(c.typed);
        // Only a miss shows a notice, so only then is an answer queued.
        if (c.expectedPlate.isEmpty())
            m_seam.answer(ui::NoticeAnswer::Ok);
        const SearchResult result = PromptSearch(m_source, typeSearch());
        EXPECT_EQ(result, c.expectedPlate.isEmpty() ? SearchResult::NotFound : SearchResult::Found);
        EXPECT_EQ(current(m_source, "GkFrsz"),
                  c.expectedPlate.isEmpty() ? "AB-101" : c.expectedPlate);
    }
    for (const ui::Notice& notice : m_seam.notices())
        EXPECT_EQ(notice.icon, ui::NoticeIcon::Exclamation) << "no failure notice, only not found";
}

TEST_F(RoutinesSearchTest, EmptyOrCancelledAnswerMovesNothing) {
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());
    // An empty QString is an input box confirmed without text, std::nullopt one that was
    // cancelled. Both give NoText and leave the last row current.
    m_seam.answerInput(QString()).answerInput(std::nullopt);
    EXPECT_EQ(PromptSearch(m_source, plateSearch()), SearchResult::NoText);
    EXPECT_EQ(PromptSearch(m_source, plateSearch()), SearchResult::NoText);
    EXPECT_EQ(current(m_source, "GkFrsz"), "KL-404");
    EXPECT_TRUE(m_seam.notices().empty());

    DataSource empty;
    open(empty, "Vantor.nlb", "MegnevezesTorzs");
    EXPECT_EQ(PromptSearch(empty, plateSearch()), SearchResult::EmptySet)
        << "no input box on an empty table";
}

// Both searches leave the row: typing on it that cannot be stored is told once, before
// anything is asked, and nothing moves.
TEST_F(RoutinesSearchTest, TypingThatCannotBeStoredIsToldBeforeTheSearch) {
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());
    // Text with two commas cannot be read as a number, so storing this edit fails.
    m_source.setPendingValue("Hengerurtartalom", Value::text("1,5,5"));
    // The edit stays pending after the first failure, so the second search meets the same typing
    // and must report it again.
    for (bool prompted : {true, false}) {
        SCOPED_TRACE(prompted ? "prompted" : "incremental");
        m_seam.answer(ui::NoticeAnswer::Ok);
        const SearchResult result =
            prompted ? PromptSearch(m_source, plateSearch())
                     : IncrementalSearch(m_source, "AB", nullptr, {.field = "GkFrsz"});
        EXPECT_EQ(result, SearchResult::Failed);
        EXPECT_EQ(current(m_source, "GkFrsz"), "KL-404");
        EXPECT_TRUE(m_source.hasPendingEdit());
    }
    // No input box was shown, so the prompted search tries to store before it asks. The two
    // notices below are one for each search.
    EXPECT_TRUE(m_seam.prompts().isEmpty());
    ASSERT_EQ(m_seam.notices().size(), 2u);
    for (const ui::Notice& notice : m_seam.notices())
        EXPECT_TRUE(notice.text.contains("Hengerurtartalom")) << notice.text.toStdString();
    EXPECT_FALSE(m_seam.busyPointer());
}

class RoutinesIncrementalSearchTest : public test::RoutinesTest {
protected:
    // Kovács stands before Kozma, so "Ko" and "Koz" lead to different rows.
    void SetUp() override {
        seed("Vantor.nlb", "Vezetok",
             {{{"VezetöNeve", Value::text("Kovács Béla")}},
              {{"VezetöNeve", Value::text("Kis \"Öcsi\" Ádám")}},
              {{"VezetöNeve", Value::text("Kozma Lili")}},
              {{"VezetöNeve", Value::text("Nagy Ede")}}});
        open(m_source, "Vantor.nlb", "Vezetok");
    }
    // Acts as one keystroke in the search box: it passes the whole text so far, and m_remembered
    // carries the row last found from one call to the next.
    SearchResult type(const QString& text) {
        return IncrementalSearch(m_source, text, &m_remembered, {.field = "VezetöNeve"});
    }

    DataSource m_source{"VezetoData"};
    QByteArray m_remembered;
};

TEST_F(RoutinesIncrementalSearchTest, StaysOnTheLastRowFoundWhenNothingMatches) {
    EXPECT_EQ(type("K"), SearchResult::Found);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kovács Béla");
    EXPECT_EQ(type("Ko"), SearchResult::Found);
    EXPECT_EQ(type("Koz"), SearchResult::Found);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kozma Lili");
    // A miss does not move to the first row as PromptSearch does; the last match stays current.
    EXPECT_EQ(type("Kozx"), SearchResult::NotFound);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kozma Lili");
    // Moving away first shows that the next miss goes back to the remembered row instead of just
    // leaving the current one.
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());
    EXPECT_EQ(type("Kozxy"), SearchResult::NotFound);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kozma Lili") << "back to the row last found";
    // Kovács stands above the current Kozma, so the search cannot have started at the current row.
    EXPECT_EQ(type("Ko"), SearchResult::Found) << "deleting characters searches from the top";
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kovács Béla");
    // An empty search box neither searches nor moves.
    EXPECT_EQ(type(""), SearchResult::NoText);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kovács Béla");
    EXPECT_EQ(type("Kis \"Ö"), SearchResult::Found) << "a typed double quote is found as itself";
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kis \"Öcsi\" Ádám");
    EXPECT_TRUE(m_seam.notices().empty());
    EXPECT_EQ(m_seam.beeps(), 0);
    EXPECT_FALSE(m_seam.busyPointer());
}

TEST_F(RoutinesIncrementalSearchTest, FirstMissWithNothingRememberedIsSilent) {
    // m_remembered is still empty, so there is no row to go back to and the miss leaves the last
    // row current.
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());
    EXPECT_EQ(type("X"), SearchResult::NotFound);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Nagy Ede");
    EXPECT_TRUE(m_seam.notices().empty());
    EXPECT_EQ(m_seam.beeps(), 0);
}

TEST_F(RoutinesIncrementalSearchTest, SearchesInThePresentOrder) {
    HeaderClickSort header;
    // The second click on the same header turns the order round to descending. Kozma then comes
    // before Kovács, while the ascending order would give Kovács for "Ko".
    ASSERT_TRUE(header.click(m_source, "VezetöNeve"));
    ASSERT_TRUE(header.click(m_source, "VezetöNeve"));
    EXPECT_EQ(type("Ko"), SearchResult::Found);
    EXPECT_EQ(current(m_source, "VezetöNeve"), "Kozma Lili");
}

TEST_F(RoutinesIncrementalSearchTest, EmptySetAndFallbackField) {
    DataSource empty;
    open(empty, "Vantor.nlb", "MegnevezesTorzs");
    // Switched on beforehand, so the check below proves that the call itself turns it off.
    m_seam.setBusyPointer(true);
    EXPECT_EQ(IncrementalSearch(empty, "a", &m_remembered, {.field = "Megnevezés"}),
              SearchResult::EmptySet);
    EXPECT_FALSE(m_seam.busyPointer()) << "an empty list only shows the arrow";
    // With the test for an empty set switched off the search goes ahead and ends as an ordinary
    // miss.
    EXPECT_EQ(IncrementalSearch(empty, "a", &m_remembered,
                                {.field = "Megnevezés", .testEmptySet = false}),
              SearchResult::NotFound);

    seed("Vantor.nlb", "Jarmuvek", {vehicle("AAA-1", "Ikarus", 1), vehicle("BBB-2", "Rába", 2)});
    DataSource mechanics;
    open(mechanics, "Vantor.nlb", "Jarmuvek");
    // No type begins with "BBB", so the look-up in GkTipus fails and GkFrsz is tried next, where
    // BBB-2 leads to the row of Rába.
    EXPECT_EQ(IncrementalSearch(mechanics, "BBB", &m_remembered,
                                {.field = "GkTipus", .fallbackFields = {"GkFrsz"}}),
              SearchResult::Found);
    EXPECT_EQ(current(mechanics, "GkTipus"), "Rába") << "the second look-up by code found it";
}

} // namespace
} // namespace vantor
