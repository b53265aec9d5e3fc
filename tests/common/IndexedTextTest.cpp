// Text comparisons under the Hungarian collation read their rows from indexes: the narrowed
// statements must find exactly the rows the plain comparison finds, and must use the index.

#include "DataFolder.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "sql/Translator.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

class IndexedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db::DbError err;
        m_conn = db::Connection::open(m_dir.filePath(QStringLiteral("t.nlb")), &err, true);
        ASSERT_TRUE(m_conn) << err.message.toStdString();
        const QString schema =
            QStringLiteral("CREATE TABLE \"Nevek\" (\"Név\" TEXT(60), \"Kód\" LONG);"
                           "CREATE INDEX \"Nevek_Név\" ON \"Nevek\" (\"Név\" COLLATE NOCASE);"
                           "CREATE INDEX \"Nevek_Név_other\" ON \"Nevek\" (\"Név\") "
                           "WHERE \"Név\" GLOB '%1';")
                .arg(db::otherCharactersGlob());
        ASSERT_TRUE(m_conn->exec(schema, &err)) << err.message.toStdString();
        insert(Value::null());
        for (const char16_t* text : kTexts)
            insert(Value::text(QString::fromUtf16(text)));
        auto table = db::loadTable(*m_conn, QStringLiteral("Nevek"), &err);
        ASSERT_TRUE(table);
        m_indexed = *table;
        m_plain = *table;
        m_plain.columns[0].foldedIndex = false;
    }

    void insert(const Value& text) {
        db::DbError err;
        ASSERT_TRUE(m_conn->run(QStringLiteral("INSERT INTO \"Nevek\" VALUES (?, 1)"), {text}, &err))
            << err.message.toStdString();
    }

    QStringList rows(const Fragment& where) {
        db::DbError err;
        db::Statement stmt = m_conn->prepare(
            QStringLiteral("SELECT \"Név\" FROM \"Nevek\" WHERE ") + where.sql +
                QStringLiteral(" ORDER BY rowid"),
            &err);
        EXPECT_TRUE(stmt.valid()) << where.sql.toStdString() << ": " << err.message.toStdString();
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
        return {rows(*indexed), rows(*plain)};
    }

    static QString quoted(const QString& text) {
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    db::TableInfo m_indexed;
    db::TableInfo m_plain;
};

TEST_F(IndexedTextTest, EqualityFindsTheRowsThePlainComparisonFinds) {
    EXPECT_TRUE(m_indexed.columns[0].foldedIndex);
    struct Case {
        const char16_t* value;
        bool narrowed;
    };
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
    EXPECT_EQ(compare(QStringLiteral("[Név] = 'kovács'"), &narrowed).first,
              (QStringList{u"Kovács"_s, u"KOVÁCS"_s, u"kovács"_s, u"Kova\u0301cs"_s,
                           u"Kov\u00ADács"_s, u"\uFF2Bovács"_s, u"\u212Aovács"_s}));
    EXPECT_EQ(compare(QStringLiteral("[Név] = 'Meccs'"), &narrowed).first,
              (QStringList{"Meccs", "Mecscs", "MECCS"}));
}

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
    EXPECT_EQ(compare(QStringLiteral("[Név] like 'kov*'"), &narrowed).first,
              (QStringList{u"Kovács"_s, u"KOVÁCS"_s, u"kovács"_s, u"Kovacs"_s, u"Kova\u0301cs"_s,
                           u"Kov\u00ADács"_s, u"\u212Aovács"_s, u"Kovácsné"_s, u"Kovács "_s}));
}

// Random texts over the letters of the Hungarian digraphs, in mixed case: every value's
// narrowed look-up finds what the plain comparison finds.
TEST_F(IndexedTextTest, DigraphSpellingsLoseNoRow) {
    const QString letters = QStringLiteral("cCsSzZdDgGyYlLnNtTaöŐ");
    QRandomGenerator random(20261217);
    QStringList values;
    for (int i = 0; i < 200; ++i) {
        QString text;
        const int length = 1 + random.bounded(7);
        for (int k = 0; k < length; ++k)
            text += letters[random.bounded(letters.size())];
        values << text;
        insert(Value::text(text));
    }
    int narrowedCount = 0;
    for (const QString& value : values) {
        bool narrowed = false;
        const auto [indexed, plain] = compare(QStringLiteral("[Név] = ") + quoted(value), &narrowed);
        EXPECT_EQ(indexed, plain) << value.toStdString();
        narrowedCount += narrowed;
        const auto [likeIndexed, likePlain] =
            compare(QStringLiteral("[Név] like ") + quoted(value.left(3) + u'*'), &narrowed);
        EXPECT_EQ(likeIndexed, likePlain) << value.toStdString();
    }
    EXPECT_GT(narrowedCount, 150);
}

// The data folder's own tables: a look-up by a text and a like search read the index, never
// the whole table.
TEST(IndexedTextPlanTest, TemplateLookupsUseTheIndex) {
    db::DbError err;
    auto conn = db::Connection::open(QDir(test::DataFolder::templateDir()).filePath("Vantor.nlb"),
                                     &err);
    ASSERT_TRUE(conn) << err.message.toStdString();
    const auto tables = [&](const QString& name) -> const db::TableInfo* {
        static std::map<QString, db::TableInfo> loaded;
        auto table = db::loadTable(*conn, name, nullptr);
        if (!table)
            return nullptr;
        return &(loaded[table->name] = *table);
    };
    const char* const sources[] = {
        "select * from Jarmuvek where GkFrsz = 'ABC-123'",
        "select * from Jarmuvek where GkFrsz like 'abc*'",
        "select * from Vezetok where VezetöNeve = 'Kiss Ödönné'",
        "select * from Utak where FRSZ = 'XYZ-999' and Honnan = 'Győr'",
        "select * from UtakTavolsag where Honnan like 'Székesfehérvár*' order by Hova",
    };
    for (const char* source : sources) {
        TranslateError error;
        const auto plan = translateSelect(QString::fromUtf8(source), tables, &error);
        ASSERT_TRUE(plan) << source << ": " << error.message.toStdString();
        const QString table = plan->table->name;
        db::Statement stmt = conn->prepare(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM ") + plan->from +
                QStringLiteral(" WHERE ") + plan->where.sql + QStringLiteral(" ORDER BY rowid"),
            &err);
        ASSERT_TRUE(stmt.valid()) << source << ": " << err.message.toStdString();
        ASSERT_TRUE(stmt.bindAll(plan->where.params));
        QStringList plan_;
        while (stmt.step() == db::Statement::Step::Row)
            plan_ << stmt.columnText(3);
        const QString all = plan_.join(QLatin1Char('\n'));
        EXPECT_FALSE(plan_.contains(QStringLiteral("SCAN ") + table)) << source << "\n"
                                                                      << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("USING COVERING INDEX ") + table + u'_'))
            << source << "\n" << all.toStdString();
    }
}

} // namespace
