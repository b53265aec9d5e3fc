/*
 * Runs the register of odometer readings: entering, copying, deleting, filtering and printing
 * rows, with km and fuel totals for a filtered interval. Edits go through the controls of KMData
 * and are stored by saveReading(), which also carries the odometer to the vehicle's row unless a
 * later reading exists. The pickers and the route grid fill the same boxes from VezetoData,
 * FrszData and TavData. A query swaps the record source of KMData, while computeKmTotals() reads
 * the same filter straight from the database. Several commands test m_ui again after a call that
 * may have unloaded the window, because the widgets go with it.
 */
#include "KilometerNytFormX.h"

#include "ui_KilometerNytFormX.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/DecimalSum.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "sql/Translator.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/ReportData.h"
#include "ui/Seam.h"

#include <QEvent>
#include <QMetaObject>

#include <cmath>
#include <map>

namespace vantor::mileage {

using registers::hasCurrentRow;
using registers::hasRows;
using registers::openSet;

namespace {

const QString kAllReadings = QStringLiteral("select * from UtakKilometerNyt order by Dátum");
// These two texts are also the state of the query: RunKmQuery() compares the action's text with
// kQueryOff to choose between filtering and going back to all readings. Code that sets the text
// must use one of them.
const QString kQueryOn = QStringLiteral("&Lekérdezés KI");
const QString kQueryOff = QStringLiteral("&Lekérdezés BE");
const QString kWindowName = QStringLiteral("KilometerNytFormX");
const QString kDriverPickerText = QStringLiteral("Gépjármű vezető kiválasztása - Nincs törzsadat!");
const QString kPlatePickerText = QStringLiteral("Frsz. kiválasztása - Nincs törzsadat!");
const QString kDriverListText = QStringLiteral("Gépjármű vezető kiválasztása");
const QString kPlateListText = QStringLiteral("Frsz. kiválasztása");
const QString kError = QStringLiteral("HIBA!");
const QString kNone = QStringLiteral("-");

// The values index the controls array in openMaster(), so the order must match it: 0 is
// VezetoData, 1 is FrszData, 2 is TavData.
enum Master { Drivers, Vehicles, Routes };

// A date as the dialect's literal reads it: month, day and year without leading zeros.
QString sqlDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

// Doubles each apostrophe so that the text cannot end the literal early: D'Or becomes 'D''Or'. The
// parameter is a copy, so the caller's string stays as it was.
QString quoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The value of a key label as the log stores it: empty when the label shows no number.
Value shownKey(const QString& caption) {
    if (caption.trimmed().isEmpty())
        return Value::null();
    return NullToZero(Value::text(caption));
}

QString fieldText(const Recordset& set, int row, int position) {
    Value value;
    // A failed read gives an empty text and no error, so fillLists() adds a blank item for such a
    // row.
    if (!set.fieldAt(row, position, &value))
        return QString();
    return NullToText(value).toDisplayText();
}

// One vehicle's part of a query: its lowest and highest reading (Null counted as 0).
struct VehicleReadings {
    std::optional<long long> key; // GkrecordID; none for readings without a key
    double lowest = 0;
    double highest = 0;
};

// Lets the database group the rows of a dialect select by vehicle. Only the FROM and WHERE parts
// of the translated select are used, so its column list and ORDER BY play no part here. An empty
// result with a good status means that no row matched; after a failure the result is empty too and
// the status tells the difference.
std::vector<VehicleReadings> readingsByVehicle(Database& database, const QString& recordSource,
                                               Status* status) {
    std::vector<VehicleReadings> result;
    sql::TranslateError error;
    const auto plan = sql::translateSelect(
        recordSource, [&database](const QString& name) { return database.table(name); }, &error);
    if (!plan) {
        *status = Status(ErrSyntax, error.message);
        return result;
    }
    // Readings with a key are told apart by it, readings without one by their plate.
    const QString keyed = QStringLiteral("\"GkrecordID\" IS NOT NULL AND \"GkrecordID\" <> 0");
    // Column 0 is the key or NULL, and column 1 carries the plate only for rows without a key. Two
    // rows with key 7 and the plates AB-1 and AB1 thus form one group, while the same plates
    // without a key form two. A missing reading counts as 0 and so pulls the lowest value down to
    // 0 or below, which computeKmTotals() answers with kError.
    QString text = QStringLiteral("SELECT CASE WHEN %1 THEN \"GkrecordID\" END, "
                                  "CASE WHEN %1 THEN '' ELSE ifnull(\"GkFrsz\", '') END, "
                                  "min(ifnull(\"KMÁllás\", 0)), max(ifnull(\"KMÁllás\", 0)) FROM %2")
                       .arg(keyed, plan->from);
    if (!plan->where.empty())
        text += QStringLiteral(" WHERE ") + plan->where.sql;
    text += QStringLiteral(" GROUP BY 1, 2");
    db::DbError dbError;
    db::Statement statement = database.connection().prepare(text, &dbError);
    if (!statement.valid() || !statement.bindAll(plan->where.params)) {
        *status = Status(ErrEngine, dbError.message);
        return result;
    }
    for (;;) {
        const db::Statement::Step step = statement.step();
        if (step == db::Statement::Step::Done)
            break;
        // A failure halfway drops the groups read so far, since totals over part of the vehicles
        // would look complete.
        if (step == db::Statement::Step::Error) {
            *status = Status(ErrEngine, statement.error().message);
            return {};
        }
        VehicleReadings readings;
        if (!statement.columnIsNull(0))
            readings.key = statement.columnInt64(0);
        readings.lowest = statement.columnDouble(2);
        readings.highest = statement.columnDouble(3);
        result.push_back(readings);
    }
    *status = {};
    return result;
}

} // namespace

// Both limits are inclusive. A driver or plate that is not set adds no condition, whereas one set
// to an empty text does add one and matches rows whose field equals ''. The order matters only to
// a reader of the rows themselves, not to readingsByVehicle().
QString kmQuerySource(const KmFilter& filter, bool byReading) {
    QString text = QStringLiteral("select * from UtakKilometerNyt where Dátum >= #") +
                   sqlDate(filter.from) + QStringLiteral("# and Dátum <= #") + sqlDate(filter.to) +
                   QLatin1Char('#');
    if (filter.driver)
        text += QStringLiteral(" and VezetöNeve = ") + quoted(*filter.driver);
    if (filter.plate)
        text += QStringLiteral(" and GkFrsz = ") + quoted(*filter.plate);
    return text + (byReading ? QStringLiteral(" order by KMÁllás") : QStringLiteral(" order by Dátum"));
}

// Adds up highest minus lowest reading per vehicle, then works out the fuel from each vehicle's
// consumption per 100 km. Each early return hands back what is known by then: untouched defaults
// when the database or the query fails or nothing matches, kError as the km for an unusable
// reading, or the km without a fuel figure.
KmTotals computeKmTotals(const QString& databaseName, const KmFilter& filter) {
    KmTotals totals;
    Status status;
    const std::shared_ptr<Database> database = Database::open(databaseName, &status);
    if (!database)
        return totals;
    const std::vector<VehicleReadings> vehicles =
        readingsByVehicle(*database, kmQuerySource(filter, true), &status);
    if (!status || vehicles.empty())
        return totals;

    DecimalSum kms;
    for (const VehicleReadings& vehicle : vehicles) {
        // One missing or zero reading spoils the total of all vehicles, not just its own. With a
        // lowest value of 0 and a highest of 52000, the difference would count the whole odometer
        // as driven km.
        if (vehicle.lowest <= 0 || vehicle.highest <= 0) {
            totals.km = kError;
            return totals;
        }
        kms.add(vehicle.highest - vehicle.lowest);
    }
    const double km = kms.total();
    totals.km = formatNumber(km);
    // The negated comparison also leaves on a value that is not a number. An empty Jarmuvek leaves
    // here too, so the loop below does not mark every vehicle as missing and cause a beep.
    if (!(km > 0) || database->recordCount(QStringLiteral("Jarmuvek")) <= 0)
        return totals;

    db::DbError error;
    db::Statement norm = database->connection().prepare(
        QStringLiteral("SELECT \"FogyasztásLiter100\" FROM \"Jarmuvek\" WHERE \"recordID\" = ? LIMIT 1"),
        &error);
    if (!norm.valid())
        return totals;
    // With readings from 1000 to 1250 at 8 litres and from 500 to 560 at 6 litres, the km are 250
    // + 60 = 310 and the fuel is 20 + 3.6 = 23.6.
    DecimalSum fuel;
    bool complete = true;
    for (const VehicleReadings& vehicle : vehicles) {
        const double driven = vehicle.highest - vehicle.lowest;
        // A vehicle with a single reading has driven 0 km here. It needs no consumption, so a
        // missing one does not hold back the fuel total.
        if (!(driven > 0))
            continue;
        if (!vehicle.key) {
            totals.vehicleMissing = true;
            complete = false;
            continue;
        }
        // One prepared statement serves all vehicles; the previous lookup has to be ended before
        // the next key is bound.
        norm.reset();
        norm.bindInt64(1, *vehicle.key);
        if (norm.step() != db::Statement::Step::Row) {
            totals.vehicleMissing = true;
            complete = false;
            continue;
        }
        const double litres = norm.columnIsNull(0) ? 0 : norm.columnDouble(0);
        // An empty or zero consumption makes the fuel incomplete but does not count as a missing
        // vehicle, so ComputeKmAndFuel() does not beep for it.
        if (!(litres > 0)) {
            complete = false;
            continue;
        }
        // The km as the label shows them, read back, as a single vehicle's total is computed.
        fuel.add(parseNumber(formatNumber(driven)).value_or(driven) / 100 * litres);
    }
    // One vehicle without a usable consumption withholds the whole fuel figure, as a sum over the
    // others would be too low. The loop still runs to its end, so that a missing vehicle further
    // on is noticed.
    if (complete)
        totals.fuel = formatNumber(fuel.total());
    return totals;
}

KilometerNytFormX::KilometerNytFormX() = default;
// Defaulted here, where the included ui header makes the form class complete, as deleting it
// through m_ui requires.
KilometerNytFormX::~KilometerNytFormX() = default;

void KilometerNytFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::KilometerNytFormX>();
    m_ui->setupUi(form);
}

