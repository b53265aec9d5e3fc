// Text comparisons under the Hungarian collation read their rows from indexes: the narrowed
// statements must find exactly the rows the plain comparison finds, and must use the index.

#include "DataFolder.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "sql/Translator.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace vantor;
using namespace vantor::sql;
using namespace Qt::StringLiterals;

namespace {

// Texts a comparison could wrongly lose: case and accents, ő/ű beside ö/ü, doubled digraphs
// that the collation reads as the digraph twice, characters it ignores or folds (a soft
// hyphen, a combining accent, a full-width letter, a ligature, the Kelvin sign), quotes and
// the engine's own wildcards.
const char16_t* const kTexts[] = {
    u"Kovács",        u"KOVÁCS",        u"kovács",          u"Kovacs",
    u"Kova\u0301cs",  u"Kov\u00ADács",  u"\uFF2Bovács",     u"\u212Aovács",
    u"Kovácsné",      u"Őrs",           u"őrs",             u"Örs",
    u"Ors",           u"Űr",            u"ür",              u"",
    u"O'Brien",       u"o'brien",       u"Meccs",           u"Mecscs",
    u"MECCS",         u"Meccsek",       u"Mecs",            u"zszzs",
    u"zzszs",         u"Hosszú",        u"Hoszszú",         u"finom",
    u"\uFB01nom",     u"Árvíztűrő tükörfúrógép",            u"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP",
    u"árvíztűrő tükörfúrógépek",        u"a*b",             u"50%",
    u"a_b",           u"Kovács ",       u" Kovács",
};

// Holds two descriptions of one table that differ in a single flag. The translator writes a
// narrowed condition for one and the plain comparison for the other, and both run on the same
// connection, so a difference in the rows can only come from the narrowing.
class IndexedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db::DbError err;
        m_conn = db::Connection::open(m_dir.filePath(QStringLiteral("t.nlb")), &err, true);
        ASSERT_TRUE(m_conn) << err.message.toStdString();
        // A narrowed look-up needs both indexes. NOCASE folds only the ASCII letters, so it cannot
        // bring together all the spellings the Hungarian collation holds equal. The second,
        // partial index holds just the texts matching the glob of other characters, which have to
        // be looked at separately.
        const QString schema =
            QStringLiteral("CREATE TABLE \"Nevek\" (\"Név\" TEXT(60), \"Kód\" LONG);"
                           "CREATE INDEX \"Nevek_Név\" ON \"Nevek\" (\"Név\" COLLATE NOCASE);"
                           "CREATE INDEX \"Nevek_Név_other\" ON \"Nevek\" (\"Név\") "
                           "WHERE \"Név\" GLOB '%1';")
                .arg(db::otherCharactersGlob());
        ASSERT_TRUE(m_conn->exec(schema, &err)) << err.message.toStdString();
        // A Null comes first, which no comparison may find. The texts follow in the order of
        // kTexts, and since results are sorted by rowid, the expected lists below are in that
        // order too.
        insert(Value::null());
        for (const char16_t* text : kTexts)
            insert(Value::text(QString::fromUtf16(text)));
        // The table is described after its indexes exist, because foldedIndex is read from them.
        auto table = db::loadTable(*m_conn, QStringLiteral("Nevek"), &err);
        ASSERT_TRUE(table);
        m_indexed = *table;
        m_plain = *table;
        // Clearing the flag is what makes the translator fall back to the plain comparison. The
        // indexes themselves stay in the file.
        m_plain.columns[0].foldedIndex = false;
    }

    void insert(const Value& text) {
        db::DbError err;
        // The text is bound as a parameter, so quotes and wildcards in it are stored as they are.
        ASSERT_TRUE(m_conn->run(QStringLiteral("INSERT INTO \"Nevek\" VALUES (?, 1)"), {text}, &err))
            << err.message.toStdString();
    }

    QStringList rows(const Fragment& where) {
        db::DbError err;
        // Sorting by rowid makes the two results comparable: rows read through an index could
        // otherwise come in index order, and equal sets would look different.
        db::Statement stmt = m_conn->prepare(
            QStringLiteral("SELECT \"Név\" FROM \"Nevek\" WHERE ") + where.sql +
                QStringLiteral(" ORDER BY rowid"),
            &err);
        EXPECT_TRUE(stmt.valid()) << where.sql.toStdString() << ": " << err.message.toStdString();
        // The marker cannot be mistaken for a stored text, so a statement that fails does not look
        // like one that found nothing.
        if (!stmt.valid() || !stmt.bindAll(where.params))
            return {QStringLiteral("<error>")};
        QStringList out;
        while (stmt.step() == db::Statement::Step::Row)
            out << stmt.columnText(0);
        return out;
    }

    // The rows the criteria finds with the indexes and without them; *narrowed tells whether
    // the indexes were used at all.
    std::pair<QStringList, QStringList> compare(const QString& criteria, bool* narrowed) {
        TranslateError error;
        const auto indexed = translateCriteria(criteria, m_indexed, &error);
        const auto plain = translateCriteria(criteria, m_plain, &error);
        EXPECT_TRUE(indexed && plain) << criteria.toStdString();
        if (!indexed || !plain)
            return {};
        *narrowed = indexed->sql.contains(QLatin1String("NOCASE"));
        // The SQL text names NOCASE only when the narrowed form was chosen, which is how the flag
        // is told. When a translation fails the function returns earlier and leaves *narrowed
        // untouched, so callers set it to false first.
        return {rows(*indexed), rows(*plain)};
    }

    static QString quoted(const QString& text) {
        // Doubles the quotes for the criteria text: O'Brien becomes 'O''Brien'. The copy is needed
        // because replace changes the string it is called on.
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    db::TableInfo m_indexed;
    db::TableInfo m_plain;
};

