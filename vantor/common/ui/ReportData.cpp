/*
 * Lays the rows of a recordset out as pages of text blocks, and runs the sequence that opens those
 * rows, previews them and closes them again. ShowDataReport() opens the command, wraps its
 * recordset in a DataReport and hands that to the preview; layOut() then builds a DataReportPages
 * for one device and page size. Pages are found front to back: layOutNextPage() measures rows from
 * the last known start and adds the next start, and paintBody() measures the same rows again to
 * draw what lies between two starts. The two must therefore agree on every height and space. The
 * recordset is held by plain pointer throughout, so it has to stay open until the preview has
 * returned.
 */
#include "ReportData.h"

#include "core/HungarianFormat.h"
#include "core/Value.h"
#include "recordset/Database.h"
#include "ui/ReportPreview.h"
#include "ui/Window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace vantor::ui {

namespace {

// A point in the rows of a report: a row and a line of its block.
struct Place {
    // Counted from 0; equal to the row count in the place that ends the last page.
    int row = 0;
    // Above 0 where a block too tall for one page goes on from the page before.
    int line = 0;
};

// Reading order, which ends the row loop of paintBody(): {3, 0} comes before {3, 2}, so a page
// that ends inside row 3 still draws the start of that row.
bool operator<(const Place& a, const Place& b) {
    return a.row < b.row || (a.row == b.row && a.line < b.line);
}

// The columns' shares of the page: the layout's, or equal shares of the widest line.
std::vector<int> columnShares(const DataReportLayout& layout) {
    if (!layout.columnWidths.empty())
        return layout.columnWidths;
    // Starting at 1 keeps the division below valid for a layout without detail lines.
    std::size_t columns = 1;
    for (const auto& line : layout.detail)
        columns = std::max(columns, line.size());
    // The division drops the remainder: three columns get 33 each. The constructor closes the last
    // column at the body's right edge, so that one is in effect 34 wide.
    return std::vector<int>(columns, static_cast<int>(100 / columns));
}

// An item as it prints: the caption (bold), a blank, the value and the fixed text after it.
struct ItemText {
    QString text;
    int boldLength = 0;
};

ItemText itemText(const Recordset* rows, int row, const ReportItem& item) {
    // The bold length is fixed before anything is appended, so the value and the suffix stay
    // regular.
    ItemText shown{item.caption, static_cast<int>(item.caption.size())};
    if (!item.field.isEmpty() && rows) {
        const QString value =
            reportFieldText(*rows, row, rows->fieldIndex(item.field), item.decimals);
        // The blank stands only between two texts that are both there: caption "Nr", value "12"
        // and suffix " db" give "Nr 12 db", while an empty value gives "Nr db" with the suffix's
        // own blank.
        if (!shown.text.isEmpty() && !value.isEmpty())
            shown.text += QLatin1Char(' ');
        shown.text += value;
    }
    shown.text += item.suffix;
    return shown;
}

// The pages of a designer report on one device. Only where each page starts is kept; a page
// is measured again when it is painted.
class DataReportPages : public StartedPages<Place> {
public:
    DataReportPages(const Recordset* rows, const DataReportLayout& layout, const QString& title,
                    QPaintDevice* device, const QSizeF& pageSize);

protected:
    void layOutNextPage() override;
    void paintBody(QPainter& painter, int page) override;

private:
    struct Cell {
        // In device units, with the padding on both sides already taken off.
        double left = 0;
        double width = 0;
    };

    // The top of the first block on a page: under the report header and the page header.
    double blocksTop(int page) const;
    // The heights of the lines of a row's block.
    std::vector<double> lineHeights(int row) const;
    // The height of a detail line of a row; with `texts` and `lines`, also each item's text
    // and the lines it takes in its cell.
    double lineHeight(int row, const std::vector<ReportItem>& line,
                      std::vector<ItemText>* texts = nullptr,
                      std::vector<int>* lines = nullptr) const;
    // How many items of a line have a column.
    int itemCount(const std::vector<ReportItem>& line) const;
    // The lines a text takes in a cell of that width.
    int linesOf(const ItemText& text, double width) const;
    Cell cell(const std::vector<ReportItem>& line, int item) const;
    std::unique_ptr<QTextLayout> textLayout(const ItemText& text, const QFont& font, double width,
                                            Qt::Alignment alignment, bool wrap) const;
    double headerHeight(QPainter* painter) const;
    void drawRule(QPainter& painter, double y) const;

