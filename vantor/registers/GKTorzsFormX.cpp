/*
 * Runs the vehicle register window and the sheet it prints for a vehicle. The window works on one
 * record set behind JarmuvekData, whose source is switched between the live table, the archive
 * and, for one print run, a selection by date. Commands that leave the current vehicle store its
 * typing first, and the warnings are worked out again from the boxes when the vehicle or its data
 * changes. A deleted vehicle is copied to the archive before its live row goes. Results for other
 * windows travel through the shared ProgramValues.
 */
#include "GKTorzsFormX.h"

#include "RegisterSupport.h"

#include "ui_GKTorzsFormX.h"
#include "ui_GKTorzsNyomFormX.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/BusyPointer.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintListPages.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QEvent>
#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor::registers {

// Sorted by recordID, so moveLast lands on the vehicle with the highest key. showsArchive tells
// the sources apart by the archive's table name, which must not appear in this text.
const QString GKTorzsFormX::kLiveSource = QStringLiteral("select * from Jarmuvek order by recordID");
const QString GKTorzsFormX::kArchiveSource =
    QStringLiteral("select * from JarmuvekArchiv order by recordID");
const QString GKTorzsFormX::kArchiveFailureCaption =
    QStringLiteral("ADATMENTÉSI HIBA AZ ARCHÍV TÁBLÁBAN!");

