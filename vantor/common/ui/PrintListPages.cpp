/*
 * Fills print pages row by row from a recordset, shows each one modally and reports how the run
 * ended. The loop has two ways to advance: moveOnAsFilled steps the set before a page is shown,
 * otherwise the step off a page's last row waits until the page is accepted. A null `current`
 * means no page is pending, which the block after the loop relies on.
 */
#include "PrintListPages.h"

#include "core/ProgramValues.h"

#include <algorithm>

namespace vantor::ui {

namespace {

constexpr const char* kNoDataText = "Nincs nyomtatandó adat!";
constexpr const char* kNoDataTitle = "FIGYELEM!";

// Shows a page modally and reports whether its "Mégse" ended the run.
bool showAndCheckCancelled(PrintPageWindow& page, ListPrintResult& result) {
    page.showModal();
    Seam::current().setBusyPointer(false);
    ++result.pagesShown;
    // Creating a page resets this value to 0, so it has to be read before the next page is made.
    return programValues().PrintCancelled == 1;
}

} // namespace

ListPrintResult PrintListPages(Recordset& rows, const ListPrintPage& page,
                               const ListPrintOptions& options) {
    Seam& seam = Seam::current();
    ListPrintResult result;
    const int linesPerPage = std::max(1, options.linesPerPage);
    // A set that has rows but stands past its last one does not count as empty here; it reaches
    // the empty last page below.
    const bool noRows = rows.recordCount() < 1 || (options.currentRowOnly && !rows.hasCurrentRow());

    if (options.busyPointer)
        seam.setBusyPointer(true);
    if (noRows) {
        result.outcome = ListPrintOutcome::NoRows;
        if (options.noRowsNotice) {
            seam.showNotice(QString::fromUtf8(kNoDataText), *options.noRowsNotice,
                            NoticeButtons::Ok, QString::fromUtf8(kNoDataTitle));
        } else {
            std::unique_ptr<PrintPageWindow> bare = page.makePage();
            showAndCheckCancelled(*bare, result);
        }
        seam.setBusyPointer(false);
        return result;
    }

    int pageNumber = 1;
    auto open = [&] {
        std::unique_ptr<PrintPageWindow> opened = page.makePage();
        if (page.preparePage)
            page.preparePage(*opened, pageNumber);
        return opened;
    };
    // A page still being filled is dropped unshown, while pagesShown keeps the count so far.
    auto failed = [&](const Status& status) {
        seam.setBusyPointer(false);
        result.outcome = ListPrintOutcome::Failed;
        result.status = status;
        return result;
    };
    // The set moves on from a row only once the page that holds it has been accepted, so that
    // "Mégse" leaves current the last row the user saw on the page.
    std::unique_ptr<PrintPageWindow> current = open();
    int line = 1;
    while (rows.hasCurrentRow() && !rows.eof()) {
        if (page.fillLine)
            page.fillLine(*current, line, rows);
        ++line;
        if (options.currentRowOnly)
            break;
        // `line` is already the next free line: with 22 lines a page it is 23 once the page is
        // full.
        const bool pageFull = line > linesPerPage;
        if (options.moveOnAsFilled) {
            if (Status moved = rows.moveNext(); !moved)
                return failed(moved);
            if (!pageFull)
                continue;
            if (showAndCheckCancelled(*current, result)) {
                result.outcome = ListPrintOutcome::Cancelled;
                return result;
            }
            current.reset();
            line = 1;
            if ((rows.hasCurrentRow() && !rows.eof()) || options.showEmptyLastPage) {
                ++pageNumber;
                current = open();
            }
            continue;
        }
        // Found before moving, so that a short last page is shown while its last row is still
        // current.
        const bool lastRow = rows.currentIndex() + 1 >= rows.recordCount();
        if (!pageFull && !lastRow) {
            if (Status moved = rows.moveNext(); !moved)
                return failed(moved);
            continue;
        }
        if (showAndCheckCancelled(*current, result)) {
            result.outcome = ListPrintOutcome::Cancelled;
            return result;
        }
        current.reset();
        if (Status moved = rows.moveNext(); !moved)
            return failed(moved);
        line = 1;
        const bool rowsLeft = rows.hasCurrentRow() && !rows.eof();
        // With 22 lines a page, 44 rows open an empty third page if showEmptyLastPage is set; 45
        // rows end on a short third page and open no more.
        if (rowsLeft || (pageFull && options.showEmptyLastPage)) {
            ++pageNumber;
            current = open();
        }
    }

    // Still pending here are a currentRowOnly page, a short last page under moveOnAsFilled, or an
    // empty last page.
    if (current && (line > 1 || options.showEmptyLastPage)) {
        if (showAndCheckCancelled(*current, result)) {
            result.outcome = ListPrintOutcome::Cancelled;
            // A cancelled empty last page: the last row printed stays current.
            if (!options.moveOnAsFilled && line == 1 && rows.eof() && rows.recordCount() > 0)
                rows.moveLast();
            return result;
        }
    }
    seam.setBusyPointer(false);
    // A currentRowOnly run has not moved the set, so its row stays current.
    if (options.moveLastWhenDone && rows.recordCount() > 0 && rows.eof()) {
        if (Status moved = rows.moveLast(); !moved) {
            result.outcome = ListPrintOutcome::Failed;
            result.status = moved;
            return result;
        }
    }
    result.outcome = ListPrintOutcome::Completed;
    return result;
}

} // namespace vantor::ui