// Checks two things for each value: that both forms find the same rows, and whether the index was
// chosen. Without the second check the test would also pass if nothing were ever narrowed.
TEST_F(IndexedTextTest, EqualityFindsTheRowsThePlainComparisonFinds) {
    EXPECT_TRUE(m_indexed.columns[0].foldedIndex);
    struct Case {
        const char16_t* value;
        bool narrowed;
    };
    // The values marked false, such as 'zzSzs' and the ones with a combining accent or the Kelvin
    // sign, are left to the plain comparison and still have to give the right rows. 'nincs ilyen'
    // is narrowed and finds nothing either way.
    const Case cases[] = {
        {u"Kovács", true},         {u"kovÁCS", true},        {u"Őrs", true},
        {u"ÖRS", true},            {u"űr", true},            {u"", true},
        {u"o'BRIEN", true},        {u"meccs", true},         {u"MECSCS", true},
        {u"zzSzs", false},         {u"HOSSZÚ", true},        {u"FINOM", true},
        {u"árvíztűrő TÜKÖRFÚRÓGÉP", true},                   {u"a*b", true},
        {u"a_b", true},            {u"50%", true},           {u" kovács", true},
        {u"Kova\u0301cs", false},  {u"\u212Aovács", false},  {u"nincs ilyen", true},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf16(c.value);
        bool narrowed = false;
        const auto [indexed, plain] = compare(QStringLiteral("[Név] = ") + quoted(value), &narrowed);
        EXPECT_EQ(indexed, plain) << value.toStdString();
        EXPECT_EQ(narrowed, c.narrowed) << value.toStdString();
    }
    // The collation's own reading of these texts, which the narrowing must keep.
    bool narrowed = false;
    // Fixed lists guard against both forms being wrong in the same way. "Kovacs" without its
    // accent and "Kovács " with a trailing space are not equal to 'kovács', while the spellings
    // with a soft hyphen or a full-width letter are.
    EXPECT_EQ(compare(QStringLiteral("[Név] = 'kovács'"), &narrowed).first,
              (QStringList{u"Kovács"_s, u"KOVÁCS"_s, u"kovács"_s, u"Kova\u0301cs"_s,
                           u"Kov\u00ADács"_s, u"\uFF2Bovács"_s, u"\u212Aovács"_s}));
    // The collation reads "Meccs" as the digraph cs twice, the same as "Mecscs". "Mecs" has it
    // once and stays out.
    EXPECT_EQ(compare(QStringLiteral("[Név] = 'Meccs'"), &narrowed).first,
              (QStringList{"Meccs", "Mecscs", "MECCS"}));
}

