/*
 * Drives the main window VantorX over the databases of a test folder: its start-up work, which
 * runs again at each activation, the windows its menu and toolbar open, the ways out, and the
 * checks of the data folder before the start. Simple windows are registered under the names of the
 * real ones and note the state in which they were opened. A child window opens modally, so a test
 * hands over a callback first, and that callback closes the child to let the call return. Program
 * values, settings and registered classes are shared by the whole process and have to be reset or
 * put back between tests.
 */
#include "WindowHarness.h"

#include "InstallationSettings.h"
#include "MainMenu.h"
#include "ShellProgram.h"
#include "ShellWindows.h"
#include "VantorX.h"
#include "core/FolderLock.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vantor::shell {
namespace {

// A window of a later issue as the main menu sees it: it remembers how it found the main
// window and CallingForm when it loaded.
class StandIn : public ui::Window {
public:
    struct Seen {
        QString callingForm;
        bool mainVisible = false;
        bool mainEnabled = false;
    };
    // The log is static because the registry builds the windows itself and a test holds no
    // instance of them. It has to be emptied before the step whose entries are counted.
    static std::vector<Seen>& seen() {
        static std::vector<Seen> log;
        return log;
    }

protected:
    void setupForm(QMainWindow*) override {}
    // Loading comes after the caller has set CallingForm and hidden or disabled the main window,
    // so this is what the child finds. Without a main window both flags are false.
    void onLoad() override {
        auto* main = ui::WindowRegistry::instance().existing("VantorX");
        seen().push_back(
            {programValues().CallingForm, main && main->isVisible(), main && main->isEnabled()});
    }
};

// The record-keeper window as far as the start-up needs it: its data source Betarol.
class RecordKeeperStandIn : public ui::Window {
protected:
    void setupForm(QMainWindow* form) override {
        // The form is the parent and owns the control. The start-up finds it by its object name
        // and reads the operator's name from Bettorzs through it.
        auto* control = new ui::DataControl(form);
        control->setObjectName("Betarol");
        control->setDatabaseName("Torzsek.nlb");
        control->setRecordSource("Bettorzs");
    }
};

// Registering a name again replaces the earlier class, which is how a real window gives way to the
// simple one until TearDown.
void registerStandIn(const QString& className) {
    ui::WindowRegistry::instance().registerClass(className,
                                                 [] { return std::make_unique<StandIn>(); });
}

// Each test starts from reset program values and an empty log, since both outlive a single test.
// The harness h is a member, so it is already set up when the constructor body runs.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        resetProgramValues();
        StandIn::seen().clear();
    }
    // The stand-ins replaced the shell's own windows of the same names: the other suites
    // find the real ones again.
    void TearDown() override { registerShellSubWindows(); }

    // The clock is set between fetching the window and opening it, because the first activation
    // already compares the vehicles' dates with today.
    VantorX& openMain() {
        VantorX& main = h.window<VantorX>();
        main.setClock([this] { return m_today; });
        h.open<VantorX>();
        return main;
    }

    // Runs a statement on a connection of its own, beside those of the window. A failed ASSERT
    // leaves this helper only, so the test itself carries on.
    void exec(const QString& file, const QString& statement, std::vector<Value> params = {}) {
        Status status;
        auto database = Database::open(file, &status);
        ASSERT_TRUE(database) << status.text().toStdString();
        db::DbError error;
        ASSERT_TRUE(database->connection().run(statement, params, &error))
            << error.message.toStdString();
    }

    // The inspection date is daysAgo days before the fixed day: 30 gives 3 February 2013. The flag
    // puts a vehicle on the warning list whatever its date.
    void addVehicle(const QString& plate, int daysAgo, bool flagged = false) {
        exec("Vantor.nlb",
             "INSERT INTO Jarmuvek (GkFrsz, MuszakiVizsgaDatum, \"Figyelmeztetés\") VALUES (?, ?, "
             "?)",
             {Value::text(plate), Value::date(dateSerial(m_today.addDays(-daysAgo))),
              Value::boolean(flagged)});
    }

    // Adds the row from which the next activation takes the number of days; a window already open
    // does not see it before then.
    void setMotWarningDays(int days) {
        exec("Torzsek.nlb",
             "INSERT INTO VizsgaFigyelmeztetoNap (\"MüszakiVizsgaFigyelmeztetöNap\") VALUES (?)",
             {Value::int32(days)});
    }

    ui::DataGrid* grid() { return h.find<ui::DataGrid>("DBGrid1"); }

    // Reads column 0, the plate, in the order of the grid, so a comparison checks the sorting too.
    QStringList listedPlates() {
        QStringList plates;
        ui::RecordsetModel* model = grid()->recordsetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            plates << model->cellText(row, 0);
        return plates;
    }

    // A fixed day keeps the date limits from moving with the calendar. It is declared before h and
    // so outlives it, which matters because the window's clock reads it.
    QDate m_today{2013, 3, 5};
    test::WindowHarness h;
};

