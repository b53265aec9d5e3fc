/*
 * Runs a master-table window whose table, fields and texts come from the Config given at
 * construction. onLoad finds the controls by object name in the form a derived class has built and
 * connects them to the commands, and onActivate then sees to it that there is a row to work on.
 * The commands share the data source of one data control; adding, handing back, printing and
 * leaving first store what was typed into the current row, and a failure there is shown before
 * anything else happens. Deleting and handing back can end in exitCommand, so code after them
 * tests isLoaded before touching a control.
 */
#include "LookAlikeMaster.h"

#include "WorkshopSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundMemoBox.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintBoundReport.h"
#include "ui/Seam.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace vantor::workshop {

namespace {

// The object name a derived form must give its data control. exitCommand repeats it as a literal
// for finishExit, so a rename has to change both places.
const QString kData = QStringLiteral("NyelvData");

} // namespace

LookAlikeMaster::LookAlikeMaster(Config config) : m_config(std::move(config)) {}
LookAlikeMaster::~LookAlikeMaster() = default;

// This class does not know the derived form's type, so the widgets are looked up by name. A form
// used with it needs these names on widgets of these types.
void LookAlikeMaster::onLoad() {
    programValues().CallingForm = m_config.formName;
    auto* newButton = child<QPushButton>(QStringLiteral("Command1"));
    auto* deleteButton = child<QPushButton>(QStringLiteral("Command2"));
    auto* backButton = child<QPushButton>(QStringLiteral("Command3"));
    connect(newButton, &QPushButton::clicked, this, &LookAlikeMaster::newCommand);
    connect(deleteButton, &QPushButton::clicked, this, &LookAlikeMaster::deleteCommand);
    connect(backButton, &QPushButton::clicked, this, &LookAlikeMaster::handBackCommand);
    connect(child<QAction>(QStringLiteral("Mentes")), &QAction::triggered, this,
            &LookAlikeMaster::saveCommand);
    connect(child<QAction>(QStringLiteral("Nyomtat")), &QAction::triggered, this,
            &LookAlikeMaster::printCommand);
    QAction* help = child<QAction>(QStringLiteral("Segedlet"));
    // helpCommand tests the topic again, because it is public and can be called without the menu
    // item.
    help->setEnabled(!m_config.helpTopic.isEmpty());
    connect(help, &QAction::triggered, this, &LookAlikeMaster::helpCommand);
    connect(child<QAction>(QStringLiteral("Kilepes")), &QAction::triggered, this,
            &LookAlikeMaster::exitCommand);
    auto* searchBox = child<QLineEdit>(QStringLiteral("Text1"));
    connect(searchBox, &QLineEdit::textChanged, this, &LookAlikeMaster::search);
    auto* grid = child<ui::DataGrid>(QStringLiteral("DBGrid1"));
    // A click moves on to the description box only when a row is current; without one the box
    // would have no record to edit.
    connect(grid, &QAbstractItemView::clicked, this, [this] {
        if (hasCurrentRow(dataControl(kData)))
            child<QWidget>(QStringLiteral("Text2"))->setFocus();
    });
    // The clicked column number is turned into the field it shows before sorting. m_sort lives as
    // long as the window object, so it can carry its state from one click to the next.
    connect(grid, &ui::DataGrid::headerClicked, this, [this, grid](int column) {
        m_sort.click(dataControl(kData)->dataSource(), grid->dataField(column),
                     [grid] { grid->refresh(); });
    });
    // A bookmark of an earlier opening leads nowhere.
    m_remembered.clear();
}

void LookAlikeMaster::onActivate() {
    // Set again on each activation, since other windows such as RaktarKivetFormX write their own
    // name there when they load.
    programValues().CallingForm = m_config.formName;
    child<ui::DataGrid>(QStringLiteral("DBGrid1"))->refresh();
    EnsureFirstRowOptions options;
    options.question = QStringLiteral("Nincs még adat! Visz fel most új adatot?");
    options.title = QStringLiteral("FIGYELEM!");
    options.icon = ui::NoticeIcon::Question;
    options.moveToFirstRow = true;
    options.newRowCommand = [this] { newCommand(); };
    options.declined = [this] { exitCommand(); };
    // Focus is set here only when rows were already there: newCommand sets it itself for a row it
    // has made, and a declined question runs exitCommand.
    if (EnsureFirstRow(dataControl(kData)->dataSource(), options) == FirstRowResult::HadRows)
        child<QWidget>(QStringLiteral("Text2"))->setFocus();
    // Reached after a declined question too, when exitCommand may already have unloaded the
    // window; log and logKey allow for that.
    log(m_config.enterText);
}

