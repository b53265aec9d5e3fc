/*
 * Serves the rows of one query as a set with a current row that can be walked, searched, edited
 * and stored. Loading keeps the list of row keys, and field values are fetched later in blocks
 * around the rows asked for; a read-only plan instead keeps its rows whole in memory. A move first
 * stores the edit pending on the row it leaves, then sets the position, then tells the listener.
 * Editing takes a row lock that lasts until the edit is dropped. Positions, cached blocks and the
 * key lookup all hang on the key list, so a change to it must update them too.
 */
#include "Recordset.h"

#include "core/Names.h"
#include "recordset/Conversion.h"
#include "recordset/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <cstring>
#include <unordered_set>

namespace vantor {

namespace {
// Up to this many rows matching a Find are placed by their positions; more are found by a walk
// of the set from the starting row.
constexpr size_t kFindByPosition = 4096;
// After this many fields were decoded one by one, a set decodes all the fields of its table.
constexpr int kColumnMissesBeforeAll = 12;
} // namespace

namespace {

// Rows read at once when a read goes on from the rows held, and when it jumps elsewhere.
constexpr int kBlockRows = 256;
constexpr int kJumpRows = 32;
// Blocks of rows held at once: a return to the rows just left costs no read.
constexpr size_t kCachedBlocks = 8;

// load() takes the next number for its set, and bookmarks carry it. A bookmark taken before a
// requery, or from another set, therefore fails the comparison in setBookmark().
std::atomic<uint64_t> g_generation{1};

Status noCurrentRecord() {
    return Status(ErrNoCurrentRecord, QStringLiteral("Nincs aktuális rekord."));
}

Status recordDeleted() {
    return recordDeletedElsewhere();
}

// The low byte of an extended SQLite code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067,
// and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. The duplicate-key test must come before the general
// constraint test, which would otherwise swallow it and report a conversion error.
Status engineError(const db::DbError& error) {
    const int primary = error.code & 0xFF;
    if (error.code == SQLITE_CONSTRAINT_UNIQUE || error.code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Status(ErrDuplicateKey,
                      QStringLiteral("A kért módosítás ismétlődő értéket eredményezne: ") +
                          error.message);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Status(ErrRowLocked,
                      QStringLiteral("Az adatbázist egy másik folyamat zárolta: ") + error.message);
    if (primary == SQLITE_CONSTRAINT)
        return Status(ErrConversion, error.message);
    return Status(ErrEngine, error.message);
}

// The keyword brings its own spaces, so an absent clause leaves no trace in the statement text.
QString clause(const char* keyword, const sql::Fragment& fragment) {
    return fragment.empty() ? QString() : QLatin1String(keyword) + fragment.sql;
}

// Parameters are bound by position, so fragments must be appended in the order in which their
// texts stand in the statement.
void append(std::vector<Value>* params, const sql::Fragment& fragment) {
    params->insert(params->end(), fragment.params.begin(), fragment.params.end());
}

} // namespace

namespace {

// The entry of a field in a list of the pending edit (names matched as the set matches them).
template <class Entries> auto* entryOf(Entries& entries, const QString& field) {
    const auto named = [&](const auto& entry) { return sameName(entry.first, field); };
    const auto found = std::find_if(entries.begin(), entries.end(), named);
    // The pointer leads into the list itself and holds until an entry is added or removed.
    return found == entries.end() ? nullptr : &*found;
}

} // namespace

void PendingEdit::set(const QString& field, const Value& value) {
    if (auto* entry = entryOf(m_values, field))
        entry->second = value;
    else
        m_values.emplace_back(field, value);
    // A value the user sets over a computed one takes the field out of the computed list, so
    // eraseComputed() no longer removes it.
    markUser(field);
}

void PendingEdit::setComputed(const QString& field, const Value& value) {
    // A field already edited keeps its kind: the user's stays the user's.
    if (auto* entry = entryOf(m_values, field)) {
        entry->second = value;
        return;
    }
    m_values.emplace_back(field, value);
    m_computed.push_back(field);
}

void PendingEdit::markUser(const QString& field) {
    std::erase_if(m_computed, [&](const QString& name) { return sameName(name, field); });
}

bool PendingEdit::computed(const QString& field) const {
    return std::any_of(m_computed.begin(), m_computed.end(),
                       [&](const QString& name) { return sameName(name, field); });
}

// Drops the values the program worked out together with their bases, and leaves the user's typing
// in place.
void PendingEdit::eraseComputed() {
    // The names are copied because erase() takes each one out of m_computed, the list that would
    // otherwise be walked here.
    const std::vector<QString> computed = m_computed;
    for (const QString& field : computed)
        erase(field);
}

bool PendingEdit::hasUserEdit() const {
    return std::any_of(m_values.begin(), m_values.end(),
                       [&](const auto& entry) { return !computed(entry.first); });
}

const Value* PendingEdit::find(const QString& field) const {
    const auto* entry = entryOf(m_values, field);
    return entry ? &entry->second : nullptr;
}

// The first base given for a field stays until the field is erased. It is what checkPendingBases()
// compares with the stored value, so a later call must not move it.
void PendingEdit::setBase(const QString& field, const Value& base) {
    if (!entryOf(m_bases, field))
        m_bases.emplace_back(field, base);
}

const Value* PendingEdit::base(const QString& field) const {
    const auto* entry = entryOf(m_bases, field);
    return entry ? &entry->second : nullptr;
}

// Removes the value, its base and its computed mark together. A base left behind would be taken
// for the starting point of a later edit of the same field, since setBase() does not replace one.
void PendingEdit::erase(const QString& field) {
    const auto named = [&](const auto& entry) { return sameName(entry.first, field); };
    std::erase_if(m_values, named);
    std::erase_if(m_bases, named);
    // Called for its effect on m_computed: the name leaves the list of computed fields.
    markUser(field);
}

Recordset::Recordset(std::shared_ptr<Database> database, QString source, sql::SelectPlan plan)
    : m_database(std::move(database)), m_source(std::move(source)), m_plan(std::move(plan)) {
    // The database lists its sets by plain pointer, so the destructor has to take this one out
    // again. The shared pointer held here keeps the database there until then.
    m_database->m_sets.push_back(this);
}

Recordset::~Recordset() {
    std::erase(m_database->m_sets, this);
}

// Stamps the set with the open transaction's serial. afterRollback() compares that stamp to tell
// whether the keys were loaded or changed inside the transaction that was undone.
void Recordset::noteTouched() {
    if (m_database->m_transactionOpen)
        m_touchedTransaction = m_database->m_transactionSerial;
}

// Brings the set back in line after a transaction was undone. Cached values go in any case; the
// keys are read again just for an open set that took part in that transaction, and the position is
// then restored by key.
void Recordset::afterRollback(uint64_t transaction) {
    dropCache();
    if (!m_open || m_touchedTransaction != transaction)
        return;
    const bool hadRow = hasCurrentRow();
    // The key is remembered, not the position, because the reload may return more or fewer rows
    // and so shift it.
    const long long current = hadRow ? m_keys[m_pos] : 0;
    const bool atEof =
        !m_currentDeleted && !m_keys.empty() && m_pos >= static_cast<int>(m_keys.size());
    // A failed load leaves the former keys and position as they were, since load() replaces them
    // at its very end.
    if (!load().ok())
        return;
    // load() has put the set on its first row. It stays there when the former row is gone and the
    // set did not stand past its end.
    const int position = hadRow ? positionOf(current) : -1;
    if (position >= 0)
        m_pos = position;
    else if (atEof)
        m_pos = static_cast<int>(m_keys.size());
    // The edited row is not in the set any more, so the edit and its lock have nothing to refer
    // to.
    if (m_editMode == EditMode::Editing && position < 0)
        dropEdit();
    notifyCurrentChanged();
}

// The set keeps a plain pointer to the pending edit and does not own it, so the object must stay
// alive as long as the set can reach it.
void Recordset::attach(PendingEdit* pending, std::function<void()> currentChanged,
                       std::function<bool(const Status&)> rereadRefused) {
    m_pending = pending;
    m_currentChanged = std::move(currentChanged);
    m_rereadRefused = std::move(rereadRefused);
}

// Builds and runs the statement that gives the set its rows. An updatable set reads row ids, plus
// the fields a visitor asked for; a read-only one reads complete rows. Results gather in local
// variables and replace the members once the whole walk has succeeded, so a failed statement or a
// visitor that refuses a row leaves the former contents usable.
Status Recordset::load(const RowVisit* visit) {
    const db::Connection& connection = m_database->connection();
    db::DbError error;
    std::vector<Value> params;
    QString text;
    // The visited fields' places: in a read-only set's rows, or in the key query's columns
    // after the row id.
    std::vector<int> visited;
    std::vector<int> visitedColumns;
    if (visit) {
        // Names are resolved before the statement is built, so an unknown field fails without
        // running a query.
        for (const QString& name : visit->fields) {
            const int position = fieldIndex(name);
            if (position < 0)
                return Status(ErrItemNotFound,
                              QStringLiteral("A gyűjteményben nincs ilyen elem: ") + name);
            visited.push_back(position);
        }
    }
    if (m_plan.readOnly()) {
        text = QStringLiteral("SELECT ") +
               (m_plan.distinct ? QStringLiteral("DISTINCT ") : QString()) + m_plan.selectList.sql +
               QStringLiteral(" FROM ") + m_plan.from;
        append(&params, m_plan.selectList);
    } else {
        // The row id takes result column 0, which is why the visited fields are counted from 1.
        text = QStringLiteral("SELECT rowid");
        if (!visited.empty() && m_plan.expressions.size() != m_plan.columns.size()) {
            // A select list that does not split into the set's columns is read whole.
            text += QStringLiteral(", ") + m_plan.selectList.sql;
            append(&params, m_plan.selectList);
            for (int position : visited)
                visitedColumns.push_back(position + 1);
        } else {
            // Visited fields are selected in the visitor's order, whatever their place in the set:
            // positions 4 and 2 become result columns 1 and 2. Their parameters are collected in
            // that same order.
            for (int position : visited) {
                text +=
                    QStringLiteral(", ") + m_plan.expressions[static_cast<size_t>(position)].sql;
                append(&params, m_plan.expressions[static_cast<size_t>(position)]);
                visitedColumns.push_back(static_cast<int>(visitedColumns.size()) + 1);
            }
        }
        text += QStringLiteral(" FROM ") + m_plan.from;
    }
    text += clause(" WHERE ", m_plan.where);
    // Without an order the engine may walk any index; a table's own order is the order its
    // rows were stored in, and rows that tie keep that order too.
    if (m_plan.readOnly())
        text += clause(" ORDER BY ", m_plan.orderBy);
    else
        text += QStringLiteral(" ORDER BY ") +
                (m_plan.orderBy.empty() ? QString() : m_plan.orderBy.sql + QStringLiteral(", ")) +
                QStringLiteral("rowid");
    // A top of 0 means no limit. The limit follows the ordering, so it keeps the first rows in
    // sorted order.
    if (m_plan.top > 0)
        text += QStringLiteral(" LIMIT ") + QString::number(m_plan.top);
    // The select list's parameters are already in. WHERE and ORDER BY follow in the order of their
    // text, as the binding by position needs.
    append(&params, m_plan.where);
    append(&params, m_plan.orderBy);
    db::Statement stmt = connection.prepare(text, &error);
    if (!stmt.valid() || !stmt.bindAll(params))
        return Status(ErrSyntax, error.message);
    std::vector<long long> keys;
    std::vector<std::vector<Value>> rows;
    std::vector<Value> values(visited.size());
    db::Statement::Step step;
    while ((step = stmt.step()) == db::Statement::Step::Row) {
        const int row = static_cast<int>(keys.size());
        if (m_plan.readOnly()) {
            std::vector<Value> columns;
            columns.reserve(m_plan.columns.size());
            for (size_t i = 0; i < m_plan.columns.size(); ++i)
                columns.push_back(stmt.columnValue(static_cast<int>(i), m_plan.columns[i].type));
            for (size_t i = 0; i < visited.size(); ++i)
                values[i] = columns[static_cast<size_t>(visited[i])];
            // Without row ids, the key of a read-only row is its index in the snapshot: 0, 1, 2
            // and so on. readRow() and readField() use it as such, so these keys must not be
            // handed out as row ids.
            keys.push_back(static_cast<long long>(rows.size()));
            rows.push_back(std::move(columns));
        } else {
            keys.push_back(stmt.columnInt64(0));
            for (size_t i = 0; i < visited.size(); ++i)
                values[i] = stmt.columnValue(visitedColumns[i],
                                             m_plan.columns[static_cast<size_t>(visited[i])].type);
        }
        // The visitor gets the row's future position and its values while the statement is still
        // running. Its refusal ends the load and is returned as it stands.
        if (visit)
            if (Status s = visit->visit(row, values); !s)
                return s;
    }
    // A walk broken by an error returns before the members change, so a partial list of keys is
    // not taken for the whole set.
    if (step == db::Statement::Step::Error)
        return engineError(stmt.error());
    m_keys = std::move(keys);
    keysReplaced();
    m_snapshot = std::move(rows);
    dropCache();
    // No column counts as used after a load. The first read of a field marks it and has it fetched
    // from then on.
    m_usedColumns.assign(m_plan.columns.size(), false);
    m_columnMisses = 0;
    readColumnsChanged();
    // An empty set stands at -1, where bof() and eof() are both true; any other set starts on its
    // first row.
    m_pos = m_keys.empty() ? -1 : 0;
    m_currentDeleted = false;
    m_generation = g_generation.fetch_add(1);
    m_open = true;
    noteTouched();
    return {};
}

Status Recordset::checkOpen() const {
    if (!m_open)
        return Status(ErrNoRecordset,
                      QStringLiteral("Az objektum érvénytelen vagy nincs megnyitva."));
    return {};
}

// A closed set reports both ends at once, so a loop that runs until the end stops immediately.
bool Recordset::eof() const {
    if (!m_open)
        return true;
    // After a deletion m_pos names the row that followed the deleted one, or the place past the
    // end. Neither end is reported until a move or a successful find clears the flag, even when
    // the last row was the one deleted.
    if (m_currentDeleted)
        return false;
    return m_keys.empty() || m_pos >= static_cast<int>(m_keys.size());
}

bool Recordset::bof() const {
    if (!m_open)
        return true;
    if (m_currentDeleted)
        return false;
    return m_keys.empty() || m_pos < 0;
}

bool Recordset::hasCurrentRow() const {
    return m_open && !m_currentDeleted && !eof() && !bof();
}

void Recordset::notifyCurrentChanged() {
    // A new row stays held while its maker stands on it; any other row, or none, ends the hold.
    if (m_heldNewRow >= 0 && !holdsCurrentNewRow())
        dropEdit();
    // Called after the hold is settled, so a listener that asks about the edit sees its final
    // state.
    if (m_currentChanged)
        m_currentChanged();
}

// The hold is tied to the row id rather than the position, so it survives rows being removed
// before the held one.
bool Recordset::holdsCurrentNewRow() const {
    return m_heldNewRow >= 0 && m_editMode == EditMode::Editing && hasCurrentRow() &&
           m_keys[m_pos] == m_heldNewRow;
}

Status Recordset::holdNewRow() {
    if (Status s = edit(); !s)
        return s;
    // Set after edit(), because starting an edit runs dropEdit(), which clears the hold.
    m_heldNewRow = m_keys[m_pos];
    return {};
}

// Ends an edit or an addition and gives back the row lock. The pending edit is left alone; callers
// that want it gone clear it themselves.
void Recordset::dropEdit() {
    m_heldNewRow = -1;
    m_editMode = EditMode::None;
    m_returnToEof = false;
    m_editValues.clear();
    m_newRow.clear();
    m_lock.release();
}

// Another user deleted the current row: the set lets it go as deleteRow() does. The pending
// edit stays, so that the bound controls keep showing what was typed until the row is left.
void Recordset::forgetCurrentRow() {
    dropEdit();
    // Cached blocks are shifted together with the keys. If one moved without the other, the
    // positions after the deleted row would look into the wrong slots.
    rowDeleted(m_pos);
    m_keys.erase(m_keys.begin() + m_pos);
    // Removing a key leaves the rest in order, so m_keysAscending still holds. The positions after
    // it drop by one, so the lookup map is built again when next needed.
    m_positionsValid = false;
    m_currentDeleted = true;
    notifyCurrentChanged();
}

// Stores what the bound controls hold for the current row. With no edit open it opens one, stores
// and closes it again; with one open it goes straight to update(). An error means the row must not
// be left yet.
Status Recordset::writePending() {
    if (!m_pending || m_pending->empty())
        return {};
    if (m_editMode == EditMode::None) {
        // What was typed for a row that is gone has nowhere to go: it is dropped, and the user
        // is told that it was not stored.
        if (m_currentDeleted) {
            // Asked before the clear, which removes the evidence. Losing values that the program
            // computed is passed over in silence; losing typing is reported.
            const bool typed = m_pending->hasUserEdit();
            m_pending->clear();
            if (typed) {
                notifyCurrentChanged();
                return typingOfDeletedRowLost();
            }
        }
        if (!hasCurrentRow())
            return {};
        if (Status s = edit(); !s) {
            // The pending edit itself decides whether it gives way to this error. If so, it is
            // dropped and the caller may go on as though nothing had been pending.
            if (m_pending->givesWayTo(s)) {
                m_pending->clear();
                return {};
            }
            return s;
        }
        if (Status s = update(); !s) {
            // The edit was opened here, so it is closed here and its lock released. The pending
            // values stay, and the user can correct them or try again.
            dropEdit();
            return s;
        }
        return {};
    }
    // Values assigned with setField() need an explicit update() to be stored. Leaving the row
    // drops them and stores the pending edit alone.
    if (m_editMode == EditMode::Editing)
        m_editValues.clear();
    return update();
}

// Settles the current row before the position changes. With nothing pending, an open edit or
// addition is simply dropped, so a new row begun by addNew() is given up.
Status Recordset::leaveRow() {
    if (Status s = writePending(); !s)
        return s;
    // The move that follows ends the hold of a new row unless it lands on that row again.
    if (!holdsCurrentNewRow())
        dropEdit();
    return {};
}

// A move stores the row it leaves without telling the listeners: they hear of the store
// with the move, once.
Status Recordset::leaveRowForMove() {
    // The former value is put back afterwards rather than false, so a move started inside another
    // one does not switch the outer one's silence off.
    const bool storing = m_storingForMove;
    m_storingForMove = true;
    const Status status = leaveRow();
    m_storingForMove = storing;
    return status;
}

Status Recordset::moveFirst() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_keys.empty())
        return noCurrentRecord();
    if (Status s = leaveRowForMove(); !s)
        return s;
    // Leaving the row can store and so alter the key list. Emptiness is tested again before a
    // position is taken.
    if (m_keys.empty()) {
        notifyCurrentChanged();
        return noCurrentRecord();
    }
    m_pos = 0;
    m_currentDeleted = false;
    notifyCurrentChanged();
    return {};
}