namespace {

// The fields deleteCommand copies into the archive by position, so both tables must keep their
// first 38 columns in the same order.
constexpr int kVehicleFields = 38;
// The warnings grid is as wide as the window less this many pixels (10545 twips).
constexpr int kWarningsGridMargin = 703;

ui::Seam& seam() {
    return ui::Seam::current();
}

// A box's text as a number: an empty or unreadable text gives 0.
double boxNumber(const QString& text) {
    const Value value = NullToZero(text.trimmed().isEmpty() ? Value::null() : Value::text(text));
    if (const auto number = parseNumber(value.toDisplayText()))
        return *number;
    return 0.0;
}

// A whole number through NullToZero, 0 when it does not fit 32 bits.
int32_t toInt32(const Value& value) {
    const auto number = NullToZero(value).toNumber();
    if (!number)
        return 0;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(*number);
    // Written as a negated range test so that NaN, which fails every comparison, also ends as 0.
    if (!(whole >= std::numeric_limits<int32_t>::min() &&
          whole <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(whole);
}

// The field of the current row, Null when it cannot be read.
Value fieldValue(const Recordset& set, const QString& field) {
    Value value;
    if (!set.field(field, &value).ok())
        return Value::null();
    return value;
}

QString textOf(const Value& value) {
    return NullToText(value).toDisplayText();
}

} // namespace

// Constructor and destructor are defined here, where the included ui_ header completes the Ui
// class that m_ui has to destroy.
GKTorzsFormX::GKTorzsFormX() = default;
GKTorzsFormX::~GKTorzsFormX() = default;

void GKTorzsFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::GKTorzsFormX>();
    m_ui->setupUi(form);
}

// Leaves m_ui null. vehicleSet, showsArchive, checkExpiries and eventFilter test for that; methods
// such as vehicles and refreshGrid need the form set up.
void GKTorzsFormX::releaseForm() {
    m_ui.reset();
}

DataSource& GKTorzsFormX::vehicles() const {
    return m_ui->JarmuvekData->dataSource();
}

// Gives null for a released form as well as for a missing or closed set, so callers need one test
// only. Fetch the set again after a source switch or a first row, as onActivate and
// printInspectionDue do, instead of keeping the pointer.
Recordset* GKTorzsFormX::vehicleSet() const {
    Recordset* set = m_ui ? m_ui->JarmuvekData->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

bool GKTorzsFormX::hasVehicles() const {
    Recordset* set = vehicleSet();
    return set && set->recordCount() > 0;
}

// Decided by the source text alone, so the date selection of printInspectionDue counts as live.
bool GKTorzsFormX::showsArchive() const {
    return m_ui && vehicles().recordSource().contains(QStringLiteral("JarmuvekArchiv"),
                                                      Qt::CaseInsensitive);
}

void GKTorzsFormX::refreshGrid() {
    m_ui->DBGrid1->refresh();
}

void GKTorzsFormX::onLoad() {
    ProgramValues& values = programValues();
    values.PrintCancelled = 0;
    m_criteria.clear();
    // With no key remembered, the first vehicle shown after loading counts as a change in
    // keyLabelChanged.
    m_shownKey.clear();
    for (QLabel* mark : {m_ui->Label14, m_ui->Label15, m_ui->Label16, m_ui->Label17})
        mark->hide();
    // Read once at load: when workshopCommand clears CallingForm later, this action keeps its
    // state.
    m_ui->SzervizModul->setEnabled(values.CallingForm != QLatin1String("GKTorzsFormX"));
    setArchiveControls(false);
    connectCommands();
}

// Menu actions and their buttons share one slot, so both ways into a command behave alike. Run it
// once for a form, after setupForm: a second run would connect each command twice.
void GKTorzsFormX::connectCommands() {
    Ui::GKTorzsFormX& u = *m_ui;
    connect(u.Mentes, &QAction::triggered, this, &GKTorzsFormX::saveCommand);
    // "OK" is the window's default button: it saves, as "Mentés" does.
    connect(u.Command4, &QPushButton::clicked, this, &GKTorzsFormX::saveCommand);
    connect(u.Command3, &QPushButton::clicked, this, &GKTorzsFormX::saveCommand);
    connect(u.GKUjadat, &QAction::triggered, this, &GKTorzsFormX::newVehicleCommand);
    connect(u.GKTorol, &QAction::triggered, this, &GKTorzsFormX::deleteCommand);
    connect(u.Command5, &QPushButton::clicked, this, &GKTorzsFormX::deleteCommand);
    connect(u.ArchivumA, &QAction::triggered, this, &GKTorzsFormX::archiveView);
    connect(u.Command11, &QPushButton::clicked, this, &GKTorzsFormX::archiveView);
    connect(u.VisszaEles, &QAction::triggered, this, &GKTorzsFormX::backToLive);
    connect(u.Command1, &QPushButton::clicked, this, &GKTorzsFormX::backToLive);
    connect(u.Kilepes, &QAction::triggered, this, &GKTorzsFormX::exitCommand);
    connect(u.Command13, &QPushButton::clicked, this, &GKTorzsFormX::exitCommand);
    connect(u.FrszKeres, &QAction::triggered, this, &GKTorzsFormX::searchByPlate);
    connect(u.GKtipusKeres, &QAction::triggered, this, &GKTorzsFormX::searchByType);
    connect(u.GKVezetoKeres, &QAction::triggered, this, &GKTorzsFormX::searchByDriver);
    connect(u.Valaszt, &QAction::triggered, this, &GKTorzsFormX::handOverCommand);
    connect(u.Command10, &QPushButton::clicked, this, &GKTorzsFormX::handOverCommand);
    connect(u.Segedlet, &QAction::triggered, this, &GKTorzsFormX::helpCommand);
    connect(u.Command12, &QPushButton::clicked, this, &GKTorzsFormX::helpCommand);
    connect(u.SzervizModul, &QAction::triggered, this, &GKTorzsFormX::workshopCommand);
    connect(u.Command9, &QPushButton::clicked, this, &GKTorzsFormX::workshopCommand);
    connect(u.AktLapNyom, &QAction::triggered, this, &GKTorzsFormX::printCurrentSheet);
    connect(u.Command6, &QPushButton::clicked, this, &GKTorzsFormX::printCurrentSheet);
    connect(u.AktLapTolMindNyom, &QAction::triggered, this, &GKTorzsFormX::printFromCurrentSheet);
    connect(u.Command7, &QPushButton::clicked, this, &GKTorzsFormX::printFromCurrentSheet);
    connect(u.MuszakiKell, &QAction::triggered, this, &GKTorzsFormX::printInspectionDue);
    connect(u.Command8, &QPushButton::clicked, this, &GKTorzsFormX::printInspectionDue);
    connect(u.Command2, &QPushButton::clicked, this, &GKTorzsFormX::ownerFromCustomers);
    // `activated` comes only from a pick by the user. The setCurrentIndex calls in fillOwnerList,
    // keyLabelChanged and showOwnerInList therefore never write an owner into the vehicle.
    connect(u.Combo1, &QComboBox::activated, this, &GKTorzsFormX::ownerFromPartners);
    connect(u.Text21, &QLineEdit::textChanged, this, &GKTorzsFormX::plateQuickSearch);
    connect(u.Label24, &ui::BoundLabel::changed, this, &GKTorzsFormX::keyLabelChanged);
    connect(u.Label23, &ui::BoundLabel::changed, this, &GKTorzsFormX::showOwnerInList);
    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_sort.click(vehicles(), m_ui->DBGrid1->dataField(column), [this] { refreshGrid(); });
    });
    connect(u.DBGrid2, &QAbstractItemView::clicked, this, [this] { warningsGridClick(false); });
    connect(u.DBGrid2, &QAbstractItemView::doubleClicked, this,
            [this] { warningsGridClick(true); });
    for (QLineEdit* box : {u.Text8, u.Text9, u.Text11, u.Text22})
        box->installEventFilter(this);
    form()->installEventFilter(this);
}

bool GKTorzsFormX::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui && event->type() == QEvent::FocusOut) {
        // The fee and cost boxes store 0 rather than an empty text.
        auto* box = qobject_cast<QLineEdit*>(watched);
        // The filter runs before the box handles losing the focus, so that handling already sees
        // the 0. The form is watched too, but the cast gives null for it.
        if (box && box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    } else if (m_ui && watched == form() && event->type() == QEvent::Resize) {
        // A form 1000 pixels wide gives a grid of 297. At 703 or less the grid keeps its last
        // width.
        const int width = form()->width() - kWarningsGridMargin;
        if (width > 0)
            m_ui->DBGrid2->setWidth(width);
    }
    return ui::Window::eventFilter(watched, event);
}

