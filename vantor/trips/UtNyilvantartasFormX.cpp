/*
 * Runs the trip register window, where bound boxes and a grid show legs of the Utak table and
 * commands add, recalculate, delete, filter and print them. Commands that add legs, recalculate or
 * print first store what was typed, then work on the record set, and showTrips() swaps the view.
 * Values worked out or picked go into the current leg through ui::changeForUser(), which returns
 * false when the leg could not be changed. Legs belong together by CsoportAzonositó, and
 * m_workingGroupId keeps the key of the group last started or extended, from which the view is
 * rebuilt after a leg is added or deleted.
 */
#include "UtNyilvantartasFormX.h"

#include "ui_UtNyilvantartasFormX.h"

#include "TripReportHeadings.h"
#include "TripRules.h"
#include "TripTimeBox.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/BusyPointer.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintBoundReport.h"
#include "ui/Seam.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>
#include <tuple>

namespace vantor::trips {

using registers::hasRows;
using registers::openSet;
using registers::storePendingEdit;

namespace {

const QString kTitle = QStringLiteral("FIGYELEM!");
const QString kZeroDistance = QStringLiteral("Nullás úttávolság nem adható meg!");
// Last date that nextDay() and nextMonthGroup() put on a leg; what happens beyond it differs
// between the two.
const QDate kLastDate(2033, 12, 31);
// Times are numbers of the form hours.minutes, so the last minute of the day is 23.59 and not 24
// less a fraction. checkTime() and checkCells() let this value itself stand.
constexpr double kLatestTime = 23.59;

// A box's text as arithmetic reads it (NullToZero): empty or no number is 0.
double boxNumber(const QString& text) {
    // Callers cannot tell an empty box from "0" or from text that is no number: for a distance all
    // three count as missing, for a time all three are within the limit.
    return NullToZero(Value::text(text)).toNumber().value_or(0.0);
}

// A field of the current row as text (NullToText); empty without a current row.
QString fieldText(Recordset* set, const QString& field) {
    Value value;
    if (!set || !set->hasCurrentRow() || !set->field(field, &value))
        return QString();
    return NullToText(value).toDisplayText();
}

Value fieldValue(Recordset* set, const QString& field) {
    // Starts as null, so a missing set, no current row and a failed read all reach the caller as a
    // null Value. fieldText() gives an empty string in the same cases.
    Value value = Value::null();
    if (set && set->hasCurrentRow())
        (void)set->field(field, &value);
    return value;
}

} // namespace

// Constructor and destructor are defined in this file because the generated ui header is included
// here, which makes the form object held by m_ui a complete type.
UtNyilvantartasFormX::UtNyilvantartasFormX() = default;
UtNyilvantartasFormX::~UtNyilvantartasFormX() = default;

void UtNyilvantartasFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::UtNyilvantartasFormX>();
    m_ui->setupUi(form);
}

void UtNyilvantartasFormX::releaseForm() {
    // From here on m_ui is null. groupTotal(), checkTime() and eventFilter() test for that before
    // they touch a widget, because a signal or an event can run them and not only a command.
    m_ui.reset();
}

DataSource& UtNyilvantartasFormX::trips() const {
    return ui().UtakData->dataSource();
}

// Ask for the set again after a refresh or a store, as recalculateTrip() does, instead of keeping
// the pointer. It is null when no set is open, so test it or call hasTrips() first.
Recordset* UtNyilvantartasFormX::tripSet() const {
    return openSet(ui().UtakData);
}

bool UtNyilvantartasFormX::hasTrips() const {
    return hasRows(ui().UtakData);
}

// The key comes from the label and not from the record set, so it is the key of the leg on show.
// onActivate() takes an empty one as a sign of a broken leg.
QString UtNyilvantartasFormX::groupKeyShown() const {
    return ui().Label12->caption();
}