// One database removed is enough for the folder to count as having none.
TEST_F(MainWindowTest, FolderWithoutDatabasesShowsTheNoticeAtEveryActivation) {
    QFile::remove(h.folder().filePath("Torzsek.nlb"));
    registerStandIn("VantorSzervizFormX");
    h.seam().answer(ui::NoticeAnswer::Ok);
    VantorX& main = openMain();
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "Olyan könyvtárban van, amelyikben nincsenek adatbázisok!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_EQ(programValues().HostProductName, "Vantor");
    EXPECT_EQ(programValues().ReleaseDigits, "13");
    EXPECT_EQ(programValues().PermissionLevel, 0);
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_TRUE(main.isVisible());

    // Closing the child activates the main window again, so a second answer has to be ready before
    // AdatSzerviz is triggered.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.whenShown("VantorSzervizFormX", [&](ui::Window& window) { h.closeBox(window); });
    h.trigger("AdatSzerviz");
    EXPECT_EQ(h.seam().notices().size(), 2u) << "the next activation checks again";
}

// With 30 warning days and 5 March 2013 as today, CCC (40 days) is listed and DDD (10 days) is
// not. BBB (5 days) is listed through its flag alone, and AAA with exactly 30 days shows that the
// limit itself counts. The vehicles are added out of order, so the sorting by plate shows.
TEST_F(MainWindowTest, WarningListShowsTheWarnedVehiclesByPlateInRed) {
    setMotWarningDays(30);
    exec("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev) VALUES ('Dunamenti Fuvar Kft.')");
    exec("parameter.nlb",
         "INSERT INTO Egyebek (\"Napidíj\", \"NapidíjDevizanem\") VALUES (40, 'EUR')");
    exec("parameter.nlb",
         "INSERT INTO Path (DokmarPath, VoltrinPath) VALUES ('/raktar', '/voltrin')");
    addVehicle("CCC-333", 40);
    addVehicle("DDD-444", 10);
    addVehicle("BBB-222", 5, true);
    addVehicle("AAA-111", 30);
    h.seam().answer(ui::NoticeAnswer::Ok);
    VantorX& main = openMain();

    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Van olyan jármű, aminek a műszaki vizsgája aktuális!");
    ASSERT_TRUE(grid()->isVisible());
    EXPECT_EQ(grid()->caption(), "FIGYELMEZTETÉSI LISTA!");
    EXPECT_EQ(listedPlates(), QStringList({"AAA-111", "BBB-222", "CCC-333"}));
    EXPECT_EQ(grid()->recordsetModel()->currentRow(), 0);
    // Column 28, the last of the 29, holds the flag.
    EXPECT_EQ(grid()->recordsetModel()->columnCount(), 29);
    EXPECT_EQ(grid()->dataField(28), "Figyelmeztetés");
    EXPECT_FALSE(grid()->recordsetModel()->flags(grid()->recordsetModel()->index(0, 0)) &
                 Qt::ItemIsEditable);
    EXPECT_EQ(grid()->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(grid()->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_LT(grid()->horizontalHeader()->height(), 2 * grid()->fontMetrics().height() + 6)
        << "only the title line, no column headers";

    EXPECT_EQ(h.find<QLabel>("Label7")->text(), "/raktar");
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "kg");
    EXPECT_EQ(h.find<QLabel>("Label17")->text(), "EUR");
    EXPECT_EQ(programValues().OperatorName, "Dunamenti Fuvar Kft.");
    // Thirty days before 5 March 2013, with a February of 28 days.
    EXPECT_EQ(h.find<QDateEdit>("DTPicker1")->date(), QDate(2013, 2, 3));
    EXPECT_EQ(main.activationCount(), 1) << "the warning's message box runs no activation";
}

TEST_F(MainWindowTest, EveryReturnFromAMenuWindowRunsTheStartUpAgain) {
    setMotWarningDays(30);
    addVehicle("AAA-111", 31);
    registerStandIn("VantorSzervizFormX");
    h.seam().answer(ui::NoticeAnswer::Ok);
    VantorX& main = openMain();
    ASSERT_EQ(main.activationCount(), 1);

    // Added behind the open window's back, with a flag and no date. It can show up only if the
    // list is read again, and sorts before AAA-111.
    exec("Vantor.nlb", "INSERT INTO Jarmuvek (GkFrsz, \"Figyelmeztetés\") VALUES ('AAA-000', 1)");
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.whenShown("VantorSzervizFormX", [&](ui::Window& window) {
        // While the child is open the count stays at 1; closing it brings the second activation
        // and with it the second warning, for which the Ok above was queued.
        EXPECT_EQ(main.activationCount(), 1);
        h.closeBox(window);
    });
    h.click("Command3");
    EXPECT_EQ(main.activationCount(), 2);
    EXPECT_EQ(h.seam().notices().size(), 2u) << "the warning shows again";
    EXPECT_EQ(listedPlates(), QStringList({"AAA-000", "AAA-111"}));
}

// No vehicles are added, so no warning comes up and no answers need to be queued.
TEST_F(MainWindowTest, SettingsStoredMeanwhileTakeEffectAtTheNextActivation) {
    registerStandIn("VantorSzervizFormX");
    VantorX& main = openMain();
    // Without a stored row the number of days is 0, so the 45 further down can come only from the
    // row stored meanwhile.
    EXPECT_EQ(programValues().MotWarningDays, 0);
    h.whenShown("VantorSzervizFormX", [&](ui::Window& window) {
        // What the parameters window stores while the main window waits below it.
        setMotWarningDays(45);
        exec("parameter.nlb",
             "INSERT INTO Egyebek (\"Napidíj\", \"NapidíjDevizanem\") VALUES (55, 'CHF')");
        exec("parameter.nlb", "INSERT INTO Path (DokmarPath, VoltrinPath) VALUES ('/d', '/v')");
        h.closeBox(window);
    });
    h.click("Command3");
    EXPECT_EQ(main.activationCount(), 2);
    EXPECT_EQ(programValues().MotWarningDays, 45);
    EXPECT_EQ(programValues().DailyAllowanceRate, 55);
    EXPECT_EQ(programValues().DailyAllowanceCurrency, "CHF");
    EXPECT_EQ(programValues().DokmarPath, "/d");
}

// Three ways of opening a child occur: the main window is hidden, stays visible but disabled, or
// stays visible and enabled. The last column says whether the entry is a toolbar button, which is
// clicked, or a menu item, which is triggered.
TEST_F(MainWindowTest, ModalAttitudesOfTheMenuAndTheToolbar) {
    struct Case {
        const char* name;
        const char* window;
        bool visible;
        bool enabled;
        bool toolbar;
    };
    const Case cases[] = {
        {"Vezetok", "VezetokTorzsFormX", false, true, false},
        {"ParameterAdat", "ParameterFormX", false, true, false},
        {"Kezik", "VantorFelhasznaloiKezikonyvForm", false, true, false},
        {"Command6", "UtNyilvantartasFormX", false, true, true},
        {"Command5", "LekerdezesFormX", false, true, true},
        {"UaKtsg", "VantorForm", true, false, false},
        {"Command4", "VantorForm", true, false, true},
        {"AdatSzerviz", "VantorSzervizFormX", true, true, false},
        {"Command3", "VantorSzervizFormX", true, true, true},
        {"Command2", "VantorFelhasznaloiKezikonyvForm", false, true, true},
    };
    // Some window names occur twice in the table; the second registration just replaces the first.
    for (const Case& c : cases)
        registerStandIn(c.window);
    VantorX& main = openMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count grows over the whole loop, so each case compares with its own starting value.
        const int activations = main.activationCount();
        StandIn::seen().clear();
        h.whenShown(c.window, [&](ui::Window& window) { h.closeBox(window); });
        if (c.toolbar)
            h.click(c.name);
        else
            h.trigger(c.name);
        ASSERT_EQ(StandIn::seen().size(), 1u);
        EXPECT_EQ(StandIn::seen()[0].mainVisible, c.visible);
        EXPECT_EQ(StandIn::seen()[0].mainEnabled, c.enabled);
        // However the main window was left, it is visible and enabled again once the child has
        // closed, after exactly one more activation.
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(main.isEnabled());
        EXPECT_EQ(main.activationCount(), activations + 1);
    }
}

