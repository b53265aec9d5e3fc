#include "SzerelokFormX.h"

#include "ui_SzerelokFormX.h"

#include "WorkshopSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/CommitBoundEdit.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintBoundReport.h"
#include "ui/Seam.h"

#include <QScopedValueRollback>

namespace vantor::workshop {

namespace {

const QString kFormName = QStringLiteral("SzerelokFormX");
const QString kCodeField = QStringLiteral("SzerelöKódja");

} // namespace

SzerelokFormX::SzerelokFormX() = default;
SzerelokFormX::~SzerelokFormX() = default;

void SzerelokFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::SzerelokFormX>();
    m_ui->setupUi(form);
}

void SzerelokFormX::releaseForm() {
    m_ui.reset();
}

void SzerelokFormX::onLoad() {
    m_duplicateCodeFound = 0;
    programValues().CallingForm = kFormName;
    Ui::SzerelokFormX& u = ui();
    connect(u.Command1, &QPushButton::clicked, this, &SzerelokFormX::newCommand);
    connect(u.Command2, &QPushButton::clicked, this, &SzerelokFormX::deleteCommand);
    connect(u.Command3, &QPushButton::clicked, this, &SzerelokFormX::handBackCommand);
    connect(u.Mentes, &QAction::triggered, this, &SzerelokFormX::saveCommand);
    connect(u.Nyomtat, &QAction::triggered, this, &SzerelokFormX::printCommand);
    connect(u.Segedlet, &QAction::triggered, this, &SzerelokFormX::helpCommand);
    connect(u.Kilepes, &QAction::triggered, this, &SzerelokFormX::exitCommand);
    connect(u.Text1, &QLineEdit::textChanged, this, &SzerelokFormX::search);
    connect(u.DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (hasCurrentRow(ui().NyelvData))
            ui().Text2->setFocus();
    });
    connect(u.DBGrid1, &ui::DataGrid::headerClicked, this, [this](int column) {
        m_sort.click(ui().NyelvData->dataSource(), ui().DBGrid1->dataField(column),
                     [this] { ui().DBGrid1->refresh(); });
    });
}

void SzerelokFormX::onActivate() {
    programValues().CallingForm = kFormName;
    ui().DBGrid1->refresh();
    Recordset* set = openSet(ui().NyelvData);
    if (!set || set->recordCount() == 0) {
        if (ui::Seam::current().showNotice(
                QStringLiteral("Nincs még adat! Visz fel most új adatot?"),
                ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                QStringLiteral("FIGYELEM!")) == ui::NoticeAnswer::Yes)
            newCommand();
        else
            exitCommand();
    } else {
        (void)set->moveFirst();
        ui().Text2->setFocus();
    }
    log(QStringLiteral("Járművekbe belépés"));
}

void SzerelokFormX::log(const QString& action) {
    // The key is the code read as a number: "12" gives 12, "K12" or "" nothing.
    const Value key = isLoaded() ? NullToZero(Value::text(ui().Label3->text())) : Value();
    logAction(isLoaded() ? ui().RegisztData : nullptr, kFormName, action, key, false);
}

void SzerelokFormX::newCommand() {
    showRunning(ui().Command1, true);
    // Typing in the current mechanic is stored first, its code checked as the save checks it.
    if (ui().NyelvData->dataSource().hasPendingEdit() && storeCheckingCode() != CodeCheck::Unique) {
        showRunning(ui().Command1, false);
        return;
    }
    Recordset* set = openSet(ui().NyelvData);
    Status status = set ? set->addNew() : ui().NyelvData->dataSource().lastError();
    if (status)
        status = set->setField(QStringLiteral("SzerelöNeve"), Value::text(QString()));
    if (status)
        status = set->setField(kCodeField, Value::text(QString()));
    if (status)
        status = set->update();
    if (status)
        status = set->moveLast();
    // The new mechanic is its maker's until the maker moves off it, stores typing into it or
    // closes the window.
    if (status)
        (void)ui().NyelvData->dataSource().holdNewRow();
    ui().DBGrid1->refresh();
    showRunning(ui().Command1, false);
    if (!status) {
        showFailure(status);
        if (set && set->editMode() == Recordset::EditMode::Adding)
            (void)set->cancelUpdate();
        (void)ui().NyelvData->refresh();
        ui().DBGrid1->refresh();
        return;
    }
    log(QStringLiteral("Szerelők új adat"));
    ui().Text2->setFocus();
}

