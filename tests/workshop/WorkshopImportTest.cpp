/*
 * Checks the import of warehouse withdrawals into the workshop module. The first group opens the
 * import window by itself, to see which warehouse file it lists and when it closes with a message
 * instead. The second group starts it from the workshop window, whose current event receives the
 * chosen withdrawal as a parts line. Withdrawals are added to the KIVET table of fixture copies,
 * and results are read from SzervizModulAlkatreszek and the log table. The folder paths reach the
 * window through the shared program values, so they must be set before it opens.
 */
#include "RaktarKivetFormX.h"
#include "SzervizmodulFormX.h"
#include "WorkshopTestSupport.h"
#include "WorkshopWindows.h"

#include "core/HungarianFormat.h"
#include "recordset/RowLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace vantor::workshop {
namespace {

using test::addRow;
using test::columnOf;
using test::currentText;
using test::execRaw;
using ui::NoticeAnswer;

// Set as the program's current vehicle and stored with both events; copied lines are expected to
// carry it as "7".
constexpr int kVehicle = 7;

class WorkshopImportTest : public ::testing::Test {
protected:
    WorkshopImportTest() {
        // The program values outlive a single test, so they are reset first. The vehicle has to be
        // set after that, or the reset would undo it.
        resetProgramValues();
        registerWorkshopWindows();
        h.registry().registerClass<test::HelpStandIn>(QStringLiteral("HelpFormX"));
        programValues().WorkshopVehicleId = kVehicle;
    }
    // The two warehouse folders, one with a blank in its name.
    QString dokmar() {
        // The fixture is copied at the first call and its folder remembered, so later calls lead
        // to the same file, with the rows added so far.
        if (m_dokmar.isEmpty())
            m_dokmar = QFileInfo(h.folder().copyFixture("Dokmar.nlb", "dok mar")).absolutePath();
        return m_dokmar;
    }
    QString voltrin() {
        if (m_voltrin.isEmpty())
            m_voltrin = QFileInfo(h.folder().copyFixture("Voltrin.NLB", "voltrin")).absolutePath();
        return m_voltrin;
    }
    static void withdrawal(const QString& folderFile, const QString& article, double day,
                           test::Fields more = {}) {
        // The list is a copy, so the caller's fields stay as they are. An article and a date are
        // added to every row made here; a withdrawal without a date has to go through addRow.
        more.emplace_back("Cikkszám", Value::text(article));
        more.emplace_back("KIDATUM", Value::date(day));
        addRow(folderFile, "KIVET", more);
    }
    QString dokmarFile() { return dokmar() + "/Dokmar.nlb"; }
    QString voltrinFile() { return voltrin() + "/Voltrin.NLB"; }
    QStringList logActions() { return h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"); }

    vantor::test::WindowHarness h;
    QString m_dokmar;
    QString m_voltrin;
};

TEST_F(WorkshopImportTest, WhichWarehouseFileIsRead) {
    struct Case {
        const char* name;
        bool dokmarSet;
        int dokmarRows; // -1: the folder holds no file
        bool voltrinSet;
        int voltrinRows;
        const char* message; // nullptr: none
        // Whether the window is still loaded once opening has settled; it closes by itself when a
        // warehouse it reads has no withdrawals.
        bool open;
        QStringList shown; // article numbers in the list, in order
        int beeps;
    };
    // Dokmar is looked at first: if it is empty the import ends, even with two rows in Voltrin. If
    // it has rows and a Voltrin folder is set, Voltrin's rows alone are listed, and an empty
    // Voltrin ends the import too. A missing file brings no message, just a beep and an empty
    // list.
    const Case cases[] = {
        {"both folders empty", false, 0, false, 0, "Nincs raktári szoftver útvonal megadva!", true,
         {}, 1},
        {"Dokmar only, empty", true, 0, false, 0, "Nincs kivét adat a raktárban!", false, {}, 1},
        {"both, Dokmar empty: Voltrin unread", true, 0, true, 2, "Nincs kivét adat a raktárban!",
         false, {}, 1},
        {"Dokmar rows, Voltrin empty", true, 2, true, 0, "Nincs kivét adat a raktárban!", false,
         {}, 1},
        {"Dokmar only, read twice", true, 2, false, 0, nullptr, true, {"D1", "D2"}, 0},
        {"both with rows: Voltrin, oldest first", true, 2, true, 3, nullptr, true,
         {"V1", "V2", "V3"}, 0},
        {"a missing file is not created", true, -1, false, 0, nullptr, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so values and log entries of the previous round have
        // to be cleared here.
        resetProgramValues();
        execRaw("Regiszt.nlb", "DELETE FROM Regisztrálás");
        // Fresh folders for each case.
        m_dokmar = QFileInfo(h.folder().copyFixture("Dokmar.nlb", QStringLiteral("dok mar %1").arg(&c - cases))).absolutePath();
        m_voltrin = QFileInfo(h.folder().copyFixture("Voltrin.NLB", QStringLiteral("voltrin %1").arg(&c - cases))).absolutePath();
        const QString missing = h.folder().filePath("nincs itt");
        if (c.dokmarRows >= 0) {
            // Stored newest first: the list shows them by date.
            for (int i = c.dokmarRows; i >= 1; --i)
                withdrawal(dokmarFile(), QStringLiteral("D%1").arg(i), 46000 + i);
        }
        for (int i = c.voltrinRows; i >= 1; --i)
            withdrawal(voltrinFile(), QStringLiteral("V%1").arg(i), 46000 + i);
        ProgramValues& values = programValues();
        if (c.dokmarSet)
            values.DokmarPath = c.dokmarRows >= 0 ? dokmar() : missing;
        if (c.voltrinSet)
            values.VoltrinPath = voltrin();
        if (c.message)
            h.seam().answer(NoticeAnswer::Ok);
        // Notices and beeps add up over the rounds, so the growth in this round is what gets
        // compared.
        const size_t noticesBefore = h.seam().notices().size();
        const int beepsBefore = h.seam().beeps();
        RaktarKivetFormX& window = h.open<RaktarKivetFormX>();
        h.settle();
        ASSERT_EQ(h.seam().notices().size() - noticesBefore, c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(h.seam().notices().back().text, c.message);
        EXPECT_EQ(h.seam().beeps() - beepsBefore, c.beeps);
        EXPECT_EQ(window.isLoaded(), c.open);
        // The entry is logged when the window stays open and a Dokmar folder is set, even if the
        // file is missing there. With no folder at all the window opens too, but nothing is
        // logged.
        const bool logged = c.open && c.dokmarSet;
        EXPECT_EQ(logActions(), logged ? QStringList({"Raktár kivétbe belépés"}) : QStringList());
        EXPECT_EQ(values.CallingForm, "RaktarKivetFormX") << "set by the load";
        if (window.isLoaded()) {
            EXPECT_EQ(columnOf(window, "NyelvData", "Cikkszám"), c.shown);
            if (!c.shown.isEmpty())
                EXPECT_EQ(currentText(window, "NyelvData", "Cikkszám"), c.shown.first());
            h.trigger("Kilepes");
        }
        // SQLite by default creates a file that it is asked to open, so neither the given folder
        // nor the harness folder may have gained one.
        EXPECT_FALSE(QFileInfo::exists(missing + "/Dokmar.nlb"));
        EXPECT_FALSE(QFileInfo::exists(h.folder().filePath("Dokmar.nlb")));
    }
}

class WorkshopImportCopyTest : public WorkshopImportTest {
protected:
    WorkshopImportCopyTest() {
        // Two events share the vehicle, so a line with recordID E1 shows that the current event
        // was used and not just any event of vehicle 7.
        addRow("Vantor.nlb", "SzervizModul",
               {{"recordID", Value::text("E1")}, {"JármüID", Value::int32(kVehicle)}});
        addRow("Vantor.nlb", "SzervizModul",
               {{"recordID", Value::text("E2")}, {"JármüID", Value::int32(kVehicle)}});
        programValues().DokmarPath = dokmar();
        // One withdrawal is filled and the next holds little more than a number, which shows what
        // is stored in place of Null. CIKKSZAM is a different column from Cikkszám, and its text
        // must not reach the copied line.
        withdrawal(dokmarFile(), "A-1", 46001,
                   {{"MEGNEVEZES", Value::text("Szűrő")}, {"ITJ", Value::text("8421")},
                    {"MENNY_EGYS", Value::text("db")}, {"NETTO", Value::real(1000)},
                    {"AFA", Value::real(27)}, {"MENNYISEG", Value::real(2)},
                    {"BRUTTO", Value::real(2540)}, {"ARUKOD", Value::text("AK1")},
                    {"BESZERZAR", Value::real(800)}, {"ARRES", Value::real(25)},
                    {"CIKKSZAM", Value::text("never read")}});
        addRow(dokmarFile(), "KIVET",
               {{"Cikkszám", Value::text("N\"ULL")}, {"FolyamatosTelj", Value::boolean(true)}});
    }
    // Opens the workshop module, makes E1 current and runs the import with the given script.
    void runImport(const std::function<void(ui::Window&)>& script) {
        SzervizmodulFormX& workshop = h.open<SzervizmodulFormX>();
        h.settle();
        h.find<ui::DataControl>("SzervizData")->moveFirstButton();
        // Registered before the trigger because the import window comes up while that is handled.
        // The workshop window is disabled as long as the script runs and enabled again afterwards,
        // with the same event current.
        h.whenShown("RaktarKivetFormX", [&, script](ui::Window& import) {
            h.settle();
            EXPECT_FALSE(workshop.isEnabled());
            script(import);
        });
        h.trigger("RaktKivetAthoz");
        h.settle();
        EXPECT_TRUE(workshop.isEnabled());
        EXPECT_EQ(currentText(workshop, "SzervizData", "recordID"), "E1");
    }
    QStringList stored(const QString& field) {
        return h.column("Vantor.nlb", "SzervizModulAlkatreszek", field);
    }
};

TEST_F(WorkshopImportCopyTest, CopiesTheWithdrawalIntoTheCurrentEvent) {
    runImport([&](ui::Window& import) {
        // The beginning of an article number is enough to find its row. The quote would end the
        // search text early if it were not doubled.
        h.type("Text1", "N\"U");
        EXPECT_EQ(currentText(import, "NyelvData", "Cikkszám"), "N\"ULL") << "quote doubled";
        h.seam().answer(NoticeAnswer::Yes);
        h.press("Text1", Qt::Key_Return);
        EXPECT_FALSE(import.isLoaded());
    });
    // This keeps the text as typed, not the full number N"ULL of the row it found.
    EXPECT_EQ(programValues().PickedJobText, "N\"U");
    runImport([&](ui::Window& import) {
        EXPECT_EQ(currentText(import, "NyelvData", "Cikkszám"), "N\"ULL") << "no date sorts first";
        h.type("Text1", "A");
        h.seam().answer(NoticeAnswer::Yes);
        // Command3 leads to the same question and the same copy as Return in the text box.
        h.click("Command3");
        EXPECT_FALSE(import.isLoaded());
    });
    const auto rows = h.rows("Vantor.nlb", "SzervizModulAlkatreszek");
    ASSERT_EQ(rows.size(), 2u);
    struct Case {
        const char* field;
        QString nulls;
        QString filled;
    };
    const QString today = formatDate(todaySerial());
    // The first value belongs to the sparse withdrawal: missing text becomes empty, missing
    // numbers 0 and the missing date today. The second belongs to the filled one, where some
    // fields change their name on the way: BESZERZAR 800 arrives as BESZNETTO and ARRES 25 as
    // ARRESSZAZA.
    for (const Case& c : {Case{"cikkszám", "N\"ULL", "A-1"}, Case{"megnevezés", "", "Szűrő"},
                          Case{"vámtarifaszám", "", "8421"}, Case{"mennyiségi egység", "", "db"},
                          Case{"NETTO", "0", "1000"}, Case{"AFA", "0", "27"},
                          Case{"MENNYISEG", "0", "2"}, Case{"BRUTTO", "0", "2540"},
                          Case{"ARUKOD", "", "AK1"}, Case{"BESZNETTO", "0", "800"},
                          Case{"ARRESSZAZA", "0", "25"}, Case{"FolyamatosTelj", "True", "False"},
                          Case{"GaranciaKezd", today, formatDate(46001)},
                          Case{"JármüID", "7", "7"}, Case{"recordID", "E1", "E1"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(stored(c.field), QStringList({c.nulls, c.filled}));
    }
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"),
              QStringList({"Raktár kivétbe belépés", "Raktári kivét kiválasztás",
                           "Raktár kivétbe belépés", "Raktári kivét kiválasztás"}));
    EXPECT_EQ(columnOf(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám"),
              QStringList({"N\"ULL", "A-1"}));
    // The imported line stays current through the reloads, held for its maker.
    Recordset* lines = test::setOf(h.window<SzervizmodulFormX>(), "AlkatreszData");
    EXPECT_EQ(currentText(h.window<SzervizmodulFormX>(), "AlkatreszData", "cikkszám"), "A-1");
    long long rowId = -1;
    ASSERT_TRUE(lines->currentRowId(&rowId));
    RowLock other;
    // The window has the row locked, so a second lock on the same file, table and row id must be
    // refused.
    EXPECT_FALSE(other.acquire(lines->database()->path(), "SzervizModulAlkatreszek", rowId));
}

TEST_F(WorkshopImportCopyTest, NoOrAFailedStoreCopiesNothing) {
    runImport([&](ui::Window& import) {
        h.seam().answer(NoticeAnswer::No);
        h.click("Command3");
        EXPECT_FALSE(import.isLoaded());
    });
    EXPECT_TRUE(stored("cikkszám").isEmpty());

    // Makes SQLite refuse the insert, so Yes is followed by a failure notice, which the queued Ok
    // answers.
    execRaw("Vantor.nlb", "CREATE TRIGGER refuse BEFORE INSERT ON SzervizModulAlkatreszek "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    runImport([&](ui::Window& import) {
        h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
        h.click("Command3");
        EXPECT_FALSE(import.isLoaded());
    });
    execRaw("Vantor.nlb", "DROP TRIGGER refuse");
    // A line left pending could be stored by going to a new record or by leaving. Both are tried
    // after the trigger is dropped, when nothing would refuse it any more.
    h.trigger("UjAdat");
    h.trigger("Kilepes");
    EXPECT_TRUE(stored("cikkszám").isEmpty()) << "the failed line is never stored later";
    // Choosing is logged only when a line was stored, so neither the No nor the refused insert
    // leaves this entry.
    EXPECT_FALSE(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny")
                     .contains("Raktári kivét kiválasztás"));
}

TEST_F(WorkshopImportCopyTest, YesOnAnEmptyListClosesWithoutACopy) {
    // Replaces the folder set by the constructor with one that does not exist, so the import opens
    // with an empty list and Yes has no row to copy.
    programValues().DokmarPath = h.folder().filePath("nincs itt");
    runImport([&](ui::Window& import) {
        h.seam().answer(NoticeAnswer::Yes);
        h.click("Command3");
        EXPECT_FALSE(import.isLoaded());
    });
    EXPECT_TRUE(stored("cikkszám").isEmpty());
}

} // namespace
} // namespace vantor::workshop