// Puts the user on a vehicle, then fills the owner list and works out the warnings. A live table
// without a row for this user gets a new vehicle, a table with rows shows its last one, and an
// empty table gets a first row. The archive skips the test for the user's own rows.
void GKTorzsFormX::onActivate() {
    ProgramValues& values = programValues();
    values.HandOverDone = 0;
    m_ui->DTPicker5->setDate(QDate::currentDate());

    Recordset* set = vehicleSet();
    if (set && set->recordCount() > 0 && !showsArchive() &&
        !hasRowForUser(*set, QStringLiteral("Jarmuvek"), QStringLiteral("GkFrsz"))) {
        // The only vehicles are new ones other users are making: this user makes one too.
        newVehicleCommand();
    } else if (set && set->recordCount() > 0) {
        // The move stores the typing first; typing that cannot be stored stays where it is,
        // and the user learns why.
        if (Status s = set->moveLast(); !s)
            showFailure(s);
    } else if (set) {
        EnsureFirstRowOptions first;
        first.keyField = QStringLiteral("recordID");
        first.reportFailure = false;
        // Storing the first row may replace the set, so it is fetched again before the move.
        if (EnsureFirstRow(vehicles(), first) == FirstRowResult::Stored) {
            if (Recordset* stored = vehicleSet())
                stored->moveLast();
            // The new vehicle is its maker's until it is stored or left.
            (void)vehicles().beginEdit();
            m_ui->Text1->setFocus();
        }
    }

    Recordset* partners = m_ui->PartnerData->recordset();
    if (!partners || !partners->isOpen()) {
        ui::showArrow();
        seam().showNotice(QStringLiteral("Ebben a könyvtárban nincsenek adatbázisok!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM! SÚLYOS HIBA!"));
        // exitCommand remembers this flag and puts it back if the window has to stay. Clearing it
        // first means that only the cleared state can come back.
        clearExitOnClose();
        exitCommand();
        return;
    }
    fillOwnerList();
    checkExpiries();
}

// Combo1 and m_partnerKeys run in parallel: entry n of the list has its key at position n.
// ownerFromPartners and showOwnerInList rely on this, so change both together. With no partners
// the earlier list stays.
void GKTorzsFormX::fillOwnerList() {
    Recordset* partners = m_ui->PartnerData->recordset();
    if (!partners || partners->recordCount() < 1)
        return;
    m_ui->Combo1->clear();
    m_partnerKeys.clear();
    const int nameAt = partners->fieldIndex(QStringLiteral("BerNev"));
    const int keyAt = partners->fieldIndex(QStringLiteral("recordID"));
    for (int row = 0; row < partners->recordCount(); ++row) {
        Value name;
        Value key;
        // Both values are read before either list grows, so an unreadable row is left out of both
        // and the positions still match.
        if (!partners->fieldAt(row, nameAt, &name).ok() || !partners->fieldAt(row, keyAt, &key).ok())
            continue;
        m_ui->Combo1->addItem(textOf(name));
        // A Null key is kept as an empty text to hold its place; leaving it out would shift the
        // keys of the partners after it.
        m_partnerKeys.push_back(key.isNull() ? QString() : key.toDisplayText());
    }
    // A pick list shows no partner until the user picks one: the owner is Text13.
    m_ui->Combo1->setCurrentIndex(-1);
}

// Label24 carries the key of the shown vehicle, and its change is the signal that another vehicle
// has come up. The list is emptied then, since its pick belonged to the vehicle before.
void GKTorzsFormX::keyLabelChanged() {
    const QString key = m_ui->Label24->caption();
    // The label may report a change with the same key. Passing that on would wipe the partner the
    // user has just picked.
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    m_ui->Combo1->setCurrentIndex(-1);
    if (hasVehicles())
        checkExpiries();
}

