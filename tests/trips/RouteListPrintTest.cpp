/*
 * Shows the paged route list through the route window and compares what each page displayed with
 * the table's rows, the page line and the row left current. The list runs in modal dialogs, so a
 * test first calls drive, which installs a hook that records each shown page and presses a
 * scripted button, and only then triggers the print command. The recorded pages pile up in one
 * vector until a test clears it. The page starts at the recordset's current row, so tests position
 * the set before they print.
 */
#include "RoutesTestSupport.h"

#include "UttavNyomFormX.h"

#include "core/Clock.h"
#include "core/HungarianFormat.h"
#include "ui/PrintModal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

namespace vantor::trips::test {
namespace {

// One shown page of the route list: its 21 rows ("from|to|km") and its page line.
struct Page {
    // Row r of the page lands at index r - 1, its three cells joined by "|".
    QStringList rows;
    QString line;
};

class RouteListPrintTest : public RoutesFixture {
protected:
    // buttons: one a page, "Tovább" (the default once the list runs out), "Mégse", or
    // "Nyomtat" (then "Tovább").
    void drive(QStringList buttons) {
        // The hook takes its buttons from this member, one entry for each page shown, so a list of
        // one entry steers page 1 alone.
        m_buttons = std::move(buttons);
        // Dropped before the new one is built: a plain assignment would construct the second hook
        // while the first still lived.
        m_hook.reset();
        m_hook = std::make_unique<ui::PrintModalHook>([this](QDialog& dialog) {
            // A reference cast throws std::bad_cast when another dialog turns up, so a wrong
            // dialog cannot be recorded as a page.
            auto& page = dynamic_cast<UttavNyomFormX&>(dialog);
            Page seen;
            for (int row = 1; row <= UttavNyomFormX::kRowsPerPage; ++row)
                seen.rows << page.labelText(UttavNyomFormX::cellName(row, 0)) + "|" +
                                 page.labelText(UttavNyomFormX::cellName(row, 1)) + "|" +
                                 page.labelText(UttavNyomFormX::cellName(row, 2));
            seen.line = page.labelText("Label68");
            pages.push_back(seen);
            const QString button = m_buttons.isEmpty() ? QString("Tovább") : m_buttons.takeFirst();
            // One "Nyomtat" entry makes two presses: Command2 prints, afterPrint looks at the
            // page, and the press below then goes on with Command1.
            if (button == "Nyomtat") {
                press(page, "Command2");
                afterPrint(page);
            }
            press(page, button == "Mégse" ? "Command3" : "Command1");
        });
    }
    static void press(QDialog& page, const char* name) {
        page.findChild<QAbstractButton*>(QLatin1String(name))->click();
    }
    // Route i is "Fi" to "Ti" over i km, so a list started at index 4 must open with "F5|T5|5".
    void addRoutes(int count) {
        for (int i = 1; i <= count; ++i)
            addRoute(QStringLiteral("F%1").arg(i), QStringLiteral("T%1").arg(i), i);
    }
    // The rows of a page that were filled.
    static int filled(const Page& page) {
        int count = 0;
        // A row counts as empty only when all three cells are blank. "||0" counts as filled, and
        // so does the laid-out "-|-|-".
        for (const QString& row : page.rows)
            count += row != "||" ? 1 : 0;
        return count;
    }
    static QString lineOf(int pageNumber) {
        return UttavNyomFormX::pageLine(pageNumber, todaySerial());
    }

