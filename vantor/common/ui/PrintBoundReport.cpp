#include "PrintBoundReport.h"

#include "core/Value.h"
#include "ui/ReportPreview.h"

#include <QTextDocument>

#include <vector>

namespace vantor::ui {

namespace {

struct Column {
    QString heading;
    int position = -1;
    bool numeric = false;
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

} // namespace

std::unique_ptr<QTextDocument> boundReportDocument(const Recordset* rows, const QString& title,
                                                   const QStringList& columnNames) {
    const std::vector<Column> columns = reportColumns(rows, columnNames);
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<p style=\"font-size:14pt; font-weight:bold\">%1</p>")
                .arg(title.toHtmlEscaped());
    if (!columns.empty()) {
        html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" "
                               "cellpadding=\"3\" style=\"border-collapse:collapse\"><thead><tr>");
        for (const Column& column : columns)
            html += QStringLiteral("<th align=\"%1\">%2</th>")
                        .arg(column.numeric ? QStringLiteral("right") : QStringLiteral("left"),
                             column.heading.toHtmlEscaped());
        html += QStringLiteral("</tr></thead>");
        const int count = rows && rows->isOpen() ? rows->recordCount() : 0;
        for (int row = 0; row < count; ++row) {
            html += QStringLiteral("<tr>");
            for (const Column& column : columns) {
                Value value;
                if (column.position >= 0 && !rows->fieldAt(row, column.position, &value))
                    value = Value();
                html += QStringLiteral("<td align=\"%1\">%2</td>")
                            .arg(column.numeric ? QStringLiteral("right") : QStringLiteral("left"),
                                 value.toDisplayText().toHtmlEscaped());
            }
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
        boundReportDocument(source.recordset(), title, options.columns);
    Seam::current().setBusyPointer(false);
    return ShowReportPreview(*document, options.caption.isEmpty() ? title : options.caption,
                             options.orientation);
}

} // namespace vantor::ui
