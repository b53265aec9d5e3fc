/*
 * Tests data entry in the vehicle register: which keys a box takes, how typed dates are read, how
 * an owner is picked, how searches move the list and what is handed over. The usual path is to add
 * vehicles, open the window on the last of them, type or press keys, trigger Mentes and read the
 * current row through the data control. Two tests open the same table a second time to act as
 * another copy of the program. Answers and window actions are queued before the step that needs
 * them.
 */
#include "VehicleRegisterTestSupport.h"

#include "ui/BoundControls.h"
#include "ui/Colors.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <optional>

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
    // The boxes differ in which signs they take beside digits. "1,5" becomes 15 with a beep in
    // Text6, while Text7 keeps the comma. "-1" loses its minus in Text8 but not in Text11. Text2
    // is free text and takes letters, dash and comma.
    const Case cases[] = {
        {"Text6", "1,5", "15", 1},  {"Text7", "1,5", "1,5", 0},  {"Text9", "-2,5", "-2,5", 0},
        {"Text11", "-1", "-1", 0},  {"Text8", "-1", "1", 1},     {"Text12", "12a", "12", 1},
        {"Text22", "-3,5", "-3,5", 0}, {"Text2", "a-b,c", "a-b,c", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Emptied first, so that a value shown from the stored row cannot mix with the typed one.
        h.find<QLineEdit>(c.box)->clear();
        const int before = h.seam().beeps();
        h.type(c.box, c.typed);
        EXPECT_EQ(text(c.box), c.shown);
        EXPECT_EQ(h.seam().beeps() - before, c.beeps);
    }
    const int before = h.seam().beeps();
    // Text9 still holds "-2,5" from its case above; End puts the cursor behind the 5, so Backspace
    // removes that digit.
    h.press("Text9", Qt::Key_End);
    h.press("Text9", Qt::Key_Backspace);
    EXPECT_EQ(text("Text9"), "-2,");
    EXPECT_EQ(h.seam().beeps(), before) << "Backspace passes";
    leave();
}

TEST_F(VehicleRegisterFieldsTest, PlateInCapitalsAndEmptyFeesBecomeZero) {
    // A stored fee of 5 makes the change visible: the 0 read back later must come from emptying
    // the box.
    addVehicle(1, "AAA", "Opel", {{"CascoHaviDija", Value::real(5)}});
    addVehicle(2, "BBB");
    GKTorzsFormX& window = open();
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    h.find<QLineEdit>("Text1")->clear();
    h.type("Text1", "abc-123");
    // The zero is filled in when an emptied box is left. Focusing the next box leaves the one
    // before it, and the focus on Text2 after the loop does this for Text22.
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
    // The other fee starts at 100 and must stay there. If Text22 shared its field with Text9, the
    // 250 typed below would show up in both.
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

TEST_F(VehicleRegisterFieldsTest, TypedDatesAreReadOrRefusedAsAWhole) {
    // DTPicker4 (last service) takes 2000-01-01 to 2030-12-31.
    struct Case {
        const char* name;
        std::optional<QDate> stored;
        const char* typed;
        const char* shown;
        const char* storedAfter;
        int beeps;
    };
    const std::optional<QDate> blank;
    const QDate may6(2024, 5, 6);
    // A refused entry leaves the picker as it was: the stored May date comes back, or the blank,
    // which reads as a single space in the picker and as an empty text in the field. A half date
    // such as "2026.01" is refused too and not completed from the stored day. The limits
    // themselves count as inside, as 2030.12.31. shows.
    const Case cases[] = {
        {"shown form into an empty picker", blank, "2026.01.20.", "2026.01.20.", "2026.01.20.", 0},
        {"older spaced form", blank, "2026. 01. 20.", "2026.01.20.", "2026.01.20.", 0},
        {"compact form", blank, "2026.01.20", "2026.01.20.", "2026.01.20.", 0},
        {"compact form without zeros", blank, "2026.1.20", "2026.01.20.", "2026.01.20.", 0},
        {"replaces a stored date", may6, "2025.2.3", "2025.02.03.", "2025.02.03.", 0},
        {"impossible month beeps and keeps the date", may6, "2026.13.01", "2024.05.06.",
         "2024.05.06.", 1},
        {"words beep and keep the blank", blank, "tegnap", " ", "", 1},
        {"a half date beeps", may6, "2026.01", "2024.05.06.", "2024.05.06.", 1},
        {"before the earliest date beeps", blank, "1999.12.31.", " ", "", 1},
        {"after the latest date beeps", may6, "2031.01.01.", "2024.05.06.", "2024.05.06.", 1},
        {"the last day of the range passes", blank, "2030.12.31.", "2030.12.31.", "2030.12.31.",
         0},
        {"nothing typed leaves the blank", blank, "", " ", "", 0},
    };
    int key = 0;
    // A vehicle per case keeps the cases apart. Keys start at 1 while the list index starts at 0,
    // so case i is looked up below as row i.
    for (const Case& c : cases) {
        Fields fields;
        if (c.stored)
            fields.emplace_back("UtolsoSzervizDatum", day(*c.stored));
        ++key;
        addVehicle(key, QStringLiteral("P%1").arg(key), "Opel", fields);
    }
    GKTorzsFormX& window = open();
    Recordset* set = window.dataControl("JarmuvekData")->recordset();
    auto* picker = h.find<ui::BoundDatePicker>("DTPicker4");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(set->moveTo(i));
        const int before = h.seam().beeps();
        h.type("DTPicker4", c.typed);
        // Enter makes the picker read the typed text, so the beep, if there is one, falls before
        // the count is compared.
        h.press("DTPicker4", Qt::Key_Enter);
        EXPECT_EQ(picker->text().toStdString(), c.shown);
        EXPECT_EQ(h.seam().beeps() - before, c.beeps);
        // Saving before the next round leaves no pending edit when moveTo() changes the row.
        h.trigger("Mentes");
        EXPECT_EQ(current(window, "UtolsoSzervizDatum").toStdString(), c.storedAfter);
    }
    leave();
}

