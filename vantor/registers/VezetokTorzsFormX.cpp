/*
 * Shows the drivers and, in a second grid, the vehicles of the current one, and carries out the
 * commands on two data controls, VezetoData and JarmuData. Label7 shows the current driver's
 * number, and its change re-queries the vehicles, so a move in the driver list carries through
 * without a further call. Filtering, deleting and assigning store the pending typing first and
 * stop if that fails. Some commands can end with the window unloaded, so the code that follows
 * them tests isLoaded before it uses the controls again.
 */
#include "VezetokTorzsFormX.h"

#include "ui_VezetokTorzsFormX.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

#include <QEvent>

#include <cmath>

namespace vantor::registers {

namespace {

const QString kByName = QStringLiteral("select * from Vezetok order by VezetöNeve");
const QString kById = QStringLiteral("select * from Vezetok order by PartnerID");
// The stored flag runs opposite to its name: active drivers are the rows where Aktiv is False, and
// newDriverCommand therefore starts a driver with False.
const QString kActiveByName =
    QStringLiteral("select * from Vezetok where Aktiv = False order by VezetöNeve");
const QString kTitle = QStringLiteral("FIGYELEM!");
const QString kNoRowText = QStringLiteral("Nincs adat, vagy nem jelölt ki adatsort!");
// Comes to 351, the part of the window's width that fitDriversGrid leaves outside the grid: a
// window 1000 wide gives a grid of 649.
constexpr int kGridWidthMargin = 5265 / 15;

// A shown whole number ("42") through NullToZero; 0 for an empty or unreadable text.
int32_t shownId(const QString& text) {
    const std::optional<double> number =
        text.isEmpty() ? std::nullopt : NullToZero(Value::text(text)).toNumber();
    // Rounded and not cut, so that a double just under a whole number, such as 41.9999999, gives
    // 42 and not 41.
    return number ? static_cast<int32_t>(std::llround(*number)) : 0;
}

} // namespace

VezetokTorzsFormX::VezetokTorzsFormX() = default;
// Defined here because unique_ptr needs the complete Ui type to destroy m_ui, and only the
// generated header included above supplies it.
VezetokTorzsFormX::~VezetokTorzsFormX() = default;

void VezetokTorzsFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VezetokTorzsFormX>();
    m_ui->setupUi(form);
}

void VezetokTorzsFormX::releaseForm() {
    // From here on ui() would dereference null. Events and label changes can still arrive, which
    // is why eventFilter and loadDriverVehicles test m_ui first.
    m_ui.reset();
}

void VezetokTorzsFormX::onLoad() {
    ui().Label6->setText(todayText());

    // Paired by index with the handlers below: the entry at one place gives the menu action and
    // the button that run the handler at the same place. An entry added, removed or moved in one
    // array needs the same change in the other, since the loop takes its length from this one
    // alone.
    const std::pair<QAction*, QPushButton*> commands[] = {
        {ui().OKMent, ui().Command1},    {ui().AtadaS, ui().Command8},
        {ui().UjAdat, ui().Command5},    {ui().CsakAktiv, ui().Command6},
        {ui().SzuresSKI, ui().Command7}, {ui().Frissites, ui().Command4},
        {ui().Torlés, ui().Command9},    {ui().Segedlet, ui().Command11},
        {ui().Kilepes, ui().Command10}};
    const std::function<void()> handlers[] = {
        [this] { okCommand(); },         [this] { handOverCommand(); },
        [this] { newDriverCommand(); },  [this] { activeOnlyCommand(); },
        [this] { allDriversCommand(); }, [this] { refreshCommand(); },
        [this] { deleteDriverCommand(); }, [this] { helpCommand(); },
        [this] { exitCommand(); }};
    for (size_t i = 0; i < std::size(commands); ++i) {
        // connect keeps its own copy of the handler, so the local array may go when onLoad
        // returns.
        connect(commands[i].first, &QAction::triggered, this, handlers[i]);
        connect(commands[i].second, &QPushButton::clicked, this, handlers[i]);
    }
    connect(ui().Command2, &QPushButton::clicked, this, &VezetokTorzsFormX::assignVehicleCommand);
    connect(ui().Command3, &QPushButton::clicked, this, &VezetokTorzsFormX::deleteVehicleCommand);
    connect(ui().DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_sort.click(ui().VezetoData->dataSource(), ui().DBGrid1->dataField(column),
                     [this] { ui().DBGrid1->refresh(); });
    });
    connect(ui().Label7, &ui::BoundLabel::changed, this, [this] { loadDriverVehicles(); });
    connect(ui().Text13, &QLineEdit::textChanged, this, &VezetokTorzsFormX::search);
    form()->installEventFilter(this);
    fitDriversGrid();
}

