/*
 * Flows a report over pages of a fixed size and paints each one with its foot, for the preview and
 * the printer alike. A Report hands out a PagedReport for one device, and the caller then asks
 * hasPage() and paintPage() for page after page, which lay out further pages only when needed. The
 * base class keeps the margins and the foot, while a derived class supplies the page breaks and
 * the body. ReportPages does all its layout in its constructor, from a copy of a document that
 * carries its footer choice as a property.
 */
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
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vantor::ui {

namespace {

// Both setPageFooter() and pageFooter() use this key, so a document's footer is found again only
// while they share it.
constexpr const char* kFooterProperty = "vantorPageFooter";
constexpr double kMarginInches = 2 / 2.54;

// The resolution the text layout measures frame margins in before it scales them to its
// device: the screen's, as Qt takes it.
double layoutDpi() {
    // A margin handed to the document in this resolution grows with the device: at 96 dpi, 2 cm is
    // about 75.6 units, which becomes about 472 pixels on a 600 dpi printer, matching
    // PagedReport's own margin.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return std::round(screen->logicalDotsPerInchY());
    return 96;
}

// Flows the document into pages of pageSize (layout units) with the margin on every side.
void layoutPages(QTextDocument& document, const QSizeF& pageSize, double margin) {
    // Starts from the frame's present format so that its other settings survive. The margins
    // belong to the root frame, and the page size set last makes the text break into pages.
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    format.setLeftMargin(margin);
    format.setRightMargin(margin);
    format.setTopMargin(margin);
    format.setBottomMargin(margin);
    document.rootFrame()->setFrameFormat(format);
    document.setPageSize(pageSize);
}

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString onOneLine(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    // A break adds a blank only after some text that doesn't already end in one: "a\r\nb" becomes
    // "a b" and leading breaks vanish, while a break at the very end leaves one blank.
    QString joined;
    for (const QChar c : text) {
        if (!isLineBreak(c))
            joined += c;
        else if (!joined.isEmpty() && !joined.endsWith(QLatin1Char(' ')))
            joined += QLatin1Char(' ');
    }
    return joined;
}

QString reportFieldText(const Recordset& rows, int row, int position, int decimals) {
    Value value;
    if (position < 0 || !rows.fieldAt(row, position, &value))
        return QString();
    // Decimals apply to numbers alone; a value that yields no number falls through to its display
    // text.
    if (decimals >= 0 && value.isNumber())
        if (const std::optional<double> number = value.toNumber())
            return formatFixed(*number, decimals);
    if (value.kind() == Value::Kind::Bool)
        return value.asBool() ? QStringLiteral("Igen") : QStringLiteral("Nem");
    return onOneLine(value.toDisplayText());
}

int reportRowCount(const Recordset* rows) {
    return rows && rows->isOpen() ? rows->recordCount() : 0;
}

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

// The first code unit left out of the table. Those below it include the Hungarian letters with
// double acute accents (U+0151, U+0171), so ordinary Hungarian text is measured from the table.
constexpr int kTabledCharacters = 0x250;

RoughWidths::RoughWidths(const QFont& regular, const QFont& bold, QPaintDevice* device)
    : m_fonts{regular, bold}, m_device(device) {
    // The value -1 marks an advance not measured yet; advance() fills it in at the character's
    // first use, separately for the regular and the bold cut.
    for (auto& table : m_advances)
        table.assign(kTabledCharacters, -1);
}

QFontMetricsF RoughWidths::metrics(bool bold) const {
    const QFont& font = m_fonts[bold ? 1 : 0];
    return m_device ? QFontMetricsF(font, m_device) : QFontMetricsF(font);
}

double RoughWidths::advance(QChar c, bool bold) const {
    // The character indexes the table unchecked, so callers must keep it below kTabledCharacters,
    // as width() does. The entry is written even from a const call.
    double& known = m_advances[bold ? 1 : 0][c.unicode()];
    if (known < 0)
        known = metrics(bold).horizontalAdvance(c);
    return known;
}

double RoughWidths::measure(const QString& text, qsizetype boldLength) const {
    const double rough = width(text, boldLength);
    return rough >= 0 ? rough : metrics(boldLength > 0).horizontalAdvance(text);
}

double RoughWidths::width(const QString& text, qsizetype boldLength) const {
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= kTabledCharacters)
            return -1;
        width += advance(c, i < boldLength);
    }
    return width;
}

std::unique_ptr<QTextLayout> reportTextLayout(const QString& text, const QFont& font,
                                              QPaintDevice* device, double width,
                                              Qt::Alignment alignment, bool wrap, double lineHeight,
                                              qsizetype boldLength) {
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option(alignment);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    if (boldLength > 0) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        layout->setFormats({QTextLayout::FormatRange{0, static_cast<int>(boldLength), bold}});
    }
    // Lines can be created only between beginLayout() and endLayout(). Each gets its width before
    // its position, since alignment works within that width, and the tops fall at 0, lineHeight,
    // twice lineHeight and so on, whatever the font's own spacing.
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineHeight;
    }
    layout->endLayout();
    return layout;
}

