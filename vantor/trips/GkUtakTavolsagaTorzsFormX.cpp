/*
 * Edits a table of routes through bound boxes beside a grid and can hand one route to a caller. A
 * menu action and its button share one handler, and the handlers work on the set that routeSet
 * gives back, which saveCommand asks for again after its refresh. addEmptyDistanceRow is the one
 * place that adds a row; activation, both new-row commands and deletion go through it. Picks and
 * hand-over travel through the shared ProgramValues, with PickerSelected cleared beforehand and 1
 * meaning that a choice was made.
 */
#include "GkUtakTavolsagaTorzsFormX.h"

#include "ui_GkUtakTavolsagaTorzsFormX.h"

#include "UttavNyomFormX.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintListPages.h"
#include "ui/Seam.h"

#include <functional>

namespace vantor::trips {

namespace {

const QString kNotFoundText = QStringLiteral("Nincs ilyen helység!");

QString textOf(const Value& value) {
    return NullToText(value).toDisplayText();
}

QString boxText(const QLineEdit* box) {
    return textOf(Value::text(box->text()));
}

Value positionValue(const Recordset& rows, int position) {
    // A field that cannot be read counts as null, so the print goes on as if it were empty.
    Value value;
    if (!rows.field(position, &value))
        return Value::null();
    return value;
}

// The serial number a label shows, as the number the criteria compare with (0 when empty).
QString serialCriteria(const QString& shown) {
    // Fifteen digits keep a large serial number whole: 1234567 gives "[Sorszám] = 1234567", where
    // the default six would give 1.23457e+06. An empty label asks for 0.
    const double number = NullToZero(Value::text(shown)).toNumber().value_or(0.0);
    return QStringLiteral("[Sorszám] = ") + QString::number(number, 'g', 15);
}

} // namespace

GkUtakTavolsagaTorzsFormX::GkUtakTavolsagaTorzsFormX() = default;
GkUtakTavolsagaTorzsFormX::~GkUtakTavolsagaTorzsFormX() = default;

void GkUtakTavolsagaTorzsFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::GkUtakTavolsagaTorzsFormX>();
    m_ui->setupUi(form);
}

void GkUtakTavolsagaTorzsFormX::releaseForm() {
    m_ui.reset();
}

DataSource& GkUtakTavolsagaTorzsFormX::routes() const {
    return ui().UtTavTorzsData->dataSource();
}

Recordset* GkUtakTavolsagaTorzsFormX::routeSet() const {
    Recordset* set = ui().UtTavTorzsData->recordset();
    return set && set->isOpen() ? set : nullptr;
}

bool GkUtakTavolsagaTorzsFormX::onRow() const {
    const Recordset* set = routeSet();
    return set && set->recordCount() > 0 && set->hasCurrentRow() && !set->eof();
}

void GkUtakTavolsagaTorzsFormX::onLoad() {
    m_printRowNo = 1;
    m_printPageNo = 1;
    const std::pair<QAction*, QPushButton*> commands[] = {
        {ui().OKMent, ui().Command1},      {ui().UtTorzsUj, ui().Command4},
        {ui().UjVissza, ui().Command5},    {ui().GTKeresHonnan, ui().Command6},
        {ui().GTKeresHova, ui().Command7}, {ui().UtTorzsTorol, ui().Command8},
        {ui().AdatAtad, ui().Command12},   {ui().GTNyom, ui().Command9},
        {ui().Segedlet, ui().Command10},   {ui().Kilepes, ui().Command11}};
    // Paired with commands by position: handler i serves action i and button i, so an entry added
    // to one list needs its partner at the same place in the other.
    const std::function<void()> handlers[] = {
        [this] { saveCommand(); },           [this] { newEmptyRowCommand(); },
        [this] { newReversedRowCommand(); }, [this] { searchFromCommand(); },
        [this] { searchToCommand(); },       [this] { deleteCommand(); },
        [this] { handOverCommand(); },       [this] { printCommand(); },
        [this] { helpCommand(); },           [this] { exitCommand(); }};
    for (size_t i = 0; i < std::size(commands); ++i) {
        connect(commands[i].first, &QAction::triggered, this, handlers[i]);
        connect(commands[i].second, &QPushButton::clicked, this, handlers[i]);
    }
    connect(ui().Command2, &QPushButton::clicked, this,
            &GkUtakTavolsagaTorzsFormX::pickFromCountryCommand);
    connect(ui().Command3, &QPushButton::clicked, this,
            &GkUtakTavolsagaTorzsFormX::pickToCountryCommand);
    ui::Seam::current().setBusyPointer(false);
}

void GkUtakTavolsagaTorzsFormX::onActivate() {
    Recordset* set = routeSet();
    // Checked at activation rather than at load, so coming back to the window with an empty set
    // adds a row too.
    if (set && set->recordCount() == 0)
        addEmptyDistanceRow();
}

