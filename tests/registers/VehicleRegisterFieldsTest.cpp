#include "VehicleRegisterTestSupport.h"

#include "ui/BoundControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

class VehicleRegisterFieldsTest : public VehicleRegisterFixture {
protected:
    QString text(const char* box) { return h.find<QLineEdit>(box)->text(); }
    void leave() { h.trigger("Kilepes"); }
};

TEST_F(VehicleRegisterFieldsTest, KeyClassesAdmitTheirCharactersOnly) {
    addVehicle(1, "AAA");
    open();
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"Text6", "1,5", "15", 1},  {"Text7", "1,5", "1,5", 0},  {"Text9", "-2,5", "-2,5", 0},
        {"Text11", "-1", "-1", 0},  {"Text8", "-1", "1", 1},     {"Text12", "12a", "12", 1},
        {"Text22", "-3,5", "-3,5", 0}, {"Text2", "a-b,c", "a-b,c", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        h.find<QLineEdit>(c.box)->clear();
        const int before = h.seam().beeps();
        h.type(c.box, c.typed);
        EXPECT_EQ(text(c.box), c.shown);
        EXPECT_EQ(h.seam().beeps() - before, c.beeps);
    }
    const int before = h.seam().beeps();
    h.press("Text9", Qt::Key_End);
    h.press("Text9", Qt::Key_Backspace);
    EXPECT_EQ(text("Text9"), "-2,");
    EXPECT_EQ(h.seam().beeps(), before) << "Backspace passes";
    leave();
}

TEST_F(VehicleRegisterFieldsTest, PlateInCapitalsAndEmptyFeesBecomeZero) {
    addVehicle(1, "AAA", "Opel", {{"CascoHaviDija", Value::real(5)}});
    addVehicle(2, "BBB");
    GKTorzsFormX& window = open();
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    h.find<QLineEdit>("Text1")->clear();
    h.type("Text1", "abc-123");
    for (const char* box : {"Text8", "Text9", "Text11", "Text22"}) {
        h.find<QLineEdit>(box)->clear();
        h.focus(box);
    }
    h.focus("Text2");
    EXPECT_EQ(text("Text1"), "ABC-123");
    for (const char* box : {"Text8", "Text9", "Text11", "Text22"})
        EXPECT_EQ(text(box), "0") << box;
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "GkFrsz"), "ABC-123");
    EXPECT_EQ(current(window, "CascoHaviDija"), "0");
    EXPECT_EQ(current(window, "NemzetkoziBiztHaviDija"), "0");
    EXPECT_EQ(current(window, "KotelezoHaviDija"), "0");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, InternationalFeeHasItsOwnField) {
    addVehicle(1, "AAA", "Opel", {{"KotelezoHaviDija", Value::real(100)}});
    GKTorzsFormX& window = open();
    h.find<QLineEdit>("Text22")->clear();
    h.type("Text22", "250");
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "NemzetkoziBiztHaviDija"), "250");
    EXPECT_EQ(current(window, "KotelezoHaviDija"), "100");
    EXPECT_EQ(text("Text9"), "100");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, DatePickersKeepTheirRangeAndShowNull) {
    addVehicle(1, "AAA");
    open();
    auto* service = h.find<ui::BoundDatePicker>("DTPicker4");
    EXPECT_TRUE(service->isNull()) << "an empty date shows blank";
    service->setDate(QDate(1999, 6, 1));
    EXPECT_EQ(service->date(), QDate(2000, 1, 1));
    service->setDate(QDate(2031, 1, 1));
    EXPECT_EQ(service->date(), QDate(2030, 12, 31));
    auto* registered = h.find<ui::BoundDatePicker>("DTPicker1");
    registered->setDate(QDate(1950, 3, 4));
    EXPECT_EQ(registered->date(), QDate(1950, 3, 4));
    leave();
}

