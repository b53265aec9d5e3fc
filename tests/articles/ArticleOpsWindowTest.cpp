// The article master's deletion, fault mark, VAT rewrite, KT-to-CSK move, card and price-list
// prints and its calls of outside windows, driven through the window's menus and buttons.

#include "ArticleOperations.h"
#include "ArticleWindows.h"
#include "CikkszamFormX.h"
#include "CikkszamNyomFormX.h"

#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "ui/DataControl.h"
#include "ui/PrintModal.h"
#include "ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace vantor::articles {
namespace {

using test::execRaw;
using ui::NoticeAnswer;

// Five complete articles, by name: Alma A1, Barack B1, Citrom C1, Dinnye D1, Eper E1.
const char* const kArticles =
    "INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", \"vámtarifaszám\", \"tarifális megnevezés\", "
    "\"mennyiségi egység\", NETTO, AFA, BRUTTO, hiba, \"TermékdíjKód\", CSKKod, VevoNeve, ARUCSOPORT) VALUES "
    "('C1', 'Citrom', '0805', 'Citrusfélék', 'kg', 100, 25, 125, 0, 'KT3', NULL, 'O''Brien Kft.', 'GY'),"
    "('A1', 'Alma', '0808', 'Alma, körte', 'kg', 200, 27, 254, 0, 'KT1', 'CS1', 'O''Brien Kft.', 'GY'),"
    "('E1', 'Eper', '0810', 'Bogyók', 'kg', 300, 25, 375, 0, NULL, 'CS5', 'Más Bt.', 'GY'),"
    "('B1', 'Barack', '0809', 'Csonthéjasok', 'kg', 400, 5, 420, 0, 'KT2', NULL, 'Más Bt.', 'GY'),"
    "('D1', 'Dinnye', '0807', 'Dinnyék', 'db', 500, 27, 635, 0, NULL, NULL, NULL, 'GY')";

// An empty window that can be registered under another window's class name, so a command that
// opens that window can run without the real one. Its form stays bare because setupForm builds
// nothing.
class StandIn : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// Shared ground for the tests: open() comes first, since set(), current() and moveTo() go through
// m_window, which is null until then. Answers to questions are queued on h.seam() before the
// command that asks them, because the question is raised while the command runs.
class ArticleOpsWindowTest : public ::testing::Test {
protected:
    // The harness h is a member, so it is already built when this body runs. Program values are
    // reachable from everywhere through programValues(), so they are reset here to keep one test's
    // picked article or calling form out of the next.
    ArticleOpsWindowTest() {
        resetProgramValues();
        registerArticleWindows();
        execRaw(QStringLiteral("betarol.mdb"), QString::fromUtf8(kArticles));
    }

    // Opens the article window through the harness and keeps a pointer to it for the other
    // helpers. The cast is unchecked, so the name has to stay registered to a CikkszamFormX.
    // Settling before the return lets the list be read straight away.
    CikkszamFormX& open() {
        m_window = static_cast<CikkszamFormX*>(h.open(QStringLiteral("cikkszamform")));
        h.settle();
        return *m_window;
    }
    // Asks the window for its record set at each call instead of keeping a pointer, so a test that
    // filters or refreshes the list goes on reading the window's present set.
    Recordset* set() { return m_window->articleSet(); }
    QString current() {
        Value value;
        if (!set() || !set()->hasCurrentRow() || !set()->field(0, &value))
            return QStringLiteral("<none>");
        return value.toDisplayText();
    }
    // Rows count from 0 in the order of the open list, which is by name: 0 is Alma and 1 is Barack
    // while nothing is filtered. A failed ASSERT here leaves only this helper, and the calling
    // test runs on.
    void moveTo(int row) {
        ASSERT_TRUE(set()->moveTo(row));
        h.settle();
    }
    // A column of the stored articles by article number.
    QStringList stored(const char* field) {
        // Reads the database itself, not the window's list, so filters and unsaved boxes do not
        // show here. With the five articles the values come as A1, B1, C1, D1, E1. A null becomes
        // "<null>", which keeps it apart from an empty string.
        QStringList out;
        for (const auto& row : h.rows(QStringLiteral("betarol.mdb"),
                                      QStringLiteral("select %1 from Cikkszám order by cikkszám")
                                          .arg(QString::fromUtf8(field))))
            out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toDisplayText());
        return out;
    }
    // Collects the action texts of the audit rows, so a test can check both how many were written
    // and which ones.
    QStringList auditActions() {
        QStringList out;
        for (const auto& row : h.rows(QStringLiteral("regiszt.mdb"), QStringLiteral("select NaploEsemeny from Regisztrálás")))
            out << row[0].toDisplayText();
        return out;
    }
    void standIn(const QString& className, std::function<void()> action = {}) {
        h.registry().registerClass(className, [] { return std::make_unique<StandIn>(); });
        h.whenShown(className, [action](ui::Window& window) {
            // Calling an empty std::function throws, and the default argument is an empty one.
            if (action)
                action();
            window.unload();
        });
    }
    // Calling back() on an empty list is undefined, so a run without notices gives an empty title.
    QString lastTitle() { return h.seam().notices().empty() ? QString() : h.seam().notices().back().title; }

