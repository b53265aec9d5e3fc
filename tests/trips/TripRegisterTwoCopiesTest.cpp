#include "TripRegisterTestSupport.h"

#include "OtherCopyRows.h"
#include "OtherProcess.h"

#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;
using vantor::test::OtherProcess;

const QString kColumns = QStringLiteral("CsoportAzonositó, Dátum, IndulásIdeje, FRSZ, TávolságKm");

// Copy 2 of the program: on each character from the test it runs a step on the trip legs of
// the shared folder and answers with 'S' when the step was stored, 'L' when it was refused.
class SecondCopy {
public:
    using Step = std::function<bool(Recordset&)>;
    explicit SecondCopy(Step step)
        : m_process([step](OtherProcess& self) {
              Status status;
              auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
              auto set =
                  database ? database->openRecordset(QStringLiteral("Utak"), &status) : nullptr;
              while (self.receive()) {
                  const bool stored = set && step(*set);
                  if (!stored && set && set->editMode() != Recordset::EditMode::None)
                      (void)set->cancelUpdate();
                  self.send(stored ? 'S' : 'L');
              }
          }) {}
    bool started() const { return m_process.started(); }
    char run() {
        m_process.send('?');
        return m_process.receive();
    }

private:
    OtherProcess m_process;
};

// Stores values into the last leg of the table.
bool storeLastLeg(Recordset& set, const std::vector<std::pair<QString, Value>>& values) {
    if (!set.requery() || !set.moveLast() || !set.edit())
        return false;
    for (const auto& [field, value] : values)
        if (!set.setField(field, value))
            return false;
    return set.update().ok();
}

long long newestLeg() {
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    auto set = database ? database->openRecordset(QStringLiteral("Utak"), &status) : nullptr;
    return set && set->moveLast() ? set->rowId() : -1;
}

// Copy 1 opens on an empty leg; copy 2 fills it and stores it; copy 1's "Vissza" asks about the
// empty leg it shows, and its "Igen" must not delete what copy 2 stored: the leg read again under
// its lock is complete, so it stays and copy 1 is shown it before it leaves.
TEST_F(TripRegisterTest, TheExitKeepsALegThatAnotherCopyFilledMeanwhile) {
    leg(kColumns, "'G', 45358, 8, NULL, NULL");
    SecondCopy copy2([](Recordset& set) {
        return storeLastLeg(set,
                            {{"FRSZ", Value::text("XYZ-789")}, {"TávolságKm", Value::real(42)}});
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(h.find<QLineEdit>("Text1")->text(), "");
    ASSERT_EQ(copy2.run(), 'S');

    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "A rendszám és távolság megadása kötelező! Az adat törölhető?");
    EXPECT_EQ(h.seam().notices()[1].text, "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)") << "told why";
    EXPECT_EQ(storedCount(), 1) << "copy 2's leg is not deleted";
    EXPECT_EQ(stored("FRSZ"), QStringList{"XYZ-789"});
    EXPECT_TRUE(m_window->isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "XYZ-789") << "the leg as stored";
    EXPECT_EQ(h.find<QLineEdit>("Text6")->text(), "42");
    EXPECT_EQ(copy2.run(), 'S') << "the leg is free again";

    h.trigger("Kilepes");
    EXPECT_EQ(h.seam().notices().size(), 2u) << "a complete leg asks nothing";
    EXPECT_FALSE(m_window->isLoaded());
    EXPECT_EQ(stored("FRSZ"), QStringList{"XYZ-789"});
    EXPECT_EQ(stored("ÖsszesenKM"), QStringList{"42"}) << "the group total of the leg as stored";
}

// Copy 1 only looks at a leg, which shows the group's km total; copy 2 changes the leg's
// distance and total and stores them. Copy 1's move off the leg, its "Vissza" and copy 2's next
// store all go through: the total copy 1 worked out is not defended against copy 2's.
TEST_F(TripRegisterTest, AComputedTotalThatAnotherCopyOvertookHoldsNobody) {
    leg(kColumns, "'G', 45358, 8, 'AAA-111', 10");
    leg(kColumns, "'G', 45359, 8, 'BBB-222', 20");
    SecondCopy copy2([](Recordset& set) {
        return storeLastLeg(set,
                            {{"TávolságKm", Value::real(25)}, {"ÖsszesenKM", Value::real(35)}});
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(current("FRSZ"), "BBB-222");
    ASSERT_EQ(h.find<QLabel>("Label14")->text(), "30");
    ASSERT_EQ(copy2.run(), 'S');

    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    const int other = trips()->currentIndex() == 0 ? 1 : 0;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(other, 0)).center());
    h.settle();
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(current("FRSZ"), "AAA-111") << "the move went through";
    EXPECT_EQ(stored("ÖsszesenKM", "where FRSZ = 'BBB-222'"), QStringList{"35"});
    EXPECT_EQ(copy2.run(), 'S') << "copy 1 holds no lock";

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1 - other, 0)).center());
    h.settle();
    EXPECT_EQ(h.find<QLineEdit>("Text6")->text(), "25") << "copy 2's distance is shown";
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "35");
    h.trigger("Kilepes");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_FALSE(m_window->isLoaded());
}

