/*
 * Runs the vehicle register's print commands in an open window and checks the sheets shown, the
 * vehicle left current and the list left behind. Each test adds its rows, opens the register,
 * calls drive() with the buttons to press and then triggers a command. The hook set by drive()
 * answers the sheets while the command runs and fills sheets, so the expectations follow the
 * trigger. A test with several runs empties sheets between them, as drive() does not.
 */
#include "VehicleRegisterTestSupport.h"

#include "Legibility.h"

#include "ui/PrintModal.h"
#include "ui/PrintPageWindow.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

// Drives the data sheets: records each sheet's lines and presses the scripted button on it.
class VehicleRegisterPrintTest : public VehicleRegisterFixture {
protected:
    struct Sheet {
        QString plate;
        QStringList lines;
    };

    // buttons: one entry a sheet, "Tovább", "Nyomtat" (then "Tovább") or "Mégse".
    void drive(QStringList buttons) {
        m_buttons = buttons;
        // make_unique builds the new hook before the assignment destroys the old one, so without
        // this reset the two would overlap.
        m_hook.reset();  // hooks nest: the old one goes first
        m_hook = std::make_unique<ui::PrintModalHook>([this](QDialog& page) {
            Sheet sheet;
            // With no label missing, lines[i] is Label(i + 3): lines[5] is Label8 and lines[16] is
            // Label19. A missing label is skipped, which shifts the later ones down.
            for (int n = 3; n <= 19; ++n)
                if (page.findChild<QLabel*>(QStringLiteral("Label%1").arg(n)))
                    sheet.lines << static_cast<ui::PrintPageWindow&>(page).labelText(
                        QStringLiteral("Label%1").arg(n));
            if (onSheet)
                onSheet(page);
            // Takes what follows the first ": ", so "Forgalmi rendszám: ABC123" gives "ABC123".
            sheet.plate = sheet.lines.value(0).section(": ", 1);
            sheets.push_back(sheet);
            // A used-up script answers "Tovább", so drive({}) accepts a run however many sheets it
            // has.
            const QString button =
                m_buttons.isEmpty() ? QStringLiteral("Tovább") : m_buttons.takeFirst();
            auto press = [&page](const char* name) {
                page.findChild<QAbstractButton*>(QLatin1String(name))->click();
            };
            // "Nyomtat" takes two clicks on the same sheet: Command2 here, then Command1 below.
            if (button == QLatin1String("Nyomtat"))
                press("Command2");
            press(button == QStringLiteral("Mégse") ? "Command3" : "Command1");
        });
    }

    QStringList plates() const {
        QStringList out;
        for (const Sheet& sheet : sheets)
            out << sheet.plate;
        return out;
    }

    std::vector<Sheet> sheets;
    std::function<void(QDialog&)> onSheet; // runs on each sheet before its button
    QStringList m_buttons;
    // Declared last so that it is destroyed first: its callback uses the members above.
    std::unique_ptr<ui::PrintModalHook> m_hook;
};

// addVehicle leaves out an empty type, so the sheet meets unset fields: text and dates print
// nothing after the caption, the CASCO amount prints 0. The second vehicle makes the move at the
// end of the run visible.
TEST_F(VehicleRegisterPrintTest, CurrentSheetLinesWithEmptyValues) {
    addVehicle(1, "ABC123", "",
               {{"FogyasztásLiter100", Value::real(7.5)},
                {"MuszakiVizsgaDatum", day(QDate(2025, 3, 7))}});
    addVehicle(2, "LAST");
    GKTorzsFormX& window = open();
    h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
    drive({"Nyomtat"});
    h.trigger("AktLapNyom");
    ASSERT_EQ(sheets.size(), 1u);
    const QStringList& lines = sheets[0].lines;
    EXPECT_EQ(lines[0], "Forgalmi rendszám: ABC123");
    EXPECT_EQ(lines[1], "Típus: ");
    EXPECT_EQ(lines[2], "Forgalomba helyezve: ") << "an empty date prints empty";
    EXPECT_EQ(lines[5], "Fogyasztás (liter/100 km): 7,5");
    EXPECT_EQ(lines[7], "Utolsó szerviz dátuma: ");
    EXPECT_EQ(lines[11], "Műszaki vizsga lejárat dátuma: 2025.03.07.");
    EXPECT_EQ(lines[13], "CASCO havi díja: 0");
    EXPECT_EQ(lines[16], "Kiadva: " + formatDate(todaySerial()));
    // One printout for two clicks: the "Tovább" after "Nyomtat" does not print again.
    EXPECT_EQ(h.seam().printed().size(), 1);
    EXPECT_EQ(current(window, "GkFrsz"), "LAST") << "the end step: the last vehicle";
    h.trigger("Kilepes");
}

