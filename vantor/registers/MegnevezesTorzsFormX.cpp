#include "MegnevezesTorzsFormX.h"

#include "ui_MegnevezesTorzsFormX.h"

#include "RegisterSupport.h"

#include "recordset/Recordset.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/NewRows.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

namespace vantor::registers {

MegnevezesTorzsFormX::MegnevezesTorzsFormX() = default;
MegnevezesTorzsFormX::~MegnevezesTorzsFormX() = default;

void MegnevezesTorzsFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::MegnevezesTorzsFormX>();
    m_ui->setupUi(form);
}

void MegnevezesTorzsFormX::releaseForm() {
    m_ui.reset();
}

void MegnevezesTorzsFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ui().Label6->setText(todayText());
    connect(ui().Command1, &QPushButton::clicked, this, &MegnevezesTorzsFormX::okCommand);
    connect(ui().Frissites, &QAction::triggered, this, &MegnevezesTorzsFormX::refreshCommand);
    connect(ui().UjAdat, &QAction::triggered, this, &MegnevezesTorzsFormX::newRowCommand);
    connect(ui().Torlés, &QAction::triggered, this, &MegnevezesTorzsFormX::deleteCommand);
    connect(ui().Kilepes, &QAction::triggered, this, &MegnevezesTorzsFormX::exitCommand);
}

void MegnevezesTorzsFormX::onActivate() {
    // The only rows are new ones other users are making: this user makes one of their own.
    if (Recordset* set = openSet(ui().VezetoData); set && set->recordCount() > 0 &&
        !hasRowForUser(*set, QStringLiteral("MegnevezesTorzs"), QStringLiteral("Megnevezés"))) {
        newRowCommand();
        return;
    }
    EnsureFirstRowOptions options;
    options.moveToFirstRow = true;
    // A first row stored now is its maker's until it is stored or left.
    if (EnsureFirstRow(ui().VezetoData->dataSource(), options) == FirstRowResult::Stored)
        (void)ui().VezetoData->dataSource().beginEdit();
    ui().DBGrid1->refresh();
    ui().Text1->setFocus();
}

void MegnevezesTorzsFormX::okCommand() {
    const QString name = ui().Text1->text();
    if (name.isEmpty()) {
        ui::Seam::current().beep();
        ui().Text1->setFocus();
        return;
    }
    QString literal = name;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString criteria = QStringLiteral("[Megnevezés] = '") + literal + QLatin1Char('\'');

    DataSource& source = ui().VezetoData->dataSource();
    if (dropTypingForGoneRow(source))
        return;
    if (Status s = storePendingEdit(source); !s) {
        showFailure(s);
        return;
    }
    if (Status s = ui().VezetoData->refresh(); !s) {
        showFailure(s);
        return;
    }
    ui().DBGrid1->refresh();
    if (Recordset* set = openSet(ui().VezetoData); set && set->recordCount() > 0)
        (void)set->findFirst(criteria);
}

void MegnevezesTorzsFormX::refreshCommand() {
    ui().DBGrid1->refresh();
    if (Status s = ui().VezetoData->refresh(); !s)
        showFailure(s);
    ui().DBGrid1->refresh();
}

void MegnevezesTorzsFormX::newRowCommand() {
    DataSource& source = ui().VezetoData->dataSource();
    Recordset* set = openSet(ui().VezetoData);
    if (!set) {
        showFailure(source.lastError());
        return;
    }
    Status status = set->addNew();
    if (status)
        status = set->update();
    // The stored row is the set's last until the requery sorts it among the rows without a
    // designation: it is found again by its row id, not taken for the first of them, which
    // may be another user's new row.
    long long newRow = -1;
    if (status)
        status = set->moveLast();
    if (status)
        status = set->currentRowId(&newRow);
    if (status)
        status = set->requery();
    if (!status) {
        showFailure(status);
        return;
    }
    ui().DBGrid1->refresh();
    if (set->recordCount() > 0 && !set->moveToRowId(newRow))
        (void)set->moveFirst();
    // The new row is its maker's until it is stored or left.
    if (set->hasCurrentRow() && set->rowId() == newRow)
        (void)source.holdNewRow();
    ui().Text1->setFocus();
}

void MegnevezesTorzsFormX::deleteCommand() {
    DeleteLockedRow(ui().VezetoData->dataSource());
}

void MegnevezesTorzsFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"VezetoData"});
}

} // namespace vantor::registers
