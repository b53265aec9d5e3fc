#include "ArticleImport.h"

#include "db/Schema.h"
#include "recordset/Conversion.h"
#include "recordset/Database.h"

namespace vantor::articles {

namespace {

const QString kTable = QStringLiteral("Cikkszám");
const QStringList kRequired = {QStringLiteral("cikkszám"), QStringLiteral("megnevezés"),
                               QStringLiteral("mennyiségi egység")};

bool isBlank(const Value& value) {
    return value.isNull() || value.isEmpty() ||
           (value.kind() == Value::Kind::Text && value.asText().trimmed().isEmpty());
}

} // namespace

ImportColumns mapImportColumns(Database& database, const std::vector<Value>& header) {
    ImportColumns columns;
    const db::TableInfo* table = database.table(kTable);
    std::vector<bool> taken(table ? table->columns.size() : 0, false);
    for (const Value& cell : header) {
        const QString name = cell.toDisplayText().trimmed();
        const int named = table && !name.isEmpty() ? table->columnIndex(name) : -1;
        int field = -1;
        if (named < 0) {
            if (!name.isEmpty())
                columns.leftOut << name;
        } else if (table->columns[named].rowIdAlias) {
            columns.counters << name;
        } else if (taken[named]) {
            columns.repeated << name;
        } else {
            field = named;
            taken[named] = true;
        }
        columns.fieldOfColumn.push_back(field);
    }
    for (const QString& required : kRequired) {
        const int position = table ? table->columnIndex(required) : -1;
        if (position < 0 || !taken[position])
            columns.missingRequired << required;
    }
    return columns;
}

Status importArticles(Database& database, const Sheet& sheet, const ImportColumns& columns,
                      ImportCounts* counts) {
    *counts = {};
    const db::TableInfo* table = database.table(kTable);
    if (!table)
        return Status(ErrTableNotFound, QStringLiteral("Nem található a Cikkszám tábla."));
    std::vector<int> used; // sheet columns that map to a field
    QString names;
    QString marks;
    for (size_t c = 0; c < columns.fieldOfColumn.size(); ++c) {
        const int field = columns.fieldOfColumn[c];
        if (field < 0)
            continue;
        used.push_back(static_cast<int>(c));
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                 db::quoteIdentifier(table->columns[field].name);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    std::vector<int> required;
    for (const QString& name : kRequired)
        required.push_back(table->columnIndex(name));

    WriteTransaction transaction(database.shared_from_this());
    if (!transaction.status())
        return transaction.status();
    db::DbError error;
    db::Statement insert;
    if (!used.empty()) {
        insert = database.connection().prepare(QStringLiteral("INSERT INTO \"Cikkszám\" (") +
                                                   names + QStringLiteral(") VALUES (") + marks +
                                                   QStringLiteral(")"),
                                               &error);
        if (!insert.valid())
            return Status(ErrEngine, error.message);
    }
    ImportCounts result;
    std::vector<Value> values(used.size());
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        const std::vector<Value>& row = sheet.rows[r];
        if (std::all_of(row.begin(), row.end(), isBlank))
            continue;
        bool ok = !used.empty();
        std::vector<bool> present(table->columns.size(), false);
        for (size_t i = 0; ok && i < used.size(); ++i) {
            const int c = used[i];
            const int field = columns.fieldOfColumn[c];
            const Value cell = c < static_cast<int>(row.size()) ? row[c] : Value::null();
            const Value typed =
                cell.kind() == Value::Kind::Text ? Value::text(cell.asText().trimmed()) : cell;
            present[field] = !isBlank(typed);
            ok = convertForField(table->columns[field], isBlank(typed) ? Value::null() : typed,
                                 true, &values[i])
                     .ok();
        }
        for (const int field : required)
            ok = ok && field >= 0 && present[field];
        if (!ok) {
            ++result.skipped;
            continue;
        }
        insert.reset();
        if (!insert.bindAll(values) || insert.step() != db::Statement::Step::Done)
            return Status(ErrEngine, insert.error().message);
        ++result.imported;
    }
    if (Status s = transaction.commit(); !s)
        return s;
    *counts = result;
    return {};
}

} // namespace vantor::articles
