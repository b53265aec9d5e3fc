/*
 * Drives the customers master window, where menu actions, buttons and grid events end in commands
 * that work on one shared record set, that of the Cimzett data control. Commands that replace the
 * list go through reread, which stores pending typing first, and commands that find no rows fall
 * through to a new customer. Countries are a second set, behind Data1, whose grid DBGrid2 is shown
 * when needed. Leaving runs through exitCommand, which may run the full check in one write
 * transaction. A hand-over passes the customer through programValues and m_handedRow, so that a
 * key given or a row deleted by that check still reaches the receiver.
 */
#include "CimzettForm.h"

#include "ui_CimzettForm.h"

#include "BeszallitoNyomFormX.h"
#include "PartnerSupport.h"
#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "db/Schema.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "routines/ActivityLog.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/PurgeEmptyRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/InputRules.h"
#include "ui/Seam.h"

#include <QEvent>

#include <cmath>
#include <optional>
#include <vector>

namespace vantor::partners {

using registers::openSet;

namespace {

const QString kTable = QStringLiteral("Címzett");
const QString kKey = QStringLiteral("recordID");
const QString kName = QStringLiteral("CimNev");
const QString kByName = QStringLiteral("select * from Címzett order by CimNev");
const QString kActive =
    QStringLiteral("select * from Címzett where NemAktiv = False order by Cimnev");
const QString kInactive =
    QStringLiteral("select * from Címzett where NemAktiv = True order by Cimnev");
const QString kAllByName = QStringLiteral("select * from Címzett order by Cimnev");
// For the full check: ascending key order puts the highest key in the last row, where fullCheck
// reads it.
const QString kByKey = QStringLiteral("select * from Címzett order by recordID");
const QString kNewRowTitle = QStringLiteral("FIGYELEM! Új adatsor felvitele!");
// The grid is as wide as the window less the entry area on the left (8355 twips).
constexpr int kGridMargin = 8355 / 15;

// A box's text as a whole key through NullToZero; 0 for an empty or unreadable text.
int32_t keyOf(const QString& text) {
    // The number is rounded to the nearest whole, halves away from zero, so 12.5 gives 13.
    const std::optional<double> number = NullToZero(Value::text(text)).toNumber();
    return number ? static_cast<int32_t>(std::llround(*number)) : 0;
}

// Which customers the full check deletes: those whose name is Null or the empty text.
PurgeEmptyRowsOptions namelessRule() {
    // Both the delete in fullCheck and the NOT condition in giveMissingKeys take this rule, so the
    // two steps agree on which rows are nameless. Change it here and both follow.
    PurgeEmptyRowsOptions options;
    options.nameFields = {kName};
    options.missing = MissingName::NullOrEmptyText;
    return options;
}

} // namespace

// The list that follows is the unfiltered one, because a fresh row need not pass the active or
// inactive filter in force before. Ordering by name gives the empty-named row no fixed place at
// the end, hence the search for it after the requery.
NextRecordIdOptions newCustomerOptions() {
    NextRecordIdOptions options;
    options.table = kTable;
    options.keyField = kKey;
    options.nameField = kName;
    options.recordSourceAfter = kByName;
    options.findAfterRequery = true;
    return options;
}

CimzettForm::CimzettForm() = default;
CimzettForm::~CimzettForm() = default;

// The accessor ui() dereferences m_ui without a test, so nothing that uses it may run before this
// has created the layout.
void CimzettForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::CimzettForm>();
    m_ui->setupUi(form);
}

// From here on ui() has nothing to refer to. Code that can run after a close therefore tests
// isLoaded() or m_ui before it touches a control.
void CimzettForm::releaseForm() {
    m_ui.reset();
}

DataSource& CimzettForm::customers() const {
    return ui().Cimzett->dataSource();
}

// The result can be null when no set is open. Callers test the pointer, or call hasCustomers
// first.
Recordset* CimzettForm::customerSet() const {
    return openSet(ui().Cimzett);
}

bool CimzettForm::hasCustomers() const {
    return registers::hasRows(ui().Cimzett);
}

bool CimzettForm::hasCurrentCustomer() const {
    return registers::hasCurrentRow(ui().Cimzett);
}