    test::WindowHarness h;
    // Set by open() and never deleted here.
    CikkszamFormX* m_window = nullptr;
};

// Covers both ways to delete, the button and the menu item, and the two outcomes: moving on to the
// following article, or closing when none follows.
TEST_F(ArticleOpsWindowTest, DeletionStaysOnTheNextArticleAndClosesAfterTheLastOne) {
    CikkszamFormX& window = open();
    moveTo(1);
    h.seam().answer(NoticeAnswer::Yes);
    h.click(QStringLiteral("Command4"));
    EXPECT_EQ(current(), QStringLiteral("C1")) << "Barack is gone, Citrom follows it";
    EXPECT_TRUE(window.isLoaded());

    // With Barack gone the list is Alma, Citrom, Dinnye, Eper, so row 3 is now Eper, the last one.
    moveTo(3);
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("CikkTorlC"));
    EXPECT_FALSE(window.isLoaded()) << "the last article in order closes the window without a message";
    // Exactly two titles, one question for each deletion, which also shows that closing the window
    // added no notice.
    EXPECT_EQ(h.seam().noticeTitles(), QStringList({"Cikkszám törlése!", "Cikkszám törlése!"}));
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", "C1", "D1"}));
    EXPECT_EQ(auditActions(), QStringList({kDeletionAction, kDeletionAction}));
}

