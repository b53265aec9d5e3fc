/*
 * Drives the delete and purge routines against small stored tables, with scripted answers in place
 * of a user. A test seeds a table, opens a data source on it, queues an answer for each notice it
 * expects, runs the routine and then compares the result, the notices and the rows actually
 * stored. A second recordset on the same table plays another user who holds a lock or stores a
 * change at a chosen moment. Answers must be queued before the routine runs, in the order in which
 * its notices appear.
 */
#include "RoutinesTestSupport.h"

#include "routines/DeleteCurrentRow.h"
#include "routines/PurgeEmptyRows.h"

namespace vantor {
namespace {

using ui::NoticeAnswer;

test::Row designation(const char* name) {
    return {{"Megnevezés", Value::text(name)}};
}

class RoutinesDeleteTest : public test::RoutinesTest {
protected:
    // Seeds before opening, so the source finds the rows on its first read and the first name
    // becomes the current row.
    void fill(std::initializer_list<const char*> names) {
        std::vector<test::Row> rows;
        for (const char* name : names)
            rows.push_back(designation(name));
        seed("Vantor.nlb", "MegnevezesTorzs", rows);
        open(m_source, "Vantor.nlb", "MegnevezesTorzs");
    }
    // The commands count their calls, and the new-row command also stores a row. They capture the
    // fixture, so the options must not outlive the test.
    DeleteCurrentRowOptions kilometreRegister() {
        return {.question = "Biztosan véglegesen törli az adatsort (Delete)?",
                .title = "FIGYELEM! TÖRLÉS!",
                .newRowCommand =
                    [this] {
                        ++m_newRows;
                        // The row goes straight into the table, so the source must be refreshed
                        // before it can stand on it; a second delete in the same test relies on
                        // that.
                        seed("Vantor.nlb", "MegnevezesTorzs", {designation("új")});
                        m_source.refresh();
                    },
                .exitCommand = [this] { ++m_exits; },
                .disableControl = [this] { ++m_disabled; }};
    }

    DataSource m_source{"KMData"};
    int m_newRows = 0;
    int m_exits = 0;
    int m_disabled = 0;
};

TEST_F(RoutinesDeleteTest, NoToTheConfirmationChangesNothing) {
    fill({"a", "b"});
    // Set beforehand, so the final check proves that the routine clears the busy pointer and not
    // merely that it was never set.
    m_seam.setBusyPointer(true);
    m_seam.answer(NoticeAnswer::No);
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Declined);
    EXPECT_EQ(current(m_source, "Megnevezés"), "a");
    EXPECT_EQ(m_source.recordset()->recordCount(), 2);
    EXPECT_FALSE(m_seam.busyPointer());
    ASSERT_EQ(m_seam.notices().size(), 1u);
    const ui::Notice& confirmation = m_seam.notices()[0];
    EXPECT_EQ(confirmation.text, "Biztosan véglegesen törli az adatsort (Delete)?");
    EXPECT_EQ(confirmation.title, "FIGYELEM! TÖRLÉS!");
    EXPECT_EQ(confirmation.icon, ui::NoticeIcon::Exclamation);
    EXPECT_EQ(confirmation.buttons, ui::NoticeButtons::YesNo);
    EXPECT_EQ(m_seam.beeps(), 1);
}

TEST_F(RoutinesDeleteTest, TheNextRowOrTheNewLastRowBecomesCurrent) {
    fill({"a", "b", "c"});
    // Moves from a to b. Deleting b makes the next row, c, current; c is then the last row and has
    // no next one, so deleting it falls back to a.
    ASSERT_TRUE(m_source.recordset()->moveNext().ok());
    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Deleted);
    EXPECT_EQ(current(m_source, "Megnevezés"), "c");
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Deleted);
    EXPECT_EQ(current(m_source, "Megnevezés"), "a");
    EXPECT_EQ(stored("Vantor.nlb", "MegnevezesTorzs", "Megnevezés"), QStringList({"a"}));
    EXPECT_FALSE(m_seam.busyPointer());
    // One row is left, so none of the commands for an emptied or empty set may have run.
    EXPECT_EQ(m_newRows + m_exits + m_disabled, 0);
}

