/*
 * The SQL functions and the collation that a db::Connection offers are checked by running them in
 * small SELECT statements. Each test gets a database file of its own in a temporary folder. Most
 * checks go through eval, which turns the single result into text, with markers that keep NULL and
 * errors apart from an empty string. The collation test also fills a table and reads its order
 * back.
 */
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vantor;

namespace {

class DialectFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_conn
        // without checking it.
        ASSERT_TRUE(m_dir.isValid());
        db::DbError err;
        m_conn = db::Connection::open(m_dir.filePath(QStringLiteral("f.nlb")), &err, true);
        ASSERT_TRUE(m_conn) << err.message.toStdString();
    }

    // The single value of "SELECT <expression>" as text, "<null>" for NULL.
    QString eval(const QString& expression, const std::vector<Value>& params = {}) {
        db::DbError err;
        db::Statement stmt = m_conn->prepare(QStringLiteral("SELECT ") + expression, &err);
        // SQL that cannot be prepared fails the test here, even though the marker is returned as
        // well.
        EXPECT_TRUE(stmt.valid()) << expression.toStdString() << ": " << err.message.toStdString();
        if (!stmt.valid())
            return QStringLiteral("<error>");
        stmt.bindAll(params);
        // An error while running is returned without failing the test, so a case can expect it:
        // jet_format(1, '00.00') must prepare and then fail on the step.
        if (stmt.step() != db::Statement::Step::Row)
            return QStringLiteral("<error>");
        return stmt.columnIsNull(0) ? QStringLiteral("<null>") : stmt.columnText(0);
    }

    // Declared before the connection, so that the connection is closed before the folder is
    // removed.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
};

