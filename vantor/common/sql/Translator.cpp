/*
 * Translates SELECT, UPDATE, DELETE and INSERT texts, criteria strings and sort strings into SQL
 * for SQLite, with "?" in place of the literals. The parser first builds a tree, the table is
 * looked up where the text names one, and a Renderer then walks the tree against that single
 * table, resolving fields and deriving types from the leaves up. SQL text and parameters grow side
 * by side, so the parameters stand in the order of their marks and pieces can be joined only in
 * that order. Comparisons of text fields get an extra condition that lets the engine use an index
 * without changing the result. A failure comes back as nullopt, with message and position written
 * to the error object when the caller gave one.
 */
#include "Translator.h"

#include "core/HungarianFormat.h"
#include "core/Names.h"
#include "sql/Parser.h"
#include "sql/TextNarrowing.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace vantor::sql {

namespace {

// The leading blank lets this be added straight after an operand or a sort term. It must come
// before "DESC" and before " AS ".
const QString kCollate = QStringLiteral(" COLLATE HU");

// Unknown counts as text here, so a comparison or sort term whose type cannot be told still gets
// the Hungarian collation.
bool isTextLike(FieldType type) { return isTextType(type) || type == FieldType::Unknown; }

// Gives a literal the column type it behaves as. Both integer kinds become Long, and a kind not
// listed, such as a null, becomes Unknown and so is compared like a text.
FieldType literalType(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Text:
        return FieldType::Text;
    case Value::Kind::Int16:
    case Value::Kind::Int32:
        return FieldType::Long;
    case Value::Kind::Double:
        return FieldType::Double;
    case Value::Kind::Date:
        return FieldType::Date;
    case Value::Kind::Bool:
        return FieldType::Bool;
    default:
        return FieldType::Unknown;
    }
}

// A number as the smallest value kind that holds it.
Value numberValue(double v) {
    // The range test makes the cast well defined: infinity equals its own floor but fails the
    // range, and NaN fails the first test. So 3.0 becomes the integer 3, while 2.5 and 3000000000
    // stay real.
    if (v == std::floor(v) && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max())
        return Value::int32(static_cast<int32_t>(v));
    return Value::real(v);
}

// A text read as a number: the regional form (decimal comma) or a decimal point.
std::optional<double> textAsNumber(const QString& text) {
    // The regional reading goes first, so it wins for a text that both readings accept. The C
    // locale is tried only after it has failed.
    if (auto n = parseNumber(text))
        return n;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        return v;
    return std::nullopt;
}

// A literal converted to what a column of the type compares with.
Value coerceLiteral(const Value& v, FieldType target) {
    // A value that cannot be converted comes back unchanged instead of failing, so the caller must
    // look at the kind of the result again. Text "12" for a Long column gives the integer 12,
    // while "abc" stays a text.
    const Value::Kind kind = v.kind();
    if (isNumericType(target) || target == FieldType::Bool) {
        if (kind == Value::Kind::Text) {
            if (auto n = textAsNumber(v.asText()))
                return numberValue(*n);
            const QString t = v.asText().trimmed();
            // Only the two words get past this test, so the length alone tells them apart: four
            // letters is "true" and gives -1, five is "false" and gives 0. These match the -1/0
            // form in which expr() renders a Boolean field.
            if (target == FieldType::Bool &&
                (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                 t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0))
                return Value::int32(t.size() == 4 ? -1 : 0);
            return v;
        }
        if (kind == Value::Kind::Date)
            return Value::real(v.asDateSerial());
        if (kind == Value::Kind::Bool)
            return Value::int32(v.asBool() ? -1 : 0);
        return v;
    }
    // A text is tried as a date before it is tried as a number, because a plain number is also
    // accepted here and is then taken as the date serial.
    if (target == FieldType::Date) {
        if (kind == Value::Kind::Text) {
            if (auto d = parseDate(v.asText()))
                return Value::date(*d);
            if (auto n = textAsNumber(v.asText()))
                return Value::date(*n);
            return v;
        }
        if (kind == Value::Kind::Bool)
            return Value::int32(v.asBool() ? -1 : 0);
        return v;
    }
    // Numbers and dates take their displayed form, because the column holds texts and the
    // comparison is made between texts.
    if (isTextType(target)) {
        switch (kind) {
        case Value::Kind::Int16:
        case Value::Kind::Int32:
        case Value::Kind::Double:
            return Value::text(formatNumber(v.asDouble()));
        case Value::Kind::Date:
            return Value::text(formatDate(v.asDateSerial()));
        case Value::Kind::Bool:
            return Value::text(v.asBool() ? QStringLiteral("True") : QStringLiteral("False"));
        default:
            return v;
        }
    }
    // For a column of unknown type only a Boolean changes, to the dialect's -1 or 0. Other values
    // go through as they are.
    if (kind == Value::Kind::Bool)
        return Value::int32(v.asBool() ? -1 : 0);
    return v;
}

