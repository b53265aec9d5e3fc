#include "SzervizmodulFormX.h"

#include "ui_SzervizmodulFormX.h"

#include "WorkshopSupport.h"

#include "core/DecimalSum.h"
#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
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
#include "ui/WindowRegistry.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace vantor::workshop {

namespace {

const QString kFormName = QStringLiteral("SzervizModulFormX");
const QString kTitle = QStringLiteral("FIGYELEM!");
const QString kPartGridCaption = QStringLiteral("Alkatrészek, anyagok");
// The service grid is this much narrower than the vehicle register's window (twips).
constexpr int kServiceGridMarginTwips = 315;
constexpr int kTwipsPerPixel = 15;

// Nesting guard for commands that move the events themselves.
struct Quiet {
    explicit Quiet(int& depth) : m_depth(depth) { ++m_depth; }
    ~Quiet() { --m_depth; }
    int& m_depth;
};

int32_t wholeNumber(const Value& value) {
    const std::optional<double> number = NullToZero(value).toNumber();
    return number ? static_cast<int32_t>(std::llround(*number)) : 0;
}

double boxNumber(const QString& text) {
    return NullToZero(Value::text(text)).toNumber().value_or(0.0);
}

// The character classes of the part grid that the layer's key classes do not cover.
enum class PartClass { Other, Letters, DigitsPoint };

// The row id of the current row when its maker holds it with nothing typed into it yet (a
// new row just made); -1 otherwise.
long long heldNewRow(DataSource& source) {
    Recordset* set = source.recordset();
    long long rowId = -1;
    if (!set || !set->isOpen() || set->editMode() != Recordset::EditMode::Editing ||
        source.pendingEdit().hasUserEdit() || !set->currentRowId(&rowId))
        return -1;
    return rowId;
}

// Makes the row with that id current again after a re-read and holds it for its maker (its row
// lock), as typing would; nothing when the row is gone or -1.
void holdAgain(DataSource& source, long long rowId) {
    Recordset* set = source.recordset();
    if (rowId < 0 || !set || set->indexOfRowId(rowId) < 0)
        return;
    if (set->moveToRowId(rowId))
        (void)source.holdNewRow();
}

PartClass partClass(const QString& field) {
    static const QStringList letters = {QStringLiteral("hiba"), QStringLiteral("GONGYOLEG"),
                                        QStringLiteral("TAM"), QStringLiteral("Származó"),
                                        QStringLiteral("FolyamatosTelj")};
    static const QStringList digitsPoint = {QStringLiteral("GARANCIALE"),
                                            QStringLiteral("GaranciaKezd")};
    if (letters.contains(field))
        return PartClass::Letters;
    if (digitsPoint.contains(field))
        return PartClass::DigitsPoint;
    return PartClass::Other;
}

} // namespace

SzervizmodulFormX::SzervizmodulFormX() = default;
SzervizmodulFormX::~SzervizmodulFormX() {
    // A window destroyed while loaded closes its sets after this class is gone.
    if (m_ui)
        ui().SzervizData->dataSource().removeListener(m_eventListener);
}

void SzervizmodulFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::SzervizmodulFormX>();
    m_ui->setupUi(form);
}

void SzervizmodulFormX::releaseForm() {
    m_ui.reset();
}