// Works from the boxes and not from the record set, so typing that is not stored yet counts too.
// The warnings are set both ways on each run, but Check1 is only ever ticked here: a warning that
// has gone leaves it ticked. Label35 is the one warning that does not tick it.
void GKTorzsFormX::checkExpiries() {
    if (!m_ui)
        return;
    Ui::GKTorzsFormX& u = *m_ui;
    const ProgramValues& values = programValues();
    const QDate today = QDate::currentDate();
    auto flag = [&u] {
        if (!u.Check1->isChecked())
            u.Check1->setChecked(true);
    };
    // An empty date (a blank picker) is never due.
    auto dated = [](const ui::BoundDatePicker* picker, const std::function<bool(QDate)>& due) {
        return !picker->isNull() && due(picker->date());
    };

    // With 30 warning days a date 31 days back shows the label and one exactly 30 days back does
    // not.
    u.Label35->setVisible(dated(u.DTPicker6, [&](QDate d) {
        return d < today.addDays(-values.TachoCalibrationWarningDays);
    }));

    const bool permit = dated(u.DTPicker7, [&](QDate d) {
        return d < today.addDays(-values.TachoPermitWarningDays);
    });
    u.Label36->setVisible(permit);
    if (permit)
        flag();

    // The cast drops any fraction, and an empty box gives 0 days. With an interval of 365, a
    // service 365 days ago is due today and one 364 days ago is not.
    const qint64 intervalDays = static_cast<qint64>(boxNumber(u.Text6->text()));
    const bool serviceByDays =
        dated(u.DTPicker4, [&](QDate d) { return d.addDays(intervalDays) <= today; });
    u.Label14->setVisible(serviceByDays);
    if (serviceByDays)
        flag();

    const double intervalKm = boxNumber(u.Text7->text());
    const double reading = boxNumber(u.Text12->text());
    const bool serviceByKm = intervalKm > 0 && reading >= intervalKm;
    u.Label15->setVisible(serviceByKm);
    if (serviceByKm)
        flag();

    // The expiry day itself already counts, here and for the insurance below.
    const bool inspection = dated(u.DTPicker2, [&](QDate d) { return d <= today; });
    u.Label16->setVisible(inspection);
    if (inspection)
        flag();

    const bool insurance = dated(u.DTPicker3, [&](QDate d) { return d <= today; });
    u.Label17->setVisible(insurance);
    if (insurance)
        flag();

    // A kilometre item holds the reading at which the item falls due next; it is due once
    // the current reading has come within the threshold of it.
    const std::pair<QLineEdit*, int32_t> items[] = {
        {u.Text16, values.InspectionWarningKm},    {u.Text17, values.OilChangeWarningKm},
        {u.Text18, values.MaintenanceLogWarningKm}, {u.Text19, values.DrivetrainOilWarningKm},
        {u.Text20, values.TimingBeltWarningKm}};
    for (const auto& [box, threshold] : items) {
        const double item = boxNumber(box->text());
        // With an item at 120000 and a threshold of 1000, a reading of 119000 is due and 118999 is
        // not. A threshold of 0 switches the item off, and an item of 0 or an empty box is never
        // due.
        const bool due = threshold > 0 && item > 0 && reading + threshold >= item;
        // Set in both cases, so that a box coloured for one vehicle turns white again for the
        // next.
        ui::setBackColor(box, ui::colorFromWindows(due ? 0x00C0C0FFu : 0x00FFFFFFu));
        if (due)
            flag();
    }
}

// Called before commands that delete, switch the source, print or open the workshop window, so
// that they work on the stored vehicle. On false the user has already been told why, and the
// caller must stop without another notice.
bool GKTorzsFormX::storeTypingFirst() {
    if (Status s = vehicles().storePendingEdit(); !s) {
        showFailure(s);
        return false;
    }
    return true;
}

// m_remembered is shared with plateQuickSearch, so saving and the quick search work with the same
// remembered state.
void GKTorzsFormX::saveCommand() {
    CommitBoundEditOptions options;
    options.beepWithoutRow = true;
    options.afterMoves = [this] { refreshGrid(); };
    const CommitResult result = CommitBoundEdit(vehicles(), m_remembered, options);
    // A vehicle whose typing could not be stored is not checked as if it had been.
    if (result == CommitResult::NoRow || result == CommitResult::NoCurrentRow ||
        result == CommitResult::StoreFailed)
        return;
    checkExpiries();
}

// Also called by onActivate when this user has no row of their own, and by deleteCommand after the
// last vehicle has gone.
void GKTorzsFormX::newVehicleCommand() {
    if (!vehicleSet())
        return;
    NextRecordIdOptions options;
    // The next key has to come from the table that is on show, or it could clash with a key
    // already there.
    options.table = showsArchive() ? QStringLiteral("JarmuvekArchiv") : QStringLiteral("Jarmuvek");
    options.keyField = QStringLiteral("recordID");
    options.refreshGrid = [this] { refreshGrid(); };
    const NextRecordIdResult result = NextRecordId(vehicles(), options);
    // NextRecordId leaves the new vehicle held by its maker until it is stored or left.
    if (result.current)
        m_ui->Text1->setFocus();
}

