/*
 * Prints the partners list through its window and checks the pages. Rows go into the beraktar
 * table by raw SQL, the window is opened, the BeszNyom command starts a run, and a PageDriver
 * collects what the pages showed. A page has 22 lines, and a run goes from the current partner to
 * the last one unless it is cancelled. The driver has to exist before the command is triggered,
 * because the pages come and go inside that call; answers to notices are queued on the harness's
 * seam beforehand for the same reason. The last test builds the page form directly, without the
 * window.
 */
#include "BeraktarozokFormX.h"
#include "BeszallitoNyomFormX.h"
#include "Legibility.h"
#include "PartnersTestSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "ui/DataControl.h"

#include <QFontMetrics>
#include <QLabel>

#include <set>

#include <gtest/gtest.h>

namespace vantor::partners {
namespace {

using test::currentText;
using test::execRaw;
using test::PageDriver;
using test::setOf;
using ui::NoticeAnswer;

// GoogleTest builds a new fixture for each test. The member h is constructed before the
// constructor's body runs, so the program values are reset with the harness already in place.
class PartnersListPrintTest : public ::testing::Test {
protected:
    PartnersListPrintTest() { resetProgramValues(); }

    // Partners P1 ... Pn with keys 1 ... n, each with a town and a telephone.
    void addPartners(int count) {
        QString sql = QStringLiteral("INSERT INTO beraktar (BerNev, BerIrszam, BerOrszag, "
                                     "BerSzekhely, BerCim, BerTelefon, BerFax, recordID) VALUES ");
        // Partner 3, for example, gets the postcode '103', the telephone '13' and the fax '23', so
        // a value in the wrong cell shows. The first arg() fills %1, the separator, and the second
        // fills every %2. The count has to be at least 1, since without rows the statement would
        // end after VALUES.
        for (int n = 1; n <= count; ++n)
            sql += QStringLiteral("%1('P%2', '10%2', 'H', 'Város%2', 'Utca %2', '1%2', '2%2', %2)")
                       .arg(n == 1 ? "" : ", ")
                       .arg(n);
        execRaw("Vantor.nlb", sql + QLatin1Char(';'));
    }
    BeraktarozokFormX& open() { return h.open<BeraktarozokFormX>(); }
    // Makes the n-th partner (from 1) current.
    void moveTo(ui::Window& window, int n) {
        Recordset* set = setOf(window, "Beraktarozok");
        // Starting from the first row makes the result independent of where the set stood; n = 1
        // then takes no step.
        set->moveFirst();
        for (int i = 1; i < n; ++i)
            set->moveNext();
    }
    // Names of the filled lines of a page.
    static QStringList names(const PageDriver::Page& page) {
        QStringList out;
        // Unfilled lines are recognised by their empty name cell, so a partner without a name
        // would be left out as well.
        for (const QStringList& line : page.lines)
            if (!line[0].isEmpty())
                out << line[0];
        return out;
    }
    void exit() {
        // The exit asks its question inside trigger(), so the answer has to be queued first. With
        // No the exit deletes no rows.
        h.seam().answer(NoticeAnswer::No);
        h.trigger("Kilepes");
    }