void SzervizmodulFormX::onLoad() {
    programValues().CallingForm = kFormName;
    m_partsSelected = false;
    m_partsEvent.clear();
    // The reload at activation selects the vehicle's rows; the whole tables are never read.
    const QString vehicle = QString::number(programValues().WorkshopVehicleId);
    ui().SzervizData->setRecordSource(
        QStringLiteral("select * from SzervizModul where JármüID = ") + vehicle);
    ui().AlkatreszData->setRecordSource(
        QStringLiteral("select * from SzervizModulAlkatreszek where JármüID = ") + vehicle +
        QStringLiteral(" and recordID = ''"));

    Ui::SzervizmodulFormX& u = ui();
    connect(u.Mentes, &QAction::triggered, this, &SzervizmodulFormX::saveCommand);
    connect(u.UjAdat, &QAction::triggered, this, &SzervizmodulFormX::newEventCommand);
    connect(u.AdatSorTorol, &QAction::triggered, this, &SzervizmodulFormX::deleteEventCommand);
    connect(u.Kilepes, &QAction::triggered, this, &SzervizmodulFormX::exitCommand);
    connect(u.UjAlkatresz, &QAction::triggered, this, &SzervizmodulFormX::newPartLineCommand);
    connect(u.AlkatreszTorol, &QAction::triggered, this, &SzervizmodulFormX::deletePartLineCommand);
    connect(u.SajatTorzsAlkatr, &QAction::triggered, this, &SzervizmodulFormX::articleCopyCommand);
    connect(u.RaktKivetAthoz, &QAction::triggered, this, &SzervizmodulFormX::importCommand);
    connect(u.Command1, &QPushButton::clicked, this, &SzervizmodulFormX::mechanicPickCommand);
    connect(u.Command2, &QPushButton::clicked, this, &SzervizmodulFormX::jobPickCommand);
    connect(u.DBGrid1, &QAbstractItemView::clicked, this, &SzervizmodulFormX::eventRowClicked);
    connect(u.DBGrid1, &QAbstractItemView::doubleClicked, this,
            &SzervizmodulFormX::eventRowClicked);
    connect(u.DBGrid2, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_partSort.click(ui().AlkatreszData->dataSource(), ui().DBGrid2->dataField(column),
                         [this] { ui().DBGrid2->refresh(); });
    });
    u.DBGrid2->setKeyPressHook([this](ui::GridKey& key) { filterPartKey(key); });
    for (QLineEdit* box : {u.Text5, u.Text6, u.Text7})
        box->installEventFilter(this);
    m_eventListener =
        u.SzervizData->dataSource().addCurrentChangedListener([this] { followEvent(); });
    form()->installEventFilter(this);
    fitServiceGrid();
}

void SzervizmodulFormX::onActivate() {
    ReloadServiceEvents(!m_partsSelected);
}

bool SzervizmodulFormX::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui) {
        if (watched == form() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fitServiceGrid();
        else if (event->type() == QEvent::FocusOut &&
                 (watched == ui().Text5 || watched == ui().Text6 || watched == ui().Text7))
            ComputeLabourTotals();
    }
    return ui::Window::eventFilter(watched, event);
}

void SzervizmodulFormX::fitServiceGrid() {
    ui::Window* vehicles = ui::WindowRegistry::instance().existing(QStringLiteral("GKTorzsFormX"));
    if (!vehicles || !vehicles->form())
        return;
    const int twips = vehicles->form()->width() * kTwipsPerPixel - kServiceGridMarginTwips;
    if (twips > 0)
        ui().DBGrid1->setWidth(twips / kTwipsPerPixel);
}

QString SzervizmodulFormX::currentEventKey() const {
    return NullToText(currentField(ui().SzervizData, QStringLiteral("recordID"))).toDisplayText();
}

int32_t SzervizmodulFormX::currentEventVehicle() const {
    return wholeNumber(currentField(ui().SzervizData, QStringLiteral("JármüID")));
}

void SzervizmodulFormX::eventRowClicked(const QModelIndex& index) {
    // A press whose move was refused has said why already; the reload would only repeat it.
    Recordset* events = openSet(ui().SzervizData);
    if (events && index.isValid() && index.row() != events->currentIndex())
        return;
    ReloadServiceEvents();
}

int SzervizmodulFormX::eventRow(const QString& key) const {
    Recordset* set = openSet(ui().SzervizData);
    if (!set || key.isEmpty())
        return -1;
    // The vehicle's few events are compared in the set itself: a find would ask the engine to
    // look through every event of every vehicle.
    const int position = set->fieldIndex(QStringLiteral("recordID"));
    for (int row = set->recordCount() - 1; row >= 0; --row) {
        Value value;
        if (set->fieldAt(row, position, &value) && NullToText(value).toDisplayText() == key)
            return row;
    }
    return -1;
}

bool SzervizmodulFormX::storePartEdit() {
    if (Status s = storeTypingOfRow(ui().AlkatreszData->dataSource()); !s) {
        // The boxes are back on the line's event before the message is read.
        returnToPartsEvent();
        showFailure(s);
        return false;
    }
    return true;
}

void SzervizmodulFormX::returnToPartsEvent() {
    if (currentEventKey() == m_partsEvent)
        return;
    Quiet quiet(m_quiet);
    Recordset* events = openSet(ui().SzervizData);
    const int row = eventRow(m_partsEvent);
    if (events && row >= 0 && events->moveTo(row))
        return;
    // The event of the lines is gone: its line's edit goes with it, and the grid follows.
    ui().AlkatreszData->dataSource().dropPendingEdit();
    if (selectPartLines())
        ComputeLabourTotals();
}

