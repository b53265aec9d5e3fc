#include "RecordsetModel.h"

#include "core/HungarianFormat.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QScopedValueRollback>

#include <sqlite3.h>

#include <algorithm>

namespace vantor::ui {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel() {
    if (m_dataSource) {
        m_dataSource->removeListener(m_listener);
        m_dataSource->removeListener(m_pendingListener);
    }
}

void RecordsetModel::setDataSource(DataSource* dataSource) {
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource) {
        m_dataSource->removeListener(m_listener);
        m_dataSource->removeListener(m_pendingListener);
    }
    m_dataSource = dataSource;
    m_listener = m_dataSource ? m_dataSource->addCurrentChangedListener([this] { follow(); }) : 0;
    m_pendingListener = m_dataSource ? m_dataSource->addPendingEditListener(
                                           [this](const QString&) { showCurrentRowAgain(); })
                                     : 0;
    refresh();
}

// An edit of a bound control (or one dropped) shows in the current row's cells at once. The
// cell being typed into is left alone: its editor shows the text, cursor and all.
void RecordsetModel::showCurrentRowAgain() {
    if (m_staging || m_currentRow < 0 || m_currentRow >= m_rowCount || m_columns.empty())
        return;
    emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

void RecordsetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    resolveColumns();
    endResetModel();
    emit currentRowChanged(m_currentRow);
}

int RecordsetModel::fieldPosition(int column) const {
    if (column < 0 || column >= static_cast<int>(m_positions.size()))
        return -1;
    return m_positions[column];
}

