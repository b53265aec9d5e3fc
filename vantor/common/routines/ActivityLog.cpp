/*
 * Writes rows into the table Regisztrálás through a data source that the caller owns:
 * openActivityLog points it at one of two database files and reads it, and LogActivity then adds
 * one row per call. writeRow gathers the values by field position before it begins the new row, so
 * which positions are written is settled in one place. Failures travel back as a Status without a
 * message to the user.
 */
#include "routines/ActivityLog.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "ui/Seam.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace vantor {

namespace {

// These numbers go straight to setField and fieldName, so they must follow the field order of the
// set.
enum Position {
    Text1 = 0,
    Text2 = 1,
    Date = 2,
    Time = 3,
    Action = 4,
    Folder = 5,
    Permission = 6,
    FormName = 7,
    Key = 8,
    Source = 9,
};

// A text cut to what the log's column holds: a data folder deeper than the column is wide
// must not cost the row.
QString fitted(const Recordset& set, int position, const QString& text) {
    const std::shared_ptr<Database>& database = set.database();
    const db::TableInfo* table =
        database ? database->table(QStringLiteral("Regisztrálás")) : nullptr;
    // The width is looked up by field name, not by position. An unknown table or column, or a
    // width of 0, leaves the text whole; with a width of 50, a path of 60 characters keeps its
    // first 50.
    const int column = table ? table->columnIndex(set.fieldName(position)) : -1;
    const int width = column >= 0 ? table->columns[column].maxLength : 0;
    return width > 0 && text.size() > width ? text.left(width) : text;
}

Status writeRow(Recordset& set, const LogEntry& entry) {
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight: a serial of 45000.75 is stored as day 45000 and time 0.75.
    const QDateTime now = QDateTime::currentDateTime();
    const double serial = dateSerial(now.date(), now.time());
    const double day = std::floor(serial);
    std::vector<std::pair<int, Value>> values;
    if (entry.form != LogForm::Short) {
        values.emplace_back(Text1, Value::text(QString()));
        values.emplace_back(Text2, Value::text(QString()));
    }
    values.emplace_back(Date, Value::date(day));
    values.emplace_back(Time, Value::date(serial - day));
    values.emplace_back(Action, Value::text(entry.action));
    values.emplace_back(Folder, Value::text(fitted(set, Folder, QDir::currentPath())));
    values.emplace_back(Permission, Value::int16(programValues().PermissionLevel));
    if (entry.form == LogForm::Full) {
        values.emplace_back(FormName, Value::text(entry.formName));
        values.emplace_back(Key, entry.key.isEmpty() ? Value::null() : entry.key);
        values.emplace_back(Source, Value::text(entry.source));
    }
    if (Status s = set.addNew(); !s)
        return s;
    for (const auto& [position, value] : values)
        if (Status s = set.setField(position, value); !s)
            return s;
    return set.update();
}

} // namespace

Status openActivityLog(DataSource& log, bool audit) {
    log.setDatabaseName(audit ? QStringLiteral("regiszt.mdb") : QStringLiteral("Regiszt.nlb"));
    log.setRecordSource(QStringLiteral("Regisztrálás"));
    return log.refresh();
}

QString releaseSourceTag() {
    return QStringLiteral("Vantor- Vr") + programValues().ReleaseDigits;
}

Status LogActivity(DataSource& log, const LogEntry& entry) {
    Recordset* set = log.recordset();
    // The status is kept before the move below, whose own result is ignored, so the caller learns
    // how the store itself went.
    const Status status =
        set ? writeRow(*set, entry)
            : Status(ErrNoRecordset, QStringLiteral("A naplótábla nincs megnyitva."));
    // Leaving an unstored new row drops it; after a stored one the log stands on it.
    if (set)
        set->moveLast();
    if (!status && entry.beepOnFailure)
        ui::Seam::current().beep();
    return status;
}

} // namespace vantor