bool SzervizmodulFormX::selectPartLines() {
    DataSource& parts = ui().AlkatreszData->dataSource();
    if (Status s = storeTypingOfRow(parts); !s) {
        showFailure(s);
        return false;
    }
    const QString key = currentEventKey();
    ui().AlkatreszData->setRecordSource(
        QStringLiteral("select * from SzervizModulAlkatreszek where JármüID = ") +
        QString::number(programValues().WorkshopVehicleId) + QStringLiteral(" and recordID = ") +
        sqlText(key));
    const Status status = ui().AlkatreszData->refresh();
    ui().DBGrid2->refresh();
    m_partsEvent = key;
    m_partsSelected = true;
    if (!status)
        showFailure(status);
    return true;
}

void SzervizmodulFormX::followEvent() {
    if (m_quiet || !m_ui || !m_partsSelected)
        return;
    Recordset* events = openSet(ui().SzervizData);
    if (!events || events->editMode() == Recordset::EditMode::Adding || !events->hasCurrentRow())
        return;
    if (currentEventKey() == m_partsEvent)
        return;
    Quiet quiet(m_quiet);
    // The part grid keeps the lines whose edit could not be stored, so the boxes keep their event.
    if (storePartEdit() && selectPartLines())
        ComputeLabourTotals();
}

bool SzervizmodulFormX::storeTyping() {
    if (Status s = storeTypingOfRow(ui().SzervizData->dataSource()); !s) {
        // The typed text stays in its box; the command goes no further.
        showFailure(s);
        return false;
    }
    return storePartEdit();
}

void SzervizmodulFormX::ReloadServiceEvents(bool toLast) {
    if (isLoaded())
        reload(toLast ? QString() : currentEventKey());
}

void SzervizmodulFormX::reload(const QString& kept) {
    ui::Seam& seam = ui::Seam::current();
    // A new event or part line its maker still stands on stays current and held through the
    // re-read.
    const long long heldEvent = heldNewRow(ui().SzervizData->dataSource());
    const long long heldLine = heldNewRow(ui().AlkatreszData->dataSource());
    // Typing that stays (it could not be stored) is never read over; typing that had no row
    // left to go to has been told and dropped, and the re-read shows where the user stands.
    if (!storeTyping() && (ui().SzervizData->dataSource().hasPendingEdit() ||
                           ui().AlkatreszData->dataSource().hasPendingEdit()))
        return;
    int count = 0;
    {
        Quiet quiet(m_quiet);
        ui().SzervizData->setRecordSource(
            QStringLiteral("select * from SzervizModul where JármüID = ") +
            QString::number(programValues().WorkshopVehicleId));
        const Status status = ui().SzervizData->refresh();
        ui().DBGrid1->refresh();
        if (!status)
            showFailure(status);
        Recordset* set = openSet(ui().SzervizData);
        count = set ? set->recordCount() : 0;
        if (count > 0) {
            const int found = eventRow(kept);
            if (found < 0 || !set->moveTo(found))
                (void)set->moveLast();
            holdAgain(ui().SzervizData->dataSource(), heldEvent);
        }
        if (selectPartLines())
            holdAgain(ui().AlkatreszData->dataSource(), heldLine);
    }
    if (count > 0) {
        ComputeLabourTotals();
        ui().Text1->setFocus();
        return;
    }
    if (seam.showNotice(QStringLiteral("Nincs adat felvéve! Felvesz most?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Új szerviz!")) == ui::NoticeAnswer::Yes)
        newEventCommand();
    else
        exitCommand();
}

void SzervizmodulFormX::ComputeLabourTotals() {
    if (!m_ui)
        return;
    Ui::SzervizmodulFormX& u = ui();
    const double rate = boxNumber(u.Text5->text());
    const double overheadRate = boxNumber(u.Text6->text());
    const double hours = boxNumber(u.Text7->text());
    u.Text9->setText(formatNumber(rate * hours));
    u.Text8->setText(formatNumber(hours * overheadRate));
    DecimalSum total;
    total.add(boxNumber(u.Text9->text()));
    total.add(boxNumber(u.Text8->text()));
    u.Label13->setText(formatNumber(total.total()));
}