// A pattern can be narrowed by the fixed text before its first wildcard: 'me*cs' by "me", 'k?v*'
// by "k". '*ács' and '?ov*' begin with a wildcard and have nothing to look up, so they are
// compared plainly.
TEST_F(IndexedTextTest, LikeFindsTheRowsThePlainComparisonFinds) {
    struct Case {
        const char16_t* pattern;
        bool narrowed;
    };
    const Case cases[] = {
        {u"kov*", true},     {u"KOVÁ*", true},    {u"ő*", true},        {u"Ö*", true},
        {u"*", false},       {u"**", false},      {u"*ács", false},     {u"me*cs", true},
        {u"", true},         {u"kovács", true},   {u"o'*", true},       {u"a*b*", true},
        {u"árvíztűrő tük*", true},                {u"\u212Aov*", false}, {u"k\u00ADov*", true},
        {u"50%*", true},     {u"a_*", true},      {u" *", true},        {u"~*", true},
        {u"k?v*", true},     {u"?ov*", false},    {u"kov?cs", true},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        bool narrowed = false;
        const auto [indexed, plain] =
            compare(QStringLiteral("[Név] like ") + quoted(pattern), &narrowed);
        EXPECT_EQ(indexed, plain) << pattern.toStdString();
        EXPECT_EQ(narrowed, c.narrowed) << pattern.toStdString();
    }
    bool narrowed = false;
    // Like does not hold the same texts equal as '=' does. Here "Kovacs" is found because the
    // pattern ends before the accent, while the full-width spelling, which equals 'kovács' above,
    // is not found.
    EXPECT_EQ(compare(QStringLiteral("[Név] like 'kov*'"), &narrowed).first,
              (QStringList{u"Kovács"_s, u"KOVÁCS"_s, u"kovács"_s, u"Kovacs"_s, u"Kova\u0301cs"_s,
                           u"Kov\u00ADács"_s, u"\u212Aovács"_s, u"Kovácsné"_s, u"Kovács "_s}));
}

// Random texts over the letters of the Hungarian digraphs, in mixed case: every value's
// narrowed look-up finds what the plain comparison finds.
TEST_F(IndexedTextTest, DigraphSpellingsLoseNoRow) {
    const QString letters = QStringLiteral("cCsSzZdDgGyYlLnNtTaöŐ");
    // The fixed seed gives the same texts on each run, so a failing value can be looked at again.
    QRandomGenerator random(20261217);
    QStringList values;
    for (int i = 0; i < 200; ++i) {
        QString text;
        // bounded(7) gives 0 to 6, so a text has one to seven letters.
        const int length = 1 + random.bounded(7);
        for (int k = 0; k < length; ++k)
            text += letters[random.bounded(letters.size())];
        values << text;
        // The texts are all stored before the first look-up, so each value is searched among every
        // other random spelling and the fixed texts as well.
        insert(Value::text(text));
    }
    int narrowedCount = 0;
    for (const QString& value : values) {
        bool narrowed = false;
        const auto [indexed, plain] = compare(QStringLiteral("[Név] = ") + quoted(value), &narrowed);
        EXPECT_EQ(indexed, plain) << value.toStdString();
        // Counted before the like search below, which overwrites the flag.
        narrowedCount += narrowed;
        const auto [likeIndexed, likePlain] =
            compare(QStringLiteral("[Név] like ") + quoted(value.left(3) + u'*'), &narrowed);
        // The pattern is the first three letters and a star, which often cuts a digraph in two; a
        // shorter value is used whole. Only the rows are compared here, since such a start may or
        // may not be narrowed.
        EXPECT_EQ(likeIndexed, likePlain) << value.toStdString();
    }
    // At least 151 of the 200 values have to use the index. A translator that gave up narrowing
    // would find the right rows each time and pass without this.
    EXPECT_GT(narrowedCount, 150);
}

