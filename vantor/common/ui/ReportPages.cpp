#include "ReportPages.h"

#include "core/HungarianFormat.h"
#include "core/Value.h"
#include "recordset/Recordset.h"

#include <QAbstractTextDocumentLayout>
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

ReportPages::ReportPages(const QTextDocument& document, QPaintDevice* device,
                         const QSizeF& pageSize)
    : m_document(document.clone()), m_footer(pageFooter(document)), m_pageSize(pageSize),
      m_footerFont(document.defaultFont()) {
    m_margin = kMarginInches * device->logicalDpiY();
    m_document->documentLayout()->setPaintDevice(device);
    const double sourceMargin = kMarginInches * layoutDpi();
    layoutPages(*m_document, pageSize, sourceMargin);
    // Cells that keep their text on one line may make a table wider than the body: the
    // whole report is then drawn smaller, laid out on a page as much larger.
    const double bodyWidth = pageSize.width() - 2 * m_margin;
    const double usedWidth = m_document->idealWidth() - m_margin;
    if (usedWidth > bodyWidth + 0.5 && bodyWidth > 0) {
        m_scale = bodyWidth / usedWidth;
        layoutPages(*m_document, pageSize / m_scale, sourceMargin / m_scale);
    }

    if (m_footer.pageNumber || m_footer.printDate || m_footer.framed) {
        const QFontMetricsF metrics(m_footerFont, device);
        const double height = metrics.height() * (m_footer.framed ? 1.8 : 1.2);
        m_footerBox = QRectF(m_margin, pageSize.height() - m_margin + metrics.height() * 0.4,
                             pageSize.width() - 2 * m_margin, height);
    }
    if (m_footer.printDate)
        m_date = formatDate(todaySerial());
}

ReportPages::~ReportPages() = default;

int ReportPages::pageCount() const {
    return std::max(1, m_document->pageCount());
}

QRectF ReportPages::body() const {
    return QRectF(m_margin, m_margin, m_pageSize.width() - 2 * m_margin,
                  m_pageSize.height() - 2 * m_margin);
}

QRectF ReportPages::footerFrame() const {
    return m_footer.framed ? m_footerBox : QRectF();
}

std::vector<ReportPages::FooterText> ReportPages::footerTexts(int page) const {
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

void ReportPages::paintPage(QPainter& painter, int page) const {
    painter.save();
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

bool printReportPages(const QTextDocument& document, QPrinter* printer) {
    QPainter painter;
    if (!printer || !painter.begin(printer))
        return false;
    const ReportPages pages(document, printer, QSizeF(printer->width(), printer->height()));
    for (int page = 0; page < pages.pageCount(); ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        pages.paintPage(painter, page);
    }
    return painter.end();
}

} // namespace vantor::ui