// Stores the typing, asks, locks the row, copies it to the archive and deletes it last. A failure
// before the delete leaves the vehicle in the register.
void GKTorzsFormX::deleteCommand() {
    Recordset* set = vehicleSet();
    if (!set || set->recordCount() == 0 || !storeTypingFirst())
        return;
    ui::showArrow();
    if (seam().showNotice(QStringLiteral("Az adat törölhető?"), ui::NoticeIcon::Question,
                          ui::NoticeButtons::YesNo,
                          QStringLiteral("FIGYELEM! Aktuális adat végleges törlése!")) !=
        ui::NoticeAnswer::Yes)
        return;
    if (!set->hasCurrentRow())
        return;
    Status failure;
    // Only Locked goes on to the copy. The lock comes after the question, so the row is not held
    // while the user thinks.
    switch (LockRowToDelete(vehicles(), &failure)) {
    case RowToDelete::Changed:
        // The vehicle as another user stored it is shown; the user decides again.
        checkExpiries();
        return;
    case RowToDelete::Refused:
        showFailure(failure);
        return;
    case RowToDelete::Locked:
        break;
    }

    // The archive row first; the vehicle goes only once its copy is stored complete.
    bool complete = false;
    Recordset* archive = m_ui->ArchivData->recordset();
    if (archive && archive->isOpen() && archive->addNew()) {
        complete = true;
        // Positions past the table's field count take the failing branch instead of being read.
        // With 36 fields, positions 36 and 37 each beep and the copy counts as incomplete. The
        // loop goes on after a failure, so there is one beep for each field that failed.
        const int fields = std::min(kVehicleFields, set->fieldCount());
        for (int position = 0; position < kVehicleFields; ++position) {
            Value value;
            if (position >= fields || !set->field(position, &value) ||
                !archive->setField(position, value)) {
                seam().beep();
                complete = false;
            }
        }
        // A partly filled copy is never written: update runs only when all 38 fields were taken
        // over.
        if (complete && !archive->update()) {
            seam().beep();
            complete = false;
        }
    }
    if (!complete) {
        m_ui->ArchivData->refresh();
        set->moveTo(set->currentIndex());
        // The caption keeps the failure in view after the notice is closed.
        m_ui->DBGrid1->setCaption(kArchiveFailureCaption);
        ui::showArrow();
        seam().showNotice(QStringLiteral("Az archív adat nem menthető, ezért a jármű nem "
                                         "törlődött!"),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM!"));
        return;
    }
    archive->moveLast();

    if (Status s = set->deleteRow(); !s) {
        // The row is still held from LockRowToDelete, so the hold ends before the failure is
        // shown.
        vehicles().endEdit();
        showFailure(s);
        return;
    }
    // Steps on to the vehicle after the deleted one. Deleting the third of three runs past the end
    // with two left, and moveLast then shows the second.
    set->moveNext();
    if (set->eof() && set->recordCount() > 0)
        set->moveLast();
    if (set->recordCount() == 0)
        newVehicleCommand();
}

// Keeps exactly one default button: Command1, the way back, in the archive view and Command4,
// which saves, in the live view.
void GKTorzsFormX::setArchiveControls(bool shown) {
    m_ui->Command1->setVisible(shown);
    m_ui->Command1->setDefault(shown);
    m_ui->Command4->setDefault(!shown);
    m_ui->VisszaEles->setVisible(shown);
}

// The control and its data source both take the text, since showsArchive reads it from the data
// source while the refresh goes through the control. On false nothing here puts the former source
// back: the caller has to switch again.
bool GKTorzsFormX::switchSource(const QString& source) {
    m_ui->JarmuvekData->setRecordSource(source);
    vehicles().setRecordSource(source);
    return m_ui->JarmuvekData->refresh().ok();
}

void GKTorzsFormX::archiveView() {
    if (!storeTypingFirst())
        return;
    setArchiveControls(true);
    if (!switchSource(kArchiveSource)) {
        seam().beep();
        backToLive();
    }
    refreshGrid();
    Recordset* set = vehicleSet();
    // An empty archive has nothing to show, so the user is told and the live table comes back.
    if (!set || set->recordCount() == 0) {
        ui::showArrow();
        seam().showNotice(QStringLiteral("Nincsenek archivált (törölt) adatok!"),
                          ui::NoticeIcon::Information, ui::NoticeButtons::Ok,
                          QStringLiteral("FIGYELEM!"));
        backToLive();
    } else {
        set->moveLast();
        // The view opens on the archived vehicle with the lowest recordID.
        set->moveFirst();
    }
    checkExpiries();
    ui::showArrow();
}

// Serves the command and is also the fallback of archiveView, so it must work when the archive
// could not be opened. Unlike reloadVehicles it makes no move of its own after the refresh.
void GKTorzsFormX::backToLive() {
    switchSource(kLiveSource);
    refreshGrid();
    checkExpiries();
    setArchiveControls(false);
}

// Brings the whole live table back after a print run, which may have left a date selection as the
// source, and shows its last vehicle.
void GKTorzsFormX::reloadVehicles() {
    switchSource(kLiveSource);
    refreshGrid();
    if (Recordset* set = vehicleSet(); set && set->recordCount() > 0)
        set->moveLast();
}

// Finds the vehicle of the clicked warning by its plate. In an empty register a single click does
// nothing, while a double click goes on and ends in the beep.
void GKTorzsFormX::warningsGridClick(bool doubleClick) {
    if (!doubleClick && !hasVehicles())
        return;
    ui::BusyPointer busy;
    QString plate;
    if (Recordset* warned = m_ui->Data1->recordset(); warned && warned->hasCurrentRow())
        plate = textOf(fieldValue(*warned, QStringLiteral("GkFrsz")));
    m_criteria = equalsCriteria(QStringLiteral("GkFrsz"), plate);
    Recordset* set = vehicleSet();
    if (!set || !set->findFirst(m_criteria) || set->noMatch())
        seam().beep();
}

// PromptSearch does the asking and the searching and returns what was typed. With nothing typed,
// m_criteria keeps the condition of the search before.
void GKTorzsFormX::searchBy(const QString& field, const QString& prompt, const QString& title,
                            const QString& notFoundText) {
    PromptSearchOptions options;
    options.field = field;
    options.prompt = prompt;
    options.title = title;
    options.notFoundText = notFoundText;
    QString typed;
    PromptSearch(vehicles(), options, &typed);
    if (!typed.isEmpty())
        m_criteria = likeCriteria(field, typed);
}

void GKTorzsFormX::searchByPlate() {
    searchBy(QStringLiteral("GkFrsz"), QStringLiteral("Kérem a forgalmi rendszámot:"),
             QStringLiteral("Keresés rendszám szerint"),
             QStringLiteral("Nincs ilyen forgalmi rendszám! Keressen újra!"));
}

void GKTorzsFormX::searchByType() {
    searchBy(QStringLiteral("GkTipus"), QStringLiteral("Kérem a gépkocsi típusát:"),
             QStringLiteral("Keresés típus szerint"),
             QStringLiteral("Nincs ilyen gépkocsi típus! Keressen újra!"));
}

void GKTorzsFormX::searchByDriver() {
    searchBy(QStringLiteral("GkVezetoNeve"), QStringLiteral("Kérem a gépkocsivezető nevét:"),
             QStringLiteral("Keresés gépkocsivezető szerint"),
             QStringLiteral("Nincs ilyen gépkocsivezető! Keressen újra!"));
}

// Copies the picked partner into the vehicle. An index outside the key list, such as -1 for no
// pick, changes nothing.
void GKTorzsFormX::ownerFromPartners(int index) {
    Recordset* set = vehicleSet();
    if (!set || !set->hasCurrentRow() || index < 0 ||
        index >= static_cast<int>(m_partnerKeys.size()))
        return;
    // Name and key change within one step, so the vehicle cannot end up with the name of one
    // partner and the key of another.
    const bool picked = ui::changeForUser(m_ui->JarmuvekData, [&] {
        m_ui->Text13->setText(m_ui->Combo1->itemText(index));
        m_ui->Label23->setCaption(m_partnerKeys[static_cast<size_t>(index)]);
    });
    // The edit was refused, so the list must not go on showing a partner the vehicle did not get.
    if (!picked)
        showOwnerInList();
}

// Brings the list into line with the vehicle's owner key. With keys 3 and 8 and the list on 3, an
// owner 8 selects the second entry and an owner 5 empties the list. A list without a pick stays
// that way.
void GKTorzsFormX::showOwnerInList() {
    const int index = m_ui->Combo1->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_partnerKeys.size()))
        return;
    const QString owner = m_ui->Label23->caption();
    // A matching entry is left alone: the search below finds the first equal key and would jump
    // away from a later entry with the same one.
    if (m_partnerKeys[static_cast<size_t>(index)] == owner)
        return;
    const auto shown = std::find(m_partnerKeys.begin(), m_partnerKeys.end(), owner);
    m_ui->Combo1->setCurrentIndex(
        shown == m_partnerKeys.end() ? -1 : static_cast<int>(shown - m_partnerKeys.begin()));
}