// Pairs of texts in two narrowed columns, every text beside every other: criteria with several
// narrowed conditions, in any order, find what the plain comparisons find.
TEST(IndexedTextPairsTest, SeveralNarrowedConditionsFindThePlainRows) {
    QTemporaryDir dir;
    db::DbError err;
    auto conn = db::Connection::open(dir.filePath(QStringLiteral("p.nlb")), &err, true);
    ASSERT_TRUE(conn) << err.message.toStdString();
    // The index on "Kód" gives the engine a rival to the text indexes, both for the conditions on
    // the number and for an order by it.
    QString schema = QStringLiteral(
        "CREATE TABLE \"Párok\" (\"Név\" TEXT(60), \"Város\" TEXT(60), \"Kód\" LONG);"
        "CREATE INDEX \"Párok_Kód\" ON \"Párok\" (\"Kód\");");
    // Both text columns get the same pair of indexes as in the fixture above. The column and the
    // glob are passed in one arg call, so a percent sign in the inserted text is not taken for
    // another placeholder.
    for (const QString column : {u"Név"_s, u"Város"_s})
        schema += QStringLiteral("CREATE INDEX \"Párok_%1\" ON \"Párok\" (\"%1\" COLLATE NOCASE);"
                                 "CREATE INDEX \"Párok_%1_other\" ON \"Párok\" (\"%1\") "
                                 "WHERE \"%1\" GLOB '%2';")
                      .arg(column, db::otherCharactersGlob());
    ASSERT_TRUE(conn->exec(schema, &err)) << err.message.toStdString();
    std::vector<Value> texts{Value::null()};
    for (const char16_t* text : kTexts)
        texts.push_back(Value::text(QString::fromUtf16(text)));
    int code = 0;
    // One transaction around all the inserts. 37 texts and a Null in both columns make 38 × 38 =
    // 1444 rows, which would be slow if each were committed by itself.
    ASSERT_TRUE(conn->exec(QStringLiteral("BEGIN"), &err));
    for (const Value& name : texts)
        for (const Value& town : texts)
            ASSERT_TRUE(conn->run(QStringLiteral("INSERT INTO \"Párok\" VALUES (?, ?, ?)"),
                                  {name, town, Value::int32(code++ % 7)}, &err));
    ASSERT_TRUE(conn->exec(QStringLiteral("COMMIT"), &err));
    const auto indexed = db::loadTable(*conn, QStringLiteral("Párok"), &err);
    ASSERT_TRUE(indexed && indexed->columns[0].foldedIndex && indexed->columns[1].foldedIndex);
    db::TableInfo plain = *indexed;
    // The flag is cleared on both text columns, so the whole criteria is compared plainly in this
    // description.
    for (db::ColumnInfo& column : plain.columns)
        column.foldedIndex = false;

    auto rows = [&](const db::TableInfo& table, const QString& criteria, const char* order) {
        TranslateError error;
        const auto where = translateCriteria(criteria, table, &error);
        EXPECT_TRUE(where) << criteria.toStdString() << ": " << error.message.toStdString();
        if (!where)
            return QStringList{QStringLiteral("<error>")};
        // Rows are told apart by rowid, since each name occurs beside 38 towns and the texts alone
        // would not show which pair was found.
        db::Statement stmt = conn->prepare(QStringLiteral("SELECT rowid FROM \"Párok\" WHERE %1 "
                                                          "ORDER BY %2")
                                               .arg(where->sql, QLatin1String(order)),
                                           &err);
        EXPECT_TRUE(stmt.valid() && stmt.bindAll(where->params)) << err.message.toStdString();
        QStringList out;
        while (stmt.step() == db::Statement::Step::Row)
            out << stmt.columnText(0);
        return out;
    };
    struct Case {
        const char16_t* criteria;
        int rows; // the plain comparison's count, so that a case cannot pass by finding nothing
    };
    // The counts follow from the texts: seven spellings equal 'kovács' and two equal 'ŐRS', which
    // makes 14 pairs. Nine names match 'kov*' and two towns equal 'o''brien', which makes 18.
    const Case cases[] = {
        {u"[Név] = 'kovács' and [Város] = 'ŐRS'", 14},
        {u"[Név] = 'Meccs' and [Város] = 'hosszú' and [Kód] >= 3", 0},
        {u"[Név] = 'MECSCS' and [Város] = 'hoszszú'", 6},
        {u"[Név] like 'kov*' and [Város] = 'o''brien'", 18},
        {u"[Város] like 'ár*' and [Név] like 'Ű*' and [Kód] <= 5", 0},
        {u"[Név] = 'Árvíztűrő tükörfúrógép' and [Név] like 'árvíz*' and [Város] = ''", 2},
        {u"[Név] = 'finom' and [Város] like '*s'", 0},
        {u"[Név] = 'zzszs' and [Város] = 'zszzs'", 4},
    };
    // The orders tempt the engine to read another index first. The last two end in rowid to settle
    // ties, as otherwise rows with equal keys could come in either order and the lists would
    // differ for no reason.
    const char* const orders[] = {"rowid", "\"Kód\", rowid", "\"Város\" COLLATE HU, rowid"};
    for (const Case& c : cases) {
        const QString criteria = QString::fromUtf16(c.criteria);
        for (const char* order : orders) {
            const QStringList expected = rows(plain, criteria, order);
            EXPECT_EQ(rows(*indexed, criteria, order), expected)
                << criteria.toStdString() << " / " << order;
            // A zero in the table leaves the count unchecked; for such a case only the two results
            // are compared.
            if (c.rows > 0)
                EXPECT_EQ(expected.size(), c.rows) << criteria.toStdString();
        }
    }
}