    const Recordset* m_rows;
    DataReportLayout m_layout;
    QString m_title;
    // Not owned; texts are measured against it whenever a page is laid out or painted, so it must
    // live as long as the pages.
    QPaintDevice* m_device;
    // Counted once at construction; both layout and painting stop at this row.
    int m_rowCount = 0;
    QFont m_regular;
    QFont m_bold;
    QFont m_headingFont;
    QFont m_titleFont;
    double m_lineHeight = 0;
    double m_pad = 0;
    double m_gap = 0;
    double m_ruleSpace = 0;
    // Safety margin added to a rough text width before it is believed to fit its cell.
    double m_slack = 0;
    double m_header = 0;
    std::vector<double> m_columns; // the left edge of each column, then the right edge
    RoughWidths m_widths;
};

// m_bold is made from m_regular, and m_widths from both, so these members must stay declared in
// that order.
DataReportPages::DataReportPages(const Recordset* rows, const DataReportLayout& layout,
                                 const QString& title, QPaintDevice* device, const QSizeF& pageSize)
    : StartedPages(device, pageSize, layout.footer, QGuiApplication::font()), m_rows(rows),
      m_layout(layout), m_title(title), m_device(device), m_rowCount(reportRowCount(rows)),
      m_regular(QGuiApplication::font()), m_bold(boldFont(m_regular)),
      m_widths(m_regular, m_bold, device) {
    m_headingFont = m_bold;
    m_headingFont.setPointSizeF(13);
    m_titleFont = m_bold;
    m_titleFont.setPointSizeF(12);
    // One dot of a 96 dpi screen in device units: 1 at 96 dpi, 6.25 at 600 dpi, where the space
    // for a rule becomes 50.
    const double dot = device->logicalDpiY() / 96.0;
    m_lineHeight =
        std::max(QFontMetricsF(m_regular, device).height(), QFontMetricsF(m_bold, device).height());
    m_pad = dot;
    m_gap = m_lineHeight;
    m_ruleSpace = 8 * dot;
    m_slack = QFontMetricsF(m_regular, device).averageCharWidth();
    const QRectF area = body();
    double x = area.left();
    // Shares are percentages of the body's width: 30 and 70 on a body from 0 to 1000 give the
    // edges 0, 300 and 1000.
    for (const int share : columnShares(layout)) {
        m_columns.push_back(x);
        x += area.width() * share / 100.0;
    }
    m_columns.push_back(area.right());
    // Needs the line height, padding, gap and fonts set above.
    m_header = headerHeight(nullptr);
    // Without rows there is no further start to look for; the first page carries the header alone.
    m_whole = m_rowCount == 0;
}

// layOutNextPage() and paintBody() both start from here, which keeps measured and drawn positions
// the same. The report header takes room on the first page only, the rule's space on all pages.
double DataReportPages::blocksTop(int page) const {
    double top = body().top();
    if (page == 0)
        top += m_header;
    if (m_layout.pageHeaderRule)
        top += m_ruleSpace;
    return top;
}

int DataReportPages::linesOf(const ItemText& text, double width) const {
    // Most values are far shorter than their cell: the sum of their characters' widths tells
    // so without laying the text out.
    const double rough = m_widths.width(text.text, text.boldLength);
    // A negative sum counts as no estimate and leads to the full layout. With a cell of 100 and a
    // slack of 7, a sum of 90 is taken as one line, while 95 is laid out to be sure.
    if (rough >= 0 && rough + m_slack <= width)
        return 1;
    return std::max(1, textLayout(text, m_regular, width, Qt::AlignLeft, true)->lineCount());
}

// m_columns holds one edge more than there are columns. Items beyond the last column get no cell
// and are not printed.
int DataReportPages::itemCount(const std::vector<ReportItem>& line) const {
    return std::min(static_cast<int>(line.size()), static_cast<int>(m_columns.size()) - 1);
}

// The last item of a line reaches to the right edge of the body, across columns the line leaves
// unused: with edges 0, 300, 600 and 1000, the second of two items spans 300 to 1000. The width is
// kept at 1 or more however narrow the column is.
DataReportPages::Cell DataReportPages::cell(const std::vector<ReportItem>& line, int item) const {
    const int items = itemCount(line);
    const double left = m_columns[static_cast<std::size_t>(item)];
    const double right =
        item == items - 1 ? m_columns.back() : m_columns[static_cast<std::size_t>(item) + 1];
    return {left + m_pad, std::max(1.0, right - left - 2 * m_pad)};
}

std::unique_ptr<QTextLayout> DataReportPages::textLayout(const ItemText& text, const QFont& font,
                                                         double width, Qt::Alignment alignment,
                                                         bool wrap) const {
    // Larger fonts, such as the heading's, get their own line height; smaller ones keep that of
    // the body text.
    const double lineHeight = std::max(m_lineHeight, QFontMetricsF(font, m_device).height());
    return reportTextLayout(text.text, font, m_device, width, alignment, wrap, lineHeight,
                            text.boldLength);
}

// The item with the most lines sets the height for the whole line: 3 lines of 15 with a padding of
// 1 make 47. `texts` and `lines` receive one entry for each item that has a column, in item order,
// so paintBody() can use the same index for both and for the cell.
double DataReportPages::lineHeight(int row, const std::vector<ReportItem>& line,
                                   std::vector<ItemText>* texts, std::vector<int>* lines) const {
    int most = 1;
    for (int i = 0; i < itemCount(line); ++i) {
        ItemText text = itemText(m_rows, row, line[static_cast<std::size_t>(i)]);
        const int taken = linesOf(text, cell(line, i).width);
        most = std::max(most, taken);
        if (texts)
            texts->push_back(std::move(text));
        if (lines)
            lines->push_back(taken);
    }
    return most * m_lineHeight + 2 * m_pad;
}

std::vector<double> DataReportPages::lineHeights(int row) const {
    std::vector<double> heights;
    for (const auto& line : m_layout.detail)
        heights.push_back(lineHeight(row, line));
    return heights;
}

// The report header: the heading and the date of printing, the title under them. Measures
// it, and draws it when a painter is given.
double DataReportPages::headerHeight(QPainter* painter) const {
    const QRectF area = body();
    double y = area.top();
    const ItemText date{m_layout.printDate ? formatDate(todaySerial()) : QString(), 0};
    const ItemText heading{m_layout.heading, 0};
    const ItemText title{m_title, 0};
    // Draws a text across the body `offset` below the current line; returns its height.
    auto place = [&](const ItemText& text, const QFont& font, Qt::Alignment alignment,
                     double offset) {
        const auto layout = textLayout(text, font, area.width() - 2 * m_pad, alignment, true);
        if (painter)
            layout->draw(painter, QPointF(area.left() + m_pad, y + offset + m_pad));
        return layout->boundingRect().height() + 2 * m_pad;
    };
    if (m_layout.centred) {
        if (!date.text.isEmpty())
            y += place(date, m_regular, Qt::AlignRight, 0);
        if (!heading.text.isEmpty())
            y += place(heading, m_headingFont, Qt::AlignHCenter, 0);
        y += place(title, m_titleFont, Qt::AlignHCenter, 0);
    } else {
        if (!heading.text.isEmpty() || !date.text.isEmpty()) {
            // The date stands in the middle of the heading's line.
            const double headingHeight = place(heading, m_headingFont, Qt::AlignLeft, 0);
            double dateHeight = 0;
            if (!date.text.isEmpty()) {
                dateHeight = textLayout(date, m_regular, area.width(), Qt::AlignRight, false)
                                 ->boundingRect()
                                 .height() +
                             2 * m_pad;
                place(date, m_regular, Qt::AlignRight,
                      std::max(0.0, (headingHeight - dateHeight) / 2));
            }
            y += std::max(headingHeight, dateHeight);
        }
        y += place(title, m_titleFont, Qt::AlignLeft, 0);
    }
    // y began at the body's top, so that is taken off again; half a gap separates the title from
    // what follows.
    return y - area.top() + m_gap / 2;
}

void DataReportPages::drawRule(QPainter& painter, double y) const {
    const QRectF area = body();
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

// Fills the page that begins at the last known start, then either adds the start of the next page
// or marks the report as whole. Nothing is drawn here.
void DataReportPages::layOutNextPage() {
    Place place = m_starts.back();
    double y = blocksTop(static_cast<int>(m_starts.size()) - 1);
    // Half a unit of tolerance, so that rounding in the sums does not push out a block that just
    // fits.
    const double bottom = body().bottom() + 0.5;
    // The space of a closing rule belongs to the block and must fit with it. The plain gap need
    // not: with the bottom at 1000, a block of 100 at 900 stays on the page although its gap falls
    // below.
    const double closing = m_layout.ruleAfterEachRow ? m_ruleSpace : 0;
    const double after = m_layout.ruleAfterEachRow ? 0 : m_gap;
    bool placed = false;
    while (place.row < m_rowCount) {
        const std::vector<double> lines = lineHeights(place.row);
        double rest = closing;
        // A block continued from the page before counts only its remaining lines.
        for (std::size_t line = static_cast<std::size_t>(place.line); line < lines.size(); ++line)
            rest += lines[line];
        if (y + rest <= bottom) {
            y += rest + after;
            place = {place.row + 1, 0};
            placed = true;
            continue;
        }
        // A block that does not fit moves whole to the next page, unless it is the first on this
        // one; then another page would give it no more room and it is split.
        if (placed)
            break;
        // A block taller than a whole page: as many of its lines as fit, at least one.
        std::size_t line = static_cast<std::size_t>(place.line);
        do
            y += lines[line++];
        while (line < lines.size() && y + lines[line] <= bottom);
        // When all lines fit and just the closing space did not, the next page begins with the
        // next row.
        place = line < lines.size() ? Place{place.row, static_cast<int>(line)}
                                    : Place{place.row + 1, 0};
        break;
    }
    if (place.row >= m_rowCount)
        m_whole = true;
    else
        m_starts.push_back(place);
}

void DataReportPages::paintBody(QPainter& painter, int page) {
    const Place start = m_starts[static_cast<std::size_t>(page)];
    // The page ends where the next one starts, so that start must be known already unless this is
    // the last page.
    const Place end = static_cast<std::size_t>(page) + 1 < m_starts.size()
                          ? m_starts[static_cast<std::size_t>(page) + 1]
                          : Place{m_rowCount, 0};
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, m_device->logicalDpiY() / 96.0));
    painter.setPen(pen);
    // The returned height is not needed: blocksTop() uses the one measured in the constructor.
    if (page == 0)
        headerHeight(&painter);
    double y = blocksTop(page);
    // The middle of the space that blocksTop() left above the blocks.
    if (m_layout.pageHeaderRule)
        drawRule(painter, y - m_ruleSpace / 2);
    const int lineCount = static_cast<int>(m_layout.detail.size());
    for (Place place = start; place < end; place = {place.row + 1, 0}) {
        const int lastLine = place.row == end.row ? end.line : lineCount;
        for (int l = place.line; l < lastLine; ++l) {
            const auto& line = m_layout.detail[static_cast<std::size_t>(l)];
            std::vector<ItemText> texts;
            std::vector<int> lines;
            const double height = lineHeight(place.row, line, &texts, &lines);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i].text.isEmpty())
                    continue;
                const Cell box = cell(line, static_cast<int>(i));
                // Wrapping is off for a text counted as one line, so it cannot break into a second
                // line for which no height was kept.
                const auto layout =
                    textLayout(texts[i], m_regular, box.width,
                               line[i].alignRight ? Qt::AlignRight : Qt::AlignLeft, lines[i] > 1);
                layout->draw(&painter, QPointF(box.left, y + m_pad));
            }
            y += height;
        }
        // The block goes on overleaf, so its closing rule waits for the page with its last line.
        if (lastLine < lineCount)
            break;
        if (m_layout.ruleAfterEachRow) {
            drawRule(painter, y + m_ruleSpace / 2);
            y += m_ruleSpace;
        } else {
            y += m_gap;
        }
    }
}

} // namespace

