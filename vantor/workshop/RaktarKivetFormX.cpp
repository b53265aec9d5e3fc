/*
 * Lists warehouse withdrawals and copies the chosen one into a new part line of the workshop
 * window. The rows are read on activation, not on loading; importCommand then asks, calls
 * copyIntoPartLines and leaves. The part line is written through the AlkatreszData control of
 * SzervizmodulFormX, found in the window registry, so that window must be loaded with its set open
 * while the copy runs. The vehicle and event the line belongs to are read from that window's
 * labels.
 */
#include "RaktarKivetFormX.h"

#include "ui_RaktarKivetFormX.h"

#include "WarehouseFiles.h"
#include "WorkshopSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintBoundReport.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

namespace vantor::workshop {

namespace {

// Serves as the window's name in CallingForm and in the log, and as its help topic.
const QString kFormName = QStringLiteral("RaktarKivetFormX");

} // namespace

RaktarKivetFormX::RaktarKivetFormX() = default;
RaktarKivetFormX::~RaktarKivetFormX() = default;

void RaktarKivetFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::RaktarKivetFormX>();
    m_ui->setupUi(form);
}

void RaktarKivetFormX::releaseForm() {
    // After this ui() would dereference a null pointer, so no handler may use it until setupForm
    // has run again.
    m_ui.reset();
}

// Only connects the controls; the withdrawals are read in onActivate.
void RaktarKivetFormX::onLoad() {
    programValues().CallingForm = kFormName;
    Ui::RaktarKivetFormX& u = ui();
    connect(u.Command3, &QPushButton::clicked, this, &RaktarKivetFormX::importCommand);
    connect(u.Nyomtat, &QAction::triggered, this, &RaktarKivetFormX::printCommand);
    connect(u.Segedlet, &QAction::triggered, this, &RaktarKivetFormX::helpCommand);
    connect(u.Kilepes, &QAction::triggered, this, &RaktarKivetFormX::exitCommand);
    connect(u.Text1, &QLineEdit::textChanged, this, &RaktarKivetFormX::search);
    connect(u.DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (hasCurrentRow(ui().NyelvData))
            ui().Text1->setFocus();
    });
    // The handlers go through ui() at the time of the click instead of keeping widget pointers, so
    // they follow whichever form is current.
    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_sort.click(ui().NyelvData->dataSource(), ui().DBGrid1->dataField(column),
                     [this] { ui().DBGrid1->refresh(); });
    });
}

// Only a successful read goes on to the focus and the log entry. Without a folder the window stays
// open and nothing is logged; with no withdrawals it closes at once.
void RaktarKivetFormX::onActivate() {
    switch (readWarehouseWithdrawals(ui().NyelvData, [this] { ui().DBGrid1->refresh(); })) {
    case WarehouseRead::NoFolder:
        return;
    case WarehouseRead::Empty:
        exitCommand();
        return;
    case WarehouseRead::Read:
        break;
    }
    if (hasCurrentRow(ui().NyelvData))
        ui().Text1->setFocus();
    // The key is a fixed zero, as it is for the import entry: the log rows of this window do not
    // name a withdrawal.
    logAction(ui().RegisztData, kFormName, QStringLiteral("Raktár kivétbe belépés"),
              Value::int32(0), false);
}

void RaktarKivetFormX::importCommand() {
    ui::Seam& seam = ui::Seam::current();
    const bool yes =
        seam.showNotice(QStringLiteral("Átadja a kijelölt sort az alkatrész (cikkszám) táblába?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM!")) == ui::NoticeAnswer::Yes;
    if (yes) {
        showRunning(ui().Command3, true);
        // Without a current row nothing is copied or logged, yet the window still closes below.
        if (hasCurrentRow(ui().NyelvData)) {
            seam.setBusyPointer(true);
            programValues().PickedJobText =
                NullToText(Value::text(ui().Text1->text())).toDisplayText();
            // Only a copy that happened is logged.
            if (copyIntoPartLines())
                logAction(ui().RegisztData, kFormName, QStringLiteral("Raktári kivét kiválasztás"),
                          Value::int32(0), false);
        }
    }
    // Runs for a No as well, and after a failed copy, so that pointer and button are back to
    // normal before the window leaves.
    seam.setBusyPointer(false);
    showRunning(ui().Command3, false);
    exitCommand();
}