TEST_F(VehicleRegisterFieldsTest, LeavingAPickerReadsTheTypedDateAndDeleteEmptiesIt) {
    addVehicle(1, "AAA", "Opel", {{"GkForgalombahelyezve", day(QDate(2020, 2, 2))}});
    GKTorzsFormX& window = open();
    // DTPicker1 accepts 1950, a year that DTPicker4 would refuse, so the ranges belong to the
    // single pickers. No Enter is pressed here; losing the focus alone must read the date.
    h.type("DTPicker1", "1950.3.4");
    h.focus("Text2");
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker1")->text(), "1950.03.04.");
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "GkForgalombahelyezve"), "1950.03.04.");
    // Delete takes out the whole date at once, and the save stores the empty value.
    h.press("DTPicker1", Qt::Key_Delete);
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "GkForgalombahelyezve"), "");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, StoredDatesOutsideThePickerRangeAreShownAndKept) {
    const QDate today = QDate::currentDate();
    const QDate serviced(1999, 6, 1);
    // Due by its stored date; it would not be due if the date were read as 2000-01-01.
    const qint64 interval = serviced.daysTo(today);
    addVehicle(1, "AAA", "Opel",
               {{"UtolsoSzervizDatum", day(serviced)},
                {"SzervizIntervallumNap", Value::int32(int(interval))},
                {"TuzoltoDatum", day(QDate(2031, 5, 1))}});
    GKTorzsFormX& window = open();
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker4")->text(), "1999.06.01.");
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker9")->text(), "2031.05.01.");
    EXPECT_TRUE(h.find<QLabel>("Label14")->isVisibleTo(window.form()))
        << "the service check judges the stored date";
    // The save follows a change in another box, so a picker that had pulled its date into the
    // range would give itself away in the stored row.
    h.find<QLineEdit>("Text2")->setText("Ford");
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "UtolsoSzervizDatum"), "1999.06.01.");
    EXPECT_EQ(current(window, "TuzoltoDatum"), "2031.05.01.");

    const int before = h.seam().beeps();
    // Down would go to an earlier day, further from the first allowed one. The picker beeps and
    // keeps the stored date instead of jumping to the limit.
    h.press("DTPicker4", Qt::Key_Down);
    EXPECT_EQ(h.seam().beeps() - before, 1) << "stepping further out of the range is refused";
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker4")->text(), "1999.06.01.");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, EmptyPickerCalendarOpensOnThisMonthInHungarian) {
    addVehicle(1, "AAA");
    open();
    auto* picker = h.find<ui::BoundDatePicker>("DTPicker2");
    ASSERT_TRUE(picker->isNull());
    // A date edit with a popup calendar is drawn as a combo box, so the style is asked for the
    // arrow of an editable combo box of the picker's size and state. That gives the spot to click
    // under whatever style the tests run.
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxArrow, picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar && calendar->isVisible());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    EXPECT_EQ(calendar->locale().standaloneMonthName(1), "január");
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_TRUE(picker->isNull()) << "opening the calendar picks nothing";
    // The popup is a window of its own and has to be closed before the form beneath it is left.
    calendar->window()->hide();
    leave();
}

