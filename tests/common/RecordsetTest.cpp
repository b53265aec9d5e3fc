/*
 * Drives Recordset, Database and DataSource against database files and checks the status of the
 * calls, where the set stands afterwards and what the file holds. Each call of the fixture's open
 * makes a Database of its own, so two sets in one test act as two users of the same file. A
 * DataSource adds an edit that is pending for the current row and is written when its set moves or
 * is read again. Stored values are often checked through a second set, and raw SQL stands for a
 * program that takes no row locks. Row locks last from edit until the row is stored, cancelled or
 * left, so the order of these calls matters.
 */
#include "DataFolder.h"
#include "OtherProcess.h"
#include "RawSql.h"

#include "core/HungarianFormat.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

namespace vantor {
namespace {

// GoogleTest builds a new fixture object for each test, so each one has its own data folder and
// rows added in one test are not there in the next.
class RecordsetTest : public ::testing::Test {
protected:
    // Opens a table name or a SELECT. Failures are recorded without ending the test and give a
    // null pointer, so callers that may fail assert the result before using it. The local database
    // pointer ends here; the set must go on working without its caller holding the database.
    std::unique_ptr<Recordset> open(const QString& source, const QString& file = "Vantor.nlb") {
        Status status;
        auto database = Database::open(file, &status);
        EXPECT_TRUE(status.ok()) << status.text().toStdString();
        if (!database)
            return nullptr;
        auto set = database->openRecordset(source, &status);
        EXPECT_TRUE(status.ok()) << status.text().toStdString();
        return set;
    }

    // Adds one row through the set, which then stands again on the row it had before. A failed
    // assertion leaves this helper but not the test that called it.
    void addDesignation(Recordset& set, const QString& name) {
        ASSERT_TRUE(set.addNew().ok());
        ASSERT_TRUE(set.setField("Megnevezés", Value::text(name)).ok());
        ASSERT_TRUE(set.update().ok());
    }

    // Reads a field of the current row as the text shown to the user. A failed read is recorded as
    // a failure and gives the display text of an empty Value.
    QString text(const Recordset& set, const QString& field) {
        Value value;
        const Status status = set.field(field, &value);
        EXPECT_TRUE(status.ok()) << status.text().toStdString();
        return value.toDisplayText();
    }

    // Designations whose names' order spreads their row ids over the whole table: row id r
    // holds the name of number (r - 1) * 7 mod kSpreadRows.
    static constexpr int kSpreadRows = 3000;
    // Adds rows for i from 0 to 2999. In an empty table row id 1 gets n0000, id 2 gets n0007 and
    // id 430 gets n0003, as 429 * 7 is 3003. 7 and 3000 share no factor, so each name occurs
    // exactly once. The %04d meant for printf stays, because the two arg calls fill %1 and %2.
    void addSpreadDesignations() {
        test::execRaw("Vantor.nlb", QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO MegnevezesTorzs (\"Megnevezés\") SELECT printf('n%04d', i * 7 % %2) FROM n")
            .arg(kSpreadRows - 1).arg(kSpreadRows));
    }
    // Pads to four digits as the SQL above does, so 7 becomes n0007 and the order of the texts is
    // the order of the numbers.
    static QString spreadName(int number) {
        return QStringLiteral("n%1").arg(number, 4, 10, QLatin1Char('0'));
    }
    // Two orders of those rows: one that keeps row ids together, one that spreads them; each
    // with the name at a position.
    struct SpreadOrder {
        const char* source;
        std::function<QString(int)> expected;
    };
    // By descending row id, position p holds id 3000 - p: position 0 is id 3000 with the number
    // 2999 * 7 mod 3000, so n2993. By name, position p holds number p, and neighbours lie far
    // apart in the table: n0000 is id 1, n0001 is id 2144.
    static std::vector<SpreadOrder> spreadOrders() {
        return {{"SELECT * FROM MegnevezesTorzs ORDER BY Sorszám DESC",
                 [](int p) { return spreadName((kSpreadRows - p - 1) * 7 % kSpreadRows); }},
                {"SELECT * FROM MegnevezesTorzs ORDER BY Megnevezés", spreadName}};
    }

    // Lives in the base class, so it is built before the members of a derived fixture and
    // destroyed after them.
    test::DataFolder m_folder;
};

TEST_F(RecordsetTest, EmptySetThenAddNew) {
    auto set = open("MegnevezesTorzs");
    ASSERT_TRUE(set);
    // An empty set is at both ends at once. Moving in it is an error, while a search succeeds and
    // tells its miss through noMatch.
    EXPECT_EQ(set->recordCount(), 0);
    EXPECT_TRUE(set->eof());
    EXPECT_TRUE(set->bof());
    EXPECT_FALSE(set->moveFirst().ok());
    ASSERT_TRUE(set->findFirst("[Megnevezés] like \"a*\"").ok());
    EXPECT_TRUE(set->noMatch());

    addDesignation(*set, "Gázolaj");
    EXPECT_EQ(set->recordCount(), 1);
    ASSERT_TRUE(set->moveLast().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Gázolaj");
    // The test never sets this number; the table gives 1 to its first row.
    EXPECT_EQ(text(*set, "Sorszám"), "1");
}

TEST_F(RecordsetTest, AddedRowStaysLastUntilRequery) {
    auto writer = open("MegnevezesTorzs");
    addDesignation(*writer, "Beton");
    addDesignation(*writer, "Acél");
    auto set = open("select * from MegnevezesTorzs order by Megnevezés");
    ASSERT_TRUE(set);
    EXPECT_EQ(text(*set, "Megnevezés"), "Acél");
    ASSERT_TRUE(set->moveNext().ok());
    // The empty name sorts before the others, so its position tells the two rules apart: last
    // while the set keeps the order of adding, first once requery has sorted it in.
    addDesignation(*set, "");
    EXPECT_EQ(text(*set, "Megnevezés"), "Beton") << "the row current before AddNew is current again";
    ASSERT_TRUE(set->moveLast().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "");
    EXPECT_EQ(set->recordCount(), 3);
    ASSERT_TRUE(set->requery().ok());
    // After requery the set stands on its first row, so no move is needed before reading.
    EXPECT_EQ(text(*set, "Megnevezés"), "");
    ASSERT_TRUE(set->moveLast().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Beton");
}

TEST_F(RecordsetTest, DeletedRowStaysCurrentWithoutValues) {
    auto set = open("MegnevezesTorzs");
    for (const char* name : {"a", "b", "c"})
        addDesignation(*set, name);
    ASSERT_TRUE(set->moveFirst().ok());
    // Deleting leaves the set on the place of the row: reading fails, but the set is not at its
    // end, and the next move goes to the following row instead of skipping it.
    ASSERT_TRUE(set->deleteRow().ok());
    Value value;
    EXPECT_FALSE(set->field("Megnevezés", &value).ok());
    EXPECT_FALSE(set->eof());
    ASSERT_TRUE(set->moveNext().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "b") << "the row that followed the deleted one";

    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->deleteRow().ok());
    // Nothing follows the deleted last row, so this move reaches the end and succeeds. A further
    // move from the end is an error.
    ASSERT_TRUE(set->moveNext().ok());
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(set->recordCount(), 1);
    EXPECT_FALSE(set->moveNext().ok());
}

TEST_F(RecordsetTest, BookmarksSurviveMovesButNotRequery) {
    auto set = open("MegnevezesTorzs");
    for (const char* name : {"a", "b", "c"})
        addDesignation(*set, name);
    ASSERT_TRUE(set->moveFirst().ok());
    ASSERT_TRUE(set->moveNext().ok());
    // The mark is taken on b, then the set moves away, so coming back to b must be the work of the
    // bookmark.
    QByteArray mark;
    ASSERT_TRUE(set->bookmark(&mark).ok());
    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->moveFirst().ok());
    ASSERT_TRUE(set->setBookmark(mark).ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "b");
    // An older bookmark than the last one taken.
    QByteArray last;
    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->bookmark(&last).ok());
    ASSERT_TRUE(set->setBookmark(mark).ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "b");
    ASSERT_TRUE(set->setBookmark(last).ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "c");
    ASSERT_TRUE(set->requery().ok());
    // Requery builds the set anew, and a mark from before it is refused rather than applied to
    // whatever row is now at that place.
    EXPECT_FALSE(set->setBookmark(mark).ok());
}

TEST_F(RecordsetTest, TotalOverNoRowsIsOneNullRow) {
    // SQL gives one row for a total without grouping even when no row matches, and the sum in it
    // is Null. The missing space before "as" must be accepted as well.
    auto set = open("select sum(TávolságKm)as tav from Utak where CsoportAzonositó = 'nincs'");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->recordCount(), 1);
    Value value;
    ASSERT_TRUE(set->field("tav", &value).ok());
    EXPECT_TRUE(value.isNull());
    EXPECT_FALSE(set->addNew().ok()) << "a total is read-only";
}

