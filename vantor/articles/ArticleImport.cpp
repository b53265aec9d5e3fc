/*
 * Imports the rows of a sheet as new articles. mapImportColumns() matches the header cells to
 * table fields, and importArticles() uses that mapping to check, complete and insert the rows
 * below the header. Both must therefore be given the same sheet. A row with a refused or missing
 * value is skipped and reported with its reason, while an engine error ends the whole import,
 * which runs in one transaction.
 */
#include "ArticleImport.h"

#include "ArticleFieldRules.h"
#include "ArticlePrices.h"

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

// fieldOfColumn gets one entry per header cell, -1 where the column is not imported, so its
// positions stay those of the sheet. Without the table, the named columns all end up in leftOut
// and the required fields are all reported missing.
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
            // This field is the row id itself, so it is left out of the insert and the engine
            // numbers the new article.
            columns.counters << name;
        } else if (taken[named]) {
            // The first column of a name wins: for the headers "cikkszám", "cikkszám" the second
            // maps to -1.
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

namespace {

// The gross prices the save works out: the field, and the net price and VAT it comes from.
struct DerivedGross {
    const char* gross;
    const char* net;
    const char* vat;
};
const DerivedGross kDerivedGross[] = {{"BRUTTO", "NETTO", "AFA"},
                                      {"BruttóSzervezésiDíj", "NettóSzervezésiDíj", "AFA"}};

// Whether the table holds an article of that number (compared as the number index compares).
Status numberExists(db::Statement& find, const Value& number, bool* exists) {
    find.reset();
    find.bind(1, number);
    const db::Statement::Step step = find.step();
    if (step == db::Statement::Step::Error)
        return Status(ErrEngine, find.error().message);
    *exists = step == db::Statement::Step::Row;
    return {};
}

} // namespace

// *counts is cleared first and filled after the commit, so a failed import reports nothing as
// imported.
Status importArticles(Database& database, const Sheet& sheet, const ImportColumns& columns,
                      ImportCounts* counts) {
    *counts = {};
    const db::TableInfo* table = database.table(kTable);
    if (!table)
        return Status(ErrTableNotFound, QStringLiteral("Nem található a Cikkszám tábla."));
    // For each i below used.size(), fields[i] is the field of sheet column used[i]; gross fields
    // the sheet lacks follow after those.
    std::vector<int> used;   // sheet columns that map to a field
    std::vector<int> fields; // the field of each inserted value: those columns', then derived
    for (size_t c = 0; c < columns.fieldOfColumn.size(); ++c) {
        if (const int field = columns.fieldOfColumn[c]; field >= 0) {
            used.push_back(static_cast<int>(c));
            fields.push_back(field);
        }
    }
    // slot indexes the inserted values, while net and vat index the table's columns.
    struct Derivation {
        int slot; // the gross price's place among the inserted values
        int net;
        int vat;
    };
    std::vector<Derivation> derivations;
    for (const DerivedGross& derived : kDerivedGross) {
        const int gross = table->columnIndex(QString::fromUtf8(derived.gross));
        const int net = table->columnIndex(QString::fromUtf8(derived.net));
        const int vat = table->columnIndex(QString::fromUtf8(derived.vat));
        if (gross < 0 || net < 0 || vat < 0)
            continue;
        auto slot = std::find(fields.begin(), fields.end(), gross);
        // A gross price the sheet already has keeps its slot, because a field may appear in the
        // INSERT just once. After push_back the old iterator may be invalid, so slot is taken
        // anew.
        if (slot == fields.end()) {
            fields.push_back(gross);
            slot = fields.end() - 1;
        }
        derivations.push_back({static_cast<int>(slot - fields.begin()), net, vat});
    }
    QString names;
    QString marks;
    for (const int field : fields) {
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                 db::quoteIdentifier(table->columns[field].name);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    std::vector<int> required;
    for (const QString& name : kRequired)
        required.push_back(table->columnIndex(name));
    const int numberField = table->columnIndex(kRequired.front());

    WriteTransaction transaction(database.shared_from_this());
    if (!transaction.status())
        return transaction.status();
    db::DbError error;
    db::Statement insert;
    db::Statement find;
    // With no mapped column there is nothing to insert and both statements stay unprepared. That
    // works because each non-blank row then gets a reason below and is skipped before either is
    // used.
    if (!used.empty()) {
        insert = database.connection().prepare(QStringLiteral("INSERT INTO \"Cikkszám\" (") +
                                                   names + QStringLiteral(") VALUES (") + marks +
                                                   QStringLiteral(")"),
                                               &error);
        if (!insert.valid())
            return Status(ErrEngine, error.message);
        find = database.connection().prepare(
            QStringLiteral("SELECT 1 FROM \"Cikkszám\" WHERE \"cikkszám\" = ? COLLATE NOCASE "
                           "LIMIT 1"),
            &error);
        if (!find.valid())
            return Status(ErrEngine, error.message);
    }
    ImportCounts result;
    // values follows the order of the INSERT; rowValues holds the same row by table column, for
    // looking up required fields, net prices and VAT.
    std::vector<Value> values(fields.size());
    std::vector<Value> rowValues(table->columns.size());
    // Row 0 is the header. The reported place counts from 1, so the first row below the header is
    // named "2. sor".
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        const std::vector<Value>& row = sheet.rows[r];
        // A blank row, also one without any cells, is passed over without counting as skipped.
        if (std::all_of(row.begin(), row.end(), isBlank))
            continue;
        const QString place = QStringLiteral("%1. sor: ").arg(r + 1);
        QString reason = used.empty() ? QStringLiteral("nincs importálható oszlop") : QString();
        // Cleared for each row, so that a value from the row before cannot satisfy a required
        // field or enter a gross price.
        std::fill(rowValues.begin(), rowValues.end(), Value::null());
        // Stops at the first refused cell, so the report names one reason per row. A row shorter
        // than the header reads as Null in its missing cells.
        for (size_t i = 0; reason.isEmpty() && i < used.size(); ++i) {
            const int c = used[i];
            const int field = fields[i];
            const Value cell = c < static_cast<int>(row.size()) ? row[c] : Value::null();
            const Value typed =
                cell.kind() == Value::Kind::Text ? Value::text(cell.asText().trimmed()) : cell;
            if (Status s = articleWindowTakes(table->columns[field],
                                              isBlank(typed) ? Value::null() : typed, &values[i]);
                !s)
                reason = s.text();
            else
                rowValues[field] = values[i];
        }
        QStringList missing;
        for (size_t i = 0; i < required.size(); ++i)
            if (required[i] < 0 || isBlank(rowValues[required[i]]))
                missing << kRequired[static_cast<int>(i)];
        // A refused cell also leaves later fields unread, so the missing list counts just when no
        // cell was refused.
        if (reason.isEmpty() && !missing.isEmpty())
            reason = QStringLiteral("nincs kitöltve: ") + missing.join(QStringLiteral(", "));
        if (!reason.isEmpty()) {
            ++result.skipped;
            result.skippedRows << place + reason;
            continue;
        }
        // values is reused from row to row; without this a gross price worked out for the previous
        // row would stay in the slot.
        for (size_t slot = used.size(); slot < values.size(); ++slot)
            values[slot] = Value::null();
        // With net 1000 and VAT 27 the gross price becomes 1270, replacing a gross price from the
        // sheet. When net or VAT is not above 0, the slot keeps the sheet's value or Null.
        for (const Derivation& d : derivations) {
            const double net = rowValues[d.net].toNumber().value_or(0);
            const double vat = rowValues[d.vat].toNumber().value_or(0);
            if (net > 0 && vat > 0)
                values[d.slot] = Value::real(boxNumber(priceText(net * (vat / 100.0 + 1.0))));
        }
        bool exists = false;
        if (Status s = numberExists(find, rowValues[numberField], &exists); !s)
            return s;
        // A known number is just reported; the row still goes on to the insert.
        if (exists)
            result.existingNumbers << place + rowValues[numberField].toDisplayText();
        insert.reset();
        if (!insert.bindAll(values) || insert.step() != db::Statement::Step::Done)
            return Status(ErrEngine, insert.error().message);
        ++result.imported;
    }
    // Until this succeeds the inserted rows are provisional; the early returns above leave the
    // transaction uncommitted.
    if (Status s = transaction.commit(); !s)
        return s;
    *counts = result;
    return {};
}

} // namespace vantor::articles