TEST_F(VehicleRegisterFieldsTest, MenuShortcutsWinOverTheBoxesEditingKeys) {
    addVehicle(1, "AAA", "Opel");
    GKTorzsFormX& window = open();
    auto* type = h.find<QLineEdit>("Text2");
    // The cursor goes to the end of "Opel" first, so a box that treated Ctrl+U as its own editing
    // key would have text to clear.
    h.press("Text2", Qt::Key_End);
    h.press("Text2", Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(window.dataControl("JarmuvekData")->recordset()->recordCount(), 2)
        << "Ctrl+U is the menu's new vehicle";
    // Read from the table by key, because the window has moved on to the new vehicle by now.
    EXPECT_EQ(h.column("Vantor.nlb", "select GkTipus from Jarmuvek where recordID = 1", "GkTipus"),
              QStringList{"Opel"}) << "the box of the first vehicle was not cleared";
    EXPECT_EQ(current(window, "recordID"), "2");
    h.type("Text2", "Volvo");
    ASSERT_EQ(type->text(), "Volvo");
    h.press("Text2", Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(type->text(), "Volvo") << "a key no menu item claims keeps its editing meaning";
    // Queued ahead because leaving with the new vehicle in the list raises a question.
    h.seam().answer(NoticeAnswer::No);
    leave();
}

TEST_F(VehicleRegisterFieldsTest, PlateQuickSearchMovesAndKeepsTheLastFind) {
    addVehicle(1, "ABC111");
    addVehicle(2, "XYZ222");
    addVehicle(3, "XYA333");
    GKTorzsFormX& window = open();
    // Vehicle 3 is current after opening and also starts with XY. Landing on 2 shows that the
    // search takes the first match in the list and does not stay where it is.
    h.type("Text21", "XY");
    EXPECT_EQ(ui::backColor(h.find<QLineEdit>("Text21")), QColor(192, 192, 255))
        << "the quick search keeps its colour while it has the focus";
    EXPECT_EQ(current(window, "recordID"), "2");
    // The key is added to the text in the box, so the search is now for XYQ.
    h.type("Text21", "Q");
    EXPECT_EQ(current(window, "recordID"), "2") << "no plate goes on with XYQ";
    h.focus("Text2");
    EXPECT_EQ(text("Text21"), "") << "leaving empties the box";
    EXPECT_EQ(current(window, "recordID"), "2");
    leave();
}

TEST_F(VehicleRegisterFieldsTest, OwnerPicksFromPartnersAndCustomers) {
    // Two partners share a name but not an id, so a choice can only be told apart by its place in
    // the list. Alfa is added last and must still come first, since the list is ordered by name.
    addRow("beraktar", {{"BerNev", Value::text("Kovács")}, {"recordID", Value::int32(11)}});
    addRow("beraktar", {{"BerNev", Value::text("Kovács")}, {"recordID", Value::int32(12)}});
    addRow("beraktar", {{"BerNev", Value::text("Alfa")}, {"recordID", Value::int32(13)}});
    addVehicle(1, "AAA");
    GKTorzsFormX& window = open();
    auto* owners = h.find<QComboBox>("Combo1");
    ASSERT_EQ(owners->count(), 3);
    EXPECT_EQ(owners->itemText(0), "Alfa");
    EXPECT_EQ(owners->currentText(), "") << "no partner shows as if it were the owner";

    // Stands in for a user choosing a customer: the action fills the hand-over values in the modal
    // window and closes it, and the vehicle register reads them afterwards.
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
    EXPECT_EQ(owners->currentText(), "") << "an activation shows no partner either";

    const int before = h.seam().beeps();
    h.press("Combo1", Qt::Key_K);
    EXPECT_EQ(h.seam().beeps() - before, 1) << "no typing in the owner list";
    // The pick goes by list index: 0 is Alfa, 1 is the Kovács with id 11 and 2 the one with id 12.
    // A lookup by name could not give both ids.
    window.ownerFromPartners(2);  // the second "Kovács"
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "PartnerNeve"), "Kovács");
    EXPECT_EQ(current(window, "PartnerID"), "12");
    window.ownerFromPartners(1);
    h.trigger("Mentes");
    EXPECT_EQ(current(window, "PartnerID"), "11");

    // The values from the first visit, with id 12, have not been reset by the test. The owner
    // staying at 11 shows that they are not applied a second time.
    h.whenShown("CimzettForm", [&](ui::Window& customers) { h.closeBox(customers); });
    h.click("Command2");
    h.settle();
    EXPECT_EQ(current(window, "PartnerID"), "11") << "closed without a hand-over";
    h.trigger("Kilepes");
}