void KilometerNytFormX::releaseForm() {
    // From here on m_ui is null, which tells a handler still running that the window was unloaded
    // beneath it.
    m_ui.reset();
}

// Runs at every opening on freshly built widgets. The connections end when their sender widgets
// are deleted at unload, so they do not pile up although the window object itself stays.
void KilometerNytFormX::onLoad() {
    Ui::KilometerNytFormX& u = ui();
    connect(u.Mentes, &QAction::triggered, this, &KilometerNytFormX::SaveKmEntry);
    connect(u.UjAdat, &QAction::triggered, this, &KilometerNytFormX::newRowCommand);
    connect(u.MasolatUj, &QAction::triggered, this, &KilometerNytFormX::copyCommand);
    connect(u.Torol, &QAction::triggered, this, &KilometerNytFormX::deleteCommand);
    connect(u.Lekerdez, &QAction::triggered, this, &KilometerNytFormX::RunKmQuery);
    connect(u.Nyomtat, &QAction::triggered, this, &KilometerNytFormX::printCommand);
    connect(u.Kilepes, &QAction::triggered, this, &KilometerNytFormX::exitCommand);
    connect(u.Combo1, &QComboBox::activated, this, &KilometerNytFormX::pickDriver);
    connect(u.Combo2, &QComboBox::activated, this, &KilometerNytFormX::pickPlate);
    connect(u.DBGrid4, &QAbstractItemView::clicked, this, &KilometerNytFormX::pickRoute);
    connect(u.DBGrid4, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_routeSort.click(ui().TavData->dataSource(), ui().DBGrid4->dataField(column),
                          [this] { ui().DBGrid4->refresh(); });
    });
    // The readings grid sorts on a header click too; the edit of the boxes is stored first.
    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        if (Status s = registers::storePendingEdit(ui().KMData->dataSource()); !s) {
            showFailure(s);
            return;
        }
        m_readingSort.click(ui().KMData->dataSource(), ui().DBGrid1->dataField(column),
                            [this] { ui().DBGrid1->refresh(); });
    });
    connect(u.Command1, &QPushButton::clicked, this,
            [this] { openMaster(QStringLiteral("VezetokTorzsFormX"), Drivers); });
    connect(u.Command2, &QPushButton::clicked, this,
            [this] { openMaster(QStringLiteral("GKTorzsFormX"), Vehicles); });
    connect(u.Command3, &QPushButton::clicked, this,
            [this] { openMaster(QStringLiteral("GkUtakTavolsagaTorzsFormX"), Routes); });
    // Check1 stands for all plates and belongs with Combo4 and Label11; Check2 stands for all
    // drivers and belongs with Combo3 and Label10. queryFilter() relies on the same pairing.
    // Ticking a box hides the other two ways to make that choice, and clearing it shows them
    // again.
    connect(u.Check1, &QCheckBox::toggled, this, [this](bool ticked) {
        ui().Combo4->setVisible(!ticked);
        ui().Label11->setVisible(!ticked);
    });
    connect(u.Check2, &QCheckBox::toggled, this, [this](bool ticked) {
        ui().Combo3->setVisible(!ticked);
        ui().Label10->setVisible(!ticked);
    });
    // A name chosen from the list hides the tick box and the label. The empty first item that
    // fillLists() adds means no choice and brings both back.
    connect(u.Combo3, &QComboBox::activated, this, [this](int index) {
        const bool chosen = !ui().Combo3->itemText(index).isEmpty();
        ui().Check2->setVisible(!chosen);
        ui().Label10->setVisible(!chosen);
    });
    connect(u.Combo4, &QComboBox::activated, this, [this](int index) {
        const bool chosen = !ui().Combo4->itemText(index).isEmpty();
        ui().Check1->setVisible(!chosen);
        ui().Label11->setVisible(!chosen);
    });
    // "Keresés - honnan" and "Keresés - hova" find the first route whose place starts so.
    auto searchRoutes = [this](const QString& field, const QString& text) {
        Recordset* set = openSet(ui().TavData);
        if (!set || text.isEmpty())
            return;
        QString pattern = text;
        // The criterion puts the text between double quotes, so a quote in the typing is doubled
        // to stay inside. Typing Bud in Text7 searches for [Honnan] like "Bud*".
        pattern.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (set->findFirst(QStringLiteral("[%1] like \"%2*\"").arg(field, pattern)) && !set->noMatch())
            ui().DBGrid4->refresh();
    };
    connect(u.Text7, &QLineEdit::textEdited, this,
            [searchRoutes](const QString& text) { searchRoutes(QStringLiteral("Honnan"), text); });
    connect(u.Text8, &QLineEdit::textEdited, this,
            [searchRoutes](const QString& text) { searchRoutes(QStringLiteral("Hova"), text); });
    // The interval is checked when the focus leaves a date picker, which eventFilter() learns from
    // the events of the two pickers.
    u.DTPicker2->installEventFilter(this);
    u.DTPicker3->installEventFilter(this);

    // These texts stay only while the master tables are empty; fillLists() clears them at
    // activation once it finds rows.
    u.Combo1->setEditText(kDriverPickerText);
    u.Combo2->setEditText(kPlatePickerText);
    u.Combo3->setEditText(kDriverListText);
    u.Combo4->setEditText(kPlateListText);
    u.Lekerdez->setText(kQueryOff);
    u.Torol->setEnabled(true);
    u.Label15->setText(kNone);
    u.Label18->setText(kNone);
}

