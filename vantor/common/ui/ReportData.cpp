#include "ReportData.h"

#include "core/HungarianFormat.h"
#include "core/Value.h"
#include "recordset/Database.h"
#include "ui/ReportPreview.h"
#include "ui/Window.h"

#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace vantor::ui {

namespace {

constexpr const char* kRule = "<hr width=\"100%\"/>";

QString itemHtml(const Recordset& rows, int row, const ReportItem& item) {
    QString text;
    if (!item.caption.isEmpty())
        text += QStringLiteral("<b>%1</b>").arg(item.caption.toHtmlEscaped());
    if (!item.field.isEmpty()) {
        const QString shown =
            reportFieldText(rows, row, rows.fieldIndex(item.field), item.decimals);
        if (!text.isEmpty() && !shown.isEmpty())
            text += QLatin1Char(' ');
        text += shown.toHtmlEscaped();
    }
    text += item.suffix.toHtmlEscaped();
    return text;
}

// The columns' shares of the page: the layout's, or equal shares of the widest line.
std::vector<int> columnShares(const DataReportLayout& layout) {
    if (!layout.columnWidths.empty())
        return layout.columnWidths;
    std::size_t columns = 1;
    for (const auto& line : layout.detail)
        columns = std::max(columns, line.size());
    return std::vector<int>(columns, static_cast<int>(100 / columns));
}

QString headerHtml(const DataReportLayout& layout, const QString& title) {
    const QString headingStyle = QStringLiteral("font-size:13pt; font-weight:bold");
    // The title keeps its blanks as written ("Km: 120   Fogy.(L): 8").
    const QString titleStyle = QStringLiteral("font-size:12pt; font-weight:bold; white-space:pre");
    const QString date = formatDate(todaySerial()).toHtmlEscaped();
    QString html;
    if (layout.centred) {
        // Centred across the whole page: nothing shares the heading's line.
        if (layout.printDate)
            html += QStringLiteral("<p align=\"right\">%1</p>").arg(date);
        if (!layout.heading.isEmpty())
            html += QStringLiteral("<p align=\"center\" style=\"%1\">%2</p>")
                        .arg(headingStyle, layout.heading.toHtmlEscaped());
        html += QStringLiteral("<p align=\"center\" style=\"%1\">%2</p>")
                    .arg(titleStyle, title.toHtmlEscaped());
    } else {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
        if (!layout.heading.isEmpty() || layout.printDate) {
            html += QStringLiteral("<tr><td style=\"%1\">%2</td>")
                        .arg(headingStyle, layout.heading.toHtmlEscaped());
            if (layout.printDate)
                html += QStringLiteral("<td align=\"right\">%1</td>").arg(date);
            html += QStringLiteral("</tr>");
        }
        html +=
            QStringLiteral("<tr><td style=\"%1\"%2>%3</td></tr></table>")
                .arg(titleStyle, layout.printDate ? QStringLiteral(" colspan=\"2\"") : QString(),
                     title.toHtmlEscaped());
    }
    if (layout.ruleUnderHeader)
        html += QLatin1String(kRule);
    return html;
}

// One block of detail lines: a table whose columns have the same shares in every block.
QString blockHtml(const Recordset& rows, int row, const DataReportLayout& layout,
                  const std::vector<int>& shares) {
    const int columns = static_cast<int>(shares.size());
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
    for (const auto& line : layout.detail) {
        html += QStringLiteral("<tr>");
        const int items = std::min(static_cast<int>(line.size()), columns);
        for (int i = 0; i < items; ++i) {
            const ReportItem& item = line[static_cast<std::size_t>(i)];
            const int span = i == items - 1 ? columns - i : 1;
            html += QStringLiteral("<td align=\"%1\"")
                        .arg(item.alignRight ? QStringLiteral("right") : QStringLiteral("left"));
            if (span > 1)
                html += QStringLiteral(" colspan=\"%1\"").arg(span);
            else
                html += QStringLiteral(" width=\"%1%\"").arg(shares[static_cast<std::size_t>(i)]);
            html += QStringLiteral(">%1</td>").arg(itemHtml(rows, row, item));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

ReportCommand::ReportCommand(QString databaseName, QString source)
    : m_databaseName(std::move(databaseName)), m_source(std::move(source)) {}

ReportCommand::~ReportCommand() = default;

bool ReportCommand::isOpen() const {
    return m_set && m_set->isOpen();
}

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

Status ReportCommand::close() {
    if (!isOpen()) {
        m_set.reset();
        return Status::success();
    }
    const Status status = m_set->close();
    m_set.reset();
    return status;
}

std::unique_ptr<QTextDocument> dataReportDocument(const Recordset* rows,
                                                  const DataReportLayout& layout,
                                                  const QString& title, int firstRow,
                                                  int rowCount) {
    QString html = QStringLiteral("<html><body>");
    if (firstRow == 0)
        html += headerHtml(layout, title);
    const int total = rows && rows->isOpen() ? rows->recordCount() : 0;
    const int count = rowCount < 0 ? total : std::min(total, firstRow + rowCount);
    const std::vector<int> shares = columnShares(layout);
    for (int row = firstRow; row < count; ++row) {
        html += blockHtml(*rows, row, layout, shares);
        if (layout.ruleAfterEachRow)
            html += QLatin1String(kRule);
        else
            html += QStringLiteral("<p></p>");
    }
    html += QStringLiteral("</body></html>");
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
    setPageFooter(*document, layout.footer);
    return document;
}

bool ShowDataReport(ReportCommand& command, const DataReportLayout& layout, const QString& title,
                    const DataReportOptions& options) {
    Seam& seam = Seam::current();
    auto closeCommand = [&] {
        if (command.isOpen() && !command.close() && options.beepOnFailure)
            seam.beep();
    };

    closeCommand();
    bool printed = false;
    // The preview is a window of its caller's: the caller is activated again once the handler
    // that showed it, with the caller's step after it, has ended.
    std::optional<ModalDialogCall> previewCall;
    if (command.open()) {
        previewCall.emplace();
        const Recordset* rows = command.recordset();
        const int count = rows->recordCount();
        if (count <= kReportRowsPerSheet) {
            const std::unique_ptr<QTextDocument> document = dataReportDocument(rows, layout, title);
            if (options.setPointer)
                seam.setBusyPointer(false);
            printed = ShowReportPreview(*document, layout.previewCaption, layout.orientation);
        } else {
            // A long report is laid out sheet by sheet as the preview shows it.
            if (options.setPointer)
                seam.setBusyPointer(false);
            printed = ShowReportPreview(
                [rows, &layout, &title](int sheet) {
                    return dataReportDocument(rows, layout, title, sheet * kReportRowsPerSheet,
                                              kReportRowsPerSheet);
                },
                (count + kReportRowsPerSheet - 1) / kReportRowsPerSheet, layout.previewCaption,
                layout.orientation);
        }
    }
    if (options.setPointer)
        seam.setBusyPointer(true);
    if (options.afterPreview)
        options.afterPreview();
    closeCommand();
    if (options.setPointer)
        seam.setBusyPointer(false);
    return printed;
}

} // namespace vantor::ui