// Wires the window once its controls exist: key and caret rules for the boxes, commands for menu
// and buttons, sorting for both grid headers, and the event filters. The country grid starts
// hidden and is opened by the country commands.
void CimzettForm::onLoad() {
    Ui::CimzettForm& layout = ui();
    ui::setBackColor(form()->centralWidget(), ui::colorFromWindows(QStringLiteral("&H00C0C0C0&")));
    layout.DBGrid2->hide();
    for (QLineEdit* box :
         {layout.Text2, layout.Text4, layout.Text5, layout.Text6, layout.Text7, layout.Text8,
          layout.Text9, layout.Text10, layout.Text11, layout.Text19, layout.Text12, layout.Text13,
          layout.Text14, layout.Text15, layout.Text16, layout.Text20})
        keepCaretOnTab(box);
    keepCaretOnTab(layout.Text21);
    for (QLineEdit* box :
         {layout.Text6, layout.Text7, layout.Text8, layout.Text10, layout.Text17, layout.Text18})
        refuseControlKeys(box);
    selectAllOnClick(layout.Text3);

    // One row for each menu action, connected in the loop below. A new menu item needs its action
    // and a handler without parameters here; the buttons are connected separately, some to the
    // same handlers.
    const std::pair<QAction*, void (CimzettForm::*)()> items[] = {
        {layout.UjAdat, &CimzettForm::newCustomerCommand},
        {layout.RekordDupla, &CimzettForm::duplicateCommand},
        {layout.CimzettTorol, &CimzettForm::deleteCommand},
        {layout.OsszTorol, &CimzettForm::deleteAllCommand},
        {layout.AtadaS, &CimzettForm::handOverCommand},
        {layout.Aktivak, &CimzettForm::activeFilterCommand},
        {layout.NemAktiv, &CimzettForm::inactiveFilterCommand},
        {layout.SzuresKi, &CimzettForm::filterOffCommand},
        {layout.CimzettNyom, &CimzettForm::printCommand},
        {layout.Segedlet, &CimzettForm::helpCommand},
        {layout.Kilep, &CimzettForm::exitCommand},
    };
    for (const auto& [action, handler] : items)
        connect(action, &QAction::triggered, this, handler);
    connect(layout.Command4, &QPushButton::clicked, this, &CimzettForm::saveCommand);
    connect(layout.Kilepes, &QPushButton::clicked, this, &CimzettForm::exitCommand);
    connect(layout.Command1, &QPushButton::clicked, this, &CimzettForm::countrySearchCommand);
    connect(layout.Command2, &QPushButton::clicked, this, &CimzettForm::newCountryCommand);
    connect(layout.Command3, &QPushButton::clicked, this, &CimzettForm::deleteCountryCommand);
    connect(layout.DBGrid2, &QAbstractItemView::doubleClicked, this,
            &CimzettForm::countryPickCommand);
    connect(layout.Text21, &QLineEdit::textChanged, this, &CimzettForm::search);
    // The field is looked up at the click, from the column clicked, and not fixed when the window
    // loads. Each grid has its own sorter, so sorting countries leaves the sort state of the
    // customers alone.
    connect(layout.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_customerSort.click(customers(), ui().DBGrid1->dataField(column),
                             [this] { ui().DBGrid1->refresh(); });
    });
    connect(layout.DBGrid2, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_countrySort.click(ui().Data1->dataSource(), ui().DBGrid2->dataField(column),
                            [this] { ui().DBGrid2->refresh(); });
    });
    // The filter on the grid serves its focus colours, the one on the form keeps the grid's width
    // in step with the window.
    layout.DBGrid1->installEventFilter(this);
    form()->installEventFilter(this);
    ui::Seam::current().setBusyPointer(false);
}

// The events are watched but not consumed: each goes on to the base class, whose answer is
// returned. The m_ui tests come first because ui() may not be used once the layout is released.
bool CimzettForm::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui && watched == ui().DBGrid1) {
        // The customer grid rests in light yellow, not in the system window colour.
        if (event->type() == QEvent::FocusIn)
            ui().DBGrid1->setBackColor(ui::focusColor());
        else if (event->type() == QEvent::FocusOut)
            ui().DBGrid1->setBackColor(ui::colorFromWindows(QStringLiteral("&H00C0FFFF&")));
    } else if (m_ui && watched == form() &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        fitGrid();
    }
    return ui::Window::eventFilter(watched, event);
}

void CimzettForm::fitGrid() {
    // A form 1000 pixels wide leaves the grid 1000 - 557 = 443. At 557 or less the result is not
    // positive and the grid keeps its last width.
    const int width = form()->width() - kGridMargin;
    if (width > 0)
        ui().DBGrid1->setWidth(width);
}

