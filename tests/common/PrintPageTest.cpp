/*
 * Checks printing from page windows, plain text and recordset-driven lists without a real printer
 * or a user at the screen. A scripted seam takes the printed pages and notices, while a
 * PrintModalHook receives a dialog as it is shown and presses its buttons, so the hook has to be
 * alive before the call that opens the dialog. The list tests add partners to a database, let
 * PrintListPages fill pages from the current row on, and compare what the hook noted on the pages
 * with the rows expected there. The outcome of a page also travels through the program-wide
 * PrintCancelled, which the two fixtures reset before a test starts. One test leaves the hook out
 * and ends the real modal loop from a timer.
 */
#include "DataFolder.h"
#include "Legibility.h"
#include "PageRecorder.h"
#include "ScriptedSeam.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/PrintListPages.h"
#include "ui/PrintModal.h"
#include "ui/PrintPageWindow.h"
#include "ui/PrintPlainText.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace vantor {
namespace {

using ui::NoticeIcon;
using ui::PageOrientation;

// The scripted seam, also keeping the last printed page and its orientation.
class CapturingSeam : public test::ScriptedSeam {
public:
    // The copy is taken before the base class decides about the printer, so a print that fails
    // replaces the kept page too. The base's answer is handed on unchanged, so its own record of
    // jobs and its printer state work as in a plain ScriptedSeam.
    bool printPage(const QPicture& page, PageOrientation orientation) override {
        m_page = page;
        m_orientation = orientation;
        return ScriptedSeam::printPage(page, orientation);
    }
    // The last printed page painted at the screen's resolution over red, so that what the
    // page leaves unpainted shows.
    QImage pageImage() const {
        // The image is as large as the picture's bounding rectangle and the picture is drawn at
        // 0,0, so image pixels match window positions when that rectangle starts at the origin.
        // Before a first print the picture is empty and the image null, which callers have to rule
        // out.
        QImage image(m_page.boundingRect().size(), QImage::Format_RGB32);
        // An inch is 0.0254 m, so 96 dots per inch become 96 / 0.0254 = 3779.5, rounded to 3780
        // dots per metre. With another resolution, type given in points would come out at another
        // pixel size than on the page.
        image.setDotsPerMeterX(qRound(m_page.logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(m_page.logicalDpiY() / 0.0254));
        image.fill(Qt::red);
        QPainter painter(&image);
        painter.drawPicture(0, 0, m_page);
        return image;
    }
    QPicture m_page;
    PageOrientation m_orientation = PageOrientation::Portrait;
};

// A small list page: a title, a page line and one label per line, white, with the three
// buttons where every page has them.
class TestPage : public ui::PrintPageWindow {
public:
    explicit TestPage(int lines) {
        // Three lines make a page 60 + 20 * 3 = 120 pixels high, with their labels at y = 60, 80
        // and 100. The pixel tests and the small-screen test count on these measures.
        setFixedSize(400, 60 + 20 * lines);
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        addLabel(QStringLiteral("Label1"), QStringLiteral("TITLE"), 10, 5);
        addLabel(QStringLiteral("PageLine"), QStringLiteral("Lapszám:"), 10, 25);
        // Line names count from 1, as do the line numbers that PrintListPages hands to fillLine.
        // The "-" stands for a line nobody has filled or cleared yet, which tells a bare page from
        // a prepared one.
        for (int line = 1; line <= lines; ++line)
            addLabel(QStringLiteral("Line%1").arg(line), QStringLiteral("-"), 10, 40 + 20 * line);
        const QStringList texts{QStringLiteral("Tovább"), QStringLiteral("Nyomtat"),
                                QStringLiteral("Mégse")};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(texts[i], this);
            button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
            // The buttons start at x = 200, 265 and 330 and end above y = 30, so the third one
            // spans x = 330 to 389 and its centre is (359, 14).
            button->setGeometry(200 + 65 * i, 0, 60, 30);
            // The ground colour differs from the page's white and from the red of pageImage(), so
            // a button that got onto paper would show in a pixel check.
            button->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 255)"));
        }
        // Called once the three buttons exist under their Command names; keep it behind the loop
        // that creates them.
        bindButtons();
    }

