#pragma once

#include "core/Value.h"
#include "recordset/RowLock.h"
#include "recordset/Status.h"
#include "sql/Translator.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace vantor {

class Database;
struct RowVisit;

// The edits of bound controls not yet written to the current row: field name and value, in
// the order they were made (a later edit of the same field replaces the earlier one). Each
// field may carry its base: the value stored in the row as this copy had read it when the
// field was first edited, which the store checks is still there.
// A field's edit is the program's own (computed) while every edit of it was made by code
// outside a user's change: such a value is not defended against another user's store.
class PendingEdit {
public:
    // An edit the user asked for; the field counts as the user's from now on.
    void set(const QString& field, const Value& value);
    // An edit the program made by itself; a field the user edited stays the user's.
    void setComputed(const QString& field, const Value& value);
    // The field's edit becomes the user's (code set it for a change the user asked for).
    void markUser(const QString& field);
    bool computed(const QString& field) const;
    bool hasComputed() const { return !m_computed.empty(); }
    // Drops the values the program computed by itself.
    void eraseComputed();
    // The row the computed values were worked out from, as this copy had read it (field and
    // value); they stand only while the row is stored so.
    void setComputedFrom(std::vector<std::pair<QString, Value>> row) {
        m_computedFrom = std::move(row);
    }
    const std::vector<std::pair<QString, Value>>& computedFrom() const { return m_computedFrom; }
    // Whether any edited field is the user's.
    bool hasUserEdit() const;
    // Whether the edit gives way to a row that could not be locked for storing it: values the
    // program computed by itself never hold a user on a row another user is editing; they are
    // worked out again when the row is shown.
    bool givesWayTo(const Status& lockFailure) const {
        return lockFailure.number() == ErrRowLocked && !hasUserEdit();
    }
    // The value edited into a field (names matched as the set matches them); nullptr if none.
    const Value* find(const QString& field) const;
    // Sets the base of an edited field; a field keeps the base of its first edit.
    void setBase(const QString& field, const Value& base);
    // The base of an edited field; nullptr when it has none (a new row).
    const Value* base(const QString& field) const;
    void erase(const QString& field);
    void clear() {
        m_values.clear();
        m_bases.clear();
        m_computed.clear();
        m_computedFrom.clear();
    }
    bool empty() const { return m_values.empty(); }
    const std::vector<std::pair<QString, Value>>& values() const { return m_values; }

private:
    std::vector<std::pair<QString, Value>> m_values;
    std::vector<std::pair<QString, Value>> m_bases;
    std::vector<QString> m_computed;
    std::vector<std::pair<QString, Value>> m_computedFrom;
};

// An ordered, updatable set of rows of one table (a keyset: it holds the rows' identities
// and reads values on demand), or a read-only snapshot for distinct and total queries.
// Every operation returns a Status; a failure leaves the set as it was.
class Recordset {
public:
    enum class EditMode { None, Editing, Adding };

    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // A move first writes the bound controls' pending edit into the row it leaves; when that
    // row was deleted (by another user), what the user typed for it is dropped and the move
    // fails once with typingOfDeletedRowLost(), so that the user learns it was not stored.
    Status moveFirst();
    Status moveLast();
    // From the last row it reaches EOF; at EOF it fails.
    Status moveNext();
    // From the first row it reaches BOF; at BOF it fails.
    Status movePrevious();
    bool eof() const;
    bool bof() const;
    // The exact number of rows of the set (rows added here count, deleted ones do not).
    int recordCount() const { return static_cast<int>(m_keys.size()); }
    // True while a current row exists (a deleted current row counts as none).
    bool hasCurrentRow() const;
    // True while the current row is one that was deleted (here or by another user) and no move
    // has left it yet.
    bool currentRowDeleted() const { return m_open && m_currentDeleted; }

    // An opaque byte string for the current row, valid until requery or close.
    Status bookmark(QByteArray* bookmark) const;
    Status setBookmark(const QByteArray& bookmark);

    // Searches with a criteria string ("[GkFrsz] like \"AB*\""); a found row becomes current.
    Status findFirst(const QString& criteria);
    Status findNext(const QString& criteria);
    Status findPrevious(const QString& criteria);
    bool noMatch() const { return m_noMatch; }

