/*
 * Opens small test windows through a WindowHarness and checks the order in which their handlers
 * run when a window is opened, covered by a modal call, closed or ended. The handlers append words
 * to the shared frameLog(), and the tests compare that log with an expected sequence or look at
 * the window's state directly. A modal call returns only once the child has gone, so what happens
 * inside the child is registered with whenShown before the button that opens it is clicked.
 * Answers to notices are queued in the seam beforehand for the same reason.
 */
#include "FrameTestWindow.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/InputRules.h"
#include "ui/PrintBoundReport.h"
#include "ui/PrintModal.h"
#include "ui/PrintPageWindow.h"
#include "ui/ReportData.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vantor::test {
namespace {

class FrameTest : public ::testing::Test {
protected:
    // The log is one static list shared by the whole test program, so entries of an earlier test
    // would otherwise stand at the front of this one's.
    FrameTest() { frameLog().clear(); }

    // The opening itself logs "create", "load" and "activate"; clearing afterwards lets a test
    // compare the whole log with only what its own steps caused. A test that checks the opening
    // calls h.open directly instead.
    FrameTestWindow& openCaller() {
        FrameTestWindow& caller = h.open<FrameTestWindow>();
        frameLog().clear();
        return caller;
    }

    WindowHarness h;
};

// A closed window is unloaded but its object stays: the second opening returns the same address,
// logs no second "create", and the counter in the instance goes from 1 to 2.
TEST_F(FrameTest, CreationRunsOnceLoadAndActivationAtEveryOpening) {
    FrameTestWindow& window = h.open<FrameTestWindow>();
    EXPECT_EQ(frameLog(), QStringList({"create", "load", "activate"}));
    EXPECT_EQ(window.exitOnClose(), -1);
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());

    FrameTestWindow& again = h.open<FrameTestWindow>();
    EXPECT_EQ(&again, &window);
    EXPECT_EQ(frameLog(),
              QStringList({"create", "load", "activate", "exit", "unload", "load", "activate"}));
    EXPECT_EQ(window.openings, 2);
}

// The exit command clears the flag before it unloads, so the close that follows finds 0 and does
// not run the command again. A second "exit" in the log would mean that this order was broken.
TEST_F(FrameTest, ExitFromTheMenuClosesOnce) {
    FrameTestWindow& window = openCaller();
    h.trigger("Kilepes");
    EXPECT_EQ(frameLog(), QStringList({"exit", "unload"}));
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(window.exitOnClose(), 0);
}