// Gives the operator that keeps the meaning when the two sides change places: 5 < f is f > 5. "="
// and "<>" are symmetric and pass through. condition() also uses it where the order of the values
// themselves is reversed.
QString mirrored(const QString& op) {
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// A rendered expression: SQL that needs no parentheses around it, its parameters, its type.
struct Rendered {
    QString sql;
    // One value for each "?" in sql, in the same order. Code that replaces a literal's value must
    // leave exactly one entry here.
    std::vector<Value> params;
    FieldType type = FieldType::Unknown;
    // Stays -1 for anything computed. indexedText() relies on this, since an index on the field
    // says nothing about an expression built from it.
    int column = -1;          // a plain field: its position
    QString truth;            // a plain Boolean field: its stored value as 0/1 ("f" <> 0)
    bool isLiteral = false;
    Value literal;
    bool aggregate = false;   // holds a sum
    // Together with aggregate this finds a mix such as sum(a) + b, where both are set and
    // planSelect() refuses the statement.
    bool bareField = false;   // holds a field outside any sum
    // A chain of operators of one level ("a + b - c"): sql without its outer parentheses, so
    // that the next operator of the level continues it flat instead of nesting it deeper.
    QString open;
    char level = 0;           // '+' (+ and -), '*' (products), '/' (real quotients), '|' (text)
};

// The engine's parser gives up on deeply nested parentheses; what is translated stays below.
constexpr int kMaxNesting = 24;

// How deep the parentheses of generated SQL go, quoted names and texts aside.
int parenNesting(const QString& sql) {
    // Counts the deepest open level, so "((a + b) * c)" gives 2. A parenthesis inside a quoted
    // name does not count. A doubled quote inside a name closes and at once reopens the quoted
    // stretch, so it needs no case of its own.
    int depth = 0;
    int deepest = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            deepest = std::max(deepest, ++depth);
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    return deepest;
}

// Adding SQL and parameters in one step keeps marks and values aligned. An empty sql adds only
// parameters, for marks that are already in the text.
void append(Fragment& out, const QString& sql, const std::vector<Value>& params) {
    out.sql += sql;
    out.params.insert(out.params.end(), params.begin(), params.end());
}

// The arity is checked before the arguments are rendered, so code that handles a particular
// function may index its arguments freely.
struct FunctionShape {
    const char* name;
    int arity;
    FieldType type;  // Unknown: the argument's type (sum)
};

// The names are in lower case because the parser lowers function names and call() compares
// exactly. Each name also becomes part of the SQL function's name, as in jet_left, so an entry
// here needs a matching function registered with the engine.
const FunctionShape kFunctions[] = {
    {"str", 1, FieldType::Text},      {"year", 1, FieldType::Long},
    {"month", 1, FieldType::Long},    {"day", 1, FieldType::Long},
    {"left", 2, FieldType::Text},     {"right", 2, FieldType::Text},
    {"trim", 1, FieldType::Text},     {"ucase", 1, FieldType::Text},
    {"timeserial", 3, FieldType::Date}, {"format", 2, FieldType::Text},
    {"sum", 1, FieldType::Unknown},
};

// Renders the expressions of one statement against one table; the first failure sticks.
class Renderer {
public:
    // Keeps references and pointers only, so the table, the error object and the set must outlive
    // the renderer. With a set given, an unqualified name is looked up among the set's columns
    // before the table's fields.
    Renderer(const db::TableInfo& table, TranslateError* error, const SelectPlan* set = nullptr)
        : m_table(table), m_error(error), m_set(set) {}

    bool failed() const { return m_failed; }

    // Returns false so that a caller can report and leave in one statement. Later calls change
    // nothing, which keeps the message of the innermost cause when outer levels give up as well.
    bool fail(const QString& message, int position) {
        if (!m_failed) {
            m_failed = true;
            if (m_error) {
                m_error->message = message;
                m_error->position = position;
            }
        }
        return false;
    }

    // The position of a field of the table, or -1 after failing.
    int resolveField(const QString& name, const QString& qualifier, int position) {
        // A statement reads a single table, so the only qualifier that can be right is that
        // table's own name.
        if (!qualifier.isEmpty() && !sameName(qualifier, m_table.name)) {
            fail(QStringLiteral("unknown table %1").arg(qualifier), position);
            return -1;
        }
        const int index = m_table.columnIndex(name);
        if (index < 0)
            fail(QStringLiteral("unknown field %1").arg(name), position);
        return index;
    }

    QString quotedColumn(int index) const {
        return db::quoteIdentifier(m_table.columns[static_cast<size_t>(index)].name);
    }

    // A whole expression of a statement: refused when its SQL would nest too deeply.
    std::optional<Rendered> topExpr(const Expr& e, bool allowAggregate) {
        // The limit is measured on the generated SQL and not on the tree, because one node can add
        // several levels: a Boolean field alone becomes (-("f" <> 0)), which is two deep.
        auto r = expr(e, allowAggregate);
        if (r && parenNesting(r->sql) > kMaxNesting) {
            fail(QStringLiteral("expression nested too deeply"), e.position);
            return std::nullopt;
        }
        return r;
    }

    std::optional<Rendered> expr(const Expr& e, bool allowAggregate) {
        Rendered r;
        switch (e.kind) {
        case Expr::Kind::Field: {
            const int named = setColumn(e);
            const OutputColumn* output =
                named >= 0 ? &m_set->columns[static_cast<size_t>(named)] : nullptr;
            // A computed column of the set has no field behind it, so its expression is repeated
            // in place together with its parameters. A column that comes from a field goes on
            // below as that field, even under another name: sorting by X after "A as X" sorts by
            // A.
            if (output && output->tableColumn < 0) {
                const Fragment& expression = m_set->expressions[static_cast<size_t>(named)];
                r.sql = QStringLiteral("(%1)").arg(expression.sql);
                r.params = expression.params;
                r.type = output->type;
                return r;
            }
            const int index =
                output ? output->tableColumn : resolveField(e.name, e.qualifier, e.position);
            if (index < 0)
                return std::nullopt;
            const db::ColumnInfo& column = m_table.columns[static_cast<size_t>(index)];
            r.column = index;
            r.type = column.type;
            r.bareField = true;
            if (column.type == FieldType::Bool) {
                // Stored 0/1; the dialect's True is -1.
                r.truth = QStringLiteral("(%1 <> 0)").arg(quotedColumn(index));
                // A stored 1 gives 1 <> 0, which SQLite evaluates to 1, and the minus turns it
                // into -1; a stored 0 stays 0. Arithmetic and comparisons with numbers then see
                // the dialect's values.
                r.sql = QStringLiteral("(-%1)").arg(r.truth);
            } else {
                r.sql = quotedColumn(index);
            }
            return r;
        }
        case Expr::Kind::Literal:
            r.isLiteral = true;
            r.literal = e.literal;
            r.type = literalType(e.literal);
            r.sql = QStringLiteral("?");
            // The original literal stays in r.literal, since condition() and planUpdate() may
            // still convert it to the type of a column. The parameter made here serves when no
            // such conversion takes place.
            r.params.push_back(e.literal.kind() == Value::Kind::Bool
                                   ? Value::int32(e.literal.asBool() ? -1 : 0)
                                   : e.literal);
            return r;
        case Expr::Kind::Negate: {
            auto operand = expr(*e.args[0], allowAggregate);
            if (!operand)
                return std::nullopt;
            // Parameters and the aggregate and bareField marks carry over from the operand. The
            // rest is reset because it no longer holds: the result is not a plain field, not a
            // literal and not a chain that could be continued. Left in place, column would let an
            // index on the field narrow a comparison with its negative.
            r = std::move(*operand);
            r.sql = QStringLiteral("(-%1)").arg(r.sql);
            r.open.clear();
            r.level = 0;
            r.column = -1;
            r.truth.clear();
            r.isLiteral = false;
            // A negated text or Boolean is a number, so its type must not bring in the collation
            // or the text "+".
            if (!isNumericType(r.type) && r.type != FieldType::Date)
                r.type = FieldType::Double;
            return r;
        }
        case Expr::Kind::Binary:
            return binary(e, allowAggregate);
        case Expr::Kind::Call:
            return call(e, allowAggregate);
        }
        return std::nullopt;
    }

    std::optional<Rendered> binary(const Expr& e, bool allowAggregate) {
        auto left = expr(*e.args[0], allowAggregate);
        if (!left)
            return std::nullopt;
        auto right = expr(*e.args[1], allowAggregate);
        if (!right)
            return std::nullopt;
        Rendered r;
        // The left parameters go first because each form built below writes the left operand
        // before the right one.
        r.params = left->params;
        r.params.insert(r.params.end(), right->params.begin(), right->params.end());
        r.aggregate = left->aggregate || right->aggregate;
        r.bareField = left->bareField || right->bareField;
        const QChar op = e.op;
        const bool leftDate = left->type == FieldType::Date;
        const bool rightDate = right->type == FieldType::Date;
        // The left operand continues a chain of its own level without parentheses; the
        // operators of a level associate to the left, so the meaning stays.
        const auto continuing = [&](std::initializer_list<char> levels) {
            for (char level : levels)
                if (left->level == level)
                    return left->open;
            return left->sql;
        };
        // Both sides must be known texts. With a number or an unknown type on either side the "+"
        // falls through to arithmetic.
        if (op == QLatin1Char('+') && isTextType(left->type) && isTextType(right->type)) {
            r.level = '|';
            r.open = QStringLiteral("%1 || %2").arg(continuing({'|'}), right->sql);
            r.type = FieldType::Text;
        } else if (op == QLatin1Char('/')) {
            // A quotient chain is real from its first division on.
            r.level = '/';
            // SQLite truncates a division of two integers, so 7 / 2 would be 3; the cast makes it
            // 3.5. In a / b / c the first quotient is already real and no second cast is needed.
            // For a * b / c the product is cast as a whole, giving CAST(a * b AS REAL) / c.
            r.open = left->level == '/'
                         ? QStringLiteral("%1 / %2").arg(left->open, right->sql)
                         : QStringLiteral("CAST(%1 AS REAL) / %2").arg(continuing({'*'}), right->sql);
            r.type = FieldType::Double;
        } else if (op == QLatin1Char('*')) {
            // A product that follows a division stays at the quotient level, so a / b * c / d runs
            // on flat and needs no further cast.
            r.level = left->level == '/' ? '/' : '*';
            r.open = QStringLiteral("%1 * %2").arg(continuing({'*', '/'}), right->sql);
            r.type = FieldType::Double;
        } else {
            r.level = '+';
            r.open = QStringLiteral("%1 %2 %3").arg(continuing({'+'}), QString(op), right->sql);
            // Moving a date by a number gives a date. Date minus date is a number of days, and
            // number minus date is no date either, so both become Double.
            if (op == QLatin1Char('+') && (leftDate || rightDate))
                r.type = FieldType::Date;
            else if (op == QLatin1Char('-') && leftDate && !rightDate)
                r.type = FieldType::Date;
            else
                r.type = FieldType::Double;
        }
        r.sql = QLatin1Char('(') + r.open + QLatin1Char(')');
        return r;
    }

    std::optional<Rendered> call(const Expr& e, bool allowAggregate) {
        const FunctionShape* shape = nullptr;
        for (const FunctionShape& f : kFunctions)
            if (e.name == QLatin1String(f.name))
                shape = &f;
        if (!shape) {
            fail(QStringLiteral("unknown function %1").arg(e.name), e.position);
            return std::nullopt;
        }
        if (static_cast<int>(e.args.size()) != shape->arity) {
            fail(QStringLiteral("%1 takes %2 arguments").arg(e.name).arg(shape->arity), e.position);
            return std::nullopt;
        }
        // Inside the argument of a sum further sums are refused, because the flag is passed on as
        // false. The sum in year(sum(a)) is accepted where totals are allowed at all.
        const bool isSum = e.name == QLatin1String("sum");
        if (isSum && !allowAggregate) {
            fail(QStringLiteral("sum is not allowed here"), e.position);
            return std::nullopt;
        }
        std::vector<Rendered> args;
        for (const ExprPtr& a : e.args) {
            auto arg = expr(*a, allowAggregate && !isSum);
            if (!arg)
                return std::nullopt;
            args.push_back(std::move(*arg));
        }
        Rendered r;
        r.type = shape->type;
        QStringList argSql;
        for (const Rendered& a : args) {
            argSql << a.sql;
            r.params.insert(r.params.end(), a.params.begin(), a.params.end());
            r.aggregate = r.aggregate || a.aggregate;
            r.bareField = r.bareField || a.bareField;
        }
        if (isSum) {
            // These three types survive summing so that the total is still treated as a date, an
            // amount or a Single. Whole numbers and everything else become Double.
            const FieldType t = args[0].type;
            r.type = (t == FieldType::Date || t == FieldType::Currency || t == FieldType::Single)
                         ? t
                         : FieldType::Double;
            r.sql = QStringLiteral("jet_sum(%1)").arg(argSql[0]);
            r.aggregate = true;
            // The field is now inside the sum, so it no longer clashes with other totals in the
            // list.
            r.bareField = false;
            return r;
        }
        if (e.name == QLatin1String("str")) {
            // The type of the argument is known here, during translation, so it is handed to the
            // SQL function as a fixed word. An unknown type goes as "text".
            const FieldType t = args[0].type;
            const char* kind = t == FieldType::Date   ? "date"
                               : t == FieldType::Bool ? "bool"
                               : isTextLike(t)        ? "text"
                                                      : "number";
            r.sql = QStringLiteral("jet_str(%1, '%2')").arg(argSql[0], QLatin1String(kind));
            return r;
        }
        if (e.name == QLatin1String("format")) {
            const Rendered& pattern = args[1];
            // The pattern must be a literal because it is checked now, before any row is read; one
            // computed from a field cannot be. Only these two are accepted, in any letter case.
            const bool known =
                pattern.isLiteral && pattern.literal.kind() == Value::Kind::Text &&
                (pattern.literal.asText().compare(QLatin1String("00.00;0;0;0"),
                                                  Qt::CaseInsensitive) == 0 ||
                 pattern.literal.asText().compare(QLatin1String("YYYY/MM/DD HH:NN:SS"),
                                                  Qt::CaseInsensitive) == 0);
            if (!known) {
                fail(QStringLiteral("unsupported format pattern"), e.args[1]->position);
                return std::nullopt;
            }
        }
        r.sql = QStringLiteral("jet_%1(%2)").arg(e.name, argSql.join(QStringLiteral(", ")));
        return r;
    }

    // One comparison as SQL; literals take the type of the other side.
    bool condition(const Condition& c, Fragment& out) {
        // Both sides are rendered before the operator is looked at, and neither may hold a sum,
        // since a WHERE is applied to single rows.
        auto left = topExpr(*c.left, false);
        if (!left)
            return false;
        auto right = topExpr(*c.right, false);
        if (!right)
            return false;
        if (c.op == QLatin1String("like")) {
            // A pattern such as 5 is matched as the text "5". The single parameter is replaced, so
            // the mark in the SQL stays valid.
            if (right->isLiteral && right->literal.kind() != Value::Kind::Text)
                right->params = {coerceLiteral(right->literal, FieldType::Text)};
            append(out, QStringLiteral("jet_like(%1, %2)").arg(left->sql, right->sql),
                   left->params);
            append(out, QString(), right->params);
            // The size test guards front() and holds for a plain literal. The extra condition
            // comes after the comparison, so its parameters come last too.
            if (right->isLiteral && right->params.size() == 1)
                if (auto n = indexedText(*left, right->params.front(), &narrowLike))
                    append(out, QStringLiteral(" AND ") + n->sql, n->params);
            return true;
        }
        QString op = c.op;
        if (left->isLiteral && !right->isLiteral) {
            // Puts the field on the left, where the code below expects the typed side. The
            // parameters move with their operand, so their order stays right.
            std::swap(left, right);
            op = mirrored(op);
        }
        if (right->isLiteral && !left->isLiteral) {
            const Value& literal = right->literal;
            // Compares the stored 0/1 directly. f < False holds only for True, as -1 < 0; it
            // becomes ("f" <> 0) > ?, which holds only for a stored nonzero value. "=" and "<>"
            // are not changed by mirroring.
            if (!left->truth.isEmpty() && literal.kind() == Value::Kind::Bool) {
                // True is -1 and False 0, so the order of 0/1 runs backwards.
                out.sql += QStringLiteral("%1 %2 ?").arg(left->truth, mirrored(op));
                out.params.push_back(literal);
                return true;
            }
            // The type is read again after the conversion: the text "5" against a Long field
            // becomes a number and the comparison gets no collation. A text that could not be
            // converted is still Text and keeps it.
            right->params = {coerceLiteral(literal, left->type)};
            right->type = literalType(right->params.front());
        }
        QString leftSql = left->sql;
        // One COLLATE on the left operand is enough, as SQLite lets an explicit collation there
        // decide the whole comparison.
        if (isTextLike(left->type) || isTextLike(right->type))
            leftSql += kCollate;
        append(out, QStringLiteral("%1 %2 %3").arg(leftSql, op, right->sql), left->params);
        append(out, QString(), right->params);
        // Only equality is narrowed. The parameter is used and not the original literal, so a
        // number compared with a text field is looked up in its text form.
        if (op == QLatin1String("=") && right->isLiteral && right->params.size() == 1)
            if (auto n = indexedText(*left, right->params.front(), &narrowEquality))
                append(out, QStringLiteral(" AND ") + n->sql, n->params);
        return true;
    }

    bool conditions(const std::vector<Condition>& list, Fragment& out) {
        // An empty list adds nothing and succeeds. On failure the fragment is left half written,
        // so callers must drop it. The terms need no parentheses, since AND is the only operator
        // that joins them and an OR inside one brings its own.
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.sql += QStringLiteral(" AND ");
            if (!condition(list[i], out))
                return false;
        }
        return true;
    }

    bool orderBy(const std::vector<OrderItem>& list, Fragment& out) {
        for (size_t i = 0; i < list.size(); ++i) {
            auto term = topExpr(*list[i].expr, false);
            if (!term)
                return false;
            if (term->isLiteral)
                return fail(QStringLiteral("cannot order by a constant"), list[i].expr->position);
            // A Boolean field sorts by its -1/0 form, so True comes before False in ascending
            // order.
            QString sql = term->sql;
            if (isTextLike(term->type))
                sql += kCollate;
            if (list[i].descending)
                sql += QStringLiteral(" DESC");
            if (i > 0)
                out.sql += QStringLiteral(", ");
            append(out, sql, term->params);
        }
        return true;
    }

private:
    // The rows a comparison of a text field with a text can match, read from the field's
    // NOCASE index and from its index of texts with other characters. The comparison itself
    // stays and comes first, so this only lets the engine read an index instead of the table,
    // and costs little on rows another index has found. nullopt when the field lacks those
    // indexes or no narrowing is known to be safe for the value.
    //
    // Whole texts are an OR of index terms, so the engine weighs them like any other
    // condition: of two texts it reads the narrower one and checks the other on those rows, an
    // index of another column wins when the statistics say so, and a look-up of the key alone
    // reads the index without the table. The texts with other characters come as a list read
    // by a query of their own, which can only scan their partial index (a range in the OR
    // could be read from any other index of the column, over the whole table).
    //
    // Prefixes stay one "rowid IN (...)" list. The engine guesses such a list at 25 rows, so
    // it always drives the query; but it reads the rows in table order, where an OR of ranges
    // over many texts would read a long result in index order, at random, several times slower.
    std::optional<Fragment> indexedText(const Rendered& field, const Value& value,
                                        std::optional<TextNarrowing> (*narrowing)(const QString&)) {
        // Only a plain field compared with a text can use the index; a computed side has column
        // -1, which must be ruled out before it serves as an index into the columns.
        if (field.column < 0 || value.kind() != Value::Kind::Text ||
            !m_table.columns[static_cast<size_t>(field.column)].foldedIndex)
            return std::nullopt;
        const auto n = narrowing(value.asText());
        if (!n)
            return std::nullopt;
        const QString column = quotedColumn(field.column);
        const QString select = QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                                   .arg(db::quoteIdentifier(m_table.name), column);
        // The pattern is written into the SQL as text and not as a parameter, because SQLite can
        // use a partial index only when the query's own condition shows that the index covers it.
        // It therefore adds no parameter.
        const QString other = select + QStringLiteral(" GLOB '%1'").arg(db::otherCharactersGlob());
        Fragment rows;
        // NOCASE folds only ASCII letters, so the forms of the Hungarian letters are listed one by
        // one: "Ár" gives the marks (?,?) for "ár" and "Ár". A narrowing holds either whole texts
        // or prefixes, so an empty prefix list means the whole texts apply.
        if (n->prefixes.empty()) {
            QStringList marks;
            for (const QString& text : n->exact) {
                marks << QStringLiteral("?");
                rows.params.push_back(Value::text(text));
            }
            rows.sql = QStringLiteral("(%1 COLLATE NOCASE IN (%2) OR rowid IN (%3))")
                           .arg(column, marks.join(u','), other);
            return rows;
        }
        QStringList parts;
        for (const QString& prefix : n->prefixes) {
            // Each prefix is a half-open range: "ab" reads from "ab" up to but not including "ac".
            // arg() fills only the piece after the plus, so a percent sign in a table name within
            // select is left alone. Prefixes are never empty, which prefixUpperBound() needs.
            parts << select + QStringLiteral(" COLLATE NOCASE >= ? AND %1 COLLATE NOCASE < ?")
                                  .arg(column);
            rows.params.push_back(Value::text(prefix));
            rows.params.push_back(Value::text(prefixUpperBound(prefix)));
        }
        parts << other;
        // UNION ALL skips the work of removing duplicates; a rowid that occurs twice in an IN list
        // still matches its row once.
        rows.sql = QStringLiteral("rowid IN (%1)").arg(parts.join(QStringLiteral(" UNION ALL ")));
        return rows;
    }

    // The position of a column of the set being sorted by that name; -1 when none.
    int setColumn(const Expr& e) const {
        // A qualified name means the table's field, so it skips the set. The size check is needed
        // because the position found here is used in both lists.
        if (!m_set || !e.qualifier.isEmpty() || m_set->expressions.size() != m_set->columns.size())
            return -1;
        // When two columns share a name the first one is taken.
        for (size_t i = 0; i < m_set->columns.size(); ++i)
            if (sameName(m_set->columns[i].name, e.name))
                return static_cast<int>(i);
        return -1;
    }

    // Both pointers below may be null: without m_error failures are still noted but not described,
    // and without m_set names are resolved in the table alone.
    const db::TableInfo& m_table;
    TranslateError* m_error;
    const SelectPlan* m_set;
    bool m_failed = false;
};