bool KilometerNytFormX::eventFilter(QObject* watched, QEvent* event) {
    // The form may already be released when a focus event arrives, hence the test of m_ui before
    // ui() is used. The event is passed on in every case, so the picker still handles its own loss
    // of focus.
    if (m_ui && event->type() == QEvent::FocusOut) {
        if (watched == ui().DTPicker2)
            intervalRule(false);
        else if (watched == ui().DTPicker3)
            intervalRule(true);
    }
    return ui::Window::eventFilter(watched, event);
}

// Keeps the end of the interval from lying before its start by raising the end: from the 10th to
// the 3rd becomes from the 10th to the 10th. An empty picker is left alone. If the start was being
// left, the end follows silently; if the end was being left, the user has just entered it, so a
// beep follows and the focus returns there.
void KilometerNytFormX::intervalRule(bool leavingTo) {
    const QDate from = ui().DTPicker2->date();
    if (ui().DTPicker2->isNull() || ui().DTPicker3->isNull() || from <= ui().DTPicker3->date())
        return;
    ui().DTPicker3->setDate(from);
    if (!leavingTo)
        return;
    ui::Seam::current().beep();
    // The focus is still moving while its event is handled, so it is set back later from the event
    // loop. The window may be gone by then, which is why the call tests m_ui.
    QMetaObject::invokeMethod(
        this, [this] { if (m_ui) ui().DTPicker3->setFocus(); }, Qt::QueuedConnection);
}