// Gives an empty Value when the window is unloaded or has no current row, so that logging never
// reads a field that is not there.
Value LookAlikeMaster::logKey() const {
    if (!isLoaded() || !hasCurrentRow(dataControl(kData)))
        return Value();
    return NullToZero(currentField(dataControl(kData), m_config.logKeyField));
}

// Once the window is unloaded its RegisztData control is not looked up, and logAction gets a null
// control instead.
void LookAlikeMaster::log(const QString& action) {
    logAction(isLoaded() ? dataControl(QStringLiteral("RegisztData")) : nullptr, m_config.formName,
              action, logKey(), false);
}

// Makes the row in one of two ways: with a keyField in the config NextRecordId creates it with its
// key, otherwise the row is added here with only an empty description. The jobs master takes the
// first way, the own-parts master the second.
void LookAlikeMaster::newCommand() {
    auto* button = child<QPushButton>(QStringLiteral("Command1"));
    showRunning(button, true);
    DataSource& source = dataControl(kData)->dataSource();
    // The typing of the row being left is stored first; when it cannot be, the layer's message
    // says why and no row is made.
    if (Status s = storeTypingOfRow(source); !s) {
        showFailure(s);
        showRunning(button, false);
        return;
    }
    bool stored = false;
    if (!m_config.keyField.isEmpty()) {
        NextRecordIdOptions options;
        options.table = m_config.table;
        options.keyField = m_config.keyField;
        options.nameField = m_config.nameField;
        // NextRecordId holds the row it makes current for its maker.
        stored = NextRecordId(source, options).current;
    } else if (Recordset* set = openSet(dataControl(kData))) {
        // Each step runs only if the one before it succeeded, so status keeps the first error. The
        // final moveLast makes the stored row the current one, which the hold and the focus on the
        // description box rely on.
        Status status = set->addNew();
        if (status)
            status = set->setField(m_config.nameField, Value::text(QString()));
        if (status)
            status = set->update();
        if (status)
            status = set->moveLast();
        // The add is cancelled only while the set is still in Adding mode. If update succeeded and
        // moveLast failed, the row is already stored and there is nothing to cancel.
        if (!status) {
            showFailure(status);
            if (set->editMode() == Recordset::EditMode::Adding)
                (void)set->cancelUpdate();
            (void)dataControl(kData)->refresh();
        }
        stored = status.ok();
        // The new row is its maker's until the maker moves off it, stores typing into it or
        // closes the window.
        if (stored)
            holdNewRow(source);
    } else {
        showFailure(source.lastError());
    }
    // The grid and the button are put back before the test of stored, so a failed attempt leaves
    // the window usable too.
    child<ui::DataGrid>(QStringLiteral("DBGrid1"))->refresh();
    showRunning(button, false);
    if (!stored)
        return;
    log(m_config.newText);
    child<QWidget>(QStringLiteral("Text2"))->setFocus();
}

// DeleteCurrentRow does the asking and deleting and calls back into newCommand or exitCommand as
// needed, so this window may be gone when it returns.
void LookAlikeMaster::deleteCommand() {
    auto* button = child<QPushButton>(QStringLiteral("Command2"));
    showRunning(button, true);
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete)?");
    options.title = QStringLiteral("FIGYELEM! TÖRLÉS!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedIcon = ui::NoticeIcon::Question;
    options.newRowCommand = [this] { newCommand(); };
    options.exitCommand = [this] { exitCommand(); };
    options.disableControl = [button] { button->setEnabled(false); };
    const DeleteResult result = DeleteCurrentRow(dataControl(kData)->dataSource(), options);
    // The grid and the button are touched only if no callback has unloaded the window.
    if (isLoaded()) {
        child<ui::DataGrid>(QStringLiteral("DBGrid1"))->refresh();
        showRunning(button, false);
    }
    if (result == DeleteResult::Deleted || result == DeleteResult::Emptied)
        log(m_config.deleteText);
}

