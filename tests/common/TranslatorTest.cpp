/*
 * Checks the SQL translator against a real SQLite database filled with a small fixed data set.
 * Query text goes through translateSelect, translateStatement, translateCriteria or translateSort,
 * and the tests look both at the resulting plan and at what SQLite returns when the translated SQL
 * runs. Table descriptions reach the translator through a lookup function that reads the open
 * database and remembers what it found. Results are compared as display texts, so expected values
 * carry the Hungarian decimal comma and date form. Other tests check that unsupported or damaged
 * text is refused with an error and that accepted text can be prepared.
 */
#include "core/HungarianFormat.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "sql/Translator.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>
#include <memory>

using namespace vantor;
using namespace vantor::sql;

namespace {

// The order of the columns matters: tests check tableColumn by position, such as 3 for Honnan and
// 4 for TávolságKm in Utak. The driver's name column is spelt with "ö" in Utak but with "o" in
// Jarmuvek, and one refusal case depends on that difference.
const char* const kSchema = R"(
CREATE TABLE "Utak" (
    "CsoportAzonositó" TEXT(25),
    "Dátum"            DATETIME,
    "GkVezetöNeve"     TEXT(50),
    "Honnan"           TEXT(50),
    "TávolságKm"       DOUBLE,
    "ÉrkezésIdeje"     DOUBLE,
    "Napidijas"        BIT NOT NULL DEFAULT 0
);
CREATE TABLE "Címzett" ("CimNev" TEXT(100), "recordID" LONG, "NemAktiv" BIT NOT NULL DEFAULT 0);
CREATE TABLE "MennyisegiEgyseg" ("Kod" TEXT(3), "MennyiségiEgység" TEXT(10),
                                 "Állandó" BIT NOT NULL DEFAULT 0);
CREATE TABLE "Cikkszám" ("cikkszám" TEXT(20), "NETTO" DOUBLE, "AFA" LONG, "BRUTTO" DOUBLE);
CREATE TABLE "Jarmuvek" ("GkFrsz" TEXT(10), "GkVezetoNeve" TEXT(50), "recordID" LONG);
)";

// Dátum serials: 41340 = 2013-03-07, 41639 = 2013-12-31, 41640 = 2014-01-01.
const char* const kRows = R"(
INSERT INTO "Utak" VALUES ('G1', 41639, 'Béla', 'Győr', 120, 10.3, 1);
INSERT INTO "Utak" VALUES ('G1', 41639, 'BÉLA', 'Pápa', 30.5, 9.5, 0);
INSERT INTO "Utak" VALUES ('G2', 41340, 'Ádám', 'Eger', 80, 0, 1);
INSERT INTO "Utak" VALUES ('G2', 41640, 'Aba', 'Zirc', 15, NULL, 0);
INSERT INTO "Címzett" VALUES ('Béla Kft', 1, 0);
INSERT INTO "Címzett" VALUES ('Aba Bt', 2, 1);
INSERT INTO "Címzett" VALUES ('Ádám és Társa', 3, 0);
INSERT INTO "Címzett" VALUES ('Árvíztűrő Zrt', 4, 0);
INSERT INTO "Címzett" VALUES ('50% kedvezmény', 5, 0);
INSERT INTO "Címzett" VALUES ('500 Kft', 6, 0);
INSERT INTO "Címzett" VALUES ('a_b', 7, 0);
INSERT INTO "Címzett" VALUES ('axb', 8, 0);
INSERT INTO "Címzett" VALUES ('O''Brien "Bt"', 9, 0);
INSERT INTO "Címzett" VALUES ('Arviz Kft', 10, 0);
INSERT INTO "Címzett" VALUES (NULL, 11, 0);
INSERT INTO "MennyisegiEgyseg" VALUES ('db', 'darab', 0);
INSERT INTO "MennyisegiEgyseg" VALUES ('kg', 'kilogramm', 1);
INSERT INTO "Cikkszám" VALUES ('0', 100, 27, NULL);
INSERT INTO "Cikkszám" VALUES ('A1', 200, 25, NULL);
INSERT INTO "Cikkszám" VALUES ('A2', 50, 5, NULL);
)";

