/*
 * Tests that drive the route distance window as a user would, through its boxes, buttons and menu
 * commands, and then check three outcomes: the rows of UtakTavolsag, the row that is current, and
 * the notices shown. Routes are added before open(), so that the window finds them when it reads
 * the table. What the window hands over, or gets back from the country window, travels through the
 * shared programValues(). Answers to notices and input prompts are queued before the command that
 * asks for them, because the question comes up while that command runs.
 */
#include "RoutesTestSupport.h"

#include "TripWindows.h"

#include "recordset/RowLock.h"
#include "ui/BoundControls.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

namespace vantor::trips::test {
namespace {

using ui::NoticeAnswer;
using ui::NoticeIcon;

class RouteDistanceMasterTest : public RoutesFixture {};

TEST_F(RouteDistanceMasterTest, RegisteredAndLaidOutWithItsCommands) {
    // The registry is reset first, so that the check below passes through registerTripWindows()
    // and not through an earlier registration.
    ui::WindowRegistry::instance().reset();
    registerTripWindows();
    EXPECT_TRUE(ui::WindowRegistry::instance().isRegistered("GkUtakTavolsagaTorzsFormX"));

    GkUtakTavolsagaTorzsFormX& window = open();
    EXPECT_EQ(window.form()->windowTitle(), "Utak távolsága törzs - Vantor - Ordatek");
    EXPECT_TRUE(h.find<QPushButton>("Command1")->isDefault());
    // Sixty characters go past the limit of 50 that Text1 and Text4 have, so those two keep 50
    // while Text3 keeps all 60.
    const QString longText(60, QLatin1Char('x'));
    retype("Text1", longText);
    retype("Text4", longText);
    retype("Text3", longText);
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text().size(), 50);
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text().size(), 50);
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), longText) << "no limit, no key filter";
    // Closing the window stores the row, and sixty x's are no distance. Left in the box they would
    // be refused with a notice for which no answer is queued here.
    retype("Text3", "");
    EXPECT_EQ(window.printPageNo(), 1);
    EXPECT_EQ(window.printRowNo(), 1);

    // The focus colour on the place and distance boxes only.
    const QColor before = h.find<QLineEdit>("Text4")->palette().color(QPalette::Base);
    h.focus("Text4");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->palette().color(QPalette::Base), before);
    h.focus("Text1");
    EXPECT_EQ(h.find<QLineEdit>("Text1")->palette().color(QPalette::Base), QColor(128, 255, 255));
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

TEST_F(RouteDistanceMasterTest, EmptyTableGetsOneEmptyRowAtOnce) {
    GkUtakTavolsagaTorzsFormX& window = open();
    // table() gives each row as from>to:distance:country>country, with ~ for a column that has no
    // value. A row with nothing filled in therefore reads ~>~:~:~>~.
    EXPECT_EQ(table(), QStringList{"~>~:~:~>~"});
    ASSERT_TRUE(set()->hasCurrentRow());
    EXPECT_FALSE(h.find<QLabel>("Label4")->text().isEmpty()) << "the serial is filled at once";
    EXPECT_TRUE(h.seam().notices().empty());

    // The empty row of the first opening is already stored, so the second opening finds one row
    // and the count must stay at 1.
    h.closeBox(window);
    open();
    EXPECT_EQ(table().size(), 1) << "a table with rows gets no new row";
    h.trigger("Kilepes");
}