// The first close leaves the flag at 0. If a load did not set it back to -1, the close box of the
// second opening would unload the window without logging "exit".
TEST_F(FrameTest, CloseBoxOnALaterOpeningStillRunsTheExitCommand) {
    FrameTestWindow& window = openCaller();
    h.closeBox(window);
    EXPECT_EQ(frameLog(), QStringList({"exit", "unload"}));
    frameLog().clear();

    h.open<FrameTestWindow>();
    EXPECT_EQ(window.exitOnClose(), -1) << "the load sets the flag again";
    h.closeBox(window);
    EXPECT_EQ(frameLog(), QStringList({"load", "activate", "exit", "unload"}));
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(FrameTest, ClearedFlagClosesWithoutTheExitCommand) {
    FrameTestWindow& window = openCaller();
    // SetQui is given a named int16_t variable here rather than a literal 0.
    int16_t clear = 0;
    window.SetQui(clear);
    h.closeBox(window);
    EXPECT_EQ(frameLog(), QStringList({"unload"}));
    EXPECT_FALSE(window.isLoaded());
}

// The exit names three data controls, and two of them have no open recordset by then. The window
// must still end up unloaded, so closing a source that is not open may not stop the exit.
TEST_F(FrameTest, ExitClosesEvenWhenItsDataSourcesCannotBeClosed) {
    FrameTestWindow& window = openCaller();
    // Data1 already closed, Data3 never opened (empty record source).
    ASSERT_TRUE(window.dataControl("Data1")->closeRecordset());
    EXPECT_EQ(window.dataControl("Data3")->dataSource().recordset(), nullptr);
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

// Typing that cannot be stored as the window goes (another user holds the row) is never
// dropped unasked: the window's own exit stays with it; a close of the frame asks first, "Nem"
// (stay) being the default, and only "Igen" closes without it. Once the row is free, the close
// stores the typing.
TEST_F(FrameTest, AStoreThatFailsAsTheWindowGoesKeepsTheTypingUnlessTheUserDropsIt) {
    execRaw("Vantor.nlb", "INSERT INTO Jarmuvek (GkFrsz) VALUES ('AAA111')");
    // Reads the column from the database again at each call, so it shows what was really stored
    // and not what the window displays.
    const auto stored = [&] {
        return h.column("Vantor.nlb", "Jarmuvek", "GkFrsz").value(0).toStdString();
    };
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database);
    // A second recordset on the same table plays the other user; its edit() holds the row until
    // cancelEdit() further down.
    auto other = database->openRecordset(QStringLiteral("Jarmuvek"), &status);
    ASSERT_TRUE(other);

    using ui::NoticeAnswer;
    // The answers are listed in the order in which the notices appear, and stored is the database
    // value right after the attempt, while the row is still held. For "close box, Nem" that is Ok
    // to the locked-row notice, No to the data-loss question, a window still loaded and "AAA111"
    // in the table.
    struct Case {
        const char* name;
        bool closeBox;
        std::vector<NoticeAnswer> answers;
        bool closes;
        std::string stored;
    };
    const Case cases[] = {
        {"own exit stays", false, {NoticeAnswer::Ok}, false, "AAA111"},
        {"close box, Nem", true, {NoticeAnswer::Ok, NoticeAnswer::No}, false, "AAA111"},
        {"close box, Igen", true, {NoticeAnswer::Ok, NoticeAnswer::Yes}, true, "AAA111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTestWindow& window = openCaller();
        ui::DataControl* data = window.dataControl("Data1");
        // The row must be taken before the window tries to close, or the typing would simply be
        // stored and no notice would appear.
        ASSERT_TRUE(other->moveFirst());
        ASSERT_TRUE(other->edit());
        // Typed before the other user took the row (a sibling program took it meanwhile).
        data->dataSource().setPendingValue("GkFrsz", Value::text("ÚJ999"));
        data->dataSource().showPendingEdit();
        // The list of notices grows over all the cases, so the first notice of this attempt is
        // found at the count taken before it.
        const size_t before = h.seam().notices().size();
        for (NoticeAnswer answer : c.answers)
            h.seam().answer(answer);
        if (c.closeBox)
            h.closeBox(window);
        else
            h.trigger("Kilepes");
        // An answer left in the queue would mean that a question was not asked, and it would also
        // be given to a notice of the next case.
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        ASSERT_GT(h.seam().notices().size(), before);
        EXPECT_EQ(h.seam().notices()[before].text, "Az adat jelenleg zárolt! Próbálja újra!");
        if (c.closeBox) {
            EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Adatvesztés!");
            EXPECT_EQ(h.seam().notices().back().defaultButton, NoticeAnswer::No);
        }
        EXPECT_EQ(window.isLoaded(), !c.closes);
        EXPECT_EQ(stored(), c.stored);
        // Frees the row, so the second close of the cases that stayed open can store the typing.
        other->cancelEdit();
        // A refused close must leave everything usable: the flag is back at -1, the typed text is
        // still in its box and Data2 still has its recordset. The next close then stores "ÚJ999",
        // and the raw update puts "AAA111" back, which the next case expects to start from.
        if (!c.closes) {
            EXPECT_EQ(window.exitOnClose(), -1);
            EXPECT_EQ(window.child<QLineEdit>("Text1")->text(), "ÚJ999");
            EXPECT_TRUE(window.dataControl("Data2")->dataSource().recordset())
                << "nothing was closed";
            h.closeBox(window);
            EXPECT_FALSE(window.isLoaded());
            EXPECT_EQ(stored(), "ÚJ999");
            execRaw("Vantor.nlb", "UPDATE Jarmuvek SET GkFrsz = 'AAA111'");
        }
    }
}

// "back visible=1 enabled=1" is logged by the calling handler right after the modal call, so the
// caller must be shown again before that call returns. "activate" comes last because it waits for
// the handler to finish.
TEST_F(FrameTest, HiddenCallerIsVisibleBeforeItsHandlerGoesOnAndActivatesAfterIt) {
    FrameTestWindow& caller = openCaller();
    h.whenShown("FrameTestChild", [&](ui::Window&) {
        EXPECT_FALSE(caller.isVisible());
        frameLog() << QStringLiteral("child shown");
        h.click("Command1");
    });
    h.click("Command1");
    EXPECT_EQ(frameLog(), QStringList({"call hide", "child create", "child load", "child activate",
                                       "child shown", "child exit", "child unload",
                                       "back visible=1 enabled=1", "activate"}));
    EXPECT_TRUE(caller.isVisible());
}

// The second half expects no "child create": the child object from the first half is reused and
// only loaded again. The two halves also leave the child by different ways, the menu and the close
// box, and the second logs "child exit" as well.
TEST_F(FrameTest, DisableAndStayAttitudes) {
    FrameTestWindow& caller = openCaller();
    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        EXPECT_TRUE(caller.isVisible());
        EXPECT_FALSE(caller.isEnabled());
        h.trigger("Kilepes");
        EXPECT_FALSE(child.isLoaded());
    });
    h.click("Command2");
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_TRUE(frameLog().contains("back visible=1 enabled=1"));

    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        EXPECT_TRUE(caller.isVisible());
        EXPECT_TRUE(caller.isEnabled());
        h.closeBox(child);
    });
    frameLog().clear();
    h.click("Command3");
    EXPECT_EQ(frameLog(), QStringList({"call stay", "child load", "child activate", "child exit",
                                       "child unload", "back visible=1 enabled=1", "activate"}));
}