// After two triggers the hiba column is back at its starting 0, so the stored value alone could
// not tell a working toggle from one that does nothing. The two different audit actions prove that
// the first run marked and the second released.
TEST_F(ArticleOpsWindowTest, FaultMarkTwiceMarksAndReleasesWithTwoAuditRows) {
    open();
    h.trigger(QStringLiteral("CikkHibaC"));
    h.trigger(QStringLiteral("CikkHibaC"));
    EXPECT_EQ(stored("hiba"), QStringList({"0", "0", "0", "0", "0"}));
    EXPECT_EQ(auditActions(), QStringList({kFaultMarkAction, kFaultReleaseAction}));
    EXPECT_EQ(current(), QStringLiteral("A1"));
    EXPECT_TRUE(h.seam().notices().empty());
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, VatRewriteRunsOnTheWholeTableAndEndsWithTheFullList) {
    CikkszamFormX& window = open();
    moveTo(0);
    h.trigger(QStringLiteral("VevoSzur"));
    // The filter keeps the articles of Alma's customer: Alma and Citrom. Eper belongs to another
    // customer and has 25 percent, so it shows below whether the rewrite reaches past the filter.
    ASSERT_EQ(set()->recordCount(), 2);
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("AFAMod"));
    // Citrom and Eper go from 25 to 27 percent; Barack's 5 percent stays.
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "27", "27", "27"}));
    // Gross follows from net and the new rate: Citrom 100 × 1.27 = 127 and Eper 300 × 1.27 = 381.
    // Alma, Barack and Dinnye come out at the values they had.
    EXPECT_EQ(stored("BRUTTO"), QStringList({"254", "420", "127", "635", "381"}));
    EXPECT_EQ(set()->recordCount(), 5) << "Frissit shows every article";
    EXPECT_FALSE(h.action(QStringLiteral("VevoSzur"))->isChecked());

    // No article has 25 percent any more, so the same two questions are followed by a message,
    // which takes the third answer.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_EQ(h.seam().notices().back().text, QStringLiteral("Nincs adat 25% ÁFA-ra a törzsben!"));
    EXPECT_EQ(set()->recordCount(), 5);

    // No to the first question changes nothing but clears a menu filter.
    h.trigger(QStringLiteral("VevoSzur"));
    h.seam().answer(NoticeAnswer::No);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_FALSE(h.action(QStringLiteral("VevoSzur"))->isChecked());
    EXPECT_EQ(set()->recordCount(), 5);
    EXPECT_TRUE(window.isLoaded());
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, VatRewriteWhoseSecondStatementFailsSaysNothingChanged) {
    // The trigger fires only for an update that names BRUTTO, so a statement writing just the rate
    // gets through. In SQLite, RAISE(ABORT) undoes the failing statement but leaves earlier ones
    // of the transaction in place. Unchanged rates therefore show that the rewrite took back its
    // first statement as well.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("CREATE TRIGGER no_gross BEFORE UPDATE OF BRUTTO ON \"Cikkszám\" "
                           "BEGIN SELECT RAISE(ABORT, 'gross refused'); END"));
    open();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
    // Only the start is compared, because the text goes on after this sentence.
    EXPECT_TRUE(h.seam().notices().back().text.startsWith(
        QStringLiteral("Az ÁFA % átírása nem sikerült, egyetlen ÁFA kulcs sem változott!")));
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "25", "27", "25"}));
    EXPECT_EQ(set()->recordCount(), 5) << "Frissit ran";
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, VatRewriteBesideAnArticleAnotherUserHoldsChangesNothing) {
    open();
    // Dinnye (row 5) has 27 percent already: only the gross recomputation would write it.
    RowLock other;
    // Lock rows follow the order of the INSERT, not the list: C1 is 1, A1 is 2, E1 is 3, B1 is 4
    // and D1 is 5.
    ASSERT_TRUE(other.acquire(set()->database()->path(), QStringLiteral("Cikkszám"), 5));
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_EQ(h.seam().notices().back().text,
              QStringLiteral("Az adat jelenleg zárolt! Próbálja újra!"));
    EXPECT_EQ(lastTitle(), QStringLiteral("FIGYELEM!"));
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "25", "27", "25"}));
    EXPECT_EQ(set()->recordCount(), 5) << "Frissit ran";

    // Barack (row 4, 5 percent) is left alone; this copy's own typing into Alma is no obstacle.
    ASSERT_TRUE(other.acquire(set()->database()->path(), QStringLiteral("Cikkszám"), 4));
    moveTo(0);
    // Leaves an unsaved remark on Alma, so the window has an edit of its own open when the rewrite
    // starts.
    h.type(QStringLiteral("Text25"), QStringLiteral("x"));
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "27", "27", "27"}));
    EXPECT_EQ(stored("BRUTTO"), QStringList({"254", "420", "127", "635", "381"}));
    EXPECT_EQ(stored("MEGJEGYZES").at(0), QStringLiteral("x"))
        << "the remark typed before the rewrite is stored by its re-read";
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, VatRewriteOnAnEmptiedListDisablesItself) {
    open();
    // A range print of an empty range leaves the list empty.
    h.seam().answerInput(QStringLiteral("5")).answerInput(QStringLiteral("2"));
    h.trigger(QStringLiteral("AzNyom"));
    ASSERT_EQ(set()->recordCount(), 0);
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
    // One notice in all: the two questions of the rewrite are not asked when there is nothing to
    // work on.
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices().back().text, QStringLiteral("Nincs adat!"));
    EXPECT_FALSE(h.action(QStringLiteral("AFAMod"))->isEnabled());
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "25", "27", "25"}));
    h.trigger(QStringLiteral("Kilepes"));
}

