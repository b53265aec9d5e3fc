#pragma once

#include "recordset/Recordset.h"
#include "recordset/Status.h"
#include "ui/PrintPageWindow.h"
#include "ui/Seam.h"

#include <functional>
#include <memory>
#include <optional>

namespace vantor::ui {

// How one window prints its rows onto its print page.
struct ListPrintPage {
    // Opens a fresh page (its load sets PrintCancelled to 0).
    std::function<std::unique_ptr<PrintPageWindow>()> makePage;
    // Prepares an opened page for the given page number (1 for the first): title, emptied
    // line cells, issue and page lines. May be empty.
    std::function<void(PrintPageWindow& page, int pageNumber)> preparePage;
    // Writes the current row of the set into line `line` (1 to linesPerPage) of the page.
    std::function<void(PrintPageWindow& page, int line, const Recordset& rows)> fillLine;
};

// The ways the windows' list runs differ.
struct ListPrintOptions {
    // Lines of a page (the partners' and customers' list page holds 22, the route list 21,
    // a data sheet 1).
    int linesPerPage = 22;
    // Print the current row alone on one page and leave the current row where it is.
    bool currentRowOnly = false;
    // The icon of "Nincs nyomtatandó adat!" for a set without rows; nullopt: no notice, the
    // page is shown once as laid out, unprepared.
    std::optional<NoticeIcon> noRowsNotice = NoticeIcon::None;
    // Whether the last page is shown when no line of it was filled (a run whose rows filled
    // its last full page exactly, or started past the last row).
    bool showEmptyLastPage = true;
    // The hourglass while the pages are filled (the arrow whenever a page is shown).
    bool busyPointer = true;
    // After a run that went to the end, move the set from past its last row to its last row.
    bool moveLastWhenDone = false;
    // The route list's rule: the set moves past each row as it is placed on a page, so that
    // "Mégse" leaves current the first row not placed on a page (none after the last page).
    bool moveOnAsFilled = false;
};

enum class ListPrintOutcome {
    NoRows,    // the set had no rows (or no current row for currentRowOnly)
    Completed, // every page was shown and none was cancelled
    Cancelled, // "Mégse" ended the run on a page
    Failed,    // moving the set failed; the status says why
};

// What a run did.
struct ListPrintResult {
    ListPrintOutcome outcome = ListPrintOutcome::Completed;
    int pagesShown = 0;
    Status status;
};

// Prints the rows of a set from its current row to the end, linesPerPage rows a page: each
// page is opened, prepared and filled, shown modally when it is full and once more at the
// end, and the run stops as soon as PrintCancelled is 1 after a page closed. A set without
// rows gives "Nincs nyomtatandó adat!" titled "FIGYELEM!" and shows no page. The set moves on
// from the rows of a page only after the page was accepted: a completed run leaves it past its
// last row; "Mégse" leaves current the last row placed on that page.
ListPrintResult PrintListPages(Recordset& rows, const ListPrintPage& page,
                               const ListPrintOptions& options = {});

} // namespace vantor::ui
