#pragma once

#include "RegisterSupport.h"

#include "core/Value.h"
#include "recordset/Status.h"

#include <QString>

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::ui {
class DataControl;
} // namespace vantor::ui

class QAbstractButton;
class QWidget;

namespace vantor::workshop {

// The record helpers of the registers serve here as well.
using registers::hasCurrentRow;
using registers::openSet;
using registers::storePendingEdit;
using registers::todayText;

// Stores the typing of the current row as a move off it would (storePendingEdit()). Typing left
// with no row to go to (another user deleted the row it was typed into) is dropped, and the
// failure returned says that nothing was stored.
Status storeTypingOfRow(DataSource& source);

// A field of the current row; Null when there is no current row or no such field.
Value currentField(ui::DataControl* control, const QString& field);
// A text as a literal of the layer's SQL: between single quotes, single quotes doubled.
QString sqlText(const QString& text);
// Appends one row to a window's activity log: its name, action, key and the tag "Vantor".
// When the window's log is closed (or gone with the window), the row goes through a log
// opened for it alone.
void logAction(ui::DataControl* log, const QString& formName, const QString& action,
               const Value& key, bool beepOnFailure);

// A command button's colour: white at rest, green while its command runs.
void showRunning(QAbstractButton* button, bool running);

} // namespace vantor::workshop
