/*
 * Runs header-click sorting and the saving of a bound edit against a three-row vehicle table in a
 * temporary data folder. The fixture opens the data source in stored order (BBB-222, AAA-111,
 * CCC-333); a test then calls HeaderClickSort::click or CommitBoundEdit and checks the sort text,
 * the current row, the stored values, or the notices and beeps the scripted seam recorded. A typed
 * value waits in the data source as a pending edit, and both routines try to store it as part of
 * their work. When that store fails, nothing is sorted or moved.
 */
#include "RoutinesTestSupport.h"

#include "routines/CommitBoundEdit.h"
#include "routines/HeaderClickSort.h"

namespace vantor {
namespace {

using test::vehicle;

// The plates are seeded out of order, so neither the ascending nor the descending plate order can
// be mistaken for the stored one.
class RoutinesSortTest : public test::RoutinesTest {
protected:
    void SetUp() override {
        seed("Vantor.nlb", "Jarmuvek",
             {vehicle("BBB-222", "Volvo", 2), vehicle("AAA-111", "Scania", 1),
              vehicle("CCC-333", "MAN", 3)});
        open(m_source, "Vantor.nlb", "Jarmuvek");
    }
    QString sort() const {
        // A source without a set gives a text that fails the comparison, where a plain call would
        // dereference null.
        return m_source.recordset() ? m_source.recordset()->sort() : "<no set>";
    }