// The set is not tested for emptiness before the row is left: a first row still being added may be
// stored by leaving it, and the move then lands on it.
Status Recordset::moveLast() {
    if (Status s = checkOpen(); !s)
        return s;
    if (Status s = leaveRowForMove(); !s)
        return s;
    if (m_keys.empty()) {
        notifyCurrentChanged();
        return noCurrentRecord();
    }
    // Worked out after the store, so a row that was just added counts as the last.
    m_pos = static_cast<int>(m_keys.size()) - 1;
    m_currentDeleted = false;
    notifyCurrentChanged();
    return {};
}

Status Recordset::moveNext() {
    if (Status s = checkOpen(); !s)
        return s;
    // Stepping from the last row onto the end succeeds; going on from the end fails. With 3 rows
    // the position goes from 2 to 3, and the next call returns the error.
    if (eof())
        return noCurrentRecord();
    if (Status s = leaveRowForMove(); !s)
        return s;
    // The row after a deleted one has already moved into its place. With A, B, C and B deleted at
    // position 1, C now stands at 1, and adding 1 would skip it.
    if (m_currentDeleted)
        m_currentDeleted = false;
    else
        ++m_pos;
    notifyCurrentChanged();
    return {};
}

Status Recordset::movePrevious() {
    if (Status s = checkOpen(); !s)
        return s;
    if (bof())
        return noCurrentRecord();
    if (Status s = leaveRowForMove(); !s)
        return s;
    m_currentDeleted = false;
    // This serves a deleted row as well, because the row before it kept its position. From row 0
    // the step gives -1, the beginning of the set, and it succeeds.
    --m_pos;
    notifyCurrentChanged();
    return {};
}

