#include "PrintBoundReport.h"

#include "core/Value.h"
#include "ui/ReportPreview.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace vantor::ui {

namespace {

using Column = BoundReport::Column;

std::vector<Column> reportColumns(const Recordset* rows, const QStringList& names) {
    std::vector<Column> columns;
    if (names.isEmpty()) {
        if (!rows)
            return columns;
        for (int position = 0; position < rows->fieldCount(); ++position)
            columns.push_back({rows->fieldName(position),
                               position,
                               isNumericType(rows->fieldType(position)),
                               -1,
                               {}});
        return columns;
    }
    for (const QString& name : names) {
        const int position = rows ? rows->fieldIndex(name) : -1;
        columns.push_back(
            {name, position, position >= 0 && isNumericType(rows->fieldType(position)), -1, {}});
    }
    return columns;
}

QString cellText(const Recordset& rows, int row, const Column& column) {
    return reportFieldText(rows, row, column.position, column.decimals);
}

// The pages of a table report on one device. The columns are measured over every row once;
// of the pages only where each starts is kept, and a page's rows are read again to paint it.
class BoundReportPages : public StartedPages<int> {
public:
    BoundReportPages(const Recordset* rows, const QString& title,
                     const std::vector<Column>& columns, bool oneLinePerRow, QPaintDevice* device,
                     const QSizeF& pageSize);

protected:
    void layOutNextPage() override;
    void paintBody(QPainter& painter, int page) override;

private:
    // The widths of the columns: their longest values, spread over the page or shrunk to it.
    void measureColumns(double pageWidth);
    QString text(int row, std::size_t column) const;
    bool wraps(const QString& text, std::size_t column) const;
    double cellWidth(std::size_t column) const {
        return m_edges[column + 1] - m_edges[column] - 2 * m_pad;
    }
    double rowHeight(int row) const;
    // The top of the table on a page: under the title on the first.
    double tableTop(int page) const { return m_area.top() + (page == 0 ? m_titleHeight : 0); }
    void drawCell(QPainter& painter, const QString& text, std::size_t column, double top,
                  const QFont& font, bool wrap) const;

