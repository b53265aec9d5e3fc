#pragma once

#include "ui/Binder.h"
#include "ui/InputRules.h"
#include "ui/RecordsetModel.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace vantor {
class DataSource;
} // namespace vantor

namespace vantor::ui {

class CaptionHeader;
class GridSelectionModel;

// One typed key as a grid's key-press hook sees it. Setting code to 0 drops the key; setting
// another character code types that character instead.
struct GridKey {
    int code = 0;                    // the character typed; 8 for Backspace
    int column = -1;                 // the current column, -1 without a current cell
    std::optional<QString> cellText; // the current cell's text (while editing, the editor's)
};

// The bound data grid: the rows of a data source's set, one line a row, in the columns of the
// window's layout, with a title line (the grid's caption, wrapped when it is longer than the
// grid is wide) above the column headings (each wrapped onto up to three lines). The
// highlighted line is the data source's current row: selecting a line moves the set there (a
// pending edit that cannot be written is shown with the seam's notice and the highlight stays),
// and every move of the set moves the highlight: at once for the user's moves, once before the
// next event for moves made by code (a walk over the set costs no repainting per row). Rows
// are read only as they are shown. Text typed into a cell is the row's pending edit at once,
// so every move writes it, as it writes the edits of bound boxes; Escape takes it back.
//
// Notifications: clicked() and doubleClicked() (inherited, with the cell's index),
// headerClicked() with the column index, currentCellChanged() after the highlighted cell moved,
// cellEdited() when an edit of a cell on the current row ends, and the key-press hook. Code that
// must run at every single move of the set listens to recordsetModel()'s currentRowChanged().
//
// Window code uses the members below, not QAbstractItemView::currentIndex(), which may lag
// behind a move made by code until the next event.
//
// In a Designer layout the grid is a custom widget (class vantor::ui::DataGrid, header
// "ui/DataGrid.h", extends QTableView) with these dynamic properties:
//   dataSource  the object name of the data control (wired by bindLayout());
//   caption     the title line above the rows (none when empty);
//   columns     a string list, one entry a column, "Caption|DataField|WidthTwips|editable"
//               with optional fields more, "|limit|keyClass|decimals":
//                 Caption    the header text; empty: the field's name;
//                 DataField  the field shown; empty: the caption;
//                 WidthTwips the width in twips (15 to a pixel); empty or 0: the default;
//                            a heading wraps onto up to three lines, and a column too
//                            narrow for its heading even so is widened to show it whole;
//                 editable   "1" or "true" lets the user type into the cells; empty: read only;
//                 limit      the most characters a cell takes by typing (GridCellLimit);
//                 keyClass   a key class name of InputRules.h ("DecimalComma", ...);
//                 decimals   numbers shown with that many decimals ("2": 10.4 shows 10,40);
//                            a cell being edited holds the number as it reads;
//               e.g. "Távolság Km|TávolságKm|1200|1|50|DecimalComma", "FRSZ", "|recordID|900";
//   atLimit     "Empty", "BackspaceComma" or "BackspaceCommaPoint": when set, the grid filters
//               typed keys with the columns' limits (a column without a limit has limit 0).
class DataGrid : public QTableView, public DataBindable {
    Q_OBJECT
    Q_PROPERTY(QStringList columns READ columnSpecs WRITE setColumnSpecs)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString atLimit READ atLimitName WRITE setAtLimitName)

public:
    // Called for each typed key (a character or Backspace) before it reaches the cell.
    using KeyPressHook = std::function<void(GridKey&)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Shows a data source's set and follows it; nullptr detaches.
    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const;
    // Binds to a data control of the layout and lets go of it when the control detaches.
    void bindDataSource(DataControl* control, const QString& dataField) override;
    // The model over the data source's set.
    RecordsetModel* recordsetModel() const { return m_model; }

    // The layout's columns: captions, fields, widths and the allow-edit flags.
    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& columns() const;
    // The columns in the layout's text form (see above); entries that do not parse are skipped.
    QStringList columnSpecs() const { return m_specs; }
    void setColumnSpecs(const QStringList& entries);

