#pragma once

#include "core/Value.h"
#include "sql/Translator.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantor::sql {

// A node of an expression: a field, a literal, a function call, arithmetic or a negation.
struct Expr {
    enum class Kind { Field, Literal, Call, Binary, Negate };
    Kind kind = Kind::Literal;
    int position = 0;
    QString name;       // the field's name as written, or the function's name in lower case
    QString qualifier;  // "t" of t.field, else empty
    Value literal;      // Text, Int32, Double, Date or Bool
    QChar op;           // '+', '-', '*' or '/' of Binary
    int height = 1;     // the levels of the tree below and including this node
    std::vector<std::unique_ptr<Expr>> args;
};
using ExprPtr = std::unique_ptr<Expr>;

// One comparison of a WHERE or a criteria string; op is "=", "<>", "<", "<=", ">", ">="
// or "like".
struct Condition {
    ExprPtr left;
    QString op;
    ExprPtr right;
    int position = 0;
};

// One item of a select list: "*", or an expression with its optional "as" name.
struct SelectItem {
    bool star = false;
    ExprPtr expr;
    QString alias;
};

// One term of an ORDER BY or a sort string.
struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

// A name as written, with where it stands.
struct NameRef {
    QString name;
    int position = 0;
};

// select [distinct] [top n] list from table [where ..] [order by ..]
struct SelectStatement {
    bool distinct = false;
    int top = 0;
    std::vector<SelectItem> items;
    NameRef table;
    std::vector<Condition> where;
    std::vector<OrderItem> orderBy;
};

// update table set field = expr [, ...] [where ..]
struct UpdateStatement {
    NameRef table;
    std::vector<std::pair<NameRef, ExprPtr>> assignments;
    std::vector<Condition> where;
};

// delete [*] from table [where ..]
struct DeleteStatement {
    NameRef table;
    std::vector<Condition> where;
};

// insert into [T] ([A],[C]) select [A],[C] from [path].[T]
struct InsertSelectStatement {
    NameRef table;
    std::vector<NameRef> columns;
    std::vector<NameRef> sourceColumns;
    QString sourceFile;
    QString sourceTable;
};

// Parses a whole SELECT; nullopt and *error when the text is outside the dialect.
std::optional<SelectStatement> parseSelect(const QString& text, TranslateError* error);
// Parses a criteria string: comparisons joined by "and".
std::optional<std::vector<Condition>> parseCriteria(const QString& text, TranslateError* error);
// Parses a sort string: terms separated by commas, each optionally DESC or ASC.
std::optional<std::vector<OrderItem>> parseSort(const QString& text, TranslateError* error);
// Parses an UPDATE, a DELETE or an INSERT ... SELECT.
std::optional<UpdateStatement> parseUpdate(const QString& text, TranslateError* error);
std::optional<DeleteStatement> parseDelete(const QString& text, TranslateError* error);
std::optional<InsertSelectStatement> parseInsertSelect(const QString& text, TranslateError* error);

// True when the text starts with the keyword (any case, after blanks).
bool startsWithKeyword(const QString& text, const char* keyword);

} // namespace vantor::sql