// The locked row is Dinnye, which has no KT code to move. It still stops the whole move, so no
// code is moved for the other articles either.
TEST_F(ArticleOpsWindowTest, KtMoveWithARowLockedElsewhereMovesNothing) {
    open();
    RowLock other;
    ASSERT_TRUE(other.acquire(set()->database()->path(), QStringLiteral("Cikkszám"), 5));
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("CSHelyettesit"));
    EXPECT_TRUE(h.seam().notices().back().text.startsWith(
        QStringLiteral("A KT kódok áthelyezése nem sikerült, egyetlen kód sem került át!")));
    EXPECT_EQ(stored("TermékdíjKód"), QStringList({"KT1", "KT2", "KT3", "<null>", "<null>"}));
    EXPECT_EQ(set()->recordCount(), 5);

    other.release();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("CSHelyettesit"));
    // The move overwrites what CSKKod held: Alma's CS1 becomes KT1. Dinnye and Eper have no KT
    // code and end with an empty string, not null, so Eper loses its CS5.
    EXPECT_EQ(stored("CSKKod"), QStringList({"KT1", "KT2", "KT3", "", ""}));
    // A completed move leaves the list past its last row, so there is no current article until
    // something moves it.
    EXPECT_TRUE(set()->eof());
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, RangePrintAsksTwiceAndWalksTheRange) {
    open();
    QStringList cards;
    // Stands in for the user at the print dialog: it notes the card's heading, then goes on to the
    // next page. The hook holds a reference to cards, so cards has to be declared before it.
    ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& page = static_cast<CikkszamNyomFormX&>(dialog);
        cards << page.labelText(QStringLiteral("Label3"));
        page.next();
    });
    // Zero is refused as a start, so the second question never comes and the list keeps its five
    // articles.
    h.seam().answerInput(QStringLiteral("0"));
    h.trigger(QStringLiteral("AzNyom"));
    EXPECT_EQ(h.seam().prompts().size(), 1) << "a refused first answer asks nothing more";
    EXPECT_EQ(set()->recordCount(), 5);

    // Leading digits are enough and a leading space is ignored, so these answers mean 2 to 4. The
    // range counts articles in stored order, which gives A1, E1, B1; by name it would have been
    // B1, C1, D1.
    h.seam().answerInput(QStringLiteral("2abc")).answerInput(QStringLiteral(" 4"));
    h.trigger(QStringLiteral("AzNyom"));
    EXPECT_EQ(cards, QStringList({"Cikkszám: A1", "Cikkszám: E1", "Cikkszám: B1"}));
    EXPECT_EQ(set()->recordCount(), 3) << "the list stays on the range";

    cards.clear();
    h.trigger(QStringLiteral("CikkNyomMindet"));
    EXPECT_EQ(cards, QStringList({"Cikkszám: B1"})) << "after a complete run only the last card";
    h.trigger(QStringLiteral("Kilepes"));
}