Status Recordset::moveTo(int row) {
    if (Status s = checkOpen(); !s)
        return s;
    if (row < 0 || row >= static_cast<int>(m_keys.size()))
        return noCurrentRecord();
    // A move to the row already held does nothing unless an edit is open. In that case the row is
    // left and entered again, which settles the edit.
    if (row == m_pos && !m_currentDeleted && m_editMode == EditMode::None)
        return {};
    if (Status s = leaveRowForMove(); !s)
        return s;
    // The row was in range before the store; the count is compared once more because the store may
    // have changed the list.
    if (row >= static_cast<int>(m_keys.size())) {
        notifyCurrentChanged();
        return noCurrentRecord();
    }
    m_pos = row;
    m_currentDeleted = false;
    notifyCurrentChanged();
    return {};
}

// A row id the set does not hold is answered as a deleted record, without a query.
Status Recordset::moveToRowId(long long rowId) {
    if (Status s = checkOpen(); !s)
        return s;
    const int row = indexOfRowId(rowId);
    return row < 0 ? recordDeleted() : moveTo(row);
}

Status Recordset::currentRowId(long long* rowId) const {
    if (Status s = checkOpen(); !s)
        return s;
    // The keys of a read-only set are snapshot indexes, which would pass for real row ids if
    // returned.
    if (m_plan.readOnly())
        return Status(ErrReadOnly, QStringLiteral("A rekordkészlet nem frissíthető."));
    if (!hasCurrentRow())
        return noCurrentRecord();
    *rowId = m_keys[m_pos];
    return {};
}

std::vector<long long> Recordset::rowIds() const {
    return m_plan.readOnly() ? std::vector<long long>{} : m_keys;
}

int Recordset::indexOfRowId(long long rowId) const {
    if (!m_open || m_plan.readOnly())
        return -1;
    return positionOf(rowId);
}

// Finds a key's place, or -1. Keys in ascending order, as in a set in plain table order, are
// searched by halving and need no extra memory; other orders use a map built on first use and kept
// until the positions shift.
int Recordset::positionOf(long long key) const {
    if (m_keysAscending) {
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        // lower_bound stops at the first key not below the one sought: among 3, 7, 9 a search for
        // 8 stops at 9, so equality has to be checked.
        return it != m_keys.end() && *it == key ? static_cast<int>(it - m_keys.begin()) : -1;
    }
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(m_keys.size());
        for (size_t i = 0; i < m_keys.size(); ++i)
            m_positions.emplace(m_keys[i], static_cast<int>(i));
        m_positionsValid = true;
    }
    const auto it = m_positions.find(key);
    return it == m_positions.end() ? -1 : it->second;
}

// Must run after the key list is replaced as a whole. A stale ascending flag would send the binary
// search through unsorted keys and miss rows that are there.
void Recordset::keysReplaced() {
    m_keysAscending = std::is_sorted(m_keys.begin(), m_keys.end());
    m_positionsValid = false;
    m_positions.clear();
}

// A bookmark is 16 bytes: the generation of the load in the first 8, the row's key in the last 8,
// both in the machine's own byte order. Since the generation comes from a counter in memory, a
// bookmark has meaning just while the program runs.
Status Recordset::bookmark(QByteArray* bookmark) const {
    if (Status s = checkOpen(); !s)
        return s;
    if (!hasCurrentRow())
        return noCurrentRecord();
    const long long key = m_keys[m_pos];
    // The place of the last bookmark is remembered, so that a return to it needs no search.
    m_bookmarkedKey = key;
    m_bookmarkedPosition = m_pos;
    QByteArray bytes(16, '\0');
    std::memcpy(bytes.data(), &m_generation, 8);
    std::memcpy(bytes.data() + 8, &key, 8);
    *bookmark = bytes;
    return {};
}

Status Recordset::setBookmark(const QByteArray& bookmark) {
    if (Status s = checkOpen(); !s)
        return s;
    const Status invalid(ErrInvalidBookmark, QStringLiteral("Érvénytelen könyvjelző."));
    if (bookmark.size() != 16)
        return invalid;
    uint64_t generation = 0;
    long long key = 0;
    std::memcpy(&generation, bookmark.constData(), 8);
    std::memcpy(&key, bookmark.constData() + 8, 8);
    if (generation != m_generation)
        return invalid;
    // The remembered position is used if it still holds the bookmarked key. Rows removed before it
    // would have shifted it, and then the key is searched for.
    const auto place = [&] {
        const bool unmoved = key == m_bookmarkedKey && m_bookmarkedPosition >= 0 &&
                             m_bookmarkedPosition < static_cast<int>(m_keys.size()) &&
                             m_keys[m_bookmarkedPosition] == key;
        return unmoved ? m_bookmarkedPosition : positionOf(key);
    };
    // A bookmark that leads nowhere is refused before the row is left, so it causes no store.
    if (place() < 0)
        return invalid;
    if (Status s = leaveRow(); !s)
        return s;
    // Asked again because storing the row left may have added or removed keys.
    const int position = place();
    if (position < 0)
        return invalid;
    m_pos = position;
    m_currentDeleted = false;
    notifyCurrentChanged();
    return {};
}