void UtNyilvantartasFormX::onLoad() {
    ui().DTPicker2->setValue(Value::date(todaySerial()));

    // The table is local, but connect() keeps its own copy of each handler. Where a command has
    // both a menu item and a button, both end in the same method: OKMent and Command2 each run
    // recalculateTrip().
    const std::pair<QAction*, std::function<void()>> menu[] = {
        {ui().OKMent, [this] { recalculateTrip(); }},
        {ui().UjUt, [this] { newTripLeg(); }},
        {ui().MasikJarmu, [this] { newTripGroup(); }},
        {ui().Torol, [this] { deleteTripLeg(); }},
        {ui().Nyomtatas, [this] { printGroup(); }},
        {ui().Kilepes, [this] { exitCommand(); }},
        {ui().UzemanyagArTorzs, [this] { fuelPrice(); }},
        {ui().Megnevezesek,
         [this] {
             // The callback runs after the other window has closed, so the combo is refilled from
             // the list as that window left it. An empty list brings a notice, as there would be
             // nothing to choose from.
             callWindow(QStringLiteral("MegnevezesTorzsFormX"), [this] {
                 (void)ui().MegnevezesData->refresh();
                 fillDesignations();
                 if (!hasRows(ui().MegnevezesData))
                     ui::Seam::current().showNotice(
                         QStringLiteral("Üres a megnevezés törzs!"), ui::NoticeIcon::Exclamation,
                         ui::NoticeButtons::Ok,
                         QStringLiteral("FIGYELEM! Vigyen fel a törzsbe adatot!"));
                 ui::showArrow();
             });
         }},
        {ui().PartnereK,
         [this] {
             callWindow(QStringLiteral("BeraktarozokFormX"), [this] {
                 (void)ui().PartnerData->refresh();
                 ui().DBGrid5->refresh();
                 // The count is tested before the moves so that they are not tried on an empty
                 // set; afterwards the partner list stands on its last row.
                 if (Recordset* set = openSet(ui().PartnerData); set && set->recordCount() > 0) {
                     (void)set->moveFirst();
                     (void)set->moveLast();
                 }
             });
         }},
        {ui().SzallSzem,
         [this] { callWindow(QStringLiteral("UtakSzallitottSzemelyekFormX"), {}); }},
        {ui().CsatoltOkm, [this] { callWindow(QStringLiteral("UtakCsatoltOkmanyokFormX"), {}); }},
        {ui().Segedlet,
         [this] {
             // Set before the call, so that the topic is in place when the help window opens.
             programValues().HelpTopicForm = QStringLiteral("UtNyilvantartasFormX");
             callWindow(QStringLiteral("HelpFormX"), {});
         }},
    };
    for (const auto& [action, handler] : menu)
        connect(action, &QAction::triggered, this, handler);
    // Masters whose list is re-read when they close.
    const std::tuple<QAction*, const char*, ui::DataControl*, ui::DataGrid*> masters[] = {
        {ui().Jarmuvek, "GKTorzsFormX", ui().GkData, ui().DBGrid2},
        {ui().Jarmuvezetok, "VezetokTorzsFormX", ui().GkVezetoData, ui().DBGrid3},
        {ui().UtakTavok, "GkUtakTavolsagaTorzsFormX", ui().TavData, ui().DBGrid4},
    };
    for (const auto& [action, className, list, grid] : masters) {
        // Copying these pointers into the slot is enough: className points at a string literal,
        // which lives as long as the program, and list and grid are widgets of this form, which
        // callWindow() checks is still loaded before it runs the callback.
        connect(action, &QAction::triggered, this, [this, className, list, grid] {
            callWindow(QString::fromUtf8(className), [list, grid] {
                (void)list->refresh();
                grid->refresh();
            });
        });
    }

    connect(ui().Command2, &QPushButton::clicked, this, &UtNyilvantartasFormX::recalculateTrip);
    connect(ui().Command1, &QPushButton::clicked, this, &UtNyilvantartasFormX::nextDay);
    connect(ui().Command3, &QPushButton::clicked, this, &UtNyilvantartasFormX::allLegs);
    connect(ui().Command4, &QPushButton::clicked, this, &UtNyilvantartasFormX::nextMonthGroup);
    connect(ui().Command5, &QPushButton::clicked, this, &UtNyilvantartasFormX::fuelPrice);

    ui::DataGrid* tripGrid = ui().DBGrid1;
    connect(tripGrid, &QAbstractItemView::doubleClicked, this, &UtNyilvantartasFormX::chooseGroup);
    connect(tripGrid, &ui::DataGrid::currentCellChanged, this, [this](int previousRow, int) {
        // The row comes from the record set, with -1 for no set. A move to another column of the
        // same leg gives row equal to previousRow and leaves the total alone.
        const int row = tripSet() ? tripSet()->currentIndex() : -1;
        // The storing moves of "OK és Összesít" pass the first and the last leg: only the leg
        // they return to gets its group total.
        if (row != previousRow && !trips().movingQuietly())
            groupTotal();
    });
    connect(tripGrid, &ui::DataGrid::cellEdited, this, &UtNyilvantartasFormX::checkCells);
    connect(tripGrid, &ui::DataGrid::headerClicked, this, [this](int column) {
        // The sort works on a field of the source, so the clicked column is turned into its field
        // name first, and the callback redraws the grid in the new order.
        m_tripSort.click(trips(), ui().DBGrid1->dataField(column), [this] { ui().DBGrid1->refresh(); });
    });
    connect(ui().DBGrid4, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_routeSort.click(ui().TavData->dataSource(), ui().DBGrid4->dataField(column),
                          [this] { ui().DBGrid4->refresh(); });
    });
    // A double click also sends clicked, so pickVehicle() runs more than once for it. Each run
    // writes the values of the same row, so the repeat changes nothing; keep that true when
    // changing the pick methods.
    connect(ui().DBGrid2, &QAbstractItemView::clicked, this, &UtNyilvantartasFormX::pickVehicle);
    connect(ui().DBGrid2, &QAbstractItemView::doubleClicked, this, &UtNyilvantartasFormX::pickVehicle);
    connect(ui().DBGrid3, &QAbstractItemView::clicked, this, &UtNyilvantartasFormX::pickDriver);
    connect(ui().DBGrid3, &QAbstractItemView::doubleClicked, this, &UtNyilvantartasFormX::pickDriver);
    connect(ui().DBGrid4, &QAbstractItemView::clicked, this, &UtNyilvantartasFormX::pickRoute);
    connect(ui().DBGrid5, &QAbstractItemView::doubleClicked, this, &UtNyilvantartasFormX::pickPartner);
    // activated is sent for a choice made by the user only. Filling the combo or setting its index
    // to -1 in fillDesignations() therefore writes nothing into the leg.
    connect(ui().Combo1, &QComboBox::activated, this, &UtNyilvantartasFormX::pickDesignation);
    // clicked needs a valid cell, so an empty route grid sends none. The filter on the viewport
    // lets eventFilter() see that click and call pickRoute(); the one on Label18 turns a mouse
    // release there into dayFilter().
    ui().DBGrid4->viewport()->installEventFilter(this);
    ui().Label18->installEventFilter(this);

    for (TripTimeBox* box : {ui().MaskEdBox1, ui().MaskEdBox2, ui().MaskEdBox3, ui().MaskEdBox4})
        connect(box, &TripTimeBox::left, this, [this, box] { checkTime(box); });

    // One quick-search box with the list it searches, the field it matches, the buffer handed to
    // IncrementalSearch() (null for the route boxes) and the other boxes over the same list, which
    // are emptied so that only one of them holds a search text.
    struct Search {
        QLineEdit* box;
        ui::DataControl* list;
        QString field;
        QByteArray* remembered;
        std::vector<QLineEdit*> siblings;
    };
    const Search searches[] = {
        {ui().Text12, ui().TavData, QStringLiteral("Honnan"), nullptr, {ui().Text13}},
        {ui().Text13, ui().TavData, QStringLiteral("Hova"), nullptr, {ui().Text12}},
        {ui().Text21, ui().GkData, QStringLiteral("GkFrsz"), &m_vehiclesRow, {}},
        {ui().Text22, ui().GkVezetoData, QStringLiteral("VezetöNeve"), &m_driversRow, {}},
        {ui().Text25, ui().UtakData, QStringLiteral("FRSZ"), &m_tripsRow, {ui().Text26, ui().Text27}},
        {ui().Text26, ui().UtakData, QStringLiteral("GkTipus"), &m_tripsRow, {ui().Text25, ui().Text27}},
        {ui().Text27, ui().UtakData, QStringLiteral("GkVezetöNeve"), &m_tripsRow,
         {ui().Text25, ui().Text26}},
    };
    for (const Search& search : searches) {
        // search is copied into the slot, since the table ends with this method. Its pointers lead
        // to members and widgets of the window and not into the table.
        connect(search.box, &QLineEdit::textChanged, this, [this, search](const QString& text) {
            // clear() on a sibling sends that box's own textChanged, and this test makes the
            // nested call return at once. Typing in Text25 empties Text26 and Text27; without the
            // flag, clearing Text26 would clear Text25 in turn and wipe what is being typed.
            if (m_emptyingSearch)
                return;
            m_emptyingSearch = true;
            for (QLineEdit* sibling : search.siblings)
                sibling->clear();
            m_emptyingSearch = false;
            quickSearch(text, search.list->dataSource(), search.field, search.remembered);
        });
    }
}

