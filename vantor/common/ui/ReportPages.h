#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;

namespace vantor {
class Recordset;
}

namespace vantor::ui {

// A field of a row as a report prints it: as the program shows it, a number with `decimals`
// decimals when that is not -1 ("7,40"); the empty text for Null or a missing field (-1).
QString reportFieldText(const Recordset& rows, int row, int position, int decimals = -1);

// What stands at the foot of every page of a report.
struct PageFooter {
    // The page number, centred across the page.
    bool pageNumber = true;
    // The date of printing at the left.
    bool printDate = false;
    // A frame around the footer.
    bool framed = false;
};

// A report document carries its footer: setPageFooter() stores it on the document, pageFooter()
// reads it back (a document without one gets the centred page number alone).
void setPageFooter(QTextDocument& document, const PageFooter& footer);
PageFooter pageFooter(const QTextDocument& document);

// A report laid out on pages: a copy of the document flowed into the body of pages of the
// given size (device pixels of the device it is painted on), with margins of 2 cm and the
// footer below the body. A document wider than the body (a table whose cells do not wrap) is
// scaled down to the body's width, so nothing runs off the paper.
class ReportPages {
public:
    // One text of a page's footer and the box it is drawn in, in page coordinates.
    struct FooterText {
        QString text;
        QRectF box;
        int alignment = 0;
    };

    ReportPages(const QTextDocument& document, QPaintDevice* device, const QSizeF& pageSize);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    int pageCount() const;
    QSizeF pageSize() const { return m_pageSize; }
    // The part of a page the document flows into, in page coordinates.
    QRectF body() const;
    // The scale the document is drawn at (1 unless it was wider than the body).
    double scale() const { return m_scale; }
    // The laid-out copy; its layout's coordinates times scale() are page coordinates, each
    // page continuing the previous one downwards.
    const QTextDocument& document() const { return *m_document; }
    // The frame drawn around the footer; empty when the footer has none.
    QRectF footerFrame() const;
    // The footer's texts on page `page` (from 0).
    std::vector<FooterText> footerTexts(int page) const;
    // Paints page `page` (from 0) with its footer at the painter's origin.
    void paintPage(QPainter& painter, int page) const;

private:
    std::unique_ptr<QTextDocument> m_document;
    PageFooter m_footer;
    QSizeF m_pageSize;
    double m_margin = 0;
    double m_scale = 1;
    QRectF m_footerBox;
    QFont m_footerFont;
    QString m_date;
};

// Prints a report document on the printer page after page, each with its footer; false when
// the printer cannot be painted on.
bool printReportPages(const QTextDocument& document, QPrinter* printer);

} // namespace vantor::ui
