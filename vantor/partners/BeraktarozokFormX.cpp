/*
 * Runs the partner window on two bound data sets, the partners and a country list, and uses a
 * third for the activity log. partners() gives the data source through which typing is stored and
 * rows are searched or deleted, while partnerSet() gives the open recordset, which may be null.
 * Leaving and printing first store what was typed, since a re-read would drop it. Both ways out
 * then offer a check for nameless partners before finishExit is called. ui() dereferences m_ui, so
 * it may be used only between setupForm and releaseForm.
 */
#include "BeraktarozokFormX.h"

#include "ui_BeraktarozokFormX.h"

#include "BeszallitoNyomFormX.h"
#include "PartnerSupport.h"
#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/PurgeEmptyRows.h"
#include "routines/RecordSearch.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

namespace vantor::partners {

using registers::hasRows;
using registers::openSet;

namespace {

const QString kTable = QStringLiteral("beraktar");
const QString kKey = QStringLiteral("recordID");
// Serves as the search field, as the name field of the first row made at load and as the field
// both exit checks test, so all of them agree on what counts as a partner's name.
const QString kName = QStringLiteral("BerNev");
const QString kStatusLegend =
    QStringLiteral("0=Nincs minősítés; 1=ISO; 2=Kiemelt; 3=Figyelendő; 4=Tiltott");

// The window's searches: from the top, and a not-found message without title or icon.
SearchResult searchFromTop(DataSource& source, const QString& field, const QString& prompt,
                           const QString& title, const QString& notFound) {
    PromptSearchOptions options;
    options.field = field;
    options.prompt = prompt;
    options.title = title;
    options.notFoundText = notFound;
    options.notFoundUntitled = true;
    options.notFoundIcon = ui::NoticeIcon::None;
    options.order = SearchOrder::FromTop;
    return PromptSearch(source, options);
}

} // namespace

BeraktarozokFormX::BeraktarozokFormX() = default;
BeraktarozokFormX::~BeraktarozokFormX() = default;

void BeraktarozokFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::BeraktarozokFormX>();
    m_ui->setupUi(form);
}

// After this m_ui is null, so code that may run once the window has closed must ask isLoaded()
// before calling ui(), as the exit and print commands do.
void BeraktarozokFormX::releaseForm() {
    m_ui.reset();
}

DataSource& BeraktarozokFormX::partners() const {
    return ui().Beraktarozok->dataSource();
}

// Gives null when no set is open, so callers test the pointer before they ask for rows.
Recordset* BeraktarozokFormX::partnerSet() const {
    return openSet(ui().Beraktarozok);
}

bool BeraktarozokFormX::hasPartners() const {
    return hasRows(ui().Beraktarozok);
}