TEST_F(DialectFunctionsTest, EvaluatesTheDialectFunctions) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // 41340 = 2013-03-07; 41340.4375 = 10:30 that day.
    const Case cases[] = {
        {"jet_format(9.5, '00.00;0;0;0')", "09,50"},
        {"jet_format(10.3, '00.00;0;0;0')", "10,30"},
        {"jet_format(23.59, '00.00;0;0;0')", "23,59"},
        {"jet_format(9, '00.00;0;0;0')", "09,00"},
        {"jet_format(0, '00.00;0;0;0')", "0"},
        {"jet_format(-2.5, '00.00;0;0;0')", "0"},
        {"jet_format(NULL, '00.00;0;0;0')", "0"},
        {"jet_format(41340.4375, 'YYYY/MM/DD HH:NN:SS')", "2013/03/07 10:30:00"},
        {"jet_format(41340 + jet_timeserial('09', '05', 0), 'yyyy/mm/dd hh:nn:ss')",
         "2013/03/07 09:05:00"},
        {"jet_format(NULL, 'YYYY/MM/DD HH:NN:SS')", "<null>"},
        {"jet_format(41340.9999999, 'YYYY/MM/DD HH:NN:SS')", "2013/03/08 00:00:00"},
        {"jet_format(-1.25, 'YYYY/MM/DD HH:NN:SS')", "1899/12/28 18:00:00"},
        {"jet_format(-657000, 'YYYY/MM/DD HH:NN:SS')", "0101/03/11 00:00:00"},
        {"jet_format('2013.03.07. 10:30', 'YYYY/MM/DD HH:NN:SS')", "2013/03/07 10:30:00"},
        {"jet_format(123.456, '00.00;0;0;0')", "123,46"},
        {"jet_format('7,4', '00.00;0;0;0')", "07,40"},
        {"jet_format(1, '00.00')", "<error>"},
        {"jet_timeserial('-01', '+30', 0) * 86400", "-1800.0"},
        {"jet_timeserial(' 9', '05,5', 0) * 86400", "32700.0"},
        {"jet_timeserial('1e1', '', 0)", "<null>"},
        {"jet_left('07,40', 2) || '|' || jet_right('07,40', 2)", "07|40"},
        {"jet_right('ab', 0)", ""},
        {"jet_left(1234.5, 3)", "123"},
        {"jet_left('abc', 2.7)", "ab"},
        {"jet_timeserial(10, 30, 0) * 86400", "37800.0"},
        {"jet_timeserial(NULL, 30, 0)", "<null>"},
        {"jet_year(41340) || '-' || jet_month(41340) || '-' || jet_day(41340.99)", "2013-3-7"},
        {"jet_year(NULL)", "<null>"},
        {"jet_str(41340, 'date')", "2013.03.07."},
        {"jet_str(41340.4375, 'date')", "2013.03.07. 10:30:00"},
        {"jet_str(12, 'number')", " 12"},
        {"jet_str(12.5, 'number')", " 12,5"},
        {"jet_str(-3, 'number')", "-3"},
        {"jet_str(NULL, 'date')", "<null>"},
        {"jet_left('Árvíztűrő', 3)", "Árv"},
        {"jet_right('Árvíztűrő', 4)", "tűrő"},
        {"jet_left('ab', 5)", "ab"},
        {"jet_left(NULL, 2)", "<null>"},
        {"jet_trim('  a b  ')", "a b"},
        {"jet_ucase('árvíztűrő')", "ÁRVÍZTŰRŐ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected))
            << c.expression;
}

// A star stands for any run of characters, even an empty one, and a question mark for exactly one;
// underscore, percent and brackets match themselves. Case is ignored but accents count. In abcbc
// against a*bc, the first bc leaves text over, so the star has to stretch to the second one. A
// NULL value gives 0, not NULL.
TEST_F(DialectFunctionsTest, MatchesLikePatterns) {
    struct Case {
        const char* value;  // nullptr for NULL
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Árvíztűrő tükörfúrógép", "árvíz*", true},
        {"Árvíztűrő", "ÁRVÍZTŰRŐ", true},
        {"Arvizturo", "árvíz*", false},
        {"", "*", true},
        {"", "", true},
        {"abc", "", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"a_b", "a_b*", true},
        {"axb", "a_b*", false},
        {"50% off", "50%*", true},
        {"500", "50%*", false},
        {"c:\\x[1]", "c:\\x[1]*", true},
        {"c:\\x1", "c:\\x[1]*", false},
        {"a?c", "a?c", true},
        {"abc", "a?c", true},
        {"aőc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"abcd", "a?c*", true},
        {"ab", "ab?", false},
        {"xyz", "*y*", true},
        {"xyz", "**", true},
        {nullptr, "*", false},
    };
    for (const Case& c : cases) {
        // Value and pattern are bound as parameters, so percent signs and backslashes reach the
        // function without passing through SQL text.
        const Value value = c.value ? Value::text(QString::fromUtf8(c.value)) : Value::null();
        EXPECT_EQ(eval(QStringLiteral("jet_like(?, ?)"),
                       {value, Value::text(QString::fromUtf8(c.pattern))}),
                  QString::number(c.matches ? 1 : 0))
            << (c.value ? c.value : "NULL") << " like " << c.pattern;
    }
    // Numbers are matched in their shown form.
    EXPECT_EQ(eval(QStringLiteral("jet_like(12.5, '12,*')")), QStringLiteral("1"));

    // Many stars over a long text must not explode.
    const QString text = QString(5000, QLatin1Char('a'));
    // The text has no b, so the match must fail. A matcher that retried every placement of the six
    // letters a among 5000 would face about 2 × 10^19 of them; the limit below is in milliseconds.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(eval(QStringLiteral("jet_like(?, ?)"),
                   {Value::text(text), Value::text(QStringLiteral("*a*a*a*a*a*a*b"))}),
              QStringLiteral("0"));
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(DialectFunctionsTest, CollatesHungarianIgnoringCase) {
    db::DbError err;
    ASSERT_TRUE(m_conn->exec(QString::fromUtf8(
        "CREATE TABLE t (n TEXT);"
        "INSERT INTO t VALUES ('Béla'), ('aba'), ('Ádám'), ('Csaba'), ('Cukor'), ('béla'),"
        "('Zoltán'), ('Ödön'), ('Olga'), ('adam');"), &err));
    // Béla and béla are equal under HU, so the plain n as second key settles their order, capital
    // first. Without it the expected list would not be certain.
    db::Statement stmt = m_conn->prepare(QStringLiteral("SELECT n FROM t ORDER BY n COLLATE HU, n"), &err);
    ASSERT_TRUE(stmt.valid());
    QStringList order;
    while (stmt.step() == db::Statement::Step::Row)
        order << stmt.columnText(0);
    // "cs" is a letter of its own after "c"; accents count after the base letters.
    EXPECT_EQ(order, QString::fromUtf8("aba,adam,Ádám,Béla,béla,Cukor,Csaba,Olga,Ödön,Zoltán")
                         .split(QLatin1Char(',')));
    EXPECT_EQ(eval(QStringLiteral("'BÉLA' = 'béla' COLLATE HU")), QStringLiteral("1"));
    EXPECT_EQ(eval(QStringLiteral("'Bela' = 'Béla' COLLATE HU")), QStringLiteral("0"));
    // Ten names were inserted, and Béla and béla count as one, which leaves 9. The pair adam and
    // Ádám stays two, because the accent differs.
    EXPECT_EQ(eval(QStringLiteral("(SELECT count(DISTINCT n COLLATE HU) FROM t)")),
              QStringLiteral("9"));
}

} // namespace
