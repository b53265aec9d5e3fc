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
    return programValues().PrintCancelled == 1;
}

} // namespace

ListPrintResult PrintListPages(Recordset& rows, const ListPrintPage& page,
                               const ListPrintOptions& options) {
    Seam& seam = Seam::current();
    ListPrintResult result;
    const int linesPerPage = std::max(1, options.linesPerPage);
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
    std::unique_ptr<PrintPageWindow> current = open();
    int line = 1;
    for (;;) {
        if (rows.eof() || !rows.hasCurrentRow())
            break;
        if (page.fillLine)
            page.fillLine(*current, line, rows);
        ++line;
        if (options.currentRowOnly)
            break;
        if (Status moved = rows.moveNext(); !moved) {
            seam.setBusyPointer(false);
            result.outcome = ListPrintOutcome::Failed;
            result.status = moved;
            return result;
        }
        if (line <= linesPerPage)
            continue;
        if (showAndCheckCancelled(*current, result)) {
            result.outcome = ListPrintOutcome::Cancelled;
            return result;
        }
        current.reset();
        line = 1;
        if (!options.showEmptyLastPage && rows.eof())
            break;
        ++pageNumber;
        current = open();
    }

    if (current && (line > 1 || options.showEmptyLastPage)) {
        if (showAndCheckCancelled(*current, result)) {
            result.outcome = ListPrintOutcome::Cancelled;
            return result;
        }
    }
    seam.setBusyPointer(false);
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