void setError(TranslateError* error, const QString& message, int position) {
    if (error) {
        error->message = message;
        error->position = position;
    }
}

const db::TableInfo* lookupTable(const TableLookup& tables, const NameRef& name,
                                 TranslateError* error) {
    // A lookup without a function in it is treated like one that finds nothing. The returned
    // pointer goes into the select plan, so the table must stay alive as long as the plan is used.
    const db::TableInfo* table = tables ? tables(name.name) : nullptr;
    if (!table)
        setError(error, QStringLiteral("unknown table %1").arg(name.name), name.position);
    return table;
}

void addStarColumns(const db::TableInfo& table, SelectPlan& plan, QStringList& list) {
    // Adds one entry per field to the columns, the expressions and the list, which must stay
    // parallel because setColumn() and the sort use one position for both plan lists.
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const db::ColumnInfo& c = table.columns[i];
        plan.columns.push_back(OutputColumn{c.name, c.type, static_cast<int>(i), c.maxLength});
        plan.expressions.push_back(Fragment{db::quoteIdentifier(c.name), {}});
        QString sql = db::quoteIdentifier(c.name);
        // With a COLLATE after it the item is an expression and no longer a plain column, so the
        // AS is needed to keep the field's name on the result.
        if (plan.distinct && isTextLike(c.type))
            sql += kCollate + QStringLiteral(" AS ") + db::quoteIdentifier(c.name);
        list << sql;
    }
}

