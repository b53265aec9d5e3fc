/*
 * Drives the fuel cost window through the harness by typing into its three input boxes and reading
 * the result box. The expected cost is price times consumption per 100 km times distance, divided
 * by 100. One window serves a whole run of changes, so each value typed stays in force for the
 * following steps.
 */
#include "FuelCost.h"
#include "VantorForm.h"
#include "WindowHarness.h"

#include "ui/Colors.h"
#include "ui/InputRules.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace vantor::shell {
namespace {

class ShellWindowsCalculatorTest : public ::testing::Test {
protected:
    QLineEdit* box(const char* name) { return h.find<QLineEdit>(name); }
    QString result() { return box("TxtEredmeny")->text(); }
    // Empties a box and types the text into it key by key.
    void retype(const char* name, const QString& text) {
        box(name)->clear();
        h.type(name, text);
    }

    test::WindowHarness h;
};

TEST_F(ShellWindowsCalculatorTest, RecomputesOnEveryChange) {
    VantorForm& window = h.open<VantorForm>();
    EXPECT_EQ(result(), "");
    h.type("TxtBenzinar", "400");
    h.type("TxtFogyasztas", "7");
    EXPECT_EQ(result(), "") << "no distance yet";
    h.type("TxtTavolsag", "25");
    // 400 per litre, 7 litres per 100 km and 25 km give 400 * 7 * 25 / 100 = 700.
    EXPECT_EQ(result(), formatForint(700.0));
    h.type("TxtTavolsag", "0");
    // The 0 is appended to the 25 already in the box, so the distance becomes 250 and the cost
    // 7000.
    EXPECT_EQ(result(), formatForint(7000.0)) << "each key recomputes";

    struct Case {
        const char* box;
        const char* text;
        double cost; // < 0: the result stays as it was
    } cases[] = {
        {"TxtFogyasztas", "6,5", 6500.0},
        {"TxtFogyasztas", "6.5", 6500.0},
        {"TxtFogyasztas", "7.5", 7500.0},
        {"TxtFogyasztas", "0,4", 400.0},
        {"TxtFogyasztas", "7", 7000.0},
        {"TxtTavolsag", "", -1},
        {"TxtTavolsag", "-100", -1},
        {"TxtTavolsag", "250", 7000.0},
        {"TxtBenzinar", "0", -1},
        {"TxtBenzinar", "abc", -1},
        {"TxtBenzinar", "512,3", 8965.25},
    };
    // Order matters because the boxes keep their values from case to case. The last case still has
    // consumption 7 and distance 250, so 512.3 * 7 * 250 / 100 = 8965.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        // Read before retyping, since clearing the box is itself a change that could alter the
        // result.
        const QString before = result();
        retype(c.box, c.text);
        if (c.cost < 0)
            EXPECT_EQ(result(), before);
        else
            EXPECT_EQ(result(), formatForint(c.cost));
    }
    EXPECT_EQ(h.seam().beeps(), 0);
    EXPECT_TRUE(h.seam().notices().empty());

    h.click("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    h.open<VantorForm>();
    // Closing must not carry input over, so the reopened window starts with blank boxes.
    for (const char* name : {"TxtBenzinar", "TxtFogyasztas", "TxtTavolsag", "TxtEredmeny"})
        EXPECT_EQ(box(name)->text(), "") << name << " is empty on the next opening";
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(ShellWindowsCalculatorTest, InputBoxesTakeTheFocusColour) {
    h.open<VantorForm>();
    // The box that takes the focus as the window opens is left first.
    h.focus("Kilepes");
    for (const char* name : {"TxtBenzinar", "TxtFogyasztas", "TxtTavolsag"}) {
        SCOPED_TRACE(name);
        h.focus(name);
        EXPECT_EQ(ui::backColor(box(name)), ui::focusColor());
        h.focus("Kilepes");
        EXPECT_EQ(ui::backColor(box(name)), ui::restColor(ui::HighlightKind::Normal));
    }
    EXPECT_FALSE(box("TxtEredmeny")->isEnabled());
    EXPECT_TRUE(box("TxtEredmeny")->isReadOnly());
}

} // namespace
} // namespace vantor::shell
