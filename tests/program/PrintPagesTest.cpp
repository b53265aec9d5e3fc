/*
 * Fills five kinds of print page with awkward values and checks that each page stays readable,
 * both as laid out in its labels and as printed to PDF. A table of cases names a page factory and
 * two labels; a shared helper builds the page, writes one multi-line value and one overlong value,
 * and fits the labels. The first test compares each label's fitted text with the whole text the
 * page keeps for it. The second prints through a seam that writes a PDF, then reads that file back
 * with poppler's command-line tools to prove the page went out as text and not as one picture.
 */
#include "Legibility.h"
#include "ScriptedSeam.h"

#include "BeszallitoNyomFormX.h"
#include "CikkszamNyomFormX.h"
#include "GKTorzsFormX.h"
#include "UttavNyomFormX.h"
#include "UzemanyagSzamlaFormX.h"

#include "ui/ProgramLook.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vantor::test {
namespace {

// A value as a spreadsheet cell or another program can hold it: both kinds of line break and
// a tab.
const QString kTyped = QStringLiteral("Kovács\r\nJános\tés\nfia Kft.");
// Each break or tab becomes one blank, and "\r\n" counts as a single break, so one blank and not
// two stands before "János".
const QString kTypedShown = QStringLiteral("Kovács János és fia Kft.");
// An article designation typed over three lines.
const QString kDesignation = QStringLiteral(
    "Fékbetét készlet első ten\tely 11 árvíztűrő tükörfú\nógép Budapest ipari park\r\n"
    "raktár szállítás Kft. á");
// The tab splits "ten" and "ely", so the blank between them is expected and stays.
const QString kDesignationShown =
    QStringLiteral("Fékbetét készlet első ten ely 11 árvíztűrő tükörfú ógép Budapest ipari "
                   "park raktár szállítás Kft. á");

// A value no room on any page holds, even in 7 points.
QString tooLong() {
    // Twelve copies of about 58 shown characters, joined by blanks, come to roughly 700, with a
    // tab and both kinds of line break in every copy.
    QStringList words;
    for (int i = 0; i < 12; ++i)
        words << QStringLiteral("raktár\tszállítás\r\nBalatonfüred-Arácsi Üdülőterület,\nKishegy");
    return words.join(QLatin1Char(' '));
}

// One window printed as a page, and two of its labels written as its callers write them: one
// with a value typed over several lines that the room holds, one with a value too long for it.
struct PageCase {
    const char* name;
    // A factory and not a page, so that each test fills a page no other test has touched.
    std::function<std::unique_ptr<ui::PrintPageWindow>()> make;
    QString typedLabel;
    // The caption that shares the label with the value; empty for the list cells, which hold the
    // value alone.
    QString typedPrefix;
    QString typed;
    QString typedShown;
    QString longLabel;
    QString longPrefix;
};

template <class Page> std::unique_ptr<ui::PrintPageWindow> makePage() {
    return std::make_unique<Page>();
}

// The label names of the article card must agree with the fixed indexes in filledPage, which fills
// that card by position and does not read them.
std::vector<PageCase> pageCases() {
    using partners::BeszallitoNyomFormX;
    using trips::UttavNyomFormX;
    return {
        {"vehicle data sheet", makePage<registers::GKTorzsNyomFormX>, QStringLiteral("Label4"),
         QStringLiteral("Típus: "), kTyped, kTypedShown, QStringLiteral("Label9"),
         QStringLiteral("Járművezető neve: ")},
        {"article record card", makePage<articles::CikkszamNyomFormX>, QStringLiteral("Label4"),
         QStringLiteral("Megnevezés: "), kDesignation, kDesignationShown, QStringLiteral("Label29"),
         QStringLiteral("Megjegyzés: ")},
        {"partners and customers list", makePage<BeszallitoNyomFormX>,
         BeszallitoNyomFormX::cellName(1, 4), QString(), kTyped, kTypedShown,
         BeszallitoNyomFormX::cellName(2, 1), QString()},
        {"route list", makePage<UttavNyomFormX>, UttavNyomFormX::cellName(1, 0), QString(), kTyped,
         kTypedShown, UttavNyomFormX::cellName(2, 1), QString()},
        {"fuel invoice page", makePage<mileage::SzamlaNyomFormX>, QStringLiteral("Label4"),
         QStringLiteral("Megnevezés: "), kTyped, kTypedShown, QStringLiteral("Label10"),
         QStringLiteral("ÁFA %: ")},
    };
}

// Writes the case's two values into a fresh page and fits it as showing it does.
std::unique_ptr<ui::PrintPageWindow> filledPage(const PageCase& c) {
    std::unique_ptr<ui::PrintPageWindow> page = c.make();
    if (auto* card = dynamic_cast<articles::CikkszamNyomFormX*>(page.get())) {
        // The card takes all its texts in one call, so the current ones are read first and the
        // other labels keep theirs. Index i belongs to label i + 3: 0 is Label3 and 32 is Label35.
        std::array<QString, 33> texts;
        for (int i = 0; i < 33; ++i)
            texts[static_cast<size_t>(i)] = page->labelText(QStringLiteral("Label%1").arg(i + 3));
        // Index 1 is Label4 and index 26 is Label29, the two labels the article case names.
        texts[1] = c.typedPrefix + c.typed;
        texts[26] = c.longPrefix + tooLong();
        card->fillCard(texts);
    } else {
        EXPECT_TRUE(page->setLabelText(c.typedLabel, c.typedPrefix + c.typed));
        EXPECT_TRUE(page->setLabelText(c.longLabel, c.longPrefix + tooLong()));
    }
    // Neither test shows the page, so the fitting has to be asked for here, once both texts are
    // in.
    page->fitLabels();
    return page;
}

QList<QLabel*> shownLabels(ui::PrintPageWindow& page) {
    QList<QLabel*> shown;
    QWidget* client = ui::clientArea(&page);
    // isVisibleTo tells whether a label would appear if the page were shown; isVisible would be
    // false for every label of a page that is never shown.
    for (QLabel* label : client->findChildren<QLabel*>())
        if (label->isVisibleTo(&page) && !label->text().isEmpty())
            shown << label;
    return shown;
}

TEST(PrintPages, ShowAValueOnOneLineAndCutWhatTheirRoomCannotHoldWithAnEllipsis) {
    ScriptedSeam seam;
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ui::PrintPageWindow> page = filledPage(c);

        for (const QLabel* label : shownLabels(*page)) {
            SCOPED_TRACE(label->objectName().toStdString());
            // labelText gives the whole value and text() what the label displays after fitting;
            // the two differ only where the value was cut.
            const QString whole = page->labelText(label->objectName());
            EXPECT_FALSE(whole.contains(QRegularExpression(QStringLiteral("[\r\n\t]"))))
                << whole.toStdString();
            EXPECT_FALSE(label->text().contains(QRegularExpression(QStringLiteral("[\r\t]"))));
            // A shown line break is where a cut text was wrapped to its room.
            if (label->text().contains(QLatin1Char('\n')))
                EXPECT_TRUE(label->text().endsWith(QStringLiteral("…")));
        }
        EXPECT_EQ(page->labelText(c.typedLabel), c.typedPrefix + c.typedShown);
        EXPECT_EQ(page->label(c.typedLabel)->text(), c.typedPrefix + c.typedShown)
            << "the room holds it whole";

        const QLabel* cut = page->label(c.longLabel);
        const QString shown = cut->text();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
        // Without its ellipsis, the cut text must be the start of the whole one. simplified()
        // turns the wrapping breaks into blanks, so the comparison holds only if each break stands
        // where the value had a blank, never inside a word.
        EXPECT_TRUE(page->labelText(c.longLabel)
                        .simplified()
                        .startsWith(QString(shown).chopped(1).simplified()))
            << shown.toStdString();
        EXPECT_GE(cut->font().pointSizeF(), 7.0);
        EXPECT_GE(page->label(c.typedLabel)->font().pointSizeF(), 7.0);

        const QStringList faults = printPageFaults(page.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The seam whose printer writes each page into a PDF file, as a PDF printer of the system
// would.
class PdfSeam : public ScriptedSeam {
public:
    explicit PdfSeam(QString path) : m_path(std::move(path)) {}
    bool printPage(const QPicture& page, ui::PageOrientation orientation) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        printer.setPageOrientation(orientation == ui::PageOrientation::Landscape
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait);
        // The base seam gets the page only after the PDF was written; a failed write returns false
        // at once, which the test sees as a failed print.
        return ui::printPicturePage(page, &printer) && ScriptedSeam::printPage(page, orientation);
    }

private:
    QString m_path;
};

// The standard output of a poppler tool run on a file; fails the test when it cannot run.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        // Does not stop the caller, which goes on with an empty text. For the image list that
        // means no line to check, so this failure is what keeps the test from passing unnoticed.
        ADD_FAILURE() << tool.toStdString() << " did not run (Debian package poppler-utils): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF tool may set blanks and line ends differently from the label, so both sides are compared
// without them.
QString withoutBlanks(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST(PrintPages, PrintAsTextAtThePrintersResolution) {
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a PDF left by the previous page can't be read by mistake.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
        PdfSeam seam(pdf);
        const std::unique_ptr<ui::PrintPageWindow> page = filledPage(c);
        ASSERT_TRUE(page->print());

        // "-raw" keeps the text in the order it was drawn and "-" sends it to the standard output.
        const QString text = withoutBlanks(popplerOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
        for (const QLabel* label : shownLabels(*page))
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                EXPECT_TRUE(text.contains(withoutBlanks(line)))
                    << label->objectName().toStdString() << ": " << line.toStdString();
        for (const char* caption : {"Tovább", "Nyomtat", "Mégse"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(caption))) << "no button on paper";

        // pdfimages -list: two heading lines, then one line an image with its width, height
        // and resolution.
        const QStringList images =
            popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .mid(2);
        for (const QString& image : images) {
            const QStringList columns = image.simplified().split(QLatin1Char(' '));
            // Columns 12 and 13 are the horizontal and vertical resolution, so fewer than 14
            // columns would be read past their end.
            ASSERT_GE(columns.size(), 14) << image.toStdString();
            // Pixels over pixels per inch give the printed size: 1200 pixels at 300 per inch are 4
            // inches. A page 768 pixels wide is 8 inches at 96 per inch, so there an image wider
            // than 4 inches fails, while a smaller picture is allowed.
            const double inchesWide = columns[3].toDouble() / columns[12].toDouble();
            const double inchesHigh = columns[4].toDouble() / columns[13].toDouble();
            EXPECT_FALSE(inchesWide > page->width() / 96.0 / 2 ||
                         inchesHigh > page->height() / 96.0 / 2)
                << "a picture of the page: " << image.toStdString();
        }
    }
}

} // namespace
} // namespace vantor::test