    // An unknown number gives a null pointer, and the tests click the result without checking, so
    // the number has to be 1, 2 or 3.
    QAbstractButton* button(int number) const {
        return findChild<QAbstractButton*>(QStringLiteral("Command%1").arg(number));
    }

private:
    void addLabel(const QString& name, const QString& text, int x, int y) {
        auto* label = new QLabel(text, this);
        // The object name is the key the tests pass to setLabelText(), labelText() and label(), so
        // a renamed label is out of their reach.
        label->setObjectName(name);
        label->move(x, y);
    }
};

// Two separate seams, one to a block, keep the printer state, scripted answers and recorded
// notices of the first half out of the second. The answer is scripted before the call because the
// notice comes up inside PrintPlainText, which returns false once the notice is closed.
TEST(PrintPlainTextTest, PrintsOrReportsThePrinterNotReady) {
    {
        test::ScriptedSeam seam;
        EXPECT_TRUE(ui::PrintPlainText(QStringLiteral("első sor\nmásodik sor")));
        EXPECT_EQ(seam.printed(), QStringList{QStringLiteral("első sor\nmásodik sor")});
        EXPECT_TRUE(seam.notices().empty());
    }
    {
        test::ScriptedSeam seam;
        seam.setPrinterReady(false);
        seam.answer(ui::NoticeAnswer::Ok);
        EXPECT_FALSE(ui::PrintPlainText(QStringLiteral("szöveg")));
        EXPECT_TRUE(seam.printed().isEmpty());
        ASSERT_EQ(seam.notices().size(), 1u);
        EXPECT_EQ(seam.notices()[0].text, QStringLiteral("A nyomtató nincs készenlétben!"));
        EXPECT_EQ(seam.notices()[0].title, QStringLiteral("FIGYELEM!"));
        EXPECT_EQ(seam.notices()[0].icon, NoticeIcon::Critical);
        EXPECT_EQ(seam.beeps(), 1);
    }
}

// The seam is a member, so it stands before the test body builds a page or a hook and outlives
// both. Resetting the program values keeps a cancel from an earlier test out of the next one.
class PrintPageTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramValues(); }
    CapturingSeam m_seam;
};

TEST_F(PrintPageTest, PrintHidesTheButtonsOnPaperAndKeepsThePageOpen) {
    TestPage page(3);
    page.setOrientation(PageOrientation::Landscape);
    page.setLabelText(QStringLiteral("Line1"),
                      QStringLiteral("egy nagyon hosszú szöveg, amely nem vágódik le"));
    bool stillOpenAfterPrint = false;
    // The hook plays the user while showModal() runs: two prints, then button 1 to leave. Whether
    // the page is still open has to be noted between these steps, since the page is closed by the
    // time showModal() returns.
    ui::PrintModalHook hook([&](QDialog&) {
        page.button(2)->click();
        page.button(2)->click();
        // isHidden() asks whether the button itself was hidden, whatever its parent's state. It
        // therefore tells that printing brought back the buttons it had taken off the paper.
        stillOpenAfterPrint = page.isVisible() && !page.button(1)->isHidden();
        page.button(1)->click();
    });
    page.showModal();

    EXPECT_TRUE(stillOpenAfterPrint);
    EXPECT_EQ(m_seam.printed().size(), 2) << "each press prints once more";
    EXPECT_EQ(m_seam.m_orientation, PageOrientation::Landscape);
    // The pixel check below reads the picture at a window position, which holds good only if the
    // picture covers exactly the page's rectangle. Otherwise the test stops here.
    ASSERT_EQ(m_seam.m_page.boundingRect(), page.rect());
    // White at (359, 14) rules out two results at once: the button's own colour, and the red that
    // would mean the page left a hole where the button was.
    const QPoint buttonCentre = page.button(3)->geometry().center();
    EXPECT_EQ(m_seam.pageImage().pixelColor(buttonCentre), QColor(Qt::white))
        << "the buttons are not on paper";
    // The last job's first page. A text that is not on the page comes back with a null box, so the
    // same query serves to show that the title is there and that the button captions are not.
    const test::RecordedPage& paper = m_seam.printedPages().back().at(0);
    EXPECT_FALSE(paper.find(QStringLiteral("TITLE")).box.isNull()) << "texts print as text";
    for (const char* caption : {"Tovább", "Nyomtat", "Mégse"})
        EXPECT_TRUE(paper.find(QString::fromUtf8(caption)).box.isNull()) << caption;
    EXPECT_GE(page.label(QStringLiteral("Line1"))->width(),
              page.label(QStringLiteral("Line1"))->sizeHint().width())
        << "a long text is not cut";
    EXPECT_FALSE(m_seam.busyPointer());
    EXPECT_EQ(programValues().PrintCancelled, 0);
}