void SzervizmodulFormX::saveCommand() {
    Recordset* set = openSet(ui().SzervizData);
    if (!set || set->recordCount() == 0) {
        newEventCommand();
        return;
    }
    // Typing left without an event (another user deleted it) is told to have been stored
    // nowhere; the save then stands on the last event.
    if (!set->hasCurrentRow())
        showFailure(storeTypingOfRow(ui().SzervizData->dataSource()));
    {
        Quiet quiet(m_quiet);
        CommitBoundEditOptions options;
        options.afterMoves = [this] { ui().DBGrid1->refresh(); };
        CommitBoundEdit(ui().SzervizData->dataSource(), m_position, options);
    }
    followEvent();
    ComputeLabourTotals();
}

void SzervizmodulFormX::newEventCommand() {
    Recordset* set = openSet(ui().SzervizData);
    if (!set) {
        showFailure(ui().SzervizData->dataSource().lastError());
        return;
    }
    if (!storeTyping())
        return;
    Status status;
    QString newKey;
    {
        Quiet quiet(m_quiet);
        // The key and the vehicle go into the first store, so the row is never keyless; the
        // key is taken and stored in one transaction, so no other copy takes it meanwhile.
        QString key;
        status = StoreWithNewTripGroupId(
            set->database(), QStringLiteral("SzervizModul"), QStringLiteral("recordID"),
            [&](const QString& newKey) {
                Status s = set->addNew();
                if (s)
                    s = set->setField(QStringLiteral("recordID"), Value::text(newKey));
                if (s)
                    s = set->setField(QStringLiteral("JármüID"),
                                      NullToZero(Value::int32(programValues().WorkshopVehicleId)));
                if (s)
                    s = set->update();
                return s;
            },
            &key);
        // The copy stands on the event it made, found by its key: another copy may have
        // stored an event of the vehicle at the same moment.
        if (status) {
            const int row = eventRow(key);
            status = row >= 0 ? set->moveTo(row) : set->moveLast();
        }
        newKey = key;
    }
    if (!status) {
        showFailure(status);
        // A row that could not be stored is dropped with the re-read.
        if (set->editMode() == Recordset::EditMode::Adding) {
            ui().SzervizData->dataSource().dropPendingEdit();
            ReloadServiceEvents();
        }
        return;
    }
    {
        Quiet quiet(m_quiet);
        Ui::SzervizmodulFormX& u = ui();
        ui::changeForUser(u.SzervizData, [&] {
            for (QLineEdit* box : {u.Text4, u.Text5, u.Text6, u.Text7, u.Text8, u.Text9, u.Text10})
                box->setText(QStringLiteral("0"));
            u.DTPicker1->setValue(Value::date(todaySerial()));
        });
        logAction(u.RegisztData, kFormName, QStringLiteral("Szerviz új adat"),
                  NullToZero(currentField(u.SzervizData, QStringLiteral("JármüID"))), true);
    }
    saveCommand();
    ComputeLabourTotals();
    if (!isLoaded())
        return;
    reload(newKey);
    // The new event is its maker's until the maker moves off it, types into it and stores
    // that, or closes the window.
    if (currentEventKey() == newKey)
        (void)ui().SzervizData->dataSource().holdNewRow();
    ui().Text1->setFocus();
}

