#pragma once

#include "core/Value.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantor::db {

// One column of a table, as its definition declares it.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    int maxLength = 0; // characters for TEXT(n); 0 when unlimited
    bool notNull = false;
    QString defaultSql; // the DEFAULT expression as the definition writes it; empty for none
    bool rowIdAlias = false; // INTEGER PRIMARY KEY: the automatic counter
    // The column has the two indexes that let a Hungarian text comparison narrow its rows: one
    // on the column alone under NOCASE, and one on the texts with other characters (below).
    bool foldedIndex = false;
};

// The condition, written exactly so in the index definitions, of the partial index that holds
// the rows whose text has a character other than printable ASCII and the Hungarian letters:
//   CREATE INDEX "T_Nev_other" ON "T" ("Nev") WHERE "Nev" GLOB '*[^ -~...]*';
// Both it and the NOCASE index are the engine's own, so the plain sqlite3 tool writes the files.
QString otherCharactersGlob();

// A table with its columns in position order.
struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    // The position of a column by name (case folded, accents kept); -1 when missing.
    int columnIndex(const QString& name) const;
};

// The field type of a declared column type ("TEXT(10)", "LONG", "DATETIME", ...).
FieldType fieldTypeFromDeclared(const QString& declared, int* maxLength);

// The names of the user tables of the file, in the engine's order.
std::vector<QString> tableNames(const Connection& connection, DbError* error);
// The table of that name (matched without regard to case), nullopt when the file lacks it.
std::optional<TableInfo> loadTable(const Connection& connection, const QString& name,
                                   DbError* error);

// Quotes an identifier for SQLite ("name" with inner quotes doubled).
QString quoteIdentifier(const QString& name);

} // namespace vantor::db
