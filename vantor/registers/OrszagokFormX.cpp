#include "OrszagokFormX.h"

#include "ui_OrszagokFormX.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "routines/PurgeEmptyRows.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

#include <QItemSelectionModel>

#include <tuple>

namespace vantor::registers {

namespace {

// Copies positions 0 and 1 of the current row of `from` into a new row of `to` and stores it.
Status copyRow(const Recordset& from, Recordset& to) {
    Value code;
    Value name;
    if (Status s = from.field(0, &code); !s)
        return s;
    if (Status s = from.field(1, &name); !s)
        return s;
    if (Status s = to.addNew(); !s)
        return s;
    if (Status s = to.setField(0, code); !s)
        return s;
    if (Status s = to.setField(1, name); !s)
        return s;
    return to.update();
}

// Copies every row of the table `fromTable` of the file `from`, read afresh from the file at
// this moment (never a window's list), into `to` (positions 0 and 1), after deleting every row
// of the table `to` shows when `replace` is set: all in one write transaction of `to`'s file,
// the locks of the rows to delete taken first, so that a row held elsewhere, or a copy that
// fails, leaves `to` as it was. `to` is read again afterwards.
Status copyAll(Database& from, const QString& fromTable, Recordset& to, const QString& table,
               bool replace) {
    Status status;
    {
        WriteTransaction transaction(to.database());
        status = transaction.status();
        if (status && replace)
            status = to.database()->execute(QStringLiteral("DELETE FROM ") + table);
        std::unique_ptr<Recordset> rows;
        if (status)
            rows = from.openRecordset(fromTable, &status);
        if (rows && rows->recordCount() > 0)
            status = rows->moveFirst();
        while (status && rows && !rows->eof()) {
            status = copyRow(*rows, to);
            if (status)
                status = rows->moveNext();
        }
        if (status)
            status = transaction.commit();
    }
    (void)to.requery();
    return status;
}

const QString kCountries = QStringLiteral("Orszagjel");
const QString kArchive = QStringLiteral("OrszagjelArchiv");

// Whether the country list and the archive hold rows as their files stand now (not as the
// window last read them); the failure tells why a file could not be read.
struct Holdings {
    bool listed = false;
    bool archived = false;
};

Status readHoldings(const Recordset& countries, const Recordset& archive, Holdings* holdings) {
    Status status;
    for (auto [set, table, holds] : {std::tuple(&countries, kCountries, &holdings->listed),
                                     std::tuple(&archive, kArchive, &holdings->archived)}) {
        const std::unique_ptr<Recordset> rows = set->database()->openRecordset(table, &status);
        if (!rows)
            return status;
        *holds = rows->recordCount() > 0;
    }
    return status;
}

// The first step of both bulk copies: the typing is stored, then the files are read; a failure
// of either is told and ends the command.
bool storeTypingAndReadHoldings(DataSource& typing, const Recordset& countries,
                                const Recordset& archive, Holdings* holdings) {
    if (!storeTypingOrTell(typing))
        return false;
    if (Status s = readHoldings(countries, archive, holdings); !s) {
        showFailure(s);
        return false;
    }
    return true;
}

} // namespace

OrszagokFormX::OrszagokFormX() = default;
OrszagokFormX::~OrszagokFormX() = default;

void OrszagokFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::OrszagokFormX>();
    m_ui->setupUi(form);
}

void OrszagokFormX::releaseForm() {
    m_ui.reset();
}

void OrszagokFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ProgramValues& values = programValues();
    values.PickerSelected = 0;
    values.PickedCountryCode.clear();
    values.PickedCountryName.clear();
    ui::Seam::current().setBusyPointer(false);

    const std::pair<QAction*, QPushButton*> commands[] = {
        {ui().OKMentes, ui().Command1}, {ui().UjOrsz, ui().Command2},
        {ui().OTorol, ui().Command3},   {ui().OMent, ui().Command4},
        {ui().OTolt, ui().Command5},    {ui().AdatAtad, ui().Command8},
        {ui().OSeg, ui().Command6},     {ui().Kilepes, ui().Command7}};
    const std::function<void()> handlers[] = {
        [this] { saveCommand(); },    [this] { newCountryCommand(); },
        [this] { deleteCommand(); },  [this] { archiveCommand(); },
        [this] { restoreCommand(); }, [this] { handOverCommand(); },
        [this] { helpCommand(); },    [this] { exitCommand(); }};
    for (size_t i = 0; i < std::size(commands); ++i) {
        connect(commands[i].first, &QAction::triggered, this, handlers[i]);
        connect(commands[i].second, &QPushButton::clicked, this, handlers[i]);
    }
    ui().Text1->setFocus();
}

void OrszagokFormX::releaseGridCell() {
    // The grid lets go of its current cell, so that the removal of the row it shows does not
    // make it move the set to a neighbouring row in the middle of a walk.
    if (QItemSelectionModel* selection = ui().DBGrid1->selectionModel())
        selection->clearCurrentIndex();
}

void OrszagokFormX::purgeEmptyRows() {
    releaseGridCell();
    PurgeEmptyRowsOptions options;
    options.nameFields = {QStringLiteral("Országjel"), QStringLiteral("Ország")};
    options.missing = MissingName::NullOrEmptyText;
    options.ask = false;
    PurgeEmptyRows(ui().OrszagJel->dataSource(), options);
}

void OrszagokFormX::saveCommand() {
    CommitBoundEditOptions options;
    options.newRowCommand = [this] { newCountryCommand(); };
    options.afterMoves = [this] { ui().DBGrid1->refresh(); };
    CommitBoundEdit(ui().OrszagJel->dataSource(), m_position, options);
}

void OrszagokFormX::newCountryCommand() {
    DataSource& source = ui().OrszagJel->dataSource();
    Recordset* set = openSet(ui().OrszagJel);
    if (!set) {
        showFailure(source.lastError());
        return;
    }
    // The edit of the boxes is stored first, so that the re-read does not drop it.
    if (Status s = storePendingEdit(source); !s) {
        showFailure(s);
        return;
    }
    if (Status s = set->requery(); !s) {
        showFailure(s);
        return;
    }
    if (set->recordCount() > 0)
        purgeEmptyRows();
    Status status = set->addNew();
    if (status)
        status = set->setField(0, Value::text(QString()));
    if (status)
        status = set->update();
    if (status)
        status = set->moveLast();
    // The new row is this user's until it is filled or left: another user's empty-row rule
    // passes it by.
    if (status)
        holdNewRow(source);
    ui().DBGrid1->refresh();
    if (!status) {
        showFailure(status);
        return;
    }
    ui().Text1->setFocus();
}

void OrszagokFormX::deleteCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = openSet(ui().OrszagJel);
    if (set && set->recordCount() > 0 && set->hasCurrentRow() && !set->eof()) {
        seam.setBusyPointer(false);
        if (seam.showNotice(QStringLiteral("A kijelölt sor törölhető véglegesen?"),
                            ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                            QStringLiteral("FIGYELEM! VISSZAVONHATATLAN TÖRLÉS!")) ==
            ui::NoticeAnswer::Yes) {
            Status failure;
            if (DeleteShownRow(ui().OrszagJel->dataSource(), &failure) != RowToDelete::Locked) {
                showFailure(failure);
            } else {
                (void)set->moveNext();
                saveCommand();
            }
        }
    }
    seam.setBusyPointer(false);
}

