/*
 * Turns the text of one statement, or of a bare condition or sort list, into the structures the
 * parse functions return, by recursive descent over the Lexer. Each parse function builds a Parser
 * for one text, and its statement method reads the clauses in a fixed order. Expressions go down
 * from expression through term and unary to primary, so "*" binds tighter than "+", and come back
 * as a tree of owned nodes. A failure travels up as false, a null pointer or an empty optional, so
 * callers must test each result before using it.
 */
#include "Parser.h"

#include "sql/Lexer.h"

#include <algorithm>
#include <cstdint>

namespace vantor::sql {

namespace {

// Limits nesting by parentheses, calls and signs, and with it the recursion of this parser: 64
// nested parentheses pass, the 65th fails.
constexpr int kMaxDepth = 64;
// The levels an expression tree may have: a flat chain "1+1+...+1" is as deep as it is long,
// and everything that walks the tree (rendering, the engine's own parser) recurses per level.
constexpr int kMaxHeight = 256;

// Words that cannot be bare names; in brackets they can, so [order] is a valid field. Some, such
// as "or", "join" and "between", have no rule in this parser and lead to an error instead of being
// read as a field.
const char* const kReserved[] = {"select", "distinct", "top",   "from",   "where",  "order",
                                 "by",     "and",      "or",    "not",    "as",     "like",
                                 "desc",   "asc",      "update", "set",   "delete", "insert",
                                 "into",   "group",    "having", "union", "join",   "in",
                                 "is",     "null",     "between"};

bool isReserved(const QString& word) {
    for (const char* r : kReserved)
        if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class Parser {
public:
    Parser(const QString& text, TranslateError* error) : m_lex(text), m_error(error) {}

    bool failed() const { return m_failed; }

    // Only the first failure is kept, because callers further up may fail again with a less exact
    // message. The result is false so that a bool method can return the call directly.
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

    bool failAtNext(const QString& message) {
        const Token& t = m_lex.peek();
        // A token the lexer could not read says more than what was expected here: an open quote
        // gives "unterminated text", not "expected an expression".
        if (t.kind == TokenKind::Error)
            return fail(t.text, t.position);
        return fail(message, t.position);
    }

    bool expectKeyword(const char* keyword) {
        if (m_lex.acceptKeyword(keyword))
            return true;
        return failAtNext(QStringLiteral("expected %1").arg(QString::fromLatin1(keyword).toUpper()));
    }

    bool expectSymbol(const char* symbol) {
        if (m_lex.acceptSymbol(symbol))
            return true;
        return failAtNext(QStringLiteral("expected '%1'").arg(QLatin1String(symbol)));
    }

    // The end of the text, after an optional ";".
    bool expectEnd() {
        // One ";" is allowed; a second one, or another statement after it, fails.
        m_lex.acceptSymbol(";");
        if (m_lex.peek().kind == TokenKind::End)
            return true;
        return failAtNext(QStringLiteral("unexpected text"));
    }

    // A table or field name: a bare name that is no keyword, or a [bracketed] name.
    std::optional<NameRef> name() {
        const Token& t = m_lex.peek();
        if (t.kind == TokenKind::BracketName ||
            (t.kind == TokenKind::Name && !isReserved(t.text))) {
            Token taken = m_lex.next();
            return NameRef{taken.text, taken.position};
        }
        failAtNext(QStringLiteral("expected a name"));
        return std::nullopt;
    }

    // Each turn of the loop makes what was read so far the left operand, so 8-3-2 becomes (8-3)-2.
    // Such a chain uses up no depth; binary limits its height instead.
    ExprPtr expression(int depth = 0) {
        if (depth > kMaxDepth) {
            failAtNext(QStringLiteral("expression nested too deeply"));
            return nullptr;
        }
        ExprPtr left = term(depth);
        while (left && (m_lex.atSymbol("+") || m_lex.atSymbol("-"))) {
            Token op = m_lex.next();
            ExprPtr right = term(depth);
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    ExprPtr term(int depth) {
        ExprPtr left = unary(depth);
        while (left && (m_lex.atSymbol("*") || m_lex.atSymbol("/"))) {
            Token op = m_lex.next();
            ExprPtr right = unary(depth);
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Each sign goes one level deeper without passing through expression, so a run such as "----1"
    // needs the depth test here as well.
    ExprPtr unary(int depth) {
        if (depth > kMaxDepth) {
            failAtNext(QStringLiteral("expression nested too deeply"));
            return nullptr;
        }
        if (m_lex.atSymbol("-")) {
            Token op = m_lex.next();
            ExprPtr operand = unary(depth + 1);
            if (!operand)
                return nullptr;
            // A minus before a number is folded into the literal: -5 is one literal, not a Negate
            // node, and "- -5" folds twice to 5. The position moves to the minus.
            if (operand->kind == Expr::Kind::Literal) {
                const Value& v = operand->literal;
                // INT32_MIN is left out because its negation overflows int32.
                if (v.kind() == Value::Kind::Int32 && v.asInt() != INT32_MIN) {
                    operand->literal = Value::int32(-v.asInt());
                    operand->position = op.position;
                    return operand;
                }
                if (v.kind() == Value::Kind::Double) {
                    operand->literal = Value::real(-v.asDouble());
                    operand->position = op.position;
                    return operand;
                }
            }
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Negate;
            e->position = op.position;
            e->height = operand->height + 1;
            e->args.push_back(std::move(operand));
            return e;
        }
        if (m_lex.acceptSymbol("+"))
            return unary(depth + 1);
        return primary(depth);
    }

    ExprPtr primary(int depth) {
        const Token& t = m_lex.peek();
        auto e = std::make_unique<Expr>();
        // Copied at once, since t refers to the lexer's waiting token and changes as soon as
        // another is scanned.
        e->position = t.position;
        switch (t.kind) {
        case TokenKind::Number:
        case TokenKind::Text:
        case TokenKind::Date:
            e->kind = Expr::Kind::Literal;
            e->literal = m_lex.next().value;
            return e;
        case TokenKind::Symbol:
            if (m_lex.acceptSymbol("(")) {
                // Parentheses leave no node of their own; the grouping shows only in the shape of
                // the tree. In (1+2)*3 the sum is the left operand of "*".
                ExprPtr inner = expression(depth + 1);
                if (!inner || !expectSymbol(")"))
                    return nullptr;
                return inner;
            }
            break;
        case TokenKind::Name:
            // These two words are not in kReserved, so they must be caught before they pass for
            // field names. The length then tells them apart: four letters mean true.
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                e->kind = Expr::Kind::Literal;
                e->literal = Value::boolean(m_lex.next().text.size() == 4);
                return e;
            }
            // Leads to the shared error below, so "select from t" fails at "from" instead of
            // taking it as a field.
            if (isReserved(t.text))
                break;
            {
                // A bare word is a function only when "(" follows. Whether such a function exists
                // is not checked here.
                Token word = m_lex.next();
                if (m_lex.acceptSymbol("("))
                    return call(std::move(e), word.text, depth);
                return field(std::move(e), word.text);
            }
        case TokenKind::BracketName:
            return field(std::move(e), m_lex.next().text);
        default:
            break;
        }
        failAtNext(QStringLiteral("expected an expression"));
        return nullptr;
    }

    ExprPtr call(ExprPtr e, const QString& function, int depth) {
        e->kind = Expr::Kind::Call;
        e->name = function.toLower();
        // An immediate ")" makes a call without arguments. Otherwise every argument must be a full
        // expression, so f(1,) and count(*) fail.
        if (!m_lex.acceptSymbol(")")) {
            do {
                ExprPtr arg = expression(depth + 1);
                if (!arg)
                    return nullptr;
                e->height = std::max(e->height, arg->height + 1);
                e->args.push_back(std::move(arg));
            } while (m_lex.acceptSymbol(","));
            if (!expectSymbol(")"))
                return nullptr;
        }
        return e;
    }

    ExprPtr field(ExprPtr e, const QString& first) {
        e->kind = Expr::Kind::Field;
        e->name = first;
        // Only a point shows that the first name was the qualifier: T.F gives qualifier T and name
        // F. A second point stays unread.
        if (m_lex.acceptSymbol(".")) {
            auto second = name();
            if (!second)
                return nullptr;
            e->qualifier = first;
            e->name = second->name;
        }
        return e;
    }

    // The node "left op right"; nullptr after failing when the tree grows too high.
    ExprPtr binary(const Token& op, ExprPtr left, ExprPtr right) {
        // Every further term of a chain puts the whole tree so far under a new node, one level
        // higher, so the limit is tested before that node is built.
        const int height = std::max(left->height, right->height) + 1;
        if (height > kMaxHeight) {
            fail(QStringLiteral("expression too long"), op.position);
            return nullptr;
        }
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->position = op.position;
        e->height = height;
        e->op = op.text.at(0);
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    // Reads one or more comparisons joined by "and" into a flat list. Parentheses belong to
    // expressions here, so "(a = 1)" fails at the "=".
    bool conditions(std::vector<Condition>& out) {
        do {
            Condition c;
            c.position = m_lex.peek().position;
            c.left = expression();
            if (!c.left)
                return false;
            static const char* const ops[] = {"=", "<>", "<=", ">=", "<", ">"};
            // The lexer delivers "<=" as one symbol and acceptSymbol compares it whole, so "<"
            // cannot match half of it and the order of ops does not matter.
            for (const char* op : ops)
                if (m_lex.acceptSymbol(op)) {
                    c.op = QLatin1String(op);
                    break;
                }
            if (c.op.isEmpty()) {
                if (!m_lex.acceptKeyword("like"))
                    return failAtNext(QStringLiteral("expected a comparison"));
                c.op = QStringLiteral("like");
            }
            c.right = expression();
            if (!c.right)
                return false;
            out.push_back(std::move(c));
        } while (m_lex.acceptKeyword("and"));
        return true;
    }

    bool orderList(std::vector<OrderItem>& out) {
        do {
            OrderItem item;
            item.expr = expression();
            if (!item.expr)
                return false;
            // Ascending is the default, so "asc" is merely consumed and its absence is no error.
            if (m_lex.acceptKeyword("desc"))
                item.descending = true;
            else
                m_lex.acceptKeyword("asc");
            out.push_back(std::move(item));
        } while (m_lex.acceptSymbol(","));
        return true;
    }

    std::optional<SelectStatement> select() {
        SelectStatement s;
        if (!expectKeyword("select"))
            return std::nullopt;
        if (m_lex.acceptKeyword("distinct"))
            s.distinct = true;
        if (m_lex.acceptKeyword("top")) {
            // Taken whatever it is, so that the error can point at it. 0 fails as too small, 2.5
            // and 2147483648 because the lexer made them reals.
            const Token count = m_lex.next();
            if (count.kind != TokenKind::Number || count.value.kind() != Value::Kind::Int32 ||
                count.value.asInt() < 1) {
                fail(QStringLiteral("expected a row count"), count.position);
                return std::nullopt;
            }
            s.top = count.value.asInt();
        }
        do {
            SelectItem item;
            // Tested before expression, which would reject "*" as an operator without a left
            // operand. "t.*" is not accepted, since field wants a name after the point.
            if (m_lex.acceptSymbol("*")) {
                item.star = true;
            } else {
                item.expr = expression();
                if (!item.expr)
                    return std::nullopt;
                // An alias needs "as": "select a b from t" fails at b, where "from" is expected.
                if (m_lex.acceptKeyword("as")) {
                    auto alias = name();
                    if (!alias)
                        return std::nullopt;
                    item.alias = alias->name;
                }
            }
            s.items.push_back(std::move(item));
        } while (m_lex.acceptSymbol(","));
        if (!expectKeyword("from"))
            return std::nullopt;
        auto table = name();
        if (!table)
            return std::nullopt;
        s.table = *table;
        if (m_lex.acceptKeyword("where") && !conditions(s.where))
            return std::nullopt;
        if (m_lex.acceptKeyword("order")) {
            if (!expectKeyword("by") || !orderList(s.orderBy))
                return std::nullopt;
        }
        if (!expectEnd())
            return std::nullopt;
        return s;
    }

    // The text starts directly with the first comparison, without "where". Empty text fails, since
    // at least one comparison is required.
    std::optional<std::vector<Condition>> criteria() {
        std::vector<Condition> out;
        if (!conditions(out) || !expectEnd())
            return std::nullopt;
        return out;
    }

    std::optional<std::vector<OrderItem>> sort() {
        std::vector<OrderItem> out;
        if (!orderList(out) || !expectEnd())
            return std::nullopt;
        return out;
    }

    std::optional<UpdateStatement> update() {
        UpdateStatement u;
        if (!expectKeyword("update"))
            return std::nullopt;
        auto table = name();
        if (!table || !expectKeyword("set"))
            return std::nullopt;
        u.table = *table;
        do {
            auto target = name();
            if (!target || !expectSymbol("="))
                return std::nullopt;
            // expression stops at a comparison sign, so "a = b = 1" fails at the second "=".
            ExprPtr value = expression();
            if (!value)
                return std::nullopt;
            u.assignments.emplace_back(*target, std::move(value));
        } while (m_lex.acceptSymbol(","));
        if (m_lex.acceptKeyword("where") && !conditions(u.where))
            return std::nullopt;
        if (!expectEnd())
            return std::nullopt;
        return u;
    }

    std::optional<DeleteStatement> remove() {
        DeleteStatement d;
        if (!expectKeyword("delete"))
            return std::nullopt;
        // Optional: "delete * from t" and "delete from t" give the same result.
        m_lex.acceptSymbol("*");
        if (!expectKeyword("from"))
            return std::nullopt;
        auto table = name();
        if (!table)
            return std::nullopt;
        d.table = *table;
        if (m_lex.acceptKeyword("where") && !conditions(d.where))
            return std::nullopt;
        if (!expectEnd())
            return std::nullopt;
        return d;
    }

    bool nameList(std::vector<NameRef>& out) {
        do {
            auto n = name();
            if (!n)
                return false;
            out.push_back(*n);
        } while (m_lex.acceptSymbol(","));
        return true;
    }

    std::optional<InsertSelectStatement> insertSelect() {
        InsertSelectStatement s;
        if (!expectKeyword("insert") || !expectKeyword("into"))
            return std::nullopt;
        auto table = name();
        // The tests run in the order of the grammar and stop at the first mismatch. Both lists
        // take plain names only, so a constant or a qualified T.F among the source columns fails.
        if (!table || !expectSymbol("(") || !nameList(s.columns) || !expectSymbol(")") ||
            !expectKeyword("select") || !nameList(s.sourceColumns) || !expectKeyword("from"))
            return std::nullopt;
        s.table = *table;
        if (s.columns.size() != s.sourceColumns.size()) {
            fail(QStringLiteral("the two field lists differ in length"), table->position);
            return std::nullopt;
        }
        // [path].[table]: the path may hold blanks and "]", so the separator is the last "].[".
        const int restStart = m_lex.peek().position;
        // The lexer would end the path at its first "]", so the rest is taken raw. That consumes
        // all the text, which is why the ";" is removed by hand and expectEnd is not called.
        QString rest = m_lex.takeRest().trimmed();
        if (rest.endsWith(QLatin1Char(';')))
            rest = rest.chopped(1).trimmed();
        const int separator = static_cast<int>(rest.lastIndexOf(QLatin1String("].[")));
        // separator is -1 when "].[" is missing. Requiring the closing "]" also keeps the length
        // computed for the table name from going negative.
        if (!rest.startsWith(QLatin1Char('[')) || !rest.endsWith(QLatin1Char(']')) ||
            separator < 1) {
            fail(QStringLiteral("expected [file].[table]"), restStart);
            return std::nullopt;
        }
        // For "[D:\x].[T]" the size is 10 and separator is 5: the file is the 4 characters from 1,
        // "D:\x", and the table the 10 - 5 - 4 = 1 character from 8, "T".
        s.sourceFile = rest.mid(1, separator - 1);
        s.sourceTable = rest.mid(separator + 3, rest.size() - separator - 4);
        // "[].[T]" and "[a].[]" get through the bracket test above and are caught here as empty
        // names.
        if (s.sourceFile.trimmed().isEmpty() || s.sourceTable.trimmed().isEmpty() ||
            s.sourceTable.contains(QLatin1Char(']')) || s.sourceTable.contains(QLatin1Char('['))) {
            fail(QStringLiteral("expected [file].[table]"), restStart);
            return std::nullopt;
        }
        return s;
    }

private:
    Lexer m_lex;
    // Belongs to the caller and may be null; then a failure shows only in the result.
    TranslateError* m_error;
    bool m_failed = false;
};

} // namespace

// The Parser lives for this one call. An empty result means failure, and error is written only in
// that case.
std::optional<SelectStatement> parseSelect(const QString& text, TranslateError* error) {
    return Parser(text, error).select();
}

std::optional<std::vector<Condition>> parseCriteria(const QString& text, TranslateError* error) {
    return Parser(text, error).criteria();
}

std::optional<std::vector<OrderItem>> parseSort(const QString& text, TranslateError* error) {
    return Parser(text, error).sort();
}

std::optional<UpdateStatement> parseUpdate(const QString& text, TranslateError* error) {
    return Parser(text, error).update();
}

std::optional<DeleteStatement> parseDelete(const QString& text, TranslateError* error) {
    return Parser(text, error).remove();
}

std::optional<InsertSelectStatement> parseInsertSelect(const QString& text, TranslateError* error) {
    return Parser(text, error).insertSelect();
}

// Scans just the first token, so faults further on go unnoticed. Leading blanks are skipped, and
// "selected" does not count as "select" because the whole word is compared.
bool startsWithKeyword(const QString& text, const char* keyword) {
    Lexer lex(text);
    return lex.atKeyword(keyword);
}

} // namespace vantor::sql