// Moves to the nearest matching row, counted from start in the direction of step (1 or -1), start
// included. The engine names the matching row ids of the table; their places in the set then
// decide which one is nearest.
Status Recordset::find(const QString& criteria, int start, int step) {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_plan.readOnly() || !m_plan.table)
        return Status(ErrReadOnly, QStringLiteral("Ebben a halmazban nem lehet keresni."));
    // A window repeats a search (FindNext after FindFirst) or searches the same field for
    // another value (the next keystroke, the next row's key): the literals travel as
    // parameters, so the last statement serves whenever the translated text is the same.
    if (!m_findQuery.valid() || criteria != m_findCriteria) {
        sql::TranslateError translateError;
        auto condition = sql::translateCriteria(criteria, *m_plan.table, &translateError);
        if (!condition)
            return Status(ErrSyntax, translateError.message);
        const QString text =
            QStringLiteral("SELECT rowid FROM ") + m_plan.from + QStringLiteral(" WHERE ") +
            condition->sql;
        // New criteria that translate to the same text keep the prepared statement. Searching a
        // field for 5 and then for 6 changes just the parameters.
        if (!m_findQuery.valid() || text != m_findSql) {
            db::DbError error;
            db::Statement stmt = m_database->connection().prepare(text, &error);
            if (!stmt.valid() || !stmt.bindAll(condition->params))
                return Status(ErrSyntax, error.message);
            m_findQuery = std::move(stmt);
            m_findSql = text;
        }
        m_findCriteria = criteria;
        m_findParams = std::move(condition->params);
    }
    // The row is left before the search runs, so the search sees the values just stored. Criteria
    // that could not be translated have already returned, with the row and its edit untouched.
    if (Status s = leaveRow(); !s)
        return s;
    m_findQuery.reset();
    m_findQuery.bindAll(m_findParams);
    std::vector<long long> matches;
    db::Statement::Step stepResult;
    while ((stepResult = m_findQuery.step()) == db::Statement::Step::Row)
        matches.push_back(m_findQuery.columnInt64(0));
    // The error is copied while the statement still stands at the failed step, before the reset.
    const db::DbError failure = stepResult == db::Statement::Step::Error ? m_findQuery.error()
                                                                      : db::DbError{};
    m_findQuery.reset();
    if (stepResult == db::Statement::Step::Error)
        return engineError(failure);
    const int count = static_cast<int>(m_keys.size());
    int found = -1;
    if (matches.size() <= kFindByPosition) {
        // Few matches: their places in the set decide, without a walk of the set.
        for (const long long key : matches) {
            // The search covers the table without the set's own filter, so a match may lie outside
            // the set and has no position. From start 5 going forward, matches at 9, 4 and 12 give
            // 9: 4 lies before the start, and 12 is farther.
            const int position = positionOf(key);
            if (position < 0 || (step > 0 ? position < start : position > start))
                continue;
            if (found < 0 || (step > 0 ? position < found : position > found))
                found = position;
        }
    } else {
        // With many matches one walk from the start is enough, as it ends at the first key found
        // among them.
        const std::unordered_set<long long> matching(matches.begin(), matches.end());
        for (int i = start; i >= 0 && i < count; i += step)
            if (matching.count(m_keys[i])) {
                found = i;
                break;
            }
    }
    if (found >= 0 && found < count) {
        m_pos = found;
        m_currentDeleted = false;
        m_noMatch = false;
        notifyCurrentChanged();
        return {};
    }
    // Finding nothing is not an error: the status is good, the flag tells, and the position stays.
    // The edit of that row has been left all the same.
    m_noMatch = true;
    return {};
}

Status Recordset::findFirst(const QString& criteria) {
    return find(criteria, 0, 1);
}

Status Recordset::findNext(const QString& criteria) {
    // After a deletion the next row already stands at m_pos, so the search includes it. Otherwise
    // it begins one row on, or at 0 from the beginning of the set.
    const int start = m_currentDeleted ? m_pos : std::max(m_pos + 1, 0);
    return find(criteria, start, 1);
}

Status Recordset::findPrevious(const QString& criteria) {
    // From past the end the search begins at the last row. From row 0 the start is -1, and nothing
    // can match.
    const int start = std::min(m_pos - 1, static_cast<int>(m_keys.size()) - 1);
    return find(criteria, start, -1);
}

Status Recordset::addNew() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_plan.readOnly())
        return Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető."));
    if (Status s = leaveRow(); !s)
        return s;
    // leaveRow() keeps the edit of a held new row, so it is ended here. This must come before
    // m_returnToEof is set below, because dropEdit() clears that flag.
    dropEdit();
    m_newRow.clear();
    // The new row has one value for each column of the plan, in the same order, so positions serve
    // as indexes. Bool starts as false and the other types as Null.
    for (const sql::OutputColumn& column : m_plan.columns)
        m_newRow.push_back(column.type == FieldType::Bool ? Value::boolean(false) : Value::null());
    m_editMode = EditMode::Adding;
    // The added row will take the place that now means past the end. The flag lets update() put
    // the set past the end again.
    m_returnToEof = !m_keys.empty() && m_pos >= static_cast<int>(m_keys.size());
    notifyCurrentChanged();
    return {};
}

// Opens the current row for editing under a lock. A shown row is read again once locked, and the
// fields that another user changed since are noted for changedElsewhere(). If an edit is already
// open, the call succeeds and changes nothing.
Status Recordset::edit() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_plan.readOnly())
        return Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető."));
    if (!hasCurrentRow())
        return noCurrentRecord();
    if (m_editMode == EditMode::Editing)
        return {};
    dropEdit();
    m_changedElsewhere.clear();
    const long long key = m_keys[m_pos];
    if (!m_lock.acquire(m_database->path(), m_plan.table->name, key))
        return rowLockedElsewhere();
    // A copy is needed, as the new read writes into the very slot the held values occupy.
    std::optional<std::vector<Value>> before;
    if (const Value* held = heldRow(m_pos))
        before.emplace(held, held + m_readColumns.size());
    // The slot is marked empty so that readRow() has to ask the database. Otherwise it would
    // return the values read before the lock.
    forgetRow(m_pos);
    // A move that stores the row it leaves shows the next row, and a walk of a set nobody
    // shows reads its rows itself: only an edit of a shown row reads it again here.
    if (m_pending && !m_storingForMove) {
        const Value* now = nullptr;
        if (Status s = readRow(m_pos, &now); !s) {
            m_lock.release();
            // A row that is gone leaves the set. After any other failure the former values go back
            // into the cache, so the row can still be shown.
            if (s.number() == ErrRecordDeleted)
                forgetCurrentRow();
            else if (before)
                keepRow(m_pos, *before);
            return s;
        }
        // Set before the listeners are told, so they find the edit open.
        m_editMode = EditMode::Editing;
        for (size_t slot = 0; slot < m_readColumns.size(); ++slot) {
            const int position = m_readColumns[slot];
            // The base saved when typing began is compared in preference to the held row, which
            // may have been read again since then. With neither of them there is nothing to
            // compare.
            const Value* base = m_pending->base(m_plan.columns[position].name);
            const Value* read = base ? base : before ? &(*before)[slot] : nullptr;
            if (read && *read != now[slot])
                m_changedElsewhere.push_back(position);
        }
        // A reread that brought the same values stays silent, so the controls are not refreshed
        // for nothing.
        if (!before || !std::equal(before->begin(), before->end(), now))
            notifyCurrentChanged();
        return {};
    }
    m_editMode = EditMode::Editing;
    return {};
}

bool Recordset::changedElsewhere(const QString& field) const {
    const int position = fieldIndex(field);
    return std::find(m_changedElsewhere.begin(), m_changedElsewhere.end(), position) !=
           m_changedElsewhere.end();
}

// Compares the pending edit with the row as it is stored, before anything is written. A user's
// field changed by somebody else stops the store; computed fields in that position are dropped so
// that they can be worked out again.
Status Recordset::checkPendingBases() {
    if (!m_pending)
        return {};
    // A value the program worked out from the row stands only while the row is stored as it
    // was then: when another user changed any field of it, the value is worked out again.
    if (m_pending->hasComputed())
        for (const auto& [name, then] : m_pending->computedFrom()) {
            Value stored;
            const int position = fieldIndex(name);
            if (position >= 0 && readField(m_pos, position, &stored) && stored != then) {
                // One changed field is enough to make the computed values doubtful, so they go
                // together and the loop ends.
                m_pending->eraseComputed();
                break;
            }
        }
    // Collected first and erased afterwards, because erasing while the loop runs over the pending
    // values would break the walk.
    std::vector<QString> overtaken; // computed fields whose row changed under them
    for (const auto& [name, value] : m_pending->values()) {
        const Value* base = m_pending->base(name);
        const int position = fieldIndex(name);
        if (!base || position < 0)
            continue;
        Value stored;
        // A row that is gone is told by the store itself.
        if (!readField(m_pos, position, &stored))
            return {};
        if (stored == *base)
            continue;
        Value storing;
        // Two users who arrive at the same value do not conflict. With base 10 and 12 stored
        // meanwhile, typing 12 passes, while typing 15 is refused.
        if (storedValue(position, value, true, &storing) && storing == stored)
            continue;
        if (!m_pending->computed(name))
            return dataChangedElsewhere();
        overtaken.push_back(name);
    }
    for (const QString& name : overtaken)
        m_pending->erase(name);
    return {};
}

