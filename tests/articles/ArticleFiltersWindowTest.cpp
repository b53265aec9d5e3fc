// The article master's filters, searches, header sort and tariff lookup, driven through the
// window as its user drives them.

#include "ArticleWindows.h"
#include "CikkszamFormX.h"

#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using test::execRaw;
using ui::NoticeAnswer;
using ui::NoticeIcon;

// The name under which the new-tariff window is registered.
const char* const kNewTariffWindowName = "NewTariffNumberForm";

// Each row is there for a check. A1 and C1 have names that differ only in letter case and contain
// an apostrophe, doubled here for SQL; A1, B2 and C1 share the tariff 8708; A2 and C1 have a Null
// customer; only A1 carries the BERKANO flag. Changing a row changes the lists the tests expect.
const char* const kArticles =
    "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", \"vámtarifaszám\", ARUKOD, VevoNeve, "
    "BERKANO) VALUES "
    "('A1', 'O''Brien fék', '8708', 'K1', 'Zala Kft.', -1),"
    "('A2', 'Olajszűrő', '8421', 'K2', NULL, 0),"
    "('B1', 'Ablaktörlő', '8512', 'K3', 'Ábel Bt.', 0),"
    "('B2', 'Fékbetét', '8708', 'K4', 'Ábel Bt.', 0),"
    "('C1', 'o''brien FÉK', '8708', 'K5', NULL, 0)";

// Every test gets its own harness and fill flag, opens the window with open(), acts through the
// helpers, and ends by triggering Kilepes. The helpers read the article recordset directly, so a
// check sees the list itself and not what the grid happens to paint.
class ArticleFiltersWindowTest : public ::testing::Test {
protected:
    // Program values outlive a window, so they are reset before each test. Otherwise a value set
    // through programValues() in one test could still be there in the next.
    ArticleFiltersWindowTest() {
        resetProgramValues();
        registerArticleWindows();
    }

    // The rows go in before the window is opened, and once per test: m_filled stops a second
    // open() in the same test from inserting the five articles again.
    CikkszamFormX& open(bool withArticles = true) {
        if (withArticles && !m_filled) {
            execRaw(QStringLiteral("betarol.mdb"), QString::fromUtf8(kArticles));
            m_filled = true;
        }
        return static_cast<CikkszamFormX&>(*h.open(QStringLiteral("cikkszamform")));
    }
    // The cast holds only while the article window is the harness's current window, so the helpers
    // built on it belong before Kilepes or after a new open().
    CikkszamFormX& window() { return static_cast<CikkszamFormX&>(*h.current()); }
    Recordset* set() { return window().articleSet(); }