std::optional<SelectPlan> planSelect(const SelectStatement& s, const db::TableInfo& table,
                                     TranslateError* error) {
    SelectPlan plan;
    plan.table = &table;
    plan.from = db::quoteIdentifier(table.name);
    plan.distinct = s.distinct;
    plan.top = s.top;
    Renderer renderer(table, error);
    QStringList list;
    // Only computed items without an alias use up a number: the first becomes Expr1000 and the
    // next Expr1001.
    int unnamed = 1000;
    bool anyBareField = false;
    for (const SelectItem& item : s.items) {
        if (item.star) {
            addStarColumns(table, plan, list);
            // A star stands for plain fields, so "*, sum(a)" is refused like any other field
            // beside a total.
            anyBareField = true;
            continue;
        }
        auto r = renderer.topExpr(*item.expr, true);
        if (!r)
            return std::nullopt;
        plan.aggregate = plan.aggregate || r->aggregate;
        anyBareField = anyBareField || r->bareField;
        OutputColumn column;
        column.type = r->type;
        // Stored without collation and alias, so that a later sort by this column can put the
        // expression inside its own term.
        plan.expressions.push_back(Fragment{r->sql, r->params});
        QString sql = r->sql;
        if (r->column >= 0) {
            const db::ColumnInfo& c = table.columns[static_cast<size_t>(r->column)];
            column.tableColumn = r->column;
            column.maxLength = c.maxLength;
            column.name = c.name;
            // A plain field is selected under its bare name, so a Boolean field delivers its
            // stored value here, while the expression kept above has the -1/0 form.
            sql = db::quoteIdentifier(c.name);
        }
        if (!item.alias.isEmpty())
            column.name = item.alias;
        else if (r->column < 0)
            column.name = QStringLiteral("Expr%1").arg(unnamed++);
        // DISTINCT compares with the collation of the item, so texts that are equal under the
        // Hungarian rules become one row.
        if (plan.distinct && isTextLike(column.type))
            sql += kCollate;
        if (r->column < 0 || !item.alias.isEmpty() || plan.distinct)
            sql += QStringLiteral(" AS ") + db::quoteIdentifier(column.name);
        list << sql;
        // Only the parameters are added now; the text follows after the loop, when the list is
        // joined. A star has none, so the order still matches the marks.
        append(plan.selectList, QString(), r->params);
        plan.columns.push_back(column);
    }
    // Checked after the loop, since the field may stand before or after the sum. The position is 0
    // because no single item is at fault.
    if (plan.aggregate && anyBareField) {
        setError(error, QStringLiteral("a field outside sum beside a total"), 0);
        return std::nullopt;
    }
    plan.selectList.sql = list.join(QStringLiteral(", "));
    if (!renderer.conditions(s.where, plan.where))
        return std::nullopt;
    // A total without grouping yields one row, so there is nothing to order.
    if (plan.aggregate && !s.orderBy.empty()) {
        setError(error, QStringLiteral("ORDER BY beside a total"), 0);
        return std::nullopt;
    }
    // This renderer was made without a set, so the names in ORDER BY are fields of the table and
    // not aliases from the select list.
    if (!renderer.orderBy(s.orderBy, plan.orderBy))
        return std::nullopt;
    return plan;
}