// The box that has the focus shows the focus colour however the focus came: the first box of
// a window as it opens, a box that code gave the focus while a modal window covered its own.
TEST_F(FrameTest, TheFocusColourFollowsTheFocusHoweverItCame) {
    FrameTestWindow& caller = openCaller();
    QWidget* form = caller.form();
    // Qt reports a focus widget only for the active window, so the form is made active before
    // focusWidget() is asked.
    QApplication::setActiveWindow(form);
    h.settle();
    auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(first && ui::inputRules(first)) << "the window focuses a box as it opens";
    EXPECT_EQ(ui::backColor(first), ui::focusColor());
    // Takes whichever of the two boxes did not get the focus, so the test does not depend on the
    // tab order of the layout.
    auto* other = caller.child<QLineEdit>(first->objectName() == "Text2" ? "Text1" : "Text2");
    const QColor rest = ui::restColor(ui::HighlightKind::Normal);
    EXPECT_EQ(ui::backColor(other), rest);

    // A modal child opened over the window and closed; the window is active meanwhile.
    const auto coveredWhile = [&](const std::function<void()>& meanwhile) {
        h.whenShown("FrameTestChild", [&](ui::Window& child) {
            QApplication::setActiveWindow(child.form());
            h.settle();
            meanwhile();
            h.click("Command1");
        });
        h.click("Command3");
        QApplication::setActiveWindow(form);
        h.settle();
    };
    coveredWhile([&] {
        EXPECT_EQ(ui::backColor(first), ui::focusColor()) << "a covered window keeps its focus";
    });
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(ui::backColor(first), ui::focusColor());
    EXPECT_EQ(ui::backColor(other), rest);

    // Qt only remembers a focus set in an inactive window and hands it over when that window
    // becomes active. The colours must therefore be right after the return, although the box was
    // chosen while the child was in front.
    coveredWhile([&] { other->setFocus(Qt::OtherFocusReason); });
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(ui::backColor(other), ui::focusColor());
    EXPECT_EQ(ui::backColor(first), rest) << "the box that lost the focus meanwhile rests";
}

// The text typed in the first opening is appended to the designed one. The second opening must
// show the designed text alone, so nothing typed may survive in the widgets from one opening to
// the next.
TEST_F(FrameTest, SecondOpeningRebuildsTheLayout) {
    openCaller();
    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        h.type("Text1", " átírva");
        EXPECT_EQ(child.child<QLineEdit>("Text1")->text(), "tervezett szöveg átírva");
        h.click("Command1");
    });
    h.click("Command3");
    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        EXPECT_EQ(child.child<QLineEdit>("Text1")->text(), "tervezett szöveg");
        h.click("Command1");
    });
    h.click("Command3");
}

// Only the return from a window of the program may log "activate". Neither a notice nor Qt moving
// the activation to another widget and back counts as one, so the log holds the single entry of
// the button's handler.
TEST_F(FrameTest, MessageBoxesDoNotRunTheActivation) {
    FrameTestWindow& caller = openCaller();
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command4");
    // The toolkit's own activation of the window runs nothing either.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(caller.form());
    h.settle();
    EXPECT_EQ(frameLog(), QStringList({"notice shown"}));
}

TEST_F(FrameTest, ActivationWaitsForAMessageBoxOfTheCallingHandler) {
    FrameTestWindow& caller = openCaller();
    // The box runs its own event loop inside the calling handler. An activation that was merely
    // queued would run in that loop and be logged before "box closed". The timer has to be started
    // before exec(), which does not return until the box is closed.
    caller.afterCall = [] {
        QMessageBox box(QMessageBox::Information, "FIGYELEM!", "Visszatért!", QMessageBox::Ok);
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
        frameLog() << QStringLiteral("box closed");
    };
    h.whenShown("FrameTestChild", [&](ui::Window&) { h.click("Command1"); });
    h.click("Command3");
    EXPECT_EQ(frameLog().mid(frameLog().indexOf("back visible=1 enabled=1")),
              QStringList({"back visible=1 enabled=1", "box closed", "activate"}));
    // One activation belongs to the opening and one to the return from the child.
    EXPECT_EQ(caller.activationCount(), 2);
}

