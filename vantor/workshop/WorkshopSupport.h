#pragma once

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

// The open set of a data control, or nullptr when it has none.
Recordset* openSet(ui::DataControl* control);
// True when the set holds rows and one of them is current (not past either end).
bool hasCurrentRow(ui::DataControl* control);
// Writes the pending edit of the bound controls into the current row at once, as a move off
// the row would; nothing to do without a pending edit.
Status storePendingEdit(DataSource& source);
// A field of the current row; Null when there is no current row or no such field.
Value currentField(ui::DataControl* control, const QString& field);
// A text as a literal of the layer's SQL: between single quotes, single quotes doubled.
QString sqlText(const QString& text);
// Appends one row to a window's activity log: its name, action, key and the tag "Vantor".
// When the window's log is closed (or gone with the window), the row goes through a log
// opened for it alone.
void logAction(ui::DataControl* log, const QString& formName, const QString& action,
               const Value& key, bool beepOnFailure);

// Makes a button the window's default button for a box that does not take Enter itself:
// Return or Enter in the box clicks the button.
void pressOnEnter(QWidget* box, QAbstractButton* button);
// A command button's colour: white at rest, green while its command runs.
void showRunning(QAbstractButton* button, bool running);
// Today's date as report titles write it.
QString todayText();

} // namespace vantor::workshop
