#include "ReportData.h"

#include "core/HungarianFormat.h"
#include "core/Value.h"
#include "recordset/Database.h"
#include "ui/ReportPreview.h"

#include <QTextDocument>

#include <algorithm>

namespace vantor::ui {

namespace {

constexpr const char* kRule = "<hr width=\"100%\"/>";

QString itemHtml(const Recordset& rows, int row, const ReportItem& item) {
    QString text;
    if (!item.caption.isEmpty())
        text += QStringLiteral("<b>%1</b>").arg(item.caption.toHtmlEscaped());
    if (!item.field.isEmpty()) {
        Value value;
        const int position = rows.fieldIndex(item.field);
        if (position >= 0 && !rows.fieldAt(row, position, &value))
            value = Value();
        const QString shown = value.toDisplayText();
        if (!text.isEmpty() && !shown.isEmpty())
            text += QLatin1Char(' ');
        text += shown.toHtmlEscaped();
    }
    text += item.suffix.toHtmlEscaped();
    return text;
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
    const QString align = layout.centred ? QStringLiteral("center") : QStringLiteral("left");
    QString html = QStringLiteral("<html><body>");
    if (firstRow == 0) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
        if (!layout.heading.isEmpty() || layout.printDate) {
            html +=
                QStringLiteral("<tr><td align=\"%1\" style=\"font-size:13pt; font-weight:bold\">"
                               "%2</td>")
                    .arg(align, layout.heading.toHtmlEscaped());
            if (layout.printDate)
                html += QStringLiteral("<td align=\"right\">%1</td>")
                            .arg(formatDate(todaySerial()).toHtmlEscaped());
            html += QStringLiteral("</tr>");
        }
        // The title keeps its blanks as written ("Km: 120   Fogy.(L): 8").
        html += QStringLiteral("<tr><td align=\"%1\" style=\"font-size:12pt; font-weight:bold; "
                               "white-space:pre\"%2>%3</td></tr></table>")
                    .arg(align, layout.printDate ? QStringLiteral(" colspan=\"2\"") : QString(),
                         title.toHtmlEscaped());
        if (layout.ruleUnderHeader)
            html += QLatin1String(kRule);
    }

    const int total = rows && rows->isOpen() ? rows->recordCount() : 0;
    const int count = rowCount < 0 ? total : std::min(total, firstRow + rowCount);
    std::size_t columns = 1;
    for (const auto& line : layout.detail)
        columns = std::max(columns, line.size());
    for (int row = firstRow; row < count; ++row) {
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
        for (const auto& line : layout.detail) {
            html += QStringLiteral("<tr>");
            for (std::size_t i = 0; i < columns; ++i) {
                if (i >= line.size()) {
                    html += QStringLiteral("<td></td>");
                    continue;
                }
                const ReportItem& item = line[i];
                html += QStringLiteral("<td align=\"%1\">%2</td>")
                            .arg(item.alignRight ? QStringLiteral("right") : QStringLiteral("left"),
                                 itemHtml(*rows, row, item));
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
        if (layout.ruleAfterEachRow)
            html += QLatin1String(kRule);
        else
            html += QStringLiteral("<p></p>");
    }
    html += QStringLiteral("</body></html>");
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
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
    if (command.open()) {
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