// Copy 2 stores another owner while copy 1 still shows the old one: copy 1's pick from the
// partner list is taken back with the layer's word, the box and the list show the owner as
// stored, and copy 2 can edit the vehicle at once.
TEST_F(VehicleRegisterFieldsTest, AnOwnerPickOverAnotherCopysOwnerIsTakenBack) {
    addRow("beraktar", {{"BerNev", Value::text("Alfa")}, {"recordID", Value::int32(13)}});
    addRow("beraktar", {{"BerNev", Value::text("Béta")}, {"recordID", Value::int32(14)}});
    addVehicle(1, "AAA");
    GKTorzsFormX& window = open();
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    auto other = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
    // Copy 2 writes after copy 1 has read the vehicle, so copy 1's pick is based on an owner that
    // is no longer stored.
    ASSERT_TRUE(other && other->edit().ok());
    ASSERT_TRUE(other->setField("PartnerNeve", Value::text("Béta")).ok());
    ASSERT_TRUE(other->setField("PartnerID", Value::int32(14)).ok());
    ASSERT_TRUE(other->update().ok());

    auto* owners = h.find<QComboBox>("Combo1");
    h.seam().answer(NoticeAnswer::Ok);
    // The list is really moved to Alfa before the handler runs, so the "Béta" expected later
    // proves that it was set back.
    owners->setCurrentIndex(0);
    window.ownerFromPartners(0); // "Alfa"
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(text("Text13"), "Béta");
    EXPECT_EQ(owners->currentText(), "Béta") << "the list shows the owner as stored";
    // An edit by copy 2 would fail if the refused pick had left the row locked. It is cancelled at
    // once and changes nothing.
    EXPECT_TRUE(other->edit().ok()) << "the vehicle is free for copy 2";
    ASSERT_TRUE(other->cancelUpdate().ok());
    EXPECT_EQ(current(window, "PartnerID"), "14");
    h.trigger("Kilepes");
}