    DataSource m_source{"JarmuvekData"};
};

TEST_F(RoutinesSortTest, ClicksOnOneColumnAlternateTheDirection) {
    HeaderClickSort header;
    int refreshes = 0;
    const auto refresh = [&] { ++refreshes; };
    // Makes CCC-333 current, so that finding AAA-111 current after the click proves a move to the
    // first row.
    ASSERT_TRUE(m_source.recordset()->moveLast().ok());

    EXPECT_TRUE(header.click(m_source, "GkFrsz", refresh));
    EXPECT_EQ(sort(), "GkFrsz");
    EXPECT_EQ(column(m_source, "GkFrsz"), QStringList({"AAA-111", "BBB-222", "CCC-333"}));
    EXPECT_EQ(current(m_source, "GkFrsz"), "AAA-111")
        << "the first row of the new order is current";

    // The sort in force now equals the clicked name, which turns this click to DESC. The third
    // click finds "GkFrsz DESC", which is not the plain name, and goes back to ascending.
    EXPECT_TRUE(header.click(m_source, "GkFrsz", refresh));
    EXPECT_EQ(sort(), "GkFrsz DESC");
    EXPECT_EQ(column(m_source, "GkFrsz"), QStringList({"CCC-333", "BBB-222", "AAA-111"}));
    EXPECT_EQ(current(m_source, "GkFrsz"), "CCC-333");

    EXPECT_TRUE(header.click(m_source, "GkFrsz", refresh));
    EXPECT_EQ(sort(), "GkFrsz");

    EXPECT_TRUE(header.click(m_source, "GkTipus", refresh));
    EXPECT_EQ(sort(), "GkTipus") << "another column starts ascending";
    EXPECT_EQ(column(m_source, "GkTipus"), QStringList({"MAN", "Scania", "Volvo"}));
    EXPECT_EQ(refreshes, 4);
    EXPECT_EQ(header.counter(), 4);
    EXPECT_TRUE(m_seam.notices().empty());
}

// The first click stores what was just typed into a new row before the rows are read in the
// new order, so the row sorts by its typed value; a store that fails sorts nothing.
TEST_F(RoutinesSortTest, AJustTypedNewRowSortsByItsTypedValue) {
    Recordset* set = m_source.recordset();
    // An empty row is stored and made current first, so the plate exists only as pending text when
    // the click comes.
    ASSERT_TRUE(set->addNew().ok());
    ASSERT_TRUE(set->update().ok());
    ASSERT_TRUE(set->moveLast().ok());
    m_source.setPendingValue("GkFrsz", Value::text("ABA-000"));
    HeaderClickSort header;
    EXPECT_TRUE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(column(m_source, "GkFrsz"),
              QStringList({"AAA-111", "ABA-000", "BBB-222", "CCC-333"}));

    // The store refuses this text, so the click that would have turned the order to DESC leaves it
    // ascending.
    m_source.setPendingValue("GkFrsz", Value::text("TÚL-HOSSZÚ-RENDSZÁM"));
    EXPECT_FALSE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(sort(), "GkFrsz") << "the order stays";
    EXPECT_EQ(header.counter(), 2) << "the click counts all the same";
    EXPECT_TRUE(m_source.hasPendingEdit()) << "the typing stays";
}

TEST_F(RoutinesSortTest, BracketedFormComparesTheBracketedName) {
    // With true the sort text carries brackets, and so must the text it is compared with.
    // Comparing "[GkTipus]" with "GkTipus" would never match, and the second click would stay
    // ascending.
    HeaderClickSort header(true);
    EXPECT_TRUE(header.click(m_source, "GkTipus"));
    EXPECT_EQ(sort(), "[GkTipus]");
    EXPECT_TRUE(header.click(m_source, "GkTipus"));
    EXPECT_EQ(sort(), "[GkTipus] DESC");
    EXPECT_EQ(column(m_source, "GkTipus"), QStringList({"Volvo", "Scania", "MAN"}));
}

TEST_F(RoutinesSortTest, TenthClickRereadsTheRecordSource) {
    HeaderClickSort header;
    // Odd clicks sort ascending and even ones descending, so alternation alone would make the
    // tenth DESC. An ascending tenth click therefore shows that the set was read again.
    for (int click = 1; click <= 9; ++click)
        ASSERT_TRUE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(sort(), "GkFrsz") << "nine clicks leave it ascending";
    EXPECT_EQ(header.counter(), 9);

    // A filter the window has put in place since the last read takes effect on the re-read.
    m_source.setRecordSource("select * from Jarmuvek where recordID > 1");
    // The counter goes from 9 back to 0 on this click. The filter drops AAA-111, whose key is 1,
    // and leaves keys 2 and 3.
    EXPECT_TRUE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(header.counter(), 0);
    EXPECT_EQ(sort(), "GkFrsz") << "the re-read set has no sort, so the tenth click is ascending";
    EXPECT_EQ(column(m_source, "GkFrsz"), QStringList({"BBB-222", "CCC-333"}));

    // The eleventh click finds the sort set by the tenth, so alternation resumes from there.
    EXPECT_TRUE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(sort(), "GkFrsz DESC");
}

TEST_F(RoutinesSortTest, FailedCloseOnTheTenthClickSortsNothing) {
    HeaderClickSort header;
    for (int click = 1; click <= 9; ++click)
        ASSERT_TRUE(header.click(m_source, "GkFrsz"));
    // The pending text cannot be stored, so the old set cannot be closed for the re-read and stays
    // as it was. The counter returns to 0 even so.
    m_source.setPendingValue("GkFrsz", Value::text("TÚL-HOSSZÚ-RENDSZÁM"));
    EXPECT_FALSE(header.click(m_source, "GkFrsz"));
    EXPECT_EQ(header.counter(), 0);
    EXPECT_EQ(sort(), "GkFrsz");
    EXPECT_EQ(column(m_source, "GkFrsz"), QStringList({"AAA-111", "BBB-222", "CCC-333"}));
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesSortTest, SortErrorsAreDroppedAndLeaveTheGrid) {
    HeaderClickSort header;
    ASSERT_TRUE(header.click(m_source, "GkTipus"));
    // The address is kept to check that an unknown field leaves the very same set in place.
    Recordset* before = m_source.recordset();
    EXPECT_FALSE(header.click(m_source, "NincsIlyenMezo"));
    EXPECT_EQ(m_source.recordset(), before);
    EXPECT_EQ(sort(), "GkTipus") << "the next click still compares with the order on screen";
    EXPECT_TRUE(m_seam.notices().empty());
}

// Reuses the seeded table and the opened source as they are; the separate type gives the commit
// tests their own suite name.
class RoutinesCommitTest : public RoutinesSortTest {};

TEST_F(RoutinesCommitTest, StoresThePendingEditAndReturnsToTheRow) {
    QByteArray remembered;
    Recordset* set = m_source.recordset();
    ASSERT_TRUE(set->moveNext().ok());
    m_source.setPendingValue("GkTipus", Value::text("DAF"));
    int afterMoves = 0;
    // The callback runs once, after the moves away from the row and before the return to the
    // remembered one.
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.afterMoves = [&] { ++afterMoves; }}),
              CommitResult::Stored);
    EXPECT_EQ(afterMoves, 1);
    EXPECT_FALSE(remembered.isEmpty());
    EXPECT_EQ(current(m_source, "GkFrsz"), "AAA-111");
    EXPECT_FALSE(m_source.hasPendingEdit());
    // Read through a separate data source, so DAF is shown to be in the file and not just in the
    // open set.
    EXPECT_EQ(stored("Vantor.nlb", "Jarmuvek", "GkTipus"), QStringList({"Volvo", "DAF", "MAN"}));
    EXPECT_EQ(m_seam.beeps(), 0);
}