void KilometerNytFormX::log(const QString& action) {
    LogEntry entry;
    entry.action = action;
    entry.formName = kWindowName;
    // The key is read from the label at the moment of the call, so newRowCommand(), which changes
    // rows before it logs, does not log the key of the row it came from.
    entry.key = shownKey(ui().Label2->caption());
    entry.source = releaseSourceTag();
    entry.beepOnFailure = true;
    LogActivity(ui().RegisztData->dataSource(), entry);
}

// Fills a picker and its query list (the list with an empty first item) from position 0 of
// a master's rows; an empty master leaves both as they are. False when it cannot be read.
static bool fillLists(Recordset* set, QComboBox* picker, QComboBox* queryList) {
    if (!set)
        return false;
    if (set->recordCount() == 0)
        return true;
    picker->clear();
    queryList->clear();
    queryList->addItem(QString());
    for (int row = 0; row < set->recordCount(); ++row) {
        const QString text = fieldText(*set, row, 0);
        picker->addItem(text);
        queryList->addItem(text);
    }
    // A combo box selects the first item added to it when it was empty. The picker is put back to
    // no selection so that it does not suggest a driver or plate; the query list may stay on its
    // empty first item.
    picker->setCurrentIndex(-1);
    picker->setEditText(QString());
    return true;
}

bool KilometerNytFormX::fillDriverLists() {
    return fillLists(openSet(ui().VezetoData), ui().Combo1, ui().Combo3);
}

bool KilometerNytFormX::fillPlateLists() {
    return fillLists(openSet(ui().FrszData), ui().Combo2, ui().Combo4);
}

