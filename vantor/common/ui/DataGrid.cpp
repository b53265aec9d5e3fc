#include "DataGrid.h"

#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QtDebug>

namespace vantor::ui {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kRecordSelectorWidth = 16;
constexpr int kBackspace = 8;

// The character a key event types (Backspace as 8), or 0 for keys that type nothing:
// arrows, Delete, Enter, Tab, Escape and shortcuts.
int typedCode(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace)
        return kBackspace;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if (!altGr && (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    const QString text = event->text();
    if (text.size() != 1)
        return 0;
    const char16_t c = text.at(0).unicode();
    return c < 32 || c == 127 ? 0 : c;
}

// A key event that types another character in place of the original one.
QKeyEvent retypedEvent(const QKeyEvent* original, int code) {
    if (code == kBackspace)
        return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    const QChar c(static_cast<char16_t>(code));
    const int key = c.unicode() < 256 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    return QKeyEvent(QEvent::KeyPress, key, original->modifiers() & Qt::ShiftModifier, QString(c));
}

struct ParsedColumn {
    GridColumn column;
    std::optional<int> limit;
    std::optional<KeyClass> keyClass;
};

std::optional<ParsedColumn> parseColumnEntry(const QString& entry) {
    const QStringList parts = entry.split(QLatin1Char('|'));
    if (parts.size() > 7)
        return std::nullopt;
    ParsedColumn parsed;
    GridColumn& column = parsed.column;
    column.caption = parts.value(0).trimmed();
    column.dataField = parts.value(1).trimmed();
    if (column.caption.isEmpty())
        column.caption = column.dataField;
    if (column.dataField.isEmpty())
        column.dataField = column.caption;
    if (column.dataField.isEmpty())
        return std::nullopt;
    bool ok = true;
    const QString width = parts.value(2).trimmed();
    column.widthTwips = width.isEmpty() ? 0 : width.toInt(&ok);
    if (!ok || column.widthTwips < 0)
        return std::nullopt;
    const QString editable = parts.value(3).trimmed().toLower();
    if (editable == QLatin1String("1") || editable == QLatin1String("true") ||
        editable == QLatin1String("editable"))
        column.editable = true;
    else if (!editable.isEmpty() && editable != QLatin1String("0") &&
             editable != QLatin1String("false"))
        return std::nullopt;
    const QString limit = parts.value(4).trimmed();
    if (!limit.isEmpty()) {
        parsed.limit = limit.toInt(&ok);
        if (!ok || *parsed.limit < 0)
            return std::nullopt;
    }
    const QString decimals = parts.value(6).trimmed();
    if (!decimals.isEmpty()) {
        column.decimals = decimals.toInt(&ok);
        if (!ok || column.decimals < 0)
            return std::nullopt;
    }
    const QString keyClass = parts.value(5).trimmed();
    if (!keyClass.isEmpty()) {
        parsed.keyClass = keyClassFromName(keyClass);
        if (!parsed.keyClass)
            return std::nullopt;
    }
    return parsed;
}

std::optional<AtLimitSet> atLimitFromName(const QString& name) {
    if (name == QLatin1String("Empty"))
        return AtLimitSet::Empty;
    if (name == QLatin1String("BackspaceComma"))
        return AtLimitSet::BackspaceComma;
    if (name == QLatin1String("BackspaceCommaPoint"))
        return AtLimitSet::BackspaceCommaPoint;
    return std::nullopt;
}

// Headings wrap onto this many lines at most; a column too narrow for that is widened.
constexpr int kMostHeadingLines = 3;
// Room above and below a heading's lines, and around the title line.
constexpr int kHeadingPadding = 3;

// The widest word of a text: the least width that wraps it without cutting a word.
int widestWord(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max({widest, metrics.horizontalAdvance(word),
                           metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, word).width()});
    return widest;
}

// The lines a text takes wrapped at word boundaries into a width.
int wrappedLines(const QFontMetrics& metrics, const QString& text, int width) {
    if (text.trimmed().isEmpty())
        return 1;
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::TextWordWrap, text);
    // The bounds can be a pixel or two taller than the lines' spacing: round, not up.
    return std::max(1, (bounds.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing());
}

} // namespace