// The menu's check mark and the list can disagree: SzuresKikapcs brings all five articles back but
// leaves VevoSzur checked, and the price list obeys the check mark. The apostrophe in O'Brien also
// tests that the customer name survives being put into a query.
TEST_F(ArticleOpsWindowTest, PriceListFollowsTheCheckedFilterNotTheList) {
    open();
    moveTo(0);
    h.trigger(QStringLiteral("VevoSzur"));
    h.trigger(QStringLiteral("SzuresKikapcs"));
    ASSERT_EQ(set()->recordCount(), 5);
    QStringList previews;
    QString printed;
    ui::PrintModalHook hook([&](QDialog& dialog) {
        previews << dialog.windowTitle();
        printed = static_cast<ui::ReportPreviewDialog&>(dialog).report().plainText();
    });
    h.trigger(QStringLiteral("VevoArak"));
    // section() counts from 0, so this is the second line of the report, the column headings.
    EXPECT_EQ(printed.section('\n', 1, 1), QStringLiteral("Megnevezés\tMennyiség\tNettó egységár"));
    Recordset* list = m_window->dataControl(QStringLiteral("NyomtatData"))->recordset();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->recordCount(), 2) << "O'Brien Kft.'s two articles";
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("Vevő: O'Brien Kft.     "))) << previews[0].toStdString();

    // Frissit clears the check mark, so the next price list covers all five articles and its title
    // changes to match.
    h.trigger(QStringLiteral("Frissit"));
    h.trigger(QStringLiteral("VevoArak"));
    EXPECT_EQ(m_window->dataControl(QStringLiteral("NyomtatData"))->recordset()->recordCount(), 5);
    EXPECT_EQ(previews.last(), QStringLiteral("MINDEN ADAT"));
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, OutsideWindowsThroughStandInsAndOneThatCannotBeShown) {
    CikkszamFormX& window = open();
    // A calculator that cannot be made, as when the window fails to load.
    h.registry().registerClass(QStringLiteral("KalkulatorFormX"), [] { return std::unique_ptr<ui::Window>(); });
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("CikkFaktor"));
    EXPECT_EQ(h.seam().notices().back().text, QStringLiteral("A(z) KalkulatorFormX ablak nem nyitható meg!"));
    EXPECT_TRUE(window.isLoaded());
    // The calling form is noted before the calculator is opened, so it is set even though opening
    // failed.
    EXPECT_EQ(programValues().CallingForm, QStringLiteral("cikkszamform"));

    // Registering the name again replaces the failing factory. The result is passed back through
    // the program values, and the box shows 1234.5 with a decimal comma.
    standIn(QStringLiteral("KalkulatorFormX"), [] { programValues().CalculatorResult = 1234.5; });
    h.trigger(QStringLiteral("CikkFaktor"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text12"))->text(), QStringLiteral("1234,5"));

    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("CsomagHozza"));
    EXPECT_EQ(lastTitle(), QStringLiteral("FIGYELEM! HIÁNYOS ADATKITÖLTÉS (pipa)!"));
    // The picked article is set although the command ends in a warning, and the focus moves to the
    // check box the warning is about.
    EXPECT_EQ(programValues().PickedArticleNumber, QStringLiteral("A1"));
    EXPECT_EQ(window.form()->focusWidget(), h.widget(QStringLiteral("Check4")));

    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("KVTDTetelDev"));
    EXPECT_EQ(h.seam().notices().back().text, QStringLiteral("Fejlesztés alatt!"));
    EXPECT_TRUE(lastTitle().startsWith(QStringLiteral("Kérem, hívja a fejlesztőket!")));
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, AFieldTheChangeWindowStoredWinsOverAPendingEditBeforeTheSave) {
    open();
    // Two unsaved edits: the price, which the change window will also write, and the name, which
    // it leaves alone.
    h.find<QLineEdit>(QStringLiteral("Text8"))->setText(QStringLiteral("999"));
    h.find<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("Alma jonatán"));
    standIn(QStringLiteral("NettoArModositoFormX"), [] {
        // The window is given the typed 999, not the stored 200. It then stores 210, which must
        // replace the 999 in the box, while the typed name is still saved.
        EXPECT_EQ(programValues().ArticleModifyKey, QStringLiteral("A1"));
        EXPECT_EQ(programValues().PickedArticleNetPrice, 999.0);
        execRaw(QStringLiteral("betarol.mdb"), QStringLiteral("UPDATE \"Cikkszám\" SET NETTO = 210 WHERE \"cikkszám\" = 'A1'"));
    });
    h.trigger(QStringLiteral("NettoMod"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text8"))->text(), QStringLiteral("210"));
    EXPECT_EQ(stored("NETTO").first(), QStringLiteral("210"));
    EXPECT_EQ(stored("megnevezés").first(), QStringLiteral("Alma jonatán")) << "the save stored the other edit";
    h.trigger(QStringLiteral("Kilepes"));
}

// A product-fee change through its window re-reads the article; what the user had typed into
// another box shows in that box again, already while the save asks about the price, and is
// stored.
TEST_F(ArticleOpsWindowTest, ATypedBoxKeepsItsTextWhileTheSaveAfterAChangeWindowAsks) {
    // With these two values the save asks its price question; in the other tests that save after a
    // change window it asks nothing.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("UPDATE \"Cikkszám\" SET BESZNETTO = 100, ARRESSZAZA = 50 WHERE "
                           "\"cikkszám\" = 'A1'"));
    open();
    h.type(QStringLiteral("Text25"), QStringLiteral("friss"));
    standIn(QStringLiteral("TermekdijModositoFormX"), [] {
        execRaw(QStringLiteral("betarol.mdb"),
                QStringLiteral("UPDATE \"Cikkszám\" SET \"TermékdíjTétel\" = 9 WHERE \"cikkszám\" = 'A1'"));
    });
    QString shownAtQuestion;
    // Reads the box while the question is open. Checking only after the command would miss a text
    // that vanished and came back.
    h.seam().onNotice([&](const ui::Notice&) {
        shownAtQuestion = h.find<QLineEdit>(QStringLiteral("Text25"))->text();
    });
    h.seam().answer(NoticeAnswer::No);
    h.trigger(QStringLiteral("KVTDModosit"));
    // The handler refers to local variables of this test, while the seam belongs to the fixture
    // and outlives them, so it is removed before the test ends.
    h.seam().onNotice({});
    ASSERT_FALSE(h.seam().notices().empty());
    EXPECT_EQ(h.seam().notices().back().text,
              QStringLiteral("Módosítható az egységár az árréssel (százalékos felárral)?"));
    EXPECT_EQ(shownAtQuestion, QStringLiteral("friss"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text25"))->text(), QStringLiteral("friss"));
    EXPECT_EQ(stored("MEGJEGYZES").first(), QStringLiteral("friss"));
    EXPECT_EQ(stored("TermékdíjTétel").first(), QStringLiteral("9"));
    h.trigger(QStringLiteral("Kilepes"));
}

// The change windows work on the stored article: typing the article cannot take is told once
// and no window opens; valid typing is stored before the window, which starts from the
// stored value.
TEST_F(ArticleOpsWindowTest, ChangeWindowsOpenOnlyOnceTheTypingIsStored) {
    // The key differs by command: the net price window is given the article number, the
    // product-fee window the article's group, GY.
    struct Case {
        const char* command;
        const char* window;
        const char* priceBox;
        QString key;
    };
    const Case cases[] = {
        {"NettoMod", "NettoArModositoFormX", "Text8", "A1"},
        {"KVTDModosit", "TermekdijModositoFormX", "Text38", "GY"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bool storedWhenShown = false;
        // Runs while the window is shown and looks in the database, so it proves the typing was
        // stored before the window opened, not merely by the end.
        standIn(QString::fromUtf8(c.window), [&] {
            EXPECT_EQ(programValues().ArticleModifyKey, c.key);
            EXPECT_EQ(programValues().PickedArticleNetPrice, 150.0);
            storedWhenShown = stored("MENNYISEG").first() == QStringLiteral("7");
        });
        // Two decimal commas make no number, so the save must fail on the quantity although both
        // prices typed with it are valid.
        h.find<QLineEdit>(QStringLiteral("Text14"))->setText(QStringLiteral("1,5,5"));
        h.find<QLineEdit>(QStringLiteral("Text8"))->setText(QStringLiteral("150"));
        h.find<QLineEdit>(QStringLiteral("Text38"))->setText(QStringLiteral("150"));
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        h.trigger(QString::fromUtf8(c.command));
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_EQ(h.seam().notices().back().text,
                  QStringLiteral("Adattípus-eltérés: a(z) MENNYISEG mezőbe nem írható: 1,5,5 (3421)"));
        EXPECT_EQ(h.pendingWindowActions(), 1) << "no window opened";
        // The valid 150 is not stored either: one refused field holds back the whole article.
        EXPECT_EQ(stored("NETTO").first(), QStringLiteral("200"));

        h.find<QLineEdit>(QStringLiteral("Text14"))->setText(QStringLiteral("7"));
        h.trigger(QString::fromUtf8(c.command));
        EXPECT_EQ(h.pendingWindowActions(), 0);
        EXPECT_TRUE(storedWhenShown);
        EXPECT_EQ(h.seam().notices().size(), before + 1) << "the save after the window asks nothing";
        // Puts Alma back to its starting values and re-reads it, so the second command starts from
        // the same article as the first.
        execRaw(QStringLiteral("betarol.mdb"),
                QStringLiteral("UPDATE \"Cikkszám\" SET NETTO = 200, MENNYISEG = 0, "
                               "\"TermékdíjTétel\" = 0 WHERE \"cikkszám\" = 'A1'"));
        h.trigger(QStringLiteral("Frissit"));
        h.settle();
    }
    h.trigger(QStringLiteral("Kilepes"));
}

// A price box refuses the key that would make a number it could only show with an exponent,
// with a beep, as the calculator and the import refuse such a number.
TEST_F(ArticleOpsWindowTest, PriceBoxesRefuseNumbersTheyCouldNotShow) {
    struct Case {
        const char* name;
        const char* box;
        QString typed;
        QString kept;
    };
    // In the first two cases just the last key is refused. 200000000000000 has fifteen digits and
    // one more would be too many; 0,0000000 is still zero, but a final 1 would make 0.00000001,
    // which needs an exponent.
    const Case cases[] = {
        {"sixteen digits", "Text8", QStringLiteral("2000000000000000"), QStringLiteral("200000000000000")},
        {"a tiny fraction", "Text12", QStringLiteral("0,00000001"), QStringLiteral("0,0000000")},
        {"fifteen digits fit", "Text11", QStringLiteral("999999999999999"), QStringLiteral("999999999999999")},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = h.find<QLineEdit>(QString::fromUtf8(c.box));
        // With everything selected, the first key replaces the old price instead of adding to it.
        box->selectAll();
        const int beeps = h.seam().beeps();
        h.type(QString::fromUtf8(c.box), c.typed);
        EXPECT_EQ(box->text(), c.kept);
        // One refused key means one beep; text that is kept whole means none.
        EXPECT_EQ(h.seam().beeps(), beeps + (c.kept == c.typed ? 0 : 1));
    }
    // Drops the typed prices, so the window closes with no unsaved edit.
    m_window->articles().dropPendingEdit();
    h.trigger(QStringLiteral("Kilepes"));
}

// A gross price worked out from a valid net price that its box could not show stops the step
// that works it out: the save, and the VAT rewrite, which then changes no rate.
TEST_F(ArticleOpsWindowTest, AWorkedOutGrossItsBoxCouldNotShowStopsTheStep) {
    const QString refusal = QStringLiteral(
        "Az eredmény (1,27e+15) nem írható a bruttó egységár mezőbe: legfeljebb 15 értékes jegyű, "
        "nem negatív szám lehet, tizedesvesszővel.");
    open();
    h.find<QLineEdit>(QStringLiteral("Text8"))->selectAll();
    // Fifteen nines are accepted as a net price, but with Alma's 27 percent the gross is about
    // 1.27e15, which has sixteen digits.
    h.type(QStringLiteral("Text8"), QStringLiteral("999999999999999"));
    h.seam().answer(NoticeAnswer::Ok);
    h.click(QStringLiteral("OKE"));
    EXPECT_EQ(h.seam().notices().back().text, refusal);
    // The refused result reaches neither the box nor the database; both keep 254.
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text11"))->text(), QStringLiteral("254"));
    EXPECT_EQ(stored("BRUTTO").first(), QStringLiteral("254"));

    // Written straight to the table, with the rate at 25 so that the rewrite includes Alma. At the
    // new 27 percent its gross is again about 1.27e15, hence the same refusal text inside the
    // brackets.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("UPDATE \"Cikkszám\" SET NETTO = 999999999999999, AFA = 25 WHERE "
                           "\"cikkszám\" = 'A1'"));
    h.trigger(QStringLiteral("Frissit"));
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_EQ(h.seam().notices().back().text,
              QStringLiteral("Az ÁFA % átírása nem sikerült, egyetlen ÁFA kulcs sem változott! (") +
                  refusal + QLatin1Char(')'));
    // Citrom and Eper could have been rewritten without trouble, yet they keep 25 too: one gross
    // that cannot be shown stops the change for all.
    EXPECT_EQ(stored("AFA"), QStringList({"25", "5", "25", "27", "25"}));
    h.trigger(QStringLiteral("Kilepes"));
}

} // namespace
} // namespace vantor::articles