    const Recordset* m_rows;
    QString m_title;
    const std::vector<Column>& m_columns;
    bool m_oneLinePerRow;
    QPaintDevice* m_device;
    int m_rowCount;
    QFont m_regular;
    QFont m_bold;
    QFont m_titleFont;
    RoughWidths m_widths;
    double m_pad = 0;
    double m_lineHeight = 0;
    double m_titleHeight = 0;
    double m_scale = 1;
    QRectF m_area; // the body in the coordinates the table is drawn in (page / m_scale)
    std::vector<double> m_edges; // the left edge of each column, then the right edge
};

BoundReportPages::BoundReportPages(const Recordset* rows, const QString& title,
                                   const std::vector<Column>& columns, bool oneLinePerRow,
                                   QPaintDevice* device, const QSizeF& pageSize)
    : StartedPages(device, pageSize, PageFooter{}, QGuiApplication::font()), m_rows(rows),
      m_title(title), m_columns(columns), m_oneLinePerRow(oneLinePerRow), m_device(device),
      m_rowCount(columns.empty() ? 0 : reportRowCount(rows)), m_regular(QGuiApplication::font()),
      m_bold(boldFont(m_regular)), m_widths(m_regular, m_bold, device) {
    m_titleFont = m_bold;
    m_titleFont.setPointSizeF(14);
    const double dot = device->logicalDpiY() / 96.0;
    m_pad = 3 * dot;
    m_lineHeight =
        std::max(QFontMetricsF(m_regular, device).height(), QFontMetricsF(m_bold, device).height());
    measureColumns(body().width());
    const QRectF page = body();
    m_area = QRectF(page.topLeft() / m_scale, page.size() / m_scale);
    if (!m_title.isEmpty()) {
        const auto layout =
            reportTextLayout(m_title, m_titleFont, device, m_area.width(), Qt::AlignLeft, true,
                             QFontMetricsF(m_titleFont, device).height());
        m_titleHeight = layout->boundingRect().height() + m_lineHeight;
    }
    m_whole = m_rowCount == 0;
}

QString BoundReportPages::text(int row, std::size_t column) const {
    return cellText(*m_rows, row, m_columns[column]);
}

void BoundReportPages::measureColumns(double pageWidth) {
    // What the rough widths leave out (kerning, rounding) stays inside this slack.
    const double extra = 2 * m_pad + QFontMetricsF(m_regular, m_device).averageCharWidth();
    const std::size_t count = m_columns.size();
    std::vector<double> least(count);
    std::vector<double> longest(count);
    for (std::size_t c = 0; c < count; ++c) {
        least[c] = m_widths.measure(m_columns[c].heading, m_columns[c].heading.size()) + extra;
        longest[c] = std::max(least[c], m_widths.measure(m_columns[c].longest) + extra);
    }

    const double wanted = std::accumulate(longest.begin(), longest.end(), 0.0);
    const double leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
    std::vector<double> widths = longest;
    double drawn = pageWidth;
    if (wanted <= pageWidth) {
        for (double& width : widths)
            width += (pageWidth - wanted) * width / wanted;
    } else if (m_oneLinePerRow) {
        drawn = wanted;
    } else if (leastTotal >= pageWidth) {
        widths = least;
        drawn = leastTotal;
    } else {
        // A column whose values fit a fair share of the page keeps them on one line; what is
        // left goes to the longer ones, in proportion to their values, never below their
        // headings.
        std::vector<bool> open(count, true);
        double room = pageWidth;
        for (std::size_t left = count; left > 0;) {
            const double share = room / static_cast<double>(left);
            bool fixed = false;
            for (std::size_t c = 0; c < count; ++c)
                if (open[c] && longest[c] <= share) {
                    open[c] = false;
                    room -= longest[c];
                    --left;
                    fixed = true;
                }
            if (!fixed)
                break;
        }
        double openWanted = 0;
        for (std::size_t c = 0; c < count; ++c)
            if (open[c])
                openWanted += longest[c];
        drawn = 0;
        for (std::size_t c = 0; c < count; ++c) {
            if (open[c])
                widths[c] = std::max(least[c], room * longest[c] / openWanted);
            drawn += widths[c];
        }
        drawn = std::max(drawn, pageWidth);
    }
    m_scale = count > 0 && drawn > pageWidth ? pageWidth / drawn : 1;
    double x = body().left() / m_scale;
    for (const double width : widths) {
        m_edges.push_back(x);
        x += width;
    }
    m_edges.push_back(x);
}

bool BoundReportPages::wraps(const QString& text, std::size_t column) const {
    return !m_oneLinePerRow && m_widths.measure(text) > cellWidth(column);
}

double BoundReportPages::rowHeight(int row) const {
    if (m_oneLinePerRow)
        return m_lineHeight + 2 * m_pad;
    int lines = 1;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const QString shown = text(row, c);
        if (wraps(shown, c))
            lines = std::max(lines, reportTextLayout(shown, m_regular, m_device, cellWidth(c),
                                                     Qt::AlignLeft, true, m_lineHeight)
                                        ->lineCount());
    }
    return lines * m_lineHeight + 2 * m_pad;
}

void BoundReportPages::layOutNextPage() {
    int row = m_starts.back();
    double y = tableTop(static_cast<int>(m_starts.size()) - 1) + m_lineHeight + 2 * m_pad;
    const double bottom = m_area.bottom() + 0.5;
    bool placed = false;
    while (row < m_rowCount) {
        const double height = rowHeight(row);
        // A row taller than a page stands alone on its page.
        if (placed && y + height > bottom)
            break;
        y += height;
        ++row;
        placed = true;
    }
    if (row >= m_rowCount)
        m_whole = true;
    else
        m_starts.push_back(row);
}

void BoundReportPages::drawCell(QPainter& painter, const QString& text, std::size_t column,
                                double top, const QFont& font, bool wrap) const {
    if (text.isEmpty())
        return;
    const auto layout = reportTextLayout(text, font, m_device, cellWidth(column),
                                         m_columns[column].numeric ? Qt::AlignRight : Qt::AlignLeft,
                                         wrap, m_lineHeight);
    layout->draw(&painter, QPointF(m_edges[column] + m_pad, top + m_pad));
}