void VezetokTorzsFormX::onActivate() {
    EnsureFirstRowOptions options;
    options.keyField = QStringLiteral("PartnerID");
    options.moveToFirstRow = true;
    // The permit date starts as today, as it does for a driver made by newDriverCommand.
    options.values = {{QStringLiteral("JogositványÉrvényessége"), Value::date(todaySerial())}};
    EnsureFirstRow(ui().VezetoData->dataSource(), options);
    ui().DBGrid1->refresh();
    // Comes after EnsureFirstRow, because the vehicles are chosen by the driver that is current by
    // then.
    loadDriverVehicles(ListFailure::TellWithoutList);
    ui().Text1->setFocus();
    ui::Seam::current().setBusyPointer(false);
}

bool VezetokTorzsFormX::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui && watched == form() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitDriversGrid();
    // Passed on whether or not the grid was fitted, so the window's own handling of the event
    // still takes place.
    return ui::Window::eventFilter(watched, event);
}

void VezetokTorzsFormX::fitDriversGrid() {
    const int width = form()->width() - kGridWidthMargin;
    // A window 351 wide or narrower would give zero or a negative width; the grid then keeps the
    // width it has.
    if (width > 0)
        ui().DBGrid1->setWidth(width);
}

// Builds the query from the caption of Label7, so the label must already show the current driver
// when this is called. For driver 42 the query ends in "VezetöID = 42"; an empty caption becomes 0
// through shownId.
void VezetokTorzsFormX::loadDriverVehicles(ListFailure failure) {
    if (!m_ui)
        return;
    ui::DataControl* vehicles = ui().JarmuData;
    if (hasRows(ui().VezetoData)) {
        vehicles->setRecordSource(QStringLiteral("select * from VezetokJarmuvei where VezetöID = ") +
                                  QString::number(shownId(ui().Label7->caption())));
    } else {
        vehicles->setRecordSource(QStringLiteral("select * from VezetokJarmuvei"));
    }
    if (Status s = vehicles->refresh(); !s) {
        // With TellWithoutList the message is held back as long as the data source still has a set
        // for the grid to show.
        if (failure == ListFailure::Tell || !vehicles->dataSource().recordset())
            showFailure(s);
        return;
    }
    ui().DBGrid2->refresh();
    // After going to the end and back the first vehicle is current, and it is the row
    // deleteVehicleCommand would act on.
    if (Recordset* set = openSet(vehicles); set && set->recordCount() > 0) {
        (void)set->moveLast();
        (void)set->moveFirst();
    }
}

// Points the drivers at another record source and re-reads them, the edit of the boxes stored
// first so that the re-read does not drop it.
Status VezetokTorzsFormX::reread(const QString& recordSource) {
    DataSource& source = ui().VezetoData->dataSource();
    // Must come before the record source is changed: when the typing cannot be stored, the list
    // and its query stay as they were and the caller gets the failure.
    if (Status s = storePendingEdit(source); !s)
        return s;
    ui().VezetoData->setRecordSource(recordSource);
    const Status status = ui().VezetoData->refresh();
    // Done after a failed re-read too, so the grid is redrawn from whatever the control then
    // holds; the status was kept first for the caller.
    ui().DBGrid1->refresh();
    return status;
}