    // Starts a new row (every field Null, Booleans False), held apart from the set.
    Status addNew();
    // Locks the current row against every other set and program. A set held by a data source
    // (its rows are shown) then reads the row again, so that the edit starts from what is
    // stored now, and tells the listeners when that differs from what it had read. A row that
    // is no longer in the file fails with ErrRecordDeleted and leaves the set as deleteRow()
    // would, the bound controls' pending edit kept for them to show.
    // The fields whose stored value the read of the row then showed changed since this copy
    // had read it (the base of a field with a pending edit, else the row as held) are listed
    // by changedElsewhere() until the next edit().
    Status edit();
    // Begins the edit of the current row, a new row just made for its maker to fill (edit()),
    // and holds it while the maker stands on it: a store of the row that writes none of the
    // user's typing (update(), the store of a move or of a command that stores first; values
    // set through fields or computed by the program) keeps the edit and its lock, and so does a
    // move onto the row itself. The hold ends when the user's typing is stored into the row,
    // another row (or none) becomes current, the edit is cancelled, the row is deleted, or the
    // set is read again or closed.
    Status holdNewRow();
    // Whether the current row is a new row held so (holdNewRow()).
    bool holdsCurrentNewRow() const;
    // Whether the read of the row by the last edit() found the field changed by somebody else.
    bool changedElsewhere(const QString& field) const;
    // Whether it found any field so.
    bool rowChangedElsewhere() const { return !m_changedElsewhere.empty(); }
    // Stores the new or changed row, with the pending edit of bound controls. A new row is
    // appended to the set; the row that was current before addNew() is current again. When
    // it fails the set stays adding or editing, so that the values can be corrected; a changed
    // row that another user deleted fails with ErrRecordDeleted and goes from the set as in
    // edit(). A pending edit of a field whose stored value is no longer its base (another user
    // stored a value meanwhile) is never written: a value the program computed by itself is
    // dropped from the pending edit (it is worked out again from the row as stored), a value
    // equal to the stored one is no conflict, and any other fails the store with
    // ErrDataChanged: nothing is written and the listeners are told, so that the controls show
    // the row as stored beside the user's pending values.
    Status update();
    // Leaves an edit begun with edit() without storing it: the row lock goes, the pending
    // edit of bound controls stays for the next store. Nothing happens while adding.
    void cancelEdit();
    // Ends addNew() or edit() without storing: the new row, the values set through fields and
    // the bound controls' pending edit are dropped, the row lock is released, and the row
    // that was current before addNew() is current again. Fails when nothing is being edited.
    Status cancelUpdate();
    // Deletes the current row; it stays current without values until a move. A row already
    // gone from the file fails with ErrRecordDeleted and goes from the set all the same.
    Status deleteRow();
    // Runs the record source again: the first row becomes current; bookmarks become invalid.
    // The bound controls' pending edit is stored first, as a move stores it; when that fails
    // nothing is run again, the set stays as it was and the holder is told (attach()). A
    // current row that another user deleted is told of and run again all the same.
    Status requery();
    // Stores the bound controls' pending edit into the current row as a move does before it
    // leaves the row (the listeners are not told) and ends the row's edit, for a re-read of the
    // set, which must not drop what the controls hold. A failure keeps the edit and is told to
    // the holder (attach()); a current row another user deleted keeps nothing that waiting
    // could save, and the re-read goes on (success).
    Status storeBeforeReread();
    // Writes a pending edit and closes the set; every later operation fails.
    Status close();
    bool isOpen() const { return m_open; }
    EditMode editMode() const { return m_editMode; }

    // The number of fields, their names and types, in the set's order.
    int fieldCount() const { return static_cast<int>(m_plan.columns.size()); }
    QString fieldName(int position) const;
    FieldType fieldType(int position) const;
    // The most characters a text field stores (TEXT(n)); 0 for other fields and unlimited text.
    int fieldMaxLength(int position) const;
    // The position of a field by name (case folded, accents kept); -1 when the set lacks it.
    int fieldIndex(const QString& name) const;

