#pragma once

#include "recordset/Status.h"
#include "ui/Seam.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantor {

class Database;
class DataSource;

// The key for a new row of a table: its highest whole-number key + 1, a Null key counting as
// 0, or 1 for an empty table; read from the whole table in the data source's database, so the
// order and filter of the data source play no part.
Status nextRecordKey(const DataSource& source, const QString& table, const QString& keyField,
                     int32_t* key);

// One window's new-row command with a whole-number key.
struct NextRecordIdOptions {
    QString table{};    // the table whose highest key counts
    QString keyField{}; // the key field of the new row
    // Set to the empty text in the new row (customers, jobs); empty: no name is set.
    QString nameField{};
    // Re-point the data source to this record source and re-read it before the row is added
    // (the customers master: every customer by name, any filter off), or with findAfterRequery
    // once after the row is stored; empty: the set keeps its record source and order, and the
    // new row is its last row.
    QString recordSourceAfter{};
    // After storing: requery and find the new row by "[key] = n" (customers, partners).
    bool findAfterRequery = false;
    // Runs after every re-read of the data source (the grid follows the new set).
    std::function<void()> refreshGrid{};
    // Show a failure with showFailure; false: drop it silently (the vehicle register).
    bool reportFailure = true;
};

// What NextRecordId did.
struct NextRecordIdResult {
    Status status{};      // the failure that stopped it, when one did
    bool stored = false;  // the new row is in the table
    bool current = false; // ... and it is the current row
    int32_t key = 0;
};

// Holds the current row, just made for the user to fill, for its maker: the layer's edit of the
// row begins (the row is locked and read again), so that no other user's check deletes it nor
// another user's edit changes it while it stands empty. The hold lasts while the maker stands on
// the row, through stores that write none of the user's typing (a command that stores first) and
// moves onto the row itself; it ends when the user's typing is stored into the row or the maker
// moves off it, re-reads the data source or closes it (DataSource::holdNewRow()).
void holdNewRow(DataSource& source);

// Stores a new row at once with the next key (see nextRecordKey), makes it current and holds
// it for its maker (holdNewRow). The key is read, the row stored and held inside one write
// transaction: two programs adding to the same file at once never take the same key, and no
// other user sees the row before it is held. A pending edit of the current row is written
// first. A failure leaves the window as it was.
NextRecordIdResult NextRecordId(DataSource& source, const NextRecordIdOptions& options);

// A window's first-row rule, run when it is created or becomes active.
struct EnsureFirstRowOptions {
    // Set in the first row to the next key of the set's table (1 when the table is empty, and
    // the next one under a filter that hides rows), read and stored in one write transaction as
    // NextRecordId does; empty: no key is set.
    QString keyField{};
    QString nameField{};         // set to the empty text; empty: the name stays Null
    bool requeryFirst = false;   // requery the set before adding (the partners' creation rule)
    bool moveToFirstRow = false; // with rows: the first row becomes current (activation)
    // Asks this Yes/No question first (mechanics, jobs): Yes runs newRowCommand (or stores the
    // row when there is none), any other answer runs declined.
    QString question{};
    QString title{};
    ui::NoticeIcon icon = ui::NoticeIcon::Question;
    std::function<void()> newRowCommand{};
    std::function<void()> declined{};
    bool reportFailure = true;
};

// What EnsureFirstRow did.
enum class FirstRowResult { HadRows, Stored, NewRowCommand, Declined, Failed };

// When the data source has no row, stores one (keyed as the options say), makes it current and
// holds it for its maker (holdNewRow); otherwise nothing changes, or the first row becomes
// current (a row already current stays held).
FirstRowResult EnsureFirstRow(DataSource& source, const EnsureFirstRowOptions& options);

// Told after a new row's key has been read inside its write transaction and before the row is
// stored (NextRecordId, EnsureFirstRow, StoreWithNewTripGroupId): a test plays another user
// there. Returns the listener it replaces.
std::function<void()> setNewKeyListener(std::function<void()> listener);

// Takes a new trip-group key (NewTripGroupId over the table's key field) and has store() store
// the row that carries it, both inside one write transaction of the database: another copy
// taking a key at the same moment waits for it, and then finds this key taken. *key is the key
// taken, also when the store failed (then nothing is stored).
Status StoreWithNewTripGroupId(const std::shared_ptr<Database>& database, const QString& table,
                               const QString& keyField,
                               const std::function<Status(const QString& key)>& store,
                               QString* key);

} // namespace vantor