TEST_F(VehicleRegisterFieldsTest, PlateQuickSearchMovesAndKeepsTheLastFind) {
    addVehicle(1, "ABC111");
    addVehicle(2, "XYZ222");
    addVehicle(3, "XYA333");
    GKTorzsFormX& window = open();
    h.type("Text21", "XY");
    EXPECT_EQ(current(window, "recordID"), "2");
    h.type("Text21", "Q");
    EXPECT_EQ(current(window, "recordID"), "2") << "no plate goes on with XYQ";
    h.focus("Text2");
    EXPECT_EQ(text("Text21"), "") << "leaving empties the box";
    EXPECT_EQ(current(window, "recordID"), "2");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, OwnerPicksFromPartnersAndCustomers) {
    addRow("beraktar", {{"BerNev", Value::text("Kovács")}, {"recordID", Value::int32(11)}});
    addRow("beraktar", {{"BerNev", Value::text("Kovács")}, {"recordID", Value::int32(12)}});
    addRow("beraktar", {{"BerNev", Value::text("Alfa")}, {"recordID", Value::int32(13)}});
    addVehicle(1, "AAA");
    GKTorzsFormX& window = open();
    auto* owners = h.find<QComboBox>("Combo1");
    ASSERT_EQ(owners->count(), 3);
    EXPECT_EQ(owners->itemText(0), "Alfa");

    h.whenShown("CimzettForm", [&](ui::Window& customers) {
        programValues().HandOverDone = 1;
        programValues().HandedName = "Vevő Kft";
        programValues().HandedId = 12;
        h.closeBox(customers);
    });
    h.click("Command2");
    h.settle();
    EXPECT_EQ(current(window, "PartnerNeve"), "Vevő Kft") << "stored by the move to the last row";
    EXPECT_EQ(current(window, "PartnerID"), "12");

    const int before = h.seam().beeps();
    h.press("Combo1", Qt::Key_K);
    EXPECT_EQ(h.seam().beeps() - before, 1) << "no typing in the owner list";
    window.ownerFromPartners(2);  // the second "Kovács"
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "PartnerNeve"), "Kovács");
    EXPECT_EQ(current(window, "PartnerID"), "12");
    window.ownerFromPartners(1);
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "PartnerID"), "11");

    h.whenShown("CimzettForm", [&](ui::Window& customers) { h.closeBox(customers); });
    h.click("Command2");
    h.settle();
    EXPECT_EQ(current(window, "PartnerID"), "11") << "closed without a hand-over";
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterFieldsTest, PromptedSearchesWrapAndWarn) {
    addVehicle(1, "AB1");
    addVehicle(2, "CD2", "Volvo");
    addVehicle(3, "AB3");
    GKTorzsFormX& window = open();
    h.seam().answerInput(QString("ab"));
    h.trigger("FrszKeres");
    EXPECT_EQ(current(window, "recordID"), "1") << "wraps to the top from the last row";
    h.seam().answerInput(QString("vol"));
    h.trigger("GKtipusKeres");
    EXPECT_EQ(current(window, "recordID"), "2");
    h.seam().answerInput(QString("Nagy")).answer(NoticeAnswer::Ok);
    h.trigger("GKVezetoKeres");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs ilyen gépkocsivezető! Keressen újra!");
    EXPECT_EQ(current(window, "recordID"), "1");
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterFieldsTest, HandOverAndItsWithdrawal) {
    addVehicle(1, "AAA", "Opel", {{"PartnerNeve", Value::text("Tulaj")}});
    open();
    h.trigger("Valaszt");
    ProgramValues& values = programValues();
    EXPECT_EQ(values.HandOverDone, 1);
    EXPECT_EQ(values.HandedPlate, "AAA");
    EXPECT_EQ(values.HandedName, "Tulaj");
    EXPECT_EQ(values.HandedId, 1);

    addVehicle(2, "BBB", "");
    GKTorzsFormX& window = open();
    EXPECT_EQ(values.HandOverDone, 0) << "cleared at activation";
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Valaszt");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(values.HandedPlate, "BBB");
    EXPECT_EQ(values.HandOverDone, 0) << "the handed vehicle was deleted: withdrawn";
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "GkFrsz"), QStringList{"AAA"});
}

} // namespace
} // namespace vantor::registers::vehicletest
