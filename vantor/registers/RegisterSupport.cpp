/*
 * Gives the register windows their common groundwork: finding a control's open recordset, storing
 * or dropping pending typing, and telling whether a list offers this user a row. Commands settle
 * the typing before they re-read or copy a list, since a re-read would drop it. A missing control,
 * a missing set and a closed set all come out as null or false.
 */
#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"

namespace vantor::registers {

Recordset* openSet(ui::DataControl* control) {
    Recordset* set = control ? control->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

bool hasRows(ui::DataControl* control) {
    Recordset* set = openSet(control);
    return set && set->recordCount() > 0;
}

bool hasCurrentRow(ui::DataControl* control) {
    Recordset* set = openSet(control);
    return set && set->recordCount() > 0 && set->hasCurrentRow();
}

Status storePendingEdit(DataSource& source) {
    Recordset* set = source.recordset();
    if (!set || !source.hasPendingEdit())
        return {};
    // Success here stores nothing and leaves the edit pending; dropTypingForGoneRow detects that
    // state, so it has to run first.
    if (!set->hasCurrentRow())
        return {};
    if (set->editMode() == Recordset::EditMode::None) {
        if (Status s = set->edit(); !s) {
            // The edit itself decides whether this failure outranks it; if so the typing is
            // discarded and the caller goes on as after a store.
            if (source.pendingEdit().givesWayTo(s)) {
                source.dropPendingEdit();
                return {};
            }
            return s;
        }
    }
    return set->update();
}

bool storeTypingOrTell(DataSource& source) {
    if (Status s = storePendingEdit(source); !s) {
        showFailure(s);
        return false;
    }
    return true;
}

// True means the user has been told and the command should stop.
bool dropTypingForGoneRow(DataSource& source) {
    Recordset* set = source.recordset();
    if (!set || !source.hasPendingEdit() || set->hasCurrentRow())
        return false;
    source.dropPendingEdit();
    showFailure(Status(ErrRecordDeleted, QStringLiteral("A rekordot törölték.")));
    return true;
}

bool hasRowForUser(const Recordset& set, const QString& table, const QString& textField) {
    const int textAt = set.fieldIndex(textField);
    for (int row = 0; row < set.recordCount(); ++row) {
        // The row this set holds is the user's own.
        if (set.editMode() == Recordset::EditMode::Editing && row == set.currentIndex())
            return true;
        Value text;
        // A text that cannot be read counts as filled.
        if (!set.fieldAt(row, textAt, &text) || !NullToText(text).toDisplayText().isEmpty())
            return true;
        // Getting the lock shows that nobody else holds this empty row, so it is free to use.
        RowLock probe;
        if (probe.acquire(set.database()->path(), table, set.rowIdAt(row)))
            return true;
    }
    return false;
}

QString todayText() {
    return formatDate(todaySerial());
}

} // namespace vantor::registers