void UtNyilvantartasFormX::quickSearch(const QString& text, DataSource& source, const QString& field,
                                       QByteArray* remembered) {
    // An emptied box starts no search, so the list stays on the row it last reached.
    if (text.isEmpty())
        return;
    ui::BusyPointer busy;
    IncrementalSearchOptions options;
    options.field = field;
    options.testEmptySet = false;
    IncrementalSearch(source, text, remembered, options);
}

// Adds one leg with the group key, lets fill set the other fields and stores it. fill may be
// empty, and its failure keeps the leg from being stored. On success the set stands on its last
// row, where newTripLeg() and startGroup() then read the row id.
Status UtNyilvantartasFormX::addLeg(const QString& key,
                                    const std::function<Status(Recordset&)>& fill) {
    Recordset* set = tripSet();
    if (!set)
        return trips().lastError();
    Status status = set->addNew();
    if (!status)
        return status;
    status = set->setField(QStringLiteral("CsoportAzonositó"), Value::text(key));
    if (status && fill)
        status = fill(*set);
    if (status)
        status = set->update();
    if (!status) {
        // No leg was added: the boxes go back to the leg the user stood on rather than show,
        // for typing, a leg that is not stored.
        (void)set->cancelUpdate();
        return status;
    }
    return set->moveLast();
}

Status UtNyilvantartasFormX::addGroupLeg(const std::function<Status(Recordset&)>& fill) {
    const std::shared_ptr<Database> database = trips().database();
    // lastError() can be OK although no set is open. A failure is made up for that case, because
    // the caller would otherwise take the missing set for success and go on to use it.
    if (!database || !tripSet())
        return trips().lastError().ok()
                   ? Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz."))
                   : trips().lastError();
    // The key is taken and its first leg stored together: two copies starting a group at the
    // same moment cannot share a key.
    return StoreWithNewTripGroupId(
        database, QStringLiteral("Utak"), QStringLiteral("CsoportAzonositó"),
        [&](const QString& key) { return addLeg(key, fill); }, &m_workingGroupId);
}

// Makes sure the window opens on a usable leg. An empty view gets the first leg of a new group,
// with today's date and the default unit. Otherwise the last leg is shown, and when it has no
// group key the user is asked whether to delete it; the window then closes, unless the leg turns
// out to have been stored meanwhile.
void UtNyilvantartasFormX::onActivate() {
    ProgramValues& values = programValues();
    if (!hasTrips()) {
        const Status status = addGroupLeg([&](Recordset& set) {
            Status s = set.setField(QStringLiteral("Dátum"), Value::date(todaySerial()));
            if (s)
                s = set.setField(QStringLiteral("MennyiségiEgység"),
                                 NullToText(Value::text(values.DefaultUnit)));
            return s;
        });
        if (!status)
            showFailure(status);
        else
            (void)trips().holdNewRow(); // the new leg is its maker's until stored or left
        ui().DBGrid1->refresh();
    } else {
        Recordset* set = tripSet();
        if (Status s = set->moveLast(); !s)
            showFailure(s);
        if (groupKeyShown().isEmpty()) {
            ui::Seam& seam = ui::Seam::current();
            const ui::NoticeAnswer answer =
                seam.showNotice(QStringLiteral("Nincs csoportazonosító! Törölhető a sor?"),
                                ui::NoticeIcon::None, ui::NoticeButtons::YesNo,
                                QStringLiteral("FIGYELEM! SÚLYOS BEVITELI HIBA!"));
            if (answer == ui::NoticeAnswer::Yes) {
                Status failure;
                // The missing key is tested again on the row values handed to the function and not
                // on Label12, so the decision does not rest on what the window happened to show
                // when the question was asked.
                const IncompleteRowResult result = DeleteIncompleteRow(
                    trips(),
                    [](const RowValue& value) {
                        return NullToText(value(QStringLiteral("CsoportAzonositó")))
                            .toDisplayText()
                            .isEmpty();
                    },
                    &failure);
                // Somebody stored the leg meanwhile: it is shown as stored, and stays.
                if (result == IncompleteRowResult::Kept) {
                    groupTotal();
                    fillDesignations();
                    return;
                }
                if (result == IncompleteRowResult::Refused)
                    showFailure(failure);
            }
            // Reached after a delete, after a refused delete and after the answer No alike: the
            // window does not stay open on a leg without a group key.
            leaveWindow();
            return;
        }
    }
    fillDesignations();
}

void UtNyilvantartasFormX::fillDesignations() {
    // Cleared before the test below, so that an empty or unopened list leaves no old entries on
    // offer.
    ui().Combo1->clear();
    Recordset* set = openSet(ui().MegnevezesData);
    if (!set || set->recordCount() == 0)
        return;
    QStringList items;
    for (int row = 0; row < set->recordCount(); ++row) {
        Value value;
        // The text offered is the first field of the list, whatever its name; a row whose field
        // cannot be read is left out.
        if (set->fieldAt(row, 0, &value))
            items << NullToText(value).toDisplayText();
    }
    (void)set->moveFirst();
    ui().Combo1->addItems(items);
    // Adding items to an empty combo makes the first one current. Index -1 takes that back, so no
    // designation looks chosen before the user has picked one.
    ui().Combo1->setCurrentIndex(-1);
}

void UtNyilvantartasFormX::leaveWindow() {
    // Comes before finishExit(), because closeRequest() looks at exitOnClose(): a close request
    // arriving during the exit then returns at once and does not ask the user again.
    clearExitOnClose();
    finishExit({"GkData", "GkVezetoData", "TavData", "UtakData", "MegnevezesData", "PartnerData"});
}

