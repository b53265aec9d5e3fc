#include "ReportPages.h"

#include "core/HungarianFormat.h"
#include "core/Value.h"
#include "recordset/Recordset.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace vantor::ui {

namespace {

constexpr const char* kFooterProperty = "vantorPageFooter";
constexpr double kMarginInches = 2 / 2.54;

// The resolution the text layout measures frame margins in before it scales them to its
// device: the screen's, as Qt takes it.
double layoutDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return std::round(screen->logicalDotsPerInchY());
    return 96;
}

// Flows the document into pages of pageSize (layout units) with the margin on every side.
void layoutPages(QTextDocument& document, const QSizeF& pageSize, double margin) {
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    format.setLeftMargin(margin);
    format.setRightMargin(margin);
    format.setTopMargin(margin);
    format.setBottomMargin(margin);
    document.rootFrame()->setFrameFormat(format);
    document.setPageSize(pageSize);
}

} // namespace

QString reportFieldText(const Recordset& rows, int row, int position, int decimals) {
    Value value;
    if (position < 0 || !rows.fieldAt(row, position, &value))
        return QString();
    if (decimals >= 0 && value.isNumber())
        if (const std::optional<double> number = value.toNumber())
            return formatFixed(*number, decimals);
    return value.toDisplayText();
}

void setPageFooter(QTextDocument& document, const PageFooter& footer) {
    const int flags =
        (footer.pageNumber ? 1 : 0) | (footer.printDate ? 2 : 0) | (footer.framed ? 4 : 0);
    document.setProperty(kFooterProperty, flags);
}

PageFooter pageFooter(const QTextDocument& document) {
    const QVariant stored = document.property(kFooterProperty);
    if (!stored.isValid())
        return {};
    const int flags = stored.toInt();
    return {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
}

PagedReport::PagedReport(QPaintDevice* device, const QSizeF& pageSize, const PageFooter& footer,
                         const QFont& footerFont)
    : m_footer(footer), m_pageSize(pageSize), m_footerFont(footerFont) {
    m_margin = kMarginInches * device->logicalDpiY();
    if (m_footer.pageNumber || m_footer.printDate || m_footer.framed) {
        const QFontMetricsF metrics(m_footerFont, device);
        const double height = metrics.height() * (m_footer.framed ? 1.8 : 1.2);
        m_footerBox = QRectF(m_margin, pageSize.height() - m_margin + metrics.height() * 0.4,
                             pageSize.width() - 2 * m_margin, height);
    }
    if (m_footer.printDate)
        m_date = formatDate(todaySerial());
}

PagedReport::~PagedReport() = default;

QRectF PagedReport::body() const {
    return QRectF(m_margin, m_margin, m_pageSize.width() - 2 * m_margin,
                  m_pageSize.height() - 2 * m_margin);
}

QRectF PagedReport::footerFrame() const {
    return m_footer.framed ? m_footerBox : QRectF();
}

std::vector<PagedReport::FooterText> PagedReport::footerTexts(int page) const {
    std::vector<FooterText> texts;
    if (m_footer.printDate) {
        const double inset = m_footerBox.height() / 3;
        texts.push_back(
            {m_date, m_footerBox.adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter});
    }
    if (m_footer.pageNumber)
        texts.push_back({QString::number(page + 1), m_footerBox, Qt::AlignCenter});
    return texts;
}

bool PagedReport::hasPage(int page) {
    while (!laidOutWhole() && pagesLaidOut() <= page)
        layOutNextPage();
    return page >= 0 && page < pagesLaidOut();
}

bool PagedReport::layOutUntil(const QDeadlineTimer& deadline) {
    while (!laidOutWhole() && !deadline.hasExpired())
        layOutNextPage();
    return laidOutWhole();
}

int PagedReport::pageCount() {
    while (!laidOutWhole())
        layOutNextPage();
    return pagesLaidOut();
}

void PagedReport::paintPage(QPainter& painter, int page) {
    if (!hasPage(page))
        return;
    painter.save();
    paintBody(painter, page);
    painter.restore();

    painter.save();
    painter.setFont(m_footerFont);
    painter.setPen(Qt::black);
    if (m_footer.framed)
        painter.drawRect(m_footerBox);
    for (const FooterText& text : footerTexts(page))
        painter.drawText(text.box, text.alignment, text.text);
    painter.restore();
}

ReportPages::ReportPages(const QTextDocument& document, QPaintDevice* device,
                         const QSizeF& pageSize)
    : PagedReport(device, pageSize, pageFooter(document), document.defaultFont()),
      m_document(document.clone()) {
    m_document->documentLayout()->setPaintDevice(device);
    const double sourceMargin = kMarginInches * layoutDpi();
    layoutPages(*m_document, pageSize, sourceMargin);
    // Cells that keep their text on one line may make a table wider than the body: the
    // whole report is then drawn smaller, laid out on a page as much larger.
    const double bodyWidth = body().width();
    const double usedWidth = m_document->idealWidth() - margin();
    if (usedWidth > bodyWidth + 0.5 && bodyWidth > 0) {
        m_scale = bodyWidth / usedWidth;
        layoutPages(*m_document, pageSize / m_scale, sourceMargin / m_scale);
    }
}

ReportPages::~ReportPages() = default;

int ReportPages::pagesLaidOut() const {
    return std::max(1, m_document->pageCount());
}

void ReportPages::paintBody(QPainter& painter, int page) {
    painter.scale(m_scale, m_scale);
    const QSizeF laidOut = m_document->pageSize();
    const double top = page * laidOut.height();
    painter.translate(0, -top);
    const QRectF view(0, top, laidOut.width(), laidOut.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
}

std::unique_ptr<PagedReport> DocumentReport::layOut(QPaintDevice* device,
                                                    const QSizeF& pageSize) const {
    return std::make_unique<ReportPages>(m_document, device, pageSize);
}

QString DocumentReport::plainText() const {
    return m_document.toPlainText();
}

bool printReportPages(const Report& report, QPrinter* printer) {
    QPainter painter;
    if (!printer || !painter.begin(printer))
        return false;
    const std::unique_ptr<PagedReport> pages =
        report.layOut(printer, QSizeF(printer->width(), printer->height()));
    for (int page = 0; pages->hasPage(page); ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        pages->paintPage(painter, page);
    }
    return painter.end();
}

} // namespace vantor::ui
