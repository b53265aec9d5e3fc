/*
 * Writes a pending edit by moving through the set: going to both ends means that, with several
 * rows, one of the moves leaves the edited row even when it is itself the first or the last. A
 * bookmark taken beforehand leads back to it.
 */
#include "routines/CommitBoundEdit.h"

#include "recordset/DataSource.h"
#include "routines/Failure.h"
#include "ui/Seam.h"

#include <optional>

namespace vantor {

CommitResult CommitBoundEdit(DataSource& source, QByteArray& rememberedPosition,
                             const CommitBoundEditOptions& options) {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = source.recordset();
    if (!set || set->recordCount() == 0) {
        if (options.beepWithoutRow)
            seam.beep();
        else if (options.newRowCommand)
            options.newRowCommand();
        return CommitResult::NoRow;
    }
    if (!set->hasCurrentRow()) {
        if (options.beepWithoutRow) {
            seam.beep();
            return CommitResult::NoCurrentRow;
        }
        if (Status s = set->moveLast(); !s) {
            showFailure(s);
            return CommitResult::StoreFailed;
        }
    }
    // Failure paths end the quiet before they show or move anything; on success it lasts until the
    // return, after the bookmark has been restored.
    std::optional<DataSource::QuietMoves> quiet;
    if (options.quietMoves)
        quiet.emplace(source);
    // Clearing keeps a position left from an earlier call from being taken for this row.
    if (!set->bookmark(&rememberedPosition))
        rememberedPosition.clear();
    const Status first = options.firstThenLast ? set->moveFirst() : set->moveLast();
    if (!first) {
        quiet.reset();
        showFailure(first);
        return CommitResult::StoreFailed;
    }
    if (set->recordCount() > 0) {
        const Status second = options.firstThenLast ? set->moveLast() : set->moveFirst();
        if (!second) {
            quiet.reset();
            showFailure(second);
            return CommitResult::StoreFailed;
        }
    }
    if (options.afterMoves)
        options.afterMoves();
    // The set is fetched again because afterMoves may have replaced it.
    set = source.recordset();
    if (set && set->setBookmark(rememberedPosition))
        return CommitResult::Stored;
    quiet.reset();
    seam.beep();
    if (set && set->recordCount() > 0)
        set->moveLast();
    return CommitResult::ReturnFailed;
}

} // namespace vantor