void UtNyilvantartasFormX::closeRequest() {
    if (exitOnClose() == 0)
        return;
    // With this flag set, exitCommand() no longer lets the answer Cancel or a leg that could not
    // be deleted keep the window open. It is reset afterwards because the window can still stay
    // when typing cannot be stored, and a later exit from the menu must follow the normal rules.
    m_frameClose = true;
    exitCommand();
    m_frameClose = false;
}

// Stores the typing, checks that the leg on show has a plate number and a distance, and only then
// closes. Each early return leaves the window open.
void UtNyilvantartasFormX::exitCommand() {
    ui::Seam& seam = ui::Seam::current();
    // The user's typing in the leg is stored before the leg is checked: when it cannot be, the
    // user is told why and the window stays with it (a close of the frame first asks whether to
    // drop it, and after "Igen" the check looks at the leg as stored). Values the window worked
    // out by itself are stored as the window closes.
    if (trips().pendingEdit().hasUserEdit()) {
        if (Status s = storePendingEdit(trips()); !s) {
            showFailure(s);
            if (!dropTypingOrStay(trips()))
                return;
        }
    }
    if (hasTrips()) {
        // A distance box that is empty or holds no number counts as 0 through boxNumber(), so it
        // makes the leg incomplete just as a typed 0 does.
        const bool complete = !ui().Text1->text().isEmpty() && boxNumber(ui().Text6->text()) != 0;
        if (!complete) {
            const ui::NoticeAnswer answer = seam.showNotice(
                QStringLiteral("A rendszám és távolság megadása kötelező! Az adat törölhető?"),
                ui::NoticeIcon::None, ui::NoticeButtons::YesNoCancel,
                QStringLiteral("FIGYELEM! Hibás adat!"));
            // The answer No passes both tests and closes the window with the incomplete leg kept.
            // Cancel does the same when the frame is being closed.
            if (answer == ui::NoticeAnswer::Cancel && !m_frameClose)
                return;
            if (answer == ui::NoticeAnswer::Yes) {
                Status failure;
                // The test repeats the rule of complete above, this time on the fields FRSZ and
                // TávolságKm of the row instead of the boxes. A change to one needs the same
                // change to the other.
                const IncompleteRowResult result = DeleteIncompleteRow(
                    trips(),
                    [](const RowValue& value) {
                        return NullToText(value(QStringLiteral("FRSZ")))
                                   .toDisplayText()
                                   .isEmpty() ||
                               NullToZero(value(QStringLiteral("TávolságKm")))
                                       .toNumber()
                                       .value_or(0) == 0;
                    },
                    &failure);
                // Somebody stored or holds the leg: the user is told, sees it as stored, and
                // decides again; the window stays (a frame close goes on).
                if (result == IncompleteRowResult::Kept)
                    groupTotal();
                if (result == IncompleteRowResult::Refused)
                    showFailure(failure);
                if (result != IncompleteRowResult::Deleted && !m_frameClose)
                    return;
            }
        }
    }
    // The typed values reach the table before the window goes; when they cannot, the user
    // sees why and the window stays with them (a close of the frame first asks whether to
    // close without storing).
    leaveWindow();
}

// Changes which legs UtakData lists. The pending edit is stored first, because it belongs to a row
// of the old view; when it cannot be stored, the record source is not touched and the user stays
// on the leg with the typing.
Status UtNyilvantartasFormX::showTrips(const QString& recordSource) {
    if (Status s = storePendingEdit(trips()); !s)
        return s;
    ui().UtakData->setRecordSource(recordSource);
    const Status status = ui().UtakData->refresh();
    // Redrawn even when the refresh failed, so that the grid follows the set as it now is; the
    // caller gets the status and tells the user.
    ui().DBGrid1->refresh();
    return status;
}

void UtNyilvantartasFormX::dayFilter() {
    const QDate day = ui().DTPicker2->isNull() ? QDate() : ui().DTPicker2->date();
    // An empty picker gives an OK status without a new view, so the list stays as it is and only
    // the test for an empty list follows.
    Status status = day.isValid() ? showTrips(DayView(day)) : Status();
    if (!status) {
        showFailure(status);
        return;
    }
    // A day without legs is not left on show: after the notice the list goes back to all legs.
    if (!hasTrips()) {
        ui::Seam::current().showNotice(
            QStringLiteral("Nincs ilyen dátum felvitel az utak nyilvántartásában!"),
            ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
            QStringLiteral("FIGYELEM! Minden adat listája a táblázatban!"));
        if (Status s = showTrips(AllTripsView()); !s)
            showFailure(s);
    }
}

void UtNyilvantartasFormX::allLegs() {
    if (Status s = showTrips(AllTripsView()); !s)
        showFailure(s);
}

// False means that the typing could not be stored and that the user has been told. Callers stop
// there without a message of their own.
bool UtNyilvantartasFormX::storeTypingFirst() {
    return registers::storeTypingOrTell(trips());
}

// Returns true when the command has to stop; the notice has then been shown and the focus is in
// the distance box. The title belongs to the caller, the message is shared.
bool UtNyilvantartasFormX::refuseZeroDistance(const QString& title) {
    if (boxNumber(ui().Text6->text()) != 0)
        return false;
    ui::Seam::current().showNotice(kZeroDistance, ui::NoticeIcon::Exclamation,
                                   ui::NoticeButtons::Ok, title);
    ui().Text6->setFocus();
    return true;
}

void UtNyilvantartasFormX::newTripGroup() {
    // The typing is stored before the distance box is checked and before the user is asked, so a
    // value the table refuses ends the command without a needless question.
    if (!hasTrips() || !storeTypingFirst())
        return;
    if (refuseZeroDistance(QStringLiteral("FIGYELEM! Nem kérhető új adat hibás adatra!")))
        return;
    if (ui::Seam::current().showNotice(QStringLiteral("Valóban szeretne másik csoportazonosítót adni?"),
                                       ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                                       kTitle) != ui::NoticeAnswer::Yes)
        return;
    startGroup(todaySerial());
}

