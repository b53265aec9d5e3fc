// The entry rules of the article master's boxes: key classes and lengths, focus colours and
// select-all, the origin box's capitals, the first-row and new-article rules, the product-fee
// code warnings and the gross-to-net rules on leaving the gross boxes.

#include "ArticleMasterTestSupport.h"

#include "ui/Colors.h"
#include "ui/InputRules.h"

#include <QTest>

namespace vantor::articles::mastertest {
namespace {

using ui::NoticeAnswer;

class ArticleMasterEntryTest : public ArticleMasterFixture {
protected:
    // Types into a box from an emptied text, key by key.
    void typeFresh(const char* name, const QString& typed) {
        // The focus comes before clear(), so whatever the box does on being entered happens to its
        // old text and not to the typed one.
        h.focus(QString::fromUtf8(name));
        box(name)->clear();
        for (const QChar ch : typed) {
            // keyClick() takes a plain char, which cannot carry letters such as "é". Those are
            // sent as a key event with their text attached.
            if (ch.unicode() < 128)
                QTest::keyClick(box(name), ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box(name), Qt::Key(ch.toUpper().unicode()),
                                    QString(ch), Qt::NoModifier);
        }
    }
    QColor color(const char* name) { return ui::backColor(box(name)); }
    // An article list that a filter left empty, in a table that holds articles.
    void emptyList(CikkszamFormX& master) {
        // No article has this number, so the list is empty while A1 stays in the table. That is
        // why the stored lists below still begin with A1.
        master.articles().setRecordSource(
            QStringLiteral("select * from Cikkszám where cikkszám = 'nincs'"));
        ASSERT_TRUE(master.dataControl(QStringLiteral("Cikkszam"))->refresh());
    }
};

// Two limits behave differently. A character of the wrong class is refused with a beep, while one
// beyond the length is dropped in silence: "12a34" beeps once for the "a", loses the "4" without a
// sound and shows "123".
TEST_F(ArticleMasterEntryTest, KeyClassesAndLengthsJudgeTypedCharacters) {
    addArticle("A1", "Alma");
    open();
    struct Case {
        const char* name;
        const char* box;
        const char* typed;
        const char* shown;
        int beeps;
    } const cases[] = {
        {"twelve comma five reaches the net price whole", "Text8", "12,5", "12,5", 0},
        {"a decimal point and a minus sign are refused", "Text8", "-1.5", "15", 2},
        {"letters, blanks and accents are refused", "Text19", "a 1é", "1", 3},
        {"the unit takes three characters of any kind", "Text3", "kg.x", "kg.", 0},
        {"pieces per package: three digits", "Text4", "12a34", "123", 1},
        {"the ledger number: six digits and commas", "Text52", "1234567", "123456", 0},
        {"the currency keeps the case typed", "Text13", "eur", "eur", 0},
        {"the packaging id takes digits and commas", "Text46", "12,x3", "12,3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Beeps add up over all cases, so each is judged by the difference.
        const int before = h.seam().beeps();
        typeFresh(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(text(c.box), QString::fromUtf8(c.shown));
        EXPECT_EQ(h.seam().beeps() - before, c.beeps);
    }
    h.focus("Text8");
    // The box still holds "15" from the second case. Entering it selects everything, so the
    // selection is dropped first; otherwise Backspace would empty the box instead of leaving "1".
    box("Text8")->end(false);
    QTest::keyClick(box("Text8"), Qt::Key_Backspace);
    EXPECT_EQ(text("Text8"), "1") << "Backspace works in a numeric box";
}

TEST_F(ArticleMasterEntryTest, FocusColoursAndSelectAll) {
    addArticle("A1", "Alma", {{"NETTO", Value::real(900)}, {"KulonosMennyiseg", Value::real(7)}});
    open();
    h.focus("Text8");
    EXPECT_EQ(color("Text8"), ui::focusColor());
    EXPECT_EQ(box("Text8")->selectedText(), "900") << "typing replaces the whole value";
    h.focus("Text21");
    EXPECT_EQ(color("Text8"), ui::systemWindowColor());
    EXPECT_EQ(color("Text21"), ui::focusColor());
    // The "1" goes in front of the 7 and gives "17". If the key had replaced a selected value,
    // only "1" would be left.
    box("Text21")->setCursorPosition(0);
    QTest::keyClick(box("Text21"), '1');
    EXPECT_EQ(text("Text21"), "17") << "Text21 keeps the caret where it was put";

    // The resting colour is read before the box is entered, so it can be compared both during and
    // after the focus.
    const QColor resting = color("Text4");
    h.focus("Text4");
    EXPECT_EQ(color("Text4"), resting) << "Text4 never changes colour";
    h.focus("Text2");
    EXPECT_EQ(color("Text4"), resting);
}

// The change to capitals happens on entering and not on leaving, so a letter typed once stays
// lower case until the box is visited again. Here the second visit comes before OKE, and the
// capital is stored.
TEST_F(ArticleMasterEntryTest, OriginBoxTurnsToCapitalsWhenEntered) {
    addArticle("A1", "Alma");
    open();
    h.focus("Text28");
    QTest::keyClick(box("Text28"), 'i');
    h.focus("Text2");
    EXPECT_EQ(text("Text28"), "i") << "leaving keeps the lower case";
    h.focus("Text28");
    EXPECT_EQ(text("Text28"), "I");
    EXPECT_EQ(box("Text28")->selectedText(), "I");
    h.click("OKE");
    EXPECT_EQ(stored("Származó"), QStringList{"I"});
}

// The check runs on leaving a box, and the notice names the other code: leaving Text51 warns about
// KT, leaving Text39 about CSK. Neither box is emptied, so each further exit would warn again.
TEST_F(ArticleMasterEntryTest, BothProductFeeCodesWarnOnLeavingEitherBoxAndStay) {
    addArticle("A1", "Alma");
    open();
    h.type("Text39", QStringLiteral("KT1"));
    h.focus("Text51");
    EXPECT_TRUE(h.seam().notices().empty()) << "an empty CSK code gives no warning";
    h.type("Text51", QStringLiteral(" "));
    // Each answer is queued before the focus change that raises its notice.
    h.seam().answer(NoticeAnswer::Ok);
    h.focus("Text39");
    ASSERT_EQ(h.seam().notices().size(), 1u) << "a blank counts as filled in";
    EXPECT_EQ(h.seam().notices()[0].text, "A KT kód adatot tartalmaz! Valószínűleg törölnie kell!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! FELHASZNÁLÓI HIBA!");
    h.seam().answer(NoticeAnswer::Ok);
    h.focus("Text2");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text,
              "A CSK kód adatot tartalmaz! Valószínűleg törölnie kell!");
    EXPECT_EQ(text("Text39"), "KT1");
    EXPECT_EQ(text("Text51"), " ");
    EXPECT_EQ(color("Text39"), ui::systemWindowColor());
}

// Two boxes fill an empty list in different ways. Text1 stores a bare row, while Text5 runs the
// new-article command, which sets defaults and moves the focus to Text1.
TEST_F(ArticleMasterEntryTest, EmptyListGetsAPlainRowFromText1AndANewArticleFromText5) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    emptyList(master);
    h.focus("Text1");
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", ""}));
    EXPECT_EQ(current("Azonosító"), "2");
    EXPECT_TRUE(text("Text16").isEmpty()) << "the plain row carries no defaults";
    EXPECT_EQ(color("Text1"), ui::focusColor());

    // The row added before is only hidden by the filter, so the table then holds A1 and two
    // articles with an empty number.
    emptyList(master);
    h.focus("Text5");
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", "", ""}));
    EXPECT_EQ(text("Text16"), "-") << "the new-article command's defaults";
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text1"));
    EXPECT_EQ(color("Text1"), ui::focusColor());
    EXPECT_EQ(color("Text5"), ui::systemWindowColor());
}

TEST_F(ArticleMasterEntryTest, FirstRowThatCannotBeStoredIsReportedAndTheBoxStaysResting) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    emptyList(master);
    // The trigger makes the database refuse every insert from here on, so the first row cannot be
    // stored.
    test::execRaw(QStringLiteral("betarol.mdb"),
                  QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Cikkszám\" "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QColor resting = color("Text1");
    // Two answers are queued at once: entering Text1 uses the first, and moving on to Text2 the
    // second.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    h.focus("Text1");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "A rekord még nem menthető! Valószínűleg nincs frissítve az adatbázis!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! (Cikkszam update HIBA)");
    EXPECT_EQ(color("Text1"), resting);
    h.focus("Text2");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].title,
              "UPDATE hiba! Valószínűleg futtatni kell a TABLFIX programot!");
    EXPECT_EQ(stored("cikkszám"), QStringList{"A1"});
}