    // Reads a field of the current row (of the new row while adding).
    Status field(int position, Value* value) const;
    Status field(const QString& name, Value* value) const;
    // Sets a field while adding or editing; converted to the field's type at once.
    Status setField(int position, const Value& value);
    Status setField(const QString& name, const Value& value);
    // Reads a field of the row at an index of the set, for grids (no move).
    Status fieldAt(int row, int position, Value* value) const;
    // Reads a field of the current row as stored, ignoring values set through fields; fails
    // while adding or without a current row.
    Status storedField(const QString& name, Value* value) const;
    // The fields of the current row that the set has read so far, as it read them (nothing is
    // read from the file); empty without a current row, while adding, or before a read.
    std::vector<std::pair<QString, Value>> rowAsRead() const;
    // The table's own identity of the current row, the same in every set over that table
    // until the row is deleted; -1 without a current row or in a read-only set.
    long long rowId() const;
    // The index of the current row in the set; -1 at BOF, recordCount() at EOF.
    int currentIndex() const { return m_pos; }
    // Makes the row at an index current (a grid line); writes the pending edit first.
    Status moveTo(int row);
    // Makes the row with that table row id current, as moveTo() does; a row the set no longer
    // holds fails with ErrRecordDeleted and nothing moves.
    Status moveToRowId(long long rowId);
    // The table's row id of the current row, which outlives requeries (updatable sets only).
    Status currentRowId(long long* rowId) const;
    // The index in the set of the row with that table row id; -1 when the set lacks it.
    int indexOfRowId(long long rowId) const;
    // The table row ids of the set's rows in the set's order; empty for a read-only set.
    std::vector<long long> rowIds() const;
    // The table row id of the row at an index of an updatable set.
    long long rowIdAt(int row) const { return m_keys[row]; }
    // Stores fields (output position, value) of the row at an index of the set without moving
    // to it or editing it: the row is locked for the write as edit() locks it, the values are
    // converted as setField() converts them, and the row is read again at its next read. For
    // a long walk that works out its values first and then stores them in row-id order,
    // where the engine writes fastest; a grid showing the set is to be refreshed after it. A
    // row that holds those values already is locked but not written again (a second run of
    // such a walk costs a look at each row).
    // ErrRowLocked when the row is held elsewhere (also by an edit of this set),
    // ErrRecordDeleted when it is gone from the file.
    Status storeRowAt(int row, std::span<const std::pair<int, Value>> values);
    // Locks the rows whose row ids lie in [first, last] at once for the stores of storeRowAt()
    // that follow (rows between them that are not stored are held too), until releaseRowIds(): a
    // walk that stores row after row then makes one lock a run of rows. False, holding
    // nothing, when another holder has any of those rows.
    bool holdRowIds(long long first, long long last);
    void releaseRowIds();

    QString sort() const { return m_sort; }
    void setSort(const QString& sort) { m_sort = sort; }
    // A new updatable set over the same rows, in the order of sort(); its own sort is empty.
    std::unique_ptr<Recordset> openRecordset(Status* status) const;

    bool readOnly() const { return m_plan.readOnly(); }
    // The table an updatable set stores into; empty for a read-only set.
    QString tableName() const { return m_plan.table ? m_plan.table->name : QString(); }
    // Changes each time the set is loaded (opened or requeried); bookmarks carry it.
    uint64_t generation() const { return m_generation; }
    // How many changed rows this set has stored (each one UPDATE of one row), and the table's
    // row id of the last one (-1 before the first): a grid repaints just that row after it.
    uint64_t rowStores() const { return m_rowStores; }
    long long lastStoredRowId() const { return m_lastStoredRowId; }
    const QString& recordSource() const { return m_source; }
    const std::shared_ptr<Database>& database() const { return m_database; }

    // Set by the data source that holds this set: its pending edit, written before the
    // current row is left and stored by update(); the listener told after every change
    // of the current row; and the one that tells the user why a requery() was refused,
    // returning whether it did.
    void attach(PendingEdit* pending, std::function<void()> currentChanged,
                std::function<bool(const Status&)> rereadRefused = {});

private:
    friend class Database;
    Recordset(std::shared_ptr<Database> database, QString source, sql::SelectPlan plan);
    Status load(const RowVisit* visit = nullptr);
    Status checkOpen() const;
    Status leaveRow();
    Status leaveRowForMove();
    void dropEdit();
    void forgetCurrentRow();
    void notifyCurrentChanged();
    Status find(const QString& criteria, int start, int step);
    int positionOf(long long key) const; // the key's place in m_keys; -1 when absent
    void keysReplaced();
    // The values of the row at an index, one per field, read with its block when not held.
    Status readRow(int row, const Value** values) const;
    const Value* heldRow(int row) const;
    Status readField(int row, int position, Value* value) const;
    Status loadBlock(int row) const;
    // The row at an index is read again at its next read (it was locked or stored).
    void forgetRow(int row) const;
    // The row at an index, forgotten for a read that failed, is held again with the values read
    // before (one per column read), so that the controls and the grid go on showing them.
    void keepRow(int row, const std::vector<Value>& values) const;
    // The row at an index left the set: the rows held after it move up one place.
    void rowDeleted(int row) const;
    void dropCache() const;
    const sql::Fragment& valuesList() const;
    // The columns read changed: the row queries ask for them anew.
    void readColumnsChanged() const;
    Status writePending();
    Status storeRow(const std::vector<std::pair<int, Value>>& changes);
    // Fails with ErrDataChanged when a field of the pending edit that the user asked for no
    // longer holds its base nor the value to be stored; computed fields that no longer hold
    // their base leave the pending edit.
    Status checkPendingBases();
    // Writes values (table column, stored value) into the row with that row id through one
    // UPDATE, prepared once for each list of columns; *gone tells that no row has that id.
    // With onlyChanged a row that already holds those values is not written again.
    Status updateRow(long long rowId, const std::vector<int>& columns,
                     const std::vector<Value>& values, bool onlyChanged, bool* gone);
    Status insertRow(const std::vector<Value>& values, long long* rowId);
    Status tableColumn(int position, int* column) const;
    // A value for a field, converted to the field's type as it will be stored.
    Status storedValue(int position, const Value& value, bool fromControl, Value* stored) const;
    void noteTouched();
    void afterRollback(uint64_t transaction);

