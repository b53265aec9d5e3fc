/*
 * Runs the repair window and the program's entry point with nobody at the screen. The window tests
 * drive Form1 by key presses or direct calls; the entry tests call Main with an argument list and
 * check its exit status. Where a notice is expected, the test first queues the answer on a
 * ScriptedSeam, then reads back the recorded notices, beeps or pointer state. DataFolder gives a
 * run its folder, and realTemplates the settings that name the template folder.
 */
#include "Form1.h"
#include "PictureButton.h"
#include "TablfixMain.h"
#include "TablfixTestSupport.h"

#include "DataFolder.h"
#include "ScriptedSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tablfix::test {
namespace {

using vantor::test::DataFolder;
using vantor::test::ScriptedSeam;
using vantor::ui::NoticeAnswer;
using vantor::ui::NoticeButtons;
using vantor::ui::NoticeIcon;

const QString kQuestionTitle = QStringLiteral("Hiba! Folytatás esetén adatsérülés lehet!");

RepairSettings realTemplates() {
    RepairSettings settings;
    settings.templateFolder = DataFolder::templateDir();
    return settings;
}

// Reports a missing widget and returns null instead of ending the test, since gtest's ASSERT
// macros need a void function.
template <typename T> T* child(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(Form1Test, aRunEndsWithItsMessageAndTheWindowIdle) {
    DataFolder folder(false);
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::Ok);
    Form1 window(realTemplates());
    window.show();

    // The checks follow without waiting for events, so the whole run, closing notice included, has
    // to finish inside this key press.
    QTest::keyClick(&window, Qt::Key_Return);

    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_EQ(seam.notices()[0].text, "Karbantartás vége!");
    EXPECT_EQ(seam.notices()[0].title, "Tablfix");
    EXPECT_EQ(seam.notices()[0].icon, NoticeIcon::Information);
    EXPECT_EQ(seam.beeps(), 1);
    EXPECT_FALSE(seam.busyPointer());
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(child<QLabel>(window, "l1")->text(), "Adatbázis :betarol.mdb");
    EXPECT_EQ(child<QProgressBar>(window, "pb1")->value(), 11);
    EXPECT_EQ(child<QProgressBar>(window, "pb1")->maximum(), 11);
    EXPECT_TRUE(child<QLabel>(window, "Label1")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>(window, "Command1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, "Command2")->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("betarol.mdb")));
}

TEST(Form1Test, aBusyWindowRefusesToClose) {
    DataFolder folder(false);
    ScriptedSeam seam;
    Form1 window(realTemplates());
    window.show();
    // Sets the busy state without repairing anything, so the refusals below come from that state
    // alone.
    window.BeginRun(11);
    EXPECT_TRUE(seam.busyPointer());

    window.close();
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(seam.notices().empty()); // Enter started no run

    // The Escape that was ignored above has to close the window now, which shows that the refusal
    // ends with the run.
    window.StopRun();
    EXPECT_FALSE(seam.busyPointer());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(Form1Test, theWindowAndItsButtonsHavePicturesOfTheirOwn) {
    Form1 window;
    EXPECT_FALSE(window.windowIcon().isNull());
    for (const char* name : {"Command1", "Command2"}) {
        SCOPED_TRACE(name);
        auto* button = child<PictureButton>(window, name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(drawnPicture(button->picture()).isNull());
    }
}

TEST(Form1Test, theErrorQuestionDefaultsToNoAndKeepsTheRunBusy) {
    ScriptedSeam seam;
    // Answers are used up in order: No makes the first AskContinue return false, Yes makes the
    // second return true.
    seam.answer(NoticeAnswer::No).answer(NoticeAnswer::Yes);
    Form1 window;
    window.BeginRun(11);

    EXPECT_FALSE(window.AskContinue("Fájlrendszer", "A(z) vantor.nlb nem helyezhető át"));
    EXPECT_TRUE(window.AskContinue("Fájlrendszer", "másik"));

    const vantor::ui::Notice& question = seam.notices().at(0);
    EXPECT_EQ(question.title, kQuestionTitle);
    EXPECT_EQ(question.text,
              "Fájlrendszer\nA(z) vantor.nlb nem helyezhető át\nFolytatja a futtatást?");
    EXPECT_EQ(question.icon, NoticeIcon::Critical);
    EXPECT_EQ(question.buttons, NoticeButtons::YesNo);
    EXPECT_EQ(question.defaultButton, NoticeAnswer::No);
    // One beep for each of the two questions; neither answer, not even No, ends the busy state.
    EXPECT_EQ(seam.beeps(), 2);
    EXPECT_TRUE(seam.busyPointer());
    EXPECT_TRUE(window.Busy());
}

TEST(Form1Test, aRunWithRowsLeftOutSaysSoAndWhere) {
    DataFolder folder;
    // The DROP needs an existing table, so this alters the file DataFolder supplied. The new table
    // has only the column Egyeb, and its one row is what the run has to report as left out.
    makeDatabase(folder.filePath("Torzsek.nlb"),
                 "DROP TABLE Bettorzs; CREATE TABLE Bettorzs (Egyeb TEXT);"
                 "INSERT INTO Bettorzs VALUES ('x');");
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::Ok);
    Form1 window(realTemplates());

    const RunReport report = window.Command1Click();

    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_EQ(seam.notices()[0].icon, NoticeIcon::Exclamation);
    EXPECT_TRUE(seam.notices()[0].text.contains("torzsek.nlb / Bettorzs"));
    EXPECT_TRUE(seam.notices()[0].text.contains(QDir::toNativeSeparators(report.backupFolder)));
    EXPECT_EQ(exitStatus(report), 1);
}

TEST(MainTest, onlyTheWholeSwitchRunsAtOnce) {
    struct Case {
        QStringList arguments;
        bool silent;
    };
    // Letter case doesn't matter, but the switch must be the entire argument text: /s followed by
    // x fails both as two arguments and as one containing a space.
    const Case cases[] = {
        {{"tablfix", "/s"}, true},    {{"tablfix", "/S"}, true},   {{"tablfix", "/s", "x"}, false},
        {{"tablfix", "/s x"}, false}, {{"tablfix", "-s"}, false},  {{"tablfix", "/"}, false},
        {{"tablfix"}, false},         {{"tablfix", "/sx"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(isSilentSwitch(argumentText(c.arguments)), c.silent);
    }
}

TEST(MainTest, theSwitchRunsOnceAndEnds) {
    DataFolder folder(false);
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::Ok);

    EXPECT_EQ(Main({"tablfix", "/S"}, realTemplates()), 0);

    // A single notice, the closing one, means that the run happened once and asked nothing.
    EXPECT_EQ(seam.noticeTitles(), QStringList({"Tablfix"}));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("VantorLekerdez.nlb")));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeWindow());
}

TEST(MainTest, noAtTheFirstQuestionEndsWithoutTheClosingMessage) {
    DataFolder folder(false);
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::No);
    FailingFileOps files;
    files.failCopyFrom = "VantorLekerdez.nlb";
    RepairSettings settings = realTemplates();
    // The settings hold only a pointer, so files has to outlive the call to Main.
    settings.fileOps = &files;

    EXPECT_NE(Main({"tablfix", "/s"}, settings), 0);

    EXPECT_EQ(seam.noticeTitles(), QStringList({kQuestionTitle}));
    EXPECT_FALSE(seam.busyPointer());
    QStringList files_ = filesIn(folder.path());
    // The lock file may stay behind after a run; anything else would be a leftover of the
    // abandoned one.
    files_.removeAll(".vantor.lock");
    EXPECT_TRUE(files_.isEmpty());
}

TEST(MainTest, aFolderInUseIsRefusedWithAMessage) {
    DataFolder folder;
    LockHolder vantor(folder.path(), false);
    ASSERT_TRUE(vantor.holding());
    ScriptedSeam seam;
    seam.answer(NoticeAnswer::Ok);

    EXPECT_EQ(Main({"tablfix", "/s"}, realTemplates()), 2);

    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_TRUE(seam.notices()[0].text.contains("Vantor"));
    // The refusal has to come before any backup folder is made.
    EXPECT_TRUE(QDir(folder.path()).entryList({"SAVE*"}, QDir::Dirs).isEmpty());
}

} // namespace
} // namespace tablfix::test