TEST_F(PrintPageTest, PagePrintsOnWhiteWhateverItsGroundAndTheScreen) {
    // The second round fits the 400 x 120 page into an area of 300 x 100, so part of it lies
    // outside the visible window. The paper must come out the same as in the first round.
    for (const bool smallScreen : {false, true}) {
        SCOPED_TRACE(smallScreen ? "scrolled on a small screen" : "whole");
        TestPage page(3);
        // Undoes the white that TestPage gave itself, so a white sheet can only come from the
        // printing and not from the window's own ground.
        page.setPalette(QApplication::palette());
        if (smallScreen)
            ui::fitToScreenArea(&page, QRect(0, 0, 300, 100));
        ui::PrintModalHook hook([&](QDialog&) {
            page.button(2)->click();
            page.button(3)->click();
        });
        page.showModal();
        const QImage paper = m_seam.pageImage();
        ASSERT_FALSE(paper.isNull());
        // The points lie clear of the labels, which start at x = 10, and of the buttons, which end
        // above y = 30. Two of them have x = 390, beyond the 300 pixels of the small screen, where
        // a print of just the visible part would leave red.
        for (const QPoint blank : {QPoint(390, 50), QPoint(5, 100), QPoint(390, 110)})
            EXPECT_EQ(paper.pixelColor(blank), QColor(Qt::white)) << blank.x() << "," << blank.y();
    }
}

TEST_F(PrintPageTest, PrinterNotReadyShowsTheNoticeAndThePageStays) {
    TestPage page(1);
    // The icon is a setting of the page: plain text printing reports the same trouble with
    // Critical, while this page is told to use Exclamation.
    page.setPrinterNoticeIcon(NoticeIcon::Exclamation);
    m_seam.setPrinterReady(false);
    m_seam.answer(ui::NoticeAnswer::Ok);
    bool open = false;
    bool buttonsBack = false;
    ui::PrintModalHook hook([&](QDialog&) {
        // print() is called directly, not through its button, because its return value is wanted
        // here. Window and buttons are looked at before next() ends the page.
        EXPECT_FALSE(page.print());
        open = page.isVisible();
        buttonsBack = !page.button(1)->isHidden() && !page.button(2)->isHidden() &&
                      !page.button(3)->isHidden();
        page.next();
    });
    page.showModal();

    EXPECT_TRUE(open);
    EXPECT_TRUE(buttonsBack);
    EXPECT_TRUE(m_seam.printed().isEmpty());
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices()[0].text, QStringLiteral("A nyomtató nincs készenlétben!"));
    EXPECT_EQ(m_seam.notices()[0].title, QStringLiteral("FIGYELEM!"));
    EXPECT_EQ(m_seam.notices()[0].icon, NoticeIcon::Exclamation);
    EXPECT_FALSE(m_seam.busyPointer());
}

