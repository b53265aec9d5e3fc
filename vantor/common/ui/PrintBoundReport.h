#pragma once

#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "ui/ReportPages.h"
#include "ui/Seam.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace vantor::ui {

// The settings of a window's report control.
struct BoundReportOptions {
    // The fields printed, in this order; empty: every field of the set, in its order.
    QStringList columns;
    // The heading printed over a field's column; a field not named here is headed by its name
    // with its first letter capitalised.
    std::map<QString, QString> headings;
    // The fields repeated at the left of every part of a table too wide for one page (a row's
    // date and plate); empty: the first column.
    QStringList keyColumns;
    // Leaves out the fields that are empty (Null or the empty text) in every row.
    bool dataColumnsOnly = false;
    // Numbers of these fields shown with that many decimals (times as "7,40").
    std::map<QString, int> decimals;
    // The caption of the preview window; empty: the title.
    QString caption;
    PageOrientation orientation = PageOrientation::Portrait;
};

// The printout of a report control: the title as written (its blanks kept), then a table with
// one column per field (under its heading, broken only between words; the headings again on
// every page) and one row per row of the set, every row in the set's present order. Numbers
// stand right-aligned, Booleans read "Igen" or "Nem"; a Null field gives an empty cell, a field
// the set lacks an empty column. Everything prints in the program's type, never smaller: the
// columns are as wide as their longest values; in a table wider than the page long texts wrap
// within their columns, and when the columns still do not fit, they continue on the following
// pages, the key columns repeated at the left of each part at one width on every part, every
// part of a band of rows printed before the next band's; a row is as tall as its tallest cell
// on any part. A cell's text keeps a small margin from the rules at its sides. Each page's part
// of the table is closed with its own border.
// The pages are laid out as they are shown or printed, so that a report of any length opens at
// once and takes no more memory than a page. The set must stay open while the report is laid
// out, and its current row does not move.
class BoundReport : public Report {
public:
    BoundReport(const Recordset* rows, QString title, const BoundReportOptions& options = {});
    ~BoundReport() override;

    std::unique_ptr<PagedReport> layOut(QPaintDevice* device,
                                        const QSizeF& pageSize) const override;
    // The title, the headings and one line a row, the cells parted by tabs.
    QString plainText() const override;

    struct Column {
        QString field;
        QString heading;
        int position = -1;
        bool numeric = false;
        int decimals = -1;
        // The value that takes the most room in the program's type; the column is made as
        // wide as it on each device.
        QString longest;
        // Its values are numbers or Booleans, which never wrap.
        bool keepWhole = false;
    };

private:
    const Recordset* m_rows;
    QString m_title;
    std::vector<Column> m_columns;
    // The positions in m_columns of the columns repeated on every part of a wide table.
    std::vector<std::size_t> m_keys;
};

// Headings by field, from pairs of a field's name and its heading.
std::map<QString, QString>
reportHeadings(std::initializer_list<std::pair<const char*, const char*>> pairs);

// The report control bound to a data source: lays out the title and the rows of its set
// (no set: the title alone), shows them in a modal preview from which the user prints on the
// default printer. Returns whether it printed, so a report that failed is never logged as done.
// The rows print as stored: typing on the current row is stored first, and when it cannot be
// stored the user is told why and nothing is shown.
bool PrintBoundReport(DataSource& source, const QString& title,
                      const BoundReportOptions& options = {});

} // namespace vantor::ui
