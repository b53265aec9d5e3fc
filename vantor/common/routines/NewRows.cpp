#include "routines/NewRows.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "routines/Failure.h"

#include <optional>

namespace vantor {

namespace {

// A new row with the key and the empty name, stored and made current (the last row).
Status storeNewRow(Recordset& set, const QString& keyField, const Value& key,
                   const QString& nameField) {
    if (Status s = set.addNew(); !s)
        return s;
    Status status;
    if (!keyField.isEmpty())
        status = set.setField(keyField, key);
    if (status && !nameField.isEmpty())
        status = set.setField(nameField, Value::text(QString()));
    if (status)
        status = set.update();
    if (!status) {
        // Leaving the new row drops it.
        if (set.editMode() == Recordset::EditMode::Adding)
            set.moveLast();
        return status;
    }
    return set.moveLast();
}

// The highest whole-number key of a table + 1, as nextRecordKey() reads it.
Status readNextKey(Database& database, const QString& table, const QString& keyField,
                   int32_t* key) {
    // Descending order puts Null keys last, so the first row holds the highest key.
    const QString query =
        QStringLiteral("select top 1 [%1] from [%2] order by [%1] desc").arg(keyField, table);
    Status status;
    std::unique_ptr<Recordset> set = database.openRecordset(query, &status);
    if (!set)
        return status;
    if (set->recordCount() == 0) {
        *key = 1;
        return {};
    }
    Value highest;
    if (Status s = set->field(0, &highest); !s)
        return s;
    const std::optional<double> number = NullToZero(highest).toNumber();
    *key = static_cast<int32_t>(number.value_or(0)) + 1;
    return {};
}

std::function<void()>& newKeyListener() {
    static std::function<void()> listener;
    return listener;
}

void keyTaken() {
    if (newKeyListener())
        newKeyListener()();
}

// A commit that failed took the new row with it: the set forgets it and shows the rows stored.
void forgetRolledBackRow(DataSource& source, const std::function<void()>& refreshGrid) {
    source.endEdit();
    if (Recordset* reread = source.recordset())
        reread->requery();
    if (refreshGrid)
        refreshGrid();
}

// Begins the write transaction in which a new row's key is read and the row stored, and reads
// the table's next key in it: another program adding to the file waits for the transaction and
// then finds the key taken.
Status takeKeyInTransaction(const DataSource& source, const QString& table, const QString& keyField,
                            std::optional<WriteTransaction>* transaction, int32_t* key) {
    std::shared_ptr<Database> database = source.database();
    if (!database)
        return Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz."));
    transaction->emplace(database);
    if (Status s = (*transaction)->status(); !s)
        return s;
    if (Status s = readNextKey(*database, table, keyField, key); !s)
        return s;
    keyTaken();
    return {};
}

} // namespace

Status nextRecordKey(const DataSource& source, const QString& table, const QString& keyField,
                     int32_t* key) {
    Status status;
    std::shared_ptr<Database> database = source.database();
    if (!database)
        database = Database::open(source.databaseName(), &status);
    if (!database)
        return status;
    return readNextKey(*database, table, keyField, key);
}

std::function<void()> setNewKeyListener(std::function<void()> listener) {
    std::swap(newKeyListener(), listener);
    return listener;
}

void holdNewRow(DataSource& source) {
    // A lock that cannot be had leaves the row as any stored row: nothing to tell.
    (void)source.holdNewRow();
}

NextRecordIdResult NextRecordId(DataSource& source, const NextRecordIdOptions& options) {
    NextRecordIdResult result;
    const auto fail = [&](const Status& status) {
        result.status = status;
        if (options.reportFailure)
            showFailure(status);
        return result;
    };
    Recordset* set = source.recordset();
    if (!set)
        return fail(source.lastError().ok()
                        ? Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz."))
                        : source.lastError());
    // Moving writes an edit still pending in the bound controls before anything is re-read.
    if (set->recordCount() > 0) {
        for (auto move : {&Recordset::moveFirst, &Recordset::moveLast, &Recordset::moveFirst})
            if (Status s = (set->*move)(); !s)
                return fail(s);
    }
    std::optional<WriteTransaction> transaction;
    if (Status s = takeKeyInTransaction(source, options.table, options.keyField, &transaction,
                                        &result.key);
        !s)
        return fail(s);
    // When the set is read again after the store anyway, the new record source waits for that
    // one read: a large list is not read twice.
    const bool repointAfterStore = options.findAfterRequery && !options.recordSourceAfter.isEmpty();
    if (!options.recordSourceAfter.isEmpty() && !repointAfterStore) {
        source.setRecordSource(options.recordSourceAfter);
        const Status refreshed = source.refresh();
        if (options.refreshGrid)
            options.refreshGrid();
        if (!refreshed)
            return fail(refreshed);
        set = source.recordset();
    }
    if (Status s = storeNewRow(*set, options.keyField, Value::int32(result.key), options.nameField);
        !s)
        return fail(s);
    // The new row is found and held before the transaction ends: no other user sees it before
    // its maker holds it.
    Status findStatus;
    if (options.findAfterRequery) {
        if (repointAfterStore) {
            source.setRecordSource(options.recordSourceAfter);
            (void)source.refresh();
        } else {
            set->requery();
        }
        set = source.recordset();
        if (options.refreshGrid)
            options.refreshGrid();
        if (set) {
            set->moveLast();
            set->moveFirst();
            findStatus =
                set->findFirst(QStringLiteral("[%1] = %2").arg(options.keyField).arg(result.key));
            result.current = findStatus.ok() && !set->noMatch();
        }
    } else {
        result.current = set->hasCurrentRow();
    }
    if (result.current)
        holdNewRow(source);
    if (Status s = transaction->commit(); !s) {
        result.current = false;
        forgetRolledBackRow(source, options.refreshGrid);
        return fail(s);
    }
    result.stored = true;
    if (!findStatus && options.reportFailure)
        showFailure(findStatus);
    return result;
}

FirstRowResult EnsureFirstRow(DataSource& source, const EnsureFirstRowOptions& options) {
    Recordset* set = source.recordset();
    const auto fail = [&](const Status& status) {
        if (options.reportFailure)
            showFailure(status);
        return FirstRowResult::Failed;
    };
    if (!set)
        return fail(source.lastError().ok()
                        ? Status(ErrNoRecordset, QStringLiteral("Nincs rekordhalmaz."))
                        : source.lastError());
    if (set->recordCount() > 0) {
        // A move onto the row already current would let go of a new row its maker holds.
        if (options.moveToFirstRow && !(set->hasCurrentRow() && set->currentIndex() == 0))
            set->moveFirst();
        return FirstRowResult::HadRows;
    }
    if (!options.question.isEmpty()) {
        const ui::NoticeAnswer answer = ui::Seam::current().showNotice(
            options.question, options.icon, ui::NoticeButtons::YesNo, options.title);
        if (answer != ui::NoticeAnswer::Yes) {
            if (options.declined)
                options.declined();
            return FirstRowResult::Declined;
        }
        if (options.newRowCommand) {
            options.newRowCommand();
            return FirstRowResult::NewRowCommand;
        }
    }
    if (options.requeryFirst) {
        if (Status s = set->requery(); !s)
            return fail(s);
    }
    if (options.keyField.isEmpty()) {
        if (Status s = storeNewRow(*set, QString(), Value(), options.nameField); !s)
            return fail(s);
        holdNewRow(source);
        return FirstRowResult::Stored;
    }
    // The key is read and the row stored and held in one write transaction, as NextRecordId
    // does: another program making its first row at the same moment gets the next key.
    std::optional<WriteTransaction> transaction;
    int32_t key = 1;
    if (Status s = takeKeyInTransaction(source, set->tableName(), options.keyField, &transaction,
                                        &key);
        !s)
        return fail(s);
    if (Status s = storeNewRow(*set, options.keyField, Value::int32(key), options.nameField); !s)
        return fail(s);
    holdNewRow(source);
    if (Status s = transaction->commit(); !s) {
        forgetRolledBackRow(source, {});
        return fail(s);
    }
    return FirstRowResult::Stored;
}

Status StoreWithNewTripGroupId(const std::shared_ptr<Database>& database, const QString& table,
                               const QString& keyField,
                               const std::function<Status(const QString& key)>& store,
                               QString* key) {
    WriteTransaction transaction(database);
    if (Status s = transaction.status(); !s)
        return s;
    *key = NewTripGroupId(*database, table, keyField);
    keyTaken();
    if (Status s = store(*key); !s)
        return s;
    return transaction.commit();
}

} // namespace vantor