void CimzettForm::onActivate() {
    // A mark left by an earlier hand-over must not count for this window, so it is cleared at each
    // activation, including the one printCommand schedules.
    programValues().HandOverDone = 0;
    ui().DBGrid2->hide();
    ui::Seam::current().setBusyPointer(false);
    // Applies to a set that is open but has no rows. Without an open set there is nowhere to put a
    // first row, and the step is skipped.
    if (!hasCustomers() && ui().Cimzett->recordset()) {
        // A filter may hide every row of a table that holds rows: the key is then the next one.
        EnsureFirstRowOptions options;
        options.keyField = kKey;
        EnsureFirstRow(customers(), options);
    }
    ui().DBGrid1->refresh();
}

// The key comes from Text1, so the entry names the customer shown at the moment of the call.
// Commands must therefore log once the row they mean is current. The result is dropped on purpose:
// a failed entry beeps but does not stop the command.
void CimzettForm::log(const QString& action) {
    LogEntry entry;
    entry.form = LogForm::Full;
    entry.action = action;
    entry.formName = QStringLiteral("CimzettForm");
    entry.key = NullToZero(Value::text(ui().Text1->text()));
    entry.source = kKey;
    entry.beepOnFailure = true;
    (void)LogActivity(ui().RegisztData->dataSource(), entry);
}

bool CimzettForm::storeTyping() {
    return registers::storeTypingOrTell(customers());
}

// Switches the list to another query. Typing is stored before the source changes, because the
// refresh reads the rows anew; if storing fails, the old query and the typing stay as they were.
// The grid is redrawn even when the refresh fails, and the caller gets that status to report.
Status CimzettForm::reread(const QString& recordSource) {
    if (Status s = registers::storePendingEdit(customers()); !s)
        return s;
    ui().Cimzett->setRecordSource(recordSource);
    const Status status = ui().Cimzett->refresh();
    ui().DBGrid1->refresh();
    return status;
}

void CimzettForm::newCustomerCommand() {
    (void)newCustomer();
}

bool CimzettForm::newCustomer() {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    NextRecordIdOptions options = newCustomerOptions();
    options.refreshGrid = [this] { ui().DBGrid1->refresh(); };
    const NextRecordIdResult result = NextRecordId(customers(), options);
    // The routine has moved the data source to its own query after the insert. Handing that query
    // back to the control keeps a later refresh from returning to the earlier filter.
    ui().Cimzett->setRecordSource(customers().recordSource());
    ui().DBGrid1->refresh();
    // Three outcomes are kept apart: nothing stored ends here; stored and current goes on to the
    // entry boxes; stored but not found again moves to the last row, beeps and logs an error. The
    // last one also returns false, so duplicateCommand does not write its copy into some other
    // customer.
    if (!result.stored) {
        seam.setBusyPointer(false);
        return false;
    }
    ui().CimzettTorol->setEnabled(true);
    if (result.current) {
        log(QStringLiteral("Új vevőtörzs adatsor"));
        seam.setBusyPointer(false);
        ui().Text2->setFocus();
    } else {
        if (Recordset* set = customerSet(); set && set->recordCount() > 0)
            (void)set->moveLast();
        seam.beep();
        log(QStringLiteral("HIBA vevőtörzs mentésében (új adat)"));
        seam.setBusyPointer(false);
    }
    return result.current;
}

// An empty result is not left on screen: the filter is lifted, and filterOffCommand in turn asks
// for a new customer if the whole table is empty. Otherwise the last row by name becomes current.
void CimzettForm::filter(const QString& recordSource) {
    if (Status s = reread(recordSource); !s) {
        showFailure(s);
        return;
    }
    if (!hasCustomers()) {
        filterOffCommand();
        return;
    }
    (void)customerSet()->moveLast();
}

void CimzettForm::activeFilterCommand() {
    filter(kActive);
}

void CimzettForm::inactiveFilterCommand() {
    filter(kInactive);
}

// Repeats the steps of filter instead of calling it. With an empty table, filter would call this
// command again and the two would never end; here the chain stops at the new customer.
void CimzettForm::filterOffCommand() {
    if (Status s = reread(kAllByName); !s) {
        showFailure(s);
        return;
    }
    if (!hasCustomers()) {
        newCustomerCommand();
        return;
    }
    (void)customerSet()->moveLast();
}

