/*
 * Keeps one record, the first row behind Betarol, present and editable. Activation creates the row
 * in an empty table or moves to it, then decides whether the name box takes typing. Leaving stores
 * the pending typing, adds a log entry if the log's set is open, and finishes the exit; after a
 * failed storing the exit goes on only if dropTypingOrStay allows it.
 */
#include "UzemeltetokForm.h"

#include "ui_UzemeltetokForm.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

#include <QDir>

namespace vantor::registers {

UzemeltetokForm::UzemeltetokForm() = default;
UzemeltetokForm::~UzemeltetokForm() = default;

void UzemeltetokForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::UzemeltetokForm>();
    m_ui->setupUi(form);
}

void UzemeltetokForm::releaseForm() {
    m_ui.reset();
}

void UzemeltetokForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ui().Label5->setText(QDir::toNativeSeparators(QDir::currentPath()));
    ui::Seam::current().setBusyPointer(false);
    connect(ui().Kilepes, &QAction::triggered, this, &UzemeltetokForm::exitCommand);
}

void UzemeltetokForm::onActivate() {
    if (Status s = prepareRow(); !s)
        showFailure(s);
    // The name can be typed only while none is stored, so that a new data folder gets its name.
    Recordset* set = openSet(ui().Betarol);
    Value name;
    // An open set, a current row, a readable field and a text that is not empty are all needed. A
    // Null name counts as empty through NullToText, so the name box is then enabled.
    const bool stored = set && set->hasCurrentRow() && set->field(QStringLiteral("UzNev"), &name) &&
                        !NullToText(name).toDisplayText().isEmpty();
    ui().Text2->setEnabled(!stored);
    (stored ? ui().Text6 : ui().Text2)->setFocus();
    ui::Seam::current().setBusyPointer(false);
}

// An empty table gets its row of empty fields at once; otherwise the first row is current.
Status UzemeltetokForm::prepareRow() {
    Recordset* set = openSet(ui().Betarol);
    if (!set) {
        // lastError can be ok although no set is open; a status is made here so that the caller
        // still gets a failure.
        const Status& error = ui().Betarol->dataSource().lastError();
        return error.ok() ? Status(ErrNoRecordset, QStringLiteral("Az adatforrás nincs megnyitva."))
                          : error;
    }
    if (set->recordCount() == 0) {
        if (Status s = set->addNew(); !s)
            return s;
        if (Status s = set->update(); !s)
            return s;
        return set->moveLast();
    }
    return set->moveFirst();
}

void UzemeltetokForm::exitCommand() {
    clearExitOnClose();
    if (hasCurrentRow(ui().Betarol)) {
        if (Status s = storePendingEdit(ui().Betarol->dataSource()); !s) {
            showFailure(s);
            if (!dropTypingOrStay(ui().Betarol->dataSource()))
                return;
        }
        LogEntry entry;
        entry.form = LogForm::Short;
        entry.action = QStringLiteral("Üzemeltető adatai");
        // The log does not hold the exit up: without an open set no entry is made, and the result
        // of the logging is not looked at.
        if (ui::DataControl* log = ui().Regisztrálás; log->recordset())
            (void)LogActivity(log->dataSource(), entry);
    }
    finishExit({"Regisztrálás", "Betarol"});
}

} // namespace vantor::registers
