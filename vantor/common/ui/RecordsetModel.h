#pragma once

#include "core/Value.h"
#include "recordset/Status.h"

#include <QAbstractTableModel>
#include <QString>

#include <map>
#include <vector>

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::ui {

// One column of a grid as the window's layout gives it.
struct GridColumn {
    QString caption;       // the header text
    QString dataField;     // the field of the data source's rows shown in the column
    int widthTwips = 0;    // 0: the grid's default width
    bool editable = false; // whether typing into the column's cells is allowed
    int decimals = -1;     // numbers shown with this many decimals (not while edited); -1: as read
    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

// The rows of a data source's current set as a table, in the columns of a layout. Rows are
// read on demand (only the cells a view asks for), values are shown as text, and the model
// follows every change of the data source's set and current row. Edits of cells become the
// data source's pending edit of the current row, written by the next move as the layer does;
// the cells of the current row show that edit, whoever made it.
// The data source must outlive the model, or be detached with setDataSource(nullptr) first.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What the model has read from the set since the last resetReadStats(), for tests and
    // benchmarks: the number of field reads and the lowest and highest row index read.
    struct ReadStats {
        long long fieldReads = 0;
        int lowestRow = -1;
        int highestRow = -1;
    };

    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    // Shows the set of a data source and follows it; nullptr detaches.
    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return m_dataSource; }
    // The open set shown now, or nullptr.
    Recordset* recordset() const { return m_set; }

    // The columns, in order; the fields are looked up by name in each set shown.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    // The position in the set of a column's field; -1 when the set lacks it or has none.
    int fieldPosition(int column) const;

    // Re-reads the data source's set from scratch (the grid's Refresh).
    void refresh();
    // The index of the data source's current row; -1 when no row is current.
    int currentRow() const { return m_currentRow; }
    // True while rows are being taken out of the view (a deleted current row).
    bool removingRows() const { return m_removingRows; }
    // Makes a row current through the set; the pending edit is written first and a failed
    // write leaves the current row where it was.
    Status moveTo(int row);
    // A cell as shown: numbers with the decimal comma, dates short, Null empty; a cell edited
    // in the current row shows the edit until it is written or dropped.
    QString cellText(int row, int column) const;

    const ReadStats& readStats() const { return m_stats; }
    void resetReadStats() { m_stats = ReadStats(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit of a cell of the current row in an editable column: kept as the data source's
    // pending edit. An unchanged text makes no edit; other rows refuse, and so does the row
    // being taken out of the view (its editor's text has no row left to go to).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Keeps the text of a cell editor that is still open as the pending edit, as setData()
    // does; the bound controls show it, the views are not told (the editor shows it).
    bool stageEdit(const QModelIndex& index, const QString& text);
    // Drops the data source's pending edit (only the grid had made one); the row shows as
    // stored.
    void dropEdits();

signals:
    // The data source's current row after any change of the set or of the row (-1: none);
    // emitted once the model itself has followed the change.
    void currentRowChanged(int row);

private:
    void follow();
    // The rows written so far through the connection of the set's file; -1 without a set.
    static long long writeCount(const Recordset* set);
    void resolveColumns();
    Recordset* openSet() const;
    void showCurrentRowAgain();
    // The pending edit of a field as the cell of that row shows it; nullptr when none.
    const Value* pendingValue(int row, int position) const;

    DataSource* m_dataSource = nullptr;
    int m_listener = 0;
    int m_pendingListener = 0;
    bool m_staging = false; // a cell editor's text is becoming the pending edit
    std::vector<GridColumn> m_columns;
    std::vector<int> m_positions;
    Recordset* m_set = nullptr;
    // What the last notification saw: the set, its loading, the rows written through its
    // file, the set's own stores, its row count and the row id of its current row.
    const Recordset* m_shownSet = nullptr;
    uint64_t m_shownGeneration = 0;
    long long m_shownChanges = -1;
    uint64_t m_shownStores = 0;
    int m_shownCount = -1;
    long long m_shownRowId = -1;
    QString m_source;
    int m_rowCount = 0;
    int m_currentRow = -1;
    mutable ReadStats m_stats;
    bool m_removingRows = false;
};

} // namespace vantor::ui