TEST_F(MainWindowTest, CallingFormAroundTheVehicleRegisterAndTheArticleMaster) {
    registerStandIn("GKTorzsFormX");
    registerStandIn("cikkszamform");
    openMain();
    // An arbitrary value left over from elsewhere; none of the four windows may find it.
    programValues().CallingForm = "valami";
    for (const char* item : {"Gepkocsik", "SzervizModul", "Gepkocsik", "AlkatreszTorzse"}) {
        h.whenShown(findMenuCommand(item)->window, [&](ui::Window& window) { h.closeBox(window); });
        h.trigger(item);
    }
    ASSERT_EQ(StandIn::seen().size(), 4u);
    // Gepkocsik announces the register by name. The second entry is empty, so that name does not
    // reach the window SzervizModul opens, and the third shows that Gepkocsik sets it anew.
    EXPECT_EQ(StandIn::seen()[0].callingForm, "GKTorzsFormX");
    EXPECT_EQ(StandIn::seen()[1].callingForm, "");
    EXPECT_EQ(StandIn::seen()[2].callingForm, "GKTorzsFormX");
    EXPECT_EQ(StandIn::seen()[3].callingForm, "cikkszamform");
    EXPECT_EQ(programValues().CallingForm, "cikkszamform") << "kept after the article master";
}