void SzervizmodulFormX::deleteEventCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = openSet(ui().SzervizData);
    if (!set || set->recordCount() == 0 || !set->hasCurrentRow() || set->eof() || set->bof()) {
        seam.setBusyPointer(false);
        return;
    }
    if (seam.showNotice(QStringLiteral("Biztosan törli véglegesen a kijelölt adatsort?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! A jármű alkatrészei is törlődnek!")) !=
        ui::NoticeAnswer::Yes)
        return;
    seam.setBusyPointer(true);
    // The event is locked and read again first: one another user changed meanwhile is shown
    // as stored, not deleted. What was typed into it goes with it.
    DataSource& events = ui().SzervizData->dataSource();
    const bool began = set->editMode() == Recordset::EditMode::None;
    Status status;
    const RowToDelete lock = LockRowToDelete(events, &status);
    if (lock != RowToDelete::Locked) {
        seam.setBusyPointer(false);
        // A row changed elsewhere has been told already by the lock.
        showFailure(status);
        return;
    }
    const QString key = currentEventKey();
    const int32_t vehicle = currentEventVehicle();
    std::shared_ptr<Database> database = set->database();
    bool linesChanged = false;
    // A line the user holds (typing into it, or just made) is held again, its typing back, when
    // the event stays.
    DataSource& lines = ui().AlkatreszData->dataSource();
    const PendingEdit typed = lines.pendingEdit();
    long long typedLine = -1;
    if (Recordset* parts = openSet(ui().AlkatreszData);
        parts && (!typed.empty() || heldNewRow(lines) >= 0) && !parts->currentRowId(&typedLine))
        typedLine = -1;
    {
        Quiet quiet(m_quiet);
        lines.dropPendingEdit();
        // The event and its own part lines go together or not at all, and only while the lines
        // are those the part grid showed: no other copy writes while the transaction is open.
        WriteTransaction transaction(database);
        status = transaction.status();
        if (status)
            status = partLinesAsShown(*database, vehicle, key, &linesChanged);
        if (status && !linesChanged)
            status = database->execute(
                QStringLiteral("DELETE FROM SzervizModulAlkatreszek WHERE JármüID = ") +
                QString::number(vehicle) + QStringLiteral(" AND recordID = ") + sqlText(key));
        if (status && !linesChanged)
            status = set->deleteRow();
        if (status && !linesChanged)
            status = transaction.commit();
    }
    if (!status || linesChanged) {
        if (began)
            events.endEdit();
        seam.setBusyPointer(false);
        showFailure(linesChanged ? dataChangedElsewhere() : status);
        // The lines are shown as they are stored now, so that the user decides again.
        ReloadServiceEvents();
        if (isLoaded() && typedLine >= 0) {
            holdAgain(lines, typedLine);
            long long current = -1;
            Recordset* parts = openSet(ui().AlkatreszData);
            if (!typed.empty() && parts && parts->currentRowId(&current) && current == typedLine)
                lines.restorePendingEdit(typed);
        }
        return;
    }
    {
        Quiet quiet(m_quiet);
        (void)set->moveNext();
        if (set->recordCount() > 0 && set->eof())
            (void)set->moveLast();
    }
    ui().DBGrid1->refresh();
    if (set->recordCount() == 0) {
        selectPartLines();
        if (seam.showNotice(kAllDeletedQuestion, ui::NoticeIcon::Exclamation,
                            ui::NoticeButtons::YesNo, kTitle) == ui::NoticeAnswer::Yes) {
            newEventCommand();
        } else {
            seam.setBusyPointer(false);
            exitCommand();
        }
        return;
    }
    if (selectPartLines())
        ComputeLabourTotals();
    seam.setBusyPointer(false);
}

Status SzervizmodulFormX::partLinesAsShown(Database& database, int32_t vehicle, const QString& key,
                                           bool* changed) {
    *changed = false;
    Status status;
    std::unique_ptr<Recordset> stored = database.openRecordset(
        QStringLiteral("select * from SzervizModulAlkatreszek where JármüID = ") +
            QString::number(vehicle) + QStringLiteral(" and recordID = ") + sqlText(key),
        &status);
    if (!stored)
        return status;
    // The part grid shows the lines of the event it was last pointed at; those of another
    // event count as not shown.
    Recordset* shown = m_partsEvent == key ? openSet(ui().AlkatreszData) : nullptr;
    if (!shown || shown->recordCount() != stored->recordCount()) {
        *changed = stored->recordCount() > 0 || (shown && shown->recordCount() > 0);
        return {};
    }
    // Each line's values as the grid read them, nothing read again meanwhile: the moves tell
    // no bound control, which would read the line anew.
    DataSource::QuietMoves quiet(ui().AlkatreszData->dataSource());
    for (int at = 0; at < shown->recordCount() && !*changed; ++at) {
        const int row = stored->indexOfRowId(shown->rowIdAt(at));
        if (row < 0) {
            *changed = true;
            break;
        }
        if (Status s = shown->moveTo(at); !s)
            return s;
        for (const auto& [field, then] : shown->rowAsRead()) {
            Value now;
            if (Status s = stored->fieldAt(row, stored->fieldIndex(field), &now); !s)
                return s;
            if (then != now) {
                *changed = true;
                break;
            }
        }
    }
    return {};
}