void GKTorzsFormX::ownerFromCustomers() {
    // This window may have been closed while the other one was open, so isLoaded is tested before
    // its controls are touched.
    if (!openModal(QStringLiteral("CimzettForm"), ui::CallAttitude::Stay) || !isLoaded())
        return;
    const ProgramValues& values = programValues();
    Recordset* set = vehicleSet();
    if (values.HandOverDone != 1 || !set || !set->hasCurrentRow())
        return;
    ui::changeForUser(m_ui->JarmuvekData, [&] {
        m_ui->Text13->setText(values.HandedName);
        m_ui->Label23->setCaption(QString::number(values.HandedId));
    });
}

// Fills the shared values before exitCommand, because the boxes and the record set may be gone
// afterwards. exitCommand can withdraw the hand-over itself when it deletes the vehicle.
void GKTorzsFormX::handOverCommand() {
    ProgramValues& values = programValues();
    Recordset* set = vehicleSet();
    if (!set || !set->hasCurrentRow()) {
        // HandedId keeps its old value in this branch, so a reader has to test HandOverDone first.
        values.HandOverDone = 0;
        values.HandedPlate.clear();
        values.HandedName.clear();
    } else {
        values.HandOverDone = 1;
        values.HandedPlate = textOf(Value::text(m_ui->Text1->text()));
        values.HandedId = toInt32(fieldValue(*set, QStringLiteral("recordID")));
        values.HandedName = textOf(Value::text(m_ui->Text13->text()));
    }
    exitCommand();
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.HandOverDone = 0;
}

void GKTorzsFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("GKTorzsFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void GKTorzsFormX::workshopCommand() {
    if (!storeTypingFirst())
        return;
    ProgramValues& values = programValues();
    values.CallingForm.clear();
    const QString key = m_ui->Label24->caption().trimmed();
    // An empty caption or one that is no number gives 0 as the vehicle's id.
    values.WorkshopVehicleId = toInt32(key.isEmpty() ? Value::null() : Value::text(key));
    openModal(QStringLiteral("SzervizmodulFormX"), ui::CallAttitude::Stay);
}