// labelText() must give the full value even where the label on the page wraps it or cuts it with
// "…".
TEST_F(VehicleRegisterPrintTest, LongValuesStayClearOfTheRulesAndReadable) {
    const QString driver = QStringLiteral(
        "Dr. Szentgyörgyváry-Kisfaludy Bertalan Zsigmond Ferenc, a Kecskeméti Fuvarozó és "
        "Szállítmányozó Kft.");
    const QString type = QStringLiteral("Mercedes-Benz Actros 1845 LS");
    addVehicle(1, "ABC123", type, {{"GkVezetoNeve", Value::text(driver)}});
    open();
    QStringList faults;
    QStringList smallTexts;
    QString shownDriver;
    onSheet = [&](QDialog& page) {
        faults = test::printPageFaults(&page);
        // Label2 is exempt from the 7 point minimum. pointSizeF() is -1 for a font sized in
        // pixels, so such a label would be listed too.
        for (const QLabel* label : page.findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->objectName() != "Label2" &&
                label->font().pointSizeF() < 7)
                smallTexts << label->objectName();
        shownDriver = page.findChild<QLabel*>("Label9")->text().replace('\n', ' ');
    };
    drive({"Tovább"});
    h.trigger("AktLapNyom");
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].lines[6], "Járművezető neve: " + driver) << "the page keeps the value";
    EXPECT_EQ(sheets[0].lines[1], "Típus: " + type);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(smallTexts.isEmpty()) << smallTexts.join(' ').toStdString();
    // A cut text must still be a beginning of the value: chopped(1) drops the "…" and trimmed() a
    // space before it.
    if (shownDriver.endsWith(QStringLiteral("…")))
        EXPECT_TRUE(("Járművezető neve: " + driver).startsWith(shownDriver.chopped(1).trimmed()))
            << shownDriver.toStdString();
    else
        EXPECT_EQ(shownDriver.simplified(), "Járművezető neve: " + driver) << "whole, wrapped";
    h.trigger("Kilepes");
}

// Each case is checked twice: right after the command, where the current vehicle depends on how
// the run ended, and after h.settle(), where it is P4 in every case.
TEST_F(VehicleRegisterPrintTest, EachWayARunEndsLeavesAVehicleCurrent) {
    struct Case {
        const char* name;
        // Zero-based: row 1 is P2 and row 3 is P4.
        int startRow;
        const char* command;
        QStringList buttons;
        QStringList shown;
        const char* current;
    };
    const Case cases[] = {
        {"current sheet accepted: the end step's last vehicle", 1, "AktLapNyom", {"Tovább"},
         {"P2"}, "P4"},
        {"current sheet cancelled: it stays", 1, "AktLapNyom", {"Mégse"}, {"P2"}, "P2"},
        {"run to the end: the last vehicle", 1, "AktLapTolMindNyom", {}, {"P2", "P3", "P4"},
         "P4"},
        {"cancelled on the second sheet: its vehicle", 1, "AktLapTolMindNyom",
         {"Tovább", "Mégse"}, {"P2", "P3"}, "P3"},
        {"started and cancelled on the last vehicle", 3, "AktLapTolMindNyom", {"Mégse"}, {"P4"},
         "P4"},
        {"started on the last vehicle, accepted", 3, "AktLapTolMindNyom", {"Tovább"}, {"P4"},
         "P4"},
    };
    for (int key = 1; key <= 4; ++key)
        addVehicle(key, QStringLiteral("P%1").arg(key));
    GKTorzsFormX& window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets.clear();
        // A run may read the list again, which replaces the set: take it afresh each time.
        Recordset* set = window.dataControl("JarmuvekData")->recordset();
        ASSERT_TRUE(set->moveTo(c.startRow));
        drive(c.buttons);
        h.action(c.command)->trigger();
        EXPECT_EQ(plates(), c.shown);
        // Has to be read before h.settle(), which would turn P2 and P3 into P4 and hide the
        // difference between the cases.
        EXPECT_EQ(current(window, "GkFrsz"), c.current) << "as the run leaves it";
        h.settle();
        EXPECT_EQ(current(window, "GkFrsz"), "P4") << "the activation after the sheets";
        EXPECT_FALSE(window.showsArchive());
    }
    // After "Mégse" on the last vehicle the boxes still edit that vehicle.
    h.find<QLineEdit>("Text2")->setText("Skoda");
    h.trigger("Mentes");
    EXPECT_EQ(h.column("Vantor.nlb", "select GkTipus from Jarmuvek where recordID = 4", "GkTipus"),
              QStringList{"Skoda"});
    h.trigger("Kilepes");
}