// Fills a new row field by field from the current withdrawal, stores it, and leaves the workshop
// window on it. The set is the workshop window's own, so the line appears there without a separate
// connection.
bool RaktarKivetFormX::copyIntoPartLines() {
    ui::Window* workshop =
        ui::WindowRegistry::instance().existing(QStringLiteral("SzervizmodulFormX"));
    // The control is asked for only when the window exists and is loaded; in any other case
    // partLines is null.
    ui::DataControl* partLines = workshop && workshop->isLoaded()
                                     ? workshop->dataControl(QStringLiteral("AlkatreszData"))
                                     : nullptr;
    Recordset* parts = openSet(partLines);
    if (!parts) {
        showFailure(
            Status(ErrNoRecordset, QStringLiteral("Az alkatrészek táblája nincs megnyitva.")));
        return false;
    }
    // Both helpers replace a null source field, with text or zero, so a gap in the withdrawal does
    // not put a null into the part line. The names pass through fromUtf8 because some, such as
    // Cikkszám, are accented.
    const auto text = [this](const char* field) {
        return NullToText(currentField(ui().NyelvData, QString::fromUtf8(field)));
    };
    const auto number = [this](const char* field) {
        return NullToZero(currentField(ui().NyelvData, QString::fromUtf8(field)));
    };
    // These labels show the vehicle and the service event the workshop window stands on. They go
    // into JármüID and recordID below, which tie the new line to that event.
    const QString vehicle = workshop->child<ui::BoundLabel>(QStringLiteral("Label12"))->text();
    const QString event = workshop->child<ui::BoundLabel>(QStringLiteral("Label18"))->text();

    Status status = parts->addNew();
    // Does nothing once a step has failed. If setting NETTO fails, for example, AFA and the fields
    // after it are not tried, update is skipped, and the NETTO error is the one shown.
    const auto set = [&](const QString& field, const Value& value) {
        if (status)
            status = parts->setField(field, value);
    };
    set(QStringLiteral("cikkszám"), text("Cikkszám"));
    set(QStringLiteral("megnevezés"), text("MEGNEVEZES"));
    set(QStringLiteral("vámtarifaszám"), text("ITJ"));
    // The unit goes in by its position in the part-line layout.
    if (status)
        status = parts->setField(3, text("MENNY_EGYS"));
    set(QStringLiteral("NETTO"), number("NETTO"));
    set(QStringLiteral("AFA"), number("AFA"));
    set(QStringLiteral("MENNYISEG"), number("MENNYISEG"));
    set(QStringLiteral("BRUTTO"), number("BRUTTO"));
    set(QStringLiteral("ARUKOD"), text("ARUKOD"));
    set(QStringLiteral("BESZNETTO"), number("BESZERZAR"));
    set(QStringLiteral("GaranciaKezd"),
        NullToToday(currentField(ui().NyelvData, QStringLiteral("KIDATUM"))));
    set(QStringLiteral("ARRESSZAZA"), number("ARRES"));
    set(QStringLiteral("FolyamatosTelj"), number("FolyamatosTelj"));
    set(QStringLiteral("JármüID"), NullToZero(Value::text(vehicle)));
    set(QStringLiteral("recordID"), NullToText(Value::text(event)));
    if (status)
        status = parts->update();
    if (!status) {
        // The busy pointer set by importCommand is taken off before the message, which waits for
        // the user.
        ui::Seam::current().setBusyPointer(false);
        showFailure(status);
        // The line that could not be stored is dropped, never stored by a later move.
        (void)partLines->refresh();
        return false;
    }
    // The new line is its maker's: the workshop module keeps it current and held.
    if (parts->moveLast())
        (void)partLines->dataSource().holdNewRow();
    // Also reached when moveLast fails: the line is already stored by then, so the copy counts as
    // done and is logged.
    return true;
}