TEST_F(RecordsetTest, SearchesKeepTheRowWhenNothingMatches) {
    auto set = open("MegnevezesTorzs");
    for (const char* name : {"Árvíztűrő tükör", "Beton", "Békés"})
        addDesignation(*set, name);
    ASSERT_TRUE(set->moveLast().ok());
    // A search without a match is not an error: the status is ok, noMatch is set and the current
    // row stays where it was.
    ASSERT_TRUE(set->findFirst("[Megnevezés] like \"zzz*\"").ok());
    EXPECT_TRUE(set->noMatch());
    EXPECT_EQ(text(*set, "Megnevezés"), "Békés");
    // The pattern is in small letters and the stored name begins with a capital Á, so matching has
    // to ignore case for accented letters too.
    ASSERT_TRUE(set->findFirst("[Megnevezés] like \"árvíz*\"").ok());
    EXPECT_FALSE(set->noMatch());
    EXPECT_EQ(text(*set, "Megnevezés"), "Árvíztűrő tükör");
    // The search begins after the current row. The rows are in the order of adding, so the two
    // calls meet Beton first and then Békés.
    ASSERT_TRUE(set->findNext("[Megnevezés] like \"B*\"").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Beton");
    ASSERT_TRUE(set->findNext("[Megnevezés] like \"B*\"").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Békés");
    ASSERT_TRUE(set->findPrevious("[Megnevezés] = 'beton'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Beton");
    // An unknown field makes the condition itself wrong, which is an error and not a miss.
    EXPECT_FALSE(set->findFirst("[Nincsilyen] = 1").ok());
}

// A sorted set places its rows by a map of positions: searches follow the set's order, also
// after a row is added at its end and another deleted.
TEST_F(RecordsetTest, SearchesFollowTheOrderOfASortedSet) {
    auto writer = open("MegnevezesTorzs");
    for (const char* name : {"Béla", "Aba", "Ádám", "Bea"})
        addDesignation(*writer, name);
    // The descending order is Béla, Bea, Ádám, Aba, which differs from the order of adding, so a
    // search that followed the table would find the rows in another order.
    auto set = open("select * from MegnevezesTorzs order by Megnevezés desc");
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->findFirst("[Megnevezés] like 'b*'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Béla");
    ASSERT_TRUE(set->findNext("[Megnevezés] like 'b*'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Bea");
    ASSERT_TRUE(set->findNext("[Megnevezés] like 'b*'").ok());
    EXPECT_TRUE(set->noMatch());
    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->findPrevious("[Megnevezés] like 'b*'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Bea");
    // By name Bodza would come first in this order, but an added row stays at the end until
    // requery. The search from Bea must pass Ádám and Aba to reach it.
    addDesignation(*set, "Bodza");
    ASSERT_TRUE(set->findFirst("[Megnevezés] = 'bea'").ok());
    ASSERT_TRUE(set->findNext("[Megnevezés] like 'b*'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Bodza");
    ASSERT_TRUE(set->findFirst("[Megnevezés] = 'bea'").ok());
    // With Bea deleted, the search after Béla has to step over the empty place and find Bodza.
    ASSERT_TRUE(set->deleteRow().ok());
    ASSERT_TRUE(set->findFirst("[Megnevezés] like 'b*'").ok());
    ASSERT_TRUE(set->findNext("[Megnevezés] like 'b*'").ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Bodza");
}

TEST_F(RecordsetTest, SortOrdersOnlySetsOpenedAfterwards) {
    auto set = open("MegnevezesTorzs");
    for (const char* name : {"Béla", "Aba", "Ádám"})
        addDesignation(*set, name);
    // Setting a sort leaves the open set as it is, so its first row is still the first one added.
    // The order takes effect in the set opened from it, whose own sort starts empty.
    set->setSort("megnevezés DESC");
    ASSERT_TRUE(set->moveFirst().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "Béla");
    Status status;
    auto sorted = set->openRecordset(&status);
    ASSERT_TRUE(sorted) << status.text().toStdString();
    EXPECT_TRUE(sorted->sort().isEmpty());
    QStringList order;
    for (sorted->moveFirst(); !sorted->eof(); sorted->moveNext())
        order << text(*sorted, "Megnevezés");
    // Ádám stands above Aba because d comes after b; the accent alone does not move a name to
    // another part of the alphabet.
    EXPECT_EQ(order, QStringList({"Béla", "Ádám", "Aba"}));
    // The unknown name makes the opening of the next set fail; the set it was given to stays open.
    set->setSort("Nincsilyen");
    EXPECT_FALSE(set->openRecordset(&status));
}

TEST_F(RecordsetTest, SortTakesTheNamesTheSelectGivesItsColumns) {
    auto writer = open("Jarmuvek");
    for (const auto& [plate, type] :
         {std::pair{"BBB-200", "Ópel"}, {"ÁAA-300", "Opel"}, {"AAA-100", "Zetor"}}) {
        ASSERT_TRUE(writer->addNew().ok());
        ASSERT_TRUE(writer->setField("GkFrsz", Value::text(plate)).ok());
        ASSERT_TRUE(writer->setField("GkTipus", Value::text(type)).ok());
        ASSERT_TRUE(writer->update().ok());
    }
    auto set = open("select GkFrsz as Rendszam, left(GkTipus, 2) as Tipus from Jarmuvek");
    ASSERT_TRUE(set);
    // The first two letters of the types are Óp for BBB-200, Op for ÁAA-300 and Ze for AAA-100.
    // Sorted descending by Tipus, Ze comes first and then Óp before Op, as the accent decides
    // between otherwise equal texts. The last case sorts by the table's own column name instead of
    // its alias.
    const struct {
        const char* sort;
        QStringList plates;
    } cases[] = {
        {"Rendszam", {"AAA-100", "ÁAA-300", "BBB-200"}},
        {"[rendszam] DESC", {"BBB-200", "ÁAA-300", "AAA-100"}},
        {"Tipus DESC, Rendszam", {"AAA-100", "BBB-200", "ÁAA-300"}},
        {"GkFrsz", {"AAA-100", "ÁAA-300", "BBB-200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        set->setSort(c.sort);
        Status status;
        auto sorted = set->openRecordset(&status);
        ASSERT_TRUE(sorted) << status.text().toStdString();
        QStringList plates;
        for (sorted->moveFirst(); !sorted->eof(); sorted->moveNext())
            plates << text(*sorted, "Rendszam");
        EXPECT_EQ(plates, c.plates);
    }
    set->setSort("Rendszam");
    Status status;
    auto sorted = set->openRecordset(&status);
    ASSERT_TRUE(sorted->moveFirst().ok());
    ASSERT_TRUE(sorted->edit().ok());
    // The value is written through the alias to the column behind it, here GkFrsz of the first row
    // by plate, AAA-100.
    ASSERT_TRUE(sorted->setField("Rendszam", Value::text("AAA-101")).ok());
    EXPECT_TRUE(sorted->update().ok()) << "a set sorted by an alias stays updatable";
    set->setSort("Nincsilyen");
    EXPECT_EQ(set->openRecordset(&status), nullptr);
    EXPECT_EQ(status.number(), ErrItemNotFound);
}

TEST_F(RecordsetTest, FieldNamesIgnoreCaseButNotAccents) {
    auto set = open("Jarmuvek");
    ASSERT_TRUE(set->addNew().ok());
    EXPECT_TRUE(set->setField("gkfrsz", Value::text("ABC-123")).ok());
    // Capital É and small é are the same letter in a name, while e without the accent below is
    // another one and finds no field.
    EXPECT_TRUE(set->setField("FIGYELMEZTETÉS", Value::boolean(true)).ok());
    EXPECT_FALSE(set->setField("Figyelmeztetes", Value::boolean(true)).ok());
    // A name that is not found gives the index -1, and an accent that the field does not have is
    // enough for that.
    EXPECT_EQ(set->fieldIndex("GkVezetöNeve"), -1);
    EXPECT_GE(set->fieldIndex("GkVezetoNeve"), 0);
    ASSERT_TRUE(set->update().ok());
}

TEST_F(RecordsetTest, ConversionAndLengthFailuresKeepTheEdit) {
    auto set = open("Jarmuvek");
    ASSERT_TRUE(set->addNew().ok());
    // Eleven characters are more than this field takes. The failed setField calls leave the new
    // row open, so the later values and the update still go through.
    EXPECT_EQ(set->setField("GkFrsz", Value::text("ABCDEFGHIJK")).number(), ErrTextTooLong);
    EXPECT_EQ(set->setField("Hengerurtartalom", Value::text("sok")).number(), ErrConversion);
    EXPECT_EQ(set->setField("MuszakiVizsgaDatum", Value::text("holnap")).number(), ErrConversion);
    // Numbers and dates are read as written in Hungarian: the comma is the decimal sign, so 12,5
    // becomes 12.5, and the date may carry its dots. The text 7 is turned into the whole number
    // the field holds.
    EXPECT_TRUE(set->setField("Hengerurtartalom", Value::text("12,5")).ok());
    EXPECT_TRUE(set->setField("MuszakiVizsgaDatum", Value::text("2013. 12. 31.")).ok());
    EXPECT_TRUE(set->setField("recordID", Value::text("7")).ok());
    ASSERT_TRUE(set->update().ok());
    ASSERT_TRUE(set->moveFirst().ok());
    Value value;
    ASSERT_TRUE(set->field("Hengerurtartalom", &value).ok());
    EXPECT_EQ(value, Value::real(12.5));
    ASSERT_TRUE(set->field("MuszakiVizsgaDatum", &value).ok());
    EXPECT_EQ(value, Value::date(dateSerial(QDate(2013, 12, 31))));
    ASSERT_TRUE(set->field("recordID", &value).ok());
    EXPECT_EQ(value, Value::int32(7));
    // The field was not set in the new row, so its value comes from the layer: false instead of
    // Null.
    ASSERT_TRUE(set->field("Figyelmeztetés", &value).ok());
    EXPECT_EQ(value, Value::boolean(false)) << "a Boolean field is never Null";
}

TEST_F(RecordsetTest, EditLocksTheRowAgainstOtherSets) {
    auto first = open("MegnevezesTorzs");
    addDesignation(*first, "a");
    auto second = open("MegnevezesTorzs");
    ASSERT_TRUE(first->moveFirst().ok());
    ASSERT_TRUE(first->edit().ok());
    // The second set was just opened and stands on its first row, which is the one the first set
    // is editing. Both edit and deleteRow need that row's lock.
    EXPECT_EQ(second->edit().number(), ErrRowLocked);
    EXPECT_EQ(second->deleteRow().number(), ErrRowLocked);
    ASSERT_TRUE(first->setField("Megnevezés", Value::text("b")).ok());
    ASSERT_TRUE(first->update().ok());
    // The row was changed to b after this set was opened; with the lock gone the set can still
    // edit it.
    EXPECT_TRUE(second->edit().ok());
    EXPECT_TRUE(second->update().ok());
}

// A set keeps its lock file open from row to row: the row it leaves is free for others at
// once, and the row it locks next is held against them.
TEST_F(RecordsetTest, EditLockFollowsTheRowBeingEdited) {
    auto walker = open("MegnevezesTorzs");
    for (const char* name : {"a", "b"})
        addDesignation(*walker, name);
    auto other = open("MegnevezesTorzs");
    ASSERT_TRUE(walker->moveFirst().ok());
    ASSERT_TRUE(other->moveFirst().ok());
    ASSERT_TRUE(walker->edit().ok());
    EXPECT_EQ(other->edit().number(), ErrRowLocked);
    ASSERT_TRUE(walker->update().ok());
    ASSERT_TRUE(walker->moveNext().ok());
    ASSERT_TRUE(walker->edit().ok());
    // The other set still stands on a, which the walker has left; its lock must not have stayed
    // with the walker when that locked b.
    EXPECT_TRUE(other->edit().ok()) << "the row left is free";
    other->cancelEdit();
    ASSERT_TRUE(other->moveNext().ok());
    EXPECT_EQ(other->edit().number(), ErrRowLocked) << "the row locked next is held";
    walker->cancelEdit();
    EXPECT_TRUE(other->edit().ok());
}

TEST_F(RecordsetTest, EditLockHoldsAgainstAnotherProcess) {
    {
        auto set = open("MegnevezesTorzs");
        addDesignation(*set, "a");
    }
    auto set = open("MegnevezesTorzs");
    {
        // The callback runs in the other process. It locks the first row, reports L, or F when
        // opening or locking failed, and then waits in receive, which keeps its set and so its
        // lock alive.
        test::OtherProcess other([](test::OtherProcess& self) {
            Status status;
            auto database = Database::open("Vantor.nlb", &status);
            auto held = database ? database->openRecordset("MegnevezesTorzs", &status) : nullptr;
            self.send(held && held->edit().ok() ? 'L' : 'F');
            self.receive();
        });
        ASSERT_TRUE(other.started());
        // Waiting for the letter fixes the order of the two processes: the lock is surely held
        // before this process tries to edit.
        ASSERT_EQ(other.receive(), 'L');
        EXPECT_EQ(set->edit().number(), ErrRowLocked);
        // Ends the wait, so the callback returns and its set is destroyed. The block closes before
        // the next edit so that the other process object is gone by then.
        other.send('G');
    }
    EXPECT_TRUE(set->edit().ok()) << "the lock ends with the process";
}

TEST_F(RecordsetTest, DeleteRowsLeavesRowsLockedElsewhere) {
    auto set = open("MegnevezesTorzs");
    for (const char* name : {"a", "b", "c", "d"})
        addDesignation(*set, name);
    ASSERT_TRUE(set->requery().ok());
    // The ids stand in the order of adding, so ids[0] to ids[3] belong to a, b, c and d.
    const std::vector<long long> ids = set->rowIds();
    ASSERT_EQ(ids.size(), 4u);
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    ASSERT_TRUE(database);

    // No lock anywhere: the table lock covers the walk; a vanished id is passed over.
    int locked = -1;
    // The table name is accepted in small letters. The id that does not exist counts neither as
    // locked nor as deleted, so one row is affected.
    ASSERT_TRUE(database->deleteRows("megnevezestorzs", {ids[0], 999999}, &locked).ok());
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(database->rowsAffected(), 1);

    // A row held by another set stays; the others go.
    auto holder = open("MegnevezesTorzs");
    ASSERT_TRUE(holder->moveFirst().ok());
    ASSERT_TRUE(holder->moveNext().ok());
    ASSERT_TRUE(holder->edit().ok());
    RowLock table;
    // The whole table cannot be locked while a row of it is held, so the deletion below has to
    // leave out the held row: b and d go, c is counted as locked.
    EXPECT_FALSE(table.acquireTable(database->path(), "MegnevezesTorzs"));
    ASSERT_TRUE(database->deleteRows("MegnevezesTorzs", {ids[1], ids[2], ids[3]}, &locked).ok());
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(database->rowsAffected(), 2);
    ASSERT_TRUE(set->requery().ok());
    ASSERT_EQ(set->recordCount(), 1);
    EXPECT_EQ(text(*set, "Megnevezés"), "c");

    holder->cancelEdit();
    // The same lock object can try again after its refusal, and succeeds now that no row is held.
    ASSERT_TRUE(table.acquireTable(database->path(), "MegnevezesTorzs"));
    EXPECT_EQ(holder->edit().number(), ErrRowLocked) << "the table lock holds every row";
    EXPECT_EQ(database->deleteRows("Nincs", {1}).number(), ErrTableNotFound);
}

TEST_F(RecordsetTest, ExecuteStoresRowsAtOnce) {
    auto set = open("MegnevezesTorzs");
    addDesignation(*set, "régi");
    Status status;
    auto database = Database::open("vantor.nlb", &status);
    ASSERT_TRUE(database);
    // The stored text is in small letters and the condition in capitals, so comparing with the
    // equals sign ignores case, for accented letters as well.
    ASSERT_TRUE(database->execute("update MegnevezesTorzs set Megnevezés = 'új' where Megnevezés = 'RÉGI'").ok());
    EXPECT_EQ(database->rowsAffected(), 1);
    // The set was opened before the change and shows it after reading its rows again.
    ASSERT_TRUE(set->requery().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "új");
    // Execute refuses a statement that would change the table's structure.
    EXPECT_FALSE(database->execute("drop table MegnevezesTorzs").ok());
}

TEST_F(RecordsetTest, ACopyFromTheOpenFileItselfReadsItDirectly) {
    Status status;
    auto database = Database::open("kitarol.nlb", &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    // Emptied first, so that the counts below depend on the two rows added here and on nothing the
    // file came with.
    ASSERT_TRUE(database->execute("delete from Címzett").ok());
    auto customers = database->openRecordset("Címzett", &status);
    ASSERT_TRUE(customers);
    for (const char* name : {"Aba Bt", "Béla Kft"}) {
        ASSERT_TRUE(customers->addNew().ok());
        ASSERT_TRUE(customers->setField("CimNev", Value::text(name)).ok());
        ASSERT_TRUE(customers->update().ok());
    }
    // By its own name and by its full path: the engine must not wait for its own lock.
    for (const QString& file : {QStringLiteral("KITAROL.NLB"), QDir::current().filePath("kitarol.nlb")}) {
        SCOPED_TRACE(file.toStdString());
        const Status copied = database->execute(
            QStringLiteral("INSERT INTO [Címzett] ([CimNev]) SELECT [CimNev] FROM [%1].[Címzett]")
                .arg(file));
        EXPECT_TRUE(copied.ok()) << copied.text().toStdString();
        // Both copies double the table. The first file name begins with K and copies 2 rows, the
        // full path then copies the 4 that are there, which makes 8 in the end.
        EXPECT_EQ(database->rowsAffected(), file.startsWith("K") ? 2 : 4);
    }
    EXPECT_EQ(database->recordCount("Címzett"), 8);
}

TEST_F(RecordsetTest, FileNamesResolveWithoutRegardToCase) {
    QDir(m_folder.path()).mkdir("raktar");
    QFile::copy(m_folder.filePath("Torzsek.nlb"), m_folder.filePath("raktar/Dokmar.NLB"));
    Status status;
    EXPECT_TRUE(Database::open("VANTOR.NLB", &status)) << status.text().toStdString();
    // Backslashes are accepted as separators, and the extension differs in case from the file on
    // disk.
    EXPECT_TRUE(Database::open(m_folder.path() + "\\raktar\\Dokmar.nlb", &status))
        << status.text().toStdString();
    EXPECT_FALSE(Database::open("nincs.nlb", &status));
    EXPECT_EQ(status.number(), ErrFileNotFound);
    // A missing table behind a SELECT gives no set and a failed status, although the file itself
    // opened.
    EXPECT_FALSE(Database::open("Vantor.nlb", &status)->openRecordset("select * from Nincs", &status));
    EXPECT_FALSE(status.ok());
}

// Adds a data source that shows a table with the rows a, b and c and stands on a when a test
// begins.
class DataSourceTest : public RecordsetTest {
protected:
    void SetUp() override {
        auto set = open("MegnevezesTorzs");
        for (const char* name : {"a", "b", "c"})
            addDesignation(*set, name);
        m_source.setDatabaseName("Vantor.nlb");
        m_source.setRecordSource("MegnevezesTorzs");
        // The two setters above only say what to read; refresh opens the set. Without it
        // recordset() would have nothing to show to the tests.
        ASSERT_TRUE(m_source.refresh().ok());
    }
    // As a member of the derived class it is destroyed before the base class's m_folder, so the
    // set is closed before its folder goes.
    DataSource m_source{"VezetoData"};
};

TEST_F(DataSourceTest, PendingEditIsWrittenByMovesAndByRefresh) {
    Recordset* set = m_source.recordset();
    // Stands for what a user types into a control. Nothing is written yet; the move off the row
    // does that.
    m_source.setPendingValue("Megnevezés", Value::text("A!"));
    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->moveFirst().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "A!");

    m_source.setPendingValue("Megnevezés", Value::text("megmarad"));
    ASSERT_TRUE(m_source.refresh().ok());
    EXPECT_FALSE(m_source.hasPendingEdit());
    // The set is asked for again, because refresh may have put another one in place of the set
    // read at the top.
    EXPECT_EQ(text(*m_source.recordset(), "Megnevezés"), "megmarad");
}

// Every way of reading the set again stores what the controls hold for the current row first;
// when another user holds the row or has stored another value in the field, nothing is read
// again: the set, its row and the edit stay, the row is not left locked, and the user is told
// once. Once the other user is done, the same re-read stores the edit.
TEST_F(DataSourceTest, ReReadingStoresThePendingEditFirstOrIsRefused) {
    enum class Other { None, HoldsTheRow, ChangedTheRow, DeletedTheRow };
    // NewRecordSource names another source and then refreshes; ReplacedSet opens a sorted set from
    // the current one and hands it over with setRecordset.
    enum class Reread { Refresh, NewRecordSource, Requery, ReplacedSet };
    struct Case {
        const char* name;
        Reread reread;
        Other other;
        int error;
    };
    // The name of a case also goes into the text typed in it, so the names must differ: a stored
    // row is later looked up by that text and must be found exactly once.
    const Case cases[] = {
        {"refresh stores", Reread::Refresh, Other::None, NoError},
        {"a new record source stores", Reread::NewRecordSource, Other::None, NoError},
        {"requery stores", Reread::Requery, Other::None, NoError},
        {"a sorted set stores", Reread::ReplacedSet, Other::None, NoError},
        {"refresh beside a held row", Reread::Refresh, Other::HoldsTheRow, ErrRowLocked},
        {"new record source beside a held row", Reread::NewRecordSource, Other::HoldsTheRow,
         ErrRowLocked},
        {"requery beside a held row", Reread::Requery, Other::HoldsTheRow, ErrRowLocked},
        {"sorted set beside a held row", Reread::ReplacedSet, Other::HoldsTheRow, ErrRowLocked},
        {"refresh after another user's store", Reread::Refresh, Other::ChangedTheRow,
         ErrDataChanged},
        {"requery after another user's store", Reread::Requery, Other::ChangedTheRow,
         ErrDataChanged},
        {"refresh after another user's delete goes on", Reread::Refresh, Other::DeletedTheRow,
         ErrRecordDeleted},
        {"requery after another user's delete goes on", Reread::Requery, Other::DeletedTheRow,
         ErrRecordDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may have left a sorted source behind. The cases need the table's own order again,
        // in which the second row is the same one for both users.
        m_source.setRecordSource("MegnevezesTorzs");
        ASSERT_TRUE(m_source.refresh().ok());
        // Collects what the user would be told. The reporter writes into the vector of this pass,
        // so it is set anew in each case.
        std::vector<QString> told;
        m_source.setRefusalReporter([&](const Status& s) { told.push_back(s.text()); });
        Recordset* set = m_source.recordset();
        ASSERT_TRUE(set->moveNext().ok());
        m_source.setPendingValue("Megnevezés", Value::text(QString("gépelt ") + c.name));

        auto other = open("MegnevezesTorzs");
        ASSERT_TRUE(other->moveNext().ok());
        // Both cases begin with an edit. The holder keeps it open, and with it the row's lock; the
        // other one stores its change below and so gives the lock back.
        if (c.other == Other::HoldsTheRow || c.other == Other::ChangedTheRow) {
            ASSERT_TRUE(other->edit().ok());
        }
        // The two delete cases take the table from three rows to one. A further case placed after
        // them would find no second row to work on.
        if (c.other == Other::DeletedTheRow) {
            ASSERT_TRUE(other->deleteRow().ok());
        }
        if (c.other == Other::ChangedTheRow) {
            ASSERT_TRUE(
                other->setField("Megnevezés", Value::text(QString("másik ") + c.name)).ok());
            ASSERT_TRUE(other->update().ok());
        }
        // Kept as a function because a refused re-read is tried once more after the other user has
        // let the row go.
        const auto reread = [&] {
            switch (c.reread) {
            case Reread::Refresh:
                return m_source.refresh();
            case Reread::NewRecordSource:
                m_source.setRecordSource("select * from MegnevezesTorzs order by Megnevezés desc");
                return m_source.refresh();
            case Reread::Requery:
                return m_source.recordset()->requery();
            case Reread::ReplacedSet: {
                Status status;
                m_source.recordset()->setSort("Megnevezés DESC");
                auto sorted = m_source.recordset()->openRecordset(&status);
                // A sorted set that could not be opened gives its own error; otherwise the data
                // source takes the new set over and answers whether it could.
                return sorted ? m_source.setRecordset(std::move(sorted)) : status;
            }
            }
            return Status();
        };
        // Counted before the re-read, while the set still includes the row the other user deleted;
        // afterwards it must have one row less.
        const int rowsBefore = m_source.recordset()->recordCount();
        const Status status = reread();
        if (c.error == ErrRecordDeleted) {
            // The edit has no row left to go to: the user hears so and the list is read again.
            EXPECT_TRUE(status.ok()) << status.text().toStdString();
            EXPECT_EQ(told, std::vector<QString>{"A rekordot törölték."});
            EXPECT_FALSE(m_source.hasPendingEdit());
            EXPECT_EQ(m_source.recordset()->recordCount(), rowsBefore - 1);
            continue;
        }
        if (c.error == NoError) {
            ASSERT_TRUE(status.ok()) << status.text().toStdString();
            EXPECT_TRUE(told.empty());
            EXPECT_FALSE(m_source.hasPendingEdit());
            auto check = open(QString("select * from MegnevezesTorzs where Megnevezés = '%1'")
                                  .arg(QString("gépelt ") + c.name));
            EXPECT_EQ(check->recordCount(), 1) << "the edit is stored";
            continue;
        }
        EXPECT_EQ(status.number(), c.error);
        EXPECT_TRUE(status.reported()) << "a caller showing it would tell it twice";
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(m_source.recordset(), set) << "the set is not read again";
        // Index 1 is the second row, where the value was typed: the refusal moved nothing.
        EXPECT_EQ(set->currentIndex(), 1);
        ASSERT_TRUE(m_source.pendingEdit().find("Megnevezés"));
        EXPECT_EQ(m_source.pendingEdit().find("Megnevezés")->toDisplayText(),
                  QString("gépelt ") + c.name);
        if (c.other == Other::HoldsTheRow) {
            // The other user set no field, so this update just ends the edit and frees the row.
            // The re-read that was refused then stores the typed text.
            ASSERT_TRUE(other->update().ok()) << "the other user goes on";
            const Status again = reread();
            ASSERT_TRUE(again.ok()) << again.text().toStdString();
            EXPECT_FALSE(m_source.hasPendingEdit());
            auto check = open("MegnevezesTorzs");
            ASSERT_TRUE(check->moveNext().ok());
            EXPECT_EQ(text(*check, "Megnevezés"), QString("gépelt ") + c.name);
        } else {
            auto check = open("MegnevezesTorzs");
            ASSERT_TRUE(check->moveNext().ok());
            EXPECT_EQ(text(*check, "Megnevezés"), QString("másik ") + c.name)
                << "the other user's store stays";
            EXPECT_TRUE(check->edit().ok()) << "the refused store left no lock";
            check->cancelEdit();
            // Without this the edit would still be pending, and the refresh at the start of the
            // next case would try to store it again.
            m_source.dropPendingEdit();
        }
    }
}

TEST_F(DataSourceTest, FailedWriteBlocksTheMoveAndKeepsTheEdit) {
    Recordset* set = m_source.recordset();
    // 101 characters are too long for the field, so the write that the move starts fails, and the
    // move gives back the error of that write.
    m_source.setPendingValue("Megnevezés", Value::text(QString(101, 'x')));
    EXPECT_EQ(set->moveNext().number(), ErrTextTooLong);
    EXPECT_EQ(set->currentIndex(), 0);
    EXPECT_TRUE(m_source.hasPendingEdit());

    auto other = open("MegnevezesTorzs");
    ASSERT_TRUE(other->edit().ok());
    m_source.setPendingValue("Megnevezés", Value::text("rövid"));
    // The text fits now, but another set holds the row. The move is refused for that reason, and
    // it goes through below without typing again.
    EXPECT_EQ(set->moveNext().number(), ErrRowLocked);
    EXPECT_EQ(set->currentIndex(), 0);
    ASSERT_TRUE(other->update().ok());
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->movePrevious().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "rövid");
}

TEST_F(DataSourceTest, CancelUpdateEndsAFailedAddNewAndAnEdit) {
    Recordset* set = m_source.recordset();
    ASSERT_TRUE(set->moveNext().ok());
    EXPECT_FALSE(set->cancelUpdate().ok()) << "nothing to cancel";

    ASSERT_TRUE(set->addNew().ok());
    // While a row is being added, the pending value belongs to the new row, and update fails on it
    // as it does for an existing one.
    m_source.setPendingValue("Megnevezés", Value::text(QString(101, 'x')));
    EXPECT_EQ(set->update().number(), ErrTextTooLong);
    EXPECT_EQ(set->editMode(), Recordset::EditMode::Adding) << "kept for the user to correct";
    ASSERT_TRUE(set->cancelUpdate().ok());
    EXPECT_EQ(set->editMode(), Recordset::EditMode::None);
    EXPECT_FALSE(m_source.hasPendingEdit());
    EXPECT_EQ(text(*set, "Megnevezés"), "b") << "the row current before AddNew";
    EXPECT_EQ(set->recordCount(), 3);
    // From b the moves go to c and then to the end, so the cancelled row left no fourth place
    // behind.
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->moveNext().ok());
    EXPECT_TRUE(set->eof());

    auto other = open("MegnevezesTorzs");
    ASSERT_TRUE(set->moveFirst().ok());
    ASSERT_TRUE(set->edit().ok());
    // Set on the record directly and not through the data source; cancelUpdate must throw such
    // values away too.
    ASSERT_TRUE(set->setField("Megnevezés", Value::text("eldobva")).ok());
    ASSERT_TRUE(set->cancelUpdate().ok());
    EXPECT_EQ(text(*set, "Megnevezés"), "a");
    EXPECT_TRUE(other->edit().ok()) << "the row lock is released";
}

// Another program (a sibling product, or SQL run on the file) deletes a row without the
// layer's row lock: every way of storing or deleting that row fails with the layer's error
// for a deleted row, stores nothing elsewhere, and the set lets the row go.
TEST_F(DataSourceTest, StoresAndDeletesOfARowDeletedElsewhereFail) {
    struct Case {
        const char* name;
        std::function<Status(DataSource&, Recordset&)> store;
    };
    const Case cases[] = {
        {"edit, setField and update of a set nobody shows",
         [](DataSource&, Recordset& set) {
             // Detached from the data source, the set has no controls behind it, so its own calls
             // have to find out that the row is gone.
             set.attach(nullptr, nullptr);
             // The first failing step gives the result, so the case holds whichever of edit,
             // setField and update notices the missing row.
             if (Status s = set.edit(); !s)
                 return s;
             if (Status s = set.setField("Megnevezés", Value::text("új")); !s)
                 return s;
             return set.update();
         }},
        {"edit of a shown row reads it again",
         [](DataSource&, Recordset& set) { return set.edit(); }},
        {"a pending edit written by a move",
         [](DataSource& source, Recordset& set) {
             source.setPendingValue("Megnevezés", Value::text("új"));
             return set.moveNext();
         }},
        {"the edit begun by typing, stored by update",
         [](DataSource& source, Recordset& set) {
             source.setPendingValue("Megnevezés", Value::text("új"));
             if (Status s = source.beginEdit(); !s)
                 return s;
             test::execRaw("Vantor.nlb", "DELETE FROM MegnevezesTorzs WHERE Megnevezés = 'b'");
             return set.update();
         }},
        {"delete", [](DataSource&, Recordset& set) { return set.deleteRow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::execRaw("Vantor.nlb",
                      "DELETE FROM MegnevezesTorzs;"
                      "INSERT INTO MegnevezesTorzs (Megnevezés) VALUES ('a'), ('b'), ('c')");
        ASSERT_TRUE(m_source.refresh().ok());
        Recordset& set = *m_source.recordset();
        ASSERT_TRUE(set.moveNext().ok());
        EXPECT_EQ(text(set, "Megnevezés"), "b");
        // Raw SQL takes no row lock and tells the set nothing. The set still counts three rows and
        // stands on b until a call touches the row.
        test::execRaw("Vantor.nlb", "DELETE FROM MegnevezesTorzs WHERE Megnevezés = 'b'");

        const Status status = c.store(m_source, set);
        EXPECT_EQ(status.number(), ErrRecordDeleted) << status.text().toStdString();
        EXPECT_EQ(status.text(), "A rekordot törölték.");
        // The failing call itself takes the row out of the set: two rows are counted and no row is
        // current, without a requery.
        EXPECT_EQ(set.recordCount(), 2) << "the set lets the row go";
        EXPECT_FALSE(set.hasCurrentRow());
        EXPECT_EQ(set.editMode(), Recordset::EditMode::None);

        if (m_source.hasPendingEdit()) {
            // What was typed for the row has nowhere to go: the next move drops it and says so.
            const Status told = set.moveNext();
            EXPECT_EQ(told.number(), ErrRecordDeleted);
            EXPECT_EQ(told.text(), "A rekordot törölték, a beírt adat nem lett mentve.");
            EXPECT_FALSE(m_source.hasPendingEdit());
            EXPECT_FALSE(set.hasCurrentRow());
            EXPECT_EQ(m_source.beginEdit().number(), ErrRecordDeleted)
                << "nothing more is typed into the row that is gone";
        }
        ASSERT_TRUE(set.moveNext().ok()) << "the next move goes on";
        EXPECT_EQ(text(set, "Megnevezés"), "c");
        EXPECT_FALSE(m_source.hasPendingEdit()) << "what was typed for the row went with it";
        auto other = open("MegnevezesTorzs");
        // The last row is c, the neighbour a store could wrongly have hit or left locked.
        ASSERT_TRUE(other->moveLast().ok());
        EXPECT_TRUE(other->edit().ok()) << "no lock is left behind";
        EXPECT_EQ(other->recordCount(), 2);
        EXPECT_EQ(text(*other, "Megnevezés"), "c") << "nothing was stored elsewhere";
    }
}

// Beginning an edit for typing locks the row against every other set and reads it again: the
// controls are told when another user changed it, and the lock stays until the row is
// stored, the edit is dropped or the row is left.
TEST_F(DataSourceTest, BeginningAnEditLocksAndReadsTheRowAgain) {
    Recordset& set = *m_source.recordset();
    int notices = 0;
    // Counts how often the controls would be told to show the row again.
    const int listener = m_source.addCurrentChangedListener([&] { ++notices; });
    auto other = open("MegnevezesTorzs");
    EXPECT_EQ(text(set, "Megnevezés"), "a");

    // Changed behind the set's back, so that beginEdit finds a row that differs from the one
    // shown. That difference is what causes the single notice.
    test::execRaw("Vantor.nlb",
                  "UPDATE MegnevezesTorzs SET Megnevezés = 'A másik' WHERE Megnevezés = 'a'");
    m_source.setPendingValue("Megnevezés", Value::text("x"));
    ASSERT_TRUE(m_source.beginEdit().ok());
    EXPECT_EQ(notices, 1) << "the controls show what is stored now";
    EXPECT_EQ(set.editMode(), Recordset::EditMode::Editing);
    EXPECT_EQ(other->edit().number(), ErrRowLocked);
    ASSERT_TRUE(m_source.beginEdit().ok()) << "a second change keeps the edit";
    EXPECT_EQ(notices, 1);

    m_source.dropPendingEdit();
    // This edit also leaves the row locked by the other set, which is what makes the next
    // beginEdit fail.
    EXPECT_TRUE(other->edit().ok()) << "dropping the edit releases the lock";
    m_source.setPendingValue("Megnevezés", Value::text("y"));
    EXPECT_EQ(m_source.beginEdit().number(), ErrRowLocked);
    ASSERT_TRUE(other->cancelUpdate().ok());

    // The typed y stayed pending through the refusal. The row read under the lock is the one
    // already shown, so no further notice is sent.
    ASSERT_TRUE(m_source.beginEdit().ok());
    EXPECT_EQ(notices, 1) << "nothing changed since the row was read";
    ASSERT_TRUE(set.moveNext().ok());
    EXPECT_TRUE(other->edit().ok()) << "the move stored the row and released it";
    // The other set was opened before y was stored, so its edit must have read the row anew.
    EXPECT_EQ(text(*other, "Megnevezés"), "y");
    m_source.removeListener(listener);
}

// Another copy stores the first row while this one has an edit of it pending: what the move
// off the row does depends on whose value the edit holds and what the other copy stored.
TEST_F(DataSourceTest, AStoreMeetsAnotherCopysValueByWhatItHolds) {
    // The other copy stores b2 over b in each case. A typed b2 goes through and a typed mine is
    // refused and stays pending at index 0, while a computed mine is given up and the move reaches
    // index 1.
    struct Case {
        const char* name;
        const char* pending;
        bool computed; // the program worked the value out by itself
        bool held;     // the other copy still holds the row when this one moves
        int moveError; // 0: the move goes through
        const char* stored;
        bool keptPending;
    };
    const Case cases[] = {
        {"the user's value equal to the one stored now is no conflict", "b2", false, false, 0, "b2",
         false},
        {"the user's other value is refused and kept", "mine", false, false, ErrDataChanged, "b2",
         true},
        {"a computed value is not defended", "mine", true, false, 0, "b2", false},
        {"a computed value gives way to a row held elsewhere", "mine", true, true, 0, "b2", false},
        {"the user's value waits for a row held elsewhere", "mine", false, true, ErrRowLocked, "b2",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets new rows, as the one before it changed b to b2.
        test::execRaw("Vantor.nlb", "DELETE FROM MegnevezesTorzs");
        test::execRaw("Vantor.nlb", "INSERT INTO MegnevezesTorzs (Megnevezés) VALUES ('b'), ('c')");
        ASSERT_TRUE(m_source.refresh().ok());
        Recordset& set = *m_source.recordset();
        ASSERT_EQ(text(set, "Megnevezés"), "b");
        if (c.computed)
            m_source.setComputedValue("Megnevezés", Value::text(c.pending));
        else
            m_source.setPendingValue("Megnevezés", Value::text(c.pending));
        auto other = open("MegnevezesTorzs");
        ASSERT_TRUE(other->edit().ok());
        ASSERT_TRUE(other->setField("Megnevezés", Value::text("b2")).ok());
        ASSERT_TRUE(other->update().ok());
        // The update before this ended the first edit. Editing again holds the row once more, now
        // with b2 already stored.
        if (c.held)
            ASSERT_TRUE(other->edit().ok());

        int told = 0;
        const int listener = m_source.addCurrentChangedListener([&] { ++told; });
        EXPECT_EQ(set.moveNext().number(), c.moveError);
        m_source.removeListener(listener);
        if (c.moveError == ErrDataChanged)
            EXPECT_EQ(told, 1) << "the controls show the row as stored beside the user's value";
        // A refused move stays on the first row, a successful one stands on the second.
        EXPECT_EQ(set.currentIndex(), c.moveError ? 0 : 1);
        EXPECT_EQ(m_source.hasPendingEdit(), c.keptPending);
        // The held row is let go first, so that the next edit tests the locks of this copy and not
        // the other set's own state.
        if (c.held)
            ASSERT_TRUE(other->cancelUpdate().ok());
        EXPECT_TRUE(other->edit().ok()) << "this copy holds no lock";
        EXPECT_EQ(text(*other, "Megnevezés"), c.stored);
        ASSERT_TRUE(other->cancelUpdate().ok());
        // The refused cases still have an edit pending, which the refresh of the next case would
        // try to store.
        m_source.dropPendingEdit();
    }
}

// A user's change of the row reads it again under its lock: a value the program worked out
// from the row as it was, whose field another copy stored meanwhile, leaves the pending edit and
// the controls show the stored value.
TEST_F(DataSourceTest, AUsersEditDropsAComputedValueThatAnotherCopyOvertook) {
    Recordset& set = *m_source.recordset();
    m_source.setComputedValue("Megnevezés", Value::text("számolt"));
    test::execRaw("Vantor.nlb",
                  "UPDATE MegnevezesTorzs SET Megnevezés = 'másik' WHERE Megnevezés = 'a'");
    int told = 0;
    const int listener = m_source.addCurrentChangedListener([&] { ++told; });
    // The call succeeds although it drops the computed value: the row is there and can be edited,
    // it is just shown as stored now.
    ASSERT_TRUE(m_source.beginEdit().ok());
    m_source.removeListener(listener);
    EXPECT_FALSE(m_source.hasPendingEdit());
    EXPECT_GE(told, 1);
    // Leaving the row and coming back would store a value that was still pending, so reading the
    // other copy's text shows that it was dropped.
    ASSERT_TRUE(set.moveNext().ok());
    ASSERT_TRUE(set.movePrevious().ok());
    EXPECT_EQ(text(set, "Megnevezés"), "másik");
}

// A value the program worked out from the row as it showed it is not stored over a row that
// another copy changed meanwhile, also when that copy left the computed field itself as it was:
// the value is worked out again from the row as stored now.
TEST_F(DataSourceTest, AComputedValueIsNotStoredOverARowAnotherCopyChanged) {
    test::execRaw("Vantor.nlb", "DELETE FROM UtakTavolsag;"
                                "INSERT INTO UtakTavolsag (Honnan, Hova, \"TávolságKm\") VALUES "
                                "('Budapest', 'Győr', 121), ('Szeged', 'Pécs', 188);");
    DataSource distances{"TavData"};
    distances.setDatabaseName("Vantor.nlb");
    // Ordered by Honnan, Budapest comes before Szeged, so the first row is the one to Győr with
    // 121.
    distances.setRecordSource("select * from UtakTavolsag order by Honnan");
    ASSERT_TRUE(distances.refresh().ok());
    Recordset& set = *distances.recordset();
    ASSERT_EQ(text(set, "Hova"), "Győr"); // the row as this copy shows it
    distances.setComputedValue("TávolságKm", Value::real(130));
    // Just Hova changes. The computed field still holds 121, so comparing that field alone would
    // find no conflict; the other fields of the row have to be looked at too.
    test::execRaw("Vantor.nlb", "UPDATE UtakTavolsag SET Hova = 'Sopron' WHERE Hova = 'Győr'");

    ASSERT_TRUE(set.moveNext().ok());
    EXPECT_FALSE(distances.hasPendingEdit());
    ASSERT_TRUE(set.movePrevious().ok());
    EXPECT_EQ(text(set, "Hova"), "Sopron");
    EXPECT_EQ(text(set, "TávolságKm"), "121") << "the other copy's row is kept whole";

    // Over the row as it showed it, the value is stored.
    distances.setComputedValue("TávolságKm", Value::real(130));
    ASSERT_TRUE(set.moveNext().ok());
    ASSERT_TRUE(set.movePrevious().ok());
    EXPECT_EQ(text(set, "TávolságKm"), "130");
}

TEST_F(DataSourceTest, RecordSourceChangesNothingUntilRefresh) {
    int notices = 0;
    const int listener = m_source.addCurrentChangedListener([&] { ++notices; });
    m_source.setRecordSource("select * from MegnevezesTorzs where Megnevezés = 'b'");
    // Still the three rows of the old source, as naming a new one reads nothing.
    EXPECT_EQ(m_source.recordset()->recordCount(), 3);
    ASSERT_TRUE(m_source.refresh().ok());
    EXPECT_EQ(m_source.recordset()->recordCount(), 1);
    ASSERT_TRUE(m_source.recordset()->moveFirst().ok());
    // At least one notice for the refresh and one for the move. More are allowed, so the test does
    // not depend on how the source divides its work.
    EXPECT_GE(notices, 2);
    m_source.removeListener(listener);
}

TEST_F(DataSourceTest, ADataSourceBeingDestroyedCallsNoListener) {
    int notices = 0;
    {
        DataSource source("Rovid");
        source.setDatabaseName("Vantor.nlb");
        source.setRecordSource("MegnevezesTorzs");
        ASSERT_TRUE(source.refresh().ok());
        source.addCurrentChangedListener([&] { ++notices; });
        // Leaves an edit open as the source goes out of scope, the moment when a listener might
        // still be called. The count of 0 also shows that setting the value calls none.
        source.setPendingValue("Megnevezés", Value::text("függő"));
    }
    EXPECT_EQ(notices, 0);
}

// A record source that cannot be opened keeps the set shown before, read from the record source
// it was read from; with none shown before, the data source holds no set.
TEST_F(DataSourceTest, MissingTableKeepsTheSetShownBefore) {
    Recordset* shown = m_source.recordset();
    m_source.setRecordSource("NincsIlyenTabla");
    EXPECT_FALSE(m_source.refresh().ok());
    EXPECT_EQ(m_source.recordset(), shown);
    // The name that failed is not kept either: the source goes back to the one its set was read
    // from, so a later refresh reads the same rows.
    EXPECT_EQ(m_source.recordSource(), "MegnevezesTorzs");
    EXPECT_EQ(shown->recordCount(), 3);

    DataSource fresh("Friss");
    fresh.setDatabaseName("Vantor.nlb");
    fresh.setRecordSource("NincsIlyenTabla");
    EXPECT_FALSE(fresh.refresh().ok());
    EXPECT_EQ(fresh.recordset(), nullptr);
    // Without an open set there is nothing to close, and the call says so.
    EXPECT_FALSE(fresh.close().ok());
}

TEST_F(RecordsetTest, TwoFilesNamedAlikeAreBothRefused) {
    // Needs a file system that tells names apart by case. On another one the target exists
    // already, the copy fails and the test stops here.
    ASSERT_TRUE(QFile::copy("Vantor.nlb", "VANTOR.NLB"));
    // Even a name that fits one file exactly is refused. The message lists both files, and the
    // order depends on how the folder is read, so the two orders are accepted.
    for (const char* name : {"Vantor.nlb", "vantor.nlb", "VANTOR.NLB"}) {
        Status status;
        EXPECT_FALSE(Database::open(name, &status)) << name;
        EXPECT_TRUE(status.text().contains("VANTOR.NLB, Vantor.nlb") ||
                    status.text().contains("Vantor.nlb, VANTOR.NLB"))
            << status.text().toStdString();
    }
    // With its double gone, the file opens again by a name in another case.
    ASSERT_TRUE(QFile::remove("VANTOR.NLB"));
    Status status;
    EXPECT_TRUE(Database::open("vantor.nlb", &status)) << status.text().toStdString();
}

TEST_F(RecordsetTest, OverlongOperatorChainsFailWithTheLayersError) {
    // Joins the given number of ones with plus signs: 3 terms give 1+1+1.
    const auto chain = [](int terms) {
        QStringList ones;
        for (int i = 0; i < terms; ++i)
            ones << QStringLiteral("1");
        return ones.join(QLatin1Char('+'));
    };
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    ASSERT_TRUE(database);
    // The same kind of chain is tried in the three places that take an expression: a SELECT, a
    // search and an UPDATE. They must come back with a status of the layer.
    EXPECT_FALSE(database->openRecordset(
        QString::fromUtf8("select * from Utak where TávolságKm = ") + chain(10000), &status));
    EXPECT_EQ(status.text(), "expression too long");

    auto set = open("Utak");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->findFirst(QString::fromUtf8("[TávolságKm] = ") + chain(20000)).number(),
              ErrSyntax);
    EXPECT_EQ(database->execute(QString::fromUtf8("update Utak set TávolságKm = ") + chain(20000))
                  .number(),
              ErrSyntax);
}

TEST_F(RecordsetTest, HiddenBooleanLabelSetToOneStoresTrue) {
    auto writer = open("Jarmuvek");
    // Two rows, so that the move below has somewhere to go and storing the first. The second keeps
    // the default, which makes a count of exactly one meaningful.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(writer->addNew().ok());
        ASSERT_TRUE(writer->setField("recordID", Value::int32(i + 1)).ok());
        ASSERT_TRUE(writer->update().ok());
    }
    DataSource source("JarmuData");
    source.setDatabaseName("Vantor.nlb");
    source.setRecordSource("Jarmuvek");
    ASSERT_TRUE(source.refresh().ok());
    // A label can only hand over text, so the layer has to turn "1" into the Boolean the field
    // stores.
    source.setPendingValue("Figyelmeztetés", Value::text("1"));
    ASSERT_TRUE(source.recordset()->moveNext().ok());
    auto check = open("select * from Jarmuvek where Figyelmeztetés = True");
    EXPECT_EQ(check->recordCount(), 1);
}

// Rows are read in blocks around the row asked for, and a few blocks are held: jumps to the
// ends and back, scrolls both ways and a stored row must all show the row at its position,
// whether the set's order keeps row ids together or spreads them.
TEST_F(RecordsetTest, ReadsAnyPositionAfterJumpsScrollsAndStores) {
    constexpr int kRows = kSpreadRows;
    addSpreadDesignations();
    // Starts with both ends and the middle, then scrolls 300 rows forward and 300 back from there,
    // and then jumps in steps of 249 from 7 to 2746.
    std::vector<int> visits = {0, kRows - 1, 1500};
    for (int p = 1501; p <= 1800; ++p)
        visits.push_back(p);
    for (int p = 1499; p >= 1200; --p)
        visits.push_back(p);
    for (int k = 0; k < 12; ++k)
        visits.push_back(k * 249 + 7);
    // 1199 and 1801 lie one row beyond the two scrolls and are read here for the first time; the
    // others return to rows seen long before.
    for (int p : {0, kRows - 1, 1500, 1199, 1801, kRows - 2, 1})
        visits.push_back(p);

    for (const SpreadOrder& order : spreadOrders()) {
        SCOPED_TRACE(order.source);
        auto set = open(order.source);
        ASSERT_EQ(set->recordCount(), kRows);
        for (int p : visits) {
            ASSERT_TRUE(set->moveTo(p).ok()) << p;
            ASSERT_EQ(text(*set, "Megnevezés"), order.expected(p)) << p;
        }
        // Stores one row in the middle and then reads its neighbours, a far row and the row again,
        // so a block kept from before the store would be noticed.
        ASSERT_TRUE(set->moveTo(1550).ok());
        ASSERT_TRUE(set->edit().ok());
        ASSERT_TRUE(set->setField("Megnevezés", Value::text("stored")).ok());
        ASSERT_TRUE(set->update().ok());
        for (int p : {1549, 1550, 1551, 0, 1550}) {
            ASSERT_TRUE(set->moveTo(p).ok());
            EXPECT_EQ(text(*set, "Megnevezés"), p == 1550 ? "stored" : order.expected(p)) << p;
        }
        ASSERT_TRUE(set->moveTo(1550).ok());
        ASSERT_TRUE(set->edit().ok());
        // Puts the name back, since the second order opens the same table and expects the names as
        // they were added.
        ASSERT_TRUE(set->setField("Megnevezés", Value::text(order.expected(1550))).ok());
        ASSERT_TRUE(set->update().ok());
    }
}

// A walk meets every row once and in order, whether its rows are read by ranges of row ids or
// by lists of them: also when it deletes and stores rows on its way past blocks held ahead.
TEST_F(RecordsetTest, WalkMeetsEveryRowOnceThroughDeletesAndStores) {
    for (const SpreadOrder& order : spreadOrders()) {
        SCOPED_TRACE(order.source);
        // The walk below deletes and renames rows, so the second order needs the table filled
        // again.
        test::execRaw("Vantor.nlb", "DELETE FROM MegnevezesTorzs");
        addSpreadDesignations();
        auto set = open(order.source);
        ASSERT_EQ(set->recordCount(), kSpreadRows);
        // Reads at the end, at 2000 and at 1000 before the walk, so that the walk later comes upon
        // rows read before its changes.
        for (int p : {kSpreadRows - 1, 2000, 1000}) {
            ASSERT_TRUE(set->moveTo(p).ok());
            ASSERT_EQ(text(*set, "Megnevezés"), order.expected(p));
        }
        QStringList met;
        QStringList left; // the rows the walk leaves in the set, as they read afterwards
        ASSERT_TRUE(set->moveFirst().ok());
        for (int p = 0; !set->eof(); ++p) {
            const QString name = text(*set, "Megnevezés");
            met << name;
            // Deletes the positions 50, 147 and so on up to 2960, 31 rows in all, which leaves
            // 2969. The stores fall on 3, 92, 181 and so on; where both rules meet, the row is
            // deleted.
            if (p % 97 == 50) {
                ASSERT_TRUE(set->deleteRow().ok());
            } else if (p % 89 == 3) {
                ASSERT_TRUE(set->edit().ok());
                ASSERT_TRUE(set->setField("Megnevezés", Value::text(name + "*")).ok());
                ASSERT_TRUE(set->update().ok());
                left << name + "*";
            } else {
                left << name;
            }
            // After a deletion this goes to the row that followed, so p goes on counting the
            // original positions.
            ASSERT_TRUE(set->moveNext().ok()) << p;
        }
        QStringList expected;
        for (int p = 0; p < kSpreadRows; ++p)
            expected << order.expected(p);
        EXPECT_EQ(met, expected);

        QStringList back;
        // Reads the set from its end to its beginning and prepends, which gives the names in
        // forward order. A renamed row must still be at its old place, and a deleted one must not
        // appear.
        for (Status s = set->moveLast(); s && !set->bof(); s = set->movePrevious())
            back.prepend(text(*set, "Megnevezés"));
        EXPECT_EQ(back, left);
        EXPECT_EQ(set->recordCount(), left.size());
    }
}

// A walk that works out its values first stores them by index in row-id order: the set
// reads each stored row anew, keeps its current row, and a store still meets the locks of
// other sets, row by row or over a range held at once.
TEST_F(RecordsetTest, StoresByIndexInRowIdOrderUnderRowLocks) {
    addSpreadDesignations();
    auto set = open("SELECT * FROM MegnevezesTorzs ORDER BY Megnevezés");
    auto other = open("MegnevezesTorzs");
    ASSERT_TRUE(set && other);
    const int name = set->fieldIndex("Megnevezés");
    // An index away from the first row, to see at the end that storing by index has not moved the
    // set.
    ASSERT_TRUE(set->moveTo(10).ok());
    std::vector<int> rows(kSpreadRows);
    for (int p = 0; p < kSpreadRows; ++p)
        rows[static_cast<size_t>(p)] = p;
    // Afterwards rows[i] is the position of the row with the id i + 1: rows[0] is 0, and rows[1]
    // is 7, as id 2 holds n0007. In this set the position is also the number in the name.
    std::sort(rows.begin(), rows.end(),
              [&](int a, int b) { return set->rowIdAt(a) < set->rowIdAt(b); });
    ASSERT_TRUE(other->moveTo(5).ok()); // row id 6, held by another set
    ASSERT_TRUE(other->edit().ok());

    // The first 1000 rows by row id, held at once, then the rest row by row.
    ASSERT_TRUE(set->holdRowIds(set->rowIdAt(rows[0]), set->rowIdAt(rows[999])) == false)
        << "a range over a row held elsewhere is refused";
    // Begins one row after the held one, so it covers the ids 7 to 1000.
    ASSERT_TRUE(set->holdRowIds(set->rowIdAt(rows[6]), set->rowIdAt(rows[999])));
    // Moving leaves the row with id 6 and ends the edit there. Position 500 of this set is id 501,
    // inside the held range.
    EXPECT_TRUE(other->moveTo(500).ok());
    EXPECT_EQ(other->edit().number(), ErrRowLocked) << "the held range is locked for others";
    std::vector<std::pair<int, Value>> values(1);
    // One transaction around the 994 stores; the range is released after the commit, so others
    // cannot get at the rows before they are written.
    ASSERT_TRUE(set->database()->beginTransaction().ok());
    for (int i = 6; i < 1000; ++i) {
        values[0] = {name, Value::text(spreadName(rows[static_cast<size_t>(i)]) + "*")};
        ASSERT_TRUE(set->storeRowAt(rows[static_cast<size_t>(i)], values).ok()) << i;
    }
    ASSERT_TRUE(set->database()->commitTransaction().ok());
    set->releaseRowIds();
    EXPECT_TRUE(other->edit().ok()) << "released";
    other->cancelEdit();
    ASSERT_TRUE(other->moveTo(5).ok());
    ASSERT_TRUE(other->edit().ok());
    values[0] = {name, Value::text("x")};
    // Outside a held range the store asks for the lock of its own row, and id 6 is again being
    // edited by the other set.
    EXPECT_EQ(set->storeRowAt(rows[5], values).number(), ErrRowLocked);
    other->cancelEdit();
    EXPECT_TRUE(set->storeRowAt(rows[5], values).ok());
    values[0] = {name, Value::text(QString(150, QLatin1Char('y')))};
    EXPECT_FALSE(set->storeRowAt(rows[4], values).ok()) << "too long for the field";
    // The set still lists this row, so the store has to notice by itself that the row is no longer
    // in the file.
    test::execRaw(
        "Vantor.nlb",
        QStringLiteral("DELETE FROM MegnevezesTorzs WHERE rowid = %1").arg(set->rowIdAt(rows[3])));
    values[0] = {name, Value::text("z")};
    EXPECT_EQ(set->storeRowAt(rows[3], values).number(), ErrRecordDeleted);

    EXPECT_EQ(set->currentIndex(), 10);
    // Takes a row from each group: 0 and 4 keep their names, the latter after a refused store, 5
    // holds x, 6 to 999 have the star, and from 1000 on nothing was stored.
    for (int i : {0, 4, 5, 6, 500, 999, 1000, kSpreadRows - 1}) {
        const int row = rows[static_cast<size_t>(i)];
        Value value;
        ASSERT_TRUE(set->fieldAt(row, name, &value).ok()) << i;
        const QString expected = i == 5               ? QStringLiteral("x")
                                 : i >= 6 && i < 1000 ? spreadName(row) + "*"
                                                      : spreadName(row);
        EXPECT_EQ(value.toDisplayText(), expected) << i;
    }
}

// A second run of a walk that stores by index finds most rows as it left them: those are
// locked as before, but the file is not written.
TEST_F(RecordsetTest, AStoreByIndexOfTheValuesARowHoldsWritesNothing) {
    addSpreadDesignations();
    auto set = open("SELECT * FROM MegnevezesTorzs ORDER BY Megnevezés");
    auto other = open("MegnevezesTorzs");
    ASSERT_TRUE(set && other);
    const int name = set->fieldIndex("Megnevezés");
    // The file's change counter, which every transaction that writes it moves on.
    const auto changeCounter = [] {
        QFile file("Vantor.nlb");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Returns the bytes 24 to 27 of the file as they are. They are compared for being equal or
        // not, so their order does not matter.
        return file.read(28).mid(24);
    };
    const QByteArray before = changeCounter();
    std::vector<std::pair<int, Value>> values(1);
    // The stores run in a transaction as in a real walk, so the unchanged counter covers the
    // commit as well.
    ASSERT_TRUE(set->database()->beginTransaction().ok());
    for (int row = 0; row < 20; ++row) {
        values[0] = {name, Value::text(spreadName(row))};
        ASSERT_TRUE(set->storeRowAt(row, values).ok()) << row;
    }
    ASSERT_TRUE(set->database()->commitTransaction().ok());
    EXPECT_EQ(changeCounter(), before);

    // The other set is in row-id order with ids from 1, so the position is the id minus one: n0003
    // has the id 430 and stands at 429.
    ASSERT_TRUE(other->moveTo(static_cast<int>(set->rowIdAt(3)) - 1).ok());
    ASSERT_TRUE(other->edit().ok());
    values[0] = {name, Value::text(spreadName(3))};
    // The value is the one the row holds already, yet the lock is asked for first and the store is
    // refused.
    EXPECT_EQ(set->storeRowAt(3, values).number(), ErrRowLocked);
    other->cancelEdit();
    values[0] = {name, Value::text(spreadName(3).toUpper())};
    ASSERT_TRUE(set->storeRowAt(3, values).ok());
    EXPECT_NE(changeCounter(), before) << "a text that differs in case only is written";
    Value stored;
    ASSERT_TRUE(set->fieldAt(3, name, &stored).ok());
    EXPECT_EQ(stored.toDisplayText(), "N0003");
}

TEST_F(RecordsetTest, ASourceOpensInRowIdOrderWithTheSameRows) {
    addSpreadDesignations();
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    // Gives the row ids of a source opened in row-id order, or an empty list when it could not be
    // opened.
    const auto rowIdsOf = [&](const QString& source) {
        auto set = database->openInRowIdOrder(source, &status);
        EXPECT_TRUE(status.ok()) << status.text().toStdString();
        return set ? set->rowIds() : std::vector<long long>();
    };
    std::vector<long long> all(kSpreadRows);
    std::iota(all.begin(), all.end(), 1);
    // The source asks for names in descending order, but the ids must come as 1 to 3000: the rows
    // stay, the order is replaced.
    EXPECT_EQ(rowIdsOf("SELECT * FROM MegnevezesTorzs ORDER BY Megnevezés DESC"), all);
    // A set of the first rows of an order keeps those rows.
    std::vector<long long> firstThree;
    auto ordered = open("SELECT TOP 3 * FROM MegnevezesTorzs ORDER BY Megnevezés");
    for (long long id : ordered->rowIds())
        firstThree.push_back(id);
    // The first three names n0000, n0001 and n0002 have the ids 1, 2144 and 1287, which sort to 1,
    // 1287, 2144. Dropping the order before taking three rows would give 1, 2, 3.
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(rowIdsOf("SELECT TOP 3 * FROM MegnevezesTorzs ORDER BY Megnevezés"), firstThree);
    // A row of a DISTINCT set can stand for several rows of the table, so there is no single row
    // id to order by, and the open is refused.
    EXPECT_EQ(
        database->openInRowIdOrder("SELECT DISTINCT Megnevezés FROM MegnevezesTorzs", &status),
        nullptr);
    EXPECT_EQ(status.number(), ErrReadOnly);
}

// A memo keeps its text as typed, also text that reads as a number.
TEST_F(RecordsetTest, MemoTextThatLooksLikeANumberStaysText) {
    auto works = open("SzervizModul");
    ASSERT_TRUE(works);
    // Texts that a conversion to a number would change: 007 would lose its zeros, 1e3 would become
    // 1000, and the last one would lose its space.
    const QStringList texts = {"007", "1e3", "12,50", "12.50", " 5"};
    for (const QString& typed : texts) {
        ASSERT_TRUE(works->addNew().ok());
        ASSERT_TRUE(works->setField("Munkavégzés", Value::text(typed)).ok());
        ASSERT_TRUE(works->update().ok()) << typed.toStdString();
    }
    // A second set, so the texts come from the file and not from the set that was given them.
    auto again = open("SzervizModul");
    QStringList read;
    for (int row = 0; row < again->recordCount(); ++row) {
        Value value;
        ASSERT_TRUE(again->fieldAt(row, again->fieldIndex("Munkavégzés"), &value).ok());
        read << value.toDisplayText();
    }
    EXPECT_EQ(read, texts);
}

// A walk of a few fields of every row as the set opens: every row once, in the set's order,
// with the rows the set then holds.
TEST_F(RecordsetTest, AWalkReadsFieldsOfEveryRowAsTheSetOpens) {
    addSpreadDesignations();
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    for (const SpreadOrder& order : spreadOrders()) {
        SCOPED_TRACE(order.source);
        std::vector<int> rows;
        QStringList names;
        std::vector<long long> numbers;
        RowVisit walk;
        // The values come to the visit in the order of this list, and a name may stand in
        // brackets.
        walk.fields = {"Megnevezés", "[Sorszám]"};
        // Called while openRecordset is still running, with the position of the row. Returning an
        // ok status lets the walk go on.
        walk.visit = [&](int row, std::span<const Value> values) {
            rows.push_back(row);
            names << values[0].toDisplayText();
            numbers.push_back(values[1].asInt());
            return Status();
        };
        auto walked = database->openRecordset(order.source, walk, &status);
        ASSERT_TRUE(walked) << status.text().toStdString();
        ASSERT_EQ(rows.size(), static_cast<size_t>(kSpreadRows));
        for (int p = 0; p < kSpreadRows; ++p) {
            ASSERT_EQ(rows[static_cast<size_t>(p)], p);
            ASSERT_EQ(names[p], order.expected(p)) << p;
            // Sorszám is the row id of this table, so the number seen in the walk must be the id
            // the finished set has at the same position.
            ASSERT_EQ(numbers[static_cast<size_t>(p)], walked->rowIdAt(p)) << p;
        }
        // An ordinary open of the same source must hold the same rows in the same order, so
        // walking changes nothing in the set.
        EXPECT_EQ(walked->rowIds(), open(order.source)->rowIds());
    }
    // A set that reads its rows at once (DISTINCT) is walked too.
    QStringList distinct;
    RowVisit walk;
    walk.fields = {"Megnevezés"};
    walk.visit = [&](int, std::span<const Value> values) {
        distinct << values[0].toDisplayText();
        return Status();
    };
    ASSERT_TRUE(database->openRecordset(
        "SELECT DISTINCT Megnevezés FROM MegnevezesTorzs WHERE Megnevezés < 'n0003' "
        "ORDER BY Megnevezés",
        walk, &status));
    EXPECT_EQ(distinct, QStringList({"n0000", "n0001", "n0002"}));
    // A field the set lacks, and a walk that fails, fail the open.
    walk.fields = {"Nincs"};
    EXPECT_EQ(database->openRecordset("MegnevezesTorzs", walk, &status), nullptr);
    EXPECT_EQ(status.number(), ErrItemNotFound);
    walk.fields = {"Megnevezés"};
    // Stops at position 5, the sixth row. The status of the visit becomes the status of the open,
    // text included, and no set is returned.
    walk.visit = [](int row, std::span<const Value>) {
        return row == 5 ? Status(ErrRowLocked, "megállt") : Status();
    };
    EXPECT_EQ(database->openRecordset("MegnevezesTorzs", walk, &status), nullptr);
    EXPECT_EQ(status.text(), "megállt");
}

// A row read computes only the columns read so far; columns with their own values (texts in
// the list travel as parameters) must come out the same whichever is read first.
TEST_F(RecordsetTest, ComputedColumnsReadInAnyOrder) {
    auto designations = open("MegnevezesTorzs");
    for (const char* name : {"alma", "körte", "szilva"})
        addDesignation(*designations, name);
    const QString source =
        "SELECT Format(Sorszám, 'YYYY/MM/DD HH:NN:SS') AS elso, Sorszám * 10 AS masodik, "
        "Megnevezés, LEFT(Format(Sorszám * 3, '00.00;0;0;0'), 2) AS harmadik "
        "FROM MegnevezesTorzs ORDER BY Sorszám DESC";
    const QStringList fields = {"elso", "masodik", "Megnevezés", "harmadik"};
    // Two sets of the same source, as each keeps what it has read of a row: one is read from the
    // first column to the last, the other from the last to the first.
    auto inOrder = open(source);
    auto backwards = open(source);
    ASSERT_TRUE(inOrder && backwards);
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(inOrder->moveTo(row).ok());
        ASSERT_TRUE(backwards->moveTo(row).ok());
        QStringList expected;
        for (const QString& field : fields)
            expected << text(*inOrder, field);
        QStringList read;
        // Reads the columns backwards and prepends, so the list is in the order of fields again
        // and can be compared directly.
        for (auto it = fields.rbegin(); it != fields.rend(); ++it)
            read.prepend(text(*backwards, *it));
        EXPECT_EQ(read, expected) << row;
        // The rows come by descending Sorszám, so row 0 is number 3 and gives 30, and row 2 is
        // number 1 and gives 10.
        EXPECT_EQ(expected[1], QString::number((3 - row) * 10));
    }
    EXPECT_EQ(text(*inOrder, "Megnevezés"), "alma");
}

} // namespace
} // namespace vantor