// Called at each change of the search text. The place found goes into m_position, which
// saveCommand passes on to its own routine, so search and save share one remembered row.
void CimzettForm::search(const QString& text) {
    IncrementalSearchOptions options;
    options.field = kName;
    IncrementalSearch(customers(), text, &m_position, options);
}

// The edit is stored first and the required boxes are looked at afterwards, so an empty one brings
// a warning but does not hold the save back. On an empty list the command starts a new customer
// instead.
void CimzettForm::saveCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (!hasCustomers()) {
        newCustomerCommand();
        return;
    }
    CommitBoundEditOptions options;
    options.afterMoves = [this] { ui().DBGrid1->refresh(); };
    const CommitResult result = CommitBoundEdit(customers(), m_position, options);
    // The edit was not stored, so there is no point in the required-field check. The failed return
    // below is different: it is logged and the check still runs, unless the list has no rows left
    // to check.
    if (result == CommitResult::StoreFailed)
        return;
    if (result == CommitResult::ReturnFailed) {
        log(QStringLiteral("HIBA vevőtörzs mentésben (OK)"));
        if (!hasCustomers())
            return;
    }
    if (ui().Text2->text().isEmpty() || ui().Text4->text().isEmpty() ||
        ui().Text5->text().isEmpty()) {
        seam.showNotice(QStringLiteral("Kötelező adat nincs kitöltve (vastag aláhúzottak)!"),
                        ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! KEZELŐI HIBA!"));
        log(QStringLiteral("Adathiány (kötelező adat) vevőtörzsben"));
    }
    seam.setBusyPointer(false);
}

void CimzettForm::duplicateCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (!hasCurrentCustomer()) {
        seam.showNotice(QStringLiteral("Nincs adat, vagy nem választott ki adatsort!"),
                        ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! Válasszon kattintással adatsort!"));
        return;
    }
    if (seam.showNotice(QStringLiteral("Kér új adatot a név és az adószám másolatával (New)?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Új adatsor duplázással!")) !=
        ui::NoticeAnswer::Yes)
        return;
    // Both texts must be read before newCustomer, which makes the new row current and so changes
    // what the boxes show.
    const QString name = NullToText(Value::text(ui().Text2->text())).toDisplayText();
    const QString taxNumber = NullToText(Value::text(ui().Text9->text())).toDisplayText();
    // No copy was made when the new row failed: the failure has been told, and the typing of
    // the row shown stays in its boxes.
    if (!newCustomer())
        return;
    // The save runs only if the change to the boxes was accepted. It brings the usual
    // required-field warning with it, so a copy whose Text4 or Text5 is empty is stored and then
    // warned about.
    if (ui::changeForUser(ui().Cimzett, [&] {
            ui().Text2->setText(name);
            ui().Text9->setText(taxNumber);
        }))
        saveCommand();
    log(QStringLiteral("Új adatsor duplázással vevőtörzsben"));
}

void CimzettForm::deleteCommand() {
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete record)?");
    options.title = QStringLiteral("FIGYELEM! VÉGLEGES SORTÖRLÉS!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedTitle = kNewRowTitle;
    options.emptiedIcon = ui::NoticeIcon::Question;
    // When the last customer goes, the routine can offer a new one through this callback, which is
    // the same command as the menu's. The delete item switched off by the next callback is enabled
    // again in newCustomer.
    options.newRowCommand = [this] { newCustomerCommand(); };
    options.disableControl = [this] { ui().CimzettTorol->setEnabled(false); };
    options.afterDelete = [this] { log(QStringLiteral("Törlés vevő törzsből")); };
    DeleteCurrentRow(customers(), options);
    // The window may no longer be loaded after the questions and callbacks, and ui() is then not
    // to be used.
    if (isLoaded())
        ui().DBGrid1->refresh();
}

