#include "SzervizmodulFormX.h"
#include "WorkshopTestSupport.h"
#include "WorkshopWindows.h"

#include "ui/DataGrid.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace vantor::workshop {
namespace {

using test::addRow;
using test::columnOf;
using test::currentText;
using test::execRaw;
using ui::NoticeAnswer;

constexpr int kVehicle = 7;

class WorkshopPartLinesTest : public ::testing::Test {
protected:
    WorkshopPartLinesTest() {
        // The program values outlive a single window and are written by the tests, so the reset
        // runs first and the vehicle number is set after it.
        resetProgramValues();
        registerWorkshopWindows();
        h.registry().registerClass<test::ArticleMasterStandIn>(QStringLiteral("cikkszamform"));
        programValues().WorkshopVehicleId = kVehicle;
        // Two events of the same vehicle: E2, stored last, is the one the tests expect to be
        // current after opening, and E1 gives them lines that must stay out of the grid.
        addRow("Vantor.nlb", "SzervizModul",
               {{"recordID", Value::text("E1")}, {"JármüID", Value::int32(kVehicle)}});
        addRow("Vantor.nlb", "SzervizModul",
               {{"recordID", Value::text("E2")}, {"JármüID", Value::int32(kVehicle)}});
    }
    // Stores a line directly in the table, so it must run before open() to be seen on loading. The
    // key fields are appended to the extras without a check, so the extras must not name them
    // again.
    static void addPart(const QString& article, const QString& event = "E2",
                        test::Fields more = {}) {
        more.emplace_back("recordID", Value::text(event));
        more.emplace_back("JármüID", Value::int32(kVehicle));
        more.emplace_back("cikkszám", Value::text(article));
        addRow("Vantor.nlb", "SzervizModulAlkatreszek", more);
    }
    static void addArticle(const QString& number, const QString& name, test::Fields more = {}) {
        more.emplace_back("cikkszám", Value::text(number));
        more.emplace_back("megnevezés", Value::text(name));
        addRow("betarol.nlb", "Cikkszám", more);
    }
    SzervizmodulFormX& open() {
        SzervizmodulFormX& window = h.open<SzervizmodulFormX>();
        h.settle();
        return window;
    }
    // The articles as the open window lists them, in grid order and limited to what its data
    // control holds; compare stored(), which reads the table itself.
    QStringList parts() {
        return columnOf(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám");
    }
    QString currentPart() {
        return currentText(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám");
    }
    QStringList stored(const QString& field) {
        return h.column("Vantor.nlb", "SzervizModulAlkatreszek", field);
    }
    // The article master hands over (or not) and closes.
    void articlePick(bool picked, const QString& number = {}, const QString& name = {}) {
        // The callback has to be in place before the trigger below brings up the picker. It
        // captures number and name by value, so it holds its own copies.
        h.whenShown("cikkszamform", [=, this](ui::Window& master) {
            // The flag must already be cleared when the picker appears; otherwise closing it
            // without a choice would look like a pick.
            EXPECT_EQ(programValues().PickerSelected, 0);
            EXPECT_FALSE(h.window<SzervizmodulFormX>().isEnabled()) << "disabled meanwhile";
            if (picked) {
                programValues().PickerSelected = 1;
                programValues().PickedArticleNumber = number;
                programValues().PickedArticleName = name;
            }
            h.closeBox(master);
        });
        h.trigger("SajatTorzsAlkatr");
        h.settle();
        EXPECT_TRUE(h.window<SzervizmodulFormX>().isEnabled());
    }

    vantor::test::WindowHarness h;
};

TEST_F(WorkshopPartLinesTest, NewLineBelongsToTheCurrentEvent) {
    open();
    EXPECT_TRUE(parts().isEmpty());
    h.trigger("UjAlkatresz");
    // A list with one empty text means one line with a blank article number, unlike an empty list,
    // which means no line.
    EXPECT_EQ(parts(), QStringList({""}));
    EXPECT_EQ(stored("recordID"), QStringList({"E2"}));
    EXPECT_EQ(stored("JármüID"), QStringList({"7"}));
    EXPECT_EQ(h.find<QLabel>("Label17")->text(), "7");
}

TEST_F(WorkshopPartLinesTest, DeleteLines) {
    open();
    h.trigger("AlkatreszTorol");
    EXPECT_TRUE(h.seam().notices().empty()) << "no line, no question";
    h.trigger("Kilepes");

    // Deleting the last line asks a second question; emptied is the answer to it and left is what
    // both grid and table must then hold.
    struct Case {
        const char* name;
        NoticeAnswer emptied;
        QStringList left;
    };
    for (const Case& c : {Case{"Yes gives an empty line", NoticeAnswer::Yes, {""}},
                          Case{"No leaves the grid empty", NoticeAnswer::No, {}}}) {
        SCOPED_TRACE(c.name);
        // The Yes case leaves a blank line behind, so the table is cleared before the next case.
        execRaw("Vantor.nlb", "DELETE FROM SzervizModulAlkatreszek");
        addPart("only");
        SzervizmodulFormX& window = open();
        // Answers are used in order: the first confirms the deletion, the second replies to the
        // offer of a new line.
        h.seam().answer(NoticeAnswer::Yes).answer(c.emptied);
        h.trigger("AlkatreszTorol");
        EXPECT_EQ(h.seam().notices().back().text,
                  "Minden alkatrész adat törölve (Deleted All)! Kér új adatsort (New)?");
        EXPECT_EQ(stored("cikkszám"), c.left);
        EXPECT_EQ(parts(), c.left);
        EXPECT_TRUE(window.isLoaded());
        h.trigger("Kilepes");
    }

    execRaw("Vantor.nlb", "DELETE FROM SzervizModulAlkatreszek");
    addPart("p1");
    addPart("p2");
    addPart("p3");
    open();
    // Deleting the last of three lines leaves no following one, so the current line must fall back
    // to p2. Lines remain, so a single answer is enough.
    h.find<ui::DataControl>("AlkatreszData")->moveLastButton();
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("AlkatreszTorol");
    EXPECT_EQ(parts(), QStringList({"p1", "p2"}));
    EXPECT_EQ(currentPart(), "p2");
}

TEST_F(WorkshopPartLinesTest, GridKeyRules) {
    addPart("p1", "E2", {{"NETTO", Value::real(123456789012345678.0)}});
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    grid->setFocus();
    struct Case {
        const char* name;
        const char* field;
        // The text "thirty" is a marker, swapped below for thirty digits.
        const char* cellBefore; // nullptr: keep what the cell holds
        // Holds either a character or a Qt key code; Backspace is told apart when the key is sent.
        int key;
        bool refused;
    };
    const QString thirty(30, QLatin1Char('1'));
    for (const Case& c : {
             Case{"hiba takes I", "hiba", "", 'I', false},
             Case{"hiba takes no second key", "hiba", "I", 'n', true},
             Case{"hiba refuses x", "hiba", "", 'x', true},
             Case{"hiba Backspace", "hiba", "I", Qt::Key_Backspace, false},
             Case{"NETTO at its limit refuses a digit", "NETTO", "thirty", '5', true},
             Case{"NETTO at its limit takes the comma", "NETTO", "thirty", ',', false},
             Case{"NETTO at its limit takes Backspace", "NETTO", "thirty", Qt::Key_Backspace, false},
             Case{"NETTO refuses a letter", "NETTO", "", 'a', true},
             Case{"GARANCIALE takes the point", "GARANCIALE", "", '.', false},
             Case{"GARANCIALE takes a digit", "GARANCIALE", "2024", '1', false},
             Case{"GARANCIALE refuses the comma", "GARANCIALE", "", ',', true},
             Case{"GARANCIALE stops at 10", "GARANCIALE", "2024.03.05", '1', true},
             Case{"JármüID takes no typing", "JármüID", nullptr, '5', true},
         }) {
        SCOPED_TRACE(c.name);
        int column = -1;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (grid->dataField(i) == QString::fromUtf8(c.field))
                column = i;
        // Stops here if the field has no column, as -1 would make the following steps meaningless.
        ASSERT_GE(column, 0);
        ASSERT_TRUE(grid->setCurrentColumn(column));
        if (c.cellBefore) {
            const QString text =
                QString::fromUtf8(c.cellBefore) == "thirty" ? thirty : QString::fromUtf8(c.cellBefore);
            grid->setCurrentCellText(text);
        }
        // The beep counter runs on across cases, so only the difference counts: one beep for a
        // refused key, none for an accepted one.
        const int beeps = h.seam().beeps();
        if (c.key == Qt::Key_Backspace)
            QTest::keyClick(grid, Qt::Key_Backspace);
        else
            QTest::keyClick(grid, static_cast<char>(c.key));
        EXPECT_EQ(h.seam().beeps() - beeps, c.refused ? 1 : 0);
        // Sent to whatever has the focus, since typing may have moved it from the grid to a cell
        // editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

TEST_F(WorkshopPartLinesTest, HeaderClicksSortAscendingDescendingAscending) {
    addPart("b", "E2", {{"NETTO", Value::real(20)}});
    addPart("a", "E2", {{"NETTO", Value::real(10)}});
    addPart("c", "E2", {{"NETTO", Value::real(30)}});
    // Belongs to the other event and has the lowest NETTO, 5, so it would come first in the
    // ascending order if sorting lost the event filter.
    addPart("z", "E1", {{"NETTO", Value::real(5)}});
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    const int netto = 10;
    // The column number is fixed, so this guards against a changed column order.
    ASSERT_EQ(grid->dataField(netto), "NETTO");
    emit grid->headerClicked(netto);
    EXPECT_EQ(parts(), QStringList({"a", "b", "c"}));
    emit grid->headerClicked(netto);
    EXPECT_EQ(parts(), QStringList({"c", "b", "a"}));
    emit grid->headerClicked(netto);
    EXPECT_EQ(parts(), QStringList({"a", "b", "c"}));
}

TEST_F(WorkshopPartLinesTest, ArticleCopy) {
    addArticle("A-1", "Szűrő", {{"NETTO", Value::real(1500)}, {"AFA", Value::real(27)}});
    // Quotes in both number and name would break a lookup that pasted them unescaped into SQL
    // text.
    addArticle("Q'1", "Kerék \"O'Brien\"", {{"NETTO", Value::real(1)}});
    addArticle("D", "Dupla", {{"NETTO", Value::real(1)}});
    // Same number and name as the row before, differing only in NETTO, which shows below which of
    // the two was copied.
    addArticle("D", "Dupla", {{"NETTO", Value::real(2)}});
    open();

    articlePick(false);
    EXPECT_TRUE(h.seam().notices().empty()) << "no pick, no question";

    // Plants a leftover pick; the callback in articlePick() then checks that it is back to 0 when
    // the picker shows.
    programValues().PickerSelected = 1;
    articlePick(false);
    EXPECT_TRUE(h.seam().notices().empty()) << "an earlier pick does not carry over";

    // Yes accepts the copy, Ok closes the notice that no such article exists.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    articlePick(true, "NOPE", "Nincs");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs adat a kiválasztáshoz!");
    EXPECT_TRUE(stored("cikkszám").isEmpty());

    h.seam().answer(NoticeAnswer::No);
    articlePick(true, "A-1", "Szűrő");
    EXPECT_EQ(h.seam().notices().back().title, "Saját cikk- alkatrész törzsből áthozat");
    EXPECT_TRUE(stored("cikkszám").isEmpty());

    for (const auto& [number, name] : {std::pair<QString, QString>{"A-1", "Szűrő"},
                                       {"Q'1", "Kerék \"O'Brien\""},
                                       {"D", "Dupla"}}) {
        SCOPED_TRACE(number.toStdString());
        h.seam().answer(NoticeAnswer::Yes);
        articlePick(true, number, name);
    }
    EXPECT_EQ(stored("cikkszám"), QStringList({"A-1", "Q'1", "D"}));
    EXPECT_EQ(stored("megnevezés"), QStringList({"Szűrő", "Kerék \"O'Brien\"", "Dupla"}));
    // A-1 gives 1500 and Q'1 gives 1; D gives 1 from its first row, and a copy of the second would
    // add a 2.
    EXPECT_EQ(stored("NETTO"), QStringList({"1500", "1", "1"})) << "only the first of two";
    EXPECT_EQ(stored("AFA")[0], "27");
    EXPECT_EQ(stored("recordID"), QStringList({"E2", "E2", "E2"}));
    EXPECT_EQ(stored("JármüID"), QStringList({"7", "7", "7"}));
    EXPECT_EQ(parts(), QStringList({"A-1", "Q'1", "D"}));
}

TEST_F(WorkshopPartLinesTest, ArticleLineThatCannotBeStoredIsDropped) {
    addArticle("A-1", "Szűrő");
    // The trigger aborts every insert into the parts table, while reading articles still works, so
    // the failure comes exactly when the copied line is saved.
    execRaw("Vantor.nlb",
            "CREATE TRIGGER refuse BEFORE INSERT ON SzervizModulAlkatreszek "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    SzervizmodulFormX& window = open();
    h.seam().answer(NoticeAnswer::Yes);
    const int beeps = h.seam().beeps();
    articlePick(true, "A-1", "Szűrő");
    EXPECT_GE(h.seam().beeps() - beeps, 2) << "the question's beep and the failure's";
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid2")->caption(), "ADATMENTÉSI HIBA A TÁBLÁBAN!");
    EXPECT_TRUE(parts().isEmpty());
    // Inserts work again from here, so a failed line still pending in the window would now reach
    // the table during the next two actions.
    execRaw("Vantor.nlb", "DROP TRIGGER refuse");
    h.trigger("UjAdat");
    h.trigger("Kilepes");
    EXPECT_TRUE(stored("cikkszám").isEmpty()) << "the failed line is never stored later";
    // Confirms that the window really closed, so no later save can follow the check above.
    EXPECT_FALSE(window.isLoaded());
}

} // namespace
} // namespace vantor::workshop