void UtNyilvantartasFormX::nextMonthGroup() {
    if (!hasTrips() || !storeTypingFirst())
        return;
    if (refuseZeroDistance(QStringLiteral("FIGYELEM! Nem kérhető új adat hibásra!")))
        return;
    // The date the box shows for the leg current now (today when it has none), 31 days on.
    const QDate shown = ui().DTPicker1->isNull() ? dateTimeFromSerial(todaySerial()).date()
                                                 : ui().DTPicker1->date();
    if (ui::Seam::current().showNotice(
            QStringLiteral("Valóban szeretne másik hónappal új csoportazonosítót adni?"),
            ui::NoticeIcon::Question, ui::NoticeButtons::YesNo, kTitle) != ui::NoticeAnswer::Yes)
        return;
    // This is a fixed step of 31 days and not a calendar month: 15 March gives 15 April, 1 April
    // gives 2 May, and 31 January gives 3 March, or 2 March in a leap year.
    const QDate next = shown.addDays(31);
    std::optional<double> date;
    // Beyond the last date the beep sounds and the group is still started, but no date is set on
    // its first leg. 30 November 2033 gives 31 December 2033 and passes; 1 December gives 1
    // January 2034 and does not.
    if (next > kLastDate)
        ui::Seam::current().beep();
    else
        date = dateSerial(next);
    startGroup(date);
}

void UtNyilvantartasFormX::startGroup(const std::optional<double>& dateSerial) {
    if (!storeTypingFirst())
        return;
    // The grid is hidden while the set moves and the view changes. Success and failure both run on
    // to show() at the end, so a return added in between would leave the window without its grid.
    ui().DBGrid1->hide();
    const QString unit = NullToText(Value::text(programValues().DefaultUnit)).toDisplayText();
    Status status = addGroupLeg([&](Recordset& set) {
        Status s = set.setField(QStringLiteral("MennyiségiEgység"), Value::text(unit));
        if (s && dateSerial)
            s = set.setField(QStringLiteral("Dátum"), Value::date(*dateSerial));
        return s;
    });
    long long newRow = -1;
    // The row id is read before showNewLeg() swaps the view, because a position in the old set
    // says nothing about where the leg stands in the new one.
    if (status)
        status = tripSet()->currentRowId(&newRow);
    if (status)
        (void)showNewLeg(newRow);
    else
        showFailure(status);
    ui().DBGrid1->show();
}

// Goes to the leg with this row id in the view of m_workingGroupId, so that key must be set before
// the call. On false the user has already been told, and the current row may not be the new leg.
bool UtNyilvantartasFormX::showNewLeg(long long rowId) {
    if (!showGroup(m_workingGroupId))
        return false;
    // By its row id: the group's order may put other legs (an empty date) after it.
    if (Status s = tripSet()->moveToRowId(rowId); !s) {
        showFailure(s);
        return false;
    }
    // The new leg is its maker's until it is stored or left.
    (void)trips().holdNewRow();
    return true;
}

bool UtNyilvantartasFormX::showGroup(const QString& key) {
    if (Status s = showTrips(TripGroupView(key)); !s) {
        showFailure(s);
        return false;
    }
    // A view that opens without any legs counts as a failure here, because the callers ask for the
    // group of a leg that was just added or is on show.
    if (!hasTrips()) {
        showMissingGroupFailure();
        return false;
    }
    return true;
}

void UtNyilvantartasFormX::newTripLeg() {
    ProgramValues& values = programValues();
    ui().Label29->setText(QStringLiteral("Új adat"));
    // Plate, type, driver and date are taken from the boxes now, because the boxes will show the
    // new leg once it is added. The end of the method writes them into that leg.
    const QString plate = NullToText(Value::text(ui().Text1->text())).toDisplayText();
    const QString type = NullToText(Value::text(ui().Text2->text())).toDisplayText();
    const QString driver = NullToText(Value::text(ui().Text3->text())).toDisplayText();
    const Value date = ui().DTPicker1->value();
    // Nothing of the command happens when the leg being typed cannot be stored first.
    if (!storeTypingFirst())
        return;
    // The new leg joins the group on show, which thereby becomes the working group that
    // showNewLeg() displays and deleteTripLeg() returns to.
    m_workingGroupId = groupKeyShown();
    values.CurrentTripGroupId = m_workingGroupId;
    auto database = trips().database();
    if (!database)
        return;

    // The latest leg of the whole table by date and arrival (ties: the last stored).
    Value previousDate = Value::date(todaySerial());
    Value previousArrival = Value::null();
    {
        db::DbError error;
        // Asked with a query of its own because the view may list only one group or one day.
        // SQLite sorts NULL last in descending order, so a leg with a NULL date is found only when
        // no leg has a date.
        db::Statement latest = database->connection().prepare(
            QStringLiteral("SELECT \"Dátum\", \"ÉrkezésIdeje\" FROM \"Utak\" ORDER BY \"Dátum\" DESC, "
                           "\"ÉrkezésIdeje\" DESC, rowid DESC LIMIT 1"),
            &error);
        // When the query fails or finds no row, the previous date stays today and the arrival
        // stays null. A latest leg without a date also leaves today in place, but its arrival is
        // taken as read.
        if (latest.valid() && latest.step() == db::Statement::Step::Row) {
            if (!latest.columnIsNull(0))
                previousDate = latest.columnValue(0, FieldType::Date);
            previousArrival = latest.columnValue(1, FieldType::Double);
        }
    }

    long long newRow = -1;
    Status status = addLeg(m_workingGroupId, [&](Recordset& set) {
        Status s = set.setField(QStringLiteral("ElözöÉrkezés"), previousArrival);
        if (s)
            s = set.setField(QStringLiteral("ElözöDátum"), previousDate);
        // Amount and currency are set together or not at all, so without a positive rate this fill
        // puts no currency beside a missing amount.
        if (s && values.DailyAllowanceRate > 0) {
            s = set.setField(QStringLiteral("Napidíj"),
                             NullToZero(Value::real(values.DailyAllowanceRate)));
            if (s)
                s = set.setField(QStringLiteral("NapidíjPénznem"),
                                 NullToText(Value::text(values.DailyAllowanceCurrency)));
        }
        if (s)
            s = set.setField(QStringLiteral("MennyiségiEgység"),
                             NullToText(Value::text(values.DefaultUnit)));
        return s;
    });
    if (status)
        status = tripSet()->currentRowId(&newRow);
    if (!status) {
        showFailure(status);
        return;
    }
    // When the new leg cannot be shown, the method ends here. Going on would write the plate, the
    // driver and the date into whichever leg is current.
    if (!showNewLeg(newRow))
        return;
    // The four values become a pending edit of the new leg. Nothing here stores them; that is left
    // to the next command that stores typing.
    ui::changeForUser(ui().UtakData, [&] {
        ui().Text1->setText(plate);
        ui().Text2->setText(type);
        ui().Text3->setText(driver);
        ui().DTPicker1->setValue(date);
    });
}