    // The article numbers of the list, in its order.
    QStringList shown() {
        // A missing recordset gives an empty list, the same result as a filter without matches.
        QStringList out;
        Recordset* articles = set();
        for (int row = 0; articles && row < articles->recordCount(); ++row) {
            Value value;
            articles->fieldAt(row, 0, &value);
            out << value.toDisplayText();
        }
        return out;
    }
    // For checks in which only the selected articles matter and not their order.
    QStringList shownSorted() {
        QStringList out = shown();
        out.sort();
        return out;
    }
    // Without a recordset, a current row or a readable field the answer is a marker that equals no
    // article number, so a comparison fails with a readable text.
    QString current() {
        Value value;
        if (!set() || !set()->hasCurrentRow() || !set()->field(0, &value))
            return QStringLiteral("<none>");
        return value.toDisplayText();
    }
    // Goes by the article number because a row's position changes with every filter and sort.
    // indexOf() gives -1 for a number that is not shown, which the first assertion reports. A
    // failed assertion leaves this helper only; the calling test runs on.
    void moveTo(const QString& number) {
        const int row = static_cast<int>(shown().indexOf(number));
        ASSERT_GE(row, 0) << number.toStdString();
        ASSERT_TRUE(set()->moveTo(row));
        h.settle();
    }
    bool checked(const char* item) { return h.action(QString::fromUtf8(item))->isChecked(); }
    // The result follows the order of this list, not the order in which the filters were chosen.
    QStringList marks() {
        QStringList out;
        for (const char* item : {"CikkSzur", "MegnevSzur", "VTSZSzur", "VevoSzur"})
            if (checked(item))
                out << QString::fromUtf8(item);
        return out;
    }
    void pickFlag(const QString& entry) {
        auto* combo = h.find<QComboBox>(QStringLiteral("Combo2"));
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0);
        // Setting the index from code does not emit activated(), which Qt reserves for a user's
        // choice. It is emitted by hand so that the window reacts as it does to a pick from the
        // list.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        h.settle();
    }
    void retype(const QString& box, const QString& text) {
        h.find<QLineEdit>(box)->clear();
        h.type(box, text);
    }
    void headerClick(int column) {
        // The signal is emitted on the grid itself, so no header section has to be found or be
        // visible under a mouse position.
        emit h.find<ui::DataGrid>(QStringLiteral("DBGrid1"))->headerClicked(column);
        h.settle();
    }
    // Whether the controls and menus that the read-only state covers can be used.
    bool editable() {
        const bool text1 = h.widget(QStringLiteral("Text1"))->isEnabled();
        const bool frame = h.widget(QStringLiteral("Frame2"))->isEnabled();
        const bool ok = h.widget(QStringLiteral("OKE"))->isEnabled();
        const bool menu = h.find<QMenu>(QStringLiteral("UjAdatC"))->menuAction()->isEnabled();
        const bool item = h.action(QStringLiteral("CikkSzur"))->isEnabled();
        const bool print = h.action(QStringLiteral("VevoArak"))->isEnabled();
        const bool handOver = h.action(QStringLiteral("KiValaszt"))->isEnabled();
        // Comparing neighbours makes all seven states equal. When they differ, the failure is
        // recorded here and the state of Text1 is still returned, so the caller's own check goes
        // on.
        EXPECT_TRUE(text1 == frame && frame == ok && ok == menu && menu == item && item == print &&
                    print == handOver)
            << "the read-only list changes together";
        return text1;
    }

    test::WindowHarness h;
    bool m_filled = false;
};