// Stores the typing, puts the description into PickedJobText and leaves. With an empty table
// nothing is handed over or logged, but the window still closes.
void LookAlikeMaster::handBackCommand() {
    auto* button = child<QPushButton>(QStringLiteral("Command3"));
    showRunning(button, true);
    // The row is handed back as stored: typing that cannot be stored keeps the window open
    // before anything is handed back or logged.
    if (Status s = storeTypingOfRow(dataControl(kData)->dataSource()); !s) {
        showFailure(s);
        showRunning(button, false);
        return;
    }
    if (Recordset* set = openSet(dataControl(kData)); set && set->recordCount() > 0) {
        // Read before exitCommand, because the box goes away with the form. The caller finds the
        // text in the program values afterwards.
        programValues().PickedJobText =
            NullToText(Value::text(child<ui::BoundMemoBox>(QStringLiteral("Text2"))->text()))
                .toDisplayText();
        log(m_config.handBackText);
    }
    exitCommand();
    // exitCommand returns early when the user chooses to stay with unsaved typing, and isLoaded is
    // how that shows here.
    if (isLoaded()) {
        // A window that stayed has handed nothing back.
        programValues().PickedJobText.clear();
        showRunning(button, false);
    }
}

void LookAlikeMaster::saveCommand() {
    // Typing left without a row (another user deleted it) is told to have been stored nowhere.
    if (Recordset* set = openSet(dataControl(kData)); set && !set->hasCurrentRow())
        showFailure(storeTypingOfRow(dataControl(kData)->dataSource()));
    CommitBoundEditOptions options;
    options.afterMoves = [this] { child<ui::DataGrid>(QStringLiteral("DBGrid1"))->refresh(); };
    // m_remembered is the bookmark that search also passes on, so saving and searching share one
    // remembered position.
    CommitBoundEdit(dataControl(kData)->dataSource(), m_remembered, options);
}

void LookAlikeMaster::printCommand() {
    Recordset* set = openSet(dataControl(kData));
    if (!set || set->recordCount() == 0) {
        ui::Seam::current().beep();
        return;
    }
    // The list prints the rows as stored: a row typed but not stored is stored first.
    if (Status s = storeTypingOfRow(dataControl(kData)->dataSource()); !s) {
        showFailure(s);
        return;
    }
    ui::BoundReportOptions options;
    options.caption = QStringLiteral("Munkák törzs adatainak nyomtatás - Vantor");
    options.headings = m_config.reportHeadings;
    options.keyColumns = m_config.reportKeys;
    // The date is appended without a separator, so each reportTitle has to end in a space.
    ui::PrintBoundReport(dataControl(kData)->dataSource(), m_config.reportTitle + todayText(),
                         options);
}

void LookAlikeMaster::helpCommand() {
    if (m_config.helpTopic.isEmpty())
        return;
    // Written before openModal, so that the topic is in place when the help window loads.
    programValues().HelpTopicForm = m_config.helpTopic;
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

// Runs on each change of the search box. Clearing the box ends here and leaves the current row
// where it is.
void LookAlikeMaster::search(const QString& text) {
    if (text.isEmpty())
        return;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    IncrementalSearchOptions options;
    options.field = m_config.searchField;
    options.beepOnFailure = true;
    IncrementalSearch(dataControl(kData)->dataSource(), text, &m_remembered, options);
    seam.setBusyPointer(false);
}

void LookAlikeMaster::exitCommand() {
    if (isLoaded())
        // An edit typed into the box or the grid is stored before the set closes.
        if (Status s = storeTypingOfRow(dataControl(kData)->dataSource()); !s) {
            // After the message, leaving goes on if no edit is pending any more; otherwise
            // dropTypingOrStay decides, and a false result keeps the window open with its typing.
            showFailure(s);
            if (dataControl(kData)->dataSource().hasPendingEdit() &&
                !dropTypingOrStay(dataControl(kData)->dataSource()))
                return;
        }
    clearExitOnClose();
    finishExit({"NyelvData", "RegisztData"});
}

} // namespace vantor::workshop
