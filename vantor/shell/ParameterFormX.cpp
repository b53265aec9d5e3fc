/*
 * Edits the settings tables through data-bound grids and carries the stored rows into
 * programValues(). Each activation runs prepareRows(), so that the thresholds, paths and per-diem
 * grids have a row to stand on. The OK and exit commands both store typed values by moving the
 * set's position, not by an explicit save. Exit then reads the rows back, which is why storing
 * comes before reading there, and closes through finishExit().
 */
#include "ParameterFormX.h"

#include "ui_ParameterFormX.h"

#include "HelpFormX.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QItemSelectionModel>

#include <cmath>
#include <limits>

namespace vantor::shell {

namespace {

// addRow() fills positions 0 to 9 with zero in a new thresholds row; the start-up reads the same
// positions.
constexpr int kThresholdFields = 10;

// The open set of a data control, or nullptr with the reason in *status.
Recordset* openSet(ui::DataControl* control, Status* status) {
    // *status is written only on failure. The control's own last error is preferred, and the
    // general message serves when there is none or the control itself is null.
    Recordset* set = control ? control->recordset() : nullptr;
    if (set && set->isOpen())
        return set;
    *status = control && !control->dataSource().lastError().ok()
                  ? control->dataSource().lastError()
                  : Status(ErrNoRecordset, QStringLiteral("Az adatforrás nincs megnyitva."));
    return nullptr;
}

// A null control, a missing set, a closed set and an empty one all count as having no rows, so
// callers skip that table without a message.
bool hasRows(ui::DataControl* control) {
    Recordset* set = control ? control->recordset() : nullptr;
    return set && set->isOpen() && set->recordCount() > 0;
}

Status addRow(Recordset& set, const Value& fill, int fields) {
    if (Status s = set.addNew(); !s)
        return s;
    // With fields 0 the loop does nothing and the row is stored with no field set, as the paths
    // and per-diem tables need it.
    for (int position = 0; position < fields; ++position)
        if (Status s = set.setField(position, fill); !s)
            return s;
    return set.update();
}

// First and then last row: the move writes the pending edit of the row being left.
Status storeByMoves(Recordset& set) {
    if (Status s = set.moveFirst(); !s)
        return s;
    return set.moveLast();
}

// A whole-number setting through NullToZero; 0 when the value is no number or too large.
int16_t toInt16(const Value& value) {
    const auto number = NullToZero(value).toNumber();
    if (!number)
        return 0;
    // Rounds before the range check: 30.4 gives 30, while 40000 lies above 32767 and gives 0. The
    // negated comparison also turns away a NaN, which fails both tests.
    const double whole = std::nearbyint(*number);
    if (!(whole >= std::numeric_limits<int16_t>::min() &&
          whole <= std::numeric_limits<int16_t>::max()))
        return 0;
    return static_cast<int16_t>(whole);
}

QString textField(const Recordset& set, const QString& field) {
    Value value;
    // An unreadable field is passed over as empty text, so the caller sees no failure.
    if (!set.field(field, &value).ok())
        return QString();
    return NullToText(value).toDisplayText();
}

} // namespace

ParameterFormX::ParameterFormX() = default;
// Defined here because the header only forward-declares Ui::ParameterFormX, and unique_ptr needs
// the complete type to delete it.
ParameterFormX::~ParameterFormX() = default;

void ParameterFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::ParameterFormX>();
    m_ui->setupUi(form);
}

// Frees the struct of widget pointers, not the widgets, which belong to the form. m_ui is null
// from here until the next setupForm().
void ParameterFormX::releaseForm() {
    m_ui.reset();
}

// Each command has a menu action and a button, and both are connected to the same slot.
void ParameterFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    connect(m_ui->command1, &QAction::triggered, this, &ParameterFormX::okCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &ParameterFormX::okCommand);
    connect(m_ui->Segedlet, &QAction::triggered, this, &ParameterFormX::helpCommand);
    connect(m_ui->Command4, &QPushButton::clicked, this, &ParameterFormX::helpCommand);
    connect(m_ui->Kilepes, &QAction::triggered, this, &ParameterFormX::exitCommand);
    connect(m_ui->Command3, &QPushButton::clicked, this, &ParameterFormX::exitCommand);
}

void ParameterFormX::onActivate() {
    if (Status s = prepareRows(); !s)
        showFailure(s);
}