// A vehicle is due when its date lies at least MotWarningDays back. With 30, OLD (40 days) and
// EXACT (30, the boundary) are due, while RECENT (10) and NODATE are not. The list is checked
// after a cancelled run and after one with nothing to print.
TEST_F(VehicleRegisterPrintTest, InspectionRunSelectsDueVehiclesAndAlwaysRestoresTheList) {
    programValues().MotWarningDays = 30;
    addVehicle(1, "OLD", "Opel", {{"MuszakiVizsgaDatum", daysFromToday(-40)}});
    addVehicle(2, "RECENT", "Opel", {{"MuszakiVizsgaDatum", daysFromToday(-10)}});
    addVehicle(3, "EXACT", "Opel", {{"MuszakiVizsgaDatum", daysFromToday(-30)}});
    addVehicle(4, "NODATE");
    GKTorzsFormX& window = open();
    drive({"Mégse"});
    h.trigger("MuszakiKell");
    EXPECT_EQ(plates().size(), 1);
    // Runs the window's own record source as a query: 4 rows mean that no selection is left in it.
    EXPECT_EQ(h.column("Vantor.nlb", window.vehicles().recordSource(), "recordID").size(), 4)
        << "the full list is back after Mégse";
    EXPECT_EQ(current(window, "GkFrsz"), "NODATE");

    sheets.clear();
    drive({});
    h.trigger("MuszakiKell");
    QStringList due = plates();
    due.sort();
    EXPECT_EQ(due, QStringList({"EXACT", "OLD"}));

    // The oldest date is 40 days back, so with 100 nothing is due and a notice replaces the
    // sheets.
    programValues().MotWarningDays = 100;
    sheets.clear();
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("MuszakiKell");
    EXPECT_TRUE(sheets.empty());
    EXPECT_EQ(h.seam().notices().back().text, "Nincs nyomtatandó adat!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Exclamation);
    EXPECT_EQ(window.vehicles().recordSource(), GKTorzsFormX::kLiveSource);
    h.trigger("Kilepes");
}

// The two tables hold different plates, so the sheet tells which list was printed. The run also
// ends the archive view, leaving the live vehicle current.
TEST_F(VehicleRegisterPrintTest, ArchiveViewPrintsArchivedVehiclesAndEndsOnTheLiveList) {
    addVehicle(1, "LIVE");
    addRow("JarmuvekArchiv", {{"recordID", Value::int32(5)}, {"GkFrsz", Value::text("GONE")},
                              {"GkTipus", Value::text("Lada")}});
    GKTorzsFormX& window = open();
    h.trigger("ArchivumA");
    drive({});
    h.trigger("AktLapNyom");
    EXPECT_EQ(plates(), QStringList{"GONE"});
    EXPECT_FALSE(window.showsArchive());
    EXPECT_EQ(current(window, "GkFrsz"), "LIVE");
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::registers::vehicletest