// Print pages and designer reports are windows of their caller: the rest of the handler that
// showed them runs first, then the caller's activation, once however many were shown. A report
// control's preview and a report that could not be read leave the caller as it was.
TEST_F(FrameTest, PrintPagesAndDesignerReportsActivateTheirCallerAfterTheHandler) {
    FrameTestWindow& caller = openCaller();
    // While this hook lives it receives the print dialogs, logs their titles and rejects them, so
    // no dialog waits for a user.
    ui::PrintModalHook closeEach([](QDialog& dialog) {
        frameLog() << QStringLiteral("shown ") + dialog.windowTitle();
        dialog.reject();
    });
    auto page = [] {
        ui::PrintPageWindow window;
        window.setWindowTitle(QStringLiteral("page"));
        window.showModal();
    };
    auto report = [](const QString& table) {
        ui::ReportCommand command(QStringLiteral("Vantor.nlb"), table);
        ui::DataReportLayout layout;
        layout.previewCaption = QStringLiteral("report");
        ui::ShowDataReport(command, layout, QStringLiteral("Cím"));
    };
    // Two print pages, for example, must give "shown page", "shown page", "handler end",
    // "activate": both dialogs inside the handler, then one activation for the two.
    struct Case {
        const char* name;
        std::function<void()> handler;
        QStringList shown;
        bool activates;
    };
    const Case cases[] = {
        {"print page", page, {"shown page"}, true},
        {"two print pages in one run",
         [&] {
             page();
             page();
         },
         {"shown page", "shown page"},
         true},
        {"designer report",
         [&] { report(QStringLiteral("UtakLekerdezes")); },
         {"shown report"},
         true},
        {"designer report without its table",
         [&] { report(QStringLiteral("NincsIlyenTabla")); },
         {},
         false},
        {"report control",
         [&] { ui::PrintBoundReport(caller.dataControl("Data1")->dataSource(), "bound"); },
         {"shown bound"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frameLog().clear();
        c.handler();
        // This entry marks the end of the handler; the activation must not come before it, and
        // settle() gives a pending one the chance to run.
        frameLog() << QStringLiteral("handler end");
        h.settle();
        QStringList expected = c.shown;
        expected << QStringLiteral("handler end");
        if (c.activates)
            expected << QStringLiteral("activate");
        EXPECT_EQ(frameLog().join(" | ").toStdString(), expected.join(" | ").toStdString());
    }
}

// load() alone runs the load handler and opens the data sources, but neither shows nor activates
// the window. Code may thus use a window's data without displaying it.
TEST_F(FrameTest, LoadedButNotShownWindowKeepsItsDataSourcesOpen) {
    FrameTestWindow& window = h.window<FrameTestWindow>();
    window.load();
    EXPECT_TRUE(window.isLoaded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.activationCount(), 0);
    ui::DataControl* data = window.dataControl("Data1");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->dataSource().recordset(), nullptr) << "opened after the load handler";
    EXPECT_EQ(data->recordset()->recordCount(), 0);
}

// Opening by name needs a class registered under that name; an unknown name gives false instead of
// a window. The named opening and the typed access must lead to the same instance, or a program
// could end up with two copies of one window.
TEST_F(FrameTest, RegistryOpensWindowsByName) {
    FrameTestWindow& caller = openCaller();
    h.registry().registerClass<FrameTestChild>("FrameTestChild");
    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        EXPECT_EQ(child.name(), "FrameTestChild");
        h.click("Command1");
    });
    EXPECT_TRUE(caller.openModal("FrameTestChild", ui::CallAttitude::Stay));
    EXPECT_FALSE(caller.openModal("NincsIlyenFormX", ui::CallAttitude::Stay));
    EXPECT_EQ(h.registry().existing("FrameTestChild"), &h.window<FrameTestChild>());
}

// The child logs neither exit nor unload, and call() leaves early while the program is ending, so
// there is no "back" entry. The caller was hidden for the call and stays hidden, and its only
// activation is the one of its opening.
TEST_F(FrameTest, EndingTheProgramReturnsFromEveryModalCallAtOnce) {
    FrameTestWindow& caller = openCaller();
    h.whenShown("FrameTestChild", [&](ui::Window& child) { h.registry().endProgram(5); });
    h.click("Command1");
    EXPECT_TRUE(h.programEnded());
    EXPECT_EQ(h.endCode(), 5);
    EXPECT_EQ(frameLog(),
              QStringList({"call hide", "child create", "child load", "child activate"}));
    EXPECT_FALSE(caller.isVisible());
    EXPECT_EQ(caller.activationCount(), 1);
}

} // namespace
} // namespace vantor::test
