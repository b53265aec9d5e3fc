#pragma once

#include "core/Value.h"
#include "recordset/Status.h"
#include "ui/Seam.h"

#include <QString>

#include <functional>

namespace vantor {

class DataSource;

// The question asked when the last row has been deleted.
inline const QString kAllDeletedQuestion =
    QStringLiteral("Minden adat törölve (Deleted All)! Kér új adatot (New)?");

// One window's delete command: its texts, its commands and its deviations.
struct DeleteCurrentRowOptions {
    QString question{};
    QString title{};
    ui::NoticeIcon icon = ui::NoticeIcon::Exclamation;
    QString emptiedQuestion = kAllDeletedQuestion;
    QString emptiedTitle = QStringLiteral("FIGYELEM!");
    ui::NoticeIcon emptiedIcon = ui::NoticeIcon::Exclamation;
    // Show the emptied text as a plain message (OK only) and then run the exit command.
    bool emptiedAsMessage = false;
    // Run on Yes to the emptied question (the window's new-row command).
    std::function<void()> newRowCommand{};
    // Run on No to the emptied question (the window's exit); empty: the window stays open on
    // the empty list.
    std::function<void()> exitCommand{};
    // Run when the command finds no row (the delete control disables itself); empty: nothing.
    std::function<void()> disableControl{};
    // Act only while a row is current (not past the end).
    bool requireCurrentRow = false;
    bool showHourglass = true;
    // Runs after Yes, before the row is deleted (rows that depend on it); a failure stops.
    std::function<Status()> beforeDelete{};
    // Runs once the row is deleted and the next one current, before the emptied question
    // (the window's log row).
    std::function<void()> afterDelete{};
    // Move back to the last row when the deleted row was the last one.
    bool moveToLastAtEnd = true;
};

// What DeleteCurrentRow did.
enum class DeleteResult {
    NoRow,    // no row (or no current row): nothing asked
    Declined, // No to the confirmation
    Deleted,  // deleted; rows remain
    Emptied,  // deleted the last row; the emptied question's answer has been acted on
    Changed,  // another user changed the row since it was shown: kept, told (3197), and shown as
              // stored
    Failed,   // the row is held elsewhere or the delete failed: shown, nothing changed
};

// Confirms and deletes the current row of a data source, then keeps the next row current (the
// new last row when the last one went). The row is locked and read again first (LockRowToDelete).
// When no row is left it asks the emptied question: Yes runs the new-row command, No the exit
// command. The arrow pointer at the end.
DeleteResult DeleteCurrentRow(DataSource& source, const DeleteCurrentRowOptions& options);

// The plain delete of the small lists (designations, passengers, documents): asks "Valóban
// véglegesen törli a kijelölt adatsort?" titled "FIGYELEM! Végleges törlés!" (Yes/No, no
// icon), locks the current row as LockRowToDelete() does (a held row is told), deletes it and
// moves to the next row; a failed delete is shown. Nothing happens on an empty set. True when
// the row was deleted.
bool DeleteLockedRow(DataSource& source);

// What locking the current row for its delete found.
enum class RowToDelete {
    Locked,  // the row is the one the user was shown; it is locked, ready for deleteRow()
             // (DeleteShownRow(): it has been deleted)
    Changed, // another user changed it since it was shown: the lock went, the user has been
             // told with the layer's text ("Az adatot időközben egy másik felhasználó
             // megváltoztatta.", 3197; the failure comes back marked as reported) and the
             // controls show the row as stored, so that the user decides again
    Refused, // held elsewhere, gone, or no current row: nothing changed (the status tells why)
};

// Locks the current row that a delete decided on and reads it again. A row the user is editing
// is locked already and was read when the edit began, which the controls showed.
// Locked leaves it to the caller to delete the row or to let it go (DataSource::endEdit()).
RowToDelete LockRowToDelete(DataSource& source, Status* failure);

// A window's own delete of its current row, after its question: LockRowToDelete(), then the
// delete of the row with what was typed into it. Deleted: the deleted row stays current without
// values until the caller moves on. Changed and Refused leave the row, unlocked unless the user
// is editing it; *failure tells why a refusal (or a failed delete).
RowToDelete DeleteShownRow(DataSource& source, Status* failure);

// What DeleteIncompleteRow did.
enum class IncompleteRowResult {
    Deleted, // the row went and the next row is current
    Kept,    // read again under its lock, the row is no longer the one the user was shown (the
             // user has been told, as LockRowToDelete() tells it), or no longer what the caller
             // judged it: it stays, unlocked unless the user is editing it, and the controls show
             // it as stored
    Refused, // the row could not be locked or deleted (the status tells why); nothing changed
};

// The value of a field of the current row as it is stored now, with the user's pending edit
// over it: what the bound controls show.
using RowValue = std::function<Value(const QString& field)>;

// Deletes the current row for what it holds or lacks (an empty or incomplete row the user
// agreed to drop): the row is locked and read again first, and it goes, with its pending edit,
// only when nobody changed it since it was shown and still() finds it so again.
IncompleteRowResult DeleteIncompleteRow(DataSource& source,
                                        const std::function<bool(const RowValue&)>& still,
                                        Status* failure = nullptr);

} // namespace vantor