    std::vector<Page> pages;
    // The default does nothing, so the hook can call it without a test; calling an empty
    // std::function would throw.
    std::function<void(QDialog&)> afterPrint = [](QDialog&) {};
    QStringList m_buttons;
    // Declared last and so destroyed first, before the pages and buttons its lambda reaches
    // through this.
    std::unique_ptr<ui::PrintModalHook> m_hook;
};

// A page that comes out full is followed by another, even if no route is left: 21 routes give
// pages of 21 and 0 rows, while 3 routes give a single page.
TEST_F(RouteListPrintTest, PagesFromTheCurrentRow) {
    struct Case {
        const char* name;
        int routes;
        int start;              // the current row when the list starts
        QStringList buttons;
        std::vector<int> filled; // filled rows of each page shown
        int currentAfter;        // -1: past the last row
    };
    const Case cases[] = {
        {"21 rows: a full page and an empty page 2", 21, 0, {}, {21, 0}, 21},
        {"22 rows: 21 and 1", 22, 0, {}, {21, 1}, 22},
        {"from the last row: that row alone", 5, 4, {}, {1}, 5},
        {"Mégse on page 1 of 30 leaves the 22nd row, the first not printed, current", 30, 0,
         {"Mégse"}, {21}, 21},
        {"Mégse on the last page leaves the set past its last row", 3, 0, {"Mégse"}, {3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one data folder, so the routes of the case before must go before new
        // ones are added.
        execRaw("Vantor.nlb", "DELETE FROM UtakTavolsag");
        addRoutes(c.routes);
        GkUtakTavolsagaTorzsFormX& window = open();
        ASSERT_TRUE(set()->moveTo(c.start));
        pages.clear();
        drive(c.buttons);
        h.trigger("GTNyom");
        std::vector<int> shown;
        for (const Page& page : pages)
            shown.push_back(filled(page));
        EXPECT_EQ(shown, c.filled);
        for (size_t n = 0; n < pages.size(); ++n)
            EXPECT_EQ(pages[n].line, lineOf(static_cast<int>(n) + 1));
        // A finished list of n routes leaves the index at n, such as 22 after 22 routes.
        // Cancelling page 1 of 30 leaves 21, the zero-based index of the 22nd route.
        EXPECT_EQ(currentIndex(), c.currentAfter);
        if (!pages.empty())
            EXPECT_EQ(pages[0].rows[0], QStringLiteral("F%1|T%1|%1").arg(c.start + 1));
        EXPECT_TRUE(h.seam().notices().empty());
        EXPECT_FALSE(h.seam().busyPointer()) << "no hourglass";
        h.closeBox(window);
    }
}

TEST_F(RouteListPrintTest, CellsAndASecondRunNumberingFromOne) {
    addRoute("Budapest", "Győr", 12.5);
    addRoute("", "", std::nullopt);
    addRoute(QString(), "Szeged", 0);
    GkUtakTavolsagaTorzsFormX& window = open();
    drive({});
    h.trigger("GTNyom");
    ASSERT_EQ(pages.size(), 1u);
    // The second route has no distance and yet prints "0", the same as the third with a real 0.
    // The fourth row has no route and stays blank in all cells.
    EXPECT_EQ(pages[0].rows.mid(0, 4),
              QStringList({"Budapest|Győr|12,5", "||0", "|Szeged|0", "||"}));
    EXPECT_EQ(pages[0].line, lineOf(1));
    EXPECT_FALSE(set()->hasCurrentRow()) << "a finished run leaves the set past its last row";

    // Again from the first row: the pages are numbered from 1 again.
    ASSERT_TRUE(set()->moveFirst());
    pages.clear();
    drive({});
    // The window's button starts the same list as the menu action used above.
    h.click("Command9");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].line, lineOf(1));
    EXPECT_EQ(window.printPageNo(), 1);
    h.closeBox(window);
}

TEST_F(RouteListPrintTest, PageLineCarriesTodaysShortDate) {
    struct ClockBack {
        // Runs on every way out, including the return made by a failed ASSERT, so the fixed clock
        // does not reach later tests.
        ~ClockBack() { setClock({}); }
    } clockBack;
    setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30)); });
    addRoutes(1);
    open();
    drive({});
    h.trigger("GTNyom");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].line, "1. oldal          2024.03.05.");
    // The gap is ten spaces whatever the number's width: "12. oldal" has 9 characters, and 9 + 10
    // makes the 19 compared here.
    EXPECT_EQ(UttavNyomFormX::pageLine(12, 0).left(19), "12. oldal          ");
    h.trigger("Kilepes");
}