// Translates a position in the set into a column of its table. Position -1, which fieldIndex()
// gives for an unknown name, is refused here, so callers can pass its result on directly. A column
// without a table column behind it is computed and cannot be stored.
Status Recordset::tableColumn(int position, int* column) const {
    if (position < 0 || position >= static_cast<int>(m_plan.columns.size()))
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem."));
    *column = m_plan.columns[position].tableColumn;
    if (*column < 0 || m_plan.readOnly())
        return Status(ErrReadOnly,
                      QStringLiteral("A mező nem frissíthető: ") + m_plan.columns[position].name);
    return {};
}

// Converts a value to what its column will hold. Values from the pending edit come with
// fromControl true, those from setField() and storeRowAt() with false.
Status Recordset::storedValue(int position, const Value& value, bool fromControl,
                              Value* stored) const {
    int column = -1;
    if (Status s = tableColumn(position, &column); !s)
        return s;
    return convertForField(m_plan.table->columns[column], value, fromControl, stored);
}

long long Recordset::rowId() const {
    if (m_plan.readOnly() || !hasCurrentRow())
        return -1;
    return m_keys[m_pos];
}

// Gives up an edit of an existing row. An addition in progress and the pending values are not
// touched.
void Recordset::cancelEdit() {
    if (m_editMode == EditMode::Editing)
        dropEdit();
}

// Writes the open edit or the new row. A failure returns before the pending values are cleared, so
// the user's typing outlives it. After an addition the current row stays what it was, not the new
// one.
Status Recordset::update() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_editMode == EditMode::None)
        return Status(ErrNotEditing, QStringLiteral("Frissítés AddNew vagy Edit nélkül."));
    // Runs before the values are gathered, since it may remove computed fields from the pending
    // edit. A conflict is shown to the listeners and leaves the edit open.
    if (m_editMode == EditMode::Editing)
        if (Status s = checkPendingBases(); !s) {
            notifyCurrentChanged();
            return s;
        }
    // Gather the values: those set through fields, then the bound controls' pending edit.
    std::vector<std::pair<int, Value>> changes;
    // A later value for the same position replaces the earlier one, so a column is named once in
    // the statement. If setField() gave 5 and the bound control holds 7, then 7 is stored.
    auto put = [&](int position, const Value& stored) {
        for (auto& change : changes)
            if (change.first == position) {
                change.second = stored;
                return;
            }
        changes.emplace_back(position, stored);
    };
    if (m_editMode == EditMode::Editing)
        for (const auto& change : m_editValues)
            put(change.first, change.second);
    else
        for (size_t i = 0; i < m_newRow.size(); ++i)
            if (m_plan.columns[i].tableColumn >= 0)
                put(static_cast<int>(i), m_newRow[i]);
    if (m_pending)
        for (const auto& [name, value] : m_pending->values()) {
            const int position = fieldIndex(name);
            Value stored;
            if (Status s = storedValue(position, value, true, &stored); !s)
                return s;
            put(position, stored);
        }
    if (m_editMode == EditMode::Editing) {
        if (Status s = storeRow(changes); !s)
            return s;
        // The row is read again when next needed, so the set shows what the table really holds.
        forgetRow(m_pos);
        // A new row stays its maker's through stores of what the program put into it; the
        // user's typing, once stored, makes it a row like any other.
        if (holdsCurrentNewRow() && !(m_pending && m_pending->hasUserEdit()))
            m_editValues.clear();
        else
            dropEdit();
    } else {
        std::vector<Value> row(m_plan.columns.size(), Value::null());
        for (const auto& change : changes)
            row[change.first] = change.second;
        long long rowId = 0;
        if (Status s = insertRow(row, &rowId); !s)
            return s;
        // The new row goes to the end of the set whatever the ordering or filter says; a requery
        // puts it where it belongs.
        m_keys.push_back(rowId);
        // Comparing with the former last key is enough: keys 3, 7 followed by 9 stay ascending,
        // followed by 5 they do not. Left true, the flag would make positionOf() miss rows.
        if (m_keys.size() > 1 && m_keys[m_keys.size() - 2] > rowId)
            m_keysAscending = false;
        if (m_positionsValid)
            m_positions.emplace(rowId, static_cast<int>(m_keys.size()) - 1);
        // Read before dropEdit() clears it. With 3 rows the set stood at 3; the new row now has
        // that place, so the end is 4.
        if (m_returnToEof)
            m_pos = static_cast<int>(m_keys.size());
        dropEdit();
    }
    if (m_pending)
        m_pending->clear();
    if (!m_storingForMove)
        notifyCurrentChanged();
    return {};
}

// Gives up an addition as well as an edit, and also drops the pending values, which cancelEdit()
// leaves.
Status Recordset::cancelUpdate() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_editMode == EditMode::None)
        return Status(ErrNotEditing,
                      QStringLiteral("Frissítés vagy visszavonás AddNew vagy Edit nélkül."));
    dropEdit();
    if (m_pending)
        m_pending->clear();
    notifyCurrentChanged();
    return {};
}

Status Recordset::storeRow(const std::vector<std::pair<int, Value>>& changes) {
    // With nothing to write, the statement would have an empty SET list. The store counts as done.
    if (changes.empty())
        return {};
    if (Status s = m_database->checkWritable(); !s)
        return s;
    m_storeColumns.clear();
    m_storeParams.clear();
    for (const auto& [position, value] : changes) {
        m_storeColumns.push_back(m_plan.columns[position].tableColumn);
        m_storeParams.push_back(value);
    }
    bool gone = false;
    if (Status s = updateRow(m_keys[m_pos], m_storeColumns, m_storeParams, false, &gone); !s)
        return s;
    // No row was updated, so somebody deleted it: the set lets it go, and the caller learns that
    // the values were not stored.
    if (gone) {
        forgetCurrentRow();
        return recordDeleted();
    }
    return {};
}

// Stores values into any row of the set without moving to it or opening an edit. It skips the
// write when the row holds the same values already, and takes its own lock for the length of the
// call unless holdRowIds() covers the row.
Status Recordset::storeRowAt(int row, std::span<const std::pair<int, Value>> values) {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_plan.readOnly())
        return Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető."));
    if (row < 0 || row >= static_cast<int>(m_keys.size()))
        return noCurrentRecord();
    if (values.empty())
        return {};
    const long long rowId = m_keys[row];
    if (Status s = m_database->checkWritable(); !s)
        return s;
    m_storeColumns.clear();
    m_storeParams.clear();
    for (const auto& [position, value] : values) {
        Value stored;
        if (Status s = storedValue(position, value, false, &stored); !s)
            return s;
        m_storeColumns.push_back(m_plan.columns[position].tableColumn);
        m_storeParams.push_back(std::move(stored));
    }
    // A row inside the held range is locked already through the same m_storeLock. Releasing it
    // after this one row would give up the whole range.
    const bool held = rowId >= m_heldFirst && rowId <= m_heldLast;
    if (!held && !m_storeLock.acquire(m_database->path(), m_plan.table->name, rowId))
        return rowLockedElsewhere();
    bool gone = false;
    const Status result = updateRow(rowId, m_storeColumns, m_storeParams, true, &gone);
    if (!held)
        m_storeLock.release();
    if (!result)
        return result;
    // The cached values are stale now. If the row is gone, its key still keeps its place, so the
    // positions of a walk in progress do not shift.
    forgetRow(row);
    return gone ? recordDeleted() : Status();
}