void OrszagokFormX::archiveCommand() {
    Recordset* countries = openSet(ui().OrszagJel);
    if (!countries)
        return;
    Recordset* archive = openSet(ui().OrszagJelArchivData);
    if (!archive) {
        showFailure(ui().OrszagJelArchivData->dataSource().lastError());
        return;
    }
    // The archive holds the typing, and nothing is asked when it cannot be stored.
    Holdings holdings;
    if (!storeTypingAndReadHoldings(ui().OrszagJel->dataSource(), *countries, *archive, &holdings))
        return;
    if (!holdings.listed)
        return;
    ui::Seam& seam = ui::Seam::current();
    const bool replace =
        holdings.archived &&
        seam.showNotice(
            QStringLiteral("Törli véglegesen az archív táblában az adatokat?"),
            ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
            QStringLiteral("FIGYELEM! VISSZAVONHATATLAN TÖRLÉS vagy adathozzáfűzés!")) ==
            ui::NoticeAnswer::Yes;
    if (Status s = copyAll(*countries->database(), kCountries, *archive, kArchive, replace); !s)
        showFailure(s);
    ui().DBGrid1->refresh();
    if (countries->recordCount() > 0)
        (void)countries->moveFirst();
}

void OrszagokFormX::restoreCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* countries = openSet(ui().OrszagJel);
    Recordset* archive = openSet(ui().OrszagJelArchivData);
    if (!countries || !archive) {
        showFailure(!countries ? ui().OrszagJel->dataSource().lastError()
                               : ui().OrszagJelArchivData->dataSource().lastError());
        return;
    }
    // The restore may re-read or empty the list under the typing.
    Holdings holdings;
    if (!storeTypingAndReadHoldings(ui().OrszagJel->dataSource(), *countries, *archive, &holdings))
        return;
    if (!holdings.archived) {
        seam.setBusyPointer(false);
        seam.showNotice(QStringLiteral("Nincs archívum! Nem lehet adatot visszatölteni!"),
                        ui::NoticeIcon::Information, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM!"));
        return;
    }
    // An empty list is filled from the archive without a question.
    bool replace = false;
    if (holdings.listed) {
        seam.setBusyPointer(false);
        replace = seam.showNotice(
                      QStringLiteral("Törli=Igen és/vagy Hozzáfűzi=Nem a törzstáblában az adatokat?"),
                      ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                      QStringLiteral("FIGYELEM!")) == ui::NoticeAnswer::Yes;
    }
    seam.setBusyPointer(true);
    if (replace) {
        ui().OrszagJel->dataSource().dropPendingEdit();
        releaseGridCell();
    }
    // All or nothing: a country held by another user keeps the whole list as it was.
    const Status status = copyAll(*archive->database(), kArchive, *countries, kCountries, replace);
    ui().DBGrid1->refresh();
    seam.setBusyPointer(false);
    if (!status)
        showFailure(status);
    if (countries->recordCount() > 0)
        (void)countries->moveFirst();
}

void OrszagokFormX::handOverCommand() {
    ProgramValues& values = programValues();
    values.PickerSelected = 0;
    values.PickedCountryCode.clear();
    values.PickedCountryName.clear();
    // The boxes as they stand, also a code without a name, which the exit then deletes.
    if (hasCurrentRow(ui().OrszagJel) && !openSet(ui().OrszagJel)->eof()) {
        values.PickerSelected = 1;
        values.PickedCountryCode = NullToText(Value::text(ui().Text1->text())).toDisplayText();
        values.PickedCountryName = NullToText(Value::text(ui().Text2->text())).toDisplayText();
    }
    exitCommand();
    // A window that stayed (its typing could not be stored) has handed nothing over.
    if (isLoaded())
        values.PickerSelected = 0;
}

void OrszagokFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("OrszagokFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void OrszagokFormX::exitCommand() {
    clearExitOnClose();
    // The typing is stored before the check walks the rows and the sets close.
    if (!storeBeforeLeaving())
        return;
    if (Recordset* set = openSet(ui().OrszagJel);
        set && set->recordCount() > 0 && set->hasCurrentRow()) {
        (void)set->moveFirst();
        purgeEmptyRows();
    }
    const Status archiveClosed = ui().OrszagJelArchivData->closeRecordset();
    const Status listClosed = ui().OrszagJel->closeRecordset();
    if (!archiveClosed || !listClosed)
        ui::Seam::current().beep();
    ui::Seam::current().setBusyPointer(false);
    finishExit({});
}

} // namespace vantor::registers