// The lines of the engine's plan for a translated SELECT's key look-up, in its own order.
QStringList keyPlan(const db::Connection& conn, const QString& source,
                    const std::function<const db::TableInfo*(const QString&)>& tables) {
    // The statement is put together from the translated parts in the form of a key look-up: rowids
    // only, with the condition and the order. Explaining it gives the engine's choice of indexes
    // without running the search.
    TranslateError error;
    const auto plan = translateSelect(source, tables, &error);
    EXPECT_TRUE(plan) << source.toStdString() << ": " << error.message.toStdString();
    if (!plan)
        return {};
    // A source without an order is read by rowid, so the plan has a fixed order to satisfy in this
    // case too.
    const QString order = plan->orderBy.sql.isEmpty() ? QStringLiteral("rowid") : plan->orderBy.sql;
    db::DbError err;
    db::Statement stmt =
        conn.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                         .arg(plan->from, plan->where.sql, order),
                     &err);
    EXPECT_TRUE(stmt.valid()) << source.toStdString() << ": " << err.message.toStdString();
    // The parameters are bound by position, so those of the condition go before those of the
    // order, as their marks stand in the SQL.
    std::vector<Value> params = plan->where.params;
    params.insert(params.end(), plan->orderBy.params.begin(), plan->orderBy.params.end());
    if (!stmt.valid() || !stmt.bindAll(params))
        return {};
    QStringList lines;
    // Column 3 of an explained plan is the readable text; the columns before it are numbers that
    // link the steps.
    while (stmt.step() == db::Statement::Step::Row)
        lines << stmt.columnText(3);
    return lines;
}

// Loads the tables of one connection on demand, for the translator.
std::function<const db::TableInfo*(const QString&)> tablesOf(const db::Connection& conn) {
    // The map is shared because a std::function may be copied, and the copies must go on using the
    // same tables. The connection is held by reference and has to outlive the returned function.
    auto loaded = std::make_shared<std::map<QString, db::TableInfo>>();
    return [&conn, loaded](const QString& name) -> const db::TableInfo* {
        auto table = db::loadTable(conn, name, nullptr);
        if (!table)
            return nullptr;
        // The translator gets a pointer into the map. Entries of a std::map do not move when
        // others are added, so earlier pointers stay valid while further tables are loaded. A
        // table asked for again is assigned over its own entry.
        return &((*loaded)[table->name] = *table);
    };
}

// The data folder's own tables: a look-up by a text and a like search read the index, never
// the whole table, also when another index could give the order.
TEST(IndexedTextPlanTest, TemplateLookupsUseTheIndex) {
    db::DbError err;
    // Opens the template file itself, which is enough because these statements are only explained
    // and change nothing.
    auto conn = db::Connection::open(QDir(test::DataFolder::templateDir()).filePath("Vantor.nlb"),
                                     &err);
    ASSERT_TRUE(conn) << err.message.toStdString();
    const auto tables = tablesOf(*conn);
    // The index given is the start of a name, so it also accepts the partial index ending in
    // "_other" and, for the group key, a longer name that goes on with further columns.
    const struct {
        const char* source;
        const char* index;
    } cases[] = {
        {"select * from Jarmuvek where GkFrsz = 'ABC-123'", "Jarmuvek_GkFrsz"},
        {"select * from Jarmuvek where GkFrsz like 'abc*'", "Jarmuvek_GkFrsz"},
        {"select * from Vezetok where VezetöNeve = 'Kiss Ödönné'", "Vezetok_VezetöNeve"},
        {"select * from Utak where FRSZ = 'XYZ-999' and Honnan = 'Győr'", "Utak_FRSZ"},
        {"select * from UtakTavolsag where Honnan like 'Székesfehérvár*' order by Hova",
         "UtakTavolsag_Honnan"},
        {"select * from UtakKilometerNyt where VezetöNeve = 'Vezető 7' order by Dátum",
         "UtakKilometerNyt_VezetöNeve"},
        {"select * from Jarmuvek where GkFrsz = 'ABC-123' order by recordID", "Jarmuvek_GkFrsz"},
        // The group key also leads an index of three columns, in the order asked for.
        {"select * from Utak where CsoportAzonositó = '20251,5' order by Dátum, IndulásIdeje",
         "Utak_CsoportAzonositó_"},
    };
    // Takes the index name from lines such as "SEARCH … USING INDEX name (…)", also when the index
    // covers the query. Lines that use no index give no match and are passed over.
    const QRegularExpression usedIndex(QStringLiteral("USING (?:COVERING )?INDEX (\\S+)"));
    for (const auto& c : cases) {
        const QStringList plan = keyPlan(*conn, QString::fromUtf8(c.source), tables);
        const QString all = plan.join(QLatin1Char('\n'));
        ASSERT_FALSE(plan.isEmpty()) << c.source;
        // Only the texts with other characters (normally none) are read by a scan, of their
        // own partial index; every index read is the text's.
        for (const QString& line : plan) {
            // A scan of the table itself does not end in "_other", so a look-up that fell back to
            // reading the whole table fails here.
            if (line.startsWith(QLatin1String("SCAN ")))
                EXPECT_TRUE(line.endsWith(QLatin1String("_other"))) << c.source << "\n"
                                                                    << all.toStdString();
            for (const auto& match : usedIndex.globalMatch(line))
                EXPECT_TRUE(match.captured(1).startsWith(QString::fromUtf8(c.index)))
                    << c.source << "\n"
                    << all.toStdString();
        }
    }
}

