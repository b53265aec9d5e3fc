#include "routines/PurgeEmptyRows.h"

#include "recordset/DataSource.h"

namespace vantor {

namespace {

bool isMissing(const Value& value, MissingName rule) {
    if (value.isNull() || value.isEmpty())
        return rule == MissingName::NullOrEmptyText;
    return value.kind() == Value::Kind::Text && value.asText().isEmpty();
}

bool isNameless(const Recordset& set, const QStringList& fields, MissingName rule) {
    for (const QString& field : fields) {
        Value value;
        if (set.field(field, &value) && isMissing(value, rule))
            return true;
    }
    return false;
}

} // namespace

PurgeOutcome PurgeEmptyRows(DataSource& source, const PurgeEmptyRowsOptions& options) {
    PurgeOutcome outcome;
    ui::Seam& seam = ui::Seam::current();
    Recordset* set = source.recordset();
    if (!set || set->recordCount() == 0)
        return outcome;
    if (options.ask && seam.showNotice(kFullCheckQuestion, options.icon, ui::NoticeButtons::YesNo,
                                       options.title) != ui::NoticeAnswer::Yes) {
        outcome.result = PurgeResult::Declined;
        return outcome;
    }
    seam.setBusyPointer(true);
    const int total = set->recordCount();
    if (options.progress)
        options.progress(0, total);
    if (Status s = set->moveFirst(); !s) {
        seam.setBusyPointer(false);
        outcome.result = PurgeResult::FirstRowFailed;
        outcome.status = s;
        return outcome;
    }
    int examined = 0;
    while (!set->eof()) {
        bool deleted = false;
        if (isNameless(*set, options.nameFields, options.missing)) {
            if (options.lockBeforeDelete && !set->edit())
                seam.beep();
            else
                deleted = set->deleteRow().ok();
        }
        if (deleted)
            ++outcome.deleted;
        else if (options.keptRow)
            options.keptRow(*set);
        ++examined;
        if (options.progress)
            options.progress(examined, total);
        // A row that cannot be left would hold the walk on it for ever.
        if (!set->moveNext())
            break;
    }
    seam.setBusyPointer(false);
    outcome.result = PurgeResult::Checked;
    return outcome;
}

} // namespace vantor