    vantor::test::WindowHarness h;
};

TEST_F(PartnersListPrintTest, PagesFromTheCurrentPartner) {
    struct Case {
        const char* name;
        int partners;
        int from; // current partner before the run
        std::vector<int> pageLines;
    };
    // The lines of a run are partners - from + 1, cut into pages of 22: 39 from the first give 22
    // and 17, and 5 from the third give 3. Exactly 22 is the edge case, where a second page
    // without lines follows the full one.
    const Case cases[] = {
        {"5 from the first", 5, 1, {5}},
        {"5 from the third", 5, 3, {3}},
        {"22: a full page, then an empty one", 22, 1, {22, 0}},
        {"23", 23, 1, {22, 1}},
        {"45", 45, 1, {22, 22, 1}},
        {"a last page of 17", 39, 1, {22, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works in a harness of its own with freshly reset program values; the fixture's
        // h is not used in this test.
        vantor::test::WindowHarness local;
        resetProgramValues();
        QString sql =
            QStringLiteral("INSERT INTO beraktar (BerNev, BerTelefon, BerFax, recordID) VALUES ");
        for (int n = 1; n <= c.partners; ++n)
            sql += QStringLiteral("%1('P%2', '1%2', '2%2', %2)").arg(n == 1 ? "" : ", ").arg(n);
        execRaw("Vantor.nlb", sql + QLatin1Char(';'));
        auto& window = local.open<BeraktarozokFormX>();
        Recordset* set = setOf(window, "Beraktarozok");
        // The window opens on the first partner, so from - 1 steps reach the wanted one.
        for (int i = 1; i < c.from; ++i)
            set->moveNext();
        PageDriver driver;
        local.trigger("BeszNyom");
        // The page count has to be right before the loop, which uses the page number as an index
        // into pageLines.
        ASSERT_EQ(driver.pages.size(), c.pageLines.size());
        // Counts on across the pages, so a partner skipped or repeated at a page break fails: with
        // 23 partners the second page must show P23.
        int expected = c.from;
        for (size_t p = 0; p < driver.pages.size(); ++p) {
            const PageDriver::Page& page = driver.pages[p];
            // Only the first page has the title with PARTNEREK; the following pages have the other
            // one.
            EXPECT_EQ(page.title, p == 0 ? "BESZÁLLÍTÓK-PARTNEREK" : "BESZÁLLÍTÓK-BERAKTÁROZÓK");
            EXPECT_EQ(page.pageLine, QStringLiteral("Lapszám: %1").arg(p + 1));
            EXPECT_EQ(page.issueLine, "Kiadva: " + formatDate(todaySerial()));
            const QStringList shown = names(page);
            ASSERT_EQ(shown.size(), c.pageLines[p]);
            for (const QString& name : shown)
                EXPECT_EQ(name, QStringLiteral("P%1").arg(expected++));
            // Line indexes start at 0, so the first unfilled line has the number of filled ones as
            // its index. After 17 partners, indexes 17 to 21 must be blank in all six cells.
            for (int line = c.pageLines[p]; line < 22; ++line)
                EXPECT_EQ(page.lines[line], QStringList({"", "", "", "", "", ""})) << line;
            EXPECT_EQ(page.commission, QStringList(QVector<QString>(22, "-")))
                << "the partners list leaves the commission marks alone";
        }
        EXPECT_EQ(local.seam().notices().size(), 0u);
        // The activation after the run makes the first partner current.
        EXPECT_EQ(currentText(window, "Beraktarozok", "BerNev"), "P1");
        local.seam().answer(NoticeAnswer::No);
        local.trigger("Kilepes");
    }
}

// Where a label of the page stands and whether its whole text fits in it.
struct CellBox {
    QRect box;
    bool whole = false;
};

// Measures the text in the label's own font. A wrapping label is laid out at its present width
// under a height limit of 10000, so that the height the text really needs comes out; any other
// label needs the width of its text on one line. The name has to be that of a label on the page.
CellBox cellBox(const QDialog& page, const QString& name) {
    const QLabel* label = page.findChild<QLabel*>(name);
    const QFontMetrics metrics(label->font());
    const QRect needed =
        label->wordWrap() ? metrics.boundingRect(QRect(0, 0, label->width(), 10000),
                                                 Qt::TextWordWrap, label->text())
                          : QRect(0, 0, metrics.horizontalAdvance(label->text()), metrics.height());
    return {label->geometry(),
            needed.width() <= label->width() && needed.height() <= label->height()};
}

// The three rows are a filled one, one with Null in all fields but the key, and one mixing empty
// text with Null. The long name in the first row makes its cell shrink or wrap, which is what the
// box checks are about.
TEST_F(PartnersListPrintTest, CellsNullFieldsAndTheTelephoneSeparator) {
    execRaw("Vantor.nlb",
            "INSERT INTO beraktar (BerNev, BerIrszam, BerOrszag, BerSzekhely, BerCim, BerTelefon, "
            "BerFax, recordID) VALUES ('Nagyon hosszú nevű kereskedelmi és szolgáltató betéti "
            "társaság', '7623', 'H', 'Pécs', 'Fő utca 1.', '06-23/415-900', '06-23/415-901', 1), "
            "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2), ('T', '', '', '', '', '99', NULL, 3);");
    open();
    PageDriver driver;
    std::vector<std::vector<CellBox>> firstLine;
    // Boxes and fonts belong to the live page, so they are measured while it is open. Two lines
    // are enough to compare neighbours both across and down; the commission mark joins the six
    // cells as a seventh box.
    driver.onPage = [&](QDialog& page) {
        for (int line : {1, 2}) {
            std::vector<CellBox> cells;
            for (int cell = 1; cell <= 6; ++cell)
                cells.push_back(cellBox(page, BeszallitoNyomFormX::cellName(line, cell)));
            cells.push_back(cellBox(page, BeszallitoNyomFormX::commissionName(line)));
            firstLine.push_back(cells);
        }
    };
    h.trigger("BeszNyom");
    ASSERT_EQ(driver.pages.size(), 1u);
    const auto& lines = driver.pages[0].lines;
    EXPECT_EQ(lines[0],
              QStringList({"Nagyon hosszú nevű kereskedelmi és szolgáltató betéti társaság", "7623",
                           "H", "Pécs", "Fő utca 1.", "06-23/415-900 / 06-23/415-901"}));
    // Null prints as empty text, but the separator between telephone and fax stays even when both
    // are missing.
    EXPECT_EQ(lines[1], QStringList({"", "", "", "", "", " / "}));
    EXPECT_EQ(lines[2][5], "99 / ");
    ASSERT_EQ(firstLine.size(), 2u);
    for (const std::vector<CellBox>& cells : firstLine)
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(cells[i].whole) << "every text is whole";
            // QRect::right() is left + width - 1, so boxes that merely touch still pass: a box
            // from 24 with a width of 200 ends at 223, and the next may start at 224.
            if (i + 1 < cells.size())
                EXPECT_LT(cells[i].box.right(), cells[i + 1].box.left())
                    << "no cell reaches under the next one";
        }
    for (size_t i = 0; i < firstLine[0].size(); ++i)
        EXPECT_LT(firstLine[0][i].box.bottom(), firstLine[1][i].box.top())
            << i << ": a shrunk or wrapped cell keeps to its line";
    exit();
}

TEST_F(PartnersListPrintTest, LongNamesPrintInOneSizeAColumnNeverBelowSevenPoints) {
    // 22 partners, every other one with a name of 99 characters: a full page.
    const QString longName = QStringLiteral(
        "Dél-alföldi Mezőgazdasági Termelő, Feldolgozó, Értékesítő és Szolgáltató Zártkörűen "
        "Működő Rt. %1");
    QString sql = QStringLiteral(
        "INSERT INTO beraktar (BerNev, BerIrszam, BerOrszag, BerSzekhely, recordID) VALUES ");
    // Odd keys get the long name, with the key padded to two digits ("01", "21") so that these
    // names are equally long. The two-argument arg() fills %1 and %2 in one pass, which leaves %3
    // for the key.
    for (int n = 1; n <= 22; ++n)
        sql += QStringLiteral("%1('%2', '6800', 'H', 'Hódmezővásárhely', %3)")
                   .arg(n == 1 ? "" : ", ", n % 2 ? longName.arg(n, 2, 10, QLatin1Char('0'))
                                                  : QStringLiteral("P%1").arg(n))
                   .arg(n);
    execRaw("Vantor.nlb", sql + QLatin1Char(';'));
    open();
    PageDriver driver;
    // A set, so one common size leaves exactly one element. Sizing each line by its own text would
    // add a second size for the short names.
    std::set<double> nameSizes;
    QStringList faults;
    QStringList shownNames;
    driver.onPage = [&](QDialog& page) {
        // 22 partners bring a second, empty page, and only the first one is to be measured.
        if (!shownNames.isEmpty())
            return;
        faults = vantor::test::printPageFaults(&page);
        for (int line = 1; line <= 22; ++line) {
            const QLabel* name = page.findChild<QLabel*>(BeszallitoNyomFormX::cellName(line, 1));
            nameSizes.insert(name->font().pointSizeF());
            // A wrapped name contains line breaks; they become blanks so that it can be compared
            // with the stored name.
            shownNames << name->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
    };
    h.trigger("BeszNyom");
    ASSERT_FALSE(driver.pages.empty());
    EXPECT_EQ(driver.pages[0].lines[0][0], longName.arg(1, 2, 10, QLatin1Char('0')))
        << "the page keeps the whole name";
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    ASSERT_EQ(nameSizes.size(), 1u) << "the names' column prints in one size, the last line too";
    EXPECT_GE(*nameSizes.begin(), 7.0);
    // The long names stand on the odd lines, and the list index is one lower than the line number.
    for (int line = 1; line <= 22; line += 2) {
        const QString shown = shownNames[line - 1];
        const QString whole = longName.arg(line, 2, 10, QLatin1Char('0'));
        // A cut name must still be the beginning of the whole one: chopped(1) takes off the
        // ellipsis, and simplified() removes a blank left in front of it.
        EXPECT_TRUE(shown.simplified() == whole ||
                    (shown.endsWith(QStringLiteral("…")) &&
                     whole.startsWith(shown.chopped(1).simplified())))
            << "wrapped whole, or cut with an ellipsis: " << shown.toStdString();
    }
    exit();
}

TEST_F(PartnersListPrintTest, CancelNoRowsAndANewRun) {
    addPartners(50);
    auto& window = open();
    {
        // The driver answers the first page with Mégse, so the rest of the 50 partners is not
        // printed.
        PageDriver driver({"Mégse"});
        h.trigger("BeszNyom");
        EXPECT_EQ(driver.pages.size(), 1u);
        EXPECT_EQ(programValues().PrintCancelled, 1);
    }
    // The activation after the command makes the first partner current again; the run's own
    // end was the 23rd partner.
    EXPECT_EQ(currentText(window, "Beraktarozok", "BerNev"), "P1");

    // Mégse on the last page: the set stays past its end until the activation.
    moveTo(window, 40);
    {
        // Partners 40 to 50 fill 11 lines, so the first page is also the last and the set has run
        // out while it is shown. That is why eof() is read in onPage: the activation after the
        // command moves the set again.
        PageDriver driver({"Mégse"});
        Recordset* set = setOf(window, "Beraktarozok");
        bool pastEnd = false;
        driver.onPage = [&](QDialog&) { pastEnd = set->eof(); };
        h.trigger("BeszNyom");
        EXPECT_EQ(driver.pages.size(), 1u);
        EXPECT_TRUE(pastEnd);
    }
    {
        PageDriver driver;
        h.trigger("BeszNyom");
        // 50 partners make pages of 22, 22 and 6. The full count and the cleared PrintCancelled
        // show that the earlier Mégse does not carry over into this run.
        ASSERT_EQ(driver.pages.size(), 3u) << "a new run starts normally";
        EXPECT_EQ(driver.pages[0].title, "BESZÁLLÍTÓK-PARTNEREK");
        EXPECT_EQ(driver.pages[0].pageLine, "Lapszám: 1");
        EXPECT_EQ(programValues().PrintCancelled, 0);
    }

    // An empty table: only the notice.
    execRaw("Vantor.nlb", "DELETE FROM beraktar;");
    // The rows were deleted by raw SQL behind the open window, so its set has to be read again
    // before the run can find it empty.
    h.find<ui::DataControl>("Beraktarozok")->refresh();
    {
        PageDriver driver;
        h.seam().answer(NoticeAnswer::Ok);
        h.trigger("BeszNyom");
        EXPECT_EQ(driver.pages.size(), 0u);
        EXPECT_EQ(h.seam().notices().back().text, "Nincs nyomtatandó adat!");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
        EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::None);
    }
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "recordID"), QStringList({"1"}))
        << "the activation after the command stores a first row";
    exit();
}

TEST_F(PartnersListPrintTest, PageLayoutPrintingTwiceAndNoPrinter) {
    BeszallitoNyomFormX page;
    EXPECT_EQ(programValues().PrintCancelled, 0);
    EXPECT_EQ(page.labelText("Label1"), "BESZÁLLÍTÓK - BERAKTÁROZÓK");
    EXPECT_EQ(page.labelText("Label141"), "Lapszám:");
    EXPECT_EQ(page.labelText("Label140"), "Kiadva:");
    struct Cell {
        int line, cell, left;
        const char* text;
    };
    const Cell cells[] = {{1, 1, 360, "-"},  {1, 2, 3360, "-"},  {1, 3, 4440, "-"},
                          {1, 4, 5160, "-"}, {1, 5, 8040, "-"},  {1, 6, 11520, "/"},
                          {22, 1, 360, "-"}, {22, 6, 11520, "/"}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.line << "/" << c.cell);
        const QString name = BeszallitoNyomFormX::cellName(c.line, c.cell);
        const QLabel* label = page.label(name);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->x(), c.left / 15);
        EXPECT_EQ(label->y(), (1200 + 360 * (c.line - 1)) / 15);
        EXPECT_EQ(label->text(), c.text);
    }
    EXPECT_EQ(BeszallitoNyomFormX::cellName(22, 1), "Label134");
    EXPECT_EQ(BeszallitoNyomFormX::cellName(22, 6), "Label139");
    EXPECT_EQ(BeszallitoNyomFormX::commissionName(22), "Label164");
    EXPECT_EQ(page.label("Label164")->y(), 8760 / 15);
    EXPECT_EQ(page.label("Label164")->x(), 12840 / 15);
    EXPECT_EQ(page.labelText("Label143"), "-");
    EXPECT_EQ(page.size(), QSize(15360 / 15, 10020 / 15));

    vantor::test::ScriptedSeam& seam = h.seam();
    EXPECT_TRUE(page.print());
    EXPECT_TRUE(page.print());
    EXPECT_EQ(seam.printed().size(), 2) << "Nyomtat twice prints twice";
    // The page was not shown here, so isVisible() would be false for its buttons. isVisibleTo()
    // tells whether a button would appear with the page, that is, whether print() left it
    // unhidden.
    EXPECT_TRUE(page.findChild<QAbstractButton*>("Command1")->isVisibleTo(&page));
    // With the printer not ready, print() returns false after one notice, and the page's button
    // must not stay hidden on this path either.
    seam.setPrinterReady(false);
    seam.answer(NoticeAnswer::Ok);
    EXPECT_FALSE(page.print());
    EXPECT_EQ(seam.notices().back().text, "A nyomtató nincs készenlétben!");
    EXPECT_EQ(seam.notices().back().icon, ui::NoticeIcon::Exclamation);
    EXPECT_TRUE(page.findChild<QAbstractButton*>("Command2")->isVisibleTo(&page));
}

} // namespace
} // namespace vantor::partners