bool GkUtakTavolsagaTorzsFormX::addEmptyDistanceRow() {
    Recordset* set = routeSet();
    if (!set) {
        showFailure(routes().lastError());
        return false;
    }
    // Each step runs when the one before succeeded, so status keeps the first failure for the
    // message at the end; the clean-up moveLast does not overwrite it.
    Status status = set->addNew();
    if (status) {
        status = set->update();
        // A row that could not be stored is dropped by leaving it.
        if (!status && set->editMode() == Recordset::EditMode::Adding && set->recordCount() > 0)
            (void)set->moveLast();
    }
    if (status)
        status = set->moveLast();
    // The new row is its maker's until it is stored or left.
    if (status)
        (void)routes().holdNewRow();
    ui().DBGrid1->refresh();
    if (!status)
        showFailure(status);
    return status.ok();
}

void GkUtakTavolsagaTorzsFormX::saveCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = routeSet();
    if (!set || set->recordCount() == 0) {
        seam.beep();
        return;
    }
    // Taken before any find or refresh, because the label may show another row's number
    // afterwards.
    const QString criteria = serialCriteria(ui().Label4->text());
    // Finding the row writes the boxes' edit, also when the find lands on the same row.
    if (Status s = set->findFirst(criteria); !s) {
        showFailure(s);
        return;
    }
    // A miss here is told but does not stop the save: the table is still read again and searched a
    // second time.
    if (set->noMatch())
        seam.showNotice(QStringLiteral("Nincs ilyen azonosító! Lehet, hogy hibás az adatbázis!"));
    const Status refreshed = ui().UtTavTorzsData->refresh();
    ui().DBGrid1->refresh();
    // The refresh may replace or close the set, so the earlier pointer is not used past this
    // point.
    set = routeSet();
    if (!refreshed || !set) {
        showFailure(refreshed);
        return;
    }
    if (Status s = set->findFirst(criteria); !s) {
        showFailure(s);
        return;
    }
    if (set->noMatch())
        seam.showNotice(
            QStringLiteral("Nincs ilyen azonosító! Álljon rá egy másik adatra a táblázatban!"));
}

void GkUtakTavolsagaTorzsFormX::newEmptyRowCommand() {
    addEmptyDistanceRow();
}

void GkUtakTavolsagaTorzsFormX::newReversedRowCommand() {
    if (!onRow())
        return;
    // Read before the new row is added: that makes the empty row current, and the bound boxes then
    // show it instead.
    const QString from = boxText(ui().Text1);
    const QString to = boxText(ui().Text2);
    // An empty or non-numeric distance stays empty.
    const QString distance = textOf(NullToZero(Value::text(ui().Text3->text())));
    if (!addEmptyDistanceRow())
        return;
    // Győr to Pécs, 250, becomes Pécs to Győr, 250. The country boxes are not written, so the new
    // row's country codes stay empty.
    ui::changeForUser(ui().UtTavTorzsData, [&] {
        ui().Text1->setText(to);
        ui().Text2->setText(from);
        ui().Text3->setText(textOf(NullToZero(Value::text(distance))));
    });
    ui().Text1->setFocus();
}

void GkUtakTavolsagaTorzsFormX::search(bool start) {
    // One flag chooses the column, the prompt and the title together; the search goes from the
    // current row onwards and then from the top.
    PromptSearchOptions options;
    options.field = start ? QStringLiteral("Honnan") : QStringLiteral("Hova");
    options.prompt = start ? QStringLiteral("Honnan:") : QStringLiteral("Hova:");
    options.title = start ? QStringLiteral("Keresés - honnan") : QStringLiteral("Keresés - hová");
    options.notFoundText = kNotFoundText;
    options.notFoundIcon = ui::NoticeIcon::None;
    options.order = SearchOrder::AfterCurrentThenTop;
    PromptSearch(routes(), options);
}

void GkUtakTavolsagaTorzsFormX::searchFromCommand() {
    search(true);
}

void GkUtakTavolsagaTorzsFormX::searchToCommand() {
    search(false);
}

void GkUtakTavolsagaTorzsFormX::pickCountry(bool start) {
    ProgramValues& values = programValues();
    // Cleared first, or a choice left by an earlier picker would be taken for this one when the
    // user picks nothing.
    values.PickerSelected = 0;
    openModal(QStringLiteral("OrszagokFormX"), ui::CallAttitude::Stay);
    // The window can be gone by the time the modal one returns, and its boxes with it, so this
    // test comes before any use of them.
    if (!isLoaded() || values.PickerSelected != 1)
        return;
    ui::changeForUser(ui().UtTavTorzsData, [&] {
        (start ? ui().Text4 : ui().Text5)->setText(values.PickedCountryCode);
    });
}

void GkUtakTavolsagaTorzsFormX::pickFromCountryCommand() {
    pickCountry(true);
}

void GkUtakTavolsagaTorzsFormX::pickToCountryCommand() {
    pickCountry(false);
}

