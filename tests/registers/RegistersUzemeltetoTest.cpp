/*
 * Drives the window that edits the first row of Bettorzs and checks what opening, typing and
 * closing leave in the database files. A test seeds the table with raw SQL, opens the window
 * through the harness, sends keys or triggers Kilepes, then reads Bettorzs and the log table back
 * by name. Answers to notices must be queued before the action that raises them. The last two
 * tests load the window without showing it, one of them in a folder without databases.
 */
#include "RegistersTestSupport.h"
#include "UzemeltetokForm.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace vantor::registers {
namespace {

using test::execRaw;
using test::setOf;

const QString kKeeper = QStringLiteral("Bettorzs");

class RegistersUzemeltetoTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, which renews the harness; the program values
    // are reached through a global function and would otherwise carry over from the test before.
    RegistersUzemeltetoTest() { resetProgramValues(); }

    UzemeltetokForm& open() { return h.open<UzemeltetokForm>(); }
    std::vector<std::vector<Value>> log() { return h.rows("Regiszt.nlb", "Regisztrálás"); }
    QStringList keeper(const QString& field) { return h.column("Torzsek.nlb", kKeeper, field); }

    vantor::test::WindowHarness h;
};

TEST_F(RegistersUzemeltetoTest, EmptyTableGetsOneEmptyRowAndAPlainSaveLogsOnce) {
    programValues().PermissionLevel = 0;
    UzemeltetokForm& window = open();
    // One empty text means that a row exists without a name; an empty table would give an empty
    // list. The same check after the close shows that saving inserts no second row.
    EXPECT_EQ(keeper("UzNev"), QStringList({""}));
    EXPECT_EQ(h.find<QLabel>("Label5")->text(), QDir::toNativeSeparators(QDir::currentPath()));

    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(keeper("UzNev"), QStringList({""}));
    const auto rows = log();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 10u);
    // Positions 2 to 6 are filled and the other five of the ten columns stay null.
    for (int position : {0, 1, 7, 8, 9})
        EXPECT_TRUE(rows[0][position].isNull()) << position;
    EXPECT_FALSE(rows[0][2].isNull());
    EXPECT_FALSE(rows[0][3].isNull());
    EXPECT_EQ(rows[0][4].toDisplayText(), "Üzemeltető adatai");
    EXPECT_EQ(rows[0][5].toDisplayText(), QDir::currentPath());
    EXPECT_EQ(rows[0][6].toNumber(), 0.0);
    EXPECT_TRUE(h.seam().notices().empty());
}

TEST_F(RegistersUzemeltetoTest, EditsAndSavesTheFirstRowOnly) {
    // The second row is there to show damage: a save that wrote to both rows, or to the wrong one,
    // would change the "Pécs" or "Második Bt." expected below.
    execRaw("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev, UzSzekhely) VALUES ('Első Kft.', 'Győr'), "
                           "('Második Bt.', 'Pécs');");
    UzemeltetokForm& window = open();
    auto* name = h.find<ui::BoundTextBox>("Text2");
    EXPECT_EQ(name->text(), "Első Kft.");
    EXPECT_FALSE(name->isEnabled()) << "a stored name is shown, not edited";
    EXPECT_TRUE(h.find<ui::BoundTextBox>("Text6")->hasFocus());

    // Selecting first makes the typed text replace the stored "Győr" instead of being added to it.
    h.find<ui::BoundTextBox>("Text4")->selectAll();
    h.type("Text4", "Sopron");
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded()) << "the close box runs the save-exit";
    EXPECT_EQ(keeper("UzSzekhely"), QStringList({"Sopron", "Pécs"}));
    EXPECT_EQ(keeper("UzNev"), QStringList({"Első Kft.", "Második Bt."}));
    EXPECT_EQ(log().size(), 1u);
}

TEST_F(RegistersUzemeltetoTest, NameCanBeTypedWhileNoneIsStored) {
    UzemeltetokForm& window = open();
    auto* name = h.find<ui::BoundTextBox>("Text2");
    ASSERT_TRUE(name->isEnabled());
    h.type("Text2", "Fuvar Kft.");
    h.trigger("Kilepes");
    EXPECT_EQ(keeper("UzNev"), QStringList({"Fuvar Kft."}));

    // The same box is now locked, because the window finds a stored name when it opens; typing a
    // name did not lock it in the first session.
    open();
    EXPECT_FALSE(h.find<ui::BoundTextBox>("Text2")->isEnabled());
    (void)window;
}

