#include "routines/DeleteCurrentRow.h"

#include "recordset/DataSource.h"
#include "routines/Failure.h"

namespace vantor {

DeleteResult DeleteCurrentRow(DataSource& source, const DeleteCurrentRowOptions& options) {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = source.recordset();
    if (!set || set->recordCount() == 0 || (options.requireCurrentRow && !set->hasCurrentRow())) {
        if (options.disableControl)
            options.disableControl();
        return DeleteResult::NoRow;
    }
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
    if (options.lockFirst && !set->edit()) {
        seam.setBusyPointer(false);
        return DeleteResult::LockFailed;
    }
    if (options.beforeDelete) {
        if (Status s = options.beforeDelete(); !s)
            return failed(s);
        set = source.recordset();
        if (!set)
            return failed(Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz.")));
    }
    // What was typed into the boxes belongs to the row that goes, not to the next one.
    source.dropPendingEdit();
    if (Status s = set->deleteRow(); !s)
        return failed(s);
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
    if (!set->edit())
        return false;
    source.dropPendingEdit();
    const bool deleted = set->deleteRow().ok();
    if (deleted)
        (void)set->moveNext();
    return deleted;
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
    if (!set || !set->hasCurrentRow() || set->editMode() == Recordset::EditMode::Adding)
        return refused(Status(ErrNoCurrentRecord, QStringLiteral("Nincs aktuális rekord.")));
    const bool began = set->editMode() == Recordset::EditMode::None;
    if (Status s = source.beginEdit(); !s)
        return refused(s);
    const RowValue value = [&](const QString& field) {
        if (const Value* pending = source.pendingEdit().find(field))
            return *pending;
        Value stored = Value::null();
        (void)set->field(field, &stored);
        return stored;
    };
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
