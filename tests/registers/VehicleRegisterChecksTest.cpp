/*
 * Checks the warnings that the vehicle register works out for the current vehicle: the marks
 * beside the dates and readings, the flag in Check1, the coloured kilometre boxes and the grid of
 * flagged vehicles. Vehicles and warning thresholds are set up before the window opens, since it
 * judges a vehicle as soon as it becomes current. The window opens on the last row, so tests walk
 * the list from the first one with the data control's buttons. Moving on stores a flag that the
 * window has ticked.
 */
#include "VehicleRegisterTestSupport.h"

#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

class VehicleRegisterChecksTest : public VehicleRegisterFixture {
protected:
    // isHidden() gives the mark's own state, whether or not its parents are on screen.
    bool shown(const char* mark) { return !h.widget(mark)->isHidden(); }
    bool flagged() { return h.find<QCheckBox>("Check1")->isChecked(); }
    QColor colour(const char* box) { return ui::backColor(h.widget(box)); }
    void leave() { h.trigger("Kilepes"); }
};

// The flag is expected separately because a mark does not imply it: an overdue calibration shows
// Label35 and leaves the flag alone.
struct CheckCase {
    const char* name;
    Fields fields;
    const char* mark; // the mark expected; nullptr: none
    bool flags;
};

TEST_F(VehicleRegisterChecksTest, EachCheckAgainstItsThreshold) {
    ProgramValues& values = programValues();
    values.TachoCalibrationWarningDays = 30;
    values.TachoPermitWarningDays = 10;
    // The cases come in pairs on either side of a limit. With a 30-day calibration warning 31 days
    // mark and 30 do not; with 10 days for the permit 11 mark and 10 do not. Inspection and
    // insurance mark on the day itself but not the day before. A kilometre interval of 0 switches
    // that check off, even with a reading of 5.
    const std::vector<CheckCase> cases = {
        {"calibration 31 days ago", {{"TachográfHitelesités", daysFromToday(-31)}}, "Label35", false},
        {"calibration 30 days ago", {{"TachográfHitelesités", daysFromToday(-30)}}, nullptr, false},
        {"permit 11 days ago", {{"TachoOMHEng", daysFromToday(-11)}}, "Label36", true},
        {"permit 10 days ago", {{"TachoOMHEng", daysFromToday(-10)}}, nullptr, false},
        {"service 100 days ago, 90-day interval",
         {{"UtolsoSzervizDatum", daysFromToday(-100)}, {"SzervizIntervallumNap", Value::int32(90)}},
         "Label14", true},
        {"service 10 days ago, 90-day interval",
         {{"UtolsoSzervizDatum", daysFromToday(-10)}, {"SzervizIntervallumNap", Value::int32(90)}},
         nullptr, false},
        {"reading 15000 of 15000 km",
         {{"SzervizIntervallumKM", Value::real(15000)}, {"JelenlegiKmAllas", Value::real(15000)}},
         "Label15", true},
        {"reading 9999 of 15000 km",
         {{"SzervizIntervallumKM", Value::real(15000)}, {"JelenlegiKmAllas", Value::real(9999)}},
         nullptr, false},
        {"interval 0 km", {{"SzervizIntervallumKM", Value::real(0)}, {"JelenlegiKmAllas", Value::real(5)}},
         nullptr, false},
        {"inspection today", {{"MuszakiVizsgaDatum", daysFromToday(0)}}, "Label16", true},
        {"inspection tomorrow", {{"MuszakiVizsgaDatum", daysFromToday(1)}}, nullptr, false},
        {"insurance today", {{"KotelezoBiztDatum", daysFromToday(0)}}, "Label17", true},
        {"insurance tomorrow", {{"KotelezoBiztDatum", daysFromToday(1)}}, nullptr, false},
        {"no dates at all", {}, nullptr, false},
    };
    int key = 0;
    for (const CheckCase& c : cases)
        addVehicle(++key, QString::fromUtf8(c.name).left(10), "Opel", c.fields);
    // The window opens on this extra row, which has nothing due, so no case is judged before the
    // walk begins. It also gives the last case a row to move on to, and that move stores its flag.
    addVehicle(++key, "LAST");
    open();
    auto* list = h.find<ui::DataControl>("JarmuvekData");
    list->moveFirstButton();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Going through the six marks for each vehicle also catches one left showing from the
        // vehicle before. The null test must come first; QByteArray then compares the characters,
        // not the pointers.
        for (const char* mark : {"Label35", "Label36", "Label14", "Label15", "Label16", "Label17"})
            EXPECT_EQ(shown(mark), c.mark && QByteArray(mark) == c.mark) << mark;
        EXPECT_EQ(flagged(), c.flags);
        list->moveNextButton();
    }
    leave();
    // The flags ticked while moving were stored with the rows.
    EXPECT_EQ(h.column("Vantor.nlb",
                       "select * from Jarmuvek where Figyelmeztetés = True order by recordID",
                       "recordID"),
              QStringList({"3", "5", "7", "10", "12"}));
}