// This runs after each modal call as well as at the first showing. Each time the interval goes
// back to today, an entry is logged, the lists are filled afresh and the current row becomes the
// last one.
void KilometerNytFormX::onActivate() {
    ui::Seam& seam = ui::Seam::current();
    const Value today = Value::date(todaySerial());
    ui().DTPicker2->setValue(today);
    ui().DTPicker3->setValue(today);
    log(QStringLiteral("Belépés KM nyt-ba"));

    // Only a master that cannot be read ends the program; an empty one counts as filled and
    // passes.
    if (!fillDriverLists() || !fillPlateLists()) {
        seam.showNotice(QStringLiteral("Ebben a könyvtárban nincsenek adatbázisok! Kilépés a programból!"),
                        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! SÚLYOS HIBA! A PROGRAM KILÉP!"));
        endProgram();
        return;
    }

    if (hasRows(ui().KMData)) {
        (void)openSet(ui().KMData)->moveLast();
        return;
    }
    seam.setBusyPointer(false);
    const ui::NoticeAnswer answer =
        seam.showNotice(QStringLiteral("Visz fel új adatot?"), ui::NoticeIcon::Question,
                        ui::NoticeButtons::YesNo, QStringLiteral("FIGYELEM!"));
    // An empty register is not just shown: Yes adds its first row and No closes the window.
    if (answer == ui::NoticeAnswer::Yes)
        newRowCommand();
    else
        exitCommand();
}

// Writes the picked name at once into an empty box, but asks before replacing a name that is
// there. Without a current reading there is nothing to write to and the choice has no effect.
void KilometerNytFormX::pickDriver(int index) {
    if (!hasCurrentRow(ui().KMData))
        return;
    const QString name = ui().Combo1->itemText(index);
    ui::Seam& seam = ui::Seam::current();
    bool write = ui().Text1->text().isEmpty();
    if (!write) {
        seam.setBusyPointer(false);
        write = seam.showNotice(QStringLiteral("Felülírja az adatot?"), ui::NoticeIcon::Question,
                                ui::NoticeButtons::YesNo,
                                QStringLiteral("FIGYELEM! Meglévő adat végleges módosítása!")) ==
                ui::NoticeAnswer::Yes;
    }
    if (write && !ui::changeForUser(ui().KMData, [&] { ui().Text1->setText(name); }))
        ui::showStoredChoice(ui().Combo1, ui().Text1->text());
    ui().Text1->setFocus();
}

void KilometerNytFormX::pickPlate(int index) {
    if (!hasCurrentRow(ui().KMData))
        return;
    const QString plate = ui().Combo2->itemText(index);
    ui::Seam& seam = ui::Seam::current();
    bool write = ui().Text2->text().isEmpty();
    if (!write) {
        seam.setBusyPointer(false);
        write = seam.showNotice(QStringLiteral("Felülírja az adatot?"), ui::NoticeIcon::Question,
                                ui::NoticeButtons::YesNo, QStringLiteral("FIGYELEM!")) ==
                ui::NoticeAnswer::Yes;
    }
    // The plate, its type and its key are set within one change, so that they are taken or refused
    // together.
    if (write && !ui::changeForUser(ui().KMData, [&] { fillPlate(plate); }))
        ui::showStoredChoice(ui().Combo2, ui().Text2->text());
    ui().Text2->setFocus();
}

// Looks the plate up in FrszData, which also moves that set to the vehicle found. For an unknown
// plate the text stays but the type is emptied and the key becomes 0, so that the details of the
// vehicle chosen before do not remain beside the new plate.
void KilometerNytFormX::fillPlate(const QString& plate) {
    ui().Text2->setText(plate);
    Recordset* vehicles = openSet(ui().FrszData);
    bool found = false;
    if (vehicles && vehicles->findFirst(QStringLiteral("[GkFrsz] = ") + quoted(plate)) &&
        !vehicles->noMatch()) {
        Value type;
        Value key;
        // Both fields must be readable; if either is not, the plate is treated as unknown rather
        // than shown with half its details.
        found = vehicles->field(QStringLiteral("GkTipus"), &type) &&
                vehicles->field(QStringLiteral("recordID"), &key);
        if (found) {
            ui().Label12->setCaption(NullToText(type).toDisplayText());
            ui().Label2->setCaption(NullToZero(key).toDisplayText());
        }
    }
    if (!found) {
        ui::Seam::current().beep();
        ui().Label12->setCaption(QString());
        ui().Label2->setCaption(QStringLiteral("0"));
    }
}

// Copies the current route into the three boxes without asking, even when they are filled. An
// empty distance goes through NullToZero().
void KilometerNytFormX::pickRoute() {
    Recordset* routes = openSet(ui().TavData);
    if (!routes || routes->recordCount() == 0 || !routes->hasCurrentRow()) {
        ui::Seam::current().beep();
        return;
    }
    Value from;
    Value to;
    Value distance;
    (void)routes->field(QStringLiteral("Honnan"), &from);
    (void)routes->field(QStringLiteral("Hova"), &to);
    (void)routes->field(QStringLiteral("TávolságKm"), &distance);
    ui::changeForUser(ui().KMData, [&] {
        ui().Text4->setText(NullToText(from).toDisplayText());
        ui().Text5->setText(NullToText(to).toDisplayText());
        ui().Text6->setText(NullToZero(distance).toDisplayText());
    });
}

// Stores only the pending edit of the reading; the vehicle's odometer is left to saveReading(). On
// false the user has already been told, so the caller just has to stop. The hourglass is switched
// off first because RunKmQuery() turns it on before it calls this.
bool KilometerNytFormX::storeTypingFirst() {
    if (Status s = registers::storePendingEdit(ui().KMData->dataSource()); !s) {
        ui::Seam::current().setBusyPointer(false);
        showFailure(s);
        return false;
    }
    return true;
}

void KilometerNytFormX::openMaster(const QString& className, int which) {
    // The reading's typing is stored before another window works on the tables.
    if (!storeTypingFirst())
        return;
    openModal(className, ui::CallAttitude::Disable);
    // The window may have been unloaded, or the program ended, while the other one was open; ui()
    // must not be used then.
    if (!isLoaded() || Window::programEnding())
        return;
    ui::DataControl* controls[] = {ui().VezetoData, ui().FrszData, ui().TavData};
    ui::DataControl* control = controls[which];
    if (!control->refresh() || !hasRows(control))
        return;
    if (which == Drivers) {
        fillDriverLists();
    } else if (which == Vehicles) {
        fillPlateLists();
    } else {
        // The grid is redrawn with the first route current, whichever row was current before.
        Recordset* routes = openSet(control);
        (void)routes->moveLast();
        (void)routes->moveFirst();
        ui().DBGrid4->refresh();
    }
}

// Decides by date, not by the height of the odometer. With readings on the 3rd and the 7th,
// storing the one of the 3rd finds a later reading and storing the one of the 7th does not. A
// reading of the same date is not later, so the one saved last on that date sets the vehicle's
// odometer. When the check cannot be prepared the answer is false and the odometer is written.
bool KilometerNytFormX::laterReadingExists(int32_t vehicleKey) const {
    Recordset* readings = openSet(ui().KMData);
    if (!readings || !readings->hasCurrentRow())
        return false;
    Value date;
    Value serial;
    (void)readings->field(QStringLiteral("Dátum"), &date);
    (void)readings->field(QStringLiteral("Sorszám"), &serial);
    const std::shared_ptr<Database> database = readings->database();
    const std::optional<double> day = date.isNull() ? std::nullopt : date.toDateSerial();
    // An empty date counts as the earliest: any dated reading is later than it.
    const QString text =
        QStringLiteral("SELECT 1 FROM \"UtakKilometerNyt\" WHERE \"GkrecordID\" = ? AND "
                       "\"Sorszám\" <> ? AND \"Dátum\" IS NOT NULL%1 LIMIT 1")
            .arg(day ? QStringLiteral(" AND \"Dátum\" > ?") : QString());
    db::DbError error;
    db::Statement statement = database->connection().prepare(text, &error);
    if (!statement.valid())
        return false;
    statement.bindInt64(1, vehicleKey);
    statement.bindInt64(2, static_cast<long long>(serial.toNumber().value_or(-1)));
    // The third placeholder exists only when the reading has a date, so it is bound under the same
    // condition.
    if (day)
        statement.bind(3, Value::real(*day));
    return statement.step() == db::Statement::Step::Row;
}

bool KilometerNytFormX::SaveKmEntry() {
    // A refused vehicle counts as a failure here although the reading is stored. exitCommand()
    // calls saveReading() itself in order to tell the two apart.
    return saveReading() == SaveOutcome::Stored;
}

KilometerNytFormX::SaveOutcome KilometerNytFormX::saveReading() {
    if (!m_ui)
        return SaveOutcome::ReadingRefused;
    Recordset* readings = openSet(ui().KMData);
    if (!readings)
        return SaveOutcome::ReadingRefused;
    // Saving an empty register adds a row. newRowCommand() ends with a save of its own, which
    // comes back here with that row present and takes the normal path, so the two calls do not go
    // round in circles.
    if (readings->recordCount() == 0)
        return newRowCommand() ? SaveOutcome::Stored : SaveOutcome::ReadingRefused;
    // Before the first or after the last row there is no reading to store, so the last one is made
    // current.
    if (readings->eof() || readings->bof())
        (void)readings->moveLast();
    // The reading and its vehicle are written in one transaction (one sync of the file
    // instead of two); each write keeps its own outcome, so it is committed in every case.
    WriteTransaction transaction(readings->database());
    SaveOutcome outcome = storeReadingAndVehicle();
    // Without a transaction there is nothing to commit and the outcome of the writes stands. A
    // failed commit overrides that outcome, even Stored, because the writes in it did not last.
    if (transaction.status())
        if (Status committed = transaction.commit(); !committed) {
            showFailure(committed);
            outcome = SaveOutcome::ReadingRefused;
        }
    return outcome;
}

// Stores the reading first and then brings the vehicle's odometer up to it. Once the reading is
// stored, whatever makes the vehicle step unnecessary or impossible still gives Stored; only a
// failed write to the vehicle gives VehicleRefused.
KilometerNytFormX::SaveOutcome KilometerNytFormX::storeReadingAndVehicle() {
    CommitBoundEditOptions options;
    options.afterMoves = [this] { ui().DBGrid1->refresh(); };
    const CommitResult committed = CommitBoundEdit(ui().KMData->dataSource(), m_position, options);
    if (committed == CommitResult::StoreFailed)
        return SaveOutcome::ReadingRefused;
    // The reading is stored, but the return to its row failed. The boxes below are read from the
    // controls, so going on could take the odometer and key of another reading.
    if (committed == CommitResult::ReturnFailed)
        return SaveOutcome::Stored;

    const QString odometerText = ui().Text3->text();
    const std::optional<double> odometer =
        odometerText.trimmed().isEmpty() ? std::nullopt : parseNumber(odometerText);
    // An empty, unreadable or zero odometer is kept out of the vehicle's row, where it would
    // replace a real value.
    if (!odometer || *odometer == 0)
        return SaveOutcome::Stored;

    const QString keyText = ui().Label2->caption().trimmed();
    Recordset* vehicles = openSet(ui().FrszData);
    // The label's text goes into the criterion as it stands, so 7 gives [recordID] = 7. A blank
    // one is caught first, as it would leave the comparison without a right side.
    if (keyText.isEmpty() || !vehicles ||
        !vehicles->findFirst(QStringLiteral("[recordID] = ") + keyText) || vehicles->noMatch()) {
        ui::Seam::current().beep();
        return SaveOutcome::Stored;
    }
    const int32_t key = static_cast<int32_t>(std::llround(parseNumber(keyText).value_or(0)));
    // A reading older than another of the same vehicle is stored but does not roll the
    // vehicle's odometer back.
    if (laterReadingExists(key))
        return SaveOutcome::Stored;
    // Each step runs only if the one before it succeeded, so s holds the first failure.
    Status s = vehicles->edit();
    if (s)
        s = vehicles->setField(QStringLiteral("JelenlegiKmAllas"), Value::real(*odometer));
    if (s)
        s = vehicles->update();
    if (!s) {
        // The vehicle keeps its reading; nothing of it stays half changed for a later store.
        (void)vehicles->cancelUpdate();
        showFailure(s);
        return SaveOutcome::VehicleRefused;
    }
    return SaveOutcome::Stored;
}

// Stores a new row first and fills it afterwards as an existing one. moveLast() has to come before
// the date is set, because the picker writes to whichever row is current. The result is that of
// the closing save, so false can also mean that the row was added but its save failed.
bool KilometerNytFormX::newRowCommand() {
    if (!m_ui)
        return false;
    Recordset* readings = openSet(ui().KMData);
    if (!readings)
        return false;
    // The typing of the current reading is stored first (addNew() stores it); when it cannot
    // be, no row is added and the typing stays for the user to correct.
    Status s = readings->addNew();
    if (s)
        s = readings->update();
    if (!s) {
        showFailure(s);
        return false;
    }
    (void)readings->moveLast();
    ui().DBGrid1->refresh();
    ui::changeForUser(ui().KMData,
                      [this] { ui().DTPicker1->setValue(Value::date(todaySerial())); });
    ui().Text1->setFocus();
    log(QStringLiteral("KM nyt. új adat"));
    return SaveKmEntry();
}

void KilometerNytFormX::copyCommand() {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    // Nothing is asked or copied while the reading's typing cannot be stored.
    if (!storeTypingFirst())
        return;
    if (seam.showNotice(QStringLiteral("Kéri az adat másolatát új sorként?"), ui::NoticeIcon::Question,
                        ui::NoticeButtons::YesNo, QStringLiteral("FIGYELEM!")) != ui::NoticeAnswer::Yes)
        return;
    // All values are taken from the boxes before newRowCommand() moves them to the new row. An
    // empty or unreadable odometer or distance becomes 0, and an empty date goes through
    // NullToToday().
    auto number = [](const QString& text) { return parseNumber(text).value_or(0.0); };
    const QString driver = NullToText(Value::text(ui().Text1->text())).toDisplayText();
    const Value date = NullToToday(ui().DTPicker1->value());
    const QString plate = NullToText(Value::text(ui().Text2->text())).toDisplayText();
    const double odometer = number(ui().Text3->text());
    const QString from = ui().Text4->text();
    const QString to = ui().Text5->text();
    const double distance = number(ui().Text6->text());

    // Without a new row the copied values would land in the row the user copied from.
    if (!newRowCommand() || !m_ui)
        return;
    ui::changeForUser(ui().KMData, [&] {
        ui().Text1->setText(driver);
        ui().DTPicker1->setValue(date);
        ui().Text2->setText(plate);
        ui().Text3->setText(formatNumber(odometer));
        ui().Text4->setText(from);
        ui().Text5->setText(to);
        ui().Text6->setText(formatNumber(distance));
    });
    // newRowCommand() has saved the row with just its date; this second save stores the copied
    // values and passes the odometer to the vehicle.
    SaveKmEntry();
}

// DeleteCurrentRow() gets the question and the follow-up steps as callbacks and works on the data
// source alone. One of these callbacks is exitCommand(), which can unload the window, so the grid
// is refreshed only while m_ui is still there.
void KilometerNytFormX::deleteCommand() {
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete)?");
    options.title = QStringLiteral("FIGYELEM! TÖRLÉS!");
    options.newRowCommand = [this] { newRowCommand(); };
    options.exitCommand = [this] { exitCommand(); };
    options.disableControl = [this] { ui().Torol->setEnabled(false); };
    DeleteCurrentRow(ui().KMData->dataSource(), options);
    if (m_ui)
        ui().DBGrid1->refresh();
}