TEST_F(RegistersUzemeltetoTest, DigitBoxesAndLengths) {
    open();
    struct Case {
        const char* box;
        QString typed;
        QString shown;
        int beeps;
    };
    const QString long120(120, QLatin1Char('x'));
    // In "12a-/ 34" the letter, the dash, the slash and the space are refused with a beep each,
    // which leaves 1234 and 4 beeps. Text beyond the length limit is dropped silently: 17 digits
    // in Text14 leave 15 and no beep. A box appears in one case only, so no text is left over from
    // an earlier one.
    for (const Case& c : {Case{"Text3", "12a-/ 34", "1234", 4}, Case{"Text6", "1234-5678", "12345678", 1},
                          Case{"Text12", "06/1 234", "061234", 2}, Case{"Text13", "x9", "9", 1},
                          Case{"Text14", "12345678901234567", "123456789012345", 0},
                          Case{"Text4", long120, long120.left(40), 0},
                          Case{"Text5", long120, long120.left(40), 0},
                          Case{"Text7", long120, long120.left(30), 0},
                          Case{"Text20", long120, long120.left(15), 0},
                          Case{"Text22", long120, long120.left(12), 0},
                          Case{"Text24", long120, long120.left(100), 0}}) {
        SCOPED_TRACE(c.box);
        const int beeps = h.seam().beeps();
        h.type(c.box, c.typed);
        EXPECT_EQ(h.find<ui::BoundTextBox>(c.box)->text(), c.shown);
        EXPECT_EQ(h.seam().beeps() - beeps, c.beeps);
    }
}

TEST_F(RegistersUzemeltetoTest, LockedRowIsReportedAndACodeValueGivesWayToTheHolder) {
    execRaw("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev, UzCim) VALUES ('Fuvar Kft.', 'Fő u. 1.');");
    UzemeltetokForm& window = open();
    Status status;
    auto other = Database::open("Torzsek.nlb", &status);
    ASSERT_TRUE(other) << status.text().toStdString();
    auto holder = other->openRecordset("Bettorzs", &status);
    ASSERT_TRUE(holder) << status.text().toStdString();
    // The open edit keeps the row locked until the update() at the end of the test, so both the
    // key and the close below meet a held row.
    ASSERT_TRUE(holder->edit());

    // The first key is refused while another holds the row.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.type("Text5", "K");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text5")->text(), "Fő u. 1.");

    // A text that code puts into the box by itself is no change the user asked for: it gives
    // way to the holder rather than keep the user in the window.
    h.find<ui::BoundTextBox>("Text5")->setText("Kossuth u. 2.");
    h.trigger("Kilepes");
    EXPECT_EQ(h.seam().notices().size(), 1u);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(keeper("UzCim"), QStringList({"Fő u. 1."}));
    // The holder's edit is still good after the window has closed, so the close did not take the
    // row from it.
    ASSERT_TRUE(holder->update());
}

TEST_F(RegistersUzemeltetoTest, FailedLogRowDoesNotStopTheSave) {
    // With its table gone the log row cannot be written, yet the name must be stored and the
    // window must close without a queued answer.
    execRaw("Regiszt.nlb", "DROP TABLE \"Regisztrálás\";");
    UzemeltetokForm& window = open();
    h.type("Text2", "Fuvar Kft.");
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(keeper("UzNev"), QStringList({"Fuvar Kft."}));
}

TEST_F(RegistersUzemeltetoTest, LoadedButNotShownTheStartUpReadsBetarol) {
    execRaw("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev) VALUES ('Fuvar Kft.');");
    UzemeltetokForm& window = h.window<UzemeltetokForm>();
    // Loading alone opens the data control's set, so its fields can be read while the window is
    // hidden and its activation count is still 0.
    window.load();
    ASSERT_TRUE(window.isLoaded());
    EXPECT_FALSE(window.isVisible());
    Recordset* set = setOf(window, "Betarol");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->recordCount(), 1);
    Value name;
    ASSERT_TRUE(set->field("UzNev", &name));
    EXPECT_EQ(name.toDisplayText(), "Fuvar Kft.");
    EXPECT_EQ(window.activationCount(), 0);

    // Opening shows the instance that is already loaded, as the count on the earlier reference
    // proves. The two stages together still leave a single log row.
    h.open<UzemeltetokForm>();
    EXPECT_EQ(window.activationCount(), 1);
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(log().size(), 1u);
}

TEST(RegistersUzemeltetoFolderTest, AFolderWithoutDatabasesFailsTheRecordCount) {
    vantor::test::WindowHarness h(false);
    UzemeltetokForm& window = h.window<UzemeltetokForm>();
    window.load();
    ui::DataControl* control = window.dataControl("Betarol");
    ASSERT_TRUE(control);
    Recordset* set = control->recordset();
    // A missing set and a closed one are both accepted; the failure itself must be readable from
    // the data source's last error.
    EXPECT_TRUE(!set || !set->isOpen());
    EXPECT_FALSE(control->dataSource().lastError().ok());
    int16_t clear = 0;
    window.SetQui(clear);
}

} // namespace
} // namespace vantor::registers