TEST_F(RouteDistanceMasterTest, DeleteKeepsTheTableFromBeingEmpty) {
    struct Case {
        const char* name;
        int routes;
        int start; // the row current when deleting
        NoticeAnswer answer;
        QStringList left;
        int currentAfter;
    };
    // Rows count from 0. With A0, A1 and A2, deleting row 1 moves A2 up to index 1, so the index
    // stays the same while the route under it changes. Deleting row 2 leaves nothing after it, so
    // the current row falls back to index 1.
    const Case cases[] = {
        {"the only row, Yes: a new empty row", 1, 0, NoticeAnswer::Yes, {"~>~:~:~>~"}, 0},
        {"the only row, No: it stays", 1, 0, NoticeAnswer::No, {"A0>B0:~:~>~"}, 0},
        {"the last row: the new last row is current", 3, 2, NoticeAnswer::Yes,
         {"A0>B0:~:~>~", "A1>B1:~:~>~"}, 1},
        {"a middle row: the next row is current", 3, 1, NoticeAnswer::Yes,
         {"A0>B0:~:~>~", "A2>B2:~:~>~"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the case before are still stored, so each case empties the table and adds
        // its own before the window opens.
        execRaw("Vantor.nlb", "DELETE FROM UtakTavolsag");
        for (int i = 0; i < c.routes; ++i)
            addRoute(QStringLiteral("A%1").arg(i), QStringLiteral("B%1").arg(i));
        GkUtakTavolsagaTorzsFormX& window = open();
        ASSERT_TRUE(set()->moveTo(c.start));
        // Notices pile up over the cases, so each case counts from the number it began with.
        const int notices = static_cast<int>(h.seam().notices().size());
        h.seam().answer(c.answer);
        h.click("Command8");
        ASSERT_EQ(static_cast<int>(h.seam().notices().size()), notices + 1);
        const ui::Notice& asked = h.seam().notices().back();
        EXPECT_EQ(asked.text, "Az adatsor VÉGLEGESEN törölhető?");
        EXPECT_EQ(asked.title, "FIGYELEM! Aktuális adat VISSZAVONHATATLAN törlése!");
        EXPECT_EQ(asked.icon, NoticeIcon::Question);
        EXPECT_EQ(asked.buttons, ui::NoticeButtons::YesNo);
        EXPECT_EQ(table(), c.left);
        EXPECT_EQ(currentIndex(), c.currentAfter);
        h.closeBox(window);
    }
}

TEST_F(RouteDistanceMasterTest, ReversedRowSwapsPlacesAndLeavesCountriesEmpty) {
    addRoute("Budapest", "Győr", 123, "H", "H");
    addRoute("Pécs", "Szeged");
    GkUtakTavolsagaTorzsFormX& window = open();
    h.trigger("UjVissza");
    // The two routes hold indexes 0 and 1, so the reversed copy is added at the end as index 2 and
    // becomes current.
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_EQ(h.find<QLineEdit>("Text1")->text(), "Győr");
    EXPECT_TRUE(h.find<QLineEdit>("Text1")->hasFocus());
    h.trigger("OKMent");
    // The distance 123 is carried over, but the H and H of the source row are not, hence ~>~ at
    // the end.
    EXPECT_EQ(table().value(2), "Győr>Budapest:123:~>~");

    // The same action by its button this time, from a route without a distance. Its copy lands at
    // index 3, after the first reversed one.
    ASSERT_TRUE(set()->moveTo(1));
    h.click("Command5");
    h.trigger("OKMent");
    EXPECT_EQ(table().value(3), "Szeged>Pécs:~:~>~") << "an empty distance stays empty";

    // Past the last row (after a finished list) there is nothing to reverse.
    ASSERT_TRUE(set()->moveLast());
    ASSERT_TRUE(set()->moveNext());
    h.trigger("UjVissza");
    EXPECT_EQ(table().size(), 4);
    h.closeBox(window);
}

TEST_F(RouteDistanceMasterTest, SearchesFromAfterTheCurrentRowThenFromTheTop) {
    addRoute("Abu", "Xanten");
    addRoute("Budapest", "Bécs");
    addRoute("Bugac", "Zirc");
    addRoute("Ő \"Kis\" falu", "Budaörs");
    open();
    // The cases below form a chain: each search starts from the row where the one before left off,
    // so their order matters. From Bugac (2), "Bu" passes row 3, wraps past Abu, which only
    // contains the letters, and stops at Budapest (1). The same search then goes on from 1 to
    // Bugac (2).
    ASSERT_TRUE(set()->moveTo(2));
    struct Case {
        const char* name;
        const char* command;
        std::optional<QString> answer;
        int current;
        const char* notice; // the message, or nullptr
    };
    // A match is made at the start of the place and ignores case: "zi" finds Zirc in row 2. Each
    // search looks at its own column, so Budaörs in row 3 is no hit for a start place.
    const Case cases[] = {
        {"Bu after Bugac wraps to Budapest, not Abu", "GTKeresHonnan", QString("Bu"), 1, nullptr},
        {"the next match after the current row", "GTKeresHonnan", QString("Bu"), 2, nullptr},
        {"an empty answer leaves the row", "GTKeresHonnan", QString(""), 2, nullptr},
        {"a cancel leaves the row", "GTKeresHova", std::nullopt, 2, nullptr},
        {"a double quote is part of the text", "GTKeresHonnan", QString("Ő \"K"), 3, nullptr},
        {"no match: message, first row", "GTKeresHova", QString("Győr"), 0,
         "Keresés - hová"},
        {"the destination search", "GTKeresHova", QString("zi"), 2, nullptr},
        {"no start place matches", "GTKeresHonnan", QString("ab*x"), 0, "Keresés - honnan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t notices = h.seam().notices().size();
        h.seam().answerInput(c.answer);
        // An answer is queued only where a message is expected, so that none is left over for a
        // later case.
        if (c.notice)
            h.seam().answer(NoticeAnswer::Ok);
        h.trigger(c.command);
        EXPECT_EQ(currentIndex(), c.current);
        if (c.notice) {
            ASSERT_EQ(h.seam().notices().size(), notices + 1);
            EXPECT_EQ(h.seam().notices().back().text, "Nincs ilyen helység!");
            EXPECT_EQ(h.seam().notices().back().title, c.notice);
            EXPECT_EQ(h.seam().notices().back().icon, NoticeIcon::None);
        } else {
            EXPECT_EQ(h.seam().notices().size(), notices);
        }
    }
    // One prompt for each case, in order; the empty and the cancelled answers were asked for as
    // well.
    EXPECT_EQ(h.seam().prompts(), QStringList({"Honnan:", "Honnan:", "Honnan:", "Hova:", "Honnan:",
                                               "Hova:", "Hova:", "Honnan:"}));
    h.trigger("Kilepes");
}

TEST_F(RouteDistanceMasterTest, CountryPickTakesTheCodeOnlyWhenHandedOver) {
    addRoute("Budapest", "Wien", 243, "H", "A");
    GkUtakTavolsagaTorzsFormX& window = open();
    h.whenShown("OrszagokFormX", [](ui::Window& countries) {
        EXPECT_EQ(programValues().PickerSelected, 0) << "cleared before the pick";
        programValues().PickerSelected = 1;
        programValues().PickedCountryCode = "HUN";
        countries.unload();
    });
    // Set to 1 beforehand, so that the 0 seen when the country window shows proves that the window
    // clears it before each pick.
    programValues().PickerSelected = 1;
    h.click("Command2");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "HUN");

    // This time a code is left behind but PickerSelected is not set, as when the list is closed
    // without handing over. The D must therefore not reach Text5.
    h.whenShown("OrszagokFormX", [](ui::Window& countries) {
        programValues().PickedCountryCode = "D";
        countries.unload();
    });
    h.click("Command3");
    EXPECT_EQ(h.find<QLineEdit>("Text5")->text(), "A") << "closed without Átadás";

    h.trigger("OKMent");
    EXPECT_EQ(table(), QStringList{"Budapest>Wien:243:HUN>A"});
    h.closeBox(window);
}

// A country handed back and the reversed copy of a route fill the route the window stands on;
// while another user holds that route nothing of them is applied and the user is told.
TEST_F(RouteDistanceMasterTest, FillsOfARouteHeldElsewhereAreRefused) {
    addRoute("Budapest", "Wien", 243, "H", "A");
    GkUtakTavolsagaTorzsFormX& window = open();
    // Hands over a valid pick, with PickerSelected set, so that a refusal can only come from the
    // lock on the route.
    const auto handBack = [&](const char* button) {
        h.whenShown("OrszagokFormX", [](ui::Window& countries) {
            programValues().PickerSelected = 1;
            programValues().PickedCountryCode = "HUN";
            countries.unload();
        });
        h.click(button);
    };
    struct Case {
        const char* name;
        long long heldRow; // the reversed copy fills the row it has just stored
        std::function<void()> fill;
        const char* shown;
    };
    // The third case locks serial 2 before that row exists. The reversed copy is stored first and
    // filled afterwards, so the fill meets the lock and the boxes show an empty row.
    const Case cases[] = {
        {"the start country", 1, [&] { handBack("Command2"); }, "Budapest|Wien|243|H|A"},
        {"the destination country", 1, [&] { handBack("Command3"); }, "Budapest|Wien|243|H|A"},
        {"the reversed route", 2, [&] { h.click("Command5"); }, "||||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowLock other;
        ASSERT_TRUE(other.acquire(set()->database()->path(), "UtakTavolsag", c.heldRow));
        const size_t notices = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        c.fill();
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        QStringList boxes;
        for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"})
            boxes << h.find<QLineEdit>(box)->text();
        EXPECT_EQ(boxes.join('|'), c.shown);
        // A refused fill must not leave the row in edit, or a later step could store half of it.
        EXPECT_FALSE(window.dataControl("UtTavTorzsData")->dataSource().hasPendingEdit());
    }
    h.trigger("OKMent");
    // The first route is unchanged, and the empty row remains because it was stored before its
    // fill was refused.
    EXPECT_EQ(table(), QStringList({"Budapest>Wien:243:H>A", "~>~:~:~>~"}));
    h.closeBox(window);
}

TEST_F(RouteDistanceMasterTest, HandOverGivesTheTypedRouteAndStoresIt) {
    addRoute("Budapest", "Győr", 123, "H", "H");
    GkUtakTavolsagaTorzsFormX& window = open();
    retype("Text2", "Sopron");
    // The distance is typed with a decimal comma: "210,5" is handed over as the number 210.5 and
    // shown again with the comma.
    retype("Text3", "210,5");
    h.trigger("AdatAtad");
    EXPECT_FALSE(window.isLoaded());
    // A reference, so the checks after the second opening read the values as they are then.
    const ProgramValues& values = programValues();
    EXPECT_EQ(values.PickerSelected, 1);
    EXPECT_EQ(values.PickedRouteFrom, "Budapest");
    EXPECT_EQ(values.PickedRouteTo, "Sopron");
    EXPECT_EQ(values.PickedRouteFromCountry, "H");
    EXPECT_EQ(values.PickedRouteToCountry, "H");
    EXPECT_DOUBLE_EQ(values.PickedDistanceKm, 210.5);
    EXPECT_EQ(table(), QStringList{"Budapest>Sopron:210,5:H>H"});

    // A distance that is no number cannot be stored: the layer says so, the window stays with
    // the typing and hands nothing over.
    open();
    retype("Text3", "sok");
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command12");
    EXPECT_TRUE(h.seam().notices().back().text.contains("TávolságKm"));
    // window comes from the first open(), so this check relies on the second one showing the same
    // window object.
    EXPECT_TRUE(window.isLoaded());
    // The first hand-over left this at 1, so 0 shows that the refused one does not pass for a
    // pick.
    EXPECT_EQ(values.PickerSelected, 0);
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "sok");
    retype("Text3", "");
    h.click("Command12");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_DOUBLE_EQ(values.PickedDistanceKm, 0.0) << "an empty distance hands over 0";
    EXPECT_EQ(values.PickerSelected, 1);
}

TEST_F(RouteDistanceMasterTest, HandOverWithoutACurrentRowClearsTheValues) {
    addRoute("Budapest", "Győr", 123);
    GkUtakTavolsagaTorzsFormX& window = open();
    // Old values are put in first, so that the checks below show them being cleared and not merely
    // never set.
    programValues().PickedRouteFrom = "régi";
    programValues().PickedDistanceKm = 5;
    // There is one route, so a single step leads past the end and leaves no current row.
    ASSERT_TRUE(set()->moveNext());
    ASSERT_TRUE(set()->eof());
    h.trigger("AdatAtad");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(programValues().PickerSelected, 0);
    EXPECT_EQ(programValues().PickedRouteFrom, "");
    EXPECT_DOUBLE_EQ(programValues().PickedDistanceKm, 0.0);
    EXPECT_EQ(h.seam().beeps(), 1) << "the exit's edit finds no current row";
}

TEST_F(RouteDistanceMasterTest, SaveStoresTheTypingAndFindsTheRowAgain) {
    addRoute("Budapest", "Győr", 123);
    addRoute("Pécs", "Szeged", 190);
    open();
    ASSERT_TRUE(set()->moveTo(1));
    retype("Text1", "Mohács");
    h.press("Text1", Qt::Key_Return);
    EXPECT_EQ(table().value(1), "Mohács>Szeged:190:~>~") << "Enter runs the default button";
    EXPECT_EQ(currentIndex(), 1) << "the saved row is current again after the re-read";
    EXPECT_TRUE(h.seam().notices().empty());

    // A distance that is no number is refused when written; the typing stays in the box.
    retype("Text3", "abc");
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command1");
    // No notice had come up before this, so the one counted here belongs to the refused distance.
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(table().value(1), "Mohács>Szeged:190:~>~");
    EXPECT_EQ(h.find<QLineEdit>("Text3")->text(), "abc");
    retype("Text3", "191");
    h.click("Command1");
    EXPECT_EQ(table().value(1), "Mohács>Szeged:191:~>~");
    h.trigger("Kilepes");
}

TEST_F(RouteDistanceMasterTest, SaveOfARowDeletedElsewhereGivesBothMessages) {
    addRoute("Budapest", "Győr", 123);
    addRoute("Pécs", "Szeged", 190);
    open();
    ASSERT_TRUE(set()->moveTo(1));
    // The serial is read while the window still shows the row, then used to delete that row
    // without the window knowing.
    const QString serial = h.find<QLabel>("Label4")->text();
    execRaw("Vantor.nlb", "DELETE FROM UtakTavolsag WHERE Sorszám = " + serial);
    // Two answers, because the save shows two messages in turn: the row is missing when it is
    // stored, and missing again when it is looked for.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    h.trigger("OKMent");
    QStringList texts;
    for (const ui::Notice& notice : h.seam().notices()) {
        texts << notice.text;
        EXPECT_EQ(notice.title, "");
        EXPECT_EQ(notice.icon, NoticeIcon::None);
        EXPECT_EQ(notice.buttons, ui::NoticeButtons::Ok);
    }
    EXPECT_EQ(texts, QStringList({"Nincs ilyen azonosító! Lehet, hogy hibás az adatbázis!",
                                  "Nincs ilyen azonosító! Álljon rá egy másik adatra a táblázatban!"}));
    // With its row gone the window falls back to the first one, Budapest at index 0.
    EXPECT_EQ(currentIndex(), 0);
    EXPECT_EQ(current("Honnan"), "Budapest");
    h.trigger("Kilepes");
}

TEST_F(RouteDistanceMasterTest, ExitStoresTheRowAsItStands) {
    addRoute("Budapest", "Győr", 123);
    GkUtakTavolsagaTorzsFormX& window = open();
    retype("Text1", "");
    retype("Text3", "");
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    // An emptied place is stored as empty text, so nothing stands before the >, while an emptied
    // distance is stored as no value and shows as ~.
    EXPECT_EQ(table(), QStringList{">Győr:~:~>~"}) << "nothing is checked";
    EXPECT_EQ(h.seam().beeps(), 0);
}

TEST_F(RouteDistanceMasterTest, HelpOpensTheHelpWindowOnItsTopic) {
    open();
    h.whenShown("HelpFormX", [](ui::Window& help) {
        EXPECT_EQ(programValues().HelpTopicForm, "GkUtakTavolsagaTorzsFormX");
        help.unload();
    });
    h.trigger("Segedlet");
    // Nothing left pending means that the help window did open and the check inside the callback
    // was run.
    EXPECT_EQ(h.pendingWindowActions(), 0);
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::trips::test