QString stripBrackets(const QString& text) {
    // Removes one outer pair: "[My Table]" becomes "My Table", and "[]" becomes empty, which
    // translateSelect() reports as an empty record source.
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2);
    return t;
}

std::optional<StatementPlan> planUpdate(const QString& text, const TableLookup& tables,
                                        TranslateError* error) {
    auto u = parseUpdate(text, error);
    if (!u)
        return std::nullopt;
    const db::TableInfo* table = lookupTable(tables, u->table, error);
    if (!table)
        return std::nullopt;
    Renderer renderer(*table, error);
    StatementPlan plan;
    plan.sql.sql = QStringLiteral("UPDATE %1 SET ").arg(db::quoteIdentifier(table->name));
    for (size_t i = 0; i < u->assignments.size(); ++i) {
        const auto& [target, value] = u->assignments[i];
        const int index = renderer.resolveField(target.name, QString(), target.position);
        if (index < 0)
            return std::nullopt;
        auto r = renderer.topExpr(*value, false);
        if (!r)
            return std::nullopt;
        const FieldType type = table->columns[static_cast<size_t>(index)].type;
        // A literal takes the column's type before it is stored, so the text "5" goes into a Long
        // column as a number. For a Boolean column True first becomes -1 and then a Boolean value
        // again, because such columns are stored as 0/1. Other expressions are assigned as
        // rendered.
        if (r->isLiteral) {
            Value v = coerceLiteral(r->literal, type);
            if (type == FieldType::Bool && v.isNumber())
                v = Value::boolean(v.asDouble() != 0);
            r->params = {v};
        }
        if (i > 0)
            plan.sql.sql += QStringLiteral(", ");
        append(plan.sql, QStringLiteral("%1 = %2").arg(renderer.quotedColumn(index), r->sql),
               r->params);
    }
    // The SET parameters are already in the plan, so those of the WHERE follow them as their marks
    // do. The condition is copied into the statement before it is moved to changedRows, which
    // holds it without the word WHERE.
    if (!u->where.empty()) {
        Fragment where;
        if (!renderer.conditions(u->where, where))
            return std::nullopt;
        append(plan.sql, QStringLiteral(" WHERE ") + where.sql, where.params);
        plan.changedRows = std::move(where);
    }
    plan.changedTable = table->name;
    return plan;
}

