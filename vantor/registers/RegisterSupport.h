#pragma once

#include "recordset/Status.h"

#include <QString>

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::ui {
class DataControl;
} // namespace vantor::ui

namespace vantor::registers {

// The open set of a data control, or nullptr when it has none.
Recordset* openSet(ui::DataControl* control);
// True when the data control's set is open and holds at least one row.
bool hasRows(ui::DataControl* control);
// True when the set holds rows and a row is current (not past either end).
bool hasCurrentRow(ui::DataControl* control);
// Writes the pending edit of the bound controls into the current row at once (the write a
// move off the row makes); nothing to do without a pending edit. Like a move, it drops an edit
// of only computed values when another user holds the row.
Status storePendingEdit(DataSource& source);
// The first step of a command that works on stored rows: stores the typing as above, and when
// that fails tells why (the layer's text) and returns false, the typing kept in its boxes.
bool storeTypingOrTell(DataSource& source);
// Typing left in the bound controls for a row that another user deleted meanwhile has
// nowhere to go: it is dropped and the user is told, with the layer's text, that it was not
// stored. False when there was no such typing.
bool dropTypingForGoneRow(DataSource& source);
// Whether a set over a table holds a row for this user: any row but those whose text field is
// empty and that another user holds (the new rows other users are making; each user makes a
// first row of their own). The row the set itself holds is the user's.
bool hasRowForUser(const Recordset& set, const QString& table, const QString& textField);
// Today's date as the date labels show it.
QString todayText();

} // namespace vantor::registers