TEST_F(RoutinesCommitTest, WithoutACurrentRowItStoresAndStaysOnTheLastRow) {
    QByteArray remembered;
    Recordset* set = m_source.recordset();
    // Moving on from the last row puts the set past its end, where there is no row to return to.
    ASSERT_TRUE(set->moveLast().ok());
    ASSERT_TRUE(set->moveNext().ok());
    ASSERT_TRUE(set->eof());
    EXPECT_EQ(CommitBoundEdit(m_source, remembered), CommitResult::Stored);
    EXPECT_EQ(current(m_source, "GkFrsz"), "CCC-333");

    // The vehicle register only beeps there.
    ASSERT_TRUE(set->moveNext().ok());
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.beepWithoutRow = true}),
              CommitResult::NoCurrentRow);
    // The beep takes the place of the moves, so the set stays past its end. A count of 1 also
    // shows that the first call was silent.
    EXPECT_TRUE(set->eof());
    EXPECT_EQ(m_seam.beeps(), 1);
}

TEST_F(RoutinesCommitTest, LostRememberedRowBeepsAndLandsOnTheLastRow) {
    QByteArray remembered;
    // Reading the rows again between the moves and the return makes the remembered position
    // useless, which forces the return to fail.
    const auto reread = [&] { m_source.recordset()->requery(); };
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.afterMoves = reread}),
              CommitResult::ReturnFailed);
    EXPECT_EQ(m_seam.beeps(), 1);
    EXPECT_EQ(current(m_source, "GkFrsz"), "CCC-333");
}

TEST_F(RoutinesCommitTest, EmptyTableRunsTheNewRowCommandOrBeeps) {
    DataSource empty("VezetoData");
    open(empty, "Vantor.nlb", "MegnevezesTorzs");
    QByteArray remembered;
    int newRows = 0;
    EXPECT_EQ(CommitBoundEdit(empty, remembered, {.newRowCommand = [&] { ++newRows; }}),
              CommitResult::NoRow);
    EXPECT_EQ(newRows, 1);
    EXPECT_EQ(m_seam.beeps(), 0);

    // When both options are given, beepWithoutRow wins: the command count stays at 1 and a beep
    // comes instead.
    EXPECT_EQ(CommitBoundEdit(empty, remembered,
                              {.newRowCommand = [&] { ++newRows; }, .beepWithoutRow = true}),
              CommitResult::NoRow);
    EXPECT_EQ(newRows, 1) << "the vehicle register's save runs no command";
    EXPECT_EQ(m_seam.beeps(), 1);
}

TEST_F(RoutinesCommitTest, UnwritableEditIsShownAndKept) {
    QByteArray remembered;
    m_source.setPendingValue("GkFrsz", Value::text("TÚL-HOSSZÚ-RENDSZÁM"));
    // The answer is queued beforehand, because the notice is raised and answered inside
    // CommitBoundEdit.
    m_seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_EQ(CommitBoundEdit(m_source, remembered), CommitResult::StoreFailed);
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_TRUE(m_source.hasPendingEdit());
    EXPECT_EQ(current(m_source, "GkFrsz"), "BBB-222");
}

TEST_F(RoutinesCommitTest, QuietMovesShowOnlyTheRowReturnedTo) {
    Recordset* set = m_source.recordset();
    QStringList shown;
    // Records the plate of each announced row. The lambda refers to the local list, which m_source
    // outlives, so the listener is removed at the end of the test.
    const int listener = m_source.addCurrentChangedListener(
        [&] { shown << (m_source.recordset() ? current(m_source, "GkFrsz") : "<no set>"); });
    ASSERT_TRUE(set->moveNext().ok());
    // The move to AAA-111 was announced too; clearing leaves only what the commit announces.
    shown.clear();
    QByteArray remembered;

    m_source.setPendingValue("GkTipus", Value::text("DAF"));
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.firstThenLast = true}), CommitResult::Stored);
    EXPECT_EQ(shown, QStringList({"BBB-222", "CCC-333", "AAA-111"}))
        << "the first and the last row, the return (the store is told with the first move)";

    shown.clear();
    m_source.setPendingValue("GkTipus", Value::text("Iveco"));
    // With quietMoves the visits to the first and last rows go unannounced, so three entries
    // shrink to one while the edit still reaches the file.
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.firstThenLast = true, .quietMoves = true}),
              CommitResult::Stored);
    EXPECT_EQ(shown, QStringList({"AAA-111"}));
    EXPECT_EQ(stored("Vantor.nlb", "Jarmuvek", "GkTipus"), QStringList({"Volvo", "Iveco", "MAN"}));

    // A store that fails moves nowhere and tells nobody.
    shown.clear();
    m_source.setPendingValue("GkFrsz", Value::text("TÚL-HOSSZÚ-RENDSZÁM"));
    m_seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_EQ(CommitBoundEdit(m_source, remembered, {.quietMoves = true}),
              CommitResult::StoreFailed);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(m_source.hasPendingEdit());
    m_source.removeListener(listener);
}

} // namespace
} // namespace vantor