// A menu filter takes its value from the current row, so each moveTo() decides what the next
// filter selects. Choosing another filter moves the mark: after Ctrl+M and Ctrl+C only CikkSzur is
// checked.
TEST_F(ArticleFiltersWindowTest, MenuFiltersTakeTheCurrentValueAndKeepTheirMarks) {
    CikkszamFormX& articles = open();
    moveTo(QStringLiteral("A1"));

    // Ctrl+M runs MegnevSzur with the name of A1, "O'Brien fék". C1, "o'brien FÉK", is selected
    // too, so the comparison ignores case, the accented letter included.
    h.press(QStringLiteral("Text33"), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(shownSorted(), (QStringList{"A1", "C1"}))
        << "an apostrophe selects exactly that name";
    EXPECT_EQ(marks(), QStringList{"MegnevSzur"});
    EXPECT_EQ(articles.ArticleFilterValue, QStringLiteral("O'Brien fék"));

    // Ctrl+C in a box runs "Cikkszámra" instead of copying.
    const QString number = current();
    // The selected text gives an ordinary copy something to take. The list shrinking to one number
    // shows that the key reached the menu item instead of the box.
    h.find<QLineEdit>(QStringLiteral("Text32"))->setText(QStringLiteral("x"));
    h.find<QLineEdit>(QStringLiteral("Text32"))->selectAll();
    h.press(QStringLiteral("Text32"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(shown(), QStringList{number});
    EXPECT_EQ(marks(), QStringList{"CikkSzur"});

    // SzuresKikapcs brings back all five rows but leaves the mark, while Frissit further down
    // clears the mark as well.
    h.trigger(QStringLiteral("SzuresKikapcs"));
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(marks(), QStringList{"CikkSzur"}) << "the price list still follows the filter";

    moveTo(QStringLiteral("B2"));
    h.trigger(QStringLiteral("VTSZSzur"));
    // All three have the tariff 8708 of B2. C1 has a Null customer and sorts first, then comes B2
    // with "Ábel Bt." and last A1 with "Zala Kft.".
    EXPECT_EQ(shown(), (QStringList{"C1", "B2", "A1"})) << "by customer, then by name";

    h.trigger(QStringLiteral("Frissit"));
    EXPECT_EQ(shown().size(), 5);
    EXPECT_TRUE(marks().isEmpty());
    // The re-read clears the marks only; the value of the last filter stays behind in
    // ArticleFilterValue.
    EXPECT_EQ(articles.ArticleFilterValue, QStringLiteral("8708"));

    // A Null customer compares as the empty text: no article, and no read-only state.
    moveTo(QStringLiteral("A2"));
    // A2 and C1 both have a Null customer, yet neither is found, because in SQL a Null is not
    // equal to an empty text. The controls stay usable: an empty result of a menu filter does not
    // set the read-only state that a quick filter sets.
    h.trigger(QStringLiteral("VevoSzur"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(editable());
    // With no current row there is no name to filter by, so the earlier mark and the empty filter
    // value both stay.
    h.trigger(QStringLiteral("MegnevSzur"));
    EXPECT_EQ(marks(), QStringList{"VevoSzur"}) << "a menu filter on an empty list does nothing";
    EXPECT_EQ(articles.ArticleFilterValue, QString());
    EXPECT_TRUE(h.seam().notices().empty());
    h.trigger(QStringLiteral("Kilepes"));
}

// A flag entry selects the articles whose flag column is set: BERKANO is -1 in A1 and 0 in the
// others. VOLTRIN is set in none of the inserted rows, so that entry leads to the notice and the
// full list.
TEST_F(ArticleFiltersWindowTest, FlagEntriesFilterAndAnUnusedFlagShowsEveryArticle) {
    open();
    pickFlag(QStringLiteral("BERKANO"));
    EXPECT_EQ(shown(), QStringList{"A1"});

    // The answer is queued before the pick, because the notice appears while the pick is still
    // being handled.
    h.seam().answer(NoticeAnswer::Ok);
    pickFlag(QStringLiteral("VOLTRIN"));
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              QStringLiteral("Nincs VOLTRIN cikkszám vagy szolgáltatás!"));
    EXPECT_EQ(h.seam().notices()[0].title, QStringLiteral("FIGYELEM!"));
    EXPECT_EQ(h.seam().notices()[0].icon, NoticeIcon::Exclamation);
    EXPECT_EQ(shown().size(), 5);
    // The box keeps the entry that was picked, although the list no longer follows it.
    EXPECT_EQ(h.find<QComboBox>(QStringLiteral("Combo2"))->currentText(),
              QStringLiteral("VOLTRIN"));

    // BERKANO first narrows the list to one row, so that "Minden adat" has a filter to remove.
    pickFlag(QStringLiteral("BERKANO"));
    pickFlag(QStringLiteral("Minden adat"));
    EXPECT_EQ(shown().size(), 5);
    h.trigger(QStringLiteral("Kilepes"));
}

// Follows the read-only state through its whole life: a quick filter without rows switches it on,
// a re-read leaves it on, a quick filter with rows switches it off, and a new opening starts with
// usable controls.
TEST_F(ArticleFiltersWindowTest, QuickFilterWithoutRowsMakesTheWindowReadOnlyUntilRowsMatch) {
    CikkszamFormX& articles = open();
    // The names of A1 and C1 are equal apart from case, so the article number decides their order.
    h.type(QStringLiteral("Text53"), QStringLiteral("o'"));
    EXPECT_EQ(shown(), (QStringList{"A1", "C1"})) << "by name, then by number";
    EXPECT_TRUE(editable());

    // The beep count runs through the whole test, so the check compares it with the count before
    // the key. The added letter makes the text "o'x", which no name matches, and that one key
    // gives one beep.
    const int beeps = h.seam().beeps();
    h.type(QStringLiteral("Text53"), QStringLiteral("x"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    EXPECT_EQ(articles.ArticleReadOnly, 1);
    EXPECT_FALSE(editable());
    // These controls stay usable in the read-only state, so the user can still search, choose
    // another filter or move on from the empty list.
    for (const char* usable : {"Command1", "Combo2", "Check1", "Combo1", "Command5", "Text32"})
        EXPECT_TRUE(h.widget(QString::fromUtf8(usable))->isEnabled()) << usable;
    EXPECT_TRUE(h.action(QStringLiteral("Frissit"))->isEnabled());

    // The Szűrés items are unreachable, shortcuts included.
    h.press(QStringLiteral("Text32"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(marks().isEmpty());

    // Frissit drops the filter but does not touch the state. Having rows again is not enough; it
    // takes a quick filter that finds some.
    h.trigger(QStringLiteral("Frissit"));
    EXPECT_EQ(shown().size(), 5);
    EXPECT_FALSE(editable()) << "every row again, but still read-only";

    h.focus(QStringLiteral("Text53"));
    // The caret goes to the end without a selection, so Backspace removes only the "x". The text
    // is "o'" again and finds A1 and C1.
    h.find<QLineEdit>(QStringLiteral("Text53"))->end(false);
    QTest::keyClick(h.widget(QStringLiteral("Text53")), Qt::Key_Backspace);
    h.settle();
    EXPECT_EQ(shown().size(), 2);
    EXPECT_TRUE(editable());
    EXPECT_FALSE(h.action(QStringLiteral("ExcelExport"))->isEnabled())
        << "items disabled for their own reasons stay disabled";

    // Another box empties the first without filtering by it.
    h.type(QStringLiteral("Text54"), QStringLiteral("b"));
    // Only one quick filter works at a time: the "b" selects by article number, and the "o'" left
    // in the first box would have excluded both B1 and B2.
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text53"))->text(), QString());
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text54"))->text(), QStringLiteral("b"));
    EXPECT_EQ(shown(), (QStringList{"B1", "B2"}));
    // Backspace removes the only letter, and an empty quick filter places no condition on the
    // list.
    h.press(QStringLiteral("Text54"), Qt::Key_Backspace);
    EXPECT_EQ(shown().size(), 5) << "the emptied box shows every article";

    // The flag outlives the opening; the next opening starts with every control usable.
    h.type(QStringLiteral("Text56"), QStringLiteral("q"));
    EXPECT_FALSE(editable());
    h.trigger(QStringLiteral("Kilepes"));
    open();
    // The reference comes from the first open() and is read again here, so the form object has to
    // live through Kilepes. The flag still says 1 while the controls are usable, so the flag alone
    // does not tell whether the window can be edited.
    EXPECT_EQ(articles.ArticleReadOnly, 1);
    EXPECT_TRUE(editable());
    h.trigger(QStringLiteral("Kilepes"));
}

// The clicks are counted across both openings: four in the first, five in the loop of the second,
// and the tenth alone at the end. Adding or removing a header click anywhere moves the re-read to
// another place.
TEST_F(ArticleFiltersWindowTest, HeaderClicksSortAndEveryTenthRereadsTheFilteredList) {
    open();
    headerClick(0);
    EXPECT_EQ(shown(), (QStringList{"A1", "A2", "B1", "B2", "C1"}));
    // A second click on the same column turns the order round, and a third turns it back to
    // ascending.
    headerClick(0);
    EXPECT_EQ(shown(), (QStringList{"C1", "B2", "B1", "A2", "A1"}));
    headerClick(0);
    EXPECT_EQ(shown().front(), QStringLiteral("A1"));
    // "Ablaktörlő" is the first name in the alphabet, which puts B1 in front.
    headerClick(1);
    EXPECT_EQ(shown().front(), QStringLiteral("B1")) << "another column starts ascending";

    // The count goes on in the next opening; the tenth click re-reads the filtered list.
    h.trigger(QStringLiteral("Kilepes"));
    open();
    h.type(QStringLiteral("Text53"), QStringLiteral("o'"));
    for (int click = 5; click <= 9; ++click)
        headerClick(0);
    // The rows are inserted past the window, so its list cannot know them until it is read again.
    // "O'Neil" fits the quick filter and "Zsák" does not: A0 appearing proves the re-read, and B0
    // staying away proves that the filter survived it.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\") VALUES "
                           "('A0', 'O''Neil'), ('B0', 'Zsák')"));
    EXPECT_EQ(shown().size(), 2) << "nine clicks only sort";
    headerClick(0);
    EXPECT_EQ(shown(), (QStringList{"A0", "A1", "C1"})) << "the tenth keeps the filter";
    h.trigger(QStringLiteral("Kilepes"));
}

// Unlike the quick filters, these boxes leave the list as it is and only move the current row to a
// match. A box keeps its text or loses it depending on which box is typed into next.
TEST_F(ArticleFiltersWindowTest, QuickFindsMoveWithinTheShownRows) {
    open();
    // Starting on B1 makes the jump to A2, "Olajszűrő", visible as a real move.
    moveTo(QStringLiteral("B1"));
    h.type(QStringLiteral("Text33"), QStringLiteral("ol"));
    EXPECT_EQ(current(), QStringLiteral("A2"));
    // The box now holds "olx", which no name matches. Neither the row nor the typed text changes,
    // and no notice appears.
    h.type(QStringLiteral("Text33"), QStringLiteral("x"));
    EXPECT_EQ(current(), QStringLiteral("A2")) << "no match leaves the row";
    h.type(QStringLiteral("Text32"), QStringLiteral("b"));
    EXPECT_EQ(current(), QStringLiteral("B1"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text33"))->text(), QStringLiteral("olx"));

    // Searching in Text34 empties both other boxes, while typing in Text32 just before left the
    // text of Text33 alone.
    h.type(QStringLiteral("Text34"), QStringLiteral("k5"));
    EXPECT_EQ(current(), QStringLiteral("C1"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text32"))->text(), QString());
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text33"))->text(), QString());
    EXPECT_TRUE(h.seam().notices().empty());
    h.trigger(QStringLiteral("Kilepes"));
}

class ArticleTariffTest : public ArticleFiltersWindowTest {
protected:
    // The numbers go in out of order, so a result in number order (8421, 8708, 8708999) comes from
    // the query and not from the insertion. The name "X" of 8708 is deliberate too: a pick of that
    // tariff shows "Nincs tarifális megnevezése!" in its place.
    void addTariffs() {
        execRaw(QStringLiteral("betarol.mdb"),
                QStringLiteral(
                    "INSERT INTO \"Vámtarifaszám\" (\"Vámtarifaszám\", \"Tarifális megnevezés\") "
                    "VALUES ('8708999', 'Alkatrész'), ('8421', 'Szűrők'), ('8708', 'X')"));
    }
    Recordset* tariffs() {
        return window().dataControl(QStringLiteral("Vamtarifaszam"))->recordset();
    }
    // Works like current(), on the tariff list instead of the article list.
    QString currentTariff() {
        Value value;
        if (!tariffs() || !tariffs()->hasCurrentRow() || !tariffs()->field(0, &value))
            return QStringLiteral("<none>");
        return value.toDisplayText();
    }
    // The row is made current before the double-click is sent, as a real click in the grid would
    // do. The signal is emitted directly, so the pick works even while the grid is hidden.
    void pickTariff(const QString& number) {
        auto* grid = h.find<ui::DataGrid>(QStringLiteral("DBGrid2"));
        for (int row = 0; row < tariffs()->recordCount(); ++row) {
            Value value;
            tariffs()->fieldAt(row, 0, &value);
            if (value.toDisplayText() == number) {
                tariffs()->moveTo(row);
                h.settle();
                emit grid->doubleClicked(grid->model()->index(row, 0));
                h.settle();
                return;
            }
        }
        // Reached only when no row matched. The failure is recorded without stopping the test.
        ADD_FAILURE() << "no tariff " << number.toStdString();
    }
};

TEST_F(ArticleTariffTest, SearchFindsTheFirstNumberByItsBeginning) {
    addTariffs();
    open();
    auto* grid = h.find<ui::DataGrid>(QStringLiteral("DBGrid2"));
    EXPECT_FALSE(grid->isVisible());
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QString current;
        bool notFound;
    };
    // The cases build on each other and must keep their order. "870" fits 8708 and 8708999 and
    // stops at the lower one; Cancel and the empty answer then expect that same 8708; only "99",
    // which fits nothing, goes back to the first row, 8421.
    const Case cases[] = {
        {"the first number in number order", QStringLiteral("870"), QStringLiteral("8708"), false},
        {"Cancel leaves the row", std::nullopt, QStringLiteral("8708"), false},
        {"an empty answer leaves the row", QString(), QStringLiteral("8708"), false},
        {"no match returns to the first row", QStringLiteral("99"), QStringLiteral("8421"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t notices = h.seam().notices().size();
        h.seam().answerInput(c.answer);
        // Only the search without a match raises a notice, so only that case queues an answer for
        // one.
        if (c.notFound)
            h.seam().answer(NoticeAnswer::Ok);
        h.click(QStringLiteral("Command5"));
        // The list opens with every search, even one that was cancelled.
        EXPECT_TRUE(grid->isVisible());
        EXPECT_EQ(currentTariff(), c.current);
        EXPECT_EQ(h.seam().notices().size(), notices + (c.notFound ? 1 : 0));
    }
    // The last case is the one without a match, so the newest notice is the one to check.
    EXPECT_EQ(h.seam().prompts().back(), QStringLiteral("Kérem a vámtarifaszámot:"));
    EXPECT_EQ(h.seam().notices().back().title, QStringLiteral("Eredménytelen keresés"));
    EXPECT_EQ(h.seam().notices().back().text,
              QStringLiteral("Nincs ilyen vámtarifaszám! Keressen újra, tallózzon a listában vagy "
                             "vigyen fel újat!"));

    // A successful search after the failed one shows where the focus ends up.
    h.seam().answerInput(QStringLiteral("8708"));
    h.click(QStringLiteral("Command5"));
    EXPECT_TRUE(grid->hasFocus());
    h.trigger(QStringLiteral("Kilepes"));
}

// The pick writes into the boxes of the current article; the table has the values once the list
// has moved to another row. Label6 does not follow the current article and keeps the number picked
// last.
TEST_F(ArticleTariffTest, PickFillsTheArticleAndLabel6KeepsTheNumber) {
    addTariffs();
    open();
    moveTo(QStringLiteral("B1"));
    pickTariff(QStringLiteral("8708"));
    EXPECT_EQ(h.find<QLabel>(QStringLiteral("Label9"))->text(),
              QStringLiteral("Nincs tarifális megnevezése!"));
    EXPECT_EQ(h.find<QLabel>(QStringLiteral("Label6"))->text(), QStringLiteral("8708"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text6"))->text(), QStringLiteral("8708"));

    // A2 has the tariff 8421 of its own, so 8708 in Label6 can only come from the earlier pick.
    moveTo(QStringLiteral("A2"));
    EXPECT_EQ(h.find<QLabel>(QStringLiteral("Label6"))->text(), QStringLiteral("8708"));
    const auto stored = h.rows(QStringLiteral("betarol.mdb"),
                               QStringLiteral("select * from Cikkszám where cikkszám = 'B1'"));
    ASSERT_EQ(stored.size(), 1u);
    // The fields are read by position in "select *": the tariff number is at index 2 and its name
    // at index 5. A column added before them would shift both.
    EXPECT_EQ(stored[0][2], Value::text(QStringLiteral("8708")));
    EXPECT_EQ(stored[0][5], Value::text(QStringLiteral("Nincs tarifális megnevezése!")));

    pickTariff(QStringLiteral("8421"));
    EXPECT_EQ(h.find<QLabel>(QStringLiteral("Label9"))->text(), QStringLiteral("Szűrők"));

    // Typed by hand: digits only, ten at most.
    auto* tariffBox = h.find<QLineEdit>(QStringLiteral("Text6"));
    tariffBox->clear();
    const int beeps = h.seam().beeps();
    // The "a" is refused with a beep. Eleven digits remain, and the eleventh, the last "1", is
    // dropped without one, which leaves ten digits and a single beep.
    h.type(QStringLiteral("Text6"), QStringLiteral("12a345678901"));
    EXPECT_EQ(tariffBox->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(h.seam().beeps() - beeps, 1);
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleTariffTest, AnEmptyArticleListGetsAStoredRowBeforeThePickOrTheTariffBox) {
    addTariffs();
    open();
    // The articles are deleted past the window, so the window learns of it only through the
    // re-read that follows.
    const auto emptyList = [&] {
        execRaw(QStringLiteral("betarol.mdb"), QStringLiteral("DELETE FROM \"Cikkszám\""));
        h.trigger(QStringLiteral("Frissit"));
        ASSERT_TRUE(shown().isEmpty());
    };
    emptyList();
    // With no article to receive the tariff, the pick first adds and stores one. The row count is
    // checked in the list and in the table, since a row that was only begun would be missing from
    // the table.
    pickTariff(QStringLiteral("8421"));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(h.rows(QStringLiteral("betarol.mdb"), QStringLiteral("Cikkszám")).size(), 1u);
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text6"))->text(), QStringLiteral("8421"));

    // The picked tariff waits in the boxes for the store; another user deletes the article
    // meanwhile: the re-read says so, and goes on.
    h.focus(QStringLiteral("Text32"));
    // The edit still pending from the pick meets a deleted row during the re-read, so this time
    // emptying the list raises a notice that needs an answer.
    h.seam().answer(NoticeAnswer::Ok);
    emptyList();
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, QStringLiteral("A rekordot törölték. (3167)"));
    // Entering the tariff box is enough to add and store a row, without a key being typed and
    // without a further notice.
    h.focus(QStringLiteral("Text6"));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(h.rows(QStringLiteral("betarol.mdb"), QStringLiteral("Cikkszám")).size(), 1u);
    EXPECT_EQ(h.seam().notices().size(), 1u);
    h.trigger(QStringLiteral("Kilepes"));
}

// Both ways to a tariff, the search and the double-click, check for an empty table first. No
// prompt appears and the grid stays hidden, so the check comes before either.
TEST_F(ArticleTariffTest, AnEmptyTariffTableIsReportedBySearchAndPick) {
    open();
    for (int attempt = 0; attempt < 2; ++attempt) {
        h.seam().answer(NoticeAnswer::Ok);
        if (attempt == 0) {
            h.click(QStringLiteral("Command5"));
        } else {
            auto* grid = h.find<ui::DataGrid>(QStringLiteral("DBGrid2"));
            // An empty table has no row to click, hence the invalid index.
            emit grid->doubleClicked(QModelIndex());
            h.settle();
        }
        EXPECT_EQ(h.seam().notices().back().text,
                  QStringLiteral("A saját tarifatörzs feltöltése kötelező!"));
        EXPECT_EQ(h.seam().notices().back().title, QStringLiteral("FIGYELEM! TÖRZSADAT HIBA!"));
    }
    EXPECT_TRUE(h.seam().prompts().isEmpty());
    EXPECT_FALSE(h.find<ui::DataGrid>(QStringLiteral("DBGrid2"))->isVisible());
    h.trigger(QStringLiteral("Kilepes"));
}

// Stands in for the new-tariff window: a data source of tariff rows named as the call site
// expects it, or none at all for a window that cannot serve the call.
class NewTariffStandIn : public ui::Window {
public:
    explicit NewTariffStandIn(bool withTariffs) : m_withTariffs(withTariffs) {}

protected:
    void setupForm(QMainWindow* form) override {
        auto* central = new QWidget(form);
        form->setCentralWidget(central);
        // Without the data control the article window finds no tariff list to work with, which is
        // the failure the last test needs.
        if (!m_withTariffs)
            return;
        auto* tariffs = new ui::DataControl(central);
        // The article window looks the control up by this object name, so it has to match exactly.
        tariffs->setObjectName(QStringLiteral("Vamtarifaszam"));
        tariffs->setDatabaseName(QStringLiteral("betarol.mdb"));
        tariffs->setRecordSource(
            QStringLiteral("select * from Vámtarifaszám order by vámtarifaszám"));
    }

private:
    bool m_withTariffs;
};

class ArticleNewTariffTest : public ArticleTariffTest {
protected:
    void registerStandIn(bool withTariffs) {
        // The flag is captured by value because the factory runs later, when the window is first
        // needed.
        h.registry().registerClass(QString::fromLatin1(kNewTariffWindowName), [withTariffs] {
            return std::make_unique<NewTariffStandIn>(withTariffs);
        });
    }
    // The stand-in's action: checks the bookmark it was given, stores a number and closes.
    void createInStandIn(const QString& number, QStringList* tariffsSeen) {
        // The action runs while UjVamC is being handled, so it has to be set up before the
        // trigger. The number is copied, but tariffsSeen is only a pointer: the caller's list must
        // live until the window has closed.
        h.whenShown(QString::fromLatin1(kNewTariffWindowName), [=](ui::Window& standIn) {
            Recordset* set = standIn.dataControl(QStringLiteral("Vamtarifaszam"))->recordset();
            QByteArray bookmark;
            set->bookmark(&bookmark);
            EXPECT_EQ(bookmark, programValues().TariffBookmark) << "the current row's bookmark";
            // The numbers are collected before the new row is added, so they show what the window
            // was given.
            for (int row = 0; row < set->recordCount(); ++row) {
                Value value;
                set->fieldAt(row, 0, &value);
                *tariffsSeen << value.toDisplayText();
            }
            ASSERT_TRUE(set->addNew());
            set->setField(0, Value::text(number));
            ASSERT_TRUE(set->update());
            // The number goes into the program values before the window closes, because the
            // article window takes it from there to find its row.
            programValues().NewTariffNumber = number;
            standIn.unload();
        });
    }
};

// Two calls in a row: the first creates 8500 and returns to it, the second returns a number that
// was never stored.
TEST_F(ArticleNewTariffTest, TheCreatedNumberBecomesTheCurrentTariff) {
    addTariffs();
    registerStandIn(true);
    open();
    QStringList seen;
    createInStandIn(QStringLiteral("8500"), &seen);
    h.trigger(QStringLiteral("UjVamC"));
    EXPECT_EQ(seen, (QStringList{"8421", "8708", "8708999"}));
    EXPECT_EQ(currentTariff(), QStringLiteral("8500"));
    EXPECT_FALSE(h.find<ui::DataGrid>(QStringLiteral("DBGrid2"))->isVisible());

    // A number that is not in the list leaves the first row current.
    h.whenShown(QString::fromLatin1(kNewTariffWindowName), [](ui::Window& standIn) {
        // "77" is handed back without a row being added, so the search fails quietly and 8421, the
        // lowest number, becomes current.
        programValues().NewTariffNumber = QStringLiteral("77");
        standIn.unload();
    });
    h.trigger(QStringLiteral("UjVamC"));
    EXPECT_EQ(currentTariff(), QStringLiteral("8421"));
    EXPECT_TRUE(h.seam().notices().empty());
    h.trigger(QStringLiteral("Kilepes"));
}

// With no tariff there is no current row to bookmark, so an empty one is stored first. The table
// therefore ends with two rows, the empty one and 8500.
TEST_F(ArticleNewTariffTest, AnEmptyListGetsARowForTheWindow) {
    registerStandIn(true);
    open();
    QStringList seen;
    createInStandIn(QStringLiteral("8500"), &seen);
    h.trigger(QStringLiteral("UjVamC"));
    EXPECT_EQ(seen, QStringList{""}) << "an empty row was stored for the window";
    EXPECT_EQ(h.rows(QStringLiteral("betarol.mdb"), QStringLiteral("Vámtarifaszám")).size(), 2u);
    EXPECT_EQ(currentTariff(), QStringLiteral("8500"));
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleNewTariffTest, AWindowThatCannotServeTheCallIsReported) {
    registerStandIn(false);
    open();
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("UjVamC"));
    ASSERT_EQ(h.seam().notices().size(), 1u);
    // The notice has to name the window that failed, and the article window must remain open
    // behind it.
    EXPECT_TRUE(h.seam().notices()[0].text.contains(QString::fromLatin1(kNewTariffWindowName)));
    EXPECT_TRUE(window().isLoaded());
    h.trigger(QStringLiteral("Kilepes"));
}

} // namespace
} // namespace vantor::articles