// The column header with the grid's title line above the sections. A title line too long for
// the grid wraps onto more lines; a heading too long for its column wraps onto up to three
// lines, and the sections take the height of the tallest heading.
class CaptionHeader : public QHeaderView {
public:
    explicit CaptionHeader(QTableView* grid)
        : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    void setCaption(const QString& caption) {
        m_caption = caption;
        updateGeometry();
        viewport()->update();
    }

    // The title line's width: the grid's inside less the record selectors and a vertical
    // scroll bar, whether or not one shows, so that the title does not reflow as rows come
    // and go.
    int captionWidth() const {
        const QHeaderView* selectors = m_grid->verticalHeader();
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
        return std::max(1, m_grid->width() - 2 * m_grid->frameWidth() -
                               (selectors->isHidden() ? 0 : selectors->width()) - scrollBar -
                               2 * kHeadingPadding);
    }
    int captionHeight() const {
        if (m_caption.isEmpty())
            return 0;
        return wrappedLines(fontMetrics(), m_caption, captionWidth()) * fontMetrics().lineSpacing() +
               2 * kHeadingPadding;
    }

    int headingMargin() const { return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this); }
    QString heading(int logicalIndex) const {
        return model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    }
    // The lines a heading takes in its section now.
    int headingLines(int logicalIndex) const {
        return wrappedLines(fontMetrics(), heading(logicalIndex),
                            sectionSize(logicalIndex) - 2 * headingMargin());
    }
    // The least width at or above the given one in which a heading shows whole.
    int headingWidth(const QString& text, int width) const {
        const QFontMetrics metrics = fontMetrics();
        const int margins = 2 * headingMargin();
        width = std::max(width, widestWord(metrics, text) + margins);
        while (wrappedLines(metrics, text, width - margins) > kMostHeadingLines)
            width += metrics.averageCharWidth() * 2;
        return width;
    }

    void setHeadingsShown(bool shown) {
        m_headingsShown = shown;
        updateGeometry();
        viewport()->update();
    }
    bool headingsShown() const { return m_headingsShown; }

    int sectionsHeight() const {
        if (!m_headingsShown)
            return 0;
        int lines = 1;
        for (int i = 0; i < count(); ++i)
            if (!isSectionHidden(i) && sectionSize(i) > 0)
                lines = std::max(lines, std::min(headingLines(i), kMostHeadingLines));
        return std::max(QHeaderView::sizeHint().height(),
                        lines * fontMetrics().lineSpacing() + 2 * kHeadingPadding);
    }

    QSize sizeHint() const override {
        return QSize(QHeaderView::sizeHint().width(), captionHeight() + sectionsHeight());
    }

protected:
    // The sections are never highlighted, so a change of the selected row repaints nothing
    // here (a selected row spans every column, the whole header).
    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        return highlightSections() ? QHeaderView::visualRegionForSelection(selection) : QRegion();
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!m_headingsShown)
            return;
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect.adjusted(0, captionHeight(), 0, 0);
        const QString text = option.text;
        option.text.clear();
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        const int margin = headingMargin();
        painter->save();
        painter->setPen(option.palette.color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                             QPalette::ButtonText));
        painter->setClipRect(option.rect);
        painter->drawText(option.rect.adjusted(margin, 0, -margin, 0),
                          Qt::AlignCenter | Qt::TextWordWrap, text);
        painter->restore();
    }

    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        const int height = captionHeight();
        if (!height)
            return;
        QPainter painter(viewport());
        const QRect strip(0, 0, viewport()->width(), height);
        painter.fillRect(strip, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(strip.bottomLeft(), strip.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(kHeadingPadding, 0, captionWidth(), height),
                         Qt::AlignCenter | Qt::TextWordWrap, m_caption);
    }

    // The title line is no part of any column: presses on it neither click nor resize.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->position().y() >= captionHeight())
            QHeaderView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->position().y() >= captionHeight())
            QHeaderView::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() == Qt::NoButton && event->position().y() < captionHeight()) {
            unsetCursor();
            return;
        }
        QHeaderView::mouseMoveEvent(event);
    }

