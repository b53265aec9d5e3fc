#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QDialog;
class QPicture;
class QWidget;
class QTextDocument;

namespace vantor::ui {
class Report;
}

namespace vantor::test {

// What a report page drew, in page pixels: every run of text with its box, and every line
// and rectangle outline. Lets a test check where a printout puts its texts and rules
// without comparing pixels.
struct RecordedPage {
    struct Text {
        QString text;
        QRectF box;
    };
    QSizeF size;
    QRectF body;
    std::vector<Text> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> frames;

    // The first run of text that contains `part`; a null box when there is none.
    Text find(const QString& part) const;
    // The runs of text whose vertical middle lies inside the band [top, bottom).
    std::vector<Text> textsBetween(double top, double bottom) const;
    // The horizontal lines, longest first.
    std::vector<QLineF> horizontalLines() const;
    // Whether any two runs of text overlap by more than a pixel.
    bool textsOverlap() const;
    // The runs of text too small to read: set in less than about `points` points, as their
    // height (a type's ascent and descent take more than 1.1 of its size) at 96 pixels an inch
    // shows.
    std::vector<Text> textsSmallerThan(double points) const;
};

// Lays out a report as it prints on A4 paper at 96 dots per inch, landscape when asked, and
// records each page.
std::vector<RecordedPage> recordReportPages(const ui::Report& report, bool landscape = false);
std::vector<RecordedPage> recordReportPages(const QTextDocument& document, bool landscape = false);
// A page drawn as a picture (a print page) as it prints on A4 paper at 96 dots per inch,
// landscape when asked.
RecordedPage recordPicturePage(const QPicture& page, bool landscape = false);
// The pages of the report a report preview (ui::ReportPreviewDialog) shows.
std::vector<RecordedPage> recordPreviewPages(QDialog& preview, bool landscape = false);
// What a widget paints, in its own pixels (a preview's page as the user sees it).
RecordedPage recordWidget(QWidget& widget);
// Renders the same pages to images (to look at while writing a test).
std::vector<QImage> renderReportPages(const ui::Report& report, bool landscape = false);

} // namespace vantor::test