void UtNyilvantartasFormX::deleteTripLeg() {
    ui::Seam& seam = ui::Seam::current();
    if (seam.showNotice(QStringLiteral("Biztosan törli az aktuális adatot?"), ui::NoticeIcon::None,
                        ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! VÉGLEGES ADATTÖRLÉS!")) != ui::NoticeAnswer::Yes)
        return;
    Recordset* set = tripSet();
    // Starts as "no current record" so that a missing set, for which DeleteShownRow() is not
    // called, ends in the Refused case with that number and gives only a beep.
    Status failure(ErrNoCurrentRecord, QString());
    switch (set ? DeleteShownRow(trips(), &failure) : RowToDelete::Refused) {
    case RowToDelete::Changed:
        // The leg as the other user stored it is shown; the user decides again.
        groupTotal();
        return;
    case RowToDelete::Refused:
        if (failure.number() == ErrNoCurrentRecord)
            seam.beep();
        else
            showFailure(failure);
        return;
    // The one result that goes on to the rest of the method. The set moves off the row, and the
    // code below checks what is left and shows it.
    case RowToDelete::Locked:
        (void)set->moveNext();
        break;
    }
    // With no leg left in the view there is nothing for the boxes to show, so the window closes
    // and does not build a view again.
    if (!hasTrips()) {
        seam.showNotice(QStringLiteral("Az azonosítóról minden adat törölve! Kilépünk a főmenüre!"),
                        ui::NoticeIcon::None, ui::NoticeButtons::Ok, kTitle);
        leaveWindow();
        return;
    }
    programValues().CurrentTripGroupId = m_workingGroupId;
    // Without a group of its own (the window was opened on all legs and made none) the view
    // the leg was deleted from shows the legs that remain.
    const QString view =
        m_workingGroupId.isEmpty() ? trips().recordSource() : TripGroupView(m_workingGroupId);
    if (Status s = showTrips(view); !s)
        showFailure(s);
}

// Works in three stages: the typing is stored, then the trip values worked out from the boxes,
// then the group total with the link to the previous leg and the per diem. Each stage builds on
// what the one before has stored, so their order must stay, and a stage that fails ends the
// command there.
void UtNyilvantartasFormX::recalculateTrip() {
    ui::BusyPointer busy;
    Recordset* set = tripSet();
    if (!set || set->recordCount() == 0 || !set->hasCurrentRow())
        return;

    // The leg's typing is stored before anything is worked out from it: a value its field
    // cannot take is told once and every box keeps what it showed.
    if (!storeTypingFirst())
        return;
    // A copy made after the typing is stored and before the computed values go in. takeBackSince()
    // needs it to undo just what this command has written.
    const PendingEdit shown = trips().pendingEdit();
    // The computed values go into the leg under its lock, worked out from the leg as stored
    // now.
    TripComputation trip;
    // trip is filled inside the callback. When the leg cannot be changed the result is false, and
    // the command stops before trip is used.
    const bool computed = ui::changeForUser(ui().UtakData, [&] {
        TripInputs inputs;
        inputs.distanceKm = Value::text(ui().Text6->text());
        inputs.consumption = Value::text(ui().Label24->caption());
        inputs.startKm = Value::text(ui().Text19->text());
        inputs.endKm = Value::text(ui().Text20->text());
        inputs.litres = Value::text(ui().Text16->text());
        inputs.fuelPrice = Value::text(ui().Text17->text());
        inputs.departure = Value::text(ui().MaskEdBox1->text());
        inputs.arrival = Value::text(ui().MaskEdBox2->text());
        trip = ComputeTrip(inputs);
        // Litres are written only when ComputeTrip() gives them, otherwise the box keeps the
        // user's figure. The odometer difference, the fuel cost and the travel time are written
        // over in any case.
        if (trip.litres)
            ui().Text16->setText(formatNumber(*trip.litres));
        ui().Label15->setCaption(formatNumber(trip.odometerDifference));
        ui().Text18->setText(formatNumber(trip.fuelCost));
        ui().MaskEdBox3->setTimeText(trip.travelTime);
    });
    if (!computed)
        return;
    // This is a warning only: the beep and the focus point to the departure box, and the command
    // goes on to store the leg.
    if (trip.arrivalBeforeDeparture) {
        ui::Seam::current().beep();
        ui().MaskEdBox1->setFocus();
    }

    CommitBoundEditOptions options;
    options.firstThenLast = true;
    // The store passes the first and the last leg on its way. Quiet moves are what the grid's
    // handler in onLoad() tests for, so that no group total is written into a leg that is only
    // passed.
    options.quietMoves = true;
    options.afterMoves = [this] { ui().DBGrid1->refresh(); };
    const CommitResult saved = CommitBoundEdit(trips(), m_position, options);
    if (saved == CommitResult::StoreFailed || saved == CommitResult::NoRow) {
        // Nothing was stored: the boxes show again what they showed before the command.
        ui::takeBackSince(trips(), shown);
        return;
    }
    // The group total goes into the leg under its lock and is stored with the values below.
    ui::changeForUser(ui().UtakData, [this] { groupTotal(); });
    // Fetched and tested again, because the store has moved through the set and there may be no
    // current row to come back to.
    set = tripSet();
    if (!set || !set->hasCurrentRow())
        return;

    // These values are read from the record and not from the boxes, and are what FindPreviousLeg()
    // and LinkPreviousLeg() both work from.
    LegLinkValues leg{fieldValue(set, QStringLiteral("GkVezetöNeve")),
                      fieldValue(set, QStringLiteral("Dátum")),
                      fieldValue(set, QStringLiteral("IndulásIdeje")),
                      fieldValue(set, QStringLiteral("ÉrkezésIdeje"))};
    long long rowId = -1;
    std::optional<LegLinkValues> previous;
    // Without a database or a row id previous stays empty. LinkPreviousLeg() then gets a null
    // pointer, as it does for a leg that has none before it.
    if (auto database = trips().database(); database && set->currentRowId(&rowId))
        previous = FindPreviousLeg(*database, rowId, leg);
    const PreviousLegLink link = LinkPreviousLeg(leg, previous ? &*previous : nullptr);
    // A null arrival becomes an empty optional, so the box below is emptied; a number such as 8.5
    // is shown as "8,50".
    const std::optional<double> arrival =
        link.previousArrival.isNull() ? std::nullopt : link.previousArrival.toNumber();
    // The link and the per diem go into the leg under its lock and are stored at once, so
    // that the leg is free again when the command ends.
    const bool linked = ui::changeForUser(ui().UtakData, [&] {
        ui().MaskEdBox4->setTimeText(arrival ? TripTimeBox::formatTime(*arrival) : QString());
        ui().Label16->setCaption(link.gapMinutes.isNull() ? QString()
                                                          : link.gapMinutes.toDisplayText());
        // When the link gives no answer, the tick stays as the user left it. ComputePerDiem()
        // below reads this box and the gap in Label16, so both must be set before it is called.
        if (link.perDiem)
            ui().Check1->setChecked(*link.perDiem);

        const ProgramValues& values = programValues();
        const double rate =
            NullToZero(Value::real(values.DailyAllowanceRate)).toNumber().value_or(0);
        // Without a result the amount and the currency already in the leg are left as they are and
        // not cleared.
        if (const auto perDiem =
                ComputePerDiem(ui().Check1->isChecked(), Value::text(ui().Label16->caption()),
                               trip.travelHours, rate, values.DailyAllowanceCurrency)) {
            ui().Text23->setText(formatNumber(perDiem->amount));
            ui().Text24->setText(perDiem->currency);
        }
    });
    if (!linked)
        return;
    if (Status s = storePendingEdit(trips()); !s)
        showFailure(s);
}

void UtNyilvantartasFormX::groupTotal() {
    if (!m_ui)
        return;
    Recordset* set = tripSet();
    if (!set || !set->hasCurrentRow())
        return;
    ui::DataControl* sums = ui().SumData;
    // The group is taken from the record and not from m_workingGroupId, because with all legs
    // listed the current leg can belong to another group than the one last worked on.
    sums->setRecordSource(GroupDistanceTotal(fieldText(set, QStringLiteral("CsoportAzonositó"))));
    // A sum that cannot be read leaves the old caption in place and shows no message.
    if (!sums->refresh())
        return;
    Recordset* total = openSet(sums);
    QString text = QStringLiteral("0");
    if (total && total->recordCount() > 0 && total->moveLast()) {
        Value value;
        // A sum over legs without distances is NULL in SQL, and NullToZero() turns it into 0. The
        // "0" set above covers a result without rows.
        if (total->field(0, &value))
            text = NullToZero(value).toDisplayText();
    }
    // setCaption() makes the total a value of the leg, unlike the plain QLabel::setText() that
    // printGroup() uses for display only.
    ui().Label14->setCaption(text);
}

void UtNyilvantartasFormX::chooseGroup() {
    if (!hasTrips()) {
        ui::Seam::current().beep();
        return;
    }
    // showGroup() has told the user about a failure already, so nothing more is said here.
    if (!showGroup(groupKeyShown()))
        return;
    (void)tripSet()->moveLast();
    programValues().CurrentTripGroupId = groupKeyShown();
}

void UtNyilvantartasFormX::checkCells() {
    Recordset* set = tripSet();
    if (!set || !set->hasCurrentRow())
        return;
    ui::RecordsetModel* model = ui().DBGrid1->recordsetModel();
    // The set's current index serves as the row number in the grid's model, so the cells checked
    // below are those of the current leg.
    const int row = set->currentIndex();
    // An emptied cell is an edit of the cell like the user's, shown at once.
    auto empty = [&](int column) { model->setData(model->index(row, column), QString()); };
    ui::Seam& seam = ui::Seam::current();
    const QString date = model->cellText(row, 3);
    // A full date such as "2024.05.17" has ten characters. Anything shorter, "2024.5.17" with nine
    // for instance, is taken as unfinished and emptied, while an empty cell is left alone.
    if (!date.isEmpty() && date.size() < 10) {
        seam.beep();
        empty(3);
        ui().DTPicker1->setFocus();
    }
    // Both time columns are tested in turn, so one edit can empty both: a value of 23.59 stays, 24
    // is emptied.
    for (int column : {5, 7}) {
        if (boxNumber(model->cellText(row, column)) > kLatestTime) {
            seam.beep();
            empty(column);
        }
    }
}

void UtNyilvantartasFormX::checkTime(TripTimeBox* box) {
    if (!m_ui || boxNumber(box->text()) <= kLatestTime)
        return;
    ui::Seam::current().beep();
    // left() arrives in the middle of a focus change, so the focus is asked for again from the
    // event loop once that change is over. Because box is the timer's context, the call is dropped
    // if the box is destroyed before then.
    QTimer::singleShot(0, box, [box] {
        box->setFocus();
        box->selectAll();
    });
}

void UtNyilvantartasFormX::nextDay() {
    const QDate shown = ui().DTPicker1->isNull() ? dateTimeFromSerial(todaySerial()).date()
                                                 : ui().DTPicker1->date();
    const QDate next = shown.addDays(1);
    // A leg on 31 December 2033 keeps its date and only a beep sounds. A leg without a date counts
    // as today's and gets tomorrow's date.
    if (next > kLastDate) {
        ui::Seam::current().beep();
        return;
    }
    ui::changeForUser(ui().UtakData,
                      [&] { ui().DTPicker1->setValue(Value::date(dateSerial(next))); });
}

void UtNyilvantartasFormX::pickVehicle() {
    Recordset* set = openSet(ui().GkData);
    // Without a current vehicle fieldText() returns empty strings, so the pick then empties both
    // plate and type. Both are set in one change so that they stay a pair.
    ui::changeForUser(ui().UtakData, [&] {
        ui().Text1->setText(fieldText(set, QStringLiteral("GkFrsz")));
        ui().Text2->setText(fieldText(set, QStringLiteral("GkTipus")));
    });
}

void UtNyilvantartasFormX::pickDriver() {
    const QString driver = fieldText(openSet(ui().GkVezetoData), QStringLiteral("VezetöNeve"));
    ui::changeForUser(ui().UtakData, [&] { ui().Text3->setText(driver); });
}

void UtNyilvantartasFormX::pickRoute() {
    // The pick writes over the distance box, the one box of the pick whose typing the table
    // may refuse: that typing is stored first, or kept with the user told why.
    if (!storeTypingFirst())
        return;
    Recordset* set = openSet(ui().TavData);
    // With no routes to pick from, the focus goes to the box for the start of the route.
    // eventFilter() calls this method for an empty grid to get here.
    if (!set || set->recordCount() == 0) {
        ui::Seam::current().beep();
        ui().Text4->setFocus();
        ui().Text4->selectAll();
        return;
    }
    ui::changeForUser(ui().UtakData, [&] {
        ui().Text4->setText(fieldText(set, QStringLiteral("Honnan")));
        ui().Text5->setText(fieldText(set, QStringLiteral("Hova")));
        // A route without a stored distance puts 0 into the box, which refuseZeroDistance() and
        // exitCommand() then treat as missing.
        ui().Text6->setText(
            NullToZero(fieldValue(set, QStringLiteral("TávolságKm"))).toDisplayText());
    });
}

void UtNyilvantartasFormX::pickPartner() {
    Recordset* set = openSet(ui().PartnerData);
    // Name and address are set in one change, so the leg does not get one partner's name with
    // another's address.
    ui::changeForUser(ui().UtakData, [&] {
        ui().Text14->setText(fieldText(set, QStringLiteral("BerNev")));
        ui().Text15->setText(fieldText(set, QStringLiteral("BerCim")));
    });
}

void UtNyilvantartasFormX::pickDesignation() {
    // The combo already shows the new choice when this runs. If the leg cannot be changed, the
    // combo is set back to the designation in Text9, so that it does not show something the leg
    // has not taken.
    if (!ui::changeForUser(ui().UtakData,
                           [this] { ui().Text9->setText(ui().Combo1->currentText()); }))
        ui::showStoredChoice(ui().Combo1, ui().Text9->text());
}

void UtNyilvantartasFormX::callWindow(const QString& className, const std::function<void()>& after) {
    // The leg's typing is stored before another window works on the tables; the help opens
    // over it, the typing waiting in its box.
    if (className != QLatin1String("HelpFormX") && !storeTypingFirst())
        return;
    // The call is modal, so the lines below run after the other window has closed and see the
    // tables as it left them.
    if (!openModal(className, ui::CallAttitude::Stay))
        return;
    // This window may have been unloaded, or the program may be ending, while the other one was
    // open. The callback would then reach for widgets that are gone.
    if (!isLoaded() || Window::programEnding())
        return;
    // Callers with nothing to do afterwards pass {}, and calling an empty std::function throws.
    if (after)
        after();
}

void UtNyilvantartasFormX::fuelPrice() {
    ProgramValues& values = programValues();
    // 0 stands for "no price handed over". It is set before the call, so that a price left from an
    // earlier visit is not written into this leg.
    values.FuelUnitPriceHandover = 0;
    callWindow(QStringLiteral("UzemanyagSzamlaFormX"), [this, &values] {
        if (values.FuelUnitPriceHandover != 0)
            ui::changeForUser(ui().UtakData, [&] {
                ui().Text17->setText(formatNumber(values.FuelUnitPriceHandover));
            });
    });
}

void UtNyilvantartasFormX::printGroup() {
    // The printout and its totals are read from the table: the leg's typing goes there first.
    if (!storeTypingFirst())
        return;
    // Both ways out below call showArrow() first; a new return in between would leave the
    // hourglass on.
    ui::showHourglass();
    const QString key = groupKeyShown();
    ui::DataControl* sums = ui().SumData;
    sums->setRecordSource(
        QStringLiteral("select sum(TávolságKm) as tav, sum(FogyasztottLiter) as FoL, "
                       "sum(Üzemanyagköltség) as UzFt from Utak where CsoportAzonositó = ") +
        quotedGroupKey(key));
    // The plain "0" remains, in the label and in the report title, when the sums cannot be read;
    // printing goes on regardless.
    QString totals = QStringLiteral("0");
    if (sums->refresh()) {
        Recordset* set = openSet(sums);
        if (set && set->recordCount() > 0 && set->moveLast()) {
            auto sum = [&](const char* field) {
                return NullToZero(fieldValue(set, QString::fromUtf8(field))).toDisplayText();
            };
            // Distance, litres and cost are joined in this order: sums of 120, 9 and 5400 give
            // "120 - 9 L - 5400 Ft".
            totals = sum("tav") + QStringLiteral(" - ") + sum("FoL") + QStringLiteral(" L - ") +
                     sum("UzFt") + QStringLiteral(" Ft");
        }
    }
    // Shown, not stored: the leg keeps its km total.
    ui().Label14->QLabel::setText(totals);

    ui::DataControl* rows = ui().NyomData;
    // Date and then departure time put the printed legs in the order they were driven. Nap is the
    // date turned into text, while the sort uses the date itself.
    rows->setRecordSource(QStringLiteral("select str(dátum) as Nap, honnan, hova, megnevezés from "
                                         "Utak where CsoportAzonositó = ") +
                          quotedGroupKey(key) + QStringLiteral(" order by Dátum, IndulásIdeje"));
    if (Status s = rows->refresh(); !s) {
        ui::showArrow();
        showFailure(s);
        return;
    }
    // Only the first 15 characters of the operator's name go into the title, followed by the plate
    // from the box on show and the whole text of totals.
    const QString title = programValues().OperatorName.left(15) + QStringLiteral(" - Frsz: ") +
                          ui().Text1->text() + QStringLiteral(" - Táv km: ") + totals;
    ui::showArrow();
    ui::BoundReportOptions options;
    // These are the column names of the query above, with Nap as its alias. A column renamed or
    // added there has to be changed here as well, and its heading in tripReportHeadings() with it.
    options.columns = QStringList{QStringLiteral("Nap"), QStringLiteral("honnan"),
                                  QStringLiteral("hova"), QStringLiteral("megnevezés")};
    options.headings = tripReportHeadings();
    ui::PrintBoundReport(rows->dataSource(), title, options);
}

bool UtNyilvantartasFormX::eventFilter(QObject* watched, QEvent* event) {
    // m_ui is tested first because the watched widgets can still send events while the form is
    // being taken down.
    if (m_ui && event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui().Label18) {
            dayFilter();
            return true;
        }
        // Only an empty grid is handled here, since with rows the clicked signal already runs
        // pickRoute() and the route would be picked twice. The event is not used up and goes on to
        // the grid.
        if (watched == ui().DBGrid4->viewport() && !hasRows(ui().TavData))
            pickRoute();
    }
    return ui::Window::eventFilter(watched, event);
}

} // namespace vantor::trips
