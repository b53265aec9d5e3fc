#pragma once

#include "core/Value.h"
#include "recordset/Status.h"

#include <QString>

namespace vantor {

class DataSource;

// Which positions of a log row are written.
enum class LogForm {
    Full,  // positions 0 to 9
    Short, // positions 2 to 6 (the partners master, the record-keeper window)
    Audit, // positions 0 to 6 (the article master's rows in regiszt.mdb)
};

// One row of the activity log.
struct LogEntry {
    LogForm form = LogForm::Full;
    QString action{};   // position 4: the action text of the command
    QString formName{}; // position 7: the window's name as the log knows it
    // Position 8: the key of the record on screen through NullToZero; Empty or Null stores an
    // empty value.
    Value key = Value::int32(0);
    QString source{}; // position 9: the window's source tag
    // Beep once when the row cannot be stored.
    bool beepOnFailure = false;
};

// Points a window's log data source at the table Regisztrálás of Regiszt.nlb (audit: of
// regiszt.mdb) and opens it. A failure leaves the data source without a set; LogActivity then
// drops each row.
Status openActivityLog(DataSource& log, bool audit = false);

// The source tag of the kilometre register and the queries window: "Vantor- Vr" and the
// release digits.
QString releaseSourceTag();

// Appends one row to the log data source at once: today's date, the time of day, the action,
// the current directory (as much of it as the column holds) and the permission level, with the
// entry's other positions as its form says. A row that cannot be stored is dropped (with a beep
// when asked) and its failure returned; it never asks the user anything, so the caller's action
// always goes on. After a stored row the log stands on it.
Status LogActivity(DataSource& log, const LogEntry& entry);

} // namespace vantor
