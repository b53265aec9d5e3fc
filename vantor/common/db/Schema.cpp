#include "Schema.h"

#include "core/Names.h"

#include <QRegularExpression>

namespace vantor::db {

int TableInfo::columnIndex(const QString& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

FieldType fieldTypeFromDeclared(const QString& declared, int* maxLength) {
    // Only the start is anchored, so what follows the first word and its length is ignored:
    // "DOUBLE PRECISION" is read as DOUBLE. In "DECIMAL(10,2)" the comma keeps the length from
    // matching, leaving just the word.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const auto match = pattern.match(declared);
    // Cleared before the first return, so an unrecognised type can't leave an old length with the
    // caller.
    if (maxLength)
        *maxLength = 0;
    if (!match.hasMatch())
        return FieldType::Unknown;
    const QString base = match.captured(1).toUpper();
    if (base == QLatin1String("TEXT") || base == QLatin1String("VARCHAR") ||
        base == QLatin1String("CHAR")) {
        if (maxLength && !match.captured(2).isEmpty())
            *maxLength = match.captured(2).toInt();
        // The length decides the type: "TEXT(10)" is Text with maxLength 10, a bare "TEXT" is Memo
        // with 0.
        return match.captured(2).isEmpty() ? FieldType::Memo : FieldType::Text;
    }
    // Compared with the upper-cased word, so new entries must be in capitals. INTEGER is Long
    // here; loadTable makes it Counter when it is the whole primary key.
    static const std::pair<const char*, FieldType> names[] = {
        {"MEMO", FieldType::Memo},         {"BYTE", FieldType::Byte},
        {"SHORT", FieldType::Short},       {"SMALLINT", FieldType::Short},
        {"LONG", FieldType::Long},         {"INTEGER", FieldType::Long},
        {"INT", FieldType::Long},          {"COUNTER", FieldType::Counter},
        {"SINGLE", FieldType::Single},     {"DOUBLE", FieldType::Double},
        {"REAL", FieldType::Double},       {"FLOAT", FieldType::Double},
        {"CURRENCY", FieldType::Currency}, {"DATETIME", FieldType::Date},
        {"DATE", FieldType::Date},         {"BIT", FieldType::Bool},
        {"BOOLEAN", FieldType::Bool},      {"YESNO", FieldType::Bool},
    };
    for (const auto& [text, type] : names)
        if (base == QLatin1String(text))
            return type;
    return FieldType::Unknown;
}

std::vector<QString> tableNames(const Connection& connection, DbError* error) {
    std::vector<QString> names;
    // The escape makes the underscore literal. Unescaped it would match any character, and a user
    // table called "sqlitedata" would be left out.
    Statement stmt = connection.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
        error);
    if (!stmt.valid())
        return names;
    while (stmt.step() == Statement::Step::Row)
        names.push_back(stmt.columnText(0));
    return names;
}

QString otherCharactersGlob() {
    // GLOB distinguishes case, so both cases of each accented letter are listed. markFoldedIndexes
    // compares this text with the stored definitions, so after a change here indexes made with the
    // old text no longer count.
    return QStringLiteral("*[^ -~áéíóöőúüűÁÉÍÓÖŐÚÜŰ]*");
}

namespace {

// Marks the columns that have both a NOCASE index of their own and the partial index of their
// texts with other characters.
void markFoldedIndexes(const Connection& connection, TableInfo& table) {
    // Kept local: when the indexes can't be read the flags stay false and loadTable still
    // succeeds.
    DbError error;
    Statement indexes = connection.prepare(
        QStringLiteral("SELECT il.name, il.partial, m.sql FROM pragma_index_list(?1) il "
                       "JOIN sqlite_master m ON m.type = 'index' AND m.name = il.name"),
        &error);
    if (!indexes.valid())
        return;
    indexes.bind(1, Value::text(table.name));
    std::vector<bool> folded(table.columns.size(), false);
    std::vector<bool> other(table.columns.size(), false);
    while (indexes.step() == Statement::Step::Row) {
        const QString name = indexes.columnText(0);
        const bool partial = indexes.columnInt64(1) != 0;
        // Runs of white space become one space, so a definition broken over several lines still
        // matches the ending below.
        const QString sql = indexes.columnText(2).simplified();
        Statement keys = connection.prepare(
            QStringLiteral("SELECT cid, coll FROM pragma_index_xinfo(?1) WHERE key = 1"), &error);
        if (!keys.valid())
            return;
        keys.bind(1, Value::text(name));
        std::vector<std::pair<long long, QString>> columns;
        while (keys.step() == Statement::Step::Row)
            columns.emplace_back(keys.columnInt64(0), keys.columnText(1));
        // Skips indexes over several columns, and those on an expression or the rowid, which have
        // a negative cid.
        if (columns.size() != 1 || columns[0].first < 0 ||
            columns[0].first >= static_cast<long long>(table.columns.size()))
            continue;
        const auto column = static_cast<size_t>(columns[0].first);
        if (!partial && columns[0].second.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
            folded[column] = true;
        else if (partial &&
                 sql.endsWith(QStringLiteral(" WHERE %1 GLOB '%2'")
                                  .arg(quoteIdentifier(table.columns[column].name),
                                       otherCharactersGlob())))
            other[column] = true;
    }
    // One index alone is not enough, and the flags are set only here, so an early return above
    // leaves them all false.
    for (size_t i = 0; i < table.columns.size(); ++i)
        table.columns[i].foldedIndex = folded[i] && other[i] && isTextType(table.columns[i].type);
}

} // namespace

std::optional<TableInfo> loadTable(const Connection& connection, const QString& name,
                                   DbError* error) {
    QString exact;
    for (const QString& candidate : tableNames(connection, error))
        if (sameName(candidate, name)) {
            exact = candidate;
            break;
        }
    if (exact.isEmpty())
        return std::nullopt;
    // "notnull" is quoted because NOTNULL is an SQLite keyword.
    Statement stmt = connection.prepare(
        QStringLiteral("SELECT name, type, \"notnull\", pk, dflt_value FROM pragma_table_info(?1)"),
        error);
    if (!stmt.valid())
        return std::nullopt;
    stmt.bind(1, Value::text(exact));
    TableInfo table;
    table.name = exact;
    std::vector<int> primaryKey;
    while (stmt.step() == Statement::Step::Row) {
        ColumnInfo column;
        column.name = stmt.columnText(0);
        const QString declared = stmt.columnText(1);
        column.type = fieldTypeFromDeclared(declared, &column.maxLength);
        column.notNull = stmt.columnInt64(2) != 0;
        if (!stmt.columnIsNull(4))
            column.defaultSql = stmt.columnText(4);
        // pk is 0 outside the key, otherwise the column's place in it counted from 1. Just the
        // exact word INTEGER makes a rowid alias; "INT PRIMARY KEY" does not.
        if (stmt.columnInt64(3) > 0) {
            primaryKey.push_back(static_cast<int>(table.columns.size()));
            column.rowIdAlias = declared.trimmed().compare(QLatin1String("INTEGER"),
                                                           Qt::CaseInsensitive) == 0;
        }
        table.columns.push_back(column);
    }
    // A key of several columns never stands for the rowid, even if each part is INTEGER. This must
    // come before the loop that turns aliases into Counter.
    if (primaryKey.size() != 1 && !primaryKey.empty())
        for (int index : primaryKey)
            table.columns[index].rowIdAlias = false;
    for (ColumnInfo& column : table.columns)
        if (column.rowIdAlias)
            column.type = FieldType::Counter;
    markFoldedIndexes(connection, table);
    return table;
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace vantor::db
