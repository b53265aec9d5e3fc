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

class StandIn : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

class ArticleOpsWindowTest : public ::testing::Test {
protected:
    ArticleOpsWindowTest() {
        resetProgramValues();
        registerArticleWindows();
        execRaw(QStringLiteral("betarol.mdb"), QString::fromUtf8(kArticles));
    }

    CikkszamFormX& open() {
        m_window = static_cast<CikkszamFormX*>(h.open(QStringLiteral("cikkszamform")));
        h.settle();
        return *m_window;
    }
    Recordset* set() { return m_window->articleSet(); }
    QString current() {
        Value value;
        if (!set() || !set()->hasCurrentRow() || !set()->field(0, &value))
            return QStringLiteral("<none>");
        return value.toDisplayText();
    }
    void moveTo(int row) {
        ASSERT_TRUE(set()->moveTo(row));
        h.settle();
    }
    // A column of the stored articles by article number.
    QStringList stored(const char* field) {
        QStringList out;
        for (const auto& row : h.rows(QStringLiteral("betarol.mdb"),
                                      QStringLiteral("select %1 from Cikkszám order by cikkszám")
                                          .arg(QString::fromUtf8(field))))
            out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toDisplayText());
        return out;
    }
    QStringList auditActions() {
        QStringList out;
        for (const auto& row : h.rows(QStringLiteral("regiszt.mdb"), QStringLiteral("select NaploEsemeny from Regisztrálás")))
            out << row[0].toDisplayText();
        return out;
    }
    void standIn(const QString& className, std::function<void()> action = {}) {
        h.registry().registerClass(className, [] { return std::make_unique<StandIn>(); });
        h.whenShown(className, [action](ui::Window& window) {
            if (action)
                action();
            window.unload();
        });
    }
    QString lastTitle() { return h.seam().notices().empty() ? QString() : h.seam().notices().back().title; }

    test::WindowHarness h;
    CikkszamFormX* m_window = nullptr;
};

TEST_F(ArticleOpsWindowTest, DeletionStaysOnTheNextArticleAndClosesAfterTheLastOne) {
    CikkszamFormX& window = open();
    moveTo(1);
    h.seam().answer(NoticeAnswer::Yes);
    h.click(QStringLiteral("Command4"));
    EXPECT_EQ(current(), QStringLiteral("C1")) << "Barack is gone, Citrom follows it";
    EXPECT_TRUE(window.isLoaded());

    moveTo(3);
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("CikkTorlC"));
    EXPECT_FALSE(window.isLoaded()) << "the last article in order closes the window without a message";
    EXPECT_EQ(h.seam().noticeTitles(), QStringList({"Cikkszám törlése!", "Cikkszám törlése!"}));
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", "C1", "D1"}));
    EXPECT_EQ(auditActions(), QStringList({kDeletionAction, kDeletionAction}));
}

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
    ASSERT_EQ(set()->recordCount(), 2);
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    h.trigger(QStringLiteral("AFAMod"));
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "27", "27", "27"}));
    EXPECT_EQ(stored("BRUTTO"), QStringList({"254", "420", "127", "635", "381"}));
    EXPECT_EQ(set()->recordCount(), 5) << "Frissit shows every article";
    EXPECT_FALSE(h.action(QStringLiteral("VevoSzur"))->isChecked());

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
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("CREATE TRIGGER no_gross BEFORE UPDATE OF BRUTTO ON \"Cikkszám\" "
                           "BEGIN SELECT RAISE(ABORT, 'gross refused'); END"));
    open();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("AFAMod"));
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
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices().back().text, QStringLiteral("Nincs adat!"));
    EXPECT_FALSE(h.action(QStringLiteral("AFAMod"))->isEnabled());
    EXPECT_EQ(stored("AFA"), QStringList({"27", "5", "25", "27", "25"}));
    h.trigger(QStringLiteral("Kilepes"));
}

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
    EXPECT_EQ(stored("CSKKod"), QStringList({"KT1", "KT2", "KT3", "", ""}));
    EXPECT_TRUE(set()->eof());
    h.trigger(QStringLiteral("Kilepes"));
}

TEST_F(ArticleOpsWindowTest, RangePrintAsksTwiceAndWalksTheRange) {
    open();
    QStringList cards;
    ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& page = static_cast<CikkszamNyomFormX&>(dialog);
        cards << page.labelText(QStringLiteral("Label3"));
        page.next();
    });
    h.seam().answerInput(QStringLiteral("0"));
    h.trigger(QStringLiteral("AzNyom"));
    EXPECT_EQ(h.seam().prompts().size(), 1) << "a refused first answer asks nothing more";
    EXPECT_EQ(set()->recordCount(), 5);

    h.seam().answerInput(QStringLiteral("2abc")).answerInput(QStringLiteral(" 4"));
    h.trigger(QStringLiteral("AzNyom"));
    EXPECT_EQ(cards, QStringList({"Cikkszám: A1", "Cikkszám: E1", "Cikkszám: B1"}));
    EXPECT_EQ(set()->recordCount(), 3) << "the list stays on the range";

    cards.clear();
    h.trigger(QStringLiteral("CikkNyomMindet"));
    EXPECT_EQ(cards, QStringList({"Cikkszám: B1"})) << "after a complete run only the last card";
    h.trigger(QStringLiteral("Kilepes"));
}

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
    EXPECT_EQ(printed.section('\n', 1, 1), QStringLiteral("Megnevezés\tMennyiség\tNettó egységár"));
    Recordset* list = m_window->dataControl(QStringLiteral("NyomtatData"))->recordset();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->recordCount(), 2) << "O'Brien Kft.'s two articles";
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("Vevő: O'Brien Kft.     "))) << previews[0].toStdString();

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
    EXPECT_EQ(programValues().CallingForm, QStringLiteral("cikkszamform"));

    standIn(QStringLiteral("KalkulatorFormX"), [] { programValues().CalculatorResult = 1234.5; });
    h.trigger(QStringLiteral("CikkFaktor"));
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("Text12"))->text(), QStringLiteral("1234,5"));

    h.seam().answer(NoticeAnswer::Ok);
    h.trigger(QStringLiteral("CsomagHozza"));
    EXPECT_EQ(lastTitle(), QStringLiteral("FIGYELEM! HIÁNYOS ADATKITÖLTÉS (pipa)!"));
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
    h.find<QLineEdit>(QStringLiteral("Text8"))->setText(QStringLiteral("999"));
    h.find<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("Alma jonatán"));
    standIn(QStringLiteral("NettoArModositoFormX"), [] {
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
    h.seam().onNotice([&](const ui::Notice&) {
        shownAtQuestion = h.find<QLineEdit>(QStringLiteral("Text25"))->text();
    });
    h.seam().answer(NoticeAnswer::No);
    h.trigger(QStringLiteral("KVTDModosit"));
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

} // namespace
} // namespace vantor::articles