std::optional<StatementPlan> planDelete(const QString& text, const TableLookup& tables,
                                        TranslateError* error) {
    auto d = parseDelete(text, error);
    if (!d)
        return std::nullopt;
    const db::TableInfo* table = lookupTable(tables, d->table, error);
    if (!table)
        return std::nullopt;
    StatementPlan plan;
    plan.sql.sql = QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(table->name));
    // Without a WHERE nothing is rendered, changedRows is left untouched and the statement covers
    // the whole table.
    if (!d->where.empty()) {
        Renderer renderer(*table, error);
        Fragment where;
        if (!renderer.conditions(d->where, where))
            return std::nullopt;
        append(plan.sql, QStringLiteral(" WHERE ") + where.sql, where.params);
        plan.changedRows = std::move(where);
    }
    plan.changedTable = table->name;
    return plan;
}

std::optional<StatementPlan> planInsertSelect(const QString& text, const TableLookup& tables,
                                              TranslateError* error) {
    auto s = parseInsertSelect(text, error);
    if (!s)
        return std::nullopt;
    const db::TableInfo* table = lookupTable(tables, s->table, error);
    if (!table)
        return std::nullopt;
    QStringList targets;
    QStringList sources;
    // Both lists are read with the same index, so there must be at least as many source columns as
    // target columns. Target names are checked against the table and take its spelling; source
    // names are only quoted, because the source table's structure is not at hand here.
    for (size_t i = 0; i < s->columns.size(); ++i) {
        const int index = table->columnIndex(s->columns[i].name);
        if (index < 0) {
            setError(error, QStringLiteral("unknown field %1").arg(s->columns[i].name),
                     s->columns[i].position);
            return std::nullopt;
        }
        targets << db::quoteIdentifier(table->columns[static_cast<size_t>(index)].name);
        sources << db::quoteIdentifier(s->sourceColumns[i].name);
    }
    StatementPlan plan;
    plan.attachedFile = s->sourceFile;
    // OR IGNORE skips a row that breaks a uniqueness or NOT NULL rule and goes on with the rest.
    // All five names are filled by one arg() call, so a name that contains something like "%2" is
    // not expanded again.
    const QString copy = QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM %4.%5");
    // The same copy is prepared twice, reading from src."T" for a source file attached under that
    // name and from main."T" for a source in the open file itself. The caller picks one by
    // comparing attachedFile with its own file.
    for (auto [fragment, schema] : {std::pair{&plan.sql, "src"}, {&plan.sameFileSql, "main"}})
        fragment->sql = copy.arg(db::quoteIdentifier(table->name), targets.join(QStringLiteral(", ")),
                                 sources.join(QStringLiteral(", ")), QLatin1String(schema),
                                 db::quoteIdentifier(s->sourceTable));
    return plan;
}

} // namespace