// The main window must be neither hidden nor activated again, because no child would ever close
// and bring it back.
TEST_F(MainWindowTest, ItemWhoseWindowIsNotRegisteredDoesNothing) {
    VantorX& main = openMain();
    ASSERT_FALSE(h.registry().isRegistered("GkUtakTavolsagaTorzsFormX"));
    h.trigger("UtTav");
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.activationCount(), 1);
    EXPECT_EQ(h.registry().existing("GkUtakTavolsagaTorzsFormX"), nullptr);
}

TEST_F(MainWindowTest, MenusHoldTheirItemsWithCaptions) {
    openMain();
    const std::pair<const char*, const char*> captions[] = {
        {"UtTav", "Távolságok"},
        {"Gepkocsik", "Járművek"},
        {"SzervizModul", "Szerviz (műhely) modul"},
        {"AlkatreszTorzse", "Cikkszámok - Alkatrészek"},
        {"Lekerdezes", "&Lekérdezés, nyomtatás"},
        {"UaKtsg", "&Üzemanyagköltség kalkulátor"},
        {"AdatSzerviz", "S&zerviz"},
        {"Kilepes", "&Kilépés"},
    };
    for (const auto& [name, caption] : captions) {
        // An action that is not found is passed over here; the next loop demands one for each
        // entry of mainMenuCommands.
        if (QAction* action = h.action(name))
            EXPECT_EQ(action->text(), QString::fromUtf8(caption)) << name;
    }
    for (const MenuCommand& command : mainMenuCommands())
        EXPECT_NE(h.action(command.item), nullptr) << command.item;
    auto* menu = h.find<QMenu>("Torzsek");
    ASSERT_NE(menu, nullptr);
    QStringList layout;
    // Separators become "-", so one comparison covers the order of the items and their grouping.
    for (QAction* action : menu->actions())
        layout << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(layout,
              QStringList({"UtTav", "-", "Gepkocsik", "Vezetok", "-", "GKBesz", "-", "Megnevezesek",
                           "-", "Uzemelteto", "-", "AlkatreszTorzse", "-", "ParameterAdat"}));
}

TEST_F(MainWindowTest, InformationLineOpensTheVendorPageOnlyWhenOneIsSet) {
    // The settings are shared by the whole process, so the old value is kept and put back at the
    // end.
    const QString saved = installationSettings().vendorUrl;
    installationSettings().vendorUrl.clear();
    openMain();
    QTest::mouseClick(h.widget("Text1"), Qt::LeftButton);
    EXPECT_TRUE(h.seam().openedUrls().isEmpty());

    // Changed while the window is open: the address is looked up at the click and not kept from
    // the opening.
    installationSettings().vendorUrl = "https://www.ordatek.hu/vantor";
    QTest::mouseClick(h.widget("Text1"), Qt::LeftButton);
    EXPECT_EQ(h.seam().openedUrls(), QStringList({"https://www.ordatek.hu/vantor"}));
    installationSettings().vendorUrl = saved;
}

