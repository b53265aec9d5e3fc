#include "PrintBoundReport.h"

#include "core/Value.h"
#include "ui/ReportPages.h"
#include "ui/ReportPreview.h"

#include <QTextDocument>

#include <vector>

namespace vantor::ui {

namespace {

struct Column {
    QString heading;
    int position = -1;
    bool numeric = false;
    int decimals = -1;
};

std::vector<Column> reportColumns(const Recordset* rows, const QStringList& names) {
    std::vector<Column> columns;
    if (names.isEmpty()) {
        if (!rows)
            return columns;
        for (int position = 0; position < rows->fieldCount(); ++position)
            columns.push_back(
                {rows->fieldName(position), position, isNumericType(rows->fieldType(position))});
        return columns;
    }
    for (const QString& name : names) {
        const int position = rows ? rows->fieldIndex(name) : -1;
        columns.push_back(
            {name, position, position >= 0 && isNumericType(rows->fieldType(position))});
    }
    return columns;
}

QString cellText(const Recordset& rows, int row, const Column& column) {
    return reportFieldText(rows, row, column.position, column.decimals);
}

bool holdsData(const Recordset& rows, int count, const Column& column) {
    for (int row = 0; row < count; ++row)
        if (!cellText(rows, row, column).isEmpty())
            return true;
    return false;
}

} // namespace

std::unique_ptr<QTextDocument> boundReportDocument(const Recordset* rows, const QString& title,
                                                   const BoundReportOptions& options) {
    std::vector<Column> columns = reportColumns(rows, options.columns);
    const int count = rows && rows->isOpen() ? rows->recordCount() : 0;
    for (Column& column : columns) {
        const auto decimals = options.decimals.find(column.heading);
        if (decimals != options.decimals.end())
            column.decimals = decimals->second;
    }
    if (options.dataColumnsOnly && count > 0)
        std::erase_if(columns,
                      [&](const Column& column) { return !holdsData(*rows, count, column); });

    const QString cellStyle =
        options.oneLinePerRow ? QStringLiteral(" style=\"white-space:nowrap\"") : QString();
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<p style=\"font-size:14pt; font-weight:bold; white-space:pre\">%1</p>")
                .arg(title.toHtmlEscaped());
    if (!columns.empty()) {
        html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                               "cellpadding=\"3\" style=\"border-collapse:collapse\"><thead><tr>");
        for (const Column& column : columns)
            html += QStringLiteral("<th align=\"%1\" style=\"white-space:nowrap\">%2</th>")
                        .arg(column.numeric ? QStringLiteral("right") : QStringLiteral("left"),
                             column.heading.toHtmlEscaped());
        html += QStringLiteral("</tr></thead>");
        for (int row = 0; row < count; ++row) {
            html += QStringLiteral("<tr>");
            for (const Column& column : columns)
                html += QStringLiteral("<td align=\"%1\"%2>%3</td>")
                            .arg(column.numeric ? QStringLiteral("right") : QStringLiteral("left"),
                                 cellStyle, cellText(*rows, row, column).toHtmlEscaped());
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
    return document;
}

bool PrintBoundReport(const DataSource& source, const QString& title,
                      const BoundReportOptions& options) {
    Seam::current().setBusyPointer(true);
    const std::unique_ptr<QTextDocument> document =
        boundReportDocument(source.recordset(), title, options);
    Seam::current().setBusyPointer(false);
    return ShowReportPreview(*document, options.caption.isEmpty() ? title : options.caption,
                             options.orientation);
}

} // namespace vantor::ui