void BoundReportPages::paintBody(QPainter& painter, int page) {
    painter.scale(m_scale, m_scale);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, m_device->logicalDpiY() / 96.0) / m_scale);
    painter.setPen(pen);
    if (page == 0 && !m_title.isEmpty())
        reportTextLayout(m_title, m_titleFont, m_device, m_area.width(), Qt::AlignLeft, true,
                         QFontMetricsF(m_titleFont, m_device).height())
            ->draw(&painter, m_area.topLeft());
    if (m_columns.empty())
        return;

    const double top = tableTop(page);
    double y = top;
    std::vector<double> rules{y};
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        drawCell(painter, m_columns[c].heading, c, y, m_bold, false);
    y += m_lineHeight + 2 * m_pad;
    rules.push_back(y);
    const int end = static_cast<std::size_t>(page) + 1 < m_starts.size()
                        ? m_starts[static_cast<std::size_t>(page) + 1]
                        : m_rowCount;
    for (int row = m_starts[static_cast<std::size_t>(page)]; row < end; ++row) {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const QString shown = text(row, c);
            drawCell(painter, shown, c, y, m_regular, wraps(shown, c));
        }
        y += rowHeight(row);
        rules.push_back(y);
    }
    // The rule under the last row closes the page's part of the table.
    for (const double rule : rules)
        painter.drawLine(QPointF(m_edges.front(), rule), QPointF(m_edges.back(), rule));
    for (const double edge : m_edges)
        painter.drawLine(QPointF(edge, top), QPointF(edge, y));
}

} // namespace

BoundReport::BoundReport(const Recordset* rows, QString title, const BoundReportOptions& options)
    : m_rows(rows), m_title(std::move(title)), m_columns(reportColumns(rows, options.columns)),
      m_oneLinePerRow(options.oneLinePerRow) {
    for (Column& column : m_columns) {
        const auto decimals = options.decimals.find(column.heading);
        if (decimals != options.decimals.end())
            column.decimals = decimals->second;
    }
    // One pass over the rows, a row at a time as the set reads them: the longest value of
    // each column, and which columns hold any value.
    const int count = reportRowCount(rows);
    const QFont regular = QGuiApplication::font();
    const RoughWidths widths(regular, boldFont(regular), nullptr);
    std::vector<double> longest(m_columns.size(), 0);
    std::vector<bool> holdsData(m_columns.size(), false);
    for (int row = 0; row < count; ++row)
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            QString text = cellText(*rows, row, m_columns[c]);
            if (text.isEmpty())
                continue;
            holdsData[c] = true;
            const double width = widths.measure(text);
            if (width > longest[c]) {
                longest[c] = width;
                m_columns[c].longest = std::move(text);
            }
        }
    if (options.dataColumnsOnly && count > 0) {
        std::vector<Column> kept;
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            if (holdsData[c])
                kept.push_back(std::move(m_columns[c]));
        m_columns = std::move(kept);
    }
}

BoundReport::~BoundReport() = default;

std::unique_ptr<PagedReport> BoundReport::layOut(QPaintDevice* device,
                                                 const QSizeF& pageSize) const {
    return std::make_unique<BoundReportPages>(m_rows, m_title, m_columns, m_oneLinePerRow, device,
                                              pageSize);
}

QString BoundReport::plainText() const {
    QStringList lines{m_title};
    if (m_columns.empty())
        return m_title;
    QStringList cells;
    for (const Column& column : m_columns)
        cells << column.heading;
    lines << cells.join(QLatin1Char('\t'));
    const int count = reportRowCount(m_rows);
    for (int row = 0; row < count; ++row) {
        cells.clear();
        for (const Column& column : m_columns)
            cells << cellText(*m_rows, row, column);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

bool PrintBoundReport(const DataSource& source, const QString& title,
                      const BoundReportOptions& options) {
    Seam::current().setBusyPointer(true);
    const BoundReport report(source.recordset(), title, options);
    Seam::current().setBusyPointer(false);
    return ShowReportPreview(report, options.caption.isEmpty() ? title : options.caption,
                             options.orientation);
}

} // namespace vantor::ui