// Copy 2 adds a leg to the group (an empty date sorts it first) and holds it; copy 1's "Új út"
// then stands on its own new leg, not on copy 2's, and every move and a second "Új út" go on.
TEST_F(TripRegisterTest, NewLegCommandsStandOnTheirOwnLegBesideAnotherCopysNewLeg) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    SecondCopy copy2([](Recordset& set) {
        if (set.addNew() && set.setField("CsoportAzonositó", Value::text("G")) && set.update() &&
            set.moveLast() && set.edit())
            return true; // held until copy 2 ends
        return false;
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(copy2.run(), 'S');
    const long long othersLeg = newestLeg();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        h.trigger("UjUt");
        EXPECT_TRUE(h.seam().notices().empty());
        EXPECT_EQ(trips()->recordCount(), 3 + i) << "the group view";
        EXPECT_NE(trips()->rowId(), othersLeg);
        EXPECT_EQ(trips()->rowId(), newestLeg()) << "the leg just added";
        EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "ABC-123");
    }
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    for (int row : {0, 1}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
        h.settle();
        EXPECT_EQ(trips()->currentIndex(), row);
    }
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(stored("FRSZ", "where CsoportAzonositó = 'G'"),
              (QStringList{"ABC-123", "", "ABC-123", "ABC-123"}));
}

