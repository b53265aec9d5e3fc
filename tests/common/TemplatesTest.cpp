/*
 * Checks the template database files: which tables hold rows, what types their columns have and
 * where the columns stand. Three tests walk file by file and table by table, opening each file
 * with openTemplate(); the fourth pins the column positions that copies between tables depend on.
 * The templates are opened where they lie and are only read.
 */
#include "DataFolder.h"

#include "db/Connection.h"
#include "db/Schema.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vantor {
namespace {

// The three walks below cover just the files named here, so a new template needs an entry to be
// checked.
const QStringList kDatabaseFiles = {"VantorLekerdez.nlb", "Vantor.nlb", "Regiszt.nlb",
                                    "parameter.nlb", "Torzsek.nlb", "betarol.nlb",
                                    "kitarol.nlb", "kitarol.mdb", "regiszt.mdb",
                                    "Tarvel.nlb", "betarol.mdb"};

// Lookup tables a new data folder starts with; every other table ships empty, so that a
// refresh gives the user's rows back to it.
const std::set<QString> kTablesWithRows = {"parameter.nlb/MennyisegiEgyseg"};

// A fatal assertion needs a function that returns void, so a failed open is recorded with EXPECT
// and comes back as a null pointer.
std::unique_ptr<db::Connection> openTemplate(const QString& name) {
    db::DbError error;
    auto connection = db::Connection::open(QDir(test::DataFolder::templateDir()).filePath(name), &error);
    EXPECT_TRUE(connection) << name.toStdString() << ": " << error.message.toStdString();
    return connection;
}

// A table that cannot be loaded fails the test here and comes back without columns, so a caller's
// loop over them simply runs zero times.
db::TableInfo table(const db::Connection& connection, const QString& name) {
    db::DbError error;
    auto info = db::loadTable(connection, name, &error);
    EXPECT_TRUE(info) << name.toStdString();
    return info.value_or(db::TableInfo{});
}

TEST(TemplatesTest, OnlyLookupTablesShipRows) {
    for (const QString& file : kDatabaseFiles) {
        auto connection = openTemplate(file);
        ASSERT_TRUE(connection);
        db::DbError error;
        const auto names = db::tableNames(*connection, &error);
        // Without this check a file with no tables would pass, because the loop below would have
        // nothing to test.
        EXPECT_FALSE(names.empty()) << file.toStdString();
        for (const QString& name : names) {
            // SQL takes no bound parameter in place of a table name, so the name is quoted into
            // the text.
            db::Statement count = connection->prepare(
                "SELECT count(*) FROM " + db::quoteIdentifier(name), &error);
            ASSERT_EQ(count.step(), db::Statement::Step::Row);
            // The check works both ways: a listed table must have at least one row and an unlisted
            // one must have none. The file is part of the key, so a table of the same name
            // elsewhere must still be empty.
            const bool expectRows = kTablesWithRows.count(file + "/" + name) > 0;
            EXPECT_EQ(count.columnInt64(0) > 0, expectRows) << (file + "/" + name).toStdString();
        }
    }
}

TEST(TemplatesTest, EveryColumnHasAKnownType) {
    for (const QString& file : kDatabaseFiles) {
        auto connection = openTemplate(file);
        db::DbError error;
        for (const QString& name : db::tableNames(*connection, &error))
            for (const db::ColumnInfo& column : table(*connection, name).columns) {
                // Adds file, table and column to a failure message, since the checks below name
                // none of them.
                SCOPED_TRACE((file + "/" + name + "." + column.name).toStdString());
                EXPECT_NE(column.type, FieldType::Unknown);
                // A Bool column has to refuse Null, so that it cannot hold a third state.
                if (column.type == FieldType::Bool) {
                    EXPECT_TRUE(column.notNull);
                }
            }
    }
}

// A text or memo column stores what was typed: the engine gives a column its text affinity
// only when the declared type names TEXT, CHAR or CLOB (a "MEMO" column would turn "007" into
// the number 7).
TEST(TemplatesTest, TextColumnsKeepTheirTextAsTyped) {
    for (const QString& file : kDatabaseFiles) {
        auto connection = openTemplate(file);
        db::DbError error;
        for (const QString& name : db::tableNames(*connection, &error)) {
            db::Statement declared =
                connection->prepare("SELECT name, upper(type) FROM pragma_table_info(?1)", &error);
            declared.bind(1, Value::text(name));
            std::map<QString, QString> types;
            while (declared.step() == db::Statement::Step::Row)
                types[declared.columnText(0)] = declared.columnText(1);
            for (const db::ColumnInfo& column : table(*connection, name).columns) {
                if (column.type != FieldType::Text && column.type != FieldType::Memo)
                    continue;
                // A column missing from the map gives an empty type, which contains none of the
                // three words and so fails.
                const QString type = types[column.name];
                EXPECT_TRUE(type.contains("TEXT") || type.contains("CHAR") || type.contains("CLOB"))
                    << (file + "/" + name + "." + column.name + ": " + type).toStdString();
            }
        }
    }
}

// In a copy by position, a column inserted or moved in one table alone would send values into the
// wrong fields.
TEST(TemplatesTest, RowsCopiedByPositionLineUp) {
    auto vantor = openTemplate("Vantor.nlb");
    auto articles = openTemplate("betarol.nlb");
    const auto vehicles = table(*vantor, "Jarmuvek");
    const auto archive = table(*vantor, "JarmuvekArchiv");
    const auto invoices = table(*vantor, "SZAMLA");
    const auto partners = table(*vantor, "beraktar");
    const auto partLines = table(*vantor, "SzervizModulAlkatreszek");
    const auto articleTable = table(*articles, "Cikkszám");

    // The sizes are asserted first, because the loop indexes 38 columns in both tables.
    ASSERT_EQ(vehicles.columns.size(), 38u);
    ASSERT_EQ(archive.columns.size(), 38u);
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(archive.columns[i].name, vehicles.columns[i].name);
        EXPECT_EQ(archive.columns[i].type, vehicles.columns[i].type);
    }
    EXPECT_EQ(vehicles.columnIndex("recordID"), 12);
    EXPECT_EQ(vehicles.columnIndex("Figyelmeztetés"), 28);
    // Invoice columns 0 to 12 match the partner's, and 13 to 29 match vehicle columns 0 to 16,
    // hence at least 30. Vehicle column 12, for instance, pairs with invoice column 25. Only the
    // types are compared here, so the names may differ.
    ASSERT_GE(invoices.columns.size(), 30u);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(invoices.columns[13 + i].type, vehicles.columns[i].type) << i;
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(invoices.columns[i].type, partners.columns[i].type) << i;
    EXPECT_EQ(partners.columnIndex("recordID"), 9);
    // The loop compares the first 55 names; from column 55 on the two tables may differ.
    ASSERT_GE(partLines.columns.size(), 58u);
    ASSERT_GE(articleTable.columns.size(), 58u);
    for (int i = 0; i <= 54; ++i)
        EXPECT_EQ(partLines.columns[i].name, articleTable.columns[i].name) << i;
}

} // namespace
} // namespace vantor