void CimzettForm::deleteAllCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = customerSet();
    if (!set || set->recordCount() == 0) {
        ui().CimzettTorol->setEnabled(false);
        return;
    }
    if (seam.showNotice(QStringLiteral("Biztosan véglegesen törli az ÖSSZES adatot (Delete)?"),
                        ui::NoticeIcon::Exclamation, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! MINDEN ADAT VÉGLEGES TÖRLÉSE!")) !=
        ui::NoticeAnswer::Yes)
        return;
    seam.setBusyPointer(true);
    // The typing belongs to a row that is about to be deleted, so it is given up and not stored.
    // This waits for the Yes, so a No leaves the boxes untouched.
    customers().dropPendingEdit();
    {
        // One commit for the whole list; a row locked elsewhere stays.
        WriteTransaction transaction(set->database());
        Status status = transaction.status();
        // The row ids come from the open set, not from the table: with the active filter on,
        // inactive customers are not among them. Each step of the chain runs only if the one
        // before it succeeded, and the commit comes last.
        if (status)
            status = set->database()->deleteRows(kTable, set->rowIds());
        if (status)
            status = transaction.commit();
        if (!status)
            showFailure(status);
    }
    (void)set->requery();
    ui().DBGrid1->refresh();
    log(QStringLiteral("Törlés teljes vevőtörzs (Del All)"));
    if (seam.showNotice(QStringLiteral("Minden adat törölve (Deleted All)! Kér új adatot (New)?"),
                        ui::NoticeIcon::Exclamation, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM!")) == ui::NoticeAnswer::Yes)
        newCustomerCommand();
    else
        exitCommand();
}

// The handed values are set before the exit, because the exit's check may still correct them. For
// example, a customer without a key is handed with HandedId 0; if the check then gives it key 13,
// fullCheck writes 13 there.
void CimzettForm::handOverCommand() {
    ProgramValues& values = programValues();
    // The hand-over takes the customer as stored, so that the exit's check sees what it hands.
    if (!storeTyping())
        return;
    Recordset* set = customerSet();
    if (hasCurrentCustomer() && !set->eof()) {
        values.HandedName = NullToText(Value::text(ui().Text2->text())).toDisplayText();
        values.HandedId = keyOf(ui().Text1->text());
        values.HandOverDone = 1;
        // The row id is remembered and not the key, since the check can change the key of this
        // very row.
        m_handedRow = set->rowId();
    } else {
        values.HandOverDone = 0;
        m_handedRow = -1;
    }
    // This object is still used after the exit returns, to clear m_handedRow and ask isLoaded(),
    // so closing must not destroy it within the call.
    exitCommand();
    m_handedRow = -1;
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.HandOverDone = 0;
}

// Works in a fixed order: list by key, find the highest key, delete nameless rows, number the
// keyless ones, commit, read the list again. False is returned only while typing is still pending,
// and exitCommand then asks about that typing.
bool CimzettForm::fullCheck() {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    if (Status s = reread(kByKey); !s) {
        seam.setBusyPointer(false);
        showFailure(s);
        // Only the typing that could not be stored stops the check; the window then stays.
        return !customers().hasPendingEdit();
    }
    Recordset* set = customerSet();
    if (!set || set->recordCount() == 0)
        return true;
    (void)set->moveLast();
    Value highest;
    (void)set->field(kKey, &highest);
    // Numbering goes on from the highest key: with keys Null, 0, 5 and 12 the counter is 12 and
    // the first key given is 13. A Null highest key counts as 0.
    m_checkCounter = static_cast<int32_t>(NullToZero(highest).toNumber().value_or(0));
    // No row has a key above 0, so the row count serves as the start: three keyless rows set the
    // counter to 3, and the first key given is 4.
    if (m_checkCounter == 0)
        m_checkCounter = set->recordCount();

    // The local shared pointer keeps the database alive while the transaction and the helper
    // routines work on it by reference.
    std::shared_ptr<Database> database = set->database();
    // The counter moves on during the numbering. If the transaction does not go through, those
    // keys were not kept, and the counter returns to this value.
    const int32_t counterBefore = m_checkCounter;
    std::optional<int32_t> handedKey;
    Status status;
    {
        // One commit for the deletes and the new keys.
        WriteTransaction transaction(database);
        status = transaction.status();
        int deleted = 0;
        if (status)
            status = deleteNamelessRows(*database, kTable, namelessRule(), &deleted);
        if (status)
            status = giveMissingKeys(*database, &handedKey);
        // Ends the write transaction before the set is read again below, so that the requery sees
        // the finished result.
        if (status)
            status = transaction.commit();
    }
    if (!status) {
        m_checkCounter = counterBefore;
        showFailure(status);
    } else if (handedKey) {
        // Passed on only after a successful commit, so the receiver does not get a key that was
        // not stored.
        programValues().HandedId = *handedKey;
    }
    (void)set->requery();
    // A handed customer that the check deleted is no longer there to be handed.
    if (m_handedRow >= 0 && set->indexOfRowId(m_handedRow) < 0)
        programValues().HandOverDone = 0;
    return true;
}

// Must run inside the caller's transaction and with m_checkCounter already set to the highest key
// in use. It stops with an error if the rows cannot be read or the update cannot be prepared,
// while trouble with a single row just skips that row.
Status CimzettForm::giveMissingKeys(Database& database, std::optional<int32_t>* handedKey) {
    // Key order puts Null keys before 0 keys, so the Null-keyed rows take the lower numbers; a
    // nameless row that could not be deleted keeps its key.
    const QString table = db::quoteIdentifier(kTable);
    const QString key = db::quoteIdentifier(kKey);
    std::vector<long long> rows;
    // The row ids are collected in full before the first update, because the updates change the
    // very field the query filters and sorts by.
    if (Status s = queryRowIds(database,
                               QStringLiteral("SELECT rowid FROM %1 WHERE (%2 IS NULL OR %2 = 0) "
                                              "AND NOT (%3) ORDER BY %2, rowid")
                                   .arg(table, key, namelessCondition(namelessRule())),
                               &rows);
        !s)
        return s;
    db::DbError error;
    // Rows are addressed by rowid, since a key that is Null or 0 cannot tell one of them from
    // another.
    db::Statement update = database.connection().prepare(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, key), &error);
    if (!update.valid())
        return Status(ErrEngine, error.message);
    for (const long long row : rows) {
        // A row that another holder has locked, or that refuses its key, keeps its key.
        RowLock lock;
        if (!lock.acquire(database.path(), kTable, row))
            continue;
        // The next key is bound as a trial, and the counter moves only once the row has taken it,
        // so skipped rows leave no gap: from 12, with the second of three rows locked, the first
        // gets 13 and the third 14.
        update.bindInt64(1, static_cast<long long>(m_checkCounter) + 1);
        update.bindInt64(2, row);
        const db::Statement::Step stored = update.step();
        // Reset comes before the error test, so the statement can be bound again for the next row
        // even when this one was refused.
        update.reset();
        if (stored == db::Statement::Step::Error)
            continue;
        ++m_checkCounter;
        if (row == m_handedRow)
            *handedKey = m_checkCounter;
    }
    return {};
}

// Runs in stages that can each end with the window staying: the check or the question about
// unsaved typing, then the store before leaving. The sets are closed only after all of these, so a
// window that stays still has its data.
void CimzettForm::exitCommand() {
    ui::Seam& seam = ui::Seam::current();
    clearExitOnClose();
    bool checked = false;
    // An empty list has nothing to check, so the question is left out and the exit takes the
    // unchecked path.
    if (hasCustomers()) {
        checked = seam.showNotice(QStringLiteral("Kéri az adatok teljes ellenőrzését?"),
                                  ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                                  QStringLiteral("FIGYELEM! Teljeskörű ellenőrzés!")) ==
                  ui::NoticeAnswer::Yes;
    }
    if (checked) {
        // The typing that the check's re-read could not store has been told once: a close of
        // the frame asks whether to close without it, the window's own exit stays with it.
        if (!fullCheck() && !dropTypingOrStay(customers()))
            return;
    } else {
        // "Mentés nélkül kilépés" stores nothing, but drops no typing unasked. Nothing was
        // tried and refused, so the question says only that the typing goes unsaved.
        if (customers().pendingEdit().hasUserEdit() &&
            seam.showNotice(
                QStringLiteral("A beírt adat nem lesz mentve! Bezárja az ablakot mentés nélkül?"),
                ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                QStringLiteral("FIGYELEM! Adatvesztés!"),
                ui::NoticeAnswer::No) != ui::NoticeAnswer::Yes) {
            stayOpen();
            return;
        }
        customers().dropPendingEdit();
    }
    if (!storeBeforeLeaving())
        return;
    bool closeFailed = false;
    // The close call stands before the ||, so it is made for each control even after one has
    // failed. With the operands swapped, the first failure would leave the remaining sets open. A
    // failure beeps but does not hold the exit.
    for (ui::DataControl* control : {ui().Cimzett, ui().RegisztData, ui().Data1})
        closeFailed = !control->closeRecordset().ok() || closeFailed;
    if (closeFailed)
        seam.beep();
    seam.setBusyPointer(false);
    finishExit({});
}

void CimzettForm::printCommand() {
    Recordset* set = customerSet();
    if (!set)
        return;
    // The list shows what is stored: the typing is stored first, or the user is told why not.
    if (!storeTyping())
        return;
    if (const ui::ListPrintResult printed = printCustomerList(*set);
        printed.outcome == ui::ListPrintOutcome::Failed)
        showFailure(printed.status);
    // The window may have been closed while the pages were shown; neither the grid nor a new
    // activation is wanted then.
    if (!isLoaded())
        return;
    ui().DBGrid1->refresh();
    // The window becomes active again once the command has ended, also when the list was empty
    // and no page was shown.
    scheduleActivation();
}

void CimzettForm::helpCommand() {
    // The topic is set before the window opens, because openModal is given just the window's name
    // and the call attitude. This topic name differs from the form name that log() writes.
    programValues().HelpTopicForm = QStringLiteral("CimzettFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void CimzettForm::countrySearchCommand() {
    PromptSearchOptions options;
    options.field = QStringLiteral("Ország");
    options.prompt = QStringLiteral("Kérem az ország nevét:");
    options.title = QStringLiteral("Keresés országra");
    options.notFoundText =
        QStringLiteral("Nincs ilyen ország! Keressen újra, vagy válasszon a listából!");
    options.notFoundTitle = QStringLiteral("FIGYELEM! NINCS ILYEN ADAT!");
    options.notFoundIcon = ui::NoticeIcon::Exclamation;
    options.order = SearchOrder::FromTop;
    // The list opens for a search without a hit too, since the notice invites the user to choose
    // from it. A prompt left without text changes nothing on screen.
    if (PromptSearch(ui().Data1->dataSource(), options) != SearchResult::NoText)
        ui().DBGrid2->show();
}

void CimzettForm::newCountryCommand() {
    // The customer's typing is stored first: the new country is logged under its key.
    if (!storeTyping())
        return;
    ui().DBGrid2->show();
    // The delete button may have been switched off when the country list was emptied; a row to
    // delete is about to exist again.
    ui().Command3->setEnabled(true);
    Recordset* countries = openSet(ui().Data1);
    if (!countries) {
        showFailure(ui().Data1->dataSource().lastError());
        return;
    }
    // The empty row is stored at once, and what the user then types is an edit of an existing row.
    // A failure in either step is told and ends the command before the row is held or logged.
    Status status = countries->addNew();
    if (status)
        status = countries->update();
    if (!status) {
        showFailure(status);
        return;
    }
    // The empty country is this user's to fill until it is stored or left.
    if (countries->moveLast())
        holdNewRow(ui().Data1->dataSource());
    ui().DBGrid2->refresh();
    ui().DBGrid2->setFocus();
    log(QStringLiteral("Új adatsor ország törzsbe"));
}

void CimzettForm::deleteCountryCommand() {
    // The customer's typing is stored first: the deletion is logged under its key.
    if (!storeTyping())
        return;
    Recordset* countries = openSet(ui().Data1);
    // Shows the list before the question, so the user can see which country is current. With no
    // countries the grid is left as it is.
    if (countries && countries->recordCount() > 0)
        ui().DBGrid2->show();
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete)?");
    options.title = QStringLiteral("FIGYELEM! VÉGELEGES TÖRLÉS!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedTitle = kNewRowTitle;
    options.emptiedIcon = ui::NoticeIcon::Question;
    // An emptied country list leads back to newCountryCommand, which also enables the delete
    // button that the next callback switches off.
    options.newRowCommand = [this] { newCountryCommand(); };
    options.disableControl = [this] { ui().Command3->setEnabled(false); };
    options.afterDelete = [this] { log(QStringLiteral("Törlés ország törzsből (adatsor Del)")); };
    DeleteCurrentRow(ui().Data1->dataSource(), options);
    if (isLoaded())
        ui().DBGrid2->refresh();
}

// Takes the first field of the current country into Label14 of the current customer, with Null
// becoming empty text. Unlike duplicateCommand it does not go on to save. Without customers there
// is nothing to write to, and the country grid stays open.
void CimzettForm::countryPickCommand() {
    if (hasCustomers()) {
        Recordset* countries = openSet(ui().Data1);
        Value code;
        if (countries && countries->hasCurrentRow())
            (void)countries->field(0, &code);
        ui::changeForUser(ui().Cimzett,
                          [&] { ui().Label14->setCaption(NullToText(code).toDisplayText()); });
        ui().DBGrid2->hide();
    }
    ui::Seam::current().setBusyPointer(false);
}

} // namespace vantor::partners