void setPageFooter(QTextDocument& document, const PageFooter& footer) {
    // One bit per choice: a page number in a frame is stored as 1 + 4 = 5. A footer with
    // everything off is stored as 0, which pageFooter() tells apart from a document with no footer
    // set.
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
    : m_device(device), m_footer(footer), m_pageSize(pageSize), m_footerFont(footerFont) {
    // In device pixels: at 600 dpi the margin is about 472.
    m_margin = kMarginInches * device->logicalDpiY();
    if (m_footer.pageNumber || m_footer.printDate || m_footer.framed) {
        const QFontMetricsF metrics(m_footerFont, device);
        const double height = metrics.height() * (m_footer.framed ? 1.8 : 1.2);
        // The box begins 0.4 of a line below the body's lower edge, so the foot stands inside the
        // bottom margin and takes no room from the text.
        m_footerBox = QRectF(m_margin, pageSize.height() - m_margin + metrics.height() * 0.4,
                             pageSize.width() - 2 * m_margin, height);
    }
    // Taken once, so all pages carry the same date even when printing runs past midnight.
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
        // A third of the box's height at either side keeps the date off the frame's edge.
        const double inset = m_footerBox.height() / 3;
        texts.push_back(
            {m_date, m_footerBox.adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter});
    }
    if (m_footer.pageNumber)
        texts.push_back({QString::number(page + 1), m_footerBox, Qt::AlignCenter});
    return texts;
}

bool PagedReport::hasPage(int page) {
    // Page 3 needs four pages laid out, hence the <=. The loop relies on layOutNextPage() either
    // adding a page or finishing the report; a negative page lays out nothing and gives false.
    while (!laidOutWhole() && pagesLaidOut() <= page)
        layOutNextPage();
    return page >= 0 && page < pagesLaidOut();
}

bool PagedReport::layOutUntil(const QDeadlineTimer& deadline) {
    // The deadline is looked at between pages only, so one slow page may overrun it, and a
    // deadline already past lays out nothing.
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
    // The body may scale, move and clip the painter; restoring it lets the foot be drawn in plain
    // page coordinates and at full size.
    painter.save();
    paintBody(painter, page);
    painter.restore();

    painter.save();
    QPen pen(Qt::black);
    // About 1/96 inch thick on any device, 6.25 pixels at 600 dpi, and at least one pixel.
    pen.setWidthF(std::max(1.0, m_device->logicalDpiY() / 96.0));
    painter.setPen(pen);
    if (m_footer.framed)
        painter.drawRect(m_footerBox);
    // Laid out on the report's device, as the body is: a painter scaled down for the preview
    // then draws the foot at the size it prints.
    const double lineHeight = QFontMetricsF(m_footerFont, m_device).height();
    for (const FooterText& text : footerTexts(page)) {
        const auto layout = reportTextLayout(
            text.text, m_footerFont, m_device, text.box.width(),
            Qt::Alignment(text.alignment) & Qt::AlignHorizontal_Mask, false, lineHeight);
        // The text layout handles only horizontal alignment, so the line is centred in the box's
        // height here.
        const double top = text.box.top() + (text.box.height() - lineHeight) / 2;
        layout->draw(&painter, QPointF(text.box.left(), top));
    }
    painter.restore();
}

ReportPages::ReportPages(const QTextDocument& document, QPaintDevice* device,
                         const QSizeF& pageSize)
    : PagedReport(device, pageSize, pageFooter(document), document.defaultFont()),
      m_document(document.clone()) {
    // Must come before the pages are laid out and the ideal width is read, as both depend on the
    // device's type metrics.
    m_document->documentLayout()->setPaintDevice(device);
    const double sourceMargin = kMarginInches * layoutDpi();
    layoutPages(*m_document, pageSize, sourceMargin);
    // Cells that keep their text on one line may make a table wider than the body: the
    // whole report is then drawn smaller, laid out on a page as much larger.
    const double bodyWidth = body().width();
    const double usedWidth = m_document->idealWidth() - margin();
    if (usedWidth > bodyWidth + 0.5 && bodyWidth > 0) {
        // Content 5000 wide in a body of 4000 gives 0.8: page and margins are laid out 1.25 times
        // as large, and painting at 0.8 brings them back to the paper's size.
        m_scale = bodyWidth / usedWidth;
        layoutPages(*m_document, pageSize / m_scale, sourceMargin / m_scale);
    }
}

ReportPages::~ReportPages() = default;

int ReportPages::pagesLaidOut() const {
    // Even an empty document counts as one page.
    return std::max(1, m_document->pageCount());
}

void ReportPages::paintBody(QPainter& painter, int page) {
    // Scaling comes first, so the shift and the clip below are in layout units. The document is
    // one tall strip: with pages 1000 high, page 2 starts at 2000 and is moved up by that much,
    // and the clip hides its neighbours.
    painter.scale(m_scale, m_scale);
    const QSizeF laidOut = m_document->pageSize();
    const double top = page * laidOut.height();
    painter.translate(0, -top);
    const QRectF view(0, top, laidOut.width(), laidOut.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Without this, text with no colour of its own would take the palette's, which may be light on
    // a dark desktop.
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
    // The painter's begin() has already opened the first sheet, so newPage() is called only from
    // the second page on. Asking hasPage() each time lets layout and printing advance together
    // without counting the pages first.
    for (int page = 0; pages->hasPage(page); ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        pages->paintPage(painter, page);
    }
    return painter.end();
}

} // namespace vantor::ui