// An emptied search box leaves the current row alone, so the withdrawal about to be imported does
// not change.
void RaktarKivetFormX::search(const QString& text) {
    if (text.isEmpty())
        return;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    IncrementalSearchOptions options;
    // The set has both a Cikkszám and a CIKKSZAM field; the search uses the same one that
    // copyIntoPartLines takes the article number from.
    options.field = QStringLiteral("Cikkszám");
    options.testEmptySet = false;
    options.beepOnFailure = true;
    IncrementalSearch(ui().NyelvData->dataSource(), text, &m_remembered, options);
    seam.setBusyPointer(false);
}

void RaktarKivetFormX::printCommand() {
    Recordset* set = openSet(ui().NyelvData);
    // A set that is not open and an empty one are treated alike: a beep and no report.
    if (!set || set->recordCount() == 0) {
        ui::Seam::current().beep();
        return;
    }
    ui::BoundReportOptions options;
    options.caption = QStringLiteral("Munkák törzs adatainak nyomtatás - Vantor");
    options.orientation = ui::PageOrientation::Landscape;
    // Headings are looked up by field name, so CIKKSZAM and Cikkszám each need an entry although
    // they print the same heading.
    options.headings = ui::reportHeadings({
        {"MEGNEVEZES", "Megnevezés"},
        {"ARUKOD", "Árukód"},
        {"GKTIPUS", "Típus"},
        {"MENNYISEG", "Mennyiség"},
        {"MENNY_EGYS", "Mértékegység"},
        {"NETTO", "Nettó eladási ár"},
        {"AFA", "ÁFA %"},
        {"BRUTTO", "Bruttó eladási ár"},
        {"POLCSZAM", "Tárhelyek"},
        {"ITJ", "VTSZ"},
        {"VEVONEV", "Vevő neve"},
        {"VEVOIRSZ", "Irányítószám"},
        {"VEVOSZEKH", "Székhely"},
        {"VEVOCIM", "Cím"},
        {"VEVOADOSZ", "Adószám"},
        {"BESZERZAR", "Beszerzési ár"},
        {"AFABESZ", "Beszerzési ÁFA %"},
        {"KIDATUM", "Dátum"},
        {"ARRES", "Árrés"},
        {"ENGEDMENY", "Engedmény %"},
        {"SZAMLAZVA", "Számlázva"},
        {"CIKKSZAM", "Cikkszám"},
        {"GaranciaKezdete", "Garancia kezdete"},
        {"GaranciaVége", "Garancia vége"},
        {"SzervizIntervallumNap", "Szervizintervallum (nap)"},
        {"LiftAzonosito", "Liftazonosító"},
        {"SzámlaSzám", "Számlaszám"},
        {"KészáruCikkszám", "Késztermék cikkszáma"},
        {"Cikkszám", "Cikkszám"},
        {"FolyamatosTelj", "Folyamatos teljesítés"},
        {"DevizaÁrfolyam", "Deviza árfolyam"},
        {"Devizanem", "Devizanem"},
        {"NettoDevizaEgységár", "Deviza nettó egységár"},
        {"BruttoDevizaEgységár", "Deviza bruttó egységár"},
    });
    // The date and the name identify a withdrawal on each part when the columns do not fit on one
    // page.
    options.keyColumns = {QStringLiteral("KIDATUM"), QStringLiteral("MEGNEVEZES")};
    ui::PrintBoundReport(ui().NyelvData->dataSource(),
                         QStringLiteral("MUNKÁK TÖRZS ") + todayText(), options);
}

void RaktarKivetFormX::helpCommand() {
    programValues().HelpTopicForm = kFormName;
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

// Called from the menu, after an import and from onActivate when there are no withdrawals. Unlike
// LookAlikeMaster it does not store typing first, so it has no path that keeps the window open.
void RaktarKivetFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"NyelvData", "RegisztData"});
}

} // namespace vantor::workshop