// Copy 2 stores a designation while copy 1 still shows the leg without one: copy 1's pick from
// the designation list is taken back with the layer's word, the box and the list show copy 2's
// designation, and copy 2 finds the leg free.
TEST_F(TripRegisterTest, ADesignationPickOverAnotherCopysIsTakenBack) {
    execRaw("INSERT INTO MegnevezesTorzs (Megnevezés) VALUES ('Raklap'), ('Tégla');");
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    SecondCopy copy2([](Recordset& set) {
        return storeLastLeg(set, {{"Megnevezés", Value::text("Tégla")}});
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(copy2.run(), 'S');

    auto* list = h.find<QComboBox>("Combo1");
    const int raklap = list->findText("Raklap");
    ASSERT_GE(raklap, 0);
    h.seam().answer(NoticeAnswer::Ok);
    list->setCurrentIndex(raklap);
    emit list->activated(raklap);
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(h.find<QLineEdit>("Text9")->text(), "Tégla");
    EXPECT_EQ(list->currentText(), "Tégla") << "the list shows the designation as stored";
    EXPECT_EQ(copy2.run(), 'S') << "the leg is free for copy 2";
    h.trigger("Kilepes");
    EXPECT_EQ(stored("Megnevezés"), QStringList{"Tégla"});
}

// Copy 2 stores a start and a partner into the incomplete leg copy 1 shows (still no distance):
// copy 1's "Igen" to the exit check must not delete it. The leg is shown as stored, the window
// stays, and the next "Vissza" asks again.
TEST_F(TripRegisterTest, TheExitKeepsALegAnotherCopyFilledInPart) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', 10");
    leg(kColumns, "'G', 45358, 9, NULL, NULL");
    SecondCopy copy2([](Recordset& set) {
        return storeLastLeg(set,
                            {{"Honnan", Value::text("Szeged")}, {"CégNév", Value::text("Alfa")}});
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(h.find<QLineEdit>("Text4")->text(), "");
    ASSERT_EQ(copy2.run(), 'S');

    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(storedCount(), 2) << "copy 2's leg is not deleted";
    EXPECT_EQ(stored("Honnan"), (QStringList{"", "Szeged"}));
    EXPECT_TRUE(m_window->isLoaded());
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Szeged") << "the leg as stored";
    EXPECT_EQ(copy2.run(), 'S') << "the leg is free again";

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 3u) << "asked again";
    EXPECT_FALSE(m_window->isLoaded()) << "the leg as the user saw it goes";
    EXPECT_EQ(storedCount(), 1);
}

// Copy 2 adds " DEL" to the designation of the leg copy 1 shows; copy 1's "Töröl", "Igen" shows
// the leg as stored instead of deleting it. A second "Töröl" deletes it, and the window, opened
// on all legs, shows the legs that remain.
TEST_F(TripRegisterTest, DeleteShowsALegAnotherCopyChangedAndThenTheLegsThatRemain) {
    leg(kColumns + ", Megnevezés", "'G1', 45358, 8, 'AAA-111', 10, 'Tégla'");
    leg(kColumns + ", Megnevezés", "'G2', 45359, 8, 'BBB-222', 20, 'Raklap'");
    SecondCopy copy2([](Recordset& set) {
        return storeLastLeg(set, {{"Megnevezés", Value::text("Raklap DEL")}});
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(h.find<QLineEdit>("Text9")->text(), "Raklap");
    ASSERT_EQ(copy2.run(), 'S');

    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Torol");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text, "Biztosan törli az aktuális adatot?");
    EXPECT_EQ(h.seam().notices()[1].text, "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(h.find<QLineEdit>("Text9")->text(), "Raklap DEL") << "shown as stored";
    EXPECT_EQ(copy2.run(), 'S') << "the leg is free again";

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Torol");
    EXPECT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(stored("FRSZ"), QStringList{"AAA-111"});
    EXPECT_TRUE(m_window->isLoaded());
    ASSERT_EQ(trips()->recordCount(), 1) << "the legs that remain, not an empty group";
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "AAA-111");
    EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->model()->rowCount(), 1);
}

// Copy 2 holds the incomplete leg copy 1 shows: "Töröl" and the exit check's "Igen" tell that it
// is held, delete nothing, and the window stays.
TEST_F(TripRegisterTest, AHeldLegIsToldByDeleteAndTheExitCheck) {
    leg(kColumns, "'G', 45358, 8, 'ABC-123', NULL");
    SecondCopy copy2([held = false](Recordset& set) mutable {
        held = !held;
        if (!held)
            return set.cancelUpdate().ok();
        return set.requery() && set.moveLast() && set.edit();
    });
    ASSERT_TRUE(copy2.started());
    open();
    ASSERT_EQ(copy2.run(), 'S');

    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Torol");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_TRUE(m_window->isLoaded());

    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 4u);
    EXPECT_EQ(h.seam().notices()[2].text,
              "A rendszám és távolság megadása kötelező! Az adat törölhető?");
    EXPECT_EQ(h.seam().notices()[3].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_TRUE(m_window->isLoaded()) << "the user decides again";
    EXPECT_EQ(storedCount(), 1);

    ASSERT_EQ(copy2.run(), 'S') << "copy 2 lets the leg go";
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    EXPECT_FALSE(m_window->isLoaded());
    EXPECT_EQ(storedCount(), 0);
}

// Every leg the register makes for the user to fill is its maker's until it is stored or left:
// the other copy cannot take it meanwhile (so no check of its deletes it).
TEST_F(TripRegisterTest, ANewLegIsHeldByItsMakerUntilStoredOrLeft) {
    vantor::test::OtherCopyRows copy2(QStringLiteral("Utak"));
    ASSERT_TRUE(copy2.started());
    // An empty table: the activation makes the first leg.
    open();
    ASSERT_EQ(storedCount(), 1);
    EXPECT_FALSE(copy2.canLockLastRow()) << "the first leg";
    h.type("Text1", "ABC-123");
    h.type("Text6", "5");
    h.trigger("OKMent");
    EXPECT_TRUE(copy2.canLockLastRow()) << "stored";

    h.trigger("UjUt");
    EXPECT_FALSE(copy2.canLockLastRow()) << "the new leg";
    h.type("Text6", "7");
    h.trigger("OKMent");
    EXPECT_TRUE(copy2.canLockLastRow()) << "stored";

    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("MasikJarmu");
    ASSERT_EQ(storedCount(), 3);
    EXPECT_FALSE(copy2.canLockLastRow()) << "the new group's first leg";
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
    ASSERT_FALSE(m_window->isLoaded());
    EXPECT_TRUE(copy2.canLockLastRow()) << "the window is closed";
}

} // namespace
} // namespace vantor::trips::test