void SzervizmodulFormX::mechanicPickCommand() {
    if (!storeTyping())
        return;
    // The mechanic as this window shows it now: the pick replaces this, and only this.
    const QStringList mechanicFields = {QStringLiteral("SzerelöNeve"),
                                        QStringLiteral("SzerelöKódja")};
    const auto shownMechanic = [&] {
        QStringList shown;
        for (const QString& field : mechanicFields)
            shown << NullToText(currentField(ui().SzervizData, field)).toDisplayText();
        return shown;
    };
    const QStringList seen = shownMechanic();
    ProgramValues& values = programValues();
    values.PickedMechanicName.clear();
    values.PickedMechanicCode.clear();
    openModal(QStringLiteral("SzerelokFormX"), ui::CallAttitude::Stay);
    if (!isLoaded() || Window::programEnding() || values.PickedMechanicName.isEmpty())
        return;
    // The event is locked and read again; a mechanic another user stored in it since the
    // mechanics window opened stays and is shown, whatever that window read meanwhile.
    DataSource& events = ui().SzervizData->dataSource();
    if (!ui::beginUserEdit(events, [] {}))
        return;
    const QStringList picked = {NullToText(Value::text(values.PickedMechanicName)).toDisplayText(),
                                NullToText(Value::text(values.PickedMechanicCode)).toDisplayText()};
    if (const QStringList stored = shownMechanic(); stored != seen && stored != picked) {
        events.endEdit();
        showFailure(dataChangedElsewhere());
        return;
    }
    ui::changeForUser(ui().SzervizData, [&] {
        ui().Text1->setText(picked[0]);
        ui().Text2->setText(picked[1]);
    });
    ui().Text1->setFocus();
}

void SzervizmodulFormX::jobPickCommand() {
    if (!storeTyping())
        return;
    ProgramValues& values = programValues();
    values.PickedJobText.clear();
    openModal(QStringLiteral("MunkakFormX"), ui::CallAttitude::Stay);
    if (!isLoaded() || Window::programEnding() || values.PickedJobText.isEmpty())
        return;
    ui::changeForUser(ui().SzervizData, [&] {
        ui().Text3->setText(NullToText(Value::text(values.PickedJobText)).toDisplayText());
    });
    ui().Text3->setFocus();
}

void SzervizmodulFormX::importCommand() {
    // The import adds a line to the current event: typing it cannot store stops it first.
    if (!storeTyping())
        return;
    setEnabled(false);
    openModal(QStringLiteral("RaktarKivetFormX"), ui::CallAttitude::Disable);
    if (!isLoaded() || Window::programEnding())
        return;
    setEnabled(true);
    ReloadServiceEvents();
    ui::Seam::current().setBusyPointer(false);
}

void SzervizmodulFormX::newPartLineCommand() {
    Recordset* parts = openSet(ui().AlkatreszData);
    if (!parts || !hasCurrentRow(ui().SzervizData))
        return;
    // The event's typing is stored first: when it cannot be, no line is made for it.
    if (!storeTyping())
        return;
    Status status = parts->addNew();
    if (status)
        status =
            parts->setField(QStringLiteral("JármüID"),
                            NullToZero(currentField(ui().SzervizData, QStringLiteral("JármüID"))));
    if (status)
        status = parts->setField(QStringLiteral("recordID"), Value::text(currentEventKey()));
    if (status)
        status = parts->update();
    if (!status) {
        showFailure(status);
        selectPartLines();
        return;
    }
    holdNewLine();
    ReloadServiceEvents();
}

void SzervizmodulFormX::holdNewLine() {
    Recordset* parts = openSet(ui().AlkatreszData);
    // The stored line is the set's last row; its maker holds it until moving off it, storing
    // typing into it or closing the window.
    if (parts && parts->moveLast())
        (void)ui().AlkatreszData->dataSource().holdNewRow();
    ui().DBGrid2->refresh();
}

