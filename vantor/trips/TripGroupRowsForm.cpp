/*
 * Lists and edits the rows that belong to the current trip group, in one class for two tables: a
 * Kind carries the table, its text field and the layout. Activation builds the query from
 * CurrentTripGroupId and adds a first row when the user has none. OK, refresh, new row and exit
 * call storeEdit before they re-read, add or leave, so typed text is written while its row is
 * still current. addGroupRow stamps a new row with the group before it is stored.
 */
#include "TripGroupRowsForm.h"

#include "ui_UtakCsatoltOkmanyokFormX.h"
#include "ui_UtakSzallitottSzemelyekFormX.h"

#include "RegisterSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantor::trips {

namespace {

const QString kGroupField = QStringLiteral("UtakCsoportAzonosito");

// A text between single quotes with every single quote inside doubled.
QString singleQuoted(const QString& text) {
    // O'Neil becomes 'O''Neil'; undoubled, the quote inside would end the literal early and break
    // the query.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

TripGroupRowsForm::TripGroupRowsForm(Kind kind) : m_kind(std::move(kind)) {}
TripGroupRowsForm::~TripGroupRowsForm() = default;

std::unique_ptr<ui::Window> TripGroupRowsForm::passengers() {
    return std::make_unique<TripGroupRowsForm>(
        Kind{QStringLiteral("UtakSzallitottSzemely"), QStringLiteral("SzállitottSzemélyNeve"),
             [](QMainWindow* form) { Ui::UtakSzallitottSzemelyekFormX().setupUi(form); }});
}

std::unique_ptr<ui::Window> TripGroupRowsForm::documents() {
    return std::make_unique<TripGroupRowsForm>(
        Kind{QStringLiteral("UtakCsatoltOkmany"), QStringLiteral("CsatoltOkmány"),
             [](QMainWindow* form) { Ui::UtakCsatoltOkmanyokFormX().setupUi(form); }});
}

void TripGroupRowsForm::setupForm(QMainWindow* form) {
    // The builder's Ui object is gone after this call, while the widgets live on under the form;
    // that is why the controls are looked up by name and both layouts must use the same names.
    m_kind.buildLayout(form);
}

ui::DataControl* TripGroupRowsForm::data() const {
    return dataControl(QStringLiteral("VezetoData"));
}

ui::DataGrid* TripGroupRowsForm::grid() const {
    return child<ui::DataGrid>(QStringLiteral("DBGrid1"));
}

QLineEdit* TripGroupRowsForm::textBox() const {
    return child<QLineEdit>(QStringLiteral("Text1"));
}

Recordset* TripGroupRowsForm::rowSet() const {
    Recordset* set = data() ? data()->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

void TripGroupRowsForm::onCreate() {
    // The date of the run's first opening; later openings show it again.
    m_firstOpeningDate = formatDate(todaySerial());
}

void TripGroupRowsForm::onLoad() {
    child<QLabel>(QStringLiteral("Label6"))->setText(m_firstOpeningDate);
    connect(child<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &TripGroupRowsForm::okCommand);
    const std::pair<const char*, void (TripGroupRowsForm::*)()> items[] = {
        {"Frissites", &TripGroupRowsForm::refreshCommand},
        {"UjAdat", &TripGroupRowsForm::newRowCommand},
        {"Torlés", &TripGroupRowsForm::deleteCommand},
        {"Kilepes", &TripGroupRowsForm::exitCommand}};
    // The names are read as UTF-8 because Torlés holds an accented letter, and child would not
    // find it otherwise.
    for (const auto& [name, command] : items)
        connect(child<QAction>(QString::fromUtf8(name)), &QAction::triggered, this, command);
}

void TripGroupRowsForm::onActivate() {
    ui::Seam& seam = ui::Seam::current();
    const QString group = programValues().CurrentTripGroupId;
    // Without a group there is nothing to list rows by, so the window tells the user and leaves
    // again before a query is built.
    if (group.isEmpty()) {
        seam.setBusyPointer(false);
        seam.showNotice(QStringLiteral("Csoportazonosító nélkül nem lehet személyt felvinni!"),
                        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! Kezelői hiba! Válasszon utat először!"));
        exitCommand();
        return;
    }
    DataSource& source = data()->dataSource();
    source.setRecordSource(QStringLiteral("select * from ") + m_kind.table +
                           QStringLiteral(" where ") + kGroupField + QStringLiteral(" = ") +
                           singleQuoted(group));
    const Status refreshed = data()->refresh();
    grid()->refresh();
    if (!refreshed) {
        showFailure(refreshed);
        return;
    }
    // Reached after a good refresh, so rowSet is taken as open. The add runs when the user has no
    // row of the group, and the focus moves when it succeeded.
    if (!registers::hasRowForUser(*rowSet(), m_kind.table, m_kind.textField) && addGroupRow())
        textBox()->setFocus();
}

bool TripGroupRowsForm::addGroupRow() {
    Recordset* set = rowSet();
    if (!set) {
        showFailure(data()->dataSource().lastError());
        return false;
    }
    // The row is stored with its group at once: a row without a group is never listed again.
    Status status = set->addNew();
    if (status)
        status = set->setField(kGroupField, Value::text(programValues().CurrentTripGroupId));
    if (status)
        status = set->update();
    // A failed update can leave the set in adding mode; moving to a stored row drops the
    // unfinished one, and status keeps the failure for the message.
    if (!status && set->editMode() == Recordset::EditMode::Adding && set->recordCount() > 0)
        (void)set->moveLast();
    if (status)
        status = set->moveLast();
    // The new row is its maker's until it is stored or left.
    if (status)
        (void)data()->dataSource().holdNewRow();
    grid()->refresh();
    if (!status)
        showFailure(status);
    return status.ok();
}

bool TripGroupRowsForm::storeEdit() {
    DataSource& source = data()->dataSource();
    Recordset* set = rowSet();
    // True means that nothing typed stands in the way: no set, no pending edit, or a row found
    // gone whose typing was dropped.
    if (!set || !source.hasPendingEdit() || registers::dropTypingForGoneRow(source))
        return true;
    Status status = set->edit();
    if (status)
        status = set->update();
    if (!status) {
        showFailure(status);
        return false;
    }
    return true;
}

void TripGroupRowsForm::okCommand() {
    Recordset* set = rowSet();
    if (!set || set->recordCount() == 0)
        return;
    if (textBox()->text().isEmpty()) {
        ui::Seam::current().beep();
        textBox()->setFocus();
        return;
    }
    // Kept because the refresh may leave another row in the box; the find below uses it, and with
    // two rows of the same text it stops at the first.
    const QString text = textBox()->text();
    if (!storeEdit())
        return;
    const Status refreshed = data()->refresh();
    grid()->refresh();
    set = rowSet();
    if (!refreshed || !set) {
        showFailure(refreshed);
        return;
    }
    (void)set->findFirst(QLatin1Char('[') + m_kind.textField + QStringLiteral("] = ") +
                         singleQuoted(text));
}

void TripGroupRowsForm::refreshCommand() {
    if (!storeEdit())
        return;
    const Status refreshed = data()->refresh();
    grid()->refresh();
    if (!refreshed)
        showFailure(refreshed);
}

void TripGroupRowsForm::newRowCommand() {
    // Adding a row leaves the current one, so its typing is stored first; on a failure no row is
    // added.
    if (!storeEdit())
        return;
    addGroupRow();
}

void TripGroupRowsForm::deleteCommand() {
    // The grid is redrawn when DeleteLockedRow reports true; otherwise the list is left as it is.
    if (rowSet() && DeleteLockedRow(data()->dataSource()))
        grid()->refresh();
}

void TripGroupRowsForm::exitCommand() {
    // The row's typed values are written first; when they cannot be, the user sees why and
    // keeps the window with the values (a close of the frame asks first).
    if (rowSet() && !storeEdit() && !dropTypingOrStay(data()->dataSource()))
        return;
    // Reached when there was nothing to store, the store succeeded, or dropTypingOrStay let the
    // typing go.
    clearExitOnClose();
    finishExit({"VezetoData"});
}

} // namespace vantor::trips