void VezetokTorzsFormX::okCommand() {
    CommitBoundEditOptions options;
    options.newRowCommand = [this] { newDriverCommand(); };
    options.afterMoves = [this] { ui().DBGrid1->refresh(); };
    // m_position is one member shared with refreshCommand and search, so the place noted by one of
    // them is overwritten when another notes its own.
    CommitBoundEdit(ui().VezetoData->dataSource(), m_position, options);
}

void VezetokTorzsFormX::handOverCommand() {
    ProgramValues& values = programValues();
    if (!hasCurrentRow(ui().VezetoData) || openSet(ui().VezetoData)->eof()) {
        // Only the flag is written here; the Handed values keep what an earlier hand-over left, so
        // a reader must look at HandOverDone before using them.
        values.HandOverDone = 0;
    } else {
        // The values are read before exitCommand, because the boxes and labels they come from are
        // gone once the window is released. They are the texts on the screen, so typing not yet
        // stored is included.
        values.HandOverDone = 1;
        values.HandedName = NullToText(Value::text(ui().Text1->text())).toDisplayText();
        values.HandedId = shownId(ui().Label7->caption());
        values.HandedPlate = NullToText(Value::text(ui().Label18->caption())).toDisplayText();
        values.HandedEmployer = NullToText(Value::text(ui().Text8->text())).toDisplayText();
    }
    exitCommand();
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.HandOverDone = 0;
}

void VezetokTorzsFormX::newDriverCommand() {
    NextRecordIdOptions options;
    options.table = QStringLiteral("Vezetok");
    options.keyField = QStringLiteral("PartnerID");
    // Sorted by PartnerID, a driver who gets the highest number so far plus one stands last in the
    // list.
    options.recordSourceAfter = kById;
    // The new driver's starting values go in with the row: they are not the user's typing.
    options.values = {
        {QStringLiteral("Munkáltató"), NullToText(Value::text(programValues().OperatorName))},
        {QStringLiteral("Aktiv"), Value::boolean(false)},
        {QStringLiteral("JogositványÉrvényessége"), Value::date(todaySerial())}};
    options.refreshGrid = [this] { ui().DBGrid1->refresh(); };
    const NextRecordIdResult result = NextRecordId(ui().VezetoData->dataSource(), options);
    // NextRecordId works on the data source; its query is copied to the control so that a later
    // refresh of the control reads the same list.
    ui().VezetoData->setRecordSource(ui().VezetoData->dataSource().recordSource());
    ui().DBGrid1->refresh();
    if (!result.current)
        return;
    loadDriverVehicles();
    ui().Text1->setFocus();
}

// Reads and reports, nothing more. allDriversCommand would also ask about a new driver if the
// table were empty, straight after the notice that activeOnlyCommand has just shown.
void VezetokTorzsFormX::showAllDrivers() {
    if (Status s = reread(kByName); !s)
        showFailure(s);
}