void SzervizmodulFormX::deletePartLineCommand() {
    // The event's typing is stored first; typing in the line goes with the line.
    if (Status s = storeTypingOfRow(ui().SzervizData->dataSource()); !s) {
        showFailure(s);
        return;
    }
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az alkatrész adatsort?");
    options.title = QStringLiteral("FIGYELEM! Végleges adattörlés!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedQuestion =
        QStringLiteral("Minden alkatrész adat törölve (Deleted All)! Kér új adatsort (New)?");
    options.emptiedTitle = kTitle;
    options.emptiedIcon = ui::NoticeIcon::Question;
    options.newRowCommand = [this] { newPartLineCommand(); };
    options.requireCurrentRow = true;
    DeleteCurrentRow(ui().AlkatreszData->dataSource(), options);
    if (isLoaded())
        ui().DBGrid2->refresh();
}

void SzervizmodulFormX::articleCopyCommand() {
    // The event's typing is stored first: when it cannot be, no line is made for it.
    if (!storeTyping())
        return;
    ui::Seam& seam = ui::Seam::current();
    ProgramValues& values = programValues();
    values.PickerSelected = 0;
    setEnabled(false);
    openModal(QStringLiteral("cikkszamform"), ui::CallAttitude::Disable);
    if (!isLoaded() || Window::programEnding())
        return;
    setEnabled(true);
    if (values.PickerSelected == 1 &&
        (!values.PickedArticleNumber.isEmpty() || !values.PickedArticleName.isEmpty()) &&
        seam.showNotice(QStringLiteral("Kéri az adatok behelyettesítését egy új adatsorba?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("Saját cikk- alkatrész törzsből áthozat")) ==
            ui::NoticeAnswer::Yes) {
        seam.setBusyPointer(true);
        if (!copyArticle(values.PickedArticleNumber, values.PickedArticleName)) {
            seam.setBusyPointer(false);
            return;
        }
    }
    ReloadServiceEvents();
    seam.setBusyPointer(false);
}

bool SzervizmodulFormX::copyArticle(const QString& number, const QString& name) {
    ui::Seam& seam = ui::Seam::current();
    ui().CikkData->setRecordSource(QStringLiteral("select * from Cikkszám where cikkszám = ") +
                                   sqlText(number) + QStringLiteral(" and megnevezés = ") +
                                   sqlText(name));
    (void)ui().CikkData->refresh();
    Recordset* article = openSet(ui().CikkData);
    Recordset* parts = openSet(ui().AlkatreszData);
    if (!article || article->recordCount() == 0 || !parts) {
        seam.showNotice(QStringLiteral("Nincs adat a kiválasztáshoz!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, kTitle);
        return true;
    }
    (void)article->moveFirst();
    Status status = parts->addNew();
    for (int position = 0; status && position <= 57; ++position) {
        Value value;
        if (!article->field(position, &value) || !parts->setField(position, value))
            seam.beep();
    }
    if (status)
        status =
            parts->setField(QStringLiteral("JármüID"),
                            NullToText(currentField(ui().SzervizData, QStringLiteral("JármüID"))));
    if (status)
        status =
            parts->setField(QStringLiteral("recordID"), NullToText(Value::text(currentEventKey())));
    if (status)
        status = parts->update();
    if (!status) {
        seam.beep();
        // The line that could not be stored is dropped, never stored later.
        selectPartLines();
        ui().DBGrid2->setCaption(QStringLiteral("ADATMENTÉSI HIBA A TÁBLÁBAN!"));
        return false;
    }
    holdNewLine();
    return true;
}

void SzervizmodulFormX::filterPartKey(ui::GridKey& key) {
    if (key.code == 8 || key.column < 0)
        return;
    const QChar typed(static_cast<char16_t>(key.code));
    bool admitted = true;
    switch (partClass(ui().DBGrid2->dataField(key.column))) {
    case PartClass::Letters:
        admitted = QStringLiteral("INin").contains(typed);
        break;
    case PartClass::DigitsPoint:
        admitted = typed.isDigit() || typed == QLatin1Char('.');
        break;
    case PartClass::Other:
        break;
    }
    if (!admitted) {
        ui::Seam::current().beep();
        key.code = 0;
    }
}

void SzervizmodulFormX::exitCommand() {
    ProgramValues& values = programValues();
    values.CallingForm = kFormName;
    if (m_ui) {
        // An edit still in the boxes or the part grid is stored before the sets close.
        for (ui::DataControl* control : {ui().SzervizData, ui().AlkatreszData})
            if (Status s = storeTypingOfRow(control->dataSource()); !s) {
                showFailure(s);
                if (control->dataSource().hasPendingEdit() &&
                    !dropTypingOrStay(control->dataSource()))
                    return;
            }
        bool failed = false;
        for (ui::DataControl* control :
             {ui().CikkData, ui().SzervizData, ui().RegisztData, ui().AlkatreszData})
            failed = !control->closeRecordset() || failed;
        if (failed)
            ui::Seam::current().beep();
    }
    clearExitOnClose();
    finishExit({});
}

} // namespace vantor::workshop