TEST_F(RouteListPrintTest, EmptyTableShowsThePageAsLaidOut) {
    open();
    ASSERT_TRUE(set()->deleteRow()) << "the row the activation stored";
    ASSERT_EQ(set()->recordCount(), 0);
    drive({});
    h.trigger("GTNyom");
    // With no route to print, one page is still shown, and its captions stay untouched instead of
    // being blanked.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows[0], "-|-|-");
    EXPECT_EQ(pages[0].rows[20], "-|-|-");
    EXPECT_EQ(pages[0].line, "Oldal, Dátum");
    EXPECT_TRUE(h.seam().notices().empty());
    h.trigger("Kilepes");
}

TEST_F(RouteListPrintTest, NyomtatPrintsLandscapeAndAFailingPrinterKeepsThePage) {
    addRoutes(2);
    open();
    bool buttonsShown = false;
    afterPrint = [&](QDialog& page) {
        // isVisibleTo asks about the button's own hidden state relative to the page, so it tells
        // whether printing left the buttons hidden.
        buttonsShown = page.findChild<QAbstractButton*>("Command1")->isVisibleTo(&page) &&
                       page.findChild<QAbstractButton*>("Command3")->isVisibleTo(&page);
        EXPECT_TRUE(page.isVisible()) << "the page stays open after Nyomtat";
    };
    drive({"Nyomtat"});
    h.trigger("GTNyom");
    ASSERT_EQ(h.seam().printed().size(), 1);
    EXPECT_EQ(h.seam().printOrientations().front(), ui::PageOrientation::Landscape);
    EXPECT_TRUE(buttonsShown);

    // The first run left the set past its last row; without this step the second list would have
    // no route to start from.
    ASSERT_TRUE(set()->moveFirst());
    h.seam().setPrinterReady(false);
    h.seam().answer(ui::NoticeAnswer::Ok);
    drive({"Nyomtat"});
    h.trigger("GTNyom");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "A nyomtató nincs készenlétben!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::None);
    EXPECT_TRUE(buttonsShown) << "the buttons come back after a failure";
    // One page from each run, as the vector is not cleared between them. The failed print neither
    // repeats the page nor adds one.
    EXPECT_EQ(pages.size(), 2u);
    h.trigger("Kilepes");
}

// The page is built alone, without a window or recordset, so the sizes and captions checked are
// the ones it gives itself.
TEST_F(RouteListPrintTest, PageLayoutFromTwips) {
    UttavNyomFormX page;
    EXPECT_EQ(page.size(), QSize(773, 866));
    EXPECT_EQ(page.labelText("Label1"), "T Á V O L S Á G O K");
    EXPECT_EQ(page.labelText("Label4"), "TÁVOLSÁG (KM):");
    EXPECT_EQ(page.labelText("Label69"), "Vantor");
    EXPECT_EQ(page.label("Label5")->pos(), QPoint(16, 112));
    EXPECT_EQ(page.label("Label67")->pos(), QPoint(632, 752));
    EXPECT_EQ(page.label("Label68")->pos(), QPoint(16, 800));
    EXPECT_EQ(page.label("Label2")->font().family(), "Times New Roman");
    // A long place name is never cut.
    const QString longName(50, QLatin1Char('W'));
    // Fifty wide letters exceed an ordinary place name, so the cell has to grow to its text's size
    // hint.
    page.fillRow(3, longName, "x", "1");
    QLabel* cell = page.label(UttavNyomFormX::cellName(3, 0));
    EXPECT_GE(cell->width(), cell->sizeHint().width());
}

} // namespace
} // namespace vantor::trips::test