// Keeps the names only; the database is not touched before open().
ReportCommand::ReportCommand(QString databaseName, QString source)
    : m_databaseName(std::move(databaseName)), m_source(std::move(source)) {}

ReportCommand::~ReportCommand() = default;

bool ReportCommand::isOpen() const {
    return m_set && m_set->isOpen();
}

// Closes a set that is still open first, so each call reads the source anew. If that closing
// fails, its status is returned and nothing is opened.
Status ReportCommand::open() {
    if (Status closed = close(); !closed)
        return closed;
    Status status;
    const std::shared_ptr<Database> database = Database::open(m_databaseName, &status);
    if (!database)
        return status;
    m_set = database->openRecordset(m_source, &status);
    if (!m_set)
        return status;
    return Status::success();
}

// Succeeds when nothing is open. The set is let go even when closing it fails, so isOpen() is
// false afterwards and a later open() is not held up by the failure.
Status ReportCommand::close() {
    if (!isOpen()) {
        m_set.reset();
        return Status::success();
    }
    const Status status = m_set->close();
    m_set.reset();
    return status;
}

// The rows are not copied; the recordset must outlive the report and the pages made from it.
DataReport::DataReport(const Recordset* rows, DataReportLayout layout, QString title)
    : m_rows(rows), m_layout(std::move(layout)), m_title(std::move(title)) {}