    std::shared_ptr<Database> m_database;
    QString m_source;
    sql::SelectPlan m_plan;
    QString m_sort;
    bool m_open = false;
    std::vector<long long> m_keys;                  // row ids, or snapshot row indexes
    bool m_keysAscending = true;                    // so positions are found by halving
    mutable std::unordered_map<long long, int> m_positions; // else by this map, built on demand
    mutable bool m_positionsValid = false;
    // The row the last bookmark was taken on, and its place then: a return to it (a command
    // that stores by moving to the first and the last row) needs no search of the keys.
    mutable long long m_bookmarkedKey = -1;
    mutable int m_bookmarkedPosition = -1;
    QString m_findCriteria;                         // the last Find's criteria and statement
    db::Statement m_findQuery;
    std::vector<Value> m_findParams;
    QString m_findSql;
    std::vector<std::vector<Value>> m_snapshot;     // rows of a read-only set
    int m_pos = -1;
    bool m_currentDeleted = false;
    bool m_noMatch = false;
    uint64_t m_generation = 0;
    uint64_t m_rowStores = 0;
    long long m_lastStoredRowId = -1;
    EditMode m_editMode = EditMode::None;
    long long m_heldNewRow = -1; // the row id of the new row holdNewRow() holds, or -1
    std::vector<int> m_changedElsewhere; // positions the last edit()'s read found changed
    std::vector<std::pair<int, Value>> m_editValues; // (output position, stored value)
    std::vector<Value> m_newRow;                      // while adding, one per output column
    RowLock m_lock;
    RowLock m_storeLock; // held while storeRowAt() writes, or over holdRowIds()' range
    long long m_heldFirst = 0, m_heldLast = -1; // the row ids holdRowIds() holds
    // The UPDATE statements of stored rows, by the table columns they set (those that leave
    // a row holding the values already apart), the query whether a row is there, and scratch
    // lists.
    std::map<std::vector<int>, db::Statement> m_storeStatements;
    std::map<std::vector<int>, db::Statement> m_changeStatements;
    db::Statement m_rowThere;
    std::vector<int> m_storeColumns;
    std::vector<Value> m_storeParams;
    PendingEdit* m_pending = nullptr;
    std::function<void()> m_currentChanged;
    std::function<bool(const Status&)> m_rereadRefused;
    mutable std::vector<bool> m_usedColumns;
    mutable int m_columnMisses = 0;
    mutable db::Statement m_pointQuery;
    mutable db::Statement m_rangeQuery;
    mutable db::Statement m_listQuery;
    // The column list of those queries (the columns read so far, each after a comma), the
    // positions of those columns, and each field's place among them (-1 when not read).
    mutable std::optional<sql::Fragment> m_valuesList;
    mutable std::vector<int> m_readColumns;
    mutable std::vector<int> m_columnSlots;
    // A run of rows read together: the rows at the indexes [start, end()) of the set, each
    // slot with the row id it was read for (-1 while it waits for a read) and its values.
    struct CachedBlock {
        int start = 0;
        std::vector<long long> rowIds;
        std::vector<Value> values; // the values of the columns read, a slot after another
        int end() const { return start + static_cast<int>(rowIds.size()); }
    };
    mutable std::vector<CachedBlock> m_blocks; // the oldest first
    bool m_returnToEof = false;
    bool m_storingForMove = false; // a move is storing the row it leaves
    uint64_t m_touchedTransaction = 0; // the last transaction this set loaded or wrote in
};

} // namespace vantor