std::optional<KmFilter> KilometerNytFormX::queryFilter() const {
    // The outer optional is empty for a contradiction, the inner one for no restriction. A ticked
    // box with an empty list means all; ticked with AB-1 in the list is contradictory; not ticked
    // takes AB-1 from the list, or the label's text when the list is empty.
    auto choice = [](bool all, const QString& text,
                     const QString& current) -> std::optional<std::optional<QString>> {
        if (all && !text.isEmpty())
            return std::nullopt; // contradictory
        if (all)
            return std::optional<QString>();
        return std::optional<QString>(text.isEmpty() ? current : text);
    };
    const auto driver = choice(ui().Check2->isChecked(), ui().Combo3->currentText(),
                               ui().Label10->caption());
    const auto plate = choice(ui().Check1->isChecked(), ui().Combo4->currentText(),
                              ui().Label11->caption());
    // A contradiction in either choice voids the whole filter, the interval included.
    if (!driver || !plate)
        return std::nullopt;
    KmFilter filter;
    filter.from = ui().DTPicker2->date();
    filter.to = ui().DTPicker3->date();
    filter.driver = *driver;
    filter.plate = *plate;
    return filter;
}

// Builds its filter from the controls again instead of receiving it, so RunKmQuery() must not
// change them between its own filter and this call. Contradictory choices give the default totals,
// and an empty result shows a dash for both.
void KilometerNytFormX::ComputeKmAndFuel() {
    if (!hasRows(ui().KMData)) {
        ui().Label15->setText(kNone);
        ui().Label18->setText(kNone);
        return;
    }
    const std::optional<KmFilter> filter = queryFilter();
    const KmTotals totals = filter ? computeKmTotals(ui().KMData->databaseName(), *filter) : KmTotals{};
    if (totals.vehicleMissing)
        ui::Seam::current().beep();
    ui().Label15->setText(totals.km);
    ui().Label18->setText(totals.fuel);
}