void SzerelokFormX::deleteCommand() {
    QPushButton* button = ui().Command2;
    showRunning(button, true);
    DeleteCurrentRowOptions options;
    options.question = QStringLiteral("Biztosan véglegesen törli az adatsort (Delete)?");
    options.title = QStringLiteral("FIGYELEM! TÖRLÉS!");
    options.icon = ui::NoticeIcon::Question;
    options.emptiedIcon = ui::NoticeIcon::Question;
    options.newRowCommand = [this] { newCommand(); };
    options.exitCommand = [this] { exitCommand(); };
    options.disableControl = [button] { button->setEnabled(false); };
    const DeleteResult result = DeleteCurrentRow(ui().NyelvData->dataSource(), options);
    if (result == DeleteResult::Deleted || result == DeleteResult::Emptied)
        log(QStringLiteral("Szerelőt töröl"));
    if (isLoaded()) {
        ui().DBGrid1->refresh();
        showRunning(button, false);
    }
    ui::Seam::current().setBusyPointer(false);
}

void SzerelokFormX::saveCommand() {
    Recordset* set = openSet(ui().NyelvData);
    if (!set || set->recordCount() == 0)
        return;
    const CodeCheck check = storeCheckingCode();
    if (check == CodeCheck::Failed)
        return;
    if (check == CodeCheck::Unique) {
        // Nothing is left to store: the moves only return to the row, as every save does.
        CommitBoundEditOptions options;
        options.afterMoves = [this] { ui().DBGrid1->refresh(); };
        CommitBoundEdit(ui().NyelvData->dataSource(), m_remembered, options);
    }
    if (m_duplicateCodeFound == 1)
        ui().Text3->setFocus();
    else
        ui().Text2->setFocus();
}

int16_t SzerelokFormX::CheckDuplicateMechanicCode() {
    (void)storeCheckingCode();
    return m_duplicateCodeFound;
}

SzerelokFormX::CodeCheck SzerelokFormX::storeCheckingCode() {
    ui::Seam& seam = ui::Seam::current();
    DataSource& source = ui().NyelvData->dataSource();
    Recordset* set = openSet(ui().NyelvData);
    m_duplicateCodeFound = 0;
    if (!set || set->recordCount() == 0)
        return CodeCheck::Unique;
    long long rowId = -1;
    if (!set->currentRowId(&rowId)) {
        // No mechanic is current (another user deleted it): typing has no row to go to.
        if (Status s = storeTypingOfRow(source); !s) {
            showFailure(s);
            return CodeCheck::Failed;
        }
        return CodeCheck::Unique;
    }
    seam.setBusyPointer(true);
    // The code is looked for in the file, not in this copy's list, and the typing is stored in
    // the same write transaction: no other copy stores the code in between.
    Status status;
    bool duplicate = false;
    {
        WriteTransaction transaction(set->database());
        status = transaction.status();
        std::unique_ptr<Recordset> stored;
        if (status)
            stored =
                set->database()->openRecordset(QStringLiteral("SzervizModulSzerelok"), &status);
        if (stored) {
            const QString criteria = equalsCriteria(kCodeField, ui().Text3->text());
            for (status = stored->findFirst(criteria); status && !stored->noMatch();
                 status = stored->findNext(criteria)) {
                if (stored->rowId() != rowId) {
                    duplicate = true;
                    break;
                }
            }
        }
        if (status && !duplicate)
            status = storePendingEdit(source);
        if (status && !duplicate)
            status = transaction.commit();
    }
    seam.setBusyPointer(false);
    if (!status) {
        showFailure(status);
        return CodeCheck::Failed;
    }
    if (!duplicate)
        return CodeCheck::Unique;
    m_duplicateCodeFound = 1;
    seam.showNotice(QStringLiteral("Ilyen kód már létezik!"), ui::NoticeIcon::Exclamation,
                    ui::NoticeButtons::Ok,
                    QStringLiteral("FIGYELEM! Adjon meg másik szerelő kódot!"));
    return CodeCheck::Duplicate;
}

