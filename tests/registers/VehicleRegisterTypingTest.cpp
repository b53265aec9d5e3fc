/*
 * Checks what the register does while a box holds text that its field cannot store. openTyped()
 * brings the window into that state, a command is run with an Ok queued for the message, and the
 * tests then compare the notices, the typing, the current row and the table. All commands of a
 * test share one window, so each has to leave the state as it found it for the next. leave() gets
 * rid of the typing at the end.
 */
#include "VehicleRegisterTestSupport.h"

#include <QLineEdit>

#include <functional>
#include <utility>
#include <vector>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

// The consumption box holds "10,9,1", which its field cannot hold: every command that stores
// first stops with the layer's one message and keeps the typing.
class VehicleRegisterTypingTest : public VehicleRegisterFixture {
protected:
    // The move to the first vehicle comes before the typing, which would get in its way. Starting
    // on key 1 of two also lets an unwanted move show up as key 2.
    GKTorzsFormX& openTyped() {
        addVehicle(1, "AAA");
        addVehicle(2, "BBB");
        GKTorzsFormX& window = open();
        h.find<ui::DataControl>("JarmuvekData")->moveFirstButton();
        h.find<QLineEdit>("Text4")->clear();
        h.type("Text4", "10,9,1");
        return window;
    }
    QString typed() { return h.find<QLineEdit>("Text4")->text(); }
    QStringList keys() {
        return h.column("Vantor.nlb", "select * from Jarmuvek order by recordID", "recordID");
    }
    // Exactly one new notice is allowed, and it must name the field. The ASSERT also guards back()
    // against an empty list, but it leaves only this helper, not the calling test.
    void expectOneFieldMessage(size_t before) {
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_TRUE(h.seam().notices().back().text.contains("FogyasztásLiter100"))
            << h.seam().notices().back().text.toStdString();
    }
    // Leaves the window without the typing.
    void leave(GKTorzsFormX& window) {
        // Both answers are queued before the close box is used, since the notices come up while it
        // runs. Unlike the "Kilepes" command, this way out must unload the window.
        h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
        h.closeBox(window);
        EXPECT_FALSE(window.isLoaded());
    }
};

// Every command that works on the vehicles stores the typing first and stops there with the
// layer's one message: nothing is asked, opened, printed, added or deleted, the typing stays.
TEST_F(VehicleRegisterTypingTest, EveryCommandStopsWhereTheTypingCannotBeStored) {
    GKTorzsFormX& window = openTyped();
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Mentés", [&] { h.trigger("Mentes"); }},
        {"OK", [&] { h.click("Command4"); }},
        {"Új adat", [&] { h.trigger("GKUjadat"); }},
        {"Ctrl+U", [&] { h.press("Text4", Qt::Key_U, Qt::ControlModifier); }},
        {"rendszám keresés", [&] { h.trigger("FrszKeres"); }},
        {"típus keresés", [&] { h.trigger("GKtipusKeres"); }},
        {"vezető keresés", [&] { h.trigger("GKVezetoKeres"); }},
        {"törlés", [&] { h.trigger("GKTorol"); }},
        {"aktuális lap", [&] { h.trigger("AktLapNyom"); }},
        {"aktuális laptól", [&] { h.trigger("AktLapTolMindNyom"); }},
        {"műszaki vizsga", [&] { h.trigger("MuszakiKell"); }},
        {"szerviz modul", [&] { h.trigger("SzervizModul"); }},
        {"archívum", [&] { h.trigger("ArchivumA"); }},
        {"A", [&] { h.click("Command11"); }},
        {"választ-átadás", [&] { h.trigger("Valaszt"); }},
        {"kilépés", [&] { h.trigger("Kilepes"); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        run();
        h.settle();
        expectOneFieldMessage(before);
        // No answer left over means that the message really took the queued Ok.
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        EXPECT_TRUE(window.isLoaded());
        EXPECT_FALSE(window.showsArchive());
        EXPECT_EQ(typed(), "10,9,1");
        EXPECT_EQ(current(window, "recordID"), "1");
        EXPECT_EQ(keys(), QStringList({"1", "2"}));
        EXPECT_EQ(programValues().HandOverDone, 0);
    }
    // Nothing in the loop resets these values, so one check after it covers all the commands.
    EXPECT_EQ(programValues().WorkshopVehicleId, 0) << "the workshop was not entered";
    EXPECT_TRUE(h.seam().printed().empty());
    EXPECT_TRUE(h.rows("Vantor.nlb", "JarmuvekArchiv").empty());
    leave(window);
}

// Help is the exception: it opens despite the typing, and the single message belongs to the return
// to the register. The callback closes the help window as soon as it is shown, so it must be
// registered before the command runs.
TEST_F(VehicleRegisterTypingTest, HelpOpensAndTheReturnKeepsTheTypingAndTellsOnce) {
    GKTorzsFormX& window = openTyped();
    for (const char* command : {"Segedlet", "Command12"}) {
        SCOPED_TRACE(command);
        bool shown = false;
        h.whenShown("HelpFormX", [&](ui::Window& help) {
            shown = true;
            h.closeBox(help);
        });
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        if (QString(command) == "Segedlet")
            h.trigger(command);
        else
            h.click(command);
        h.settle();
        EXPECT_TRUE(shown);
        expectOneFieldMessage(before);
        EXPECT_EQ(typed(), "10,9,1");
        // A completed activation would have gone to the last vehicle, key 2.
        EXPECT_EQ(current(window, "recordID"), "1") << "the activation's move is skipped";
    }
    leave(window);
    EXPECT_EQ(keys(), QStringList({"1", "2"}));
}

} // namespace
} // namespace vantor::registers::vehicletest