TEST_F(RoutinesDeleteTest, DeletingTheOnlyRowAsksForANewOne) {
    fill({"egyetlen"});
    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Emptied);
    ASSERT_EQ(m_seam.notices().size(), 2u);
    const ui::Notice& emptied = m_seam.notices()[1];
    EXPECT_EQ(emptied.text, "Minden adat törölve (Deleted All)! Kér új adatot (New)?");
    EXPECT_EQ(emptied.title, "FIGYELEM!");
    EXPECT_EQ(emptied.icon, ui::NoticeIcon::Exclamation);
    EXPECT_EQ(emptied.buttons, ui::NoticeButtons::YesNo);
    EXPECT_EQ(m_newRows, 1);
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(stored("Vantor.nlb", "MegnevezesTorzs", "Megnevezés"), QStringList({"új"}));

    // The row stored by the new-row command is again the only one, so this delete empties the
    // table a second time. No to the second question now leads to the exit command, and the count
    // of new rows stays at 1.
    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::No);
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Emptied);
    EXPECT_EQ(m_exits, 1) << "No runs the exit command";
    EXPECT_EQ(m_newRows, 1);
    EXPECT_FALSE(m_seam.busyPointer());
}

TEST_F(RoutinesDeleteTest, EmptySetAsksNothingAndDisablesTheControl) {
    fill({});
    // No answer is queued, because without a row there is nothing to confirm; the routine calls
    // disableControl once instead.
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::NoRow);
    EXPECT_EQ(m_disabled, 1);
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesDeleteTest, EmptiedAsPlainMessageThenExit) {
    fill({"egyetlen"});
    DeleteCurrentRowOptions options = kilometreRegister();
    // The plain message has just an Ok button, so no new row can be chosen and the exit command
    // follows it.
    options.emptiedAsMessage = true;
    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    EXPECT_EQ(DeleteCurrentRow(m_source, options), DeleteResult::Emptied);
    EXPECT_EQ(m_seam.notices()[1].buttons, ui::NoticeButtons::Ok);
    EXPECT_EQ(m_exits, 1);
}

