/*
 * Opens the trip register on three states of the table (empty, legs of two groups, a last leg
 * without a key) and checks what opening alone does, before any command is given. Rows, program
 * values and notice answers have to be in place before open(), because the window reacts to them
 * at once. Results are read from the window as well as from the stored rows.
 */
#include "TripRegisterTestSupport.h"

#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;

TEST_F(TripRegisterTest, EmptyTableStartsAGroupDatedTodayWithTheDefaultUnit) {
    programValues().DefaultUnit = QStringLiteral("kg");
    programValues().CurrentTripGroupId = QStringLiteral("earlier");
    open();
    ASSERT_EQ(storedCount(), 1);
    // The key of the clock's moment (a later moment when this run handed that one out).
    const QString key = current("CsoportAzonositó");
    // The key joins year, month and day without padding and the seconds of the day: 2024, 3, 7,
    // 36000,5. Stopping the comparison at 3600 leaves room for a moment some seconds later.
    EXPECT_TRUE(key.startsWith("2024373600")) << key.toStdString();
    EXPECT_EQ(m_window->workingGroupId(), key);
    EXPECT_EQ(stored("Dátum"), QStringList{"2024.03.07."});
    EXPECT_EQ(stored("MennyiségiEgység"), QStringList{"kg"});
    EXPECT_EQ(programValues().CurrentTripGroupId, "earlier");
    EXPECT_EQ(h.find<QLabel>("Label12")->text(), key);
    EXPECT_EQ(h.find<QLabel>("Label29")->text(), "Módosítás");
    EXPECT_TRUE(h.seam().notices().empty());
}

TEST_F(TripRegisterTest, OpensOnAllLegsAtTheLastOneWithTheDesignations) {
    execRaw("INSERT INTO MegnevezesTorzs (\"Megnevezés\") VALUES ('Szállítás'), ('Javítás');");
    leg("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ", "'G1', 45358, 8, 'BBB-2'");
    // Storage order and view order differ: BBB-2 is stored first but sorts last, as 45358 at 8
    // comes after 45358 at 7.3. A view in storage order would end on CCC-3.
    leg("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ", "'G1', 45357, 9, 'AAA-1'");
    leg("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ", "'G2', 45358, 7.3, 'CCC-3'");
    open();
    EXPECT_EQ(trips()->recordCount(), 3);
    EXPECT_EQ(current("FRSZ"), "BBB-2") << "the last leg by date and departure";
    auto* combo = h.find<QComboBox>("Combo1");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Szállítás");
    EXPECT_EQ(combo->itemText(1), "Javítás");
    // The printout and look-up sources are not read at opening; the total is the group's.
    for (const char* name : {"NyomData", "NapidijData"})
        EXPECT_FALSE(m_window->dataControl(name)->dataSource().recordset()) << name;
    EXPECT_EQ(m_window->dataControl("SumData")->recordSource(),
              "select sum(TávolságKm) as tav from Utak where CsoportAzonositó = 'G1'");
}

TEST_F(TripRegisterTest, KeylessLastLegAsksAndClosesEitherWay) {
    for (NoticeAnswer answer : {NoticeAnswer::No, NoticeAnswer::Yes}) {
        SCOPED_TRACE(answer == NoticeAnswer::Yes ? "Yes" : "No");
        execRaw("DELETE FROM Utak;");
        leg("CsoportAzonositó, Dátum, IndulásIdeje", "'G1', 45357, 8");
        leg("CsoportAzonositó, Dátum, IndulásIdeje", "NULL, 45358, 8");
        h.seam().answer(answer);
        open();
        // Notices add up over the passes: No runs first and leaves one, Yes makes it two, so
        // back() is this pass's question.
        ASSERT_EQ(h.seam().notices().size(), answer == NoticeAnswer::Yes ? 2u : 1u);
        EXPECT_EQ(h.seam().notices().back().text, "Nincs csoportazonosító! Törölhető a sor?");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! SÚLYOS BEVITELI HIBA!");
        EXPECT_FALSE(m_window->isLoaded());
        EXPECT_EQ(storedCount(), answer == NoticeAnswer::Yes ? 1 : 2);
        h.registry().reset();
    }
}

} // namespace
} // namespace vantor::trips::test
