#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QDeadlineTimer;
class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;
class QTextLayout;

namespace vantor {
class Recordset;
}

namespace vantor::ui {

// A text typed over several lines as print shows it on one: its lines one after the other, each
// line break or tab (CR, LF, a CRLF pair, a run of them) one blank, so no two words run
// together.
QString onOneLine(const QString& text);

// A field of a row as a report prints it: as the program shows it, a number with `decimals`
// decimals when that is not -1 ("7,40"), a Boolean as "Igen" or "Nem", a text typed over several
// lines on one line (its line breaks and tabs each a blank, so no two words run together); the
// empty text for Null or a missing field (-1).
QString reportFieldText(const Recordset& rows, int row, int position, int decimals = -1);

// The rows a report prints of a set: none without an open set.
int reportRowCount(const Recordset* rows);

// The bold cut of a report's type.
QFont boldFont(QFont font);

// The width of a text on one line in a report's type, as the sum of its characters' advances
// (the report's type is drawn without kerning), the first `boldLength` characters bold: most
// values are measured without laying them out. -1 when the text has a character outside the
// table of advances kept. Without a device, the type is measured at the screen's resolution.
class RoughWidths {
public:
    RoughWidths(const QFont& regular, const QFont& bold, QPaintDevice* device);
    double width(const QString& text, qsizetype boldLength = 0) const;
    // The width as width() gives it, or, for a text it cannot tell, as the type measures it
    // (in the bold cut when any of it is bold).
    double measure(const QString& text, qsizetype boldLength = 0) const;

private:
    double advance(QChar c, bool bold) const;
    QFontMetricsF metrics(bool bold) const;

    QFont m_fonts[2];
    QPaintDevice* m_device;
    mutable std::vector<double> m_advances[2];
};

// A text laid out for drawing on a report's device: lines `lineHeight` apart, wrapped to
// `width` when `wrap` (else on one line), the first `boldLength` characters bold.
std::unique_ptr<QTextLayout> reportTextLayout(const QString& text, const QFont& font,
                                              QPaintDevice* device, double width,
                                              Qt::Alignment alignment, bool wrap, double lineHeight,
                                              qsizetype boldLength = 0);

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

// A report laid out on the pages of one paint device (device pixels): margins of 2 cm, the
// body between them, the footer below the body. A long report is laid out a page at a time as
// its pages are asked for, so that its first page shows at once and only the page painted is
// held, whatever the report's length.
class PagedReport {
public:
    // One text of a page's footer and the box it is drawn in, in page coordinates.
    struct FooterText {
        QString text;
        QRectF box;
        int alignment = 0;
    };

    virtual ~PagedReport();
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    QSizeF pageSize() const { return m_pageSize; }
    // The part of a page the report flows into, in page coordinates.
    QRectF body() const;
    // The frame drawn around the footer; empty when the footer has none.
    QRectF footerFrame() const;
    // The footer's texts on page `page` (from 0).
    std::vector<FooterText> footerTexts(int page) const;

    // Whether the report reaches page `page` (from 0); lays it out as far as that page.
    bool hasPage(int page);
    // Lays out further pages until the deadline; true once the whole report is laid out.
    bool layOutUntil(const QDeadlineTimer& deadline);
    // The number of pages; lays out the whole report first.
    int pageCount();
    // The pages laid out so far, and whether they are all of them.
    virtual int pagesLaidOut() const = 0;
    virtual bool laidOutWhole() const = 0;
    // Paints page `page` (from 0) with its footer at the painter's origin; a page past the end
    // paints nothing.
    void paintPage(QPainter& painter, int page);

protected:
    PagedReport(QPaintDevice* device, const QSizeF& pageSize, const PageFooter& footer,
                const QFont& footerFont);
    // Lays out one more page; called only while the whole is not laid out.
    virtual void layOutNextPage() = 0;
    // Paints the body of a page laid out already.
    virtual void paintBody(QPainter& painter, int page) = 0;
    double margin() const { return m_margin; }

private:
    QPaintDevice* m_device;
    PageFooter m_footer;
    QSizeF m_pageSize;
    double m_margin = 0;
    QRectF m_footerBox;
    QFont m_footerFont;
    QString m_date;
};

// A report laid out a page at a time that keeps only where each page starts (a `Start` of its
// own kind): the pages laid out so far, and the start of the next page until the whole is.
template <class Start> class StartedPages : public PagedReport {
public:
    int pagesLaidOut() const override {
        return static_cast<int>(m_starts.size()) - (m_whole ? 0 : 1);
    }
    bool laidOutWhole() const override { return m_whole; }

protected:
    using PagedReport::PagedReport;

    std::vector<Start> m_starts{Start{}};
    bool m_whole = false;
};

// A formatted document laid out on pages: a copy of the document flowed into the body. A
// document wider than the body (a table whose cells do not wrap) is scaled down to the body's
// width, so nothing runs off the paper.
class ReportPages : public PagedReport {
public:
    ReportPages(const QTextDocument& document, QPaintDevice* device, const QSizeF& pageSize);
    ~ReportPages() override;

    int pagesLaidOut() const override;
    bool laidOutWhole() const override { return true; }
    // The scale the document is drawn at (1 unless it was wider than the body).
    double scale() const { return m_scale; }
    // The laid-out copy; its layout's coordinates times scale() are page coordinates, each
    // page continuing the previous one downwards.
    const QTextDocument& document() const { return *m_document; }

protected:
    void layOutNextPage() override {}
    void paintBody(QPainter& painter, int page) override;

private:
    std::unique_ptr<QTextDocument> m_document;
    double m_scale = 1;
};

// A report as the preview shows it and the printer prints it: it is laid out afresh for each
// device it goes to.
class Report {
public:
    virtual ~Report() = default;
    // The report laid out on pages of pageSize (device pixels) of the device.
    virtual std::unique_ptr<PagedReport> layOut(QPaintDevice* device,
                                                const QSizeF& pageSize) const = 0;
    // The report's texts in reading order, a line of print to a line.
    virtual QString plainText() const = 0;
};

// A formatted document as a report; the document must outlive it.
class DocumentReport : public Report {
public:
    explicit DocumentReport(const QTextDocument& document) : m_document(document) {}
    const QTextDocument& document() const { return m_document; }
    std::unique_ptr<PagedReport> layOut(QPaintDevice* device,
                                        const QSizeF& pageSize) const override;
    QString plainText() const override;

private:
    const QTextDocument& m_document;
};

// Prints a report on the printer as one job, page after page, each with its footer; false
// when the printer cannot be painted on.
bool printReportPages(const Report& report, QPrinter* printer);

} // namespace vantor::ui