private:
    QTableView* m_grid;
    QString m_caption;
    bool m_headingsShown = true;
};

// Keeps the selection on the data source's current row and asks the grid before the current
// cell moves to another row, so that a refused move leaves the highlight where it was.
class GridSelectionModel : public QItemSelectionModel {
public:
    GridSelectionModel(RecordsetModel* model, DataGrid* grid)
        : QItemSelectionModel(model, grid), m_model(model), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override {
        if (m_grid->allowCurrentChange(index))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        select(QItemSelection(index, index), command);
    }

    void select(const QItemSelection&, QItemSelectionModel::SelectionFlags) override {
        QItemSelection wanted;
        const int row = m_model->currentRow();
        if (row >= 0 && m_model->columnCount() > 0)
            wanted.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
        if (selection() != wanted)
            QItemSelectionModel::select(wanted, QItemSelectionModel::ClearAndSelect);
    }

private:
    RecordsetModel* m_model;
    DataGrid* m_grid;
};

// The default editors, made known to the grid so that its key filter sees their keys and a
// move of the row can commit them first.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            m_grid->editorCreated(editor, index);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        m_grid->editorCommitted(index);
    }

    // A cell is one line of text: it is drawn here with one layout of its text, where the
    // style's general item drawing lays the text out twice, to place it and to draw it. A grid
    // walked row by row repaints two rows of cells at every move.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyleOptionViewItem::ViewItemFeatures others =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
            QStyleOptionViewItem::WrapText;
        if ((item.features & others) || (item.state & QStyle::State_Editing) ||
            item.text.contains(QLatin1Char('\n'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = item.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        painter->setClipRect(item.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
        QPalette::ColorGroup group =
            item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = item.state & QStyle::State_Selected;
        painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        const QRect textRect = m_grid->cellTextRect(item.rect);
        painter->drawText(textRect, static_cast<int>(item.displayAlignment) | Qt::TextSingleLine,
                          m_grid->fittedText(item.text, item.fontMetrics, textRect.width()));
        if (item.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(item);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, widget);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = item.palette.color(
                item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    m_header = new CaptionHeader(this);
    setHorizontalHeader(m_header);
    m_model = new RecordsetModel(this);
    setModel(m_model);
    QItemSelectionModel* defaultSelection = selectionModel();
    m_selection = new GridSelectionModel(m_model, this);
    setSelectionModel(m_selection);
    delete defaultSelection;
    setItemDelegate(new GridDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(kRecordSelectorWidth);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);

    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // A column made narrower may need more lines for its heading.
    connect(m_header, &QHeaderView::sectionResized, this, [this] { updateGeometries(); });
    connect(m_model, &RecordsetModel::currentRowChanged, this, &DataGrid::scheduleFollow);
    // The title line stays put while the sections scroll under it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header->viewport(),
            qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSource(DataSource* dataSource) {
    m_model->setDataSource(dataSource);
}

DataSource* DataGrid::dataSource() const {
    return m_model->dataSource();
}

void DataGrid::bindDataSource(DataControl* control, const QString&) {
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    setDataSource(control ? &control->dataSource() : nullptr);
    if (control)
        connect(control, &DataControl::detaching, this, [this] {
            setDataSource(nullptr);
            m_control = nullptr;
        });
}

void DataGrid::setColumns(const std::vector<GridColumn>& columns) {
    m_specs.clear();
    for (const GridColumn& column : columns)
        m_specs << formatGridColumn(column);
    m_specLimits.assign(columns.size(), std::nullopt);
    m_specClasses.assign(columns.size(), std::nullopt);
    m_model->setColumns(columns);
    applyColumnWidths();
    rebuildLimits();
}

const std::vector<GridColumn>& DataGrid::columns() const {
    return m_model->columns();
}

void DataGrid::setColumnSpecs(const QStringList& entries) {
    std::vector<GridColumn> columns;
    m_specLimits.clear();
    m_specClasses.clear();
    for (const QString& entry : entries) {
        const auto parsed = parseColumnEntry(entry);
        if (!parsed) {
            qWarning("DataGrid %s: column entry \"%s\" skipped", qPrintable(objectName()),
                     qPrintable(entry));
            continue;
        }
        columns.push_back(parsed->column);
        m_specLimits.push_back(parsed->limit);
        m_specClasses.push_back(parsed->keyClass);
    }
    m_specs = entries;
    m_model->setColumns(columns);
    applyColumnWidths();
    rebuildLimits();
}

void DataGrid::applyColumnWidths() {
    const std::vector<GridColumn>& columns = m_model->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        const int width = columns[i].widthTwips > 0 ? columns[i].widthTwips / kTwipsPerPixel
                                                    : m_header->defaultSectionSize();
        setColumnWidth(column, m_header->headingWidth(columns[i].caption, width));
    }
    updateGeometries();
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyColumnWidths();
    }
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // A cell's text is placed in the part of the cell that shows (cellTextRect()), so pixels
    // moved by the scroll would leave a cut cell's text beside its text drawn afresh: every
    // cell the grid scrolls is painted again.
    if (dx != 0 || dy != 0)
        viewport()->update();
}

QRect DataGrid::cellTextRect(const QRect& cell) const {
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return cell.intersected(viewport()->rect()).adjusted(margin, 0, -margin, 0);
}

QString DataGrid::fittedText(const QString& text, const QFontMetrics& metrics, int width) const {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

QString DataGrid::shownText(int row, int column) const {
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return QString();
    const QString text = m_model->data(index, Qt::DisplayRole).toString();
    return fittedText(text, fontMetrics(), cellTextRect(visualRect(index)).width());
}

void DataGrid::setAtLimitName(const QString& name) {
    m_atLimitName = name;
    rebuildLimits();
}

void DataGrid::rebuildLimits() {
    if (m_atLimitName.isEmpty())
        return;
    const auto atLimit = atLimitFromName(m_atLimitName);
    if (!atLimit) {
        qWarning("DataGrid %s: unknown at-limit set \"%s\"", qPrintable(objectName()),
                 qPrintable(m_atLimitName));
        m_limits.reset();
        return;
    }
    GridCellLimits limits(*atLimit);
    for (size_t i = 0; i < m_specLimits.size(); ++i)
        if (m_specLimits[i] || m_specClasses[i])
            limits.setColumn(static_cast<int>(i), m_specLimits[i].value_or(0), m_specClasses[i]);
    m_limits = limits;
}

void DataGrid::setCaption(const QString& caption) {
    m_caption = caption;
    m_header->setCaption(caption);
    updateGeometries();
}

void DataGrid::setHeadingsShown(bool shown) {
    m_header->setHeadingsShown(shown);
    updateGeometries();
}

bool DataGrid::headingsShown() const {
    return m_header->headingsShown();
}

QColor DataGrid::backColor() const {
    return ui::backColor(this);
}

void DataGrid::setBackColor(const QColor& color) {
    ui::setBackColor(this, color);
}

void DataGrid::setWidth(int pixels) {
    resize(pixels, height());
}

void DataGrid::refresh() {
    m_model->refresh();
    followCurrentRow();
}

// The current row is the data source's; the column is the view's, the first one when the
// highlight has not caught up with a move yet.
int DataGrid::currentColumn() const {
    if (m_model->currentRow() < 0 || m_model->columnCount() == 0)
        return -1;
    const int column = currentIndex().column();
    return column >= 0 && column < m_model->columnCount() ? column : 0;
}

bool DataGrid::setCurrentColumn(int column) {
    const int row = m_model->currentRow();
    if (row < 0 || column < 0 || column >= m_model->columnCount())
        return false;
    followCurrentRow();
    m_selection->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
    return currentIndex() == m_model->index(row, column);
}

std::optional<QString> DataGrid::currentCellText() const {
    if (m_editor && state() == QAbstractItemView::EditingState) {
        if (const auto* line = qobject_cast<const QLineEdit*>(m_editor.data()))
            return line->text();
        return std::nullopt;
    }
    const int column = currentColumn();
    if (column < 0)
        return std::nullopt;
    return m_model->cellText(m_model->currentRow(), column);
}

bool DataGrid::setCurrentCellText(const QString& text) {
    followCurrentRow();
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !m_model->setData(current, text, Qt::EditRole))
        return false;
    if (m_editor && state() == QAbstractItemView::EditingState)
        itemDelegate()->setEditorData(m_editor, current);
    return true;
}

QString DataGrid::dataField(int column) const {
    const std::vector<GridColumn>& columns = m_model->columns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return QString();
    return columns[column].dataField;
}

bool DataGrid::allowCurrentChange(const QModelIndex& index) {
    if (m_following || m_model->removingRows() || !index.isValid() || !m_model->recordset() ||
        index.row() == m_model->currentRow())
        return true;
    // An open editor belongs to the row being left: its text becomes the pending edit that
    // the move writes.
    if (m_editor && state() == QAbstractItemView::EditingState) {
        QWidget* editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    const Status status = m_model->moveTo(index.row());
    if (status.ok())
        return true;
    showFailure(status);
    return false;
}

// A walk over a set moves the current row thousands of times inside one handler; the highlight
// catches up once, before the next event is handled (nothing is painted in between).
void DataGrid::scheduleFollow() {
    if (m_followScheduled)
        return;
    m_followScheduled = true;
    QMetaObject::invokeMethod(this, &DataGrid::followCurrentRow, Qt::QueuedConnection);
}

void DataGrid::followCurrentRow() {
    m_followScheduled = false;
    const int row = m_model->currentRow();
    QScopedValueRollback<bool> following(m_following, true);
    if (row < 0 || m_model->columnCount() == 0) {
        m_selection->clearCurrentIndex();
        m_selection->select(QItemSelection(), QItemSelectionModel::Clear);
        return;
    }
    int column = currentColumn();
    if (column < 0 || column >= m_model->columnCount())
        column = 0;
    const QModelIndex target = m_model->index(row, column);
    if (currentIndex() != target)
        m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    else
        m_selection->select(target, QItemSelectionModel::ClearAndSelect);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    emit currentCellChanged(previous.isValid() ? previous.row() : -1,
                            previous.isValid() ? previous.column() : -1);
}

int DataGrid::filterKey(int code, const std::optional<QString>& cellText) {
    const int column = currentColumn();
    if (m_keyHook) {
        GridKey key{code, column, cellText};
        m_keyHook(key);
        code = key.code;
        if (code == 0)
            return 0;
    }
    if (m_limits && !m_limits->filterGridKey(column, cellText, QChar(static_cast<char16_t>(code)),
                                             fieldLength(column)))
        return 0;
    return code;
}

int DataGrid::fieldLength(int column) const {
    const Recordset* set = m_model->recordset();
    return set ? set->fieldMaxLength(m_model->fieldPosition(column)) : 0;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (m_followScheduled)
        followCurrentRow();
    const int code = m_retyping ? 0 : typedCode(event);
    if (code == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int result = filterKey(code, currentCellText());
    if (result == 0) {
        event->accept();
        return;
    }
    // The key may open an editor and be passed on to it: it has been filtered already.
    QScopedValueRollback<bool> retyping(m_retyping, true);
    if (result == code) {
        QTableView::keyPressEvent(event);
        return;
    }
    QKeyEvent retyped = retypedEvent(event, result);
    QTableView::keyPressEvent(&retyped);
    event->setAccepted(retyped.isAccepted());
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_editor && !m_retyping) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = typedCode(key);
        if (code != 0) {
            const int result = filterKey(code, currentCellText());
            if (result == 0)
                return true;
            if (result != code) {
                QScopedValueRollback<bool> retyping(m_retyping, true);
                QKeyEvent retyped = retypedEvent(key, result);
                QCoreApplication::sendEvent(watched, &retyped);
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::keyboardSearch(const QString&) {}

// Text typed into a cell is the row's pending edit at once, so that a move made elsewhere (a
// navigation button, a menu command) writes it as it writes the edits of bound boxes.
void DataGrid::editorCreated(QWidget* editor, const QModelIndex& index) {
    m_editor = editor;
    m_editIndex = index;
    m_editStartText = m_model->cellText(index.row(), index.column());
    m_pendingBeforeEdit = dataSource() && dataSource()->hasPendingEdit();
    editor->installEventFilter(this);
    // Nothing pasted makes the cell longer than its field stores.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && fieldLength(index.column()) > 0)
        line->setMaxLength(fieldLength(index.column()));
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        connect(line, &QLineEdit::textEdited, this, [this, line](const QString& text) {
            if (!m_editIndex.isValid())
                return;
            // The first key typed into the row begins its edit, as typing into a bound box
            // does; when the row cannot be edited the cell goes back to what it showed.
            const auto undo = [&] {
                const QSignalBlocker blocker(line);
                line->setText(m_editStartText);
                // A row that went from the set (deleted elsewhere) took its editor with it.
                if (m_editIndex.isValid())
                    closeEditor(line, QAbstractItemDelegate::RevertModelCache);
            };
            const QPersistentModelIndex index = m_editIndex;
            const int cursor = line->cursorPosition();
            const QPointer<QLineEdit> editor(line);
            DataSource* source = dataSource();
            if (source && !beginUserEdit(*source, undo))
                return;
            // The row read again is shown at once, the open editor with it.
            if (!index.isValid() || !editor)
                return;
            const QSignalBlocker blocker(editor.data());
            if (source && source->changedElsewhere(dataField(index.column()))) {
                // Somebody else stored this very field: the key is not applied, the user goes
                // on from what is stored.
                const QString stored = m_model->cellText(index.row(), index.column());
                editor->setText(stored);
                m_editStartText = stored;
                Seam::current().beep();
                return;
            }
            if (editor->text() != text) {
                editor->setText(text);
                editor->setCursorPosition(cursor);
            }
            m_model->stageEdit(index, text);
        });
}

// A cell edit ends in the grid on its own row; an editor closed because code moved the set
// away has had its text written by that move, and the window's checks belong to the new row.
void DataGrid::editorCommitted(const QModelIndex& index) {
    if (index != m_editIndex || index.row() != m_model->currentRow())
        return;
    const QString text = m_model->cellText(index.row(), index.column());
    if (text == m_editStartText)
        return;
    m_editStartText = text;
    emit cellEdited(index.column());
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::RevertModelCache && editor == m_editor &&
        m_editIndex.isValid()) {
        if (m_pendingBeforeEdit)
            m_model->stageEdit(m_editIndex, m_editStartText);
        else
            m_model->dropEdits();
    }
    if (editor == m_editor)
        m_editIndex = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
}

std::optional<GridColumn> parseGridColumn(const QString& entry) {
    const auto parsed = parseColumnEntry(entry);
    if (!parsed)
        return std::nullopt;
    return parsed->column;
}

QString formatGridColumn(const GridColumn& column) {
    return column.caption + QLatin1Char('|') + column.dataField + QLatin1Char('|') +
           (column.widthTwips > 0 ? QString::number(column.widthTwips) : QString()) +
           QLatin1Char('|') + (column.editable ? QStringLiteral("1") : QString()) +
           (column.decimals >= 0 ? QStringLiteral("|||") + QString::number(column.decimals) : QString());
}

} // namespace vantor::ui