    // The title line above the rows; empty hides it.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Whether the column headings show under the title line (they do unless set off).
    void setHeadingsShown(bool shown);
    bool headingsShown() const;
    QColor backColor() const;
    void setBackColor(const QColor& color);
    // Sets the grid's width in pixels, keeping its height.
    void setWidth(int pixels);

    // Shows the data source's set again; callers refresh the grid after they refresh or
    // replace the set.
    void refresh();
    // The index of the current column, -1 when no cell is current.
    int currentColumn() const;
    // Makes a column of the current row current; false without a current row.
    bool setCurrentColumn(int column);
    // The text of the current cell (the editor's text while a cell is being edited), nullopt
    // when no cell is current.
    std::optional<QString> currentCellText() const;
    // Sets the text of the current cell as an edit of the user would (the pending edit of the
    // current row); false without a current cell or in a column that takes no edits.
    bool setCurrentCellText(const QString& text);
    // True while a cell's editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // The field (DataField) of a column, empty for an index out of range.
    QString dataField(int column) const;
    // What a cell of the rows shown reads on the screen: its whole text, or as much of it as
    // the visible part of its column holds followed by an ellipsis, never a shorter text that
    // reads as another value (a number cut at the grid's edge).
    QString shownText(int row, int column) const;

    // The window's key-press hook; the cell limits then test the key it leaves.
    void setKeyPressHook(KeyPressHook hook) { m_keyHook = std::move(hook); }
    // Typing limits of the columns (GridCellLimit); nullopt removes them.
    void setCellLimits(std::optional<GridCellLimits> limits) { m_limits = std::move(limits); }
    QString atLimitName() const { return m_atLimitName; }
    void setAtLimitName(const QString& name);

signals:
    // A click on a column header, with the column's index (0 for the first).
    void headerClicked(int column);
    // The current cell moved; the previous row and column (-1 when there was none).
    void currentCellChanged(int previousRow, int previousColumn);
    // An edit of a cell of the column became the data source's pending edit.
    void cellEdited(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Typing never jumps to a row whose text starts with the key.
    void keyboardSearch(const QString& search) override;
    // Escape in a cell editor takes back what was typed, the pending edit included.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridSelectionModel;
    friend class GridDelegate;
    bool allowCurrentChange(const QModelIndex& index);
    void scheduleFollow();
    // Puts the highlight on the data source's current row now.
    void followCurrentRow();
    // The layout's widths, each widened where its heading would not show whole in three lines.
    void applyColumnWidths();
    // Where a cell's text is drawn: the part of the cell inside the viewport, less margins.
    QRect cellTextRect(const QRect& cell) const;
    QString fittedText(const QString& text, const QFontMetrics& metrics, int width) const;
    void rebuildLimits();
    // Runs the limits and the hook on a typed key; the code to type, 0 to drop.
    int filterKey(int code, const std::optional<QString>& cellText);
    // The most characters the field of a column stores; 0 when unbounded or unknown.
    int fieldLength(int column) const;
    void editorCreated(QWidget* editor, const QModelIndex& index);
    void editorCommitted(const QModelIndex& index);

    RecordsetModel* m_model = nullptr;
    GridSelectionModel* m_selection = nullptr;
    CaptionHeader* m_header = nullptr;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    QString m_editStartText;
    bool m_pendingBeforeEdit = false;
    QPointer<DataControl> m_control;
    QStringList m_specs;
    QString m_caption;
    QString m_atLimitName;
    std::vector<std::optional<int>> m_specLimits;
    std::vector<std::optional<KeyClass>> m_specClasses;
    std::optional<GridCellLimits> m_limits;
    KeyPressHook m_keyHook;
    bool m_following = false;
    bool m_followScheduled = false;
    bool m_retyping = false;
};

// Parses one column entry of the layout's text form; nullopt when it is not one.
std::optional<GridColumn> parseGridColumn(const QString& entry);
// The text form of a column.
QString formatGridColumn(const GridColumn& column);

} // namespace vantor::ui