// The start-up takes the operator's name from the Betarol data source of this window, so it has to
// load it, yet the user must not see it.
TEST_F(MainWindowTest, StartUpReachesTheRegisteredRecordKeeperWindowWithoutShowingIt) {
    exec("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev) VALUES ('Tisza Trans Bt.')");
    h.registry().registerClass("UzemeltetokForm",
                               [] { return std::make_unique<RecordKeeperStandIn>(); });
    openMain();
    EXPECT_EQ(programValues().OperatorName, "Tisza Trans Bt.");
    // A lookup that creates nothing, so a result here means that the start-up itself made the
    // window.
    ui::Window* keeper = h.registry().existing("UzemeltetokForm");
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->isLoaded());
    EXPECT_FALSE(keeper->isVisible());
}

// Each way out gets a harness of its own, because the main window is gone once a way has been
// taken.
TEST(MainWindowExitTest, EveryWayOutClosesOnceAndEndsTheProgram) {
    for (const char* way : {"Kilepes", "Command1", "close box"}) {
        SCOPED_TRACE(way);
        test::WindowHarness h;
        resetProgramValues();
        int ends = 0;
        // The handler stands in for the end of the program, so the test can count the calls and
        // run on.
        h.registry().setEndHandler([&](int) { ++ends; });
        VantorX& main = h.open<VantorX>();
        int unloads = 0;
        QObject::connect(&main, &ui::Window::unloaded, [&] { ++unloads; });
        // A data source already closed is passed over.
        ASSERT_TRUE(main.dataControl("JarmuData")->closeRecordset());
        if (QLatin1String(way) == QLatin1String("close box"))
            h.closeBox(main);
        else if (QLatin1String(way) == QLatin1String("Kilepes"))
            h.trigger(way);
        else
            h.click(way);
        // Both counts must be exactly 1: a way out that ran the closing twice would show as 2.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(unloads, 1);
        EXPECT_FALSE(main.isLoaded());
        EXPECT_EQ(main.exitOnClose(), 0);
    }
}

// A window above the main window whose exit keeps the user's typing (its store failed).
class KeepingWindow : public ui::Window {
public:
    // While true, each exit is refused; the test switches it off to let the window go. The counter
    // tells whether the main window really sent the child through its own exit.
    bool keep = true;
    int exits = 0;

protected:
    void setupForm(QMainWindow*) override {}
    // Refusing means calling stayOpen and returning before finishExit; only the other path lets
    // the window leave.
    void exitCommand() override {
        ++exits;
        if (keep) {
            stayOpen();
            return;
        }
        clearExitOnClose();
        finishExit({});
    }
};

// The end of a session closes the main window with another window still open above it: that
// window goes first through its own exit, and while it stays (its typing could not be stored)
// the program does not end.
TEST(MainWindowExitTest, TheProgramEndsOnlyOnceTheWindowsAboveHaveLeft) {
    test::WindowHarness h;
    resetProgramValues();
    int ends = 0;
    h.registry().setEndHandler([&](int) { ++ends; });
    h.registry().registerClass("KeepingWindow", [] { return std::make_unique<KeepingWindow>(); });
    VantorX& main = h.open<VantorX>();
    // Fetches the window without showing it. The cast holds because the class registered above
    // builds a KeepingWindow under this name.
    auto& child = static_cast<KeepingWindow&>(*h.registry().window("KeepingWindow"));
    // The first close reaches the child, which stays, so the main window stays loaded with its
    // wish to close still noted as -1 and nothing ends. After keep is switched off the second
    // close takes the child away and ends the program once.
    h.whenShown("KeepingWindow", [&](ui::Window&) {
        h.closeBox(main);
        EXPECT_EQ(child.exits, 1);
        EXPECT_TRUE(child.isLoaded());
        EXPECT_TRUE(main.isLoaded());
        EXPECT_EQ(main.exitOnClose(), -1);
        EXPECT_EQ(ends, 0);
        child.keep = false;
        h.closeBox(main);
        EXPECT_FALSE(child.isLoaded());
        EXPECT_EQ(ends, 1);
    });
    // This call returns only after the child has left, so the handler above has run in full before
    // the last checks: two exits, one for each close.
    main.openModal(child, ui::CallAttitude::Stay);
    EXPECT_EQ(child.exits, 2);
    EXPECT_FALSE(main.isLoaded());
}

