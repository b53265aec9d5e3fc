/*
 * Checks how new rows get their keys and how they are stored, alone and against a second process.
 * nextRecordKey works out the key, NextRecordId also stores the row and makes it current,
 * StoreWithNewTripGroupId keeps two copies of the program from taking one group key, and
 * EnsureFirstRow gives an empty table its first row or asks the user. Tests put rows into the
 * tables with seed, then open or refresh the window where it must show them. They compare the
 * file, read with stored, with what the window shows, read with current and column.
 */
#include "OtherProcess.h"
#include "RoutinesTestSupport.h"

#include "core/Clock.h"

#include "recordset/RowLock.h"
#include "routines/HeaderClickSort.h"
#include "routines/NewRows.h"

#include <QThread>

#include <functional>

namespace vantor {
namespace {

// Without a key the column is set to an explicit Null, which NullKeysCountAsZero needs as a case
// apart from 0.
test::Row customer(const char* name, std::optional<int> key) {
    return {{"CimNev", Value::text(name)}, {"recordID", key ? Value::int32(*key) : Value::null()}};
}

class RoutinesNewRowTest : public test::RoutinesTest {
protected:
    // Not part of the setup, because tests seed the table first or want another record source. It
    // can be called again to reopen the same source.
    void openCustomers(const QString& recordSource = "select * from Címzett order by CimNev") {
        open(m_customers, "kitarol.mdb", recordSource);
    }
    // The row is stored first, then the list is loaded again from recordSourceAfter and the new
    // row is looked up in it. Since that list is sorted by name, the new row need not be the last
    // one.
    NextRecordIdOptions customersNewRow() const {
        return {.table = "Címzett",
                .keyField = "recordID",
                .nameField = "CimNev",
                .recordSourceAfter = "select * from Címzett order by CimNev",
                .findAfterRequery = true};
    }