void GkUtakTavolsagaTorzsFormX::deleteCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = routeSet();
    if (!set) {
        showFailure(routes().lastError());
        return;
    }
    if (set->recordCount() == 0) {
        addEmptyDistanceRow();
        return;
    }
    seam.setBusyPointer(false);
    if (seam.showNotice(QStringLiteral("Az adatsor VÉGLEGESEN törölhető?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Aktuális adat VISSZAVONHATATLAN törlése!")) ==
        ui::NoticeAnswer::Yes) {
        // A route another user changed is shown as stored, with nothing to tell; a held one
        // is told.
        if (Status failure; DeleteShownRow(routes(), &failure) != RowToDelete::Locked) {
            // The row was not deleted, so the current position is left alone and the steps for an
            // emptied table are skipped.
            showFailure(failure);
            ui().DBGrid1->refresh();
            return;
        }
        (void)set->moveNext();
    }
    // These steps run after a No as well. Deleting the last of three rows leaves the set past its
    // end, so the second becomes current; deleting a sole row leads to a new empty one.
    if (set->recordCount() > 0 && set->eof())
        (void)set->moveLast();
    else if (set->recordCount() == 0)
        addEmptyDistanceRow();
    ui().DBGrid1->refresh();
}

void GkUtakTavolsagaTorzsFormX::handOverCommand() {
    ProgramValues& values = programValues();
    // The old hand-over is wiped first, so that without a current row the caller finds
    // PickerSelected at 0 and no left-over route.
    values.PickerSelected = 0;
    values.PickedRouteFrom.clear();
    values.PickedRouteTo.clear();
    values.PickedRouteFromCountry.clear();
    values.PickedRouteToCountry.clear();
    values.PickedDistanceKm = 0.0;
    if (onRow()) {
        values.PickerSelected = 1;
        values.PickedRouteFromCountry = boxText(ui().Text4);
        values.PickedRouteToCountry = boxText(ui().Text5);
        values.PickedRouteFrom = boxText(ui().Text1);
        values.PickedRouteTo = boxText(ui().Text2);
        values.PickedDistanceKm =
            NullToZero(Value::text(ui().Text3->text())).toNumber().value_or(0.0);
    }
    exitCommand();
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.PickerSelected = 0;
}

void GkUtakTavolsagaTorzsFormX::printCommand() {
    Recordset* set = routeSet();
    if (!set) {
        showFailure(routes().lastError());
        return;
    }
    ui::ListPrintPage page;
    page.makePage = [] { return std::make_unique<UttavNyomFormX>(); };
    // The casts here and in fillLine hold because makePage creates nothing but UttavNyomFormX.
    page.preparePage = [this](ui::PrintPageWindow& sheet, int pageNumber) {
        auto& list = static_cast<UttavNyomFormX&>(sheet);
        m_printPageNo = static_cast<int16_t>(pageNumber);
        m_printRowNo = 1;
        list.clearRows();
        list.setPageLine(UttavNyomFormX::pageLine(pageNumber, todaySerial()));
    };
    page.fillLine = [this](ui::PrintPageWindow& sheet, int line, const Recordset& rows) {
        m_printRowNo = static_cast<int16_t>(line);
        // Columns are taken by position, so the record source must keep its first three in this
        // order; a null third one goes through NullToZero before it is printed.
        static_cast<UttavNyomFormX&>(sheet).fillRow(line, textOf(positionValue(rows, 0)),
                                                    textOf(positionValue(rows, 1)),
                                                    textOf(NullToZero(positionValue(rows, 2))));
    };
    ui::ListPrintOptions options;
    options.linesPerPage = UttavNyomFormX::kRowsPerPage;
    options.noRowsNotice = std::nullopt;
    options.showEmptyLastPage = true;
    options.busyPointer = false;
    options.moveOnAsFilled = true;
    // The window's own set is passed, not a copy, so the rows walked while printing are the ones
    // the boxes and grid show; the grid is refreshed afterwards.
    const ui::ListPrintResult result = ui::PrintListPages(*set, page, options);
    if (!isLoaded())
        return;
    ui().DBGrid1->refresh();
    if (result.outcome == ui::ListPrintOutcome::Failed)
        showFailure(result.status);
}

void GkUtakTavolsagaTorzsFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("GkUtakTavolsagaTorzsFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void GkUtakTavolsagaTorzsFormX::exitCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (Recordset* set = routeSet(); set && set->recordCount() > 0) {
        // The exit stores the current row as it stands; it checks nothing.
        Status status = set->edit();
        // When edit fails, update is skipped and the beep covers both cases. The exit goes on
        // either way, and handOverCommand finds out from isLoaded whether the window stayed.
        if (status)
            status = set->update();
        if (!status)
            seam.beep();
    }
    clearExitOnClose();
    seam.setBusyPointer(false);
    finishExit({"UtTavTorzsData"});
}

} // namespace vantor::trips
