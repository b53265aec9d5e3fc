#include "PrintBoundReport.h"

#include "core/Value.h"
#include "recordset/DataSource.h"
#include "routines/Failure.h"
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

// The narrowest a column of long texts is made before the table continues on another page.
constexpr double kWrapWidthInches = 1.2;
// The room between a cell's text and the rules at its sides: 1 mm.
constexpr double kInsetInches = 1 / 25.4;

QString capitalised(const QString& name) {
    return name.isEmpty() ? name : name.at(0).toUpper() + name.mid(1);
}

Column makeColumn(const Recordset* rows, const QString& name) {
    Column column;
    column.field = name;
    column.heading = capitalised(name);
    column.position = rows ? rows->fieldIndex(name) : -1;
    if (column.position >= 0) {
        const FieldType type = rows->fieldType(column.position);
        column.numeric = isNumericType(type);
        column.keepWhole = column.numeric || type == FieldType::Bool || type == FieldType::Date;
    }
    return column;
}

std::vector<Column> reportColumns(const Recordset* rows, const QStringList& names) {
    std::vector<Column> columns;
    if (names.isEmpty()) {
        if (!rows)
            return columns;
        for (int position = 0; position < rows->fieldCount(); ++position)
            columns.push_back(makeColumn(rows, rows->fieldName(position)));
        return columns;
    }
    for (const QString& name : names)
        columns.push_back(makeColumn(rows, name));
    return columns;
}