TEST_F(PrintPageTest, CancelSetsPrintCancelledUntilTheNextPageLoads) {
    struct Case {
        const char* name;
        std::function<void(TestPage&)> close;
        int cancelled;
    };
    const std::vector<Case> cases{
        {"Tovább", [](TestPage& p) { p.button(1)->click(); }, 0},
        {"Mégse", [](TestPage& p) { p.button(3)->click(); }, 1},
        {"closed otherwise counts as Tovább", [](TestPage&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to 1 before the page is built, so the 0 expected right after proves that building
        // the page cleared it. Without this step the value left by the case before could pass the
        // check by chance.
        programValues().PrintCancelled = 1;
        TestPage page(1);
        EXPECT_EQ(programValues().PrintCancelled, 0) << "loading a page clears it";
        // In the third case the hook returns without pressing a button. showModal() must still end
        // with the page closed, and that ending leaves PrintCancelled at 0 like button 1 does.
        ui::PrintModalHook hook([&](QDialog&) { c.close(page); });
        page.showModal();
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(programValues().PrintCancelled, c.cancelled);
    }
}

TEST_F(PrintPageTest, NeighbouringLabelsOfALineKeepTwoBlanksBetweenThem) {
    struct Case {
        const char* name;
        int gap; // pixels between the end of the first text and the second label
        bool fitted;
    };
    const QFont font = QLabel().font();
    // Two blanks are the least distance allowed, measured in the labels' own font. The cases are
    // given in this unit because a fixed number of pixels would mean something else with another
    // font.
    const int blank = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    const Case cases[] = {
        {"touching", 0, true},
        {"a pixel apart", 1, true},
        {"a blank apart", blank, true},
        {"two blanks apart", 2 * blank, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page(1);
        // A page for one line is 80 pixels high; the labels below stand at y = 100 and need the
        // taller page.
        page.setFixedSize(400, 200);
        auto* seat = new QLabel(QStringLiteral("Balatonfüred-Arácsi Üdülőterület, Kishegy"), &page);
        seat->move(10, 100);
        seat->adjustSize();
        // Kept from before the fitting, as the measure of whether the label was changed and where
        // the second label belongs.
        const QRect natural = seat->geometry();
        auto* address = new QLabel(QStringLiteral("Szent István király körút 1."), &page);
        // QRect::right() is the last pixel inside, so right() + 1 is the first one past the text.
        // With x = 10 and a width of 300, right() is 309, and a gap of 1 puts the address at 311.
        // If a blank is 4 pixels wide, the first label may then be at most 311 - 8 - 10 = 293
        // wide.
        address->move(natural.right() + 1 + c.gap, 100);
        address->adjustSize();

        page.fitLabels();
        EXPECT_EQ(seat->text(), QStringLiteral("Balatonfüred-Arácsi Üdülőterület, Kishegy"));
        EXPECT_LE(seat->geometry().right() + 1 + 2 * blank, address->x())
            << "two blanks' width stays between the texts";
        // A gap below two blanks must change the first label's geometry; at exactly two blanks it
        // must stay as it was, so the limit itself counts as enough room.
        EXPECT_EQ(seat->geometry() != natural, c.fitted);
        // Fitting may either wrap the text or set it in smaller type, and the two need different
        // checks. For the wrapped text the height is measured in a rectangle 1000 pixels high, far
        // more than it needs, so that the measuring itself cuts nothing.
        if (seat->wordWrap())
            EXPECT_LE(
                QFontMetrics(seat->font())
                    .boundingRect(QRect(0, 0, seat->width(), 1000), Qt::TextWordWrap, seat->text())
                    .height(),
                seat->height())
                << "wrapped, the whole text stays inside its box";
        else
            EXPECT_LE(QFontMetrics(seat->font()).horizontalAdvance(seat->text()), seat->width())
                << "the whole text on its line, in a smaller type";
        // The first label is the one that gives way; the second keeps its place, as a column on a
        // printed page has to.
        EXPECT_EQ(address->geometry().topLeft(), QPoint(natural.right() + 1 + c.gap, 100));
    }
}

TEST_F(PrintPageTest, ALongTextStaysClearOfRulesAndBoxesAndEndsInAnEllipsisWhenItCannotFit) {
    struct Case {
        const char* name;
        QRect frame; // a rule or a box drawn on the page
        int words;   // of the text, on the line at y = 100
        bool cut;
    };
    // The text starts at y = 100, so the rules leave it 30 and 25 pixels of height, and the box
    // ends its room at the sides as well. Thirty words can be fitted by wrapping and smaller type;
    // sixty words above the nearer rule cannot, and those end in an ellipsis.
    const Case cases[] = {
        {"a rule under its line", QRect(0, 130, 400, 1), 30, false},
        {"a box around it", QRect(5, 95, 300, 50), 30, false},
        {"a rule too close for the whole text", QRect(0, 125, 400, 1), 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page(1);
        page.setFixedSize(400, 200);
        auto* frame = new QFrame(&page);
        frame->setObjectName(QStringLiteral("Rule"));
        frame->setGeometry(c.frame);
        frame->setFrameShape(c.frame.height() > 1 ? QFrame::Box : QFrame::NoFrame);
        QStringList words;
        // The numbered words all differ, so a word lost or moved in the fitting shows in the
        // comparison with the whole text.
        for (int i = 1; i <= c.words; ++i)
            words << QStringLiteral("szó%1").arg(i);
        const QString text = words.join(QLatin1Char(' '));
        auto* label = new QLabel(&page);
        label->setObjectName(QStringLiteral("Long"));
        label->move(10, 100);
        // The text goes in through the page, not through the label, because the page has to know
        // the whole of it: after a cut, labelText() still gives the full text while the label
        // shows the shortened one.
        page.setLabelText(QStringLiteral("Long"), text);

        page.fitLabels();
        const QStringList faults = test::printPageFaults(&page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Seven points is the smallest type accepted, even for the text that does not fit. That is
        // why cutting has to come in where shrinking ends.
        EXPECT_GE(label->font().pointSizeF(), 7.0);
        EXPECT_EQ(page.labelText(QStringLiteral("Long")), text) << "the page keeps the whole text";
        // Breaks that the fitting put into the shown text become blanks again, so that it can be
        // compared with the source, which is a single line.
        const QString shown = label->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(shown.endsWith(QStringLiteral("…")), c.cut) << shown.toStdString();
        // chopped(1) takes off the ellipsis and trimmed() a blank before it: "szó1 szó2 …" becomes
        // "szó1 szó2", which must be the beginning of the whole text.
        if (c.cut)
            EXPECT_TRUE(text.startsWith(shown.chopped(1).trimmed()));
        else
            EXPECT_TRUE(label->wordWrap() || shown == text);
        // A second fitting meets a label that may already be shortened. The page must still hold
        // the whole text afterwards and not take the cut one for it.
        page.fitLabels();
        EXPECT_EQ(page.labelText(QStringLiteral("Long")), text) << "fitted again alike";
    }
}

TEST_F(PrintPageTest, AValueShowsOnOneLineAndNeverGrowsOverTheLabelBelow) {
    struct Case {
        const char* name;
        double lineHeights; // from the text's top to the next label's, in its type's lines
        bool smaller;
    };
    const Case cases[] = {
        {"room for its line", 1.2, false},
        {"the next label closer than its type is high", 0.7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page(1);
        page.setFixedSize(400, 200);
        auto* label = new QLabel(&page);
        label->setObjectName(QStringLiteral("Value"));
        label->setFont(QFont(QStringLiteral("Times New Roman"), 14));
        label->move(10, 100);
        auto* below = new QLabel(QStringLiteral("Vámtarifaszám:"), &page);
        below->move(10, 100 + int(c.lineHeights * QFontMetrics(label->font()).height()));
        // The carriage return with its line feed, the tab and the single line feed must each
        // become one blank, both in what the page keeps and in what the label shows.
        page.setLabelText(QStringLiteral("Value"),
                          QStringLiteral("Fékbetét\r\nkészlet\telső\ntengely"));

        page.fitLabels();
        EXPECT_EQ(page.labelText(QStringLiteral("Value")),
                  QStringLiteral("Fékbetét készlet első tengely"));
        EXPECT_EQ(label->text(), QStringLiteral("Fékbetét készlet első tengely"));
        EXPECT_EQ(label->font().pointSizeF() < 14, c.smaller);
        EXPECT_GE(label->font().pointSizeF(), 7.0);
        EXPECT_LE(label->geometry().bottom(), below->y()) << "clear of the label below";
    }
}

TEST_F(PrintPageTest, RealModalLoopEndsOnMegse) {
    TestPage page(1);
    QWidget* modal = nullptr;
    // No hook is set, so showModal() runs a real event loop and the timer fires inside it. The
    // click is what ends the loop; without it the test would hang. The modal widget is read before
    // the click, while the page is still the active one.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        page.button(3)->click();
    });
    page.showModal();
    EXPECT_EQ(modal, &page);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(programValues().PrintCancelled, 1);
}

// What one shown page held.
struct ShownPage {
    QString title;
    QString pageLine;
    QStringList lines; // the filled lines, in order; "" for an emptied line
};

class PrintListPagesTest : public ::testing::Test {
protected:
    // The number of line labels on the test page. Runs that fill whole pages pass it as
    // linesPerPage too, so that fillLine meets a label for its line.
    static constexpr int kLines = 3;

    void SetUp() override {
        resetProgramValues();
        Status status;
        m_database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests may use
        // m_database without checking it.
        ASSERT_TRUE(m_database) << status.text().toStdString();
    }

    // Appends P1 to Pn to whatever the table holds and hands the set to the caller, standing on
    // its first row after the requery. A count of 0 gives an empty set. The checks are EXPECT
    // because ASSERT leaves with a bare return, which a function with a result does not allow.
    std::unique_ptr<Recordset> partners(int count) {
        Status status;
        auto set = m_database->openRecordset(QStringLiteral("beraktar"), &status);
        EXPECT_TRUE(set) << status.text().toStdString();
        for (int i = 1; i <= count; ++i) {
            EXPECT_TRUE(set->addNew().ok());
            EXPECT_TRUE(
                set->setField(QStringLiteral("BerNev"), Value::text(QStringLiteral("P%1").arg(i)))
                    .ok());
            EXPECT_TRUE(set->update().ok());
        }
        EXPECT_TRUE(set->requery().ok());
        return set;
    }

    // The list page of these tests: kLines lines, the partner's name on each.
    ui::ListPrintPage listPage() {
        // PrintListPages works through three callbacks: makePage builds a window, preparePage gets
        // it with its page number from 1, and fillLine gets the line number from 1 with the set
        // standing on the row to show.
        ui::ListPrintPage page;
        page.makePage = [] { return std::make_unique<TestPage>(kLines); };
        page.preparePage = [](ui::PrintPageWindow& p, int number) {
            p.setLabelText(QStringLiteral("Label1"),
                           number == 1 ? QStringLiteral("FIRST") : QStringLiteral("LATER"));
            // Clears the "-" of the layout, so a line that no row reaches reads as empty. Lines
            // that still show "-" therefore prove that preparePage did not run.
            for (int line = 1; line <= kLines; ++line)
                p.setLabelText(QStringLiteral("Line%1").arg(line), QString());
            p.setLabelText(QStringLiteral("PageLine"), QStringLiteral("Lapszám: %1").arg(number));
        };
        page.fillLine = [](ui::PrintPageWindow& p, int line, const Recordset& rows) {
            Value name;
            EXPECT_TRUE(rows.field(QStringLiteral("BerNev"), &name).ok());
            p.setLabelText(QStringLiteral("Line%1").arg(line), NullToText(name).asText());
        };
        return page;
    }

    // Closes each shown page with the next scripted button ("Tovább" once the script ends)
    // and records what it held.
    std::unique_ptr<ui::PrintModalHook> driver(std::deque<int> buttons = {}) {
        // The lambda owns a copy of the script and takes one button off it for a page, hence
        // mutable. The cast holds because makePage builds a TestPage. The caller must keep the
        // returned hook until the run is over.
        return std::make_unique<ui::PrintModalHook>([this, buttons](QDialog& dialog) mutable {
            auto& page = static_cast<TestPage&>(dialog);
            ShownPage shown{page.labelText(QStringLiteral("Label1")),
                            page.labelText(QStringLiteral("PageLine")),
                            {}};
            for (int line = 1; line <= kLines; ++line)
                shown.lines << page.labelText(QStringLiteral("Line%1").arg(line));
            // Drops the empty lines at the end, so a page with one name compares as {"P4"} and an
            // empty page as {}. An empty line between filled ones stays and would show up as a
            // gap.
            while (!shown.lines.isEmpty() && shown.lines.last().isEmpty())
                shown.lines.removeLast();
            // Recorded before the click, since the click ends the page.
            m_shown.push_back(shown);
            const int button = buttons.empty() ? 1 : buttons.front();
            if (!buttons.empty())
                buttons.pop_front();
            page.button(button)->click();
        });
    }

    QString currentName(const Recordset& rows) {
        // Past the end there is no row to read a name from; the marker makes a wrong position
        // readable in the failure message.
        if (rows.eof())
            return QStringLiteral("<EOF>");
        Value name;
        EXPECT_TRUE(rows.field(QStringLiteral("BerNev"), &name).ok());
        return name.toDisplayText();
    }

    // Members are destroyed in reverse order, so the database is released before the seam and the
    // folder object go. Keep the folder first.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    std::shared_ptr<Database> m_database;
    std::vector<ShownPage> m_shown;
};

TEST_F(PrintListPagesTest, NoRowsShowsTheNoticeOrTheBarePage) {
    // One empty set serves both blocks, and the seam is shared as well: the notice of the first
    // block is still counted in the second, where the number must stay at 1.
    auto rows = partners(0);
    {
        auto hook = driver();
        m_seam.answer(ui::NoticeAnswer::Ok);
        ui::ListPrintOptions options;
        options.noRowsNotice = NoticeIcon::Exclamation;
        const auto result = ui::PrintListPages(*rows, listPage(), options);
        EXPECT_EQ(result.outcome, ui::ListPrintOutcome::NoRows);
        EXPECT_TRUE(m_shown.empty()) << "no page";
        ASSERT_EQ(m_seam.notices().size(), 1u);
        EXPECT_EQ(m_seam.notices()[0].text, QStringLiteral("Nincs nyomtatandó adat!"));
        EXPECT_EQ(m_seam.notices()[0].title, QStringLiteral("FIGYELEM!"));
        EXPECT_EQ(m_seam.notices()[0].icon, NoticeIcon::Exclamation);
        EXPECT_FALSE(m_seam.busyPointer());
    }
    {
        auto hook = driver();
        ui::ListPrintOptions options;
        // Without an icon there is no notice, and one page is shown instead. It skips preparePage
        // and fillLine, so it keeps its "TITLE" and the "-" on its three lines.
        options.noRowsNotice.reset();
        const auto result = ui::PrintListPages(*rows, listPage(), options);
        EXPECT_EQ(result.pagesShown, 1);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].title, QStringLiteral("TITLE")) << "shown as laid out";
        EXPECT_EQ(m_shown[0].lines, QStringList(kLines, QStringLiteral("-")));
        EXPECT_EQ(m_seam.notices().size(), 1u) << "no further notice";
    }
}

TEST_F(PrintListPagesTest, PagesFollowTheRowsFromTheCurrentOne) {
    struct Case {
        const char* name;
        int rows;
        int startRow; // 0-based index of the current row when the run starts
        std::vector<QStringList> pages;
    };
    // With three lines to a page, four rows give P1 to P3 and then P4. Exactly three rows fill the
    // page, and a further page without rows follows. A run started past the last row still shows
    // one page.
    const std::vector<Case> cases{
        {"one partial page", 2, 0, {{"P1", "P2"}}},
        {"starts at the current row", 3, 1, {{"P2", "P3"}}},
        {"a full page is followed by an empty last page", 3, 0, {{"P1", "P2", "P3"}, {}}},
        {"one row on the second page", 4, 0, {{"P1", "P2", "P3"}, {"P4"}}},
        {"started past the last row: one empty page", 2, 2, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shown.clear();
        // partners() appends, so the rows of the case before have to go first; otherwise the names
        // and the page breaks would not match the table of cases.
        ASSERT_TRUE(m_database->execute(QStringLiteral("delete from beraktar")).ok());
        auto rows = partners(c.rows);
        // A start inside the set is reached by its index. The case with startRow 2 of 2 rows has
        // no such row, so the set is taken to the last row and one step beyond.
        if (c.startRow < c.rows) {
            ASSERT_TRUE(rows->moveTo(c.startRow).ok());
        } else {
            ASSERT_TRUE(rows->moveLast().ok());
            ASSERT_TRUE(rows->moveNext().ok());
        }
        auto hook = driver();
        const auto result = ui::PrintListPages(*rows, listPage(), {.linesPerPage = kLines});
        EXPECT_EQ(result.outcome, ui::ListPrintOutcome::Completed);
        ASSERT_EQ(m_shown.size(), c.pages.size());
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            EXPECT_EQ(m_shown[i].lines, c.pages[i]) << "page " << i + 1;
            EXPECT_EQ(m_shown[i].title, i == 0 ? QStringLiteral("FIRST") : QStringLiteral("LATER"));
            EXPECT_EQ(m_shown[i].pageLine, QStringLiteral("Lapszám: %1").arg(i + 1));
        }
        EXPECT_TRUE(rows->eof()) << "a finished run stands past the last row";
        EXPECT_FALSE(m_seam.busyPointer());
    }
}

TEST_F(PrintListPagesTest, MegseOnTheFirstPageStopsTheRun) {
    auto rows = partners(5);
    auto hook = driver({3});
    // moveLastWhenDone must have no effect on a cancelled run: the first page took P1 to P3, so P3
    // stays current and not P5.
    const auto result =
        ui::PrintListPages(*rows, listPage(), {.linesPerPage = kLines, .moveLastWhenDone = true});
    EXPECT_EQ(result.outcome, ui::ListPrintOutcome::Cancelled);
    EXPECT_EQ(result.pagesShown, 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].lines, (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(currentName(*rows), QStringLiteral("P3")) << "the last row of the cancelled page";
    EXPECT_EQ(programValues().PrintCancelled, 1);

    m_shown.clear();
    auto again = driver();
    // The cancelled run left P3 current, and a run starts at the current row, so the set goes back
    // to P1 first. PrintCancelled is still 1 here and must not stop the new run.
    ASSERT_TRUE(rows->moveFirst().ok());
    const auto rerun =
        ui::PrintListPages(*rows, listPage(), {.linesPerPage = kLines, .moveLastWhenDone = true});
    EXPECT_EQ(rerun.outcome, ui::ListPrintOutcome::Completed)
        << "an earlier Mégse stops no later run";
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].lines, (QStringList{"P4", "P5"}));
    EXPECT_EQ(currentName(*rows), QStringLiteral("P5"))
        << "moved back from past the end to the last row";
}

TEST_F(PrintListPagesTest, MegseOnALaterOrLastPageKeepsItsLastRowCurrent) {
    struct Case {
        const char* name;
        int rows;
        std::deque<int> buttons; // 1 "Tovább", 3 "Mégse", page by page
        const char* current;
    };
    // Traced with three lines to a page: five rows and the buttons 1, 3 show P1 to P3, then P4 and
    // P5, and cancelling leaves P5. With three rows the second page is empty, so cancelling there
    // has to come back to P3 although the rows have run out.
    const Case cases[] = {
        {"partial last page", 2, {3}, "P2"},
        {"second page", 5, {1, 3}, "P5"},
        {"empty page after a full one", 3, {1, 3}, "P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shown.clear();
        ASSERT_TRUE(m_database->execute(QStringLiteral("delete from beraktar")).ok());
        auto rows = partners(c.rows);
        auto hook = driver(c.buttons);
        ui::ListPrintOptions options{.linesPerPage = kLines, .moveLastWhenDone = true};
        EXPECT_EQ(ui::PrintListPages(*rows, listPage(), options).outcome,
                  ui::ListPrintOutcome::Cancelled);
        EXPECT_EQ(currentName(*rows), QString::fromUtf8(c.current));
    }
}

TEST_F(PrintListPagesTest, CurrentRowOnlyAndOneRowPerPage) {
    auto rows = partners(4);
    // moveTo() counts from 0, so this is P3. The two runs below both start from it, the second one
    // relying on the first not having moved the set.
    ASSERT_TRUE(rows->moveTo(2).ok());
    {
        auto hook = driver();
        ui::ListPrintOptions options{.linesPerPage = 1, .currentRowOnly = true};
        const auto result = ui::PrintListPages(*rows, listPage(), options);
        EXPECT_EQ(result.outcome, ui::ListPrintOutcome::Completed);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].lines, QStringList{"P3"});
        EXPECT_EQ(currentName(*rows), QStringLiteral("P3")) << "the current row stays";
    }
    m_shown.clear();
    {
        auto hook = driver();
        // With one line to a page a single row fills it, so by the rule for full pages an empty
        // sheet would follow P4. Switching showEmptyLastPage off leaves two sheets, P3 and P4.
        ui::ListPrintOptions options{.linesPerPage = 1, .showEmptyLastPage = false};
        const auto result = ui::PrintListPages(*rows, listPage(), options);
        EXPECT_EQ(result.outcome, ui::ListPrintOutcome::Completed);
        ASSERT_EQ(m_shown.size(), 2u) << "one sheet a row, no empty sheet at the end";
        EXPECT_EQ(m_shown[0].lines, QStringList{"P3"});
        EXPECT_EQ(m_shown[1].lines, QStringList{"P4"});
    }
}

} // namespace
} // namespace vantor