    DataSource m_customers{"Cimzett"};
};

TEST_F(RoutinesNewRowTest, NextKeyOnAnEmptyAndAFilledTable) {
    openCustomers();
    // An empty table has no highest key, and the first key is then 1.
    int32_t key = 0;
    ASSERT_TRUE(nextRecordKey(m_customers, "Címzett", "recordID", &key).ok());
    EXPECT_EQ(key, 1);

    // The highest key, 57, stands neither first nor last, so code that takes the key of an end row
    // and adds one would give 4 or 13 instead of 58.
    seed("kitarol.mdb", "Címzett",
         {customer("Cecil", 3), customer("Aladár", 57), customer("Béla", 12)});
    ASSERT_TRUE(m_customers.refresh().ok());
    HeaderClickSort header;
    ASSERT_TRUE(header.click(m_customers, "recordID"));
    ASSERT_TRUE(nextRecordKey(m_customers, "Címzett", "recordID", &key).ok());
    EXPECT_EQ(key, 58) << "the order of the list plays no part";

    // The filter leaves only the row with key 3. A key worked out from the visible list would be
    // 4, but the whole table still gives 57 + 1 = 58.
    m_customers.setRecordSource("select * from Címzett where recordID < 10");
    ASSERT_TRUE(m_customers.refresh().ok());
    ASSERT_TRUE(nextRecordKey(m_customers, "Címzett", "recordID", &key).ok());
    EXPECT_EQ(key, 58) << "nor does a filter";
}

TEST_F(RoutinesNewRowTest, NullKeysCountAsZero) {
    // With nothing but Null keys the highest key counts as 0, so the next one is 1.
    seed("kitarol.mdb", "Címzett",
         {customer("Aladár", std::nullopt), customer("Béla", std::nullopt)});
    openCustomers();
    int32_t key = 0;
    ASSERT_TRUE(nextRecordKey(m_customers, "Címzett", "recordID", &key).ok());
    EXPECT_EQ(key, 1);
    // The window is not refreshed after this row is added, yet the key counts it: 4 + 1 = 5.
    seed("kitarol.mdb", "Címzett", {customer("Cecil", 4)});
    ASSERT_TRUE(nextRecordKey(m_customers, "Címzett", "recordID", &key).ok());
    EXPECT_EQ(key, 5) << "Null keys sort apart from the highest key";
}

TEST_F(RoutinesNewRowTest, CustomersNewRowIsStoredAtOnceAndCurrent) {
    openCustomers();
    NextRecordIdResult result = NextRecordId(m_customers, customersNewRow());
    EXPECT_TRUE(result.stored);
    EXPECT_TRUE(result.current);
    EXPECT_EQ(result.key, 1);
    EXPECT_EQ(current(m_customers, "recordID"), "1");
    EXPECT_EQ(current(m_customers, "CimNev"), "") << "the empty text, not Null";
    // Read from the file with no storePendingEdit in between, so NextRecordId must have stored the
    // row itself.
    EXPECT_EQ(stored("kitarol.mdb", "Címzett", "CimNev"), QStringList({""}));

    // With a filter whose list is empty, the key still comes from the whole table, and the
    // list afterwards shows every customer by name.
    seed("kitarol.mdb", "Címzett", {customer("Zoltán", 7)});
    openCustomers("select * from Címzett where NemAktiv = True");
    ASSERT_EQ(m_customers.recordset()->recordCount(), 0);
    // The highest key in the table is 7, so the new key is 8. Counting in the empty list would
    // give 1, which the first new row already has.
    result = NextRecordId(m_customers, customersNewRow());
    EXPECT_EQ(result.key, 8);
    EXPECT_TRUE(result.current);
    EXPECT_EQ(m_customers.recordSource(), "select * from Címzett order by CimNev");
    // By name, the two rows with an empty name, 1 and 8, come before Zoltán with key 7.
    EXPECT_EQ(column(m_customers, "recordID"), QStringList({"1", "8", "7"}));
    EXPECT_EQ(current(m_customers, "recordID"), "8");
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesNewRowTest, PendingEditIsStoredBeforeTheNewRow) {
    seed("kitarol.mdb", "Címzett", {customer("Aladár", 1), customer("Béla", 2)});
    openCustomers();
    ASSERT_TRUE(m_customers.recordset()->moveLast().ok());
    // The typing sits on the last row by name, Béla. NextRecordId leaves that row, so it has to
    // store the text first or "Bence" would be lost.
    m_customers.setPendingValue("CimNev", Value::text("Bence"));
    const NextRecordIdResult result = NextRecordId(m_customers, customersNewRow());
    EXPECT_EQ(result.key, 3);
    EXPECT_EQ(stored("kitarol.mdb", "Címzett", "CimNev"), QStringList({"Aladár", "Bence", ""}));
}

// The new row stays its maker's while the maker stands on it: stores that write nothing the user
// typed (a command that stores first, a value the program worked out) and a move onto the row
// itself keep it held; the user's typing stored, or a move to another row, let it go.
TEST_F(RoutinesNewRowTest, TheNewRowStaysHeldWhileItsMakerStandsOnIt) {
    seed("kitarol.mdb", "Címzett", {customer("Aladár", 1), customer("Béla", 2)});
    // held tells whether another lock on the new row must still be refused once the step has run.
    struct Step {
        const char* name;
        std::function<Status(Recordset&)> run;
        bool held;
    };
    // The order matters: before a step runs, the earlier steps marked as held run on the same new
    // row. This shows that they keep the row held one after another too, and that the last two
    // steps let it go by themselves.
    const Step steps[] = {
        {"a store with nothing typed", [&](Recordset&) { return m_customers.storePendingEdit(); },
         true},
        {"a store of a value the program worked out",
         [&](Recordset&) {
             // setComputedValue marks a value as the program's own and setPendingValue marks it as
             // typed. Both are stored by the same call, but only typed text ends the hold.
             m_customers.setComputedValue("Megjegyzés", Value::text("auto"));
             return m_customers.storePendingEdit();
         },
         true},
        {"a move onto the row itself", [](Recordset& set) { return set.moveTo(set.currentIndex()); },
         true},
        {"the user's typing stored",
         [&](Recordset&) {
             m_customers.setPendingValue("CimNev", Value::text("Cecil"));
             return m_customers.storePendingEdit();
         },
         false},
        {"a move to another row and back",
         [](Recordset& set) {
             // Two rows are seeded before the new one, so there is another row to go to wherever
             // the new row stands in the list.
             const int made = set.currentIndex();
             if (Status s = set.moveTo(made == 0 ? 1 : 0); !s)
                 return s;
             return set.moveTo(made);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each round reopens the list and makes another row. The rows of earlier rounds stay in
        // the table, so the keys run from 3 up to 7.
        openCustomers();
        const NextRecordIdResult result = NextRecordId(m_customers, customersNewRow());
        ASSERT_TRUE(result.current);
        // Taken after NextRecordId, because that call loads the list again from recordSourceAfter.
        Recordset& set = *m_customers.recordset();
        const long long made = set.rowId();
        // Every step runs on a fresh new row, the ones before it still held.
        for (const Step& before : steps) {
            if (&before == &step)
                break;
            if (before.held) {
                ASSERT_TRUE(before.run(set).ok()) << before.name;
            }
        }
        ASSERT_TRUE(step.run(set).ok());
        // The current row is the new one again after every step, even the move away and back, so
        // standing on the row at the end is not enough to keep it held.
        EXPECT_EQ(set.rowId(), made);
        RowLock other;
        // A second lock on the same file, table and row acts as another user: if it cannot be
        // acquired, the maker still holds the row.
        EXPECT_EQ(!other.acquire(set.database()->path(), "Címzett", made), step.held);
        m_customers.dropPendingEdit();
    }
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesNewRowTest, KeepingTheRecordSourceTheNewRowIsLast) {
    test::RoutinesTest::seed("Vantor.nlb", "Jarmuvek",
                             {test::vehicle("B", "b", 2), test::vehicle("A", "a", 5)});
    DataSource vehicles("JarmuvekData");
    open(vehicles, "Vantor.nlb", "Jarmuvek");
    HeaderClickSort header;
    ASSERT_TRUE(header.click(vehicles, "GkFrsz"));
    // Without recordSourceAfter the list is not loaded again, so the new row comes last in spite
    // of the sort by GkFrsz. Its key is 5 + 1 = 6.
    const NextRecordIdResult result = NextRecordId(
        vehicles, {.table = "Jarmuvek", .keyField = "recordID", .reportFailure = false});
    EXPECT_EQ(result.key, 6);
    EXPECT_TRUE(result.current);
    EXPECT_EQ(column(vehicles, "GkFrsz"), QStringList({"A", "B", "<null>"}));
    EXPECT_EQ(current(vehicles, "recordID"), "6");
    EXPECT_EQ(current(vehicles, "GkFrsz"), "<null>") << "no name is set";
}

TEST_F(RoutinesNewRowTest, FailedStoreLeavesTheWindowAsItWas) {
    seed("kitarol.mdb", "Címzett", {customer("Aladár", 1)});
    openCustomers();
    NextRecordIdOptions options = customersNewRow();
    options.recordSourceAfter.clear();
    // A field that does not exist makes the store fail after the new row was begun. No edit may
    // then stay open, and the table must still hold only Aladár.
    options.nameField = "NincsIlyenMezo";
    // The answer has to be queued before the call, since the failure shows one notice.
    m_seam.answer(ui::NoticeAnswer::Ok);
    const NextRecordIdResult result = NextRecordId(m_customers, options);
    EXPECT_FALSE(result.stored);
    EXPECT_FALSE(result.status.ok());
    EXPECT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_customers.recordset()->editMode(), Recordset::EditMode::None);
    EXPECT_EQ(stored("kitarol.mdb", "Címzett", "CimNev"), QStringList({"Aladár"}));
}

// Stores a trip leg that carries only its group key.
Status storeGroupLeg(Recordset& legs, const QString& key) {
    // Each step runs only if the one before it succeeded, so the caller gets the status of the
    // first failure.
    Status s = legs.addNew();
    if (s)
        s = legs.setField("CsoportAzonositó", Value::text(key));
    if (s)
        s = legs.update();
    return s;
}

// Two copies start a trip group at the same moment (the clock stands still): the second takes
// its key while the first has taken one but not yet stored its leg, and must not take the same.
TEST_F(RoutinesNewRowTest, TwoCopiesStartingAGroupAtOneMomentTakeTwoKeys) {
    // Fixed before the second copy is made, so that both build their key from the same moment.
    // With a running clock the two keys could differ by themselves and the test would prove
    // nothing.
    setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0, 500)); });
    // The second copy waits for 'g', opens the database for itself and stores one leg. It answers
    // 'S' if the leg was stored and 'L' if anything failed, including the opening.
    test::OtherProcess copy2([](test::OtherProcess& self) {
        if (self.receive() != 'g')
            return;
        Status status;
        auto database = Database::open("Vantor.nlb", &status);
        auto legs = database ? database->openRecordset("Utak", &status) : nullptr;
        QString key;
        const bool stored =
            legs && StoreWithNewTripGroupId(
                        database, "Utak", "CsoportAzonositó",
                        [&](const QString& newKey) { return storeGroupLeg(*legs, newKey); }, &key);
        self.send(stored ? 'S' : 'L');
    });
    ASSERT_TRUE(copy2.started());
    Status status;
    auto database = Database::open("Vantor.nlb", &status);
    ASSERT_TRUE(database);
    auto legs = database->openRecordset("Utak", &status);
    ASSERT_TRUE(legs);
    QString key;
    // The callback runs when the key is chosen but no row carries it yet. Sending 'g' from inside
    // it puts the second copy's search for a key into just that gap.
    const Status stored = StoreWithNewTripGroupId(
        database, "Utak", "CsoportAzonositó",
        [&](const QString& newKey) {
            copy2.send('g');
            // The pause only makes the overlap likely; the two keys must differ however far the
            // second copy gets in this time.
            QThread::msleep(300); // copy 2 looks for its key meanwhile
            return storeGroupLeg(*legs, newKey);
        },
        &key);
    EXPECT_TRUE(stored.ok()) << stored.text().toStdString();
    // Waiting for the answer also makes sure that the second copy is done before the rows are
    // read.
    EXPECT_EQ(copy2.receive(), 'S');
    // An empty function takes the fixed clock away again, so later tests do not run at the frozen
    // moment.
    setClock({});
    // this-> is needed because the local status named stored hides the fixture's helper.
    const QStringList keys = this->stored("Vantor.nlb", "Utak", "CsoportAzonositó");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_TRUE(keys.contains(key));
    // Year, month and day are joined without leading zeros, so 7 March 2024 gives 2024, 3 and 7.
    EXPECT_TRUE(keys[0].startsWith("202437")) << "the key keeps its form";
}