void GKTorzsFormX::plateQuickSearch(const QString& text) {
    // Clearing the box neither searches nor moves, and m_criteria keeps the last plate condition.
    if (text.isEmpty())
        return;
    m_criteria = likeCriteria(QStringLiteral("GkFrsz"), text);
    IncrementalSearchOptions options;
    options.field = QStringLiteral("GkFrsz");
    options.testEmptySet = false;
    IncrementalSearch(vehicles(), text, &m_remembered, options);
}

// Closes the window unless a vehicle without a type stands in the way. If the user declines the
// deletion the vehicle is kept and the window still closes; if the deletion is wanted but does not
// succeed, the window stays.
void GKTorzsFormX::exitCommand() {
    // Remembered before it is cleared, so that a window that stays gets its former flag back.
    const int16_t closeFlag = exitOnClose();
    clearExitOnClose();
    Recordset* set = vehicleSet();
    if (set && set->recordCount() > 0 && set->hasCurrentRow() && m_ui->Text2->text().isEmpty()) {
        ui::showArrow();
        const ui::NoticeAnswer answer = seam().showNotice(
            QStringLiteral("Nincs megadva típus! Az adat törölhető?"), ui::NoticeIcon::Question,
            ui::NoticeButtons::YesNo, QStringLiteral("FIGYELEM! Aktuális adat törlése!"));
        Status failure;
        // The box Text2 only decides whether to ask. The deletion itself depends on GkTipus as
        // this condition reads it from the row, so a type stored in the meantime saves the
        // vehicle.
        const IncompleteRowResult result =
            answer == ui::NoticeAnswer::Yes
                ? DeleteIncompleteRow(
                      vehicles(),
                      [](const RowValue& value) {
                          return NullToText(value(QStringLiteral("GkTipus")))
                              .toDisplayText()
                              .isEmpty();
                      },
                      &failure)
                : IncompleteRowResult::Kept;
        if (result == IncompleteRowResult::Deleted) {
            // A vehicle handed over just before is gone: the hand-over is withdrawn.
            programValues().HandOverDone = 0;
        } else if (answer == ui::NoticeAnswer::Yes) {
            // Another user stored or holds the vehicle: it is shown as stored, or the lock is
            // told, and the user decides again.
            showFailure(failure);
            checkExpiries();
            setExitOnClose(closeFlag);
            return;
        }
    }
    // The window can still stay open after this call, which is why handOverCommand tests isLoaded.
    finishExit({"Data1", "ArchivData", "JarmuvekData"});
}

namespace {

// One vehicle a page, filled through the page's own sheet writer.
ui::ListPrintPage sheetPage() {
    ui::ListPrintPage page;
    page.makePage = [] { return std::make_unique<GKTorzsNyomFormX>(); };
    // The cast holds because makePage above creates the only kind of page used with this writer;
    // change the two together. The line number is ignored, as a sheet has one line.
    page.fillLine = [](ui::PrintPageWindow& sheet, int, const Recordset& rows) {
        static_cast<GKTorzsNyomFormX&>(sheet).fillVehicleSheet(rows);
    };
    return page;
}

ui::ListPrintOptions sheetOptions(bool currentOnly) {
    ui::ListPrintOptions options;
    // One line a page gives each vehicle its own sheet: three vehicles make three pages.
    options.linesPerPage = 1;
    options.currentRowOnly = currentOnly;
    options.noRowsNotice = ui::NoticeIcon::Exclamation;
    options.showEmptyLastPage = false;
    return options;
}

} // namespace

// Needs the form still loaded, because the reload goes through its controls.
void GKTorzsFormX::endPrintRun() {
    reloadVehicles();
    ui::showArrow();
}

void GKTorzsFormX::printCurrentSheet() {
    Recordset* set = vehicleSet();
    if (!set || !storeTypingFirst())
        return;
    const ui::ListPrintResult result = ui::PrintListPages(*set, sheetPage(), sheetOptions(true));
    // A cancelled run leaves the source and the position as they are; any other outcome goes back
    // to the live table.
    if (result.outcome == ui::ListPrintOutcome::Cancelled || !isLoaded())
        return;
    endPrintRun();
}

void GKTorzsFormX::printFromCurrentSheet() {
    Recordset* set = vehicleSet();
    if (!set || !storeTypingFirst())
        return;
    const ui::ListPrintResult result = ui::PrintListPages(*set, sheetPage(), sheetOptions(false));
    if (result.outcome == ui::ListPrintOutcome::Cancelled || !isLoaded())
        return;
    endPrintRun();
}