// Copy 1 moves to a vehicle whose warning flag it works out itself, not yet stored; copy 2 then
// stores another type. Copy 1's "M" stores nothing over copy 2's row and shows the vehicle as
// stored.
TEST_F(VehicleRegisterChecksTest, SaveWithOnlyTheWorkedOutFlagShowsTheVehicleAsStored) {
    addVehicle(1, "AAA111");
    // An inspection due today makes the window tick the flag itself. As the last row, this vehicle
    // is current right after opening.
    addVehicle(2, "BBB222", "Opel", {{"MuszakiVizsgaDatum", daysFromToday(0)}});
    GKTorzsFormX& window = open();
    DataSource& vehicles = window.dataControl("JarmuvekData")->dataSource();
    ASSERT_TRUE(flagged());
    ASSERT_TRUE(vehicles.hasPendingEdit()) << "the flag the window worked out";
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    auto other = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
    // This edit must succeed while copy 1 has its own edit pending, so a flag worked out by the
    // window holds no lock on the row.
    ASSERT_TRUE(other && other->moveLast().ok() && other->edit().ok());
    ASSERT_TRUE(other->setField("GkTipus", Value::text("Ford")).ok());
    ASSERT_TRUE(other->update().ok());

    h.trigger("Mentes");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(current(window, "GkTipus"), "Ford");
    EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), "Ford") << "the vehicle as stored";
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "GkTipus"), (QStringList{"Opel", "Ford"}));
    EXPECT_TRUE(other->edit().ok()) << "copy 1 holds no lock";
    // The edit above only tests for a lock; cancelling it frees the vehicle before copy 1 closes.
    ASSERT_TRUE(other->cancelUpdate().ok());
    leave();
}

TEST_F(VehicleRegisterChecksTest, KilometreItemsColourOnlyWithAThreshold) {
    // The one kilometre threshold that is set. The oil change is 50500 - 50000 = 500 km ahead and
    // colours. SzemleKM is just 100 km ahead but has a threshold of 0, so it stays white.
    // VezérmüOlajcsereKM is 2000 km ahead, beyond the 1000.
    programValues().OilChangeWarningKm = 1000;
    addVehicle(1, "DUE", "Opel",
               {{"JelenlegiKmAllas", Value::real(50000)}, {"OlajcsereKM", Value::real(50500)},
                {"SzemleKM", Value::real(50100)}, {"VezérmüOlajcsereKM", Value::real(52000)}});
    addVehicle(2, "CLEAN", "Opel", {{"Figyelmeztetés", Value::boolean(false)}});
    open();
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    EXPECT_EQ(colour("Text17"), ui::colorFromWindows(0x00C0C0FFu)) << "within 1000 km of it";
    EXPECT_EQ(colour("Text16"), QColor(Qt::white)) << "threshold 0";
    EXPECT_EQ(colour("Text20"), QColor(Qt::white)) << "2000 km ahead";
    EXPECT_TRUE(flagged());

    // The second vehicle has no readings, so the red box and the tick must both be undone by the
    // move.
    h.find<ui::DataControl>("JarmuvekData")->moveNextButton();
    EXPECT_EQ(colour("Text17"), QColor(Qt::white));
    EXPECT_FALSE(flagged()) << "the new vehicle's stored flag";
    leave();
}

TEST_F(VehicleRegisterChecksTest, WarningsGridBringsTheFirstVehicleWithThatPlate) {
    addVehicle(1, "AAA", "Opel", {{"Figyelmeztetés", Value::boolean(true)}});
    addVehicle(2, "ZZZ");
    addVehicle(3, "AAA", "Opel", {{"Figyelmeztetés", Value::boolean(true)}});
    addVehicle(4, "LAST");
    GKTorzsFormX& window = open();
    // The grid knows a plate, not a key. AAA belongs to vehicles 1 and 3, and from the last row
    // the search must land on the first of them.
    window.warningsGridClick(false);
    EXPECT_EQ(current(window, "recordID"), "1");
    EXPECT_EQ(window.searchCriteria(), "[GkFrsz] = \"AAA\"");

    addRow("JarmuvekArchiv", {{"recordID", Value::int32(9)}, {"GkFrsz", Value::text("OLD")},
                              {"GkTipus", Value::text("Lada")}});
    h.trigger("ArchivumA");
    const int beeps = h.seam().beeps();
    // The grid still stands on AAA while the archive list holds just OLD, so the search fails with
    // a beep.
    window.warningsGridClick(true);
    EXPECT_EQ(h.seam().beeps(), beeps + 1) << "no archived vehicle with that plate";
    h.trigger("VisszaEles");
    leave();
}

} // namespace
} // namespace vantor::registers::vehicletest