void VezetokTorzsFormX::activeOnlyCommand() {
    ui::Seam& seam = ui::Seam::current();
    // The marks are changed only after the re-read has succeeded, so on a failure they go on
    // naming the filter that was in force.
    if (Status s = reread(kActiveByName); !s) {
        showFailure(s);
        return;
    }
    // An empty result is not left on the screen: the marks go back to all drivers, the user is
    // told, and the full list is read again.
    if (!hasRows(ui().VezetoData)) {
        ui().SzuresSKI->setChecked(true);
        ui().CsakAktiv->setChecked(false);
        seam.setBusyPointer(false);
        seam.showNotice(QStringLiteral("Nincs AKTÍV járművezető!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, kTitle);
        showAllDrivers();
        return;
    }
    Recordset* set = openSet(ui().VezetoData);
    (void)set->moveLast();
    (void)set->moveFirst();
    ui().SzuresSKI->setChecked(false);
    ui().CsakAktiv->setChecked(true);
}

bool VezetokTorzsFormX::allDriversCommand() {
    ui::Seam& seam = ui::Seam::current();
    ui().SzuresSKI->setChecked(true);
    ui().CsakAktiv->setChecked(false);
    if (Status s = reread(kByName); !s) {
        showFailure(s);
        return false;
    }
    if (!hasRows(ui().VezetoData)) {
        seam.setBusyPointer(false);
        if (seam.showNotice(QStringLiteral("Nincs járművezető! Visz fel ÚJ adatot?"),
                            ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                            kTitle) == ui::NoticeAnswer::Yes)
            newDriverCommand();
        else
            exitCommand();
        // False although the reading succeeded: by now a new driver may have been started or the
        // window closed, so the caller must not go on working with the list.
        return false;
    }
    Recordset* set = openSet(ui().VezetoData);
    (void)set->moveLast();
    (void)set->moveFirst();
    seam.setBusyPointer(false);
    return true;
}

void VezetokTorzsFormX::refreshCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = openSet(ui().VezetoData);
    if (!set || set->recordCount() == 0)
        return;
    // The driver is noted by the row's own serial number, which every row has.
    Value serial;
    // Read before allDriversCommand, because the re-read changes which row is current and the
    // serial could not be recovered afterwards.
    const bool noted = set->hasCurrentRow() && set->field(QStringLiteral("Sorszám"), &serial) &&
                       !serial.isNull();
    // A list that could not be read again is left as it was: the driver is not sought in it.
    if (!allDriversCommand() || !isLoaded())
        return;
    // Asked for again, since the re-read may have replaced the set and the earlier pointer must
    // not be used after it.
    set = openSet(ui().VezetoData);
    if (noted && set && set->recordCount() > 0) {
        // For a driver with serial number 17 the condition reads "[Sorszám] = 17". If he is no
        // longer found, a beep tells it and the first row becomes current.
        const QString criteria = QStringLiteral("[Sorszám] = ") + serial.toDisplayText();
        if (set->findFirst(criteria) && !set->noMatch()) {
            (void)set->bookmark(&m_position);
        } else {
            seam.beep();
            (void)set->moveFirst();
        }
    }
    seam.setBusyPointer(false);
}

bool VezetokTorzsFormX::storeDriverTyping() {
    const Status status = storePendingEdit(ui().VezetoData->dataSource());
    // A status marked as reported has had its message already; showing it here would tell the user
    // the same thing twice.
    if (!status && !status.reported())
        showFailure(status);
    return status.ok();
}

void VezetokTorzsFormX::deleteDriverCommand() {
    if (!storeDriverTyping())
        return;
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Valóban véglegesen törli a kijelölt adatsort?");
    options.title = QStringLiteral("FIGYELEM! Végleges törlés!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedTitle = kTitle;
    options.emptiedIcon = ui::NoticeIcon::Exclamation;
    options.newRowCommand = [this] { newDriverCommand(); };
    options.exitCommand = [this] { exitCommand(); };
    DeleteCurrentRow(ui().VezetoData->dataSource(), options);
    // The routine may have run the exit callback, after which the window and its grid are gone.
    if (isLoaded())
        ui().DBGrid1->refresh();
}

void VezetokTorzsFormX::assignVehicleCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (!storeDriverTyping())
        return;
    if (!hasCurrentRow(ui().VezetoData) || openSet(ui().VezetoData)->eof()) {
        seam.setBusyPointer(false);
        seam.showNotice(kNoRowText, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kTitle);
        return;
    }
    // Noted before the vehicle register opens, since another driver may be current, or the list
    // re-read, by the time it closes. The search below returns to this driver, and the vehicle is
    // written under this number and not under what Label7 shows later.
    const int32_t driverId = shownId(ui().Label7->caption());
    const QString criteria = QStringLiteral("[PartnerID] = ") + QString::number(driverId);

    ProgramValues& values = programValues();
    // Cleared first, so that a hand-over left from an earlier command is not taken for this one: a
    // 1 found after the modal window closes was set while it was open.
    values.HandOverDone = 0;
    values.HandedPlate.clear();
    openModal(QStringLiteral("GKTorzsFormX"), ui::CallAttitude::Stay);
    if (!isLoaded() || Window::programEnding())
        return;

    Recordset* drivers = openSet(ui().VezetoData);
    const bool found = drivers && drivers->recordCount() > 0 && drivers->findFirst(criteria) &&
                       !drivers->noMatch();
    // Moving to the first row gives the list a current driver again, but the new vehicle must not
    // go to him; that is why found is tested once more below.
    if (!found) {
        seam.beep();
        if (drivers && drivers->recordCount() > 0)
            (void)drivers->moveFirst();
    }
    if (values.HandOverDone == 1) {
        if (!found) {
            seam.showNotice(QStringLiteral("A járművezető nem található! A jármű nincs hozzárendelve."),
                            ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kTitle);
        } else if (Recordset* vehicles = openSet(ui().JarmuData)) {
            // Each step runs only while the status is good, so the failure shown is the first one.
            // A failure after addNew leaves the set in its adding mode, and the half-made row is
            // cancelled before the message.
            Status status = vehicles->addNew();
            if (status)
                status = vehicles->setField(QStringLiteral("VezetöID"),
                                            NullToZero(Value::int32(driverId)));
            if (status)
                status = vehicles->setField(QStringLiteral("Rendszám"),
                                            NullToText(Value::text(values.HandedPlate)));
            if (status)
                status = vehicles->update();
            if (!status) {
                // Told once; the list goes on showing what it showed.
                if (vehicles->editMode() == Recordset::EditMode::Adding)
                    (void)vehicles->cancelUpdate();
                showFailure(status);
                return;
            }
        } else {
            showFailure(ui().JarmuData->dataSource().lastError());
            return;
        }
    }
    // Called outright, because the driver's number may be the same as before; Label7 then reports
    // no change and the new vehicle would not appear.
    loadDriverVehicles();
    ui().DBGrid2->setFocus();
}

void VezetokTorzsFormX::deleteVehicleCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (!storeDriverTyping())
        return;
    seam.beep();
    seam.setBusyPointer(false);
    Recordset* vehicles = openSet(ui().JarmuData);
    if (!vehicles || vehicles->recordCount() == 0 || !vehicles->hasCurrentRow() ||
        vehicles->eof()) {
        seam.showNotice(kNoRowText, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, kTitle);
        return;
    }
    if (seam.showNotice(QStringLiteral("Törli a kijelölt jármű adatsort?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Végleges törlés!")) == ui::NoticeAnswer::Yes) {
        Status failure;
        // Locked is the one result with which the command goes on to the next row and a fresh
        // list; with another result the failure is shown and the list is not read again.
        if (DeleteShownRow(ui().JarmuData->dataSource(), &failure) != RowToDelete::Locked) {
            // Told once; the list goes on showing what it showed.
            showFailure(failure);
            return;
        }
        (void)vehicles->moveNext();
    }
    // Reached after a No as well, so the vehicles are read again even when nothing was deleted.
    loadDriverVehicles();
}

void VezetokTorzsFormX::search(const QString& text) {
    // Runs at each change of the box's text; emptying the box leaves the current driver where the
    // last search put him.
    if (text.isEmpty())
        return;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    IncrementalSearchOptions options;
    options.field = QStringLiteral("VezetöNeve");
    IncrementalSearch(ui().VezetoData->dataSource(), text, &m_position, options);
    seam.setBusyPointer(false);
}

void VezetokTorzsFormX::helpCommand() {
    // Must be set before the window opens: the help window reads the topic when it is activated,
    // and empties it afterwards.
    programValues().HelpTopicForm = QStringLiteral("VezetokTorzsFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void VezetokTorzsFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"JarmuData", "VezetoData"});
}

} // namespace vantor::registers
