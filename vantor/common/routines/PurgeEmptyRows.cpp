/*
 * Finds and deletes rows whose name fields are missing, either by walking a recordset row by row
 * or, when a table is named, by SQL inside one write transaction. PurgeEmptyRows asks the user,
 * goes to the first row and then picks the way; purgeByStatements opens the transaction in which
 * deleteNamelessRows works and requeries the set afterwards. The missing-name rule stands twice,
 * in isMissing for values read from a row and in namelessCondition as SQL, so a change to one has
 * to be made in the other.
 */
#include "routines/PurgeEmptyRows.h"

#include "db/Schema.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "routines/Failure.h"

#include <QStringList>

namespace vantor {

namespace {

bool isMissing(const Value& value, MissingName rule) {
    // A value without content counts only under NullOrEmptyText, while a text of length zero
    // counts under both rules. With EmptyText a Null name therefore returns false here and its row
    // stays.
    if (value.isNull() || value.isEmpty())
        return rule == MissingName::NullOrEmptyText;
    return value.kind() == Value::Kind::Text && value.asText().isEmpty();
}

bool isNameless(const Recordset& set, const QStringList& fields, MissingName rule) {
    // One missing field is enough. A field that cannot be read is passed over, so a failed read
    // alone does not get a row deleted.
    for (const QString& field : fields) {
        Value value;
        if (set.field(field, &value) && isMissing(value, rule))
            return true;
    }
    return false;
}

// The check by statements (options.table), from the first row that the walk would visit.
void purgeByStatements(Recordset& set, const PurgeEmptyRowsOptions& options, int total,
                       PurgeOutcome* outcome) {
    // One commit for the whole check; begun after the user's Yes, so that no question waits
    // while the file is held.
    Status status;
    {
        // The block ends the transaction before the failure message and the requery below, so the
        // file is not held while the user reads.
        WriteTransaction transaction(set.database());
        status = transaction.status();
        if (status)
            status = deleteNamelessRows(*set.database(), options.table, options, &outcome->deleted);
        if (status)
            status = transaction.commit();
    }
    // The count may already be set when the commit fails, so it goes back to 0 to agree with the
    // table.
    if (!status) {
        outcome->deleted = 0;
        outcome->status = status;
        showFailure(status);
    }
    (void)set.requery();
    if (options.progress)
        options.progress(total, total);
}

} // namespace

// Joins one test per field with OR: the fields code and name under EmptyText give code = ''
// COLLATE NOCASE OR name = '' COLLATE NOCASE, each name quoted. The result has no outer brackets,
// so a caller adding an AND must bracket it.
QString namelessCondition(const PurgeEmptyRowsOptions& options) {
    QStringList missing;
    for (const QString& field : options.nameFields) {
        const QString column = db::quoteIdentifier(field);
        // NOCASE folds ASCII letters only, so just the empty text equals ''; it is the
        // collation of the name columns' indexes.
        const QString empty = column + QStringLiteral(" = '' COLLATE NOCASE");
        missing << (options.missing == MissingName::NullOrEmptyText
                        ? QStringLiteral("(%1 IS NULL OR %2)").arg(column, empty)
                        : empty);
    }
    // Without name fields the condition is the constant 0, false for each row, so nothing is
    // deleted.
    return missing.isEmpty() ? QStringLiteral("0") : missing.join(QStringLiteral(" OR "));
}

Status queryRowIds(const Database& database, const QString& query, std::vector<long long>* rowIds) {
    rowIds->clear();
    db::DbError error;
    db::Statement stmt = database.connection().prepare(query, &error);
    if (!stmt.valid())
        return Status(ErrEngine, error.message);
    db::Statement::Step step;
    while ((step = stmt.step()) == db::Statement::Step::Row)
        rowIds->push_back(stmt.columnInt64(0));
    // The loop ends both at the last row and on an error; only this test tells them apart. After
    // an error the ids read so far stay in the vector, so callers must look at the status first.
    if (step == db::Statement::Step::Error)
        return Status(ErrEngine, stmt.error().message);
    return {};
}

Status deleteNamelessRows(Database& database, const QString& table,
                          const PurgeEmptyRowsOptions& options, int* deleted) {
    *deleted = 0;
    const db::TableInfo* info = database.table(table);
    if (!info)
        return Status(ErrTableNotFound, QStringLiteral("Nem található a tábla: ") + table);
    // The ids are gathered completely before the first delete, so the query is not reading the
    // table while its rows go.
    std::vector<long long> rows;
    if (Status s =
            queryRowIds(database,
                        QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                            .arg(db::quoteIdentifier(info->name), namelessCondition(options)),
                        &rows);
        !s)
        return s;
    int locked = 0;
    const Status status = database.deleteRows(info->name, rows, &locked);
    *deleted = database.rowsAffected();
    if (options.lockBeforeDelete) {
        for (int i = 0; i < locked; ++i)
            ui::Seam::current().beep();
    }
    return status;
}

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
    // Taken once before the walk, because deletions may change the set's count and the progress
    // needs a fixed end.
    const int total = set->recordCount();
    if (options.progress)
        options.progress(0, total);
    // Done before the choice of way, so a set that cannot reach its first row stops the check by
    // statements too.
    if (Status s = set->moveFirst(); !s) {
        seam.setBusyPointer(false);
        outcome.result = PurgeResult::FirstRowFailed;
        outcome.status = s;
        return outcome;
    }
    if (!options.table.isEmpty()) {
        outcome.result = PurgeResult::Checked;
        purgeByStatements(*set, options, total, &outcome);
        seam.setBusyPointer(false);
        return outcome;
    }
    int examined = 0;
    while (!set->eof()) {
        bool deleted = false;
        if (isNameless(*set, options.nameFields, options.missing)) {
            // Judged again under the row's lock: a row another user changed since the walk
            // read it (named it, or began to fill it) is theirs and stays.
            const bool began = set->editMode() == Recordset::EditMode::None;
            // An edit already open on the row is used as it stands and is not cancelled below; the
            // comparison with another user's change is made only for an edit begun here.
            if (!(began ? set->edit() : Status())) {
                if (options.lockBeforeDelete)
                    seam.beep();
            } else if (!(began && set->rowChangedElsewhere()) &&
                       isNameless(*set, options.nameFields, options.missing)) {
                deleted = set->deleteRow().ok();
            }
            // Ends the edit begun here on each path, so that the walk does not carry it into
            // moveNext.
            if (began)
                set->cancelEdit();
        }
        // A row whose delete failed counts as kept: it is not added to the total and keptRow sees
        // it.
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
