/*
 * Runs a table repair through its window and checks that its label texts can be read whole. Each
 * overridden operation of the window goes through one helper, which looks at the window during and
 * after the operation and gathers status texts and legibility faults in two sets. The test drives
 * a scripted run, adds a waiting state by hand, and only then compares the two sets.
 */
#include "DataFolder.h"
#include "Legibility.h"
#include "ScriptedSeam.h"

#include "Form1.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace vantor::test {
namespace {

// Tablfix's window that looks at itself whenever a run shows something: at once after each
// operation, and from within the events an operation lets through (where a passing text such as
// "Adatbázis másolása..." stands).
class LookedAtForm1 : public tablfix::Form1 {
public:
    using Form1::Form1;

    std::set<QString> faults;
    std::set<QString> statusTexts;

    void BeginRun(int count) override {
        look([&] { Form1::BeginRun(count); });
    }
    void ShowFile(const QString& entry) override {
        look([&] { Form1::ShowFile(entry); });
    }
    void ShowWaiting() override {
        look([&] { Form1::ShowWaiting(); });
    }
    void BeginTables(int count) override {
        look([&] { Form1::BeginTables(count); });
    }
    void ShowTable(const QString& name) override {
        look([&] { Form1::ShowTable(name); });
    }
    void ShowCopying() override {
        look([&] { Form1::ShowCopying(); });
    }
    void ClearStatus() override {
        look([&] { Form1::ClearStatus(); });
    }
    void EndFile() override {
        look([&] { Form1::EndFile(); });
    }

private:
    // The timer is queued before the operation starts, so it fires in the middle if the operation
    // lets events through. The direct look afterwards catches the text that the operation leaves
    // standing.
    template <typename Operation> void look(Operation operation) {
        QTimer::singleShot(0, this, [this] { lookNow(); });
        operation();
        lookNow();
    }
    void lookNow() {
        statusTexts.insert(findChild<QLabel*>(QStringLiteral("Label1"))->text());
        for (const QString& fault : legibilityFaults(this))
            faults.insert(fault);
    }
};

TEST(TablfixWindow, ShowsEveryTextWholeWhileItRuns) {
    DataFolder folder;
    ScriptedSeam seam;
    seam.answer(ui::NoticeAnswer::Ok);
    tablfix::RepairSettings settings;
    settings.templateFolder = DataFolder::templateDir();
    LookedAtForm1 window(settings);
    window.show();

    window.Command1Click();
    // A file another program is writing.
    window.BeginRun(1);
    window.ShowWaiting();
    window.StopRun();

    // The sets must be equal, so an unexpected text fails as well as a missing one; order and
    // repeats do not count.
    EXPECT_EQ(window.statusTexts,
              std::set<QString>({"", "Adatok másolása...", "Adatbázis másolása...",
                                 "A fájl foglalt, várakozás..."}));
    QStringList faults(window.faults.begin(), window.faults.end());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vantor::test