// The value given for a field, its name matched as the engine matches names (in any case).
template <class T> const T* findByField(const std::map<QString, T>& values, const QString& field) {
    const auto exact = values.find(field);
    if (exact != values.end())
        return &exact->second;
    for (const auto& [name, value] : values)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

QString cellText(const Recordset& rows, int row, const Column& column) {
    return reportFieldText(rows, row, column.position, column.decimals);
}

// The pages of a table report on one device. The columns are measured over every row once
// and parted into bands that each fit the page's width; a band of rows takes one page per band
// of columns, every page of it holding the same rows at the same heights. Of the pages only
// where each band of rows starts is kept, and a page's rows are read again to paint it.
class BoundReportPages : public StartedPages<int> {
public:
    BoundReportPages(const Recordset* rows, const QString& title,
                     const std::vector<Column>& columns, const std::vector<std::size_t>& keys,
                     QPaintDevice* device, const QSizeF& pageSize);

    int pagesLaidOut() const override {
        return StartedPages::pagesLaidOut() * static_cast<int>(m_bands.size());
    }

protected:
    void layOutNextPage() override;
    void paintBody(QPainter& painter, int page) override;

private:
    // The columns of one page across, from left to right, and their edges: the left edge of
    // each, then the right edge of the last.
    struct Band {
        std::vector<std::size_t> columns;
        std::vector<double> edges;
    };

    // Parts the columns into bands and gives each column its width in its band.
    void measureColumns(const std::vector<std::size_t>& keys, double pageWidth);
    // Gives a band of columns its edges: each column at least its width in `widths`, the
    // first `keptWidths` (the keys) exactly that, the room left to the others.
    void placeBand(std::vector<std::size_t> columns, std::vector<double> widths,
                   const std::vector<double>& wanted, double pageWidth, std::size_t keptWidths);
    // Widens the columns towards their wanted widths within `room`; returns the room left.
    static double widen(const std::vector<std::size_t>& columns, std::vector<double>& widths,
                        const std::vector<double>& wanted, double room, bool fill);
    QString text(int row, std::size_t column) const;
    double cellWidth(const Band& band, std::size_t i) const {
        return band.edges[i + 1] - band.edges[i] - 2 * m_inset;
    }
    bool wraps(const QString& text, const Band& band, std::size_t i) const;
    int lineCount(const QString& text, const Band& band, std::size_t i, const QFont& font) const;
    // The lines a text takes wrapped within `width`.
    int linesWithin(const QString& text, double width, const QFont& font) const;
    double rowHeight(int row) const;
    // The top of the table on a page of the band of rows `rows`: under the title on the first.
    double tableTop(int rows) const { return m_area.top() + (rows == 0 ? m_titleHeight : 0); }
    void drawCell(QPainter& painter, const QString& text, const Band& band, std::size_t i,
                  double top, const QFont& font) const;

    const Recordset* m_rows;
    QString m_title;
    const std::vector<Column>& m_columns;
    QPaintDevice* m_device;
    int m_rowCount;
    QFont m_regular;
    QFont m_bold;
    QFont m_titleFont;
    RoughWidths m_widths;
    // Above and below a cell's text, and at either side of it, so that no text touches a rule.
    double m_pad = 0;
    double m_inset = 0;
    double m_lineHeight = 0;
    double m_titleHeight = 0;
    double m_headingHeight = 0;
    QRectF m_area;
    std::vector<Band> m_bands;
};

BoundReportPages::BoundReportPages(const Recordset* rows, const QString& title,
                                   const std::vector<Column>& columns,
                                   const std::vector<std::size_t>& keys, QPaintDevice* device,
                                   const QSizeF& pageSize)
    : StartedPages(device, pageSize, PageFooter{}, QGuiApplication::font()), m_rows(rows),
      m_title(title), m_columns(columns), m_device(device),
      m_rowCount(columns.empty() ? 0 : reportRowCount(rows)), m_regular(QGuiApplication::font()),
      m_bold(boldFont(m_regular)), m_widths(m_regular, m_bold, device) {
    m_titleFont = m_bold;
    m_titleFont.setPointSizeF(14);
    const double dot = device->logicalDpiY() / 96.0;
    m_pad = 3 * dot;
    m_inset = kInsetInches * device->logicalDpiX();
    m_lineHeight =
        std::max(QFontMetricsF(m_regular, device).height(), QFontMetricsF(m_bold, device).height());
    m_area = body();
    measureColumns(keys, m_area.width());
    if (!m_title.isEmpty()) {
        const auto layout =
            reportTextLayout(m_title, m_titleFont, device, m_area.width(), Qt::AlignLeft, true,
                             QFontMetricsF(m_titleFont, device).height());
        m_titleHeight = layout->boundingRect().height() + m_lineHeight;
    }
    int headingLines = 1;
    for (const Band& band : m_bands)
        for (std::size_t i = 0; i < band.columns.size(); ++i)
            headingLines = std::max(headingLines,
                                    lineCount(m_columns[band.columns[i]].heading, band, i, m_bold));
    m_headingHeight = headingLines * m_lineHeight + 2 * m_pad;
    m_whole = m_rowCount == 0;
}

QString BoundReportPages::text(int row, std::size_t column) const {
    return cellText(*m_rows, row, m_columns[column]);
}

void BoundReportPages::measureColumns(const std::vector<std::size_t>& keys, double pageWidth) {
    // What the rough widths leave out (kerning, rounding) stays inside this slack.
    const double extra = 2 * m_inset + QFontMetricsF(m_regular, m_device).averageCharWidth();
    const double wrapWidth = kWrapWidthInches * m_device->logicalDpiX();
    const std::size_t count = m_columns.size();
    if (count == 0)
        return;
    // word: the heading's longest word; values: the longest value on one line; wanted: the
    // whole heading and the longest value, each on one line.
    std::vector<double> word(count);
    std::vector<double> values(count);
    std::vector<double> wanted(count);
    for (std::size_t c = 0; c < count; ++c) {
        const Column& column = m_columns[c];
        for (const QString& part : column.heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word[c] = std::max(word[c], m_widths.measure(part, part.size()) + extra);
        values[c] = m_widths.measure(column.longest) + extra;
        wanted[c] = std::max(
            {word[c], values[c], m_widths.measure(column.heading, column.heading.size()) + extra});
    }
    // The least width of each column when long texts wrap at `wrap`.
    const auto leastAt = [&](double wrap) {
        std::vector<double> least(count);
        for (std::size_t c = 0; c < count; ++c)
            least[c] = std::min(
                pageWidth,
                std::max(word[c], m_columns[c].keepWhole ? values[c] : std::min(values[c], wrap)));
        return least;
    };
    std::vector<double> least = leastAt(wrapWidth);
    // Those widths, every column whose values are no wider than `whole` kept whole.
    const auto keepingWhole = [&](std::vector<double> widths, double whole) {
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = std::min(pageWidth, std::max(widths[c], std::min(values[c], whole)));
        return widths;
    };
    // The widths with as many values kept whole as the columns still fit with.
    const auto wholeAsFits = [&](const std::vector<double>& widths, const auto& fits) {
        double whole = 0;
        double wide = pageWidth;
        for (int step = 0; step < 24 && wide - whole > 0.5; ++step) {
            const double middle = (whole + wide) / 2;
            if (fits(keepingWhole(widths, middle)))
                whole = middle;
            else
                wide = middle;
        }
        return keepingWhole(widths, whole);
    };
    std::vector<std::size_t> all(count);
    std::iota(all.begin(), all.end(), std::size_t{0});
    const auto fitsOnePage = [&](const std::vector<double>& widths) {
        return std::accumulate(widths.begin(), widths.end(), 0.0) <= pageWidth;
    };
    if (fitsOnePage(least)) {
        placeBand(all, wholeAsFits(least, fitsOnePage), wanted, pageWidth, 0);
        return;
    }
    // Too wide for one page: the key columns stand at the left of every band, unless they
    // would take most of it.
    double keysWidth = 0;
    for (const std::size_t k : keys)
        keysWidth += least[k];
    const std::vector<std::size_t> repeated =
        keysWidth <= pageWidth / 2 ? keys : std::vector<std::size_t>{};
    const auto isKey = [&](std::size_t c) {
        return std::find(repeated.begin(), repeated.end(), c) != repeated.end();
    };
    const auto widthOfKeys = [&](const std::vector<double>& widths) {
        double width = 0;
        for (const std::size_t k : repeated)
            width += widths[k];
        return width;
    };
    // The columns parted into bands from left to right, each band as full as it goes, the
    // keys at their widths in `widths` on every band.
    const auto partition = [&](std::vector<double>& widths) {
        const double keyRoom = widthOfKeys(widths);
        std::vector<std::vector<std::size_t>> bands;
        std::vector<std::size_t> band = repeated;
        double used = keyRoom;
        for (const std::size_t c : all) {
            if (isKey(c))
                continue;
            widths[c] = std::min(widths[c], pageWidth - keyRoom);
            if (band.size() > repeated.size() && used + widths[c] > pageWidth) {
                bands.push_back(band);
                band = repeated;
                used = keyRoom;
            }
            band.push_back(c);
            used += widths[c];
        }
        if (band.size() > repeated.size() || bands.empty())
            bands.push_back(band);
        return bands;
    };
    const std::size_t bandCount = partition(least).size();
    // The room the bands leave goes to the long texts, the keys' among them: a row takes as
    // few lines as the longest values allow without a further page across, and then as many
    // values as can stay whole on one line do so. The widths of the columns when the longest
    // value of each takes at most `lines` lines:
    const auto widthsFor = [&](int lines) {
        std::vector<double> widths(count);
        for (std::size_t c = 0; c < count; ++c) {
            double width = values[c];
            if (!m_columns[c].keepWhole && lines > 1 && values[c] > word[c]) {
                double narrow = word[c];
                for (int step = 0; step < 16 && width - narrow > 0.5; ++step) {
                    const double middle = (narrow + width) / 2;
                    if (linesWithin(m_columns[c].longest, middle - 2 * m_inset, m_regular) <= lines)
                        width = middle;
                    else
                        narrow = middle;
                }
            }
            widths[c] = std::min(pageWidth, std::max(word[c], width));
        }
        return widths;
    };
    const auto fits = [&](std::vector<double> widths) {
        return partition(widths).size() <= bandCount;
    };
    int most = 1;
    for (std::size_t c = 0; c < count; ++c)
        most = std::max(most, linesWithin(m_columns[c].longest, least[c] - 2 * m_inset, m_regular));
    int fewest = most;
    for (int low = 1; low < fewest;) {
        const int middle = (low + fewest) / 2;
        if (fits(widthsFor(middle)))
            fewest = middle;
        else
            low = middle + 1;
    }
    least = wholeAsFits(fewest < most ? widthsFor(fewest) : least, fits);
    // A key column is one width on every page: the widest that every band leaves it beside
    // its own columns, up to the width that keeps its texts on one line.
    double given = 0;
    double room = 0;
    for (const std::size_t k : repeated)
        room += wanted[k] - least[k];
    for (int step = 0; step < 16 && room - given > 0.5; ++step) {
        const double middle = (given + room) / 2;
        std::vector<double> widths = least;
        widen(repeated, widths, wanted, middle, false);
        if (fits(widths))
            given = middle;
        else
            room = middle;
    }
    widen(repeated, least, wanted, given, false);
    for (std::vector<std::size_t>& band : partition(least))
        placeBand(std::move(band), least, wanted, pageWidth, repeated.size());
}

double BoundReportPages::widen(const std::vector<std::size_t>& columns, std::vector<double>& widths,
                               const std::vector<double>& wanted, double room, bool fill) {
    // The room goes first to the columns whose values or heading would wrap, in proportion to
    // what they lack; what is left then, when `fill`, is spread over every column.
    double lacking = 0;
    for (const std::size_t c : columns)
        lacking += std::max(0.0, wanted[c] - widths[c]);
    if (room > 0 && lacking > 0) {
        const double share = std::min(1.0, room / lacking);
        for (const std::size_t c : columns)
            widths[c] += share * std::max(0.0, wanted[c] - widths[c]);
        room -= share * lacking;
    }
    if (fill && room > 0) {
        double total = 0;
        for (const std::size_t c : columns)
            total += widths[c];
        for (const std::size_t c : columns)
            widths[c] += room * widths[c] / total;
        room = 0;
    }
    return room;
}

void BoundReportPages::placeBand(std::vector<std::size_t> columns, std::vector<double> widths,
                                 const std::vector<double>& wanted, double pageWidth,
                                 std::size_t keptWidths) {
    // Each column gets at least its least width, the first `keptWidths` exactly that; the
    // room left goes to the others.
    double room = pageWidth;
    for (const std::size_t c : columns)
        room -= widths[c];
    const std::vector<std::size_t> own(columns.begin() + static_cast<std::ptrdiff_t>(keptWidths),
                                       columns.end());
    widen(own, widths, wanted, room, true);
    Band band;
    band.columns = std::move(columns);
    double x = m_area.left();
    for (const std::size_t c : band.columns) {
        band.edges.push_back(x);
        x += widths[c];
    }
    band.edges.push_back(x);
    m_bands.push_back(std::move(band));
}

bool BoundReportPages::wraps(const QString& text, const Band& band, std::size_t i) const {
    return m_widths.measure(text) > cellWidth(band, i);
}

int BoundReportPages::lineCount(const QString& text, const Band& band, std::size_t i,
                                const QFont& font) const {
    return linesWithin(text, cellWidth(band, i), font);
}

int BoundReportPages::linesWithin(const QString& text, double width, const QFont& font) const {
    const qsizetype bold = font.bold() ? text.size() : 0;
    if (m_widths.measure(text, bold) <= width)
        return 1;
    return reportTextLayout(text, font, m_device, width, Qt::AlignLeft, true, m_lineHeight, bold)
        ->lineCount();
}

double BoundReportPages::rowHeight(int row) const {
    int lines = 1;
    for (const Band& band : m_bands)
        for (std::size_t i = 0; i < band.columns.size(); ++i)
            lines = std::max(lines, lineCount(text(row, band.columns[i]), band, i, m_regular));
    return lines * m_lineHeight + 2 * m_pad;
}

void BoundReportPages::layOutNextPage() {
    int row = m_starts.back();
    double y = tableTop(static_cast<int>(m_starts.size()) - 1) + m_headingHeight;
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

void BoundReportPages::drawCell(QPainter& painter, const QString& text, const Band& band,
                                std::size_t i, double top, const QFont& font) const {
    if (text.isEmpty())
        return;
    const Column& column = m_columns[band.columns[i]];
    const auto layout = reportTextLayout(
        text, font, m_device, cellWidth(band, i), column.numeric ? Qt::AlignRight : Qt::AlignLeft,
        wraps(text, band, i) || font.bold(), m_lineHeight, font.bold() ? text.size() : 0);
    layout->draw(&painter, QPointF(band.edges[i] + m_inset, top + m_pad));
}

void BoundReportPages::paintBody(QPainter& painter, int page) {
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, m_device->logicalDpiY() / 96.0));
    painter.setPen(pen);
    const int rows = page / static_cast<int>(std::max<std::size_t>(1, m_bands.size()));
    if (rows == 0 && !m_title.isEmpty())
        reportTextLayout(m_title, m_titleFont, m_device, m_area.width(), Qt::AlignLeft, true,
                         QFontMetricsF(m_titleFont, m_device).height())
            ->draw(&painter, m_area.topLeft());
    if (m_bands.empty())
        return;

    const Band& band = m_bands[static_cast<std::size_t>(page) % m_bands.size()];
    const double top = tableTop(rows);
    double y = top;
    std::vector<double> rules{y};
    for (std::size_t i = 0; i < band.columns.size(); ++i)
        drawCell(painter, m_columns[band.columns[i]].heading, band, i, y, m_bold);
    y += m_headingHeight;
    rules.push_back(y);
    const auto index = static_cast<std::size_t>(rows);
    const int end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_rowCount;
    for (int row = m_starts[index]; row < end; ++row) {
        for (std::size_t i = 0; i < band.columns.size(); ++i)
            drawCell(painter, text(row, band.columns[i]), band, i, y, m_regular);
        y += rowHeight(row);
        rules.push_back(y);
    }
    // The rule under the last row closes the page's part of the table.
    for (const double rule : rules)
        painter.drawLine(QPointF(band.edges.front(), rule), QPointF(band.edges.back(), rule));
    for (const double edge : band.edges)
        painter.drawLine(QPointF(edge, top), QPointF(edge, y));
}

} // namespace