void SzerelokFormX::handBackCommand() {
    showRunning(ui().Command3, true);
    // The typing is stored first: when it cannot be, nothing is handed back or logged. A code
    // that is another mechanic's is handed back all the same and keeps the window open, told
    // once by this check.
    CodeCheck check = CodeCheck::Unique;
    if (ui().NyelvData->dataSource().hasPendingEdit()) {
        check = storeCheckingCode();
        if (check == CodeCheck::Failed) {
            showRunning(ui().Command3, false);
            return;
        }
    }
    if (Recordset* set = openSet(ui().NyelvData); set && set->recordCount() > 0) {
        ProgramValues& values = programValues();
        values.PickedMechanicName = NullToText(Value::text(ui().Text2->text())).toDisplayText();
        values.PickedMechanicCode = NullToText(Value::text(ui().Text3->text())).toDisplayText();
        log(QStringLiteral("Szerelő kiválasztás"));
    }
    if (check == CodeCheck::Duplicate) {
        ui().Text3->setFocus();
        showRunning(ui().Command3, false);
        return;
    }
    {
        const QScopedValueRollback handingBack(m_handingBack, true);
        exitCommand();
    }
    if (isLoaded()) {
        // A window that stayed because its typing could not be stored has handed nothing back
        // (a duplicate code keeps what was handed, as the check comes after it).
        if (m_duplicateCodeFound != 1) {
            ProgramValues& values = programValues();
            values.PickedMechanicName.clear();
            values.PickedMechanicCode.clear();
        }
        showRunning(ui().Command3, false);
    }
}

void SzerelokFormX::printCommand() {
    Recordset* set = openSet(ui().NyelvData);
    if (!set || set->recordCount() == 0) {
        ui::Seam::current().beep();
        return;
    }
    // The list prints the rows as stored: a mechanic typed but not stored is stored first.
    if (ui().NyelvData->dataSource().hasPendingEdit() && storeCheckingCode() != CodeCheck::Unique)
        return;
    ui::BoundReportOptions options;
    options.caption = QStringLiteral("Szerelők adatai nyomtatás - Vantor");
    options.headings =
        ui::reportHeadings({{"SzerelöNeve", "Szerelő neve"}, {"SzerelöKódja", "Kódja"}});
    ui::PrintBoundReport(ui().NyelvData->dataSource(), QStringLiteral("SZERELŐK ") + todayText(),
                         options);
}

void SzerelokFormX::helpCommand() {
    programValues().HelpTopicForm = kFormName;
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void SzerelokFormX::search(const QString& text) {
    if (text.isEmpty())
        return;
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(true);
    IncrementalSearchOptions options;
    options.field = QStringLiteral("SzerelöNeve");
    // Codes are found by their beginning, like the names.
    options.fallbackFields = {kCodeField};
    IncrementalSearch(ui().NyelvData->dataSource(), text, &m_remembered, options);
    seam.setBusyPointer(false);
}

void SzerelokFormX::exitCommand() {
    if (isLoaded()) {
        DataSource& source = ui().NyelvData->dataSource();
        const bool typed = source.hasPendingEdit();
        const CodeCheck check = storeCheckingCode();
        // Typing that cannot be stored (its code is another mechanic's) is dropped only when
        // the user agrees to a close of the frame; the own exit stays with it.
        if ((check == CodeCheck::Failed && source.hasPendingEdit()) ||
            (check == CodeCheck::Duplicate && typed)) {
            if (!dropTypingOrStay(source))
                return;
        } else if (check != CodeCheck::Unique) {
            return;
        }
    }
    clearExitOnClose();
    finishExit({"NyelvData", "RegisztData"});
}

void SzerelokFormX::onUnload() {
    // What a refused "Vissza" put into the hand-over values is no choice: any close but a
    // "Vissza" that leaves hands nothing back.
    if (!m_handingBack) {
        ProgramValues& values = programValues();
        values.PickedMechanicName.clear();
        values.PickedMechanicCode.clear();
    }
}

} // namespace vantor::workshop
