/*
 * Deletes the current row of a data source in several variants that share one core:
 * LockRowToDelete locks the row, has it read again and refuses to go on when it differs from what
 * the user saw. DeleteCurrentRow adds a window's questions and callbacks, DeleteLockedRow a fixed
 * question, and DeleteIncompleteRow a test by the caller. A lock taken here is let go when the
 * delete does not happen, while an edit the user had already begun stays open; that is why the
 * edit mode is noted before locking.
 */
#include "routines/DeleteCurrentRow.h"

#include "recordset/DataSource.h"
#include "routines/Failure.h"

namespace vantor {

DeleteResult DeleteCurrentRow(DataSource& source, const DeleteCurrentRowOptions& options) {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = source.recordset();
    // Without requireCurrentRow, a set that has rows but no current one passes this check: the
    // question is asked, and LockRowToDelete then refuses, which ends in Failed.
    if (!set || set->recordCount() == 0 || (options.requireCurrentRow && !set->hasCurrentRow())) {
        if (options.disableControl)
            options.disableControl();
        return DeleteResult::NoRow;
    }
    // The question comes before the lock, so the row is not held against other users while the
    // user makes up their mind.
    if (seam.showNotice(options.question, options.icon, ui::NoticeButtons::YesNo, options.title) !=
        ui::NoticeAnswer::Yes) {
        seam.setBusyPointer(false);
        return DeleteResult::Declined;
    }
    if (options.showHourglass)
        seam.setBusyPointer(true);
    const auto failed = [&](const Status& status) {
        showFailure(status);
        seam.setBusyPointer(false);
        return DeleteResult::Failed;
    };
    // A row the user is editing stays locked for the user when its delete fails.
    const bool began = set->editMode() == Recordset::EditMode::None;
    const auto letGo = [&] {
        if (began)
            source.endEdit();
    };
    Status failure;
    switch (LockRowToDelete(source, &failure)) {
    // LockRowToDelete has already told the user, so only the pointer is put back.
    case RowToDelete::Changed:
        seam.setBusyPointer(false);
        return DeleteResult::Changed;
    case RowToDelete::Refused:
        return failed(failure);
    case RowToDelete::Locked:
        break;
    }
    // This runs with the row locked and known to be unchanged, so dependent rows are not touched
    // for a delete that the lock would have refused. The callback may replace the set, hence the
    // new fetch after it.
    if (options.beforeDelete) {
        if (Status s = options.beforeDelete(); !s) {
            letGo();
            return failed(s);
        }
        set = source.recordset();
        if (!set)
            return failed(Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz.")));
    }
    // What was typed into the boxes belongs to the row that goes, not to the next one: the
    // delete drops it with the row.
    if (Status s = set->deleteRow(); !s) {
        letGo();
        return failed(s);
    }
    // A grid's open cell may have handed its text to the row as the row went: that too goes.
    source.dropPendingEdit();
    set->moveNext();
    if (options.afterDelete)
        options.afterDelete();
    if (set->recordCount() == 0) {
        if (options.emptiedAsMessage) {
            seam.showNotice(options.emptiedQuestion, options.emptiedIcon, ui::NoticeButtons::Ok,
                            options.emptiedTitle);
            if (options.exitCommand)
                options.exitCommand();
        } else if (seam.showNotice(options.emptiedQuestion, options.emptiedIcon,
                                   ui::NoticeButtons::YesNo,
                                   options.emptiedTitle) == ui::NoticeAnswer::Yes) {
            if (options.newRowCommand)
                options.newRowCommand();
        } else {
            seam.setBusyPointer(false);
            if (options.exitCommand)
                options.exitCommand();
        }
        seam.setBusyPointer(false);
        return DeleteResult::Emptied;
    }
    // Deleting row 5 of 5 leaves the set past its end, so the move makes row 4 current. After
    // deleting row 2 of 5, the former row 3 is current already and no move is needed.
    if (options.moveToLastAtEnd && set->eof())
        set->moveLast();
    seam.setBusyPointer(false);
    return DeleteResult::Deleted;
}

bool DeleteLockedRow(DataSource& source) {
    Recordset* set = source.recordset();
    if (!set || set->recordCount() == 0)
        return false;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    if (seam.showNotice(QStringLiteral("Valóban véglegesen törli a kijelölt adatsort?"),
                        ui::NoticeIcon::None, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Végleges törlés!")) != ui::NoticeAnswer::Yes)
        return false;
    Status failure;
    // A Changed result comes back marked as reported, so showFailure stays silent for it and
    // speaks only for a refusal.
    if (DeleteShownRow(source, &failure) != RowToDelete::Locked) {
        showFailure(failure);
        return false;
    }
    (void)set->moveNext();
    return true;
}

RowToDelete LockRowToDelete(DataSource& source, Status* failure) {
    const auto refused = [&](const Status& status) {
        if (failure)
            *failure = status;
        return RowToDelete::Refused;
    };
    Recordset* set = source.recordset();
    // A row still being added is refused like a missing one, since it has not been stored yet.
    if (!set || !set->hasCurrentRow() || set->editMode() == Recordset::EditMode::Adding)
        return refused(Status(ErrNoCurrentRecord, QStringLiteral("Nincs aktuális rekord.")));
    if (set->readOnly())
        return refused(Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető.")));
    // Returning before beginEdit leaves the user's own edit as it is. The result does not tell
    // whose lock it is, so a caller that may have to release it must check the edit mode before
    // calling.
    if (set->editMode() == Recordset::EditMode::Editing)
        return RowToDelete::Locked;
    if (Status s = source.beginEdit(); !s)
        return refused(s);
    // The re-read under the lock has shown the row as stored now wherever it differs; the user,
    // who decided on the row as it was shown, hears why it stays.
    if (set->rowChangedElsewhere()) {
        // The lock goes before the message appears, so that an open message box does not keep
        // others from the row.
        source.endEdit();
        Status changed = dataChangedElsewhere();
        showFailure(changed);
        // The mark is set after showing, because showFailure skips a status that carries it.
        changed.setReported();
        if (failure)
            *failure = changed;
        return RowToDelete::Changed;
    }
    return RowToDelete::Locked;
}

RowToDelete DeleteShownRow(DataSource& source, Status* failure) {
    Recordset* set = source.recordset();
    // Read before locking, since LockRowToDelete may begin an edit itself and the two cases could
    // not be told apart afterwards.
    const bool began = set && set->editMode() == Recordset::EditMode::None;
    const RowToDelete lock = LockRowToDelete(source, failure);
    // A missing set comes back as Refused, so the set is known to exist below this point.
    if (lock != RowToDelete::Locked)
        return lock;
    if (Status s = set->deleteRow(); !s) {
        if (began)
            source.endEdit();
        if (failure)
            *failure = s;
        return RowToDelete::Refused;
    }
    return RowToDelete::Locked;
}

IncompleteRowResult DeleteIncompleteRow(DataSource& source,
                                        const std::function<bool(const RowValue&)>& still,
                                        Status* failure) {
    const auto refused = [&](const Status& status) {
        if (failure)
            *failure = status;
        return IncompleteRowResult::Refused;
    };
    Recordset* set = source.recordset();
    const bool began = set && set->editMode() == Recordset::EditMode::None;
    Status status;
    switch (LockRowToDelete(source, &status)) {
    case RowToDelete::Changed:
        // The caller's failure is left untouched here: the user has been told, and Kept is not an
        // error.
        return IncompleteRowResult::Kept;
    case RowToDelete::Refused:
        return refused(status);
    case RowToDelete::Locked:
        break;
    }
    // A pending value wins over the stored one: with 5 stored and 8 typed, the test sees 8. The
    // result of the field read is ignored, with Null as the starting value.
    const RowValue value = [&](const QString& field) {
        if (const Value* pending = source.pendingEdit().find(field))
            return *pending;
        Value stored = Value::null();
        (void)set->field(field, &stored);
        return stored;
    };
    // The test runs under the lock, so another user cannot alter the stored row between the
    // judgement and the delete.
    if (!still(value)) {
        if (began)
            source.endEdit();
        return IncompleteRowResult::Kept;
    }
    if (Status s = set->deleteRow(); !s) {
        if (began)
            source.endEdit();
        return refused(s);
    }
    (void)set->moveNext();
    return IncompleteRowResult::Deleted;
}

} // namespace vantor