// The thresholds get their row of zeros and the paths their empty row when missing; the
// per-diem table keeps its last row only (the start-up reads the last one). Each ends on its
// last row; the unit rows are left alone.
Status ParameterFormX::prepareRows() {
    Status status;
    Recordset* thresholds = openSet(m_ui->ParameterData, &status);
    if (!thresholds)
        return status;
    if (thresholds->recordCount() == 0) {
        if (Status s = addRow(*thresholds, Value::int16(0), kThresholdFields); !s)
            return s;
    }
    if (Status s = thresholds->moveLast(); !s)
        return s;

    Recordset* paths = openSet(m_ui->PathData, &status);
    if (!paths)
        return status;
    if (paths->recordCount() == 0) {
        if (Status s = addRow(*paths, Value(), 0); !s)
            return s;
    }
    if (Status s = paths->moveLast(); !s)
        return s;

    Recordset* perDiem = openSet(m_ui->EgyebData, &status);
    if (!perDiem)
        return status;
    if (perDiem->recordCount() == 0) {
        if (Status s = addRow(*perDiem, Value(), 0); !s)
            return s;
    }
    // Each pass removes the first row: of three rows two passes take the first two, and the third
    // remains.
    while (perDiem->recordCount() > 1) {
        if (Status s = perDiem->moveFirst(); !s)
            return s;
        // The grid lets go of its current cell first, so that the removal of the row it shows
        // does not make it move the set to a neighbouring row meanwhile.
        m_ui->DBGrid4->selectionModel()->clearCurrentIndex();
        if (Status s = perDiem->deleteRow(); !s)
            return s;
    }
    return perDiem->moveLast();
}

// The thresholds are stored before the paths, and a failure in either ends the command with the
// later tables untouched. The focus stays on the last grid handled, so on DBGrid2 when both tables
// have rows. The per-diem row is stored without touching its grid.
void ParameterFormX::okCommand() {
    const std::pair<ui::DataControl*, ui::DataGrid*> shown[] = {
        {m_ui->ParameterData, m_ui->DBGrid1}, {m_ui->PathData, m_ui->DBGrid2}};
    for (const auto& [control, grid] : shown) {
        if (!hasRows(control))
            continue;
        if (Status s = storeByMoves(*control->recordset()); !s) {
            showFailure(s);
            return;
        }
        grid->refresh();
        grid->setFocus();
    }
    if (hasRows(m_ui->EgyebData)) {
        if (Status s = storeByMoves(*m_ui->EgyebData->recordset()); !s)
            showFailure(s);
    }
}

void ParameterFormX::helpCommand() {
    // The topic is set before the modal call, so that it is already in place when the help window
    // opens.
    programValues().HelpTopicForm = QStringLiteral("GkParameterFormX");
    openModal(ui::WindowRegistry::instance().get<HelpFormX>(), ui::CallAttitude::Stay);
}

// Takes the tables over in a fixed order: thresholds with the unit, then paths, then per-diem. An
// early return keeps the window from closing, but values assigned up to that point stay assigned.
void ParameterFormX::exitCommand() {
    clearExitOnClose();
    ProgramValues& values = programValues();
    values.MotWarningDays = 0;

    if (hasRows(m_ui->ParameterData)) {
        Recordset& thresholds = *m_ui->ParameterData->recordset();
        // When the row cannot be stored, dropTypingOrStay() decides: false ends the command here,
        // true goes on with what the set holds.
        if (Status s = storeByMoves(thresholds); !s) {
            showFailure(s);
            if (!dropTypingOrStay(m_ui->ParameterData->dataSource()))
                return;
        }
        // Only position 0 is taken over here. The other thresholds reach the program values
        // through loadThresholds() at the main window's next start-up pass.
        Value days;
        if (Status s = thresholds.field(0, &days); !s) {
            showFailure(s);
            return;
        }
        values.MotWarningDays = toInt16(days);

        // Cleared first, so the unit stays empty unless Check1 is ticked and the units set stands
        // on a row. The row chosen is the set's current one, and position 1 of it is taken.
        values.DefaultUnit.clear();
        Recordset* units = m_ui->MennyData->recordset();
        if (units && units->isOpen() && units->recordCount() > 0 && units->hasCurrentRow() &&
            !units->eof() && m_ui->Check1->isChecked()) {
            Value unit;
            if (units->field(1, &unit).ok())
                values.DefaultUnit = NullToText(unit).toDisplayText();
        }
    }

    if (hasRows(m_ui->PathData)) {
        Recordset& paths = *m_ui->PathData->recordset();
        if (Status s = storeByMoves(paths); !s) {
            showFailure(s);
            if (!dropTypingOrStay(m_ui->PathData->dataSource()))
                return;
        }
        values.DokmarPath = textField(paths, QStringLiteral("DokmarPath"));
        values.VoltrinPath = textField(paths, QStringLiteral("VoltrinPath"));
    }

    // From here on every failure is passed over.
    if (hasRows(m_ui->EgyebData)) {
        // A failed move only beeps, and the fields are still tried. A null or non-numeric rate
        // leaves the earlier DailyAllowanceRate in force, while the currency is replaced whenever
        // its field can be read.
        Recordset& perDiem = *m_ui->EgyebData->recordset();
        if (!perDiem.moveLast().ok())
            ui::Seam::current().beep();
        Value rate;
        if (perDiem.field(0, &rate).ok() && !rate.isNull()) {
            if (const auto number = rate.toNumber())
                values.DailyAllowanceRate = *number;
        }
        Value currency;
        if (perDiem.field(1, &currency).ok())
            values.DailyAllowanceCurrency = NullToText(currency).toDisplayText();
    }

    finishExit({"EgyebData", "PathData", "ParameterData"});
}

} // namespace vantor::shell