class RoutinesFirstRowTest : public test::RoutinesTest {
protected:
    // No rows are seeded here, so each test begins with an empty table, the case EnsureFirstRow
    // exists for.
    void SetUp() override { open(m_partners, "Vantor.nlb", "beraktar"); }
    DataSource m_partners{"Beraktarozok"};
};

TEST_F(RoutinesFirstRowTest, EmptyTableGetsKeyOneAndTheEmptyName) {
    EXPECT_EQ(EnsureFirstRow(m_partners,
                             {.keyField = "recordID", .nameField = "BerNev", .requeryFirst = true}),
              FirstRowResult::Stored);
    EXPECT_EQ(current(m_partners, "recordID"), "1");
    EXPECT_EQ(current(m_partners, "BerNev"), "");
    // The row from the first call now counts as an existing one, so a repeated call adds nothing
    // and the table keeps its single key 1.
    EXPECT_EQ(EnsureFirstRow(m_partners, {.keyField = "recordID", .nameField = "BerNev"}),
              FirstRowResult::HadRows);
    EXPECT_EQ(stored("Vantor.nlb", "beraktar", "recordID"), QStringList({"1"}));
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesFirstRowTest, ActivationRuleLeavesTheNameNullOrMovesToTheFirstRow) {
    // No name field is given, so the name of the stored row stays Null instead of becoming the
    // empty text.
    const EnsureFirstRowOptions activation{.keyField = "recordID", .moveToFirstRow = true};
    EXPECT_EQ(EnsureFirstRow(m_partners, activation), FirstRowResult::Stored);
    EXPECT_EQ(current(m_partners, "BerNev"), "<null>");
    seed("Vantor.nlb", "beraktar", {{{"BerNev", Value::text("Második")}}});
    ASSERT_TRUE(m_partners.refresh().ok());
    // Standing on the second row first shows that the call really moves: afterwards the row with
    // key 1 is current.
    ASSERT_TRUE(m_partners.recordset()->moveLast().ok());
    EXPECT_EQ(EnsureFirstRow(m_partners, activation), FirstRowResult::HadRows);
    EXPECT_EQ(current(m_partners, "recordID"), "1");
}

TEST_F(RoutinesFirstRowTest, AskingVariantRunsTheWindowsCommands) {
    int newRows = 0;
    int exits = 0;
    const EnsureFirstRowOptions asking{.question = "Nincs még adat! Visz fel most új adatot?",
                                       .title = "FIGYELEM!",
                                       .newRowCommand = [&] { ++newRows; },
                                       .declined = [&] { ++exits; }};
    // Answers are used in the order they are queued. The No leaves the table empty, so the second
    // call asks again and gets the Yes.
    m_seam.answer(ui::NoticeAnswer::No).answer(ui::NoticeAnswer::Yes);
    EXPECT_EQ(EnsureFirstRow(m_partners, asking), FirstRowResult::Declined);
    EXPECT_EQ(EnsureFirstRow(m_partners, asking), FirstRowResult::NewRowCommand);
    EXPECT_EQ(newRows, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(m_seam.notices()[0].icon, ui::NoticeIcon::Question);
    EXPECT_EQ(m_seam.notices()[0].buttons, ui::NoticeButtons::YesNo);
    // After a Yes the new row is left to newRowCommand, which only counts here, so the table stays
    // empty.
    EXPECT_EQ(m_partners.recordset()->recordCount(), 0);
}

} // namespace
} // namespace vantor