// Another copy holds the row: every delete of the current row tells it with the layer's text
// and changes nothing; the lock stays the other copy's.
TEST_F(RoutinesDeleteTest, RowLockedElsewhereIsTold) {
    fill({"a", "b"});
    Status status;
    // A fresh recordset stands on the first row, which is also the current row of m_source, so its
    // open edit holds the lock that both deletes below run into.
    auto other = Database::open("Vantor.nlb", &status)->openRecordset("MegnevezesTorzs", &status);
    ASSERT_TRUE(other->edit().ok());

    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    EXPECT_EQ(DeleteCurrentRow(m_source, kilometreRegister()), DeleteResult::Failed);
    EXPECT_EQ(m_seam.notices()[1].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(current(m_source, "Megnevezés"), "a");

    m_seam.answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    EXPECT_FALSE(DeleteLockedRow(m_source));
    // Notices pile up over the whole test, so the second delete adds entries 2 and 3.
    // DeleteLockedRow takes no options and brings its own question text.
    ASSERT_EQ(m_seam.notices().size(), 4u);
    EXPECT_EQ(m_seam.notices()[2].text, "Valóban véglegesen törli a kijelölt adatsort?");
    EXPECT_EQ(m_seam.notices()[3].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(stored("Vantor.nlb", "MegnevezesTorzs", "Megnevezés"), QStringList({"a", "b"}));
    EXPECT_FALSE(m_seam.busyPointer());
}

// Another copy stores a change to the row this copy shows, after it was shown: "Igen" to the
// delete keeps the row, tells why, shows it as stored and leaves it free; a second "Igen"
// deletes it.
TEST_F(RoutinesDeleteTest, ARowChangedSinceItWasShownIsShownNotDeleted) {
    // asks tells whether the routine puts its own question first, which decides the answers to
    // queue and the notices to expect. run reduces the different result types to one: true when
    // the row was deleted.
    struct Delete {
        const char* name;
        bool asks;
        std::function<bool(DataSource&)> run;
    };
    // For DeleteShownRow the successful result is Locked; the row is gone from the table by then.
    // The predicate given to DeleteIncompleteRow accepts any row, so only the change made
    // elsewhere can keep it.
    const Delete deletes[] = {
        {"DeleteCurrentRow", true,
         [this](DataSource& source) {
             return DeleteCurrentRow(source, kilometreRegister()) == DeleteResult::Deleted;
         }},
        {"DeleteLockedRow", true, [](DataSource& source) { return DeleteLockedRow(source); }},
        {"DeleteShownRow", false,
         [](DataSource& source) {
             Status failure;
             return DeleteShownRow(source, &failure) == RowToDelete::Locked;
         }},
        {"DeleteIncompleteRow", false,
         [](DataSource& source) {
             return DeleteIncompleteRow(source, [](const RowValue&) { return true; }) ==
                    IncompleteRowResult::Deleted;
         }},
    };
    int shown = 0;
    for (const Delete& remove : deletes) {
        SCOPED_TRACE(remove.name);
        // Folder, seam and source are new for each case, so rows, answers and notices of one
        // routine do not reach the next.
        test::DataFolder folder;
        test::ScriptedSeam seam;
        DataSource source("Data");
        seed("Vantor.nlb", "MegnevezesTorzs", {designation("Olaj"), designation("Szűrő")});
        open(source, "Vantor.nlb", "MegnevezesTorzs");
        const int listener = source.addCurrentChangedListener([&] { ++shown; });
        // Reading the value makes sure the source shows Olaj before the other copy changes it; the
        // delete must notice the difference from this shown state.
        ASSERT_EQ(current(source, "Megnevezés"), "Olaj");

        Status status;
        auto other =
            Database::open("Vantor.nlb", &status)->openRecordset("MegnevezesTorzs", &status);
        ASSERT_TRUE(other->edit().ok());
        ASSERT_TRUE(other->setField("Megnevezés", Value::text("Olaj DEL")).ok());
        // Storing the change also ends the edit, so the row is changed but no longer locked. The
        // refusal below therefore comes from the change and not from a lock.
        ASSERT_TRUE(other->update().ok());

        if (remove.asks)
            seam.answer(NoticeAnswer::Yes);
        seam.answer(NoticeAnswer::Ok);
        // Opening and reading may already have called the listener; from here only calls made by
        // the delete count.
        shown = 0;
        EXPECT_FALSE(remove.run(source));
        EXPECT_EQ(stored("Vantor.nlb", "MegnevezesTorzs", "Megnevezés"),
                  QStringList({"Olaj DEL", "Szűrő"}));
        EXPECT_EQ(current(source, "Megnevezés"), "Olaj DEL");
        EXPECT_GT(shown, 0) << "the controls are told to show the row as stored";
        // Neither side may keep the row locked: the source must have ended its own edit, and the
        // other copy must be able to begin one.
        EXPECT_EQ(source.recordset()->editMode(), Recordset::EditMode::None);
        ASSERT_TRUE(other->edit().ok()) << "the row is free";
        // Gives the lock back, or the second run below would stop at it.
        ASSERT_TRUE(other->cancelUpdate().ok());
        EXPECT_FALSE(seam.busyPointer());
        ASSERT_EQ(seam.notices().size(), remove.asks ? 2u : 1u) << "the question, then why";
        EXPECT_EQ(seam.notices().back().text,
                  "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
        EXPECT_EQ(seam.notices().back().title, "FIGYELEM!");

        if (remove.asks)
            seam.answer(NoticeAnswer::Yes);
        // The first run left the source showing Olaj DEL, which now matches the table, so the same
        // call goes through. No Ok is queued for it, since a successful delete shows no message.
        EXPECT_TRUE(remove.run(source)) << "decided again on the row as stored";
        EXPECT_EQ(stored("Vantor.nlb", "MegnevezesTorzs", "Megnevezés"), QStringList({"Szűrő"}));
        source.removeListener(listener);
    }
}

class RoutinesPurgeTest : public test::RoutinesTest {
protected:
    // Takes values instead of strings, so that a Null name and an empty one can be told apart.
    void fill(const std::vector<Value>& names) {
        std::vector<test::Row> rows;
        // recordID is the number of rows added so far plus one, so the rows get 1, 2, 3 in the
        // order given.
        for (const Value& name : names)
            rows.push_back({{"BerNev", name}, {"recordID", Value::int32(int(rows.size()) + 1)}});
        seed("Vantor.nlb", "beraktar", rows);
        open(m_source, "Vantor.nlb", "beraktar");
    }
    QStringList names() const { return stored("Vantor.nlb", "beraktar", "BerNev"); }

    DataSource m_source{"Beraktarozok"};
};

TEST_F(RoutinesPurgeTest, EachRuleDeletesItsNamelessRows) {
    struct Case {
        const char* name;
        MissingName rule;
        NoticeAnswer answer;
        QStringList left;
    };
    // The same three rows, empty, Null and named, meet both rules. EmptyText removes the empty
    // name alone and leaves two rows, NullOrEmptyText leaves just the named one, and declining
    // keeps all three.
    const Case cases[] = {
        {"save-exit keeps the Null name",
         MissingName::EmptyText,
         NoticeAnswer::Yes,
         {"<null>", "Név"}},
        {"cancel deletes both", MissingName::NullOrEmptyText, NoticeAnswer::Yes, {"Név"}},
        {"No deletes nothing",
         MissingName::NullOrEmptyText,
         NoticeAnswer::No,
         {"", "<null>", "Név"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DataFolder folder;
        test::ScriptedSeam seam;
        DataSource source("Beraktarozok");
        seed("Vantor.nlb", "beraktar",
             {{{"BerNev", Value::text("")}},
              {{"BerNev", Value::null()}},
              {{"BerNev", Value::text("Név")}}});
        open(source, "Vantor.nlb", "beraktar");
        seam.answer(c.answer);
        const PurgeOutcome outcome = PurgeEmptyRows(
            source, {.nameFields = {"BerNev"}, .missing = c.rule, .title = "Ellenőrzés..."});
        EXPECT_EQ(outcome.result,
                  c.answer == NoticeAnswer::Yes ? PurgeResult::Checked : PurgeResult::Declined);
        EXPECT_EQ(stored("Vantor.nlb", "beraktar", "BerNev"), c.left);
        ASSERT_EQ(seam.notices().size(), 1u);
        EXPECT_EQ(seam.notices()[0].text, "Kéri az adatok teljes ellenőrzését?");
        EXPECT_EQ(seam.notices()[0].title, "Ellenőrzés...");
        EXPECT_EQ(seam.notices()[0].icon, ui::NoticeIcon::Question);
        EXPECT_FALSE(seam.busyPointer());
    }
}

TEST_F(RoutinesPurgeTest, ProgressCountsEveryRow) {
    std::vector<Value> partners;
    // Rows 3 and 9 are nameless, one in the middle and one at the very end, so a delete must
    // neither skip the row after it nor upset the end of the walk.
    for (int i = 0; i < 10; ++i)
        partners.push_back(i == 3 || i == 9 ? Value::text("")
                                            : Value::text(QString("Partner %1").arg(i)));
    fill(partners);
    std::vector<std::pair<int, int>> progress;
    m_seam.answer(NoticeAnswer::Yes);
    const PurgeOutcome outcome = PurgeEmptyRows(
        m_source, {.nameFields = {"BerNev"}, .progress = [&](int examined, int total) {
                       progress.emplace_back(examined, total);
                   }});
    EXPECT_EQ(outcome.deleted, 2);
    // Ten rows give eleven calls, starting with 0 of 10 before a row is examined. The total stays
    // 10 although two rows are deleted on the way, so the last call is 10 of 10.
    ASSERT_EQ(progress.size(), 11u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 10));
    EXPECT_EQ(progress.back(), std::make_pair(10, 10));
    EXPECT_EQ(names().size(), 8);
}

TEST_F(RoutinesPurgeTest, EmptyTableAsksNothing) {
    fill({});
    EXPECT_EQ(PurgeEmptyRows(m_source, {.nameFields = {"BerNev"}}).result, PurgeResult::NoRows);
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesPurgeTest, LockedNamelessRowStaysWithABeep) {
    fill({Value::null(), Value::text(""), Value::text("Név")});
    Status status;
    auto other = Database::open("Vantor.nlb", &status)->openRecordset("beraktar", &status);
    // The lock lands on the first row, whose name is Null. The rule covers that row as much as the
    // empty one, so the lock alone saves it.
    ASSERT_TRUE(other->edit().ok());
    m_seam.answer(NoticeAnswer::Yes);
    const PurgeOutcome outcome = PurgeEmptyRows(m_source, {.nameFields = {"BerNev"},
                                                           .missing = MissingName::NullOrEmptyText,
                                                           .lockBeforeDelete = true,
                                                           .title = "Ellenőrzés",
                                                           .icon = ui::NoticeIcon::None});
    EXPECT_EQ(outcome.deleted, 1);
    EXPECT_EQ(names(), QStringList({"<null>", "Név"}));
    EXPECT_EQ(m_seam.beeps(), 2) << "one for the question, one for the locked row";
}

// Another copy names an empty partner while the check walks towards it: the row, judged again
// under its lock, stays with the name the other copy gave it.
TEST_F(RoutinesPurgeTest, ARowNamedMeanwhileIsKept) {
    fill({Value::text("Első"), Value::text(""), Value::text("")});
    Status status;
    auto other = Database::open("Vantor.nlb", &status)->openRecordset("beraktar", &status);
    ASSERT_TRUE(other);
    m_seam.answer(NoticeAnswer::Yes);
    const PurgeOutcome outcome =
        PurgeEmptyRows(m_source, {.nameFields = {"BerNev"}, .progress = [&](int examined, int) {
                                      // Acts once, when one row has been counted. The other
                                      // recordset still stands on the first row, so moveNext takes
                                      // it to the second, which is nameless and still ahead of the
                                      // check.
                                      if (examined != 1)
                                          return;
                                      // A failed ASSERT leaves just this callback and not the
                                      // test; the checks after the purge still run.
                                      ASSERT_TRUE(other->moveNext().ok());
                                      ASSERT_TRUE(other->edit().ok());
                                      ASSERT_TRUE(other->setField("BerNev", Value::text("Új")).ok());
                                      ASSERT_TRUE(other->update().ok());
                                  }});
    // The third row is still nameless and goes, while the second has a name by the time its turn
    // comes.
    EXPECT_EQ(outcome.deleted, 1);
    EXPECT_EQ(names(), QStringList({"Első", "Új"}));
}

// Another copy begins to fill a nameless partner (an address, no name yet) after the check
// read it: the row is no longer the one the check judged, and it stays.
TEST_F(RoutinesPurgeTest, ARowFilledInPartMeanwhileIsKept) {
    fill({Value::text(""), Value::text("Név"), Value::text("")});
    ASSERT_EQ(current(m_source, "BerCim"), "<null>") << "read as the window's box reads it";
    Status status;
    auto other = Database::open("Vantor.nlb", &status)->openRecordset("beraktar", &status);
    ASSERT_TRUE(other);
    m_seam.answer(NoticeAnswer::Yes);
    const PurgeOutcome outcome = PurgeEmptyRows(
        m_source, {.nameFields = {"BerNev"}, .progress = [&](int examined, int) {
                       if (examined != 1)
                           return;
                       // The last row gets an address but keeps its empty name, so judged by the
                       // name alone it would still be deleted.
                       ASSERT_TRUE(other->moveLast().ok());
                       ASSERT_TRUE(other->edit().ok());
                       ASSERT_TRUE(other->setField("BerCim", Value::text("Szeged")).ok());
                       ASSERT_TRUE(other->update().ok());
                   }});
    // The first row is the one that goes. The empty name left in the table belongs to the third
    // row, as the address Szeged stored with it shows.
    EXPECT_EQ(outcome.deleted, 1);
    EXPECT_EQ(names(), QStringList({"Név", ""}));
    EXPECT_EQ(stored("Vantor.nlb", "beraktar", "BerCim"), QStringList({"<null>", "Szeged"}));
}

TEST_F(RoutinesPurgeTest, CountriesRuleChecksCodeAndNameWithoutAsking) {
    // One row lacks its code and another its country name. Either gap is enough to delete a row,
    // so only H and D, with both fields filled, remain.
    seed("Vantor.nlb", "Orszagjel",
         {{{"Országjel", Value::text("H")}, {"Ország", Value::text("Magyarország")}},
          {{"Országjel", Value::text("")}, {"Ország", Value::text("Névtelen kód")}},
          {{"Országjel", Value::text("A")}, {"Ország", Value::null()}},
          {{"Országjel", Value::text("D")}, {"Ország", Value::text("Németország")}}});
    DataSource countries("OrszagJel");
    open(countries, "Vantor.nlb", "Orszagjel");
    // With ask set to false the check starts without its question, so no answer is queued and the
    // notice list must stay empty.
    const PurgeOutcome outcome = PurgeEmptyRows(countries, {.nameFields = {"Országjel", "Ország"},
                                                            .missing = MissingName::NullOrEmptyText,
                                                            .ask = false});
    EXPECT_EQ(outcome.deleted, 2);
    EXPECT_EQ(stored("Vantor.nlb", "Orszagjel", "Ország"),
              QStringList({"Magyarország", "Németország"}));
    EXPECT_TRUE(m_seam.notices().empty());
}

} // namespace
} // namespace vantor