// The kilometre query's filter: the narrowed texts are weighed like any indexed condition. The
// plate reads its few rows through its index and the driver and the month are checked on them;
// once statistics show that the driver's text matches the whole table, the month's range is
// read instead.
TEST(IndexedTextPlanTest, TextsAndADateRangeAreWeighedByTheEngine) {
    // The rows and statistics added below change the file, so this test works in a data folder and
    // not on the template.
    test::DataFolder folder;
    db::DbError err;
    auto conn = db::Connection::open(folder.filePath(QStringLiteral("Vantor.nlb")), &err);
    ASSERT_TRUE(conn) << err.message.toStdString();
    const QString bothTexts = QStringLiteral(
        "select * from UtakKilometerNyt where Dátum >= #3/1/2021# and Dátum <= #3/31/2021# "
        "and VezetöNeve = 'Vezető 7' and GkFrsz = 'KM-1007' order by KMÁllás");
    const QString driverOnly = QStringLiteral(
        "select * from UtakKilometerNyt where Dátum >= #3/1/2021# and Dátum <= #3/2/2021# "
        "and VezetöNeve = 'Vezető 7' order by KMÁllás");

    QStringList plan = keyPlan(*conn, bothTexts, tablesOf(*conn));
    // The lines are picked by number below, so a shorter plan has to stop the test here.
    ASSERT_GE(plan.size(), 3);
    EXPECT_EQ(plan[0], QStringLiteral("MULTI-INDEX OR")) << plan.join(u'\n').toStdString();
    EXPECT_EQ(
        plan[2],
        QStringLiteral("SEARCH UtakKilometerNyt USING INDEX UtakKilometerNyt_GkFrsz (GkFrsz=?)"))
        << plan.join(u'\n').toStdString();

    // Adds 3000 rows with the same driver. i / 10 is a whole-number division, so the dates take
    // 300 values with ten rows each, and the 30 plates get 100 rows each. ANALYZE then records how
    // little the driver's text narrows the search.
    ASSERT_TRUE(conn->exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
            "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"Dátum\", GkFrsz) "
            "SELECT 'Vezető 7', 44000 + i / 10, 'KM-' || (1000 + i % 30) FROM n; ANALYZE;"),
        &err))
        << err.message.toStdString();
    // The range is two days, so a handful of rows match it while the driver matches all the added
    // ones. With the statistics the engine should read the dates and check the driver on those
    // rows.
    plan = keyPlan(*conn, driverOnly, tablesOf(*conn));
    ASSERT_FALSE(plan.isEmpty());
    // The engine prints the bounds as > and < in its plan even though the criteria includes both
    // end days.
    EXPECT_EQ(plan[0],
              u"SEARCH UtakKilometerNyt USING INDEX UtakKilometerNyt_Dátum (Dátum>? AND Dátum<?)"_s)
        << plan.join(u'\n').toStdString();
}

} // namespace