void GKTorzsFormX::printInspectionDue() {
    Recordset* set = vehicleSet();
    if (!set || !storeTypingFirst())
        return;
    if (set->recordCount() == 0) {
        // Called on the empty set for the sake of its notice about missing rows.
        ui::PrintListPages(*set, sheetPage(), sheetOptions(false));
        endPrintRun();
        return;
    }
    ui::showHourglass();
    // With 30 warning days the selection takes inspection dates that lie 30 days back or more.
    const QDate cutoff = QDate::currentDate().addDays(-programValues().MotWarningDays);
    m_ui->DTPicker5->setDate(cutoff);
    // The date literal is month first whatever the system's date format, with the year filled up
    // to four digits: day 5 of month 3 in 2031 becomes #3/5/2031#.
    const QString source =
        QStringLiteral("select * from jarmuvek where MuszakiVizsgaDatum <= #%1/%2/%3#")
            .arg(cutoff.month())
            .arg(cutoff.day())
            .arg(cutoff.year(), 4, 10, QLatin1Char('0'));
    if (switchSource(source)) {
        refreshGrid();
        // The switch may have replaced the set, so the pointer from the start of the method is not
        // used for printing.
        if (Recordset* due = vehicleSet())
            ui::PrintListPages(*due, sheetPage(), sheetOptions(false));
    }
    // Reloads after a cancelled run too, unlike the other two print commands, because the source
    // is still the date selection.
    if (isLoaded())
        endPrintRun();
}

GKTorzsNyomFormX::GKTorzsNyomFormX(QWidget* parent) : ui::PrintPageWindow(parent) {
    m_ui = std::make_unique<Ui::GKTorzsNyomFormX>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Fixes the size that setupUi has just given the page, so it has to come after that call.
    setFixedSize(size());
    bindButtons();
}

GKTorzsNyomFormX::~GKTorzsNyomFormX() = default;

// Builds each line as a fixed caption plus the formatted field and assigns it by the label's
// object name, so the names must match those in the form. Unreadable fields arrive as Null: texts
// and dates then print nothing after the caption, numbers print as 0.
void GKTorzsNyomFormX::fillVehicleSheet(const Recordset& vehicle) {
    // Field names go through fromUtf8 because one of them, FogyasztásLiter100, has an accented
    // letter that a Latin-1 reading would garble.
    auto text = [&](const char* field) { return textOf(fieldValue(vehicle, QString::fromUtf8(field))); };
    auto number = [&](const char* field) {
        const auto value = NullToZero(fieldValue(vehicle, QString::fromUtf8(field))).toNumber();
        return formatNumber(value ? *value : 0.0);
    };
    // An empty date prints empty.
    auto date = [&](const char* field) {
        const Value value = fieldValue(vehicle, QString::fromUtf8(field));
        if (value.isNull() || value.isEmpty())
            return QString();
        const auto serial = value.toDateSerial();
        // The floor drops the time of day: a serial of 45000.75 prints as the day 45000. A value
        // that is no date prints empty.
        return serial ? formatDate(std::floor(*serial)) : QString();
    };
    const std::pair<const char*, QString> lines[] = {
        {"Label3", QStringLiteral("Forgalmi rendszám: ") + text("GkFrsz")},
        {"Label4", QStringLiteral("Típus: ") + text("GkTipus")},
        {"Label5", QStringLiteral("Forgalomba helyezve: ") + date("GkForgalombahelyezve")},
        {"Label6", QStringLiteral("Kilométeróra állása: ") + number("KilometerOraAllasa")},
        {"Label7", QStringLiteral("Hengerűrtartalom: ") + number("Hengerurtartalom")},
        {"Label8", QStringLiteral("Fogyasztás (liter/100 km): ") + number("FogyasztásLiter100")},
        {"Label9", QStringLiteral("Járművezető neve: ") + text("GkVezetoNeve")},
        {"Label10", QStringLiteral("Utolsó szerviz dátuma: ") + date("UtolsoSzervizDatum")},
        {"Label11", QStringLiteral("Jelenlegi kilométeróra állás: ") + number("JelenlegiKmAllas")},
        {"Label12", QStringLiteral("Szervizintervallum (nap): ") + number("SzervizIntervallumNap")},
        {"Label13", QStringLiteral("Szervizintervallum (km): ") + number("SzervizIntervallumKM")},
        {"Label14", QStringLiteral("Műszaki vizsga lejárat dátuma: ") + date("MuszakiVizsgaDatum")},
        {"Label16", QStringLiteral("CASCO havi díja: ") + number("CascoHaviDija")},
        {"Label17", QStringLiteral("Kötelező biztosítás havi díja: ") + number("KotelezoHaviDija")},
        {"Label18", QStringLiteral("Önköltség/kilométer: ") + number("OnkoltsegKm")},
        {"Label19", QStringLiteral("Kiadva: ") + formatDate(todaySerial())},
    };
    for (const auto& [name, line] : lines)
        setLabelText(QLatin1String(name), line);
    // The green-card line wraps inside its fixed box.
    setLabelText(QStringLiteral("Label15"),
                 QStringLiteral("Zöld kártya lejárat (környezetvédelmi) dátuma: ") +
                     date("ZoldkartyaDatum"));
}

} // namespace vantor::registers