// Updates one row by id through a statement kept for its list of columns. With onlyChanged the
// statement also demands that some value differ. The gone flag comes back true if no such row
// exists, and means something just when the status is good.
Status Recordset::updateRow(long long rowId, const std::vector<int>& columns,
                            const std::vector<Value>& values, bool onlyChanged, bool* gone) {
    // The two forms differ in their text, so they have separate maps. A column list seen for the
    // first time gets an empty statement, which is prepared below.
    db::Statement& stmt = (onlyChanged ? m_changeStatements : m_storeStatements)[columns];
    if (!stmt.valid()) {
        QString text = QStringLiteral("UPDATE ") + m_plan.from + QStringLiteral(" SET ");
        QString changed;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString name = db::quoteIdentifier(m_plan.table->columns[columns[i]].name);
            // Numbered marks let one bound value stand in several places, as the comparison needs.
            // For columns a and b the text is SET a = ?1, b = ?2 WHERE rowid = ?3.
            const QString mark = QStringLiteral("?") + QString::number(i + 1);
            text += (i ? QStringLiteral(", ") : QString()) + name + QStringLiteral(" = ") + mark;
            // Equal as the engine compares them and of the same type: the row would be
            // written with the same bytes.
            if (onlyChanged)
                changed += (i ? QStringLiteral(" OR ") : QString()) + name +
                           QStringLiteral(" IS NOT ") + mark +
                           QStringLiteral(" COLLATE BINARY OR typeof(") + name +
                           QStringLiteral(") IS NOT typeof(") + mark + QLatin1Char(')');
        }
        text += QStringLiteral(" WHERE rowid = ?") + QString::number(columns.size() + 1);
        if (onlyChanged)
            text += QStringLiteral(" AND (") + changed + QLatin1Char(')');
        db::DbError error;
        stmt = m_database->connection().prepare(text, &error);
        // The empty entry is taken out of the map. The reference to it is dead from here on, so
        // the function has to return at once.
        if (!stmt.valid()) {
            (onlyChanged ? m_changeStatements : m_storeStatements).erase(columns);
            return engineError(error);
        }
    }
    for (size_t i = 0; i < values.size(); ++i)
        stmt.bind(static_cast<int>(i) + 1, values[i]);
    stmt.bindInt64(static_cast<int>(values.size()) + 1, rowId);
    const bool failed = stmt.step() == db::Statement::Step::Error;
    const Status result = failed ? engineError(stmt.error()) : Status();
    stmt.reset();
    if (!result)
        return result;
    *gone = m_database->connection().changes() == 0;
    // Zero changes has two meanings when equal values are skipped, and a second query for the row
    // alone tells them apart. Without onlyChanged, zero can just mean that the row is missing.
    if (*gone && onlyChanged) {
        // No row written: the row held those values already, or it is gone.
        if (!m_rowThere.valid()) {
            db::DbError error;
            m_rowThere = m_database->connection().prepare(
                QStringLiteral("SELECT 1 FROM ") + m_plan.from + QStringLiteral(" WHERE rowid = ?"),
                &error);
            if (!m_rowThere.valid())
                return engineError(error);
        }
        m_rowThere.bindInt64(1, rowId);
        const db::Statement::Step step = m_rowThere.step();
        const Status read =
            step == db::Statement::Step::Error ? engineError(m_rowThere.error()) : Status();
        m_rowThere.reset();
        if (!read)
            return read;
        *gone = step != db::Statement::Step::Row;
    }
    // A row that already held the values counts as stored too.
    if (!*gone) {
        ++m_rowStores;
        m_lastStoredRowId = rowId;
        noteTouched();
    }
    return {};
}

// Locks a range of row ids at once, so that a run of storeRowAt() calls needs no lock for each
// row. A range held before is released first, even if the new one cannot be had.
bool Recordset::holdRowIds(long long first, long long last) {
    releaseRowIds();
    if (!m_open || m_plan.readOnly() ||
        !m_storeLock.acquireRange(m_database->path(), m_plan.table->name, first, last))
        return false;
    m_heldFirst = first;
    m_heldLast = last;
    return true;
}

void Recordset::releaseRowIds() {
    if (m_heldLast < m_heldFirst)
        return;
    m_storeLock.release();
    // From 0 to -1 is an empty range: no row id passes the test in storeRowAt(), and a second
    // release does nothing.
    m_heldFirst = 0;
    m_heldLast = -1;
}

// Inserts a row given in the order of the plan's columns. Computed columns are passed over, as
// they have no place in the table.
Status Recordset::insertRow(const std::vector<Value>& values, long long* rowId) {
    if (Status s = m_database->checkWritable(); !s)
        return s;
    QString names;
    QString marks;
    std::vector<Value> params;
    for (size_t i = 0; i < values.size(); ++i) {
        const int column = m_plan.columns[i].tableColumn;
        if (column < 0)
            continue;
        const db::ColumnInfo& info = m_plan.table->columns[column];
        // Left without a value, the column that stands for the row id is filled by SQLite with a
        // new id.
        if (info.rowIdAlias && values[i].isNull())
            continue;
        if (!params.empty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += db::quoteIdentifier(info.name);
        marks += QLatin1Char('?');
        params.push_back(values[i]);
    }
    // SQL allows no empty column list, so a row without values is inserted through DEFAULT VALUES.
    const QString text =
        params.empty()
            ? QStringLiteral("INSERT INTO ") + m_plan.from + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO ") + m_plan.from + QStringLiteral(" (") + names +
                  QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    db::DbError error;
    db::Statement stmt = m_database->connection().prepare(text, &error);
    if (!stmt.valid())
        return engineError(error);
    stmt.bindAll(params);
    // The failure must return first: SQLite's last insert id belongs to the last successful insert
    // on the connection, so after an error it would name another row.
    if (stmt.step() == db::Statement::Step::Error)
        return engineError(stmt.error());
    *rowId = sqlite3_last_insert_rowid(m_database->connection().handle());
    noteTouched();
    return {};
}

// Deletes the current row and leaves the set on its place with the deleted flag on, so the next
// step forward lands on the row that followed. A new row still being added is not a current row
// here.
Status Recordset::deleteRow() {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_plan.readOnly())
        return Status(ErrReadOnly, QStringLiteral("Az objektum nem frissíthető."));
    if (m_editMode == EditMode::Adding || !hasCurrentRow())
        return noCurrentRecord();
    const long long key = m_keys[m_pos];
    if (Status s = m_database->checkWritable(); !s)
        return s;
    // An open edit holds this row's lock already. In the error paths below, a lock is released
    // just when it was taken here, and an edit keeps its own.
    if (m_editMode != EditMode::Editing &&
        !m_lock.acquire(m_database->path(), m_plan.table->name, key))
        return rowLockedElsewhere();
    db::DbError error;
    db::Statement stmt = m_database->connection().prepare(
        QStringLiteral("DELETE FROM ") + m_plan.from + QStringLiteral(" WHERE rowid = ?"), &error);
    if (!stmt.valid()) {
        if (m_editMode != EditMode::Editing)
            m_lock.release();
        return engineError(error);
    }
    stmt.bindInt64(1, key);
    if (stmt.step() == db::Statement::Step::Error) {
        const Status failure = engineError(stmt.error());
        if (m_editMode != EditMode::Editing)
            m_lock.release();
        return failure;
    }
    // With no row deleted, somebody else was faster. The set drops the row either way, and the
    // caller is told.
    const bool gone = sqlite3_changes(m_database->connection().handle()) == 0;
    noteTouched();
    // Cleared before forgetCurrentRow(), which tells the listeners and would let the controls go
    // on showing the typed text.
    if (m_pending)
        m_pending->clear();
    // This also releases the lock, through dropEdit().
    forgetCurrentRow();
    return gone ? recordDeleted() : Status();
}

// Stores the current row before the set is read anew. A failure is first offered to the owner's
// handler; if that returns true, the status is marked as reported.
Status Recordset::storeBeforeReread() {
    Status status = leaveRowForMove();
    if (status)
        return status;
    if (m_rereadRefused && m_rereadRefused(status))
        status.setReported();
    // A row deleted elsewhere will be absent after the reread anyway, so it does not stand in the
    // way. Other errors stop it.
    return status.number() == ErrRecordDeleted ? Status() : status;
}

// The order matters: the store comes first, as the edit and the pending values are dropped
// afterwards. A good load puts the set on its first row and makes earlier bookmarks invalid.
Status Recordset::requery() {
    if (Status s = checkOpen(); !s)
        return s;
    if (Status s = storeBeforeReread(); !s)
        return s;
    dropEdit();
    if (m_pending)
        m_pending->clear();
    if (Status s = load(); !s)
        return s;
    notifyCurrentChanged();
    return {};
}

Status Recordset::close() {
    if (Status s = checkOpen(); !s)
        return s;
    // If the pending edit cannot be stored, the set stays open and nothing is lost.
    if (Status s = writePending(); !s)
        return s;
    dropEdit();
    m_open = false;
    m_keys.clear();
    keysReplaced();
    m_snapshot.clear();
    dropCache();
    // The statements are let go here rather than with the object, so a closed set that is still
    // referred to keeps none of them on the connection.
    m_findQuery = db::Statement();
    m_pointQuery = db::Statement();
    m_rangeQuery = db::Statement();
    m_listQuery = db::Statement();
    m_storeStatements.clear();
    m_changeStatements.clear();
    m_rowThere = db::Statement();
    m_pos = -1;
    m_currentDeleted = false;
    notifyCurrentChanged();
    return {};
}

// A position outside the set gives an empty name; the two functions after this one answer with an
// unknown type and a length of 0.
QString Recordset::fieldName(int position) const {
    if (position < 0 || position >= fieldCount())
        return QString();
    return m_plan.columns[position].name;
}

FieldType Recordset::fieldType(int position) const {
    if (position < 0 || position >= fieldCount())
        return FieldType::Unknown;
    return m_plan.columns[position].type;
}

int Recordset::fieldMaxLength(int position) const {
    if (position < 0 || position >= fieldCount())
        return 0;
    return m_plan.columns[position].maxLength;
}

// A name may come in square brackets: "[Ab]" has 4 characters, and the middle 2 are compared. If
// two columns share a name, the first one answers.
int Recordset::fieldIndex(const QString& name) const {
    const QString bare = name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))
                             ? name.mid(1, name.size() - 2)
                             : name;
    for (int i = 0; i < fieldCount(); ++i)
        if (sameName(m_plan.columns[i].name, bare))
            return i;
    return -1;
}

