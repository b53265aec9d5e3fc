#pragma once

#include "core/Value.h"
#include "db/Schema.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantor::sql {

// A piece of SQLite SQL with its '?' parameters in order of appearance.
struct Fragment {
    QString sql;
    std::vector<Value> params;
    bool empty() const { return sql.isEmpty(); }
};

// A failure to understand the text: where and why.
struct TranslateError {
    QString message;
    int position = -1;
};

// Finds a table of the file by name (matched without regard to case); nullptr when none.
using TableLookup = std::function<const db::TableInfo*(const QString& name)>;

// One column of a translated SELECT.
struct OutputColumn {
    QString name;          // the alias, the field's exact name, or "Expr1000", "Expr1001", ...
    FieldType type;        // the column's type, or the inferred type of an expression
    int tableColumn = -1;  // position in the table when the column is a plain field, else -1
    int maxLength = 0;
};

// A SELECT of one table split into the pieces the record set composes:
//   keyset:   SELECT rowid FROM <from> [WHERE <where>] [ORDER BY <orderBy>]
//   values:   SELECT <selectList> FROM <from> WHERE rowid = ?
//   snapshot: SELECT [DISTINCT] <selectList> FROM <from> [WHERE ..] [ORDER BY ..]
// A table name as the record source gives the same pieces as "select * from" it.
struct SelectPlan {
    const db::TableInfo* table = nullptr;
    QString from;               // the quoted exact table name
    std::vector<OutputColumn> columns;
    std::vector<Fragment> expressions; // per column: its SQL without its name (for sorting)
    Fragment selectList;        // the output columns, in order, without "SELECT"
    Fragment where;             // empty when the SELECT has no WHERE
    Fragment orderBy;           // empty when it has no ORDER BY
    bool distinct = false;
    int top = 0;                // "select top n": at most n rows (LIMIT n); 0 for all rows
    bool aggregate = false;     // a sum(...) in the list: one row, read-only
    bool readOnly() const { return distinct || aggregate; }
};

// A statement for Execute.
struct StatementPlan {
    Fragment sql;
    // For INSERT ... SELECT ... FROM [path].[table]: the path of the other file; the caller
    // attaches it under the schema name "src" (the path travels as a parameter) and runs sql,
    // which reads src."table".
    QString attachedFile;
    // The same copy reading the table from the open file itself, for a path that names it:
    // attaching a file to its own connection would wait for its own lock.
    Fragment sameFileSql;
    // For UPDATE and DELETE: the table whose stored rows the statement changes, and the
    // condition that picks them (empty: every row). Empty for an INSERT, which changes none.
    QString changedTable;
    Fragment changedRows;
};

// Translates a record source: a bare table name or a SELECT of the subset.
std::optional<SelectPlan> translateSelect(const QString& text, const TableLookup& tables,
                                          TranslateError* error);

// Translates a criteria string of FindFirst/FindNext/FindPrevious into a condition over the
// columns of the table ("[GkFrsz] like \"AB*\"", "[recordID] = 12", "[Megnevezés] = 'x'").
std::optional<Fragment> translateCriteria(const QString& text, const db::TableInfo& table,
                                          TranslateError* error);

// Translates a sort string ("GkFrsz", "[Név] DESC, Dátum") into an ORDER BY list. A name is
// first looked up among the columns of the set being sorted, when given (so the names a
// SELECT gives its columns sort too), then among the table's fields.
std::optional<Fragment> translateSort(const QString& text, const db::TableInfo& table,
                                      TranslateError* error, const SelectPlan* set = nullptr);

// Translates an UPDATE, a DELETE or an INSERT ... SELECT for Execute.
std::optional<StatementPlan> translateStatement(const QString& text, const TableLookup& tables,
                                                TranslateError* error);

} // namespace vantor::sql