void KilometerNytFormX::ReportEmptyKmQuery() {
    if (!m_ui)
        return;
    // A result with rows starts at its first row and needs no message.
    if (hasRows(ui().KMData)) {
        (void)openSet(ui().KMData)->moveFirst();
        return;
    }
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    seam.showNotice(QStringLiteral("A lekérdezésnek nincs eredménye!"), ui::NoticeIcon::Information,
                    ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
    // While the set is open but empty, this save turns into newRowCommand(), so a query without
    // result ends with a new reading dated today.
    SaveKmEntry();
}

// Works as a switch: the first run filters the register and computes the totals, the next one
// returns to all readings. Both directions end in ReportEmptyKmQuery(), which deals with an empty
// set and makes the first row current otherwise.
void KilometerNytFormX::RunKmQuery() {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    ui::DataControl* readings = ui().KMData;
    auto reread = [&](const QString& source) {
        readings->setRecordSource(source);
        // A failed refresh is shown to the user, and the grid is redrawn all the same.
        if (Status s = readings->refresh(); !s)
            showFailure(s);
        ui().DBGrid1->refresh();
    };
    // Typing in the boxes is stored before the query replaces the rows.
    if (!storeTypingFirst())
        return;
    if (ui().Lekerdez->text() == kQueryOff) {
        ui().Lekerdez->setText(kQueryOn);
        if (const std::optional<KmFilter> filter = queryFilter()) {
            reread(kmQuerySource(*filter, true));
            // The totals come between two reads of the rows: the first is ordered by odometer, the
            // second by date, and the second is what stays on show.
            ComputeKmAndFuel();
            reread(kmQuerySource(*filter, false));
        }
    } else {
        // The query stays on when the current reading or its vehicle cannot be stored, since the
        // source is changed only after this point.
        if (!SaveKmEntry() || !m_ui) {
            seam.setBusyPointer(false);
            return;
        }
        reread(kAllReadings);
        ui().Lekerdez->setText(kQueryOff);
        SaveKmEntry();
        if (!m_ui)
            return;
        // Ticks and list choices made for the query have hidden some of these widgets. All six are
        // shown again, but their ticks and texts are not changed here.
        for (QWidget* widget : std::initializer_list<QWidget*>{ui().Check1, ui().Check2, ui().Combo3,
                                                                ui().Combo4, ui().Label10, ui().Label11})
            widget->setVisible(true);
    }
    ReportEmptyKmQuery();
    seam.setBusyPointer(false);
}

void KilometerNytFormX::printCommand() {
    // The report reads the stored rows: the reading's typing goes there first.
    if (!storeTypingFirst())
        return;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    // The report reads the rows the register shows, afresh through its own command.
    ui::ReportCommand command(ui().KMData->databaseName(), ui().KMData->recordSource());
    ui::DataReportLayout layout;
    layout.previewCaption = QStringLiteral("Kilométer nyilvántartás szerinti lekérdezés");
    layout.pageHeaderRule = true;
    // Each inner row pairs a printed label with the field it shows; the field names must exist in
    // the record source handed to the command above.
    layout.detail = {
        {{QStringLiteral("Dátum:"), QStringLiteral("Dátum")},
         {QStringLiteral("Gépkocsi vezető neve:"), QStringLiteral("VezetöNeve")}},
        {{QStringLiteral("Típus:"), QStringLiteral("GkTipus")},
         {QStringLiteral("Forgalmi rsz.:"), QStringLiteral("GkFrsz")}},
        {{QStringLiteral("Kilométer óra állása:"), QStringLiteral("KMÁllás")}},
        {{QStringLiteral("Honnan:"), QStringLiteral("Honnan")}},
        {{QStringLiteral("Hova:"), QStringLiteral("Hova")}},
        {{QStringLiteral("Távolság (km):"), QStringLiteral("TávolságKm")}},
    };
    // The totals are taken as the labels show them and not computed again, so before the first
    // query the title carries dashes.
    const QString title = QStringLiteral("Összes kilométer, fogyasztás: ") + ui().Label15->text() +
                          QStringLiteral(" km, ") + ui().Label18->text() + QStringLiteral(" L");
    ui::DataReportOptions options;
    // The callback refers to the local command, so it has to run before this method returns. The
    // window is tested because log() reads the key from a label.
    options.afterPreview = [this, &command] {
        // Logged only when the preview could be shown.
        if (m_ui && command.isOpen())
            log(QStringLiteral("Nyomtatás"));
    };
    ui::ShowDataReport(command, layout, title, options);
}

void KilometerNytFormX::exitCommand() {
    if (!m_ui)
        return;
    // A reading that cannot be stored keeps the window open with the typing, unless a close
    // of the frame is told to drop it. A vehicle that could not take the stored reading's
    // odometer (the user was told) keeps nobody in the window.
    if (saveReading() == SaveOutcome::ReadingRefused &&
        (!m_ui || !dropTypingOrStay(ui().KMData->dataSource())))
        return;
    // The save above covers the reading; this also stores pending edits of the window's other data
    // sources before they are closed.
    if (!m_ui || !storeBeforeLeaving())
        return;
    Status last;
    for (ui::DataControl* control :
         {ui().FrszData, ui().VezetoData, ui().KMData, ui().RegisztData, ui().TavData})
        last = control->closeRecordset();
    if (!last)
        ui::Seam::current().beep();
    // Cleared before unload(), which is itself a close request and would run this command a second
    // time while the flag is set.
    clearExitOnClose();
    unload();
}

} // namespace vantor::mileage