// A row read computes only the columns somebody reads: a computed column costs nothing
// until it is read. The list names the columns read, and each one's place in a held row.
const sql::Fragment& Recordset::valuesList() const {
    if (m_valuesList)
        return *m_valuesList;
    // When the expressions do not match the columns one to one, single columns cannot be picked
    // out, so the select list is taken whole and the columns count as read.
    const bool whole = m_plan.expressions.size() != m_plan.columns.size();
    sql::Fragment list;
    m_columnSlots.assign(m_plan.columns.size(), -1);
    m_readColumns.clear();
    for (size_t i = 0; i < m_plan.columns.size(); ++i) {
        if (!whole && !m_usedColumns[i])
            continue;
        // Slots number the columns read without gaps. If columns 1 and 3 of four are used,
        // m_readColumns is 1, 3 and m_columnSlots is -1, 0, -1, 1.
        m_columnSlots[i] = static_cast<int>(m_readColumns.size());
        m_readColumns.push_back(static_cast<int>(i));
        if (whole)
            continue;
        const sql::Fragment& expression = m_plan.expressions[i];
        // The list follows "SELECT rowid" directly, so an item brings its own comma, and an empty
        // list still gives a valid statement.
        list.sql += QStringLiteral(", ") + expression.sql;
        list.params.insert(list.params.end(), expression.params.begin(), expression.params.end());
    }
    m_valuesList = whole ? sql::Fragment{QStringLiteral(", ") + m_plan.selectList.sql,
                                         m_plan.selectList.params}
                         : std::move(list);
    return *m_valuesList;
}

// The three statements contain the text of the list, so they go with it. Cached rows are laid out
// by the old slots, and callers must drop those as well.
void Recordset::readColumnsChanged() const {
    m_valuesList.reset();
    m_pointQuery = db::Statement();
    m_rangeQuery = db::Statement();
    m_listQuery = db::Statement();
}

void Recordset::dropCache() const {
    m_blocks.clear();
}

// Looks a row up in the cached blocks, the newest first, and returns its values or null. The
// pointer leads into the block and is good until the cache changes.
const Value* Recordset::heldRow(int row) const {
    const long long key = m_keys[row];
    const size_t columns = m_readColumns.size();
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        if (row < it->start || row >= it->end())
            continue;
        const size_t slot = static_cast<size_t>(row - it->start);
        // The slot must carry the key the set has at that position. It holds -1 if the row was
        // forgotten or the query did not return it.
        if (it->rowIds[slot] != key)
            return nullptr;
        // A set that has read no field yet holds a row by its id alone.
        static const Value noValues[1];
        return columns ? it->values.data() + slot * columns : noValues;
    }
    return nullptr;
}

// Empties the slot but keeps it in the block, so loadBlock() later refills this one row and not
// its neighbours.
void Recordset::forgetRow(int row) const {
    for (CachedBlock& block : m_blocks)
        if (row >= block.start && row < block.end())
            block.rowIds[static_cast<size_t>(row - block.start)] = -1;
}

void Recordset::keepRow(int row, const std::vector<Value>& values) const {
    // The read that failed filled no slot: the newest block holding the row takes the values
    // back, as heldRow() finds them.
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        if (row < it->start || row >= it->end())
            continue;
        const size_t slot = static_cast<size_t>(row - it->start);
        // Values of another width were read for another list of columns and would not fit the
        // slots.
        if (values.size() != m_readColumns.size())
            return;
        std::copy(values.begin(), values.end(),
                  it->values.begin() + static_cast<std::ptrdiff_t>(slot * values.size()));
        it->rowIds[slot] = m_keys[row];
        return;
    }
}