std::optional<SelectPlan> translateSelect(const QString& text, const TableLookup& tables,
                                          TranslateError* error) {
    if (!startsWithKeyword(text, "select")) {
        // A text that does not start with "select" is taken as the name of a table, with or
        // without brackets, and gives all its fields with no condition and no order.
        const NameRef name{stripBrackets(text), 0};
        if (name.name.isEmpty()) {
            setError(error, QStringLiteral("empty record source"), 0);
            return std::nullopt;
        }
        const db::TableInfo* table = lookupTable(tables, name, error);
        if (!table)
            return std::nullopt;
        SelectPlan plan;
        plan.table = table;
        plan.from = db::quoteIdentifier(table->name);
        QStringList list;
        addStarColumns(*table, plan, list);
        plan.selectList.sql = list.join(QStringLiteral(", "));
        return plan;
    }
    auto s = parseSelect(text, error);
    if (!s)
        return std::nullopt;
    const db::TableInfo* table = lookupTable(tables, s->table, error);
    if (!table)
        return std::nullopt;
    return planSelect(*s, *table, error);
}

std::optional<Fragment> translateCriteria(const QString& text, const db::TableInfo& table,
                                          TranslateError* error) {
    // Positions in an error refer to the criteria text itself, whether the parser or the renderer
    // reports it. The fragment has no WHERE in front.
    auto list = parseCriteria(text, error);
    if (!list)
        return std::nullopt;
    Renderer renderer(table, error);
    Fragment out;
    if (!renderer.conditions(*list, out))
        return std::nullopt;
    return out;
}

std::optional<Fragment> translateSort(const QString& text, const db::TableInfo& table,
                                      TranslateError* error, const SelectPlan* set) {
    // A blank sort is a success with an empty fragment, not an error, so callers must test the SQL
    // for being empty before they write ORDER BY.
    if (text.trimmed().isEmpty())
        return Fragment{};
    auto list = parseSort(text, error);
    if (!list)
        return std::nullopt;
    // Passing the set lets the sort name aliases and computed columns of the rows on show, and not
    // only fields of the table.
    Renderer renderer(table, error, set);
    Fragment out;
    if (!renderer.orderBy(*list, out))
        return std::nullopt;
    return out;
}

std::optional<StatementPlan> translateStatement(const QString& text, const TableLookup& tables,
                                                TranslateError* error) {
    // The first keyword alone picks the planner, which then parses the text from its start.
    if (startsWithKeyword(text, "update"))
        return planUpdate(text, tables, error);
    if (startsWithKeyword(text, "delete"))
        return planDelete(text, tables, error);
    if (startsWithKeyword(text, "insert"))
        return planInsertSelect(text, tables, error);
    setError(error, QStringLiteral("expected UPDATE, DELETE or INSERT"), 0);
    return std::nullopt;
}

} // namespace vantor::sql
