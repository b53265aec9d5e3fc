#include "VehicleRegisterTestSupport.h"

#include <QLineEdit>

namespace vantor::registers::vehicletest {
namespace {

using ui::NoticeAnswer;

// The consumption box holds "10,9,1", which its field cannot hold: every command that stores
// first stops with the layer's one message and keeps the typing.
class VehicleRegisterTypingTest : public VehicleRegisterFixture {
protected:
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
    void expectOneFieldMessage(size_t before) {
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_TRUE(h.seam().notices().back().text.contains("FogyasztásLiter100"))
            << h.seam().notices().back().text.toStdString();
    }
    // Leaves the window without the typing.
    void leave(GKTorzsFormX& window) {
        h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Yes);
        h.closeBox(window);
        EXPECT_FALSE(window.isLoaded());
    }
};

TEST_F(VehicleRegisterTypingTest, NewVehicleTellsWhyTheTypingCannotBeStored) {
    GKTorzsFormX& window = openTyped();
    for (const bool shortcut : {false, true}) {
        SCOPED_TRACE(shortcut ? "Ctrl+U" : "Új adat");
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        if (shortcut)
            h.press("Text4", Qt::Key_U, Qt::ControlModifier);
        else
            h.trigger("GKUjadat");
        expectOneFieldMessage(before);
        EXPECT_EQ(typed(), "10,9,1");
        EXPECT_EQ(current(window, "recordID"), "1");
        EXPECT_EQ(keys(), QStringList({"1", "2"})) << "no vehicle is added";
    }
    leave(window);
}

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
        EXPECT_EQ(current(window, "recordID"), "1") << "the activation's move is skipped";
    }
    leave(window);
    EXPECT_EQ(keys(), QStringList({"1", "2"}));
}

} // namespace
} // namespace vantor::registers::vehicletest
