#include "DemoRows.h"
#include "Legibility.h"
#include "WindowHarness.h"

#include "Form1.h"
#include "GKTorzsFormX.h"
#include "ProgramWindows.h"

#include "ui/Window.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Test names and failures show a window's name as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace vantor::test {
namespace {

// Answers every question with its most harmless button and every input box with Cancel, so
// that any window can be opened and looked at whatever it asks on the way; before each answer
// it lets the test look at the window that asks (it may close itself after the answer).
class HarmlessSeam : public ScriptedSeam {
public:
    std::function<void()> beforeAnswer = [] {};

    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override {
        beforeAnswer();
        switch (notice.buttons) {
        case ui::NoticeButtons::Ok:
            return ui::NoticeAnswer::Ok;
        case ui::NoticeButtons::YesNo:
            return ui::NoticeAnswer::No;
        default:
            return ui::NoticeAnswer::Cancel;
        }
    }
};

QStringList programWindowNames() {
    registerProgramWindows();
    return ui::WindowRegistry::instance().classNames();
}

// The faults of a window opened as the program opens it, and of every window it opens on the
// way; with demo rows the grids have values to show.
QStringList faultsOfWindow(const QString& name, bool demoRows) {
    registerProgramWindows();
    WindowHarness harness;
    if (demoRows)
        loadDemoRows();
    HarmlessSeam seam;
    QStringList faults;
    harness.registry().setModalShownHook([&](ui::Window& shown) {
        faults << legibilityFaults(shown.form());
        shown.unload();
    });
    ui::Window* window = harness.registry().window(name);
    if (!window)
        return {name + QStringLiteral(": not registered")};
    bool looked = false;
    auto lookOnce = [&] {
        if (looked || !window->isVisible())
            return;
        looked = true;
        faults << legibilityFaults(window->form());
    };
    seam.beforeAnswer = lookOnce;
    window->show();
    harness.settle();
    lookOnce();
    if (!looked)
        faults << name + QStringLiteral(": did not open");
    harness.registry().reset();
    return faults;
}

class EveryWindow : public ::testing::TestWithParam<QString> {};

// Each window of the program, opened on a fresh data folder and on one with the demo rows:
// every text, heading and value shown whole, every control inside the client area, the window
// whole on a 1280x1024 screen; so is every window it opens on the way.
TEST_P(EveryWindow, ShowsEveryTextWholeInsideItsClientArea) {
    const QStringList faults = faultsOfWindow(GetParam(), false);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryWindow, ShowsTheDemoRowsWhole) {
    const QStringList faults = faultsOfWindow(GetParam(), true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, EveryWindow, ::testing::ValuesIn(programWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

// The client area keeps the size the layout gives it: the menu bar is added to the window.
TEST(WindowFrame, MenuBarIsAddedAboveTheDesignedClientArea) {
    registerProgramWindows();
    WindowHarness harness;
    HarmlessSeam seam;
    ui::Window* window = harness.registry().window(QStringLiteral("GKTorzsFormX"));
    window->show();
    harness.settle();
    QMainWindow* form = window->form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->menuWidget(), nullptr);
    EXPECT_EQ(form->centralWidget()->size(), QSize(994, 725));
    EXPECT_GE(form->centralWidget()->y(), form->menuWidget()->height());
    harness.registry().reset();
}

// The calculator's result box shows a large cost whole, leading digits included, up to the
// largest cost it shows at all.
TEST(Calculator, ShowsALargeCostWhole) {
    registerProgramWindows();
    WindowHarness harness;
    harness.open(QStringLiteral("VantorForm"));
    struct Case {
        const char* price;
        const char* distance;
        const char* leading;
    } cases[] = {
        {"650", "32000", "2"},
        {"650", "100000000", "6"},
        {"70000000000000,07", "10", "70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        for (const char* box : {"TxtBenzinar", "TxtFogyasztas", "TxtTavolsag"})
            harness.find<QLineEdit>(QString::fromLatin1(box))->clear();
        harness.type(QStringLiteral("TxtFogyasztas"), QStringLiteral("10"));
        harness.type(QStringLiteral("TxtTavolsag"), QString::fromLatin1(c.distance));
        harness.type(QStringLiteral("TxtBenzinar"), QString::fromLatin1(c.price));
        const QString shown = harness.find<QLineEdit>(QStringLiteral("TxtEredmeny"))->text();
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.leading))) << shown.toStdString();
        const QStringList faults = legibilityFaults(harness.current()->form());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    harness.registry().reset();
}

TEST(TablfixWindow, ShowsEveryTextWhole) {
    DataFolder folder;
    tablfix::Form1 window;
    window.show();
    QApplication::processEvents();
    const QStringList faults = legibilityFaults(&window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(DataSheet, ShowsItsTitleAndCaptionsWhole) {
    registers::GKTorzsNyomFormX page;
    page.show();
    QApplication::processEvents();
    const QStringList faults = legibilityFaults(&page);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vantor::test
