#pragma once

#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "ui/Seam.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTextDocument;

namespace vantor::ui {

// The settings of a window's report control.
struct BoundReportOptions {
    // The fields printed, in this order; empty: every field of the set, in its order.
    QStringList columns;
    // The caption of the preview window; empty: the title.
    QString caption;
    PageOrientation orientation = PageOrientation::Portrait;
};

// The printout of a report control: the title, then a table with one column per field
// (headed by the field's name) and one line per row of the set, every row in the set's
// present order. Numbers stand right-aligned; a Null field gives an empty cell, a field the
// set lacks an empty column. The current row does not move.
std::unique_ptr<QTextDocument> boundReportDocument(const Recordset* rows, const QString& title,
                                                   const QStringList& columns = {});

// The report control bound to a data source: lays out the title and the rows of its set
// (no set: the title alone), shows them in a modal preview from which the user prints on the
// default printer. Returns whether it printed, so a report that failed is never logged as done.
bool PrintBoundReport(const DataSource& source, const QString& title,
                      const BoundReportOptions& options = {});

} // namespace vantor::ui