TEST(MainWindowLockTest, FolderWhoseLockFileIsALinkIsRefused) {
    test::DataFolder folder;
    test::ScriptedSeam seam;
    const QString lockFile = QDir(folder.path()).filePath(FolderLock::fileName());
    // The name has to be free first, since QFile::link does not replace an existing file.
    QFile::remove(lockFile);
    const QString elsewhere = QDir(folder.path()).filePath("mashol.lock");
    // The link points to a file that does not exist. Following it would create that file, which
    // the last check rules out.
    ASSERT_TRUE(QFile::link(elsewhere, lockFile));
    FolderLock vantor;
    seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_FALSE(takeDataFolderLock(vantor, folder.path()));
    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_EQ(seam.notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_TRUE(seam.notices()[0].text.contains("a zárolófájl (.vantor.lock) helyén szimbolikus "
                                                "hivatkozás áll"))
        << seam.notices()[0].text.toStdString();
    EXPECT_FALSE(vantor.isHeld());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

TEST(MainWindowLockTest, FolderHeldByTheRefreshToolIsRefused) {
    test::DataFolder folder;
    test::ScriptedSeam seam;
    // Plays the refresh tool by holding the folder exclusively. Two FolderLock objects shut each
    // other out even within one process, so no second program is needed.
    FolderLock tablfix;
    ASSERT_EQ(tablfix.acquire(folder.path(), FolderLock::Mode::Exclusive),
              FolderLock::Result::Acquired);
    FolderLock vantor;
    seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_FALSE(takeDataFolderLock(vantor, folder.path()));
    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_EQ(seam.notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_FALSE(vantor.isHeld());

    tablfix.release();
    // A refusal leaves the object usable: the same lock succeeds once the other holder has let go.
    EXPECT_TRUE(takeDataFolderLock(vantor, folder.path()));
    EXPECT_TRUE(vantor.isHeld());
    EXPECT_EQ(tablfix.acquire(folder.path(), FolderLock::Mode::Exclusive), FolderLock::Result::Busy)
        << "the running program keeps the refresh tool out";
}

// A pipe another user put at a journal's name: the start names it, and the engine neither waits
// on it nor uses the file it belongs to. A hang ends the test through the alarm.
TEST(MainWindowLockTest, APipeAtAJournalsNameIsToldAndNeverWaitedOn) {
    test::DataFolder folder;
    test::ScriptedSeam seam;
    // SQLite looks for a rollback journal under the database's name with "-journal" added, and
    // opening a pipe for reading can block until somebody writes to it.
    const QString pipe = folder.filePath("Vantor.nlb-journal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ::alarm(30);
    seam.answer(ui::NoticeAnswer::Ok);
    // Comes before the databases are opened, and raises a single notice for the one pipe in the
    // folder.
    tellEngineNamesNotFiles(folder.path());
    Status status;
    // Only the database beside the pipe is refused; the other one in the same folder still opens.
    const std::shared_ptr<Database> trips = Database::open("Vantor.nlb", &status);
    const std::shared_ptr<Database> others = Database::open("Torzsek.nlb", &status);
    ::alarm(0);

    ASSERT_EQ(seam.notices().size(), 1u);
    EXPECT_EQ(seam.notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_TRUE(seam.notices()[0].text.contains(QDir::toNativeSeparators(pipe) +
                                                " helyén csővezeték (FIFO) áll"))
        << seam.notices()[0].text.toStdString();
    EXPECT_EQ(trips, nullptr);
    // Opened once more with a status of its own, because the one above was also passed to the
    // second open.
    Status refused;
    Database::open("Vantor.nlb", &refused);
    EXPECT_TRUE(refused.text().contains("Vantor.nlb-journal helyén csővezeték (FIFO) áll"))
        << refused.text().toStdString();
    EXPECT_NE(others, nullptr) << "the other files are used as ever";
    QFile::remove(pipe);
}

} // namespace
} // namespace vantor::shell