BoundReport::BoundReport(const Recordset* rows, QString title, const BoundReportOptions& options)
    : m_rows(rows), m_title(std::move(title)), m_columns(reportColumns(rows, options.columns)) {
    for (Column& column : m_columns) {
        if (const int* decimals = findByField(options.decimals, column.field))
            column.decimals = *decimals;
        if (const QString* heading = findByField(options.headings, column.field))
            column.heading = *heading;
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
    for (const QString& key : options.keyColumns)
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].field.compare(key, Qt::CaseInsensitive) == 0)
                m_keys.push_back(c);
    if (m_keys.empty() && !m_columns.empty())
        m_keys.push_back(0);
}

BoundReport::~BoundReport() = default;

std::unique_ptr<PagedReport> BoundReport::layOut(QPaintDevice* device,
                                                 const QSizeF& pageSize) const {
    return std::make_unique<BoundReportPages>(m_rows, m_title, m_columns, m_keys, device, pageSize);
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

std::map<QString, QString>
reportHeadings(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::map<QString, QString> headings;
    for (const auto& [field, heading] : pairs)
        headings.emplace(QString::fromUtf8(field), QString::fromUtf8(heading));
    return headings;
}

bool PrintBoundReport(DataSource& source, const QString& title,
                      const BoundReportOptions& options) {
    if (const Status stored = source.storePendingEdit(); !stored) {
        showFailure(stored);
        return false;
    }
    Seam::current().setBusyPointer(true);
    const BoundReport report(source.recordset(), title, options);
    Seam::current().setBusyPointer(false);
    return ShowReportPreview(report, options.caption.isEmpty() ? title : options.caption,
                             options.orientation);
}

} // namespace vantor::ui
