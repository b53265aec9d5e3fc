/*
 * Helpers for storing typed edits, reading fields, quoting SQL text, logging actions and colouring
 * buttons. They keep no state between calls. Those that take a control reach its set through
 * openSet() and test for null first: a field read then gives Null, and logging turns to a source
 * of its own.
 */
#include "WorkshopSupport.h"

#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

#include <QAbstractButton>

namespace vantor::workshop {

Status storeTypingOfRow(DataSource& source) {
    Recordset* set = source.recordset();
    // Adding is exempt: a new row may have no current row either, yet its typing still has to
    // reach storePendingEdit().
    if (set && set->isOpen() && !set->hasCurrentRow() && source.hasPendingEdit() &&
        set->editMode() != Recordset::EditMode::Adding) {
        source.dropPendingEdit();
        return typingOfDeletedRowLost();
    }
    return storePendingEdit(source);
}

Value currentField(ui::DataControl* control, const QString& field) {
    Recordset* set = openSet(control);
    Value value = Value::null();
    if (!set || !set->hasCurrentRow() || !set->field(field, &value))
        return Value::null();
    return value;
}

// For example, it's becomes 'it''s', so the inner quote does not end the literal.
QString sqlText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

void logAction(ui::DataControl* log, const QString& formName, const QString& action,
               const Value& key, bool beepOnFailure) {
    LogEntry entry;
    entry.action = action;
    entry.formName = formName;
    entry.key = key;
    entry.source = QStringLiteral("Vantor");
    entry.beepOnFailure = beepOnFailure;
    if (log && openSet(log)) {
        (void)LogActivity(log->dataSource(), entry);
        return;
    }
    // The window has closed its log already (a command that ended in the exit): a log of
    // its own writes the row.
    DataSource own(QStringLiteral("RegisztData"));
    // LogActivity() never runs when the log cannot be opened, so the beep for that case is given
    // here.
    if (openActivityLog(own))
        (void)LogActivity(own, entry);
    else if (beepOnFailure)
        ui::Seam::current().beep();
}

void showRunning(QAbstractButton* button, bool running) {
    if (button)
        ui::setBackColor(button, running ? QColor(0, 255, 0) : QColor(255, 255, 255));
}

} // namespace vantor::workshop