void BeraktarozokFormX::onLoad() {
    Ui::BeraktarozokFormX& layout = ui();
    layout.ProgressBar1->hide();
    // The country grid stays hidden until a country search shows it, and a pick hides it again.
    layout.DBGrid2->hide();
    layout.RichTextBox1->setText(kStatusLegend);
    for (QLineEdit* box : {layout.Text2, layout.Text4, layout.Text5, layout.Text6, layout.Text7,
                           layout.Text8, layout.Text9, layout.Text10, layout.Text11, layout.Text12})
        keepCaretOnTab(box);
    for (QLineEdit* box : {layout.Text3, layout.Text6, layout.Text7, layout.Text8, layout.Text9,
                           layout.Text10, layout.Text12})
        refuseControlKeys(box);
    selectAllOnClick(layout.Text3);

    connect(layout.Command4, &QPushButton::clicked, this, &BeraktarozokFormX::storeCommand);
    connect(layout.megse, &QPushButton::clicked, this, &BeraktarozokFormX::cancelCommand);
    connect(layout.Command1, &QPushButton::clicked, this, &BeraktarozokFormX::countrySearchCommand);
    connect(layout.UjAdat, &QAction::triggered, this, &BeraktarozokFormX::newPartnerCommand);
    connect(layout.BeszallTorol, &QAction::triggered, this, &BeraktarozokFormX::deleteCommand);
    connect(layout.Kilepes, &QAction::triggered, this, &BeraktarozokFormX::exitCommand);
    connect(layout.BeszNyom, &QAction::triggered, this, &BeraktarozokFormX::printCommand);
    connect(layout.DBGrid2, &QAbstractItemView::doubleClicked, this,
            &BeraktarozokFormX::countryPickCommand);
    onClick(layout.keres, this, [this] { nameSearchCommand(); });
    // The clicked column is turned into its field name at the moment of the click. Each grid has
    // its own sorter, so sorting the countries leaves the sort state of the partners alone.
    connect(layout.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_partnerSort.click(partners(), ui().DBGrid1->dataField(column),
                            [this] { ui().DBGrid1->refresh(); });
    });
    connect(layout.DBGrid2, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_countrySort.click(ui().Data1->dataSource(), ui().DBGrid2->dataField(column),
                            [this] { ui().DBGrid2->refresh(); });
    });

    // The first row at creation: once a run, with the empty text as its name.
    if (!m_created) {
        // Set before the row is attempted, so a later load does not try again even if this attempt
        // fails.
        m_created = true;
        EnsureFirstRowOptions options;
        options.keyField = kKey;
        options.nameField = kName;
        options.requeryFirst = true;
        if (layout.Beraktarozok->recordset())
            EnsureFirstRow(partners(), options);
        layout.DBGrid1->refresh();
    }
    ui::Seam::current().setBusyPointer(false);
}

void BeraktarozokFormX::onActivate() {
    // The first row at activation: the first partner, or a row with key 1 and no name.
    EnsureFirstRowOptions options;
    // Unlike at load, no name field is given and the set goes to its first row. Each activation,
    // including the one scheduled after printing, therefore puts the user back on the first
    // partner.
    options.keyField = kKey;
    options.moveToFirstRow = true;
    if (ui().Beraktarozok->recordset())
        EnsureFirstRow(partners(), options);
    ui().DBGrid1->refresh();
}

void BeraktarozokFormX::storeCommand() {
    Recordset* set = partnerSet();
    if (!set || !set->hasCurrentRow()) {
        // Typing left for a partner another user deleted has nowhere to go: the user hears that
        // it was not stored.
        if (set && set->currentRowDeleted())
            (void)partners().storePendingEdit();
        return;
    }
    ui::Seam& seam = ui::Seam::current();
    // edit() comes before update() because a lock held elsewhere shows up here, before anything is
    // written. Only ErrRowLocked gets the "try again" notice; other failures are shown with their
    // own status.
    if (Status s = set->edit(); !s) {
        // A partner another user deleted meanwhile is no lock to wait for.
        if (s.number() == ErrRowLocked)
            seam.showNotice(QStringLiteral("Az adat jelenleg zárolt! Próbálja újra!"),
                            ui::NoticeIcon::None, ui::NoticeButtons::Ok,
                            QStringLiteral("Adatzárolás!"));
        else
            showFailure(s);
        ui().DBGrid1->refresh();
        return;
    }
    // A refused value is reported and stays typed in its box for the next try.
    if (Status s = set->update(); !s) {
        // Ends the edit opened above; otherwise the row would stay in edit while the user corrects
        // the value.
        set->cancelEdit();
        showFailure(s);
    }
    ui().DBGrid1->refresh();
}

void BeraktarozokFormX::newPartnerCommand() {
    ui::Seam& seam = ui::Seam::current();
    NextRecordIdOptions options;
    options.table = kTable;
    options.keyField = kKey;
    options.findAfterRequery = true;
    options.refreshGrid = [this] { ui().DBGrid1->refresh(); };
    // The result carries two separate facts: whether the new row was stored, and whether it is now
    // the current row. The steps below need both.
    const NextRecordIdResult result = NextRecordId(partners(), options);
    ui().DBGrid1->refresh();
    if (!result.stored)
        return;
    // The row exists but is not the current one, so the focus must not go to the name box: typing
    // there would change another partner. This case also leaves no log entry.
    if (!result.current) {
        seam.setBusyPointer(false);
        seam.beep();
        return;
    }
    ui().ProgressBar1->hide();
    ui().Text2->setFocus();
    // The outcome of the logging is ignored, so a failed entry neither undoes the new partner nor
    // is reported here.
    LogEntry entry;
    entry.form = LogForm::Short;
    entry.action = QStringLiteral("Új beszállító felvitele");
    (void)LogActivity(ui().Regisztrálás->dataSource(), entry);
    seam.setBusyPointer(false);
}