std::unique_ptr<PagedReport> DataReport::layOut(QPaintDevice* device,
                                                const QSizeF& pageSize) const {
    // New pages for each call, because line breaks and page starts depend on the device's font
    // metrics and the page size.
    return std::make_unique<DataReportPages>(m_rows, m_layout, m_title, device, pageSize);
}

// One text line per item, without regard to columns or pages; an item that comes out empty leaves
// an empty line.
QString DataReport::plainText() const {
    QStringList lines;
    if (!m_layout.heading.isEmpty())
        lines << m_layout.heading;
    if (m_layout.printDate)
        lines << formatDate(todaySerial());
    lines << m_title;
    const int count = reportRowCount(m_rows);
    for (int row = 0; row < count; ++row)
        for (const auto& line : m_layout.detail)
            for (const ReportItem& item : line)
                lines << itemText(m_rows, row, item).text;
    return lines.join(QLatin1Char('\n'));
}

// Returns the preview's answer, or false when the command could not be opened.
// options.afterPreview runs in both cases, before the command is closed.
bool ShowDataReport(ReportCommand& command, const DataReportLayout& layout, const QString& title,
                    const DataReportOptions& options) {
    Seam& seam = Seam::current();
    // A failed closing gives at most a beep and does not stop the sequence.
    auto closeCommand = [&] {
        if (command.isOpen() && !command.close() && options.beepOnFailure)
            seam.beep();
    };

    // open() would close the set too, but would give up if that failed. Closing here drops the set
    // whatever happens, so the report still opens.
    closeCommand();
    bool printed = false;
    // The preview is a window of its caller's: the caller is activated again once the handler
    // that showed it, with the caller's step after it, has ended.
    std::optional<ModalDialogCall> previewCall;
    if (command.open()) {
        // Made only once there is something to preview; it lives until the function returns, past
        // afterPreview and the final closing.
        previewCall.emplace();
        const DataReport report(command.recordset(), layout, title);
        // The user works in the preview, so the busy pointer is taken off for it and put back for
        // the steps that follow.
        if (options.setPointer)
            seam.setBusyPointer(false);
        printed = ShowReportPreview(report, layout.previewCaption, layout.orientation);
    }
    if (options.setPointer)
        seam.setBusyPointer(true);
    if (options.afterPreview)
        options.afterPreview();
    // The report and its use of the rows have ended with the block above, so the set can go.
    closeCommand();
    if (options.setPointer)
        seam.setBusyPointer(false);
    return printed;
}

} // namespace vantor::ui