Recordset* RecordsetModel::openSet() const {
    Recordset* set = m_dataSource ? m_dataSource->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

void RecordsetModel::resolveColumns() {
    m_positions.assign(m_columns.size(), -1);
    if (!m_set)
        return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_positions[i] = m_set->fieldIndex(m_columns[i].dataField);
}

void RecordsetModel::refresh() {
    beginResetModel();
    m_set = openSet();
    m_source = m_set ? m_set->recordSource() : QString();
    m_rowCount = m_set ? m_set->recordCount() : 0;
    m_currentRow = m_set && m_set->hasCurrentRow() ? m_set->currentIndex() : -1;
    resolveColumns();
    endResetModel();
    emit currentRowChanged(m_currentRow);
}

// Told after every change of the data source's set or current row. The listener cannot say
// what changed, so the model works it out: another set (or the same address reopened from
// another source) resets; rows appended by update() or removed by deleteRow() are reported
// as such; otherwise only values may have changed (a written edit, a requery).
void RecordsetModel::follow() {
    Recordset* set = openSet();
    const int count = set ? set->recordCount() : 0;
    const int current = set && set->hasCurrentRow() ? set->currentIndex() : -1;
    if (set != m_set || (set && set->recordSource() != m_source)) {
        beginResetModel();
        m_set = set;
        m_source = set ? set->recordSource() : QString();
        m_rowCount = count;
        resolveColumns();
        endResetModel();
    } else if (count > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, count - 1);
        m_rowCount = count;
        endInsertRows();
    } else if (count < m_rowCount) {
        const bool deletedCurrent = count == m_rowCount - 1 && m_currentRow >= 0 && current < 0 &&
                                    set && set->currentIndex() == m_currentRow;
        if (deletedCurrent) {
            // The view moves its current cell off the removed row by itself; that is no
            // choice of the user and must not move the set.
            m_removingRows = true;
            beginRemoveRows(QModelIndex(), m_currentRow, m_currentRow);
            m_rowCount = count;
            endRemoveRows();
            m_removingRows = false;
        } else {
            beginResetModel();
            m_rowCount = count;
            endResetModel();
        }
    }
    // Since the last notification, when the set is the same and nothing was written through
    // its file but (at most) this set's store of the row then current, only that row and the
    // row now current can look different: the view repaints those two, not every row.
    const long long changes = writeCount(set);
    const uint64_t generation = set ? set->generation() : 0;
    const uint64_t stores = set ? set->rowStores() : 0;
    bool twoRows = set && set == m_shownSet && generation == m_shownGeneration &&
                   count == m_shownCount && changes >= 0 && m_shownChanges >= 0;
    if (twoRows && changes != m_shownChanges)
        twoRows = changes - m_shownChanges == 1 && stores - m_shownStores == 1 &&
                  set->lastStoredRowId() == m_shownRowId && m_shownRowId >= 0;
    const int left = m_currentRow;
    m_shownSet = set;
    m_shownGeneration = generation;
    m_shownChanges = changes;
    m_shownStores = stores;
    m_shownCount = count;
    m_shownRowId = set ? set->rowId() : -1;
    m_currentRow = current;
    if (m_rowCount > 0 && !m_columns.empty()) {
        if (!twoRows) {
            emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
        } else {
            for (int row : {left, current})
                if (row >= 0 && row < m_rowCount)
                    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
    emit currentRowChanged(current);
}

long long RecordsetModel::writeCount(const Recordset* set) {
    if (!set || !set->database())
        return -1;
    return sqlite3_total_changes64(set->database()->connection().handle());
}

Status RecordsetModel::moveTo(int row) {
    if (!m_set)
        return Status(ErrNoRecordset,
                      QStringLiteral("Az objektum érvénytelen vagy nincs megnyitva."));
    return m_set->moveTo(row);
}

QString RecordsetModel::cellText(int row, int column) const {
    const int position = fieldPosition(column);
    if (!m_set || position < 0 || row < 0 || row >= m_rowCount)
        return QString();
    if (const Value* pending = pendingValue(row, position))
        return pending->toDisplayText();
    ++m_stats.fieldReads;
    m_stats.lowestRow = m_stats.lowestRow < 0 ? row : std::min(m_stats.lowestRow, row);
    m_stats.highestRow = std::max(m_stats.highestRow, row);
    Value value;
    if (!m_set->fieldAt(row, position, &value).ok())
        return QString();
    return value.toDisplayText();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = cellText(index.row(), index.column());
        const int decimals = m_columns[static_cast<size_t>(index.column())].decimals;
        if (decimals < 0)
            return text;
        const std::optional<double> number = parseNumber(text);
        return number ? formatFixed(*number, decimals) : text;
    }
    case Qt::EditRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const int position = fieldPosition(index.column());
        if (m_set && position >= 0 && isNumericType(m_set->fieldType(position)))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(m_columns.size()))
        return m_columns[section].caption;
    return QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if (m_set && !m_set->readOnly() && fieldPosition(column) >= 0 && m_columns[column].editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const bool changed = index.isValid() && text != cellText(index.row(), index.column());
    if (!stageEdit(index, text))
        return false;
    if (changed)
        emit dataChanged(index, index);
    return true;
}

bool RecordsetModel::stageEdit(const QModelIndex& index, const QString& text) {
    // The view commits an open editor when it moves its current cell off a row being removed
    // (another user deleted it): that text was refused with the row and must not become an
    // edit of the set, which has no current row until the user picks one.
    if (m_removingRows || !(flags(index) & Qt::ItemIsEditable) || !m_dataSource ||
        index.row() != m_currentRow)
        return false;
    if (text == cellText(index.row(), index.column()))
        return true;
    const int position = fieldPosition(index.column());
    const QScopedValueRollback staging(m_staging, true);
    m_dataSource->setPendingValue(m_set->fieldName(position), Value::text(text));
    return true;
}

void RecordsetModel::dropEdits() {
    if (m_dataSource)
        m_dataSource->dropPendingEdit();
}

// The pending edit belongs to the current row, except while a new row is being added (the
// bound controls show that one, the grid the rows stored).
const Value* RecordsetModel::pendingValue(int row, int position) const {
    if (row != m_currentRow || !m_dataSource || !m_dataSource->hasPendingEdit() ||
        m_set->editMode() == Recordset::EditMode::Adding)
        return nullptr;
    return m_dataSource->pendingEdit().find(m_set->fieldName(position));
}

} // namespace vantor::ui