// Text4 waits for a key before it creates the article. The defaults come first and put "0" into
// the box, then the "5" is added behind it, although the focus has moved to Text1 by then.
TEST_F(ArticleMasterEntryTest, KeyInText4OnAnEmptyListMakesANewArticleAndLandsInText4) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    emptyList(master);
    h.focus("Text4");
    EXPECT_EQ(stored("cikkszám"), QStringList{"A1"}) << "entering Text4 adds nothing";
    QTest::keyClick(box("Text4"), '5');
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", ""}));
    EXPECT_EQ(text("Text4"), "05") << "the default, then the judged key";
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text1"));
}

// At 27 percent VAT a gross of 127 gives 127 / 1.27 = 100 net. The later gross of 254 would give
// 200, but a net price above 0 is kept.
TEST_F(ArticleMasterEntryTest, LeavingTheGrossBoxesWorksTheNetPricesBack) {
    addArticle("A1", "Alma", {{"AFA", Value::real(27)}});
    open();
    typeFresh("Text11", QStringLiteral("127"));
    h.focus("Text2");
    EXPECT_EQ(text("Text8"), "100");
    typeFresh("Text11", QStringLiteral("254"));
    h.focus("Text2");
    EXPECT_EQ(text("Text8"), "100") << "a net price above 0 stays";

    typeFresh("Text49", QStringLiteral("254"));
    h.focus("Text2");
    EXPECT_EQ(text("Text47"), "200") << "from the organising row's own VAT box";
    h.click("OKE");
    // The save works from the net price: 100 with 27 percent gives 127, which replaces the 254
    // typed into the gross box. The organising fee already agrees, 200 net and 254 gross.
    EXPECT_EQ(stored("NETTO"), QStringList{"100"});
    EXPECT_EQ(stored("BRUTTO"), QStringList{"127"}) << "the save derives the gross again";
    EXPECT_EQ(stored("NettóSzervezésiDíj"), QStringList{"200"});
    EXPECT_EQ(stored("BruttóSzervezésiDíj"), QStringList{"254"});
}

} // namespace
} // namespace vantor::articles::mastertest