// Keeps the cache in step with a key about to be removed. On deleting row 10, a block of rows 0 to
// 255 loses one slot and the block that began at 256 begins at 255, so the two still meet.
void Recordset::rowDeleted(int row) const {
    const size_t columns = m_readColumns.size();
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (row < it->start) {
            --it->start;
        } else if (row < it->end()) {
            const size_t slot = static_cast<size_t>(row - it->start);
            it->rowIds.erase(it->rowIds.begin() + static_cast<std::ptrdiff_t>(slot));
            const auto values = it->values.begin() + static_cast<std::ptrdiff_t>(slot * columns);
            it->values.erase(values, values + static_cast<std::ptrdiff_t>(columns));
            if (it->rowIds.empty()) {
                it = m_blocks.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Reads the row asked for, usually with its neighbours, into a cached block. It first chooses the
// span of rows, then one of three statements by how the row ids lie, and sorts the results into
// their slots by id. A row the query does not return leaves its slot at -1, and readRow() takes
// that as deleted.
Status Recordset::loadBlock(int row) const {
    const int count = static_cast<int>(m_keys.size());
    // Called before the columns are counted, because building the list is what fills
    // m_readColumns.
    const sql::Fragment& columns = valuesList();
    const size_t columnCount = m_readColumns.size();
    // A row of a block held that was dropped from it (stored or locked since) is read alone:
    // a walk that stores each row it leaves keeps the rest of the block.
    CachedBlock* holder = nullptr;
    int previousEnd = -1; // the end of the nearest block before the row
    int nextStart = -1;   // the start of the nearest block after it
    for (CachedBlock& block : m_blocks) {
        if (row >= block.start && row < block.end())
            holder = &block;
        else if (block.end() <= row)
            previousEnd = std::max(previousEnd, block.end());
        else if (nextStart < 0 || block.start < nextStart)
            nextStart = block.start;
    }
    int first = row;
    int end = row + 1;
    if (!holder) {
        // A scroll goes on from a block held and reads a whole block; a jump elsewhere reads a
        // few rows, as a jump to the first or last row and back should cost little.
        const bool afterBlock = previousEnd >= 0 && row - previousEnd < kBlockRows;
        const bool beforeBlock = nextStart >= 0 && nextStart - row <= kBlockRows;
        const int rows = afterBlock || beforeBlock ? kBlockRows : kJumpRows;
        const int low = std::max(previousEnd, 0);
        const int high = nextStart >= 0 ? nextStart : count;
        // Going upwards, the new block ends where the next one begins: for row 999 before a block
        // at 1000, rows 744 to 999 are read. A row right after a block is read forwards instead.
        if (beforeBlock && row != previousEnd) {
            first = std::max(low, high - rows);
            end = high;
        } else {
            // A jump to row 5000 far from other blocks reads rows 5000 to 5031, or fewer if the
            // set or the next block cuts it short.
            end = std::min(high, row + rows);
        }
        // The block loaded longest ago gives way. This happens before the new one is added, since
        // the pointer to the new block must not be followed by a change of the list.
        if (m_blocks.size() >= kCachedBlocks)
            m_blocks.erase(m_blocks.begin());
        CachedBlock block;
        block.start = first;
        block.rowIds.assign(static_cast<size_t>(end - first), -1);
        block.values.resize(static_cast<size_t>(end - first) * columnCount);
        m_blocks.push_back(std::move(block));
        holder = &m_blocks.back();
    }
    // The slots to fill by row id: a query returns its rows in the engine's order, which need
    // not be the set's, and a range of row ids may hold rows of other parts of the set (or
    // none of it); only the block's own rows are decoded.
    std::vector<std::pair<long long, int>> wanted;
    wanted.reserve(static_cast<size_t>(end - first));
    // The smallest and largest ids are gathered together with the slots, because in a sorted set
    // they need not belong to the first and last row.
    long long low = m_keys[first];
    long long high = low;
    for (int i = first; i < end; ++i) {
        wanted.emplace_back(m_keys[i], i - holder->start);
        low = std::min(low, m_keys[i]);
        high = std::max(high, m_keys[i]);
    }
    std::sort(wanted.begin(), wanted.end());
    const auto readInto = [&](db::Statement& stmt) -> Status {
        db::Statement::Step step;
        while ((step = stmt.step()) == db::Statement::Step::Row) {
            const long long key = stmt.columnInt64(0);
            // Paired with the lowest int, the key sorts before its own entry, so the search stops
            // exactly there if the id is wanted.
            const auto at = std::lower_bound(wanted.begin(), wanted.end(),
                                             std::pair<long long, int>(key, INT_MIN));
            if (at == wanted.end() || at->first != key)
                continue;
            const size_t slot = static_cast<size_t>(at->second);
            Value* values = holder->values.data() + slot * columnCount;
            for (size_t i = 0; i < columnCount; ++i)
                values[i] = stmt.columnValue(static_cast<int>(i) + 1,
                                             m_plan.columns[m_readColumns[i]].type);
            holder->rowIds[slot] = key;
        }
        const Status result =
            step == db::Statement::Step::Error ? engineError(stmt.error()) : Status();
        stmt.reset();
        return result;
    };
    // The parameters of the value list stand first in the text, so those of the condition are
    // numbered after them.
    const int parameterBase = static_cast<int>(columns.params.size());
    const auto prepared = [&](db::Statement& stmt, const QString& condition) -> Status {
        if (!stmt.valid()) {
            db::DbError error;
            stmt = m_database->connection().prepare(QStringLiteral("SELECT rowid") + columns.sql +
                                                        QStringLiteral(" FROM ") + m_plan.from +
                                                        QStringLiteral(" WHERE ") + condition,
                                                    &error);
            if (!stmt.valid())
                return engineError(error);
        }
        for (size_t i = 0; i < columns.params.size(); ++i)
            stmt.bind(static_cast<int>(i) + 1, columns.params[i]);
        return {};
    };
    // A range is used if the ids span less than four times the rows wanted. For 256 rows the limit
    // is 1024: ids from 1000 to 1900 are read as a range, ids from 1000 to 6000 by a list. This
    // bounds the foreign rows stepped over.
    if (end - first > 1 && high - low < 4LL * (end - first)) {
        if (Status s = prepared(m_rangeQuery, QStringLiteral("rowid BETWEEN ? AND ?")); !s)
            return s;
        m_rangeQuery.bindInt64(parameterBase + 1, low);
        m_rangeQuery.bindInt64(parameterBase + 2, high);
        return readInto(m_rangeQuery);
    }
    if (end - first > 1) {
        // Rows spread over the table (a set in another order than the rows' own) are fetched
        // by their row ids in one statement; the places not needed stay Null and match none.
        static const QString list = [] {
            QString marks = QStringLiteral("rowid IN (?");
            // The list has room for the largest block, so one prepared statement serves every size
            // of block.
            for (int i = 1; i < kBlockRows; ++i)
                marks += QStringLiteral(", ?");
            return marks + QLatin1Char(')');
        }();
        if (Status s = prepared(m_listQuery, list); !s)
            return s;
        for (int i = first; i < end; ++i)
            m_listQuery.bindInt64(parameterBase + 1 + (i - first), m_keys[i]);
        return readInto(m_listQuery);
    }
    if (Status s = prepared(m_pointQuery, QStringLiteral("rowid = ?")); !s)
        return s;
    m_pointQuery.bindInt64(parameterBase + 1, m_keys[row]);
    return readInto(m_pointQuery);
}

// Gives a pointer to a row's values in the order of m_readColumns, or of all columns in a
// read-only set. It holds until the cache next changes, so callers copy what they keep.
Status Recordset::readRow(int row, const Value** values) const {
    if (m_plan.readOnly()) {
        *values = m_snapshot[static_cast<size_t>(m_keys[row])].data();
        return {};
    }
    if (const Value* held = heldRow(row)) {
        *values = held;
        return {};
    }
    if (Status s = loadBlock(row); !s)
        return s;
    *values = heldRow(row);
    // The query ran without an error but did not bring the row, so it no longer exists in the
    // table.
    if (!*values)
        return recordDeleted();
    return {};
}

Status Recordset::readField(int row, int position, Value* value) const {
    if (m_plan.readOnly()) {
        *value = m_snapshot[static_cast<size_t>(m_keys[row])][static_cast<size_t>(position)];
        return {};
    }
    // Only the fields read so far are fetched; the first read of another one reads the rows
    // again. A caller that reads field after field (a copy of a whole row) soon gets every
    // field of the table at once; a computed column (a sort key that formats dates) still
    // waits until it is read itself.
    const bool fetched = m_valuesList ? m_columnSlots[position] >= 0
                                      : m_usedColumns[position] ||
                                            m_plan.expressions.size() != m_plan.columns.size();
    if (!fetched) {
        m_usedColumns[position] = true;
        // The count goes up before the comparison, so the thirteenth new field brings in the rest
        // of the table's columns.
        if (++m_columnMisses > kColumnMissesBeforeAll)
            for (size_t i = 0; i < m_usedColumns.size(); ++i)
                if (m_plan.columns[i].tableColumn >= 0)
                    m_usedColumns[i] = true;
        readColumnsChanged();
        // Held rows are laid out for the former list, and reading them through the new slots would
        // return the wrong field.
        dropCache();
    }
    const Value* values = nullptr;
    // The slot is looked up after this call, because the read may be what builds the list and
    // assigns it.
    if (Status s = readRow(row, &values); !s)
        return s;
    *value = values[m_columnSlots[position]];
    return {};
}

// Reads any row without moving to it. The answer is the stored value, even for a row being edited.
Status Recordset::fieldAt(int row, int position, Value* value) const {
    if (Status s = checkOpen(); !s)
        return s;
    if (row < 0 || row >= static_cast<int>(m_keys.size()))
        return noCurrentRecord();
    if (position < 0 || position >= fieldCount())
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem."));
    return readField(row, position, value);
}

Status Recordset::field(int position, Value* value) const {
    if (Status s = checkOpen(); !s)
        return s;
    if (position < 0 || position >= fieldCount())
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem."));
    // The new row has no key yet, so its values come from memory. This test must precede the one
    // for a current row, as a row can be added to an empty set.
    if (m_editMode == EditMode::Adding) {
        *value = m_newRow[position];
        return {};
    }
    if (!hasCurrentRow())
        return noCurrentRecord();
    // A value assigned in this edit hides the stored one until update(). The controls' pending
    // edit is not looked at here.
    if (m_editMode == EditMode::Editing)
        for (const auto& change : m_editValues)
            if (change.first == position) {
                *value = change.second;
                return {};
            }
    return readField(m_pos, position, value);
}

// Returns the current row's fields as the cache holds them, without a query. The result is empty
// if the row is not cached, which is so for a read-only set, and it names just the columns read so
// far.
std::vector<std::pair<QString, Value>> Recordset::rowAsRead() const {
    std::vector<std::pair<QString, Value>> row;
    if (!m_open || m_editMode == EditMode::Adding || !hasCurrentRow())
        return row;
    const Value* held = heldRow(m_pos);
    if (!held)
        return row;
    for (size_t slot = 0; slot < m_readColumns.size(); ++slot)
        row.emplace_back(m_plan.columns[m_readColumns[slot]].name, held[slot]);
    return row;
}

// Unlike field(), this passes over values assigned during an edit and answers with what the row
// holds in the table.
Status Recordset::storedField(const QString& name, Value* value) const {
    if (Status s = checkOpen(); !s)
        return s;
    const int position = fieldIndex(name);
    if (position < 0)
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem."));
    if (m_editMode == EditMode::Adding || !hasCurrentRow())
        return noCurrentRecord();
    return readField(m_pos, position, value);
}

Status Recordset::field(const QString& name, Value* value) const {
    const int position = fieldIndex(name);
    if (position < 0)
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem: ") + name);
    return field(position, value);
}

Status Recordset::setField(int position, const Value& value) {
    if (Status s = checkOpen(); !s)
        return s;
    if (m_editMode == EditMode::None)
        return Status(ErrNotEditing, QStringLiteral("Frissítés AddNew vagy Edit nélkül."));
    Value stored;
    // Converted on assignment, so a value that does not fit fails here and not later in update().
    // The converted value is also what field() returns meanwhile.
    if (Status s = storedValue(position, value, false, &stored); !s)
        return s;
    if (m_editMode == EditMode::Adding) {
        m_newRow[position] = stored;
        return {};
    }
    for (auto& change : m_editValues)
        if (change.first == position) {
            change.second = stored;
            return {};
        }
    m_editValues.emplace_back(position, stored);
    return {};
}

Status Recordset::setField(const QString& name, const Value& value) {
    const int position = fieldIndex(name);
    if (position < 0)
        return Status(ErrItemNotFound, QStringLiteral("A gyűjteményben nincs ilyen elem: ") + name);
    return setField(position, value);
}

// Opens a second set over the same source, with this set's sort order if it has one. The new set
// has its own keys, position and edit.
std::unique_ptr<Recordset> Recordset::openRecordset(Status* status) const {
    if (Status s = checkOpen(); !s) {
        if (status)
            *status = s;
        return nullptr;
    }
    sql::SelectPlan plan = m_plan;
    if (!m_sort.trimmed().isEmpty()) {
        sql::TranslateError error;
        const auto order = sql::translateSort(m_sort, *m_plan.table, &error, &m_plan);
        if (!order) {
            if (status)
                *status = Status(ErrItemNotFound, error.message);
            return nullptr;
        }
        // Just the ordering is replaced; the filter and the row limit stay as in this set's plan.
        plan.orderBy = *order;
    }
    std::unique_ptr<Recordset> set(new Recordset(m_database, m_source, std::move(plan)));
    // If the load fails, the half-made set is destroyed on return, and its destructor takes it off
    // the database's list.
    if (Status s = set->load(); !s) {
        if (status)
            *status = s;
        return nullptr;
    }
    if (status)
        *status = {};
    return set;
}

} // namespace vantor