// Copy 1 picks Alfa from the owner list and stores it; copy 2 then stores Béta. Copy 1's next
// change reads the vehicle again: the owner box and the list both show Béta, and a pick over
// it is taken back to Béta in both.
TEST_F(VehicleRegisterFieldsTest, TheOwnerListFollowsTheOwnerTheBoxShows) {
    addRow("beraktar", {{"BerNev", Value::text("Alfa")}, {"recordID", Value::int32(13)}});
    addRow("beraktar", {{"BerNev", Value::text("Béta")}, {"recordID", Value::int32(14)}});
    addVehicle(1, "AAA");
    GKTorzsFormX& window = open();
    auto* owners = h.find<QComboBox>("Combo1");
    owners->setCurrentIndex(0);
    window.ownerFromPartners(0);
    // Stored first, so that copy 1 has no change of its own pending when copy 2 writes the new
    // owner.
    h.trigger("Mentes");
    ASSERT_EQ(current(window, "PartnerID"), "13");
    ASSERT_EQ(owners->currentText(), "Alfa");

    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    auto other = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
    ASSERT_TRUE(other && other->edit().ok());
    ASSERT_TRUE(other->setField("PartnerNeve", Value::text("Béta")).ok());
    ASSERT_TRUE(other->setField("PartnerID", Value::int32(14)).ok());
    ASSERT_TRUE(other->update().ok());

    // The first key starts an edit, and that reads the vehicle again. No notice comes, since copy
    // 1 has not touched the owner; the boxes simply take over what copy 2 stored.
    h.type("Text2", "X");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(text("Text13"), "Béta");
    EXPECT_EQ(owners->currentText(), "Béta") << "not the partner picked before";
    h.trigger("Mentes");
    // Still 14 after copy 1's save: storing the typed text did not write the earlier owner, 13,
    // back over copy 2's.
    EXPECT_EQ(current(window, "PartnerID"), "14");
    h.trigger("Kilepes");
}

TEST_F(VehicleRegisterFieldsTest, PromptedSearchesWrapAndWarn) {
    addVehicle(1, "AB1");
    addVehicle(2, "CD2", "Volvo");
    addVehicle(3, "AB3");
    GKTorzsFormX& window = open();
    // Lower case must find upper-case plates. The current vehicle, AB3, matches as well, but the
    // search goes on from the row after it and so reaches AB1 at the top.
    h.seam().answerInput(QString("ab"));
    h.trigger("FrszKeres");
    EXPECT_EQ(current(window, "recordID"), "1") << "wraps to the top from the last row";
    EXPECT_EQ(window.searchCriteria(), "[GkFrsz] like \"ab*\"");
    h.seam().answerInput(QString("vol"));
    h.trigger("GKtipusKeres");
    EXPECT_EQ(current(window, "recordID"), "2");
    EXPECT_EQ(window.searchCriteria(), "[GkTipus] like \"vol*\"");
    // An empty optional means the box was cancelled, which differs from an empty text being
    // entered. The criteria of the last search stay in place.
    h.seam().answerInput(std::nullopt);
    h.trigger("GKtipusKeres");
    EXPECT_EQ(window.searchCriteria(), "[GkTipus] like \"vol*\"") << "a cancelled box builds none";
    // No vehicle has this driver, so after the warning the list stands on the first vehicle and
    // not on number 2, where the search began.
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
    // A reference to the shared values, so the checks after the second opening see what the window
    // has changed since.
    ProgramValues& values = programValues();
    EXPECT_EQ(values.HandOverDone, 1);
    EXPECT_EQ(values.HandedPlate, "AAA");
    EXPECT_EQ(values.HandedName, "Tulaj");
    EXPECT_EQ(values.HandedId, 1);

    // Added last, so it is current at the next opening. It has no type, and the Yes queued below
    // lets the window delete it on the way out.
    addVehicle(2, "BBB", "");
    GKTorzsFormX& window = open();
    EXPECT_EQ(values.HandOverDone, 0) << "cleared at activation";
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Valaszt");
    EXPECT_FALSE(window.isLoaded());
    // The plate stays behind after the withdrawal, so a receiver must look at HandOverDone before
    // it uses the other handed values.
    EXPECT_EQ(values.HandedPlate, "BBB");
    EXPECT_EQ(values.HandOverDone, 0) << "the handed vehicle was deleted: withdrawn";
    EXPECT_EQ(h.column("Vantor.nlb", "Jarmuvek", "GkFrsz"), QStringList{"AAA"});
}

} // namespace
} // namespace vantor::registers::vehicletest