void BeraktarozokFormX::deleteCommand() {
    Recordset* set = partnerSet();
    if (!set || set->recordCount() == 0)
        return;
    ui::Seam& seam = ui::Seam::current();
    if (seam.showNotice(QStringLiteral("Biztosan törli véglegesen az adatot?"),
                        ui::NoticeIcon::None, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Végleges törlés!")) != ui::NoticeAnswer::Yes)
        return;
    // Tested only after the question, so a confirmed delete without a current row ends in a beep.
    // An empty set has already returned without asking.
    if (!set->hasCurrentRow()) {
        seam.beep();
        return;
    }
    // The typed values belong to the row that goes; they must not land on the next one. A
    // partner another user changed meanwhile is shown as stored instead.
    Status failure;
    // Locked is the outcome after which the deleted row is still the position, so the set steps on
    // to the next partner. Any other outcome keeps the position and hands its status to
    // showFailure.
    if (DeleteShownRow(partners(), &failure) == RowToDelete::Locked)
        (void)set->moveNext();
    else
        showFailure(failure);
    ui().DBGrid1->refresh();
}

void BeraktarozokFormX::nameSearchCommand() {
    searchFromTop(
        partners(), kName, QStringLiteral("Kérem a beraktározó nevét:"),
        QStringLiteral("Keresés (cég)névre"),
        QStringLiteral("Nincs ilyen beraktározó! Keressen újra, vagy válasszon a listából!"));
}

void BeraktarozokFormX::countrySearchCommand() {
    const SearchResult result = searchFromTop(
        ui().Data1->dataSource(), QStringLiteral("Ország"),
        QStringLiteral("Kérem az ország nevét:"), QStringLiteral("Keresés országra"),
        QStringLiteral("Nincs ilyen ország! Keressen újra, vagy válasszon a listából!"));
    // A search without a match also shows the grid, because its message tells the user to choose
    // from the list. Only NoText leaves the grid as it was.
    if (result != SearchResult::NoText)
        ui().DBGrid2->show();
}

void BeraktarozokFormX::countryPickCommand() {
    if (!hasPartners())
        return;
    Recordset* countries = openSet(ui().Data1);
    Value code;
    // The code is the first field of the country row. Without a current country the value keeps
    // its default, and the caption is set from that.
    if (countries && countries->hasCurrentRow())
        (void)countries->field(0, &code);
    ui::changeForUser(ui().Beraktarozok,
                      [&] { ui().Label14->setCaption(NullToText(code).toDisplayText()); });
    ui().DBGrid2->hide();
}

void BeraktarozokFormX::showProgress(int examined, int total) {
    QProgressBar* bar = ui().ProgressBar1;
    bar->setMinimum(0);
    bar->setMaximum(total);
    bar->setValue(examined);
    bar->show();
    // The bar is painted at once, without waiting for the event loop, but only at the start, at
    // the end and at every 256th row, to keep the painting cheap. With 600 rows that is at 0, 256,
    // 512 and 600.
    if (examined == 0 || examined == total || examined % 256 == 0)
        bar->repaint();
}

// The order matters: the typing is stored, the set is re-read, the fresh rows are checked, and
// only then is the window finished. A failure in the first two steps can end the command with the
// window still open.
void BeraktarozokFormX::exitCommand() {
    ui::Seam& seam = ui::Seam::current();
    clearExitOnClose();
    if (hasPartners()) {
        seam.setBusyPointer(true);
        ui().ProgressBar1->setMinimum(0);
        ui().ProgressBar1->show();
        // "Mentés": the edit in the boxes is stored before the re-read drops it.
        if (Status s = registers::storePendingEdit(partners()); !s) {
            seam.setBusyPointer(false);
            showFailure(s);
            // A false answer keeps the window open with the typing in its boxes. A true one goes
            // on to the re-read, which works without the typing that could not be stored.
            if (!dropTypingOrStay(partners())) {
                ui().ProgressBar1->hide();
                return;
            }
        }
        const Status reread = ui().Beraktarozok->refresh();
        ui().DBGrid1->refresh();
        // Without a good re-read there are no reliable rows to check, so the exit stops here. The
        // notice sends the user to the other button, whose command does not re-read the set first.
        if (!reread) {
            seam.setBusyPointer(false);
            seam.showNotice(QStringLiteral("Lépjen ki a MÉGSE gombbal a főmenüre!"),
                            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                            QStringLiteral("FIGYELEM! HIBA!"));
            return;
        }
        // The set is asked for again after the re-read, and one that is now closed or empty skips
        // the check.
        if (Recordset* set = partnerSet(); set && set->recordCount() > 0) {
            (void)set->moveLast();
            ui().DBGrid1->hide();
            PurgeEmptyRowsOptions options;
            options.nameFields = {kName};
            options.table = kTable;
            // Only names stored as empty text count here, while the cancel command counts Null
            // names too and asks for a lock before each delete.
            options.missing = MissingName::EmptyText;
            options.title = QStringLiteral("Ellenőrzés...");
            options.icon = ui::NoticeIcon::Question;
            options.progress = [this](int examined, int total) { showProgress(examined, total); };
            PurgeEmptyRows(partners(), options);
        }
    }
    // The window may no longer be loaded after the check, and ui() must not be used then.
    if (isLoaded())
        ui().ProgressBar1->hide();
    seam.setBusyPointer(false);
    finishExit({"Regisztrálás", "Beraktarozok"});
}

void BeraktarozokFormX::cancelCommand() {
    // The partner's typing is stored before the check is offered: when it cannot be, the user
    // is told why, nothing is asked and the window stays with the typing.
    if (!registers::storeTypingOrTell(partners()))
        return;
    if (hasPartners()) {
        PurgeEmptyRowsOptions options;
        options.nameFields = {kName};
        options.table = kTable;
        options.missing = MissingName::NullOrEmptyText;
        options.lockBeforeDelete = true;
        options.title = QStringLiteral("Ellenőrzés");
        options.icon = ui::NoticeIcon::None;
        options.progress = [this](int examined, int total) {
            // The grid is disabled from inside the callback, so it stays usable until the check
            // reports its first progress.
            ui().DBGrid1->setEnabled(false);
            showProgress(examined, total);
        };
        const PurgeOutcome outcome = PurgeEmptyRows(partners(), options);
        // Whatever the check came to, the list is usable again should the window stay.
        ui().DBGrid1->setEnabled(true);
        ui().ProgressBar1->hide();
        // This is the one outcome of the check that is reported from here; after every result,
        // this one included, the command goes on to close the window.
        if (outcome.result == PurgeResult::FirstRowFailed)
            showFailure(outcome.status);
    }
    clearExitOnClose();
    ui::Seam::current().setBusyPointer(false);
    finishExit({"Beraktarozok", "Regisztrálás"});
}

void BeraktarozokFormX::printCommand() {
    Recordset* set = partnerSet();
    if (!set)
        return;
    // The list shows what is stored: the typing is stored first, or the user is told why not.
    if (Status s = registers::storePendingEdit(partners()); !s) {
        showFailure(s);
        return;
    }
    // Printing gets the window's own set, not a copy, so it moves the current partner. The
    // activation scheduled at the end brings the window back to the first one.
    if (const ui::ListPrintResult printed = printPartnerList(*set);
        printed.outcome == ui::ListPrintOutcome::Failed)
        showFailure(printed.status);
    // The window may be gone by the time printing returns, and then neither the grid nor an
    // activation may be touched.
    if (!isLoaded())
        return;
    ui().DBGrid1->refresh();
    // The window becomes active again once the command has ended, also when the list was empty
    // and no page was shown.
    scheduleActivation();
}

} // namespace vantor::partners
