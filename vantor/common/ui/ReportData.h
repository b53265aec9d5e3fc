#pragma once

#include "recordset/Recordset.h"
#include "recordset/Status.h"
#include "ui/ReportPages.h"
#include "ui/Seam.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vantor::ui {

// The command a designer report reads: a database file of the data folder by its bare name
// and a table name or a SELECT, and the set opened from them while a report runs.
class ReportCommand {
public:
    ReportCommand(QString databaseName, QString source);
    ~ReportCommand();
    ReportCommand(const ReportCommand&) = delete;
    ReportCommand& operator=(const ReportCommand&) = delete;

    const QString& databaseName() const { return m_databaseName; }
    const QString& source() const { return m_source; }
    bool isOpen() const;
    // The open set, or nullptr.
    Recordset* recordset() const { return isOpen() ? m_set.get() : nullptr; }
    // Opens the set afresh from the file, closing an open one first.
    Status open();
    // Closes the set when it is open; nothing to do otherwise.
    Status close();

private:
    QString m_databaseName;
    QString m_source;
    std::unique_ptr<Recordset> m_set;
};

// One item of a detail line: a fixed caption, then the value of a field (none when field
// is empty), then a fixed text after the value.
struct ReportItem {
    QString caption;
    QString field;
    QString suffix;
    bool alignRight = false;
    // A number shown with this many decimals ("7,40" for 2); -1: as the program shows it.
    int decimals = -1;
};

// The layout of a designer report: a report header on the first page (a fixed heading, the
// date of printing, the title), a page header on every page, per row of the command a block
// of detail lines, and the footer of every page.
struct DataReportLayout {
    QString previewCaption;
    // The fixed text above the title (may be empty).
    QString heading;
    // The heading and the title centred across the page instead of at the left.
    bool centred = false;
    // The date of printing at the right of the first header line.
    bool printDate = false;
    // The page header: a horizontal line at the top of every page (on the first page under
    // the report header).
    bool pageHeaderRule = false;
    // The block of each row: its lines, each a list of items from left to right. The items
    // of a line stand in columns that every line and every block share, so that the n-th
    // item of a line starts at the same place in each block; a line's last item reaches to
    // the right edge. A block is never split between pages unless it is taller than a page.
    std::vector<std::vector<ReportItem>> detail;
    // The columns' shares of the page's width in per cent; empty: equal shares.
    std::vector<int> columnWidths;
    // A horizontal line across the page closing each block.
    bool ruleAfterEachRow = false;
    // The foot of every page; none by default.
    PageFooter footer{false, false, false};
    PageOrientation orientation = PageOrientation::Portrait;
};

// How a caller runs ShowDataReport.
struct DataReportOptions {
    // A failed close of the command's set beeps.
    bool beepOnFailure = true;
    // The arrow for the preview, the hourglass for the step after it, the arrow at the end.
    bool setPointer = true;
    // Runs right after the preview has closed (a log row, emptying a work table).
    std::function<void()> afterPreview;
};

// The printout of a designer report over the rows of a set, in the set's order: the report
// header, then one block of detail lines per row; values as reportFieldText() gives them (a
// value typed over several lines prints its words on one line, parted by blanks). It is
// one document however many rows it has: its pages are numbered through, and they are laid
// out as they are shown or printed, so that a report of any length opens at once and takes
// no more memory than a page. The set must stay open while the report is laid out.
class DataReport : public Report {
public:
    DataReport(const Recordset* rows, DataReportLayout layout, QString title);
    std::unique_ptr<PagedReport> layOut(QPaintDevice* device,
                                        const QSizeF& pageSize) const override;
    QString plainText() const override;
    const DataReportLayout& layout() const { return m_layout; }

private:
    const Recordset* m_rows;
    DataReportLayout m_layout;
    QString m_title;
};

// Shows a designer report: closes the command's set so the report reads the table afresh,
// opens it, lays out the title and the rows, shows the preview modally (the user prints from
// it or closes it), runs the caller's step, and closes the command's set. A set that cannot
// be opened shows no preview; failures go no further than a beep on a failed close. A preview
// that showed activates the calling window again once the calling handler has ended.
// Returns whether the user printed.
bool ShowDataReport(ReportCommand& command, const DataReportLayout& layout, const QString& title,
                    const DataReportOptions& options = {});

} // namespace vantor::ui