// Gives each test its own database file, since GoogleTest builds a new fixture object per test.
// Updates and deletes in one test therefore never reach another. The helpers select() and
// execute() take dialect text through translation and execution, while snapshot() and rows() serve
// tests that need to inspect the plan in between.
class TranslatorTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so tests can use
    // m_conn without checking it. The schema must be in place before the rows are inserted.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db::DbError err;
        m_conn = db::Connection::open(m_dir.filePath(QStringLiteral("test.nlb")), &err, true);
        ASSERT_TRUE(m_conn) << err.message.toStdString();
        ASSERT_TRUE(m_conn->exec(QString::fromUtf8(kSchema), &err)) << err.message.toStdString();
        ASSERT_TRUE(m_conn->exec(QString::fromUtf8(kRows), &err)) << err.message.toStdString();
    }

    // The returned function captures this, so it must not be used after the fixture is gone. It
    // gives null for a table that cannot be loaded, which is how the translator learns that a name
    // is unknown.
    TableLookup lookup() {
        return [this](const QString& name) -> const db::TableInfo* {
            // The database is asked on every call, even for a table already remembered, so the
            // name is resolved there and the map is keyed by the loaded name and not by the
            // caller's spelling.
            auto table = db::loadTable(*m_conn, name, nullptr);
            if (!table)
                return nullptr;
            // A table looked up again keeps its first description: callers hold references.
            auto& slot = m_tables[table->name];
            // Because a filled slot is kept, a change made to a table's columns after its first
            // lookup would not show in later translations. Tests that alter the schema should do
            // so before they translate anything that names the table.
            if (!slot)
                slot = std::make_unique<db::TableInfo>(*table);
            return slot.get();
        };
    }

    // The name must be that of an existing table, because the lookup result is dereferenced
    // directly. The reference stays valid for the rest of the test, as m_tables never drops or
    // replaces an entry.
    const db::TableInfo& table(const QString& name) { return *lookup()(name); }

    // The SQLite statement of a whole SELECT plan.
    static Fragment snapshot(const SelectPlan& plan) {
        Fragment f;
        f.sql = QStringLiteral("SELECT ") + (plan.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                plan.selectList.sql + QStringLiteral(" FROM ") + plan.from;
        // Values are gathered in the order in which their clauses stand in the text: select list,
        // then WHERE, then ORDER BY. Appending them in another order would bind them to the wrong
        // placeholders without SQLite noticing.
        f.params = plan.selectList.params;
        if (!plan.where.empty()) {
            f.sql += QStringLiteral(" WHERE ") + plan.where.sql;
            f.params.insert(f.params.end(), plan.where.params.begin(), plan.where.params.end());
        }
        if (!plan.orderBy.empty()) {
            f.sql += QStringLiteral(" ORDER BY ") + plan.orderBy.sql;
            f.params.insert(f.params.end(), plan.orderBy.params.begin(), plan.orderBy.params.end());
        }
        // The row limit is written into the text as a number and so adds no parameter. A top of 0
        // means that the query has no limit.
        if (plan.top > 0)
            f.sql += QStringLiteral(" LIMIT %1").arg(plan.top);
        return f;
    }

    // Runs a query and gives each row as its values' display texts joined by "|" (Null "<null>").
    QStringList rows(const Fragment& f, const std::vector<OutputColumn>& columns) {
        // A statement that fails to prepare is reported with its SQL and gives an empty list, so
        // the calling test goes on with its remaining cases.
        db::DbError err;
        db::Statement stmt = m_conn->prepare(f.sql, &err);
        EXPECT_TRUE(stmt.valid()) << f.sql.toStdString() << ": " << err.message.toStdString();
        if (!stmt.valid())
            return {};
        EXPECT_TRUE(stmt.bindAll(f.params)) << f.sql.toStdString();
        QStringList out;
        // Anything but Row ends the loop, the normal end of the data as well as a failing step,
        // and the rows read so far are returned.
        while (stmt.step() == db::Statement::Step::Row) {
            QStringList cells;
            for (int i = 0; i < stmt.columnCount(); ++i) {
                // The SQLite column alone does not tell a date from a number or a Bool from an
                // integer, so the planned type guides the reading. Result columns beyond the given
                // list are read as Unknown.
                const FieldType type = i < static_cast<int>(columns.size()) ? columns[i].type
                                                                            : FieldType::Unknown;
                // Null gets its own marker because an empty text would otherwise look the same in
                // the joined row.
                const Value v = stmt.columnValue(i, type);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toDisplayText());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Translates and runs a SELECT in one step. A refused text yields the single row "<error>" and
    // not an empty list, since an empty list is a valid expectation for queries that match
    // nothing.
    QStringList select(const QString& text) {
        TranslateError error;
        auto plan = translateSelect(text, lookup(), &error);
        EXPECT_TRUE(plan) << text.toStdString() << ": " << error.message.toStdString();
        if (!plan)
            return {QStringLiteral("<error>")};
        return rows(snapshot(*plan), plan->columns);
    }

    // Translates and runs an UPDATE or DELETE, and returns true only if both steps succeed. It
    // does not attach files, so a plan with an attachedFile has to be run by the test itself.
    bool execute(const QString& text) {
        TranslateError error;
        auto plan = translateStatement(text, lookup(), &error);
        EXPECT_TRUE(plan) << text.toStdString() << ": " << error.message.toStdString();
        if (!plan)
            return false;
        db::DbError err;
        const bool ok = m_conn->run(plan->sql.sql, plan->sql.params, &err);
        EXPECT_TRUE(ok) << plan->sql.sql.toStdString() << ": " << err.message.toStdString();
        return ok;
    }

    // Declared before m_conn on purpose: members are destroyed in reverse order, so the connection
    // goes first and the folder with the database file is removed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    // Owns the descriptions handed out by lookup(). Holding them through unique_ptr keeps their
    // addresses fixed while further tables are added.
    std::map<QString, std::unique_ptr<db::TableInfo>> m_tables;
};

// One query with its expected rows in order, each row written as its cells joined by "|". An empty
// list means that no row may match.
struct SelectCase {
    const char* text;
    std::vector<const char*> expected;
};

TEST_F(TranslatorTest, SelectsTheExpectedRows) {
    // Many cases rest on a near miss in the data: '50%*' must not find '500 Kft', "a_b*" must not
    // find 'axb', and "árvíz*" must not find 'Arviz Kft'. The date range from 3/8/2013 starts at
    // serial 41341, so it leaves out the row at 41340, and its end late on 12/31/2013 still lies
    // below 41640. With NETTO 100 and AFA 27 the price formula gives 100 * 1.27 = 127, where
    // whole-number division would turn 27 / 100 into 0 and give 100.
    const SelectCase cases[] = {
        // Dates are month/day/year.
        {"select Honnan from Utak where Dátum = #12/31/2013# order by Honnan", {"Győr", "Pápa"}},
        {"select Honnan from Utak where Dátum >= #3/8/2013# and Dátum <= #12/31/2013 23:59:59#",
         {"Győr", "Pápa"}},
        {"select str(dátum) as Nap, honnan from Utak where CsoportAzonositó = 'G2' order by Dátum",
         {"2013.03.07.|Eger", "2014.01.01.|Zirc"}},
        {"select honnan from Utak where year(dátum) = 2013 and month(dátum) = 12 and day(dátum) = 31"
         " order by honnan",
         {"Győr", "Pápa"}},
        // "%" and "_" are ordinary characters; only "*" is a wildcard.
        {"select CimNev from Címzett where CimNev like '50%*'", {"50% kedvezmény"}},
        {"select CimNev from Címzett where CimNev like \"a_b*\"", {"a_b"}},
        // Hungarian letters fold case; accents stay distinct.
        {"select CimNev from Címzett where CimNev like \"árvíz*\"", {"Árvíztűrő Zrt"}},
        {"select CimNev from Címzett where CimNev like 'ADÁM*'", {}},
        // A doubled quote inside a literal is data.
        {"select recordID from Címzett where CimNev = 'O''Brien \"Bt\"'", {"9"}},
        {"select recordID from Címzett where CimNev = \"O'Brien \"\"Bt\"\"\"", {"9"}},
        // Comparisons ignore case, not accents.
        {"select recordID from Címzett where CimNev = 'BÉLA KFT'", {"1"}},
        {"select recordID from Címzett where CimNev = 'Bela Kft'", {}},
        // Names in any case; keywords in any case; touching tokens.
        {"SELECT cimnev FROM címzett WHERE RECORDID=2", {"Aba Bt"}},
        {"select sum(TávolságKm)as tav from UTAK where CsoportAzonositó = 'G1'", {"150,5"}},
        // A total over no rows is one row holding Null.
        {"select sum(TávolságKm)as tav from Utak where CsoportAzonositó = 'nincs'", {"<null>"}},
        {"select sum(TávolságKm) as tav, sum(ÉrkezésIdeje) as e from Utak where CsoportAzonositó = 'x'",
         {"<null>|<null>"}},
        // Booleans stored 0/1 against True/False and against 0.
        {"select Kod from MennyisegiEgyseg where Állandó <> 0", {"kg"}},
        {"select Kod from MennyisegiEgyseg where ÁLLANDÓ = TRUE", {"kg"}},
        {"select Kod from MennyisegiEgyseg where Állandó = false", {"db"}},
        {"select Kod from MennyisegiEgyseg where Állandó = -1", {"kg"}},
        {"select Honnan from Utak where Napidijas = True and Dátum >= #3/7/2013# order by Honnan",
         {"Eger", "Győr"}},
        // A number written in quotes against a number field; a number against a text field.
        {"select CimNev from Címzett where recordID = '2'", {"Aba Bt"}},
        {"select NETTO from Cikkszám where cikkszám = \"0\"", {"100"}},
        {"select NETTO from Cikkszám where cikkszám = 0", {"100"}},
        // Arithmetic: "/" divides as decimals.
        {"select NETTO * (1 + (AFA / 100)) from Cikkszám where AFA = 27", {"127"}},
        {"select left(CimNev, 2), right(CimNev, 3), ucase(CimNev) from Címzett where recordID = 4",
         {"Ár|Zrt|ÁRVÍZTŰRŐ ZRT"}},
        {"select top 1 Honnan from Utak order by Honnan desc", {"Zirc"}},
        // Hungarian order: Ádám sorts between Aba and Béla; case is ignored.
        {"select CimNev from Címzett where recordID <= 4 order by CimNev",
         {"Aba Bt", "Ádám és Társa", "Árvíztűrő Zrt", "Béla Kft"}},
        {"select CimNev from Címzett where recordID <= 4 order by CimNev DESC",
         {"Béla Kft", "Árvíztűrő Zrt", "Ádám és Társa", "Aba Bt"}},
        {"select distinct GkVezetöNeve from Utak order by GkVezetöNeve", {"Aba", "Ádám", "Béla"}},
        // Jet's True sorts before False.
        {"select Kod from MennyisegiEgyseg order by Állandó", {"kg", "db"}},
    };
    for (const SelectCase& c : cases) {
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // The comparison covers the order of the rows too. EXPECT lets the remaining cases run
        // after a failure, and the query text names the one that failed.
        EXPECT_EQ(select(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

// ÉrkezésIdeje holds hours before the decimal point and minutes after it. For 10.3 the format
// gives "10.30", whose left and right two characters make 10:30:00, and 9.5 gives "09.50" and so
// 09:50:00. The 0 of the Eger row and the Null of the Zirc row both end up at midnight.
TEST_F(TranslatorTest, OrdersByAFormattedArrivalMoment) {
    // The previous-leg order: date plus hours and minutes cut out of "00.00" text.
    const QString text = QString::fromUtf8(
        "SELECT *, format(dátum + timeserial(LEFT(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2),  "
        "right(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2), 0), 'YYYY/MM/DD HH:NN:SS') From Utak "
        "ORDER BY GkVezetöNeve, Dátum DESC, format(dátum + timeserial(LEFT(Format(ÉrkezésIdeje, "
        "'00.00;0;0;0'), 2),  right(Format(ÉrkezésIdeje, '00.00;0;0;0'), 2), 0), "
        "'YYYY/MM/DD HH:NN:SS') DESC");
    TranslateError error;
    auto plan = translateSelect(text, lookup(), &error);
    ASSERT_TRUE(plan) << error.message.toStdString();
    // The star expands to the seven columns of Utak, and the formatted moment follows as the
    // eighth at index 7.
    ASSERT_EQ(plan->columns.size(), 8u);
    EXPECT_EQ(plan->columns[7].name, QStringLiteral("Expr1000"));
    EXPECT_EQ(plan->columns[7].type, FieldType::Text);
    // A computed column has no place in the table, which is marked by -1, while a plain field
    // carries its zero-based position there.
    EXPECT_EQ(plan->columns[7].tableColumn, -1);
    EXPECT_EQ(plan->columns[1].name, QString::fromUtf8("Dátum"));
    EXPECT_EQ(plan->columns[1].tableColumn, 1);
    QStringList got;
    // Keeps only Honnan, the cell at index 3, and the computed moment at index 7, which is enough
    // to identify each row and its sort key.
    for (const QString& row : rows(snapshot(*plan), plan->columns))
        got << row.section(QLatin1Char('|'), 3, 3) + QLatin1Char('|') + row.section(QLatin1Char('|'), 7);
    // Aba and Ádám come first by name. Béla and BÉLA count as equal and share the date 41639, so
    // only the third key decides between them, and descending order puts 10:30 before 09:50.
    const QStringList expected = {
        QString::fromUtf8("Zirc|2014/01/01 00:00:00"),
        QString::fromUtf8("Eger|2013/03/07 00:00:00"),
        QString::fromUtf8("Győr|2013/12/31 10:30:00"),
        QString::fromUtf8("Pápa|2013/12/31 09:50:00"),
    };
    EXPECT_EQ(got, expected);
}

TEST_F(TranslatorTest, NamesAndTypesTheOutputColumns) {
    TranslateError error;
    auto plan = translateSelect(
        QString::fromUtf8("select TávolságKM as Kilométer, str(dátum) as Nap, honnan, "
                          "sum(TávolságKm) , year(Dátum) + 1, Dátum + timeserial(1, 2, 3) "
                          "from Utak"),
        lookup(), &error);
    // A plain field beside a total is refused.
    EXPECT_FALSE(plan);

    plan = translateSelect(QString::fromUtf8("select TávolságKM as Kilométer, str(dátum) as Nap, "
                                             "honnan, left(honnan, 1), Dátum + timeserial(1, 2, 3) "
                                             "from Utak"),
                           lookup(), &error);
    ASSERT_TRUE(plan) << error.message.toStdString();
    // Each entry holds the name, type and table position of a column. An alias wins over other
    // names, a plain field written "honnan" takes the schema's spelling "Honnan", and unnamed
    // expressions are numbered from Expr1000. Only the unnamed ones are counted, so the fourth
    // column is Expr1000 and the fifth Expr1001.
    const std::vector<std::tuple<QString, FieldType, int>> expected = {
        {QString::fromUtf8("Kilométer"), FieldType::Double, 4},
        {QStringLiteral("Nap"), FieldType::Text, -1},
        {QStringLiteral("Honnan"), FieldType::Text, 3},
        {QStringLiteral("Expr1000"), FieldType::Text, -1},
        {QStringLiteral("Expr1001"), FieldType::Date, -1},
    };
    ASSERT_EQ(plan->columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan->columns[i].name, std::get<0>(expected[i])) << i;
        EXPECT_EQ(plan->columns[i].type, std::get<1>(expected[i])) << i;
        EXPECT_EQ(plan->columns[i].tableColumn, std::get<2>(expected[i])) << i;
    }
    // The length comes from the declaration TEXT(50) in the schema.
    EXPECT_EQ(plan->columns[2].maxLength, 50);
    // Computed columns beside plain fields do not make the plan read-only.
    EXPECT_FALSE(plan->readOnly());

    plan = translateSelect(QStringLiteral("select sum(TávolságKm) from Utak"), lookup(), &error);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->aggregate);
    EXPECT_EQ(plan->columns[0].name, QStringLiteral("Expr1000"));
    EXPECT_EQ(plan->columns[0].type, FieldType::Double);

    // A bare table name is "select *" of it.
    plan = translateSelect(QStringLiteral("címzett"), lookup(), &error);
    ASSERT_TRUE(plan);
    // The FROM text carries the quoted schema spelling, although the source was written in lower
    // case.
    EXPECT_EQ(plan->from, QString::fromUtf8("\"Címzett\""));
    ASSERT_EQ(plan->columns.size(), 3u);
    EXPECT_EQ(plan->columns[2].type, FieldType::Bool);
    // All 11 inserted rows count, including the one whose CimNev is Null.
    EXPECT_EQ(rows(snapshot(*plan), plan->columns).size(), 11);
}

TEST_F(TranslatorTest, RefusesTextOutsideTheDialect) {
    // The cases mix unknown names, clauses the dialect lacks such as OR, NOT and GROUP BY, wrong
    // argument counts, misplaced totals, unfinished clauses and blank text. The date cases fail
    // for different reasons: 2/30 is no calendar day, and 2013-01-01 is not in month/day/year
    // form. The last case tests deep nesting of parentheses, as opposed to the long flat chains
    // tested further below.
    const char* const cases[] = {
        "select GkVezetoNeve from Utak",            // the table's name has "ö"
        "select * from Utak where GkVezetoNeve = 'x'",
        "select * from Nincs",
        "select * from Utak where Honnan = 'a' or Honnan = 'b'",
        "select * from Utak where not Honnan = 'a'",
        "select * from Utak where Honnan = 'a",
        "select * from Utak where Dátum = #2/30/2013#",
        "select * from Utak where Dátum = #2013-01-01#",
        "select format(Dátum, 'dd.mm') from Utak",
        "select foo(Dátum) from Utak",
        "select left(Honnan) from Utak",
        "select * from Utak group by Honnan",
        "select * from Utak where sum(TávolságKm) = 1",
        "select Honnan, sum(TávolságKm) from Utak",
        "select * from Utak, Címzett",
        "select from Utak",
        "select * from",
        "select * from Utak order by",
        "select * from Utak where",
        "select * from Utak extra",
        "select * from Utak where Honnan = 'a' and",
        "select Utak.Honnan from Címzett",
        "",
        "   ",
        "[",
        "select ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1"
        "))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))) from Utak",
    };
    for (const char* text : cases) {
        TranslateError error;
        EXPECT_FALSE(translateSelect(QString::fromUtf8(text), lookup(), &error)) << text;
        // A refusal must also explain itself, so an empty message counts as a failure.
        EXPECT_FALSE(error.message.isEmpty()) << text;
    }
}

// A flat chain of operators is as deep as it is long: past a limit it is refused with an
// error, never a crash, wherever the text comes from.
TEST_F(TranslatorTest, RefusesOverlongOperatorChains) {
    // Builds a chain by joining equal terms, so "1", "+" and 3 give "1+1+1".
    const auto chain = [](const QString& term, const QString& op, int terms) {
        QStringList parts;
        for (int i = 0; i < terms; ++i)
            parts << term;
        return parts.join(op);
    };
    // A copy: the fixture's lookup replaces the table it returned before.
    const db::TableInfo utak = table(QStringLiteral("Utak"));
    const TableLookup tables = lookup();
    // Pairs one way into the translator with the text that must stand before the chain. The
    // translate functions return different plan types, so each lambda reduces its result to bool
    // to fit one signature.
    struct Case {
        const char* name;
        std::function<bool(const QString&, TranslateError*)> translate;
        QString prefix;
    };
    const Case cases[] = {
        {"record source",
         [&](const QString& t, TranslateError* e) { return bool(translateSelect(t, tables, e)); },
         QString::fromUtf8("select * from Utak where TávolságKm = ")},
        {"select list",
         [&](const QString& t, TranslateError* e) { return bool(translateSelect(t, tables, e)); },
         QString::fromUtf8("select sum(")},
        {"criteria",
         [&](const QString& t, TranslateError* e) { return bool(translateCriteria(t, utak, e)); },
         QString::fromUtf8("[TávolságKm] = ")},
        {"sort", [&](const QString& t, TranslateError* e) { return bool(translateSort(t, utak, e)); },
         QString()},
        {"update",
         [&](const QString& t, TranslateError* e) { return bool(translateStatement(t, tables, e)); },
         QString::fromUtf8("update Utak set TávolságKm = ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the select list prefix ends in "(", and it needs its sum closed and a table named
        // after the chain. The other prefixes are complete once the chain is appended.
        const QString suffix = c.prefix.endsWith(QLatin1Char('(')) ? QStringLiteral(") from Utak")
                                                                   : QString();
        // The terms vary between numbers, a field and parenthesised sums, and the operators
        // between additive and multiplicative ones, so that every level of the expression grammar
        // meets the limit. With 300 refused here and 200 accepted below, the two counts fence in
        // where the limit may lie. Each tuple deduces to the same type, which the braced list
        // requires.
        for (const auto& [term, op, terms] :
             {std::tuple{"1", "+", 10000}, std::tuple{"1", "*", 20000},
              std::tuple{"TávolságKm", " - ", 20000}, std::tuple{"(1+1)", "/", 300}}) {
            const QString text =
                c.prefix + chain(QString::fromUtf8(term), QString::fromUtf8(op), terms) + suffix;
            TranslateError error;
            EXPECT_FALSE(c.translate(text, &error)) << term << op << terms;
            // The exact message is checked to make sure that the length limit caused the refusal
            // and not some other error in the text.
            EXPECT_EQ(error.message, "expression too long") << term << op << terms;
        }
        // A long chain within the limit still translates.
        TranslateError error;
        EXPECT_TRUE(c.translate(c.prefix + chain(QStringLiteral("1"), QStringLiteral("+"), 200) +
                                    suffix,
                                &error))
            << error.message.toStdString();
    }
    // Chains render flat and keep their meaning: each level associates to the left.
    const std::pair<const char*, const char*> values[] = {
        {"10 - 2 - 3", "5"},      {"100 / 4 / 5", "5"},      {"2 * 3 / 4", "1,5"},
        {"7 / 2 * 2", "7"},       {"1 - (2 - 3)", "2"},      {"2 * (3 + 4) - 1", "13"},
        {"12 / (2 * 3)", "2"},    {"'a' + 'b' + 'c'", "abc"}, {"1 + 2 * 3 - 4 / 8", "6,5"},
    };
    // Several values would change under wrong grouping: 10 - 2 - 3 is 5, but 10 - (2 - 3) would be
    // 11, and 1 - (2 - 3) is 2, but without its parentheses it would be -4. 7 / 2 * 2 would give 6
    // with whole-number division. "top 1" is needed because Utak has four rows and the constant
    // would come back once for each.
    for (const auto& [expression, value] : values)
        EXPECT_EQ(select(QStringLiteral("select top 1 %1 from Utak").arg(expression)),
                  QStringList({value}))
            << expression;
    // The engine takes what the translator accepts.
    TranslateError error;
    auto plan = translateSelect(QString::fromUtf8("select * from Utak where TávolságKm < ") +
                                    chain(QStringLiteral("1"), QStringLiteral("+"), 100),
                                tables, &error);
    ASSERT_TRUE(plan);
    // The hundred ones add up to 100, and the distances 30.5, 80 and 15 lie below that while 120
    // does not, which leaves three rows.
    EXPECT_EQ(rows(snapshot(*plan), plan->columns).size(), 3);
}

TEST_F(TranslatorTest, TranslatesCriteriaAndSortStrings) {
    const db::TableInfo& t = table(QString::fromUtf8("Címzett"));
    struct Case {
        const char* criteria;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"[CimNev] like \"árv*\"", {"Árvíztűrő Zrt"}},
        {"[CimNev] = \"aba bt\"", {"Aba Bt"}},
        {"[cimnev] = 'O''Brien \"Bt\"'", {"O'Brien \"Bt\""}},
        {"[recordID] = 3", {"Ádám és Társa"}},
        {"[recordID] = '3'", {"Ádám és Társa"}},
        {"[NemAktiv] = True", {"Aba Bt"}},
    };
    for (const Case& c : cases) {
        TranslateError error;
        auto where = translateCriteria(QString::fromUtf8(c.criteria), t, &error);
        ASSERT_TRUE(where) << c.criteria << ": " << error.message.toStdString();
        // translateCriteria gives only the condition, without a SELECT around it, so the test
        // supplies one and passes the condition's parameters along unchanged.
        Fragment f{QString::fromUtf8("SELECT \"CimNev\" FROM \"Címzett\" WHERE ") + where->sql,
                   where->params};
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // There is no SELECT plan to take column types from here, so the single column is
        // described by hand.
        EXPECT_EQ(rows(f, {OutputColumn{QString(), FieldType::Text}}), expected) << c.criteria;
    }
    TranslateError error;
    EXPECT_FALSE(translateCriteria(QStringLiteral("[Nincs] = 1"), t, &error));
    // Empty criteria are an error, whereas the empty sort string further down is accepted and
    // gives an empty fragment.
    EXPECT_FALSE(translateCriteria(QString(), t, &error));

    auto sort = translateSort(QStringLiteral("[NemAktiv] DESC, cimnev"), t, &error);
    ASSERT_TRUE(sort) << error.message.toStdString();
    Fragment f{QString::fromUtf8("SELECT \"recordID\" FROM \"Címzett\" WHERE \"recordID\" <= 4 "
                                 "ORDER BY ") + sort->sql,
               sort->params};
    // True sorts before False, so DESC puts the rows with False first: 3 (Ádám), 4 (Árvíztűrő) and
    // 1 (Béla) by name, then 2, the only one of the four with NemAktiv set.
    EXPECT_EQ(rows(f, {OutputColumn{QString(), FieldType::Long}}),
              (QStringList{"3", "4", "1", "2"}));
    auto empty = translateSort(QString(), t, &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // GkFrsz is a field of Jarmuvek, and a sort string may name only fields of the table it was
    // given.
    EXPECT_FALSE(translateSort(QStringLiteral("GkFrsz"), t, &error));
    EXPECT_FALSE(translateSort(QStringLiteral("CimNev DESC DESC"), t, &error));
}

TEST_F(TranslatorTest, RunsTheArticleUpdatesWithDecimalDivision) {
    // This update has to come first: it moves A1 from 25 to 27, so that the next statement's
    // condition matches it along with article 0.
    ASSERT_TRUE(execute(QString::fromUtf8("update cikkszám set AFA = 27 where AFA = 25")));
    ASSERT_TRUE(execute(QString::fromUtf8(
        "update cikkszám set BRUTTO = NETTO * (1 + (AFA / 100)) where AFA = 27")));
    // Article 0 gets 100 * 1.27 = 127 and A1 gets 200 * 1.27 = 254. A2 keeps its rate of 5, was
    // not matched, and so still has Null in BRUTTO.
    EXPECT_EQ(select(QString::fromUtf8("select cikkszám, AFA, BRUTTO from Cikkszám order by cikkszám")),
              (QStringList{"0|27|127", "A1|27|254", "A2|5|<null>"}));

    ASSERT_TRUE(execute(QStringLiteral("UPDATE MennyisegiEgyseg SET Állandó = True, Kod = 'x' "
                                       "WHERE Kod = 'db'")));
    // Finding 'x' here shows that both assignments took effect and that the True written by the
    // update compares equal to the True of a query.
    EXPECT_EQ(select(QStringLiteral("select Kod from MennyisegiEgyseg where Állandó = true order by Kod")),
              (QStringList{"kg", "x"}));

    ASSERT_TRUE(execute(QStringLiteral("DELETE FROM Címzett WHERE recordID >= 3")));
    EXPECT_EQ(select(QStringLiteral("select recordID from Címzett")), (QStringList{"1", "2"}));
    // A DELETE without a condition is accepted and empties the table, while the refused list shows
    // that a "where" with nothing after it is an error.
    ASSERT_TRUE(execute(QStringLiteral("DELETE FROM Címzett")));
    EXPECT_TRUE(select(QStringLiteral("select * from Címzett")).isEmpty());

    // These are only translated and never run. A SELECT is refused too, because translateStatement
    // handles changes to data and leaves queries to translateSelect.
    const char* const refused[] = {
        "update cikkszám set AFAKULCS = 27",
        "update nincs set AFA = 27",
        "update cikkszám set AFA = sum(AFA)",
        "delete from Címzett where",
        "drop table Címzett",
        "select * from Címzett",
        "insert into Címzett values (1)",
    };
    for (const char* text : refused) {
        TranslateError error;
        EXPECT_FALSE(translateStatement(QString::fromUtf8(text), lookup(), &error)) << text;
    }
}

TEST_F(TranslatorTest, CopiesRowsFromAnotherFileNamedInBrackets) {
    // The saved copy lies in a folder whose name holds "]" and blanks.
    const QString folder = m_dir.filePath(QStringLiteral("SAVE ] 2013 [x]"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString savedPath = folder + QStringLiteral("/torzsek.nlb");
    {
        // The inner block destroys the second connection before the file is attached to the main
        // one below.
        db::DbError err;
        auto saved = db::Connection::open(savedPath, &err, true);
        ASSERT_TRUE(saved);
        // The saved table has an extra column and another spelling of the driver's name, and its
        // second column is not the target's second. The copy therefore has to go by the listed
        // column names and not by position.
        ASSERT_TRUE(saved->exec(QStringLiteral(
            "CREATE TABLE \"Jarmuvek\" (\"GkFrsz\" TEXT, \"Régi\" TEXT, \"gkvezetoneve\" TEXT);"
            "INSERT INTO \"Jarmuvek\" VALUES ('ABC-123', 'r', 'Béla');"
            "INSERT INTO \"Jarmuvek\" VALUES ('XYZ-999', 'r', 'Aba');"), &err));
    }
    db::DbError err;
    // The unique index makes the saved 'ABC-123' collide with the row inserted here, while
    // 'XYZ-999' is new to the table.
    ASSERT_TRUE(m_conn->exec(QStringLiteral(
        "CREATE UNIQUE INDEX \"Jarmuvek_GkFrsz\" ON \"Jarmuvek\" (\"GkFrsz\");"
        "INSERT INTO \"Jarmuvek\" VALUES ('ABC-123', 'meglévő', 1);"), &err));

    const QString text = QStringLiteral("INSERT INTO [Jarmuvek] ([GkFrsz],[gkvezetoneve]) SELECT "
                                        "[GkFrsz],[gkvezetoneve] FROM  [") +
                         savedPath + QStringLiteral("].[Jarmuvek]");
    TranslateError error;
    auto plan = translateStatement(text, lookup(), &error);
    ASSERT_TRUE(plan) << error.message.toStdString();
    // The file is handed back apart from the SQL, with its whole path intact, and the caller has
    // to attach it before running the statement.
    EXPECT_EQ(plan->attachedFile, savedPath);
    // Both files have a table called Jarmuvek, so the prefixes main and src keep target and source
    // apart. Target columns take the schema's spelling, while source columns stay as they were
    // written. OR IGNORE lets the copy carry on past rows that break the unique index.
    EXPECT_EQ(plan->sql.sql, QStringLiteral("INSERT OR IGNORE INTO main.\"Jarmuvek\" (\"GkFrsz\", "
                                            "\"GkVezetoNeve\") SELECT \"GkFrsz\", \"gkvezetoneve\" "
                                            "FROM src.\"Jarmuvek\""));
    // The alias must be src, because the translated statement refers to that name. Binding the
    // path as a value spares quoting its special characters.
    ASSERT_TRUE(m_conn->run(QStringLiteral("ATTACH DATABASE ? AS src"),
                            {Value::text(plan->attachedFile)}, &err))
        << err.message.toStdString();
    ASSERT_TRUE(m_conn->run(plan->sql.sql, plan->sql.params, &err)) << err.message.toStdString();
    ASSERT_TRUE(m_conn->exec(QStringLiteral("DETACH DATABASE src"), &err));
    // The row the unique key refuses is left out; the other one arrives.
    EXPECT_EQ(select(QStringLiteral("select GkFrsz, GkVezetoNeve from Jarmuvek order by GkFrsz")),
              (QStringList{QString::fromUtf8("ABC-123|meglévő"), QStringLiteral("XYZ-999|Aba")}));

    // In order, these have empty column lists, lists of different length, a column the target
    // lacks, a file without a table, an empty file name and a target table that does not exist.
    const char* const refused[] = {
        "INSERT INTO [Jarmuvek] () SELECT  FROM  [/x/y.nlb].[Jarmuvek]",
        "INSERT INTO [Jarmuvek] ([GkFrsz]) SELECT [GkFrsz],[Régi] FROM  [/x/y.nlb].[Jarmuvek]",
        "INSERT INTO [Jarmuvek] ([Nincs]) SELECT [Nincs] FROM  [/x/y.nlb].[Jarmuvek]",
        "INSERT INTO [Jarmuvek] ([GkFrsz]) SELECT [GkFrsz] FROM  [/x/y.nlb]",
        "INSERT INTO [Jarmuvek] ([GkFrsz]) SELECT [GkFrsz] FROM  [].[Jarmuvek]",
        "INSERT INTO [Nincs] ([GkFrsz]) SELECT [GkFrsz] FROM  [/x/y.nlb].[Nincs]",
    };
    for (const char* bad : refused)
        EXPECT_FALSE(translateStatement(QString::fromUtf8(bad), lookup(), &error)) << bad;
}

// Whatever the text, translation returns; what it accepts, SQLite prepares with matching
// parameters. The texts are valid statements with random cuts, copies and insertions.
TEST_F(TranslatorTest, SurvivesGarbage) {
    // The seeds cover queries, an update, a copy from another file and a delete, so that the
    // damaged texts reach both translateSelect and translateStatement.
    const QStringList seeds = {
        QString::fromUtf8("select distinct GkVezetöNeve from Utak where Dátum >= #3/7/2013# "
                          "and Napidijas = True order by GkVezetöNeve desc"),
        QString::fromUtf8("SELECT *, format(dátum + timeserial(LEFT(Format(ÉrkezésIdeje, "
                          "'00.00;0;0;0'), 2), right(ÉrkezésIdeje, 2), 0), 'YYYY/MM/DD HH:NN:SS') "
                          "From Utak ORDER BY GkVezetöNeve, Dátum DESC"),
        QString::fromUtf8("select sum(TávolságKm)as tav, str(dátum) as Nap from Utak where "
                          "CsoportAzonositó = 'a''b' and year(dátum) = 2013"),
        QString::fromUtf8("select [CimNev], recordID * (1 + (recordID / 100)) from Címzett "
                          "where CimNev like \"a*\" and recordID <> -1"),
        QString::fromUtf8("update cikkszám set BRUTTO = NETTO * (1 + (AFA / 100)) where AFA = 27"),
        QString::fromUtf8("INSERT INTO [Jarmuvek] ([GkFrsz],[recordID]) SELECT [GkFrsz],[recordID] "
                          "FROM  [/a ] b/c.nlb].[Jarmuvek]"),
        QString::fromUtf8("delete from Címzett where NemAktiv = false"),
    };
    const QStringList vocabulary = {
        "select", "from", "where", "order by", "and", "as", "like", "desc", "top 2", "set",
        "Honnan", "[CimNev]", "[", "]", "].[", "(", ")", ",", "*", "+", "-", "/", "=", "<>",
        "'", "\"", "#", "#1/2/2013#", "12", "1.5", "true", "sum(", "str(", ";", ".", "\\",
        "%", "ő", "\t", "\xF0\x9F\x98\x80",
    };
    // The global generator is seeded differently on each run, so a failure may not come back by
    // itself. The assertions print the offending text to allow it to be repeated.
    auto* rng = QRandomGenerator::global();
    const TableLookup tables = lookup();
    // The reference survives the thousands of lookups in the loop because a table already
    // remembered is never replaced.
    const db::TableInfo& utak = table(QStringLiteral("Utak"));
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        QString text = seeds[rng->bounded(seeds.size())];
        // The upper bound is exclusive, so each text gets one to three edits, and the spans below
        // are one to seven characters long.
        const int edits = rng->bounded(1, 4);
        for (int k = 0; k < edits; ++k) {
            // Adding one lets the position fall just behind the last character, where an insertion
            // appends and a removal does nothing. It also keeps the bound above zero when earlier
            // edits have emptied the text.
            const int at = rng->bounded(static_cast<int>(text.size()) + 1);
            const int span = rng->bounded(1, 8);
            switch (rng->bounded(3)) {
            case 0:
                text.remove(at, span);
                break;
            case 1:
                // Copies a piece of the text to another place. mid() returns fewer characters, or
                // none, when the span runs past the end.
                text.insert(at, text.mid(rng->bounded(static_cast<int>(text.size()) + 1), span));
                break;
            default:
                // The blanks around the word usually keep it from merging with its neighbours, so
                // it arrives as a token of its own unless it lands inside a literal or a bracketed
                // name.
                text.insert(at, QLatin1Char(' ') + vocabulary[rng->bounded(vocabulary.size())] +
                                    QLatin1Char(' '));
            }
        }
        TranslateError error;
        if (auto plan = translateSelect(text, tables, &error)) {
            ++accepted;
            const Fragment f = snapshot(*plan);
            db::DbError err;
            db::Statement stmt = m_conn->prepare(f.sql, &err);
            // Statements are prepared and bound but never stepped, so the data stays the same
            // through all rounds, accepted deletes included.
            ASSERT_TRUE(stmt.valid()) << text.toStdString() << " -> " << f.sql.toStdString();
            EXPECT_TRUE(stmt.bindAll(f.params)) << text.toStdString();
        }
        if (auto plan = translateStatement(text, tables, &error)) {
            ++accepted;
            db::DbError err;
            db::Statement stmt = m_conn->prepare(plan->sql.sql, &err);
            // A plan with an attached file names the schema src, which is not attached in this
            // test, so SQLite cannot prepare it and the result is not checked.
            if (plan->attachedFile.isEmpty()) {
                ASSERT_TRUE(stmt.valid()) << text.toStdString() << " -> " << plan->sql.sql.toStdString();
                EXPECT_TRUE(stmt.bindAll(plan->sql.params)) << text.toStdString();
            }
        }
        // The outcome of these two calls is ignored, as they only have to return for arbitrary
        // text.
        translateCriteria(text, utak, &error);
        translateSort(text, utak, &error);
    }
    // Guards against an empty success: if nearly all texts were refused, the checks on accepted
    // plans would hardly have run.
    EXPECT_GT(accepted, 20);
}

} // namespace
