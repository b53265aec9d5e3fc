/*
 * Drives the fuel invoice window and its print page through a scripted harness and checks what the
 * user is told and what is stored. Rows go into Vantor.nlb by raw SQL, the window is opened on
 * them, actions are triggered by name, and results are read back from the controls, the record
 * sets and the tables. Answers to questions and input boxes are queued in the seam before the
 * action that asks for them, in the order they are asked. Several tests let a second connection or
 * process change or lock a line while the window shows it.
 */
#include "UzemanyagSzamlaFormX.h"
#include "WindowHarness.h"

#include "../trips/OtherCopyRows.h"

#include "../registers/RegistersTestSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vantor::mileage {
namespace {

using registers::test::currentText;
using registers::test::execRaw;
using registers::test::setOf;

// The bare table name carries no sort, so the row indexes used with it follow the order in which
// the table yields its rows, which the tests take to be the order of insertion.
const QString kLines = QStringLiteral("SZAMLA");

class FuelInvoiceTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the harness and its window exist by
    // the time the rows are inserted. The program values are shared by all tests in the process,
    // and a value left by an earlier test would otherwise leak into this one.
    FuelInvoiceTest() {
        resetProgramValues();
        // The rows are picked for the tests below: "AB" stands inside the first plate but at the
        // start of the other two, and the keys 11 and 6 to 8 differ from the row positions, so a
        // copied key cannot be mistaken for an index.
        execRaw("Vantor.nlb",
                "INSERT INTO beraktar (BerNev, BerIrszam, BerSzekhely, BerCim, BerTelefon, BerFax, "
                "BerMobil, "
                "BerAdoszam, BerSzamlaszam, recordID, \"Kapcsolattartó\", BerOrszag, UgyfelStatus) "
                "VALUES "
                "('Benzinkút Kft.', '9021', 'Győr', 'Fő u. 1.', '1', '2', '3', '4', '5', 11, "
                "'Kiss', 'H', 'A');"
                "INSERT INTO Jarmuvek (GkFrsz, GkTipus, recordID, JelenlegiKmAllas) VALUES "
                "('XAB-123', 'Fiat', 6, 10), ('ABC-123', 'Opel', 7, 45678), ('ABD-777', 'Lada', 8, "
                "1);");
    }
    // The argument is a ready list of SQL tuples, spliced in as it is, so the caller does the
    // quoting. Columns other than these two get their defaults.
    void lines(const QString& values) {
        execRaw("Vantor.nlb", "INSERT INTO SZAMLA (SZAMLASOR, NETTO_EGYS) VALUES " + values + ";");
    }
    UzemanyagSzamlaFormX& open() { return h.open<UzemanyagSzamlaFormX>(); }
    // Reads the stored table, not the window's boxes. A row that does not exist gives an empty
    // string, so an expected "" does not by itself prove that the row is there.
    QString line(int row, const QString& field) {
        return h.column("Vantor.nlb", kLines, field).value(row);
    }
    // isHidden() reports whether the frame itself was hidden; isVisible() would also depend on its
    // parents being on screen.
    bool frameShown() { return !h.find<QGroupBox>("Frame1")->isHidden(); }

    // Must stay declared before m_window, whose initialiser already uses it: members are
    // initialised in the order of declaration.
    test::WindowHarness h;
    UzemanyagSzamlaFormX* m_window = &h.window<UzemanyagSzamlaFormX>();
};

TEST_F(FuelInvoiceTest, EmptyTableHidesTheFrameUntilANewLine) {
    UzemanyagSzamlaFormX& window = open();
    EXPECT_FALSE(frameShown());
    h.trigger("SzNyom");
    EXPECT_TRUE(h.seam().notices().empty()) << "printing with no line does nothing";
    // Queued first, because the message is answered while the trigger is still running.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("AtadasS");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs adat, vagy nem áll adatsoron!");
    // A refused hand-over leaves the window open, whereas a successful one closes it, as the next
    // test shows.
    EXPECT_TRUE(window.isLoaded());

    h.trigger("UjSzamla");
    EXPECT_TRUE(frameShown());
    // The row is in the table as soon as the command has run, before anything is typed or
    // "Command3" is pressed.
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 1u);
    h.type("Text1", "2024/15");
    h.click("Command3");
    EXPECT_EQ(line(0, "SZAMLASOR"), "2024/15");
    // Beeps are counted from here on, so that those of the earlier steps do not matter.
    const int beeps = h.seam().beeps();
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("SzNyom");
    EXPECT_EQ(h.seam().notices().back().text,
              "FEJLESZTÉS ALATT! JELENLEG A MODUL NEM MŰKÖDIK, NEM HASZNÁLHATÓ!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Critical);
    EXPECT_EQ(h.seam().beeps(), beeps) << "the not-in-service message comes without a beep";
    h.trigger("Kilepes");
}

// Runs both prices through the same window, which each hand-over closes and the next round opens
// again.
TEST_F(FuelInvoiceTest, HandOverOfTheUnitPrice) {
    struct Case {
        const char* name;
        QString price;
        double handed;
    };
    for (const Case& c : {Case{"a price", "312,5", 312.5}, Case{"an empty box", "", 0.0}}) {
        SCOPED_TRACE(c.name);
        execRaw("Vantor.nlb", "DELETE FROM SZAMLA;");
        // The stored price is NULL, so the number handed over can only come from the text put into
        // the box below.
        lines("('1', NULL)");
        // 99 is neither expected result, so both 312.5 and the 0 of the empty box prove that the
        // value was written.
        programValues().FuelUnitPriceHandover = 99;
        UzemanyagSzamlaFormX& window = open();
        h.find<ui::BoundTextBox>("Text7")->setText(c.price);
        h.trigger("AtadasS");
        EXPECT_DOUBLE_EQ(programValues().FuelUnitPriceHandover, c.handed);
        EXPECT_FALSE(window.isLoaded());
    }
    programValues().FuelUnitPriceHandover = 0;
    open();
    h.trigger("Kilepes");
    EXPECT_DOUBLE_EQ(programValues().FuelUnitPriceHandover, 0)
        << "Vissza leaves the caller's value";
}

// The supplier's recordID lands in BerRecordID, a column of another name, so fields are matched by
// position. The source is the row current in the register's own record set, the target is the
// current invoice line.
TEST_F(FuelInvoiceTest, SnapshotCopiesByPosition) {
    lines("('1', 400)");
    open();
    Recordset* vehicles = setOf(*m_window, "JarmData");
    // Positions count from 0: 1 is the second vehicle seeded, ABC-123 with key 7.
    ASSERT_TRUE(vehicles->moveTo(1));
    h.seam().answer(ui::NoticeAnswer::Yes);
    m_window->CopySnapshotFields(SnapshotSource::Vehicle);
    EXPECT_EQ(line(0, "GkFrsz"), "ABC-123");
    EXPECT_EQ(line(0, "recordID"), "7");
    EXPECT_EQ(line(0, "JelenlegiKmAllas"), "45678");
    EXPECT_EQ(line(0, "NETTO_EGYS"), "400") << "invoice fields are never touched";

    h.seam().answer(ui::NoticeAnswer::Yes);
    m_window->CopySnapshotFields(SnapshotSource::Supplier);
    EXPECT_EQ(line(0, "BerNev"), "Benzinkút Kft.");
    EXPECT_EQ(line(0, "BerRecordID"), "11");
    EXPECT_EQ(line(0, "UgyfelStatus"), "A");

    h.seam().answer(ui::NoticeAnswer::No);
    // The source is changed before the refused copy. Had the copy gone ahead despite the No, the
    // line would now show the new name instead of the old one.
    execRaw("Vantor.nlb", "UPDATE beraktar SET BerNev = 'Más';");
    m_window->CopySnapshotFields(SnapshotSource::Supplier);
    EXPECT_EQ(line(0, "BerNev"), "Benzinkút Kft.");
    EXPECT_EQ(h.seam().notices().back().title, "Adatbevitel-korrekció");
    h.trigger("Kilepes");
}

// The search starts behind the current row and does not wrap. From XAB-123 it finds ABC-123, then
// ABD-777; the third time no match follows, the user is told, and the first row becomes current.
TEST_F(FuelInvoiceTest, PlateSearchWalksTheMatchesAfterTheCurrentRow) {
    open();
    ASSERT_TRUE(setOf(*m_window, "JarmData")->moveFirst());
    h.seam().answerInput(QString("AB"));
    h.click("Command2");
    EXPECT_EQ(currentText(*m_window, "JarmData", "GkFrsz"), "ABC-123") << "not XAB-123";
    h.seam().answerInput(QString("AB"));
    h.click("Command2");
    EXPECT_EQ(currentText(*m_window, "JarmData", "GkFrsz"), "ABD-777");
    // The input box comes first and the message after it, so the answers are chained in that
    // order.
    h.seam().answerInput(QString("AB")).answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs ilyen rendszám! Keressen újra!");
    EXPECT_EQ(h.seam().notices().back().title, "Keresés rendszámra");
    EXPECT_EQ(currentText(*m_window, "JarmData", "GkFrsz"), "XAB-123");
    h.trigger("Kilepes");
}

TEST_F(FuelInvoiceTest, InvoiceNumberSearchIsExactAndLiteral) {
    // The longer number 2024/150 stands first, so a search by prefix would stop there instead of
    // at 2024/15. The third number holds a quote character that must be taken literally. The
    // prices 1, 2 and 3 tell which line was found.
    lines("('2024/150', 1), ('2024/15', 2), ('A\"B', 3)");
    open();
    auto clickLabel = [&] { QTest::mouseClick(h.widget("Label1"), Qt::LeftButton); };
    h.seam().answerInput(QString("2024/15"));
    clickLabel();
    EXPECT_EQ(currentText(*m_window, "SzamlaData", "NETTO_EGYS"), "2");
    h.seam().answerInput(QString("A\"B"));
    clickLabel();
    EXPECT_EQ(currentText(*m_window, "SzamlaData", "NETTO_EGYS"), "3");
    // "2024/1" begins two of the stored numbers but equals neither, so it counts as not found, and
    // the first line, with price 1, becomes current.
    h.seam().answerInput(QString("2024/1")).answer(ui::NoticeAnswer::Ok);
    clickLabel();
    EXPECT_EQ(h.seam().notices().back().text,
              "Nincs ilyen okmány! Keressen újra, vagy válasszon a listából!");
    EXPECT_EQ(currentText(*m_window, "SzamlaData", "NETTO_EGYS"), "1");
    h.trigger("Kilepes");
}

TEST_F(FuelInvoiceTest, DeletingTheLastLineLeavesNoLineCurrent) {
    lines("('1', 1), ('2', 2)");
    open();
    // Standing on the last line means that no line follows the deleted one to become current.
    ASSERT_TRUE(setOf(*m_window, "SzamlaData")->moveLast());
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("Torles");
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 1u);
    // The frame stays because one line is left, yet no line is current, so the hand-over below is
    // refused with the same text as on an empty table.
    EXPECT_TRUE(frameShown());
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("AtadasS");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs adat, vagy nem áll adatsoron!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Jelöljön ki számla adatsort!");
    h.trigger("Kilepes");
}

// A line another user changed since this copy showed it is shown, not deleted; a line held
// elsewhere is told.
TEST_F(FuelInvoiceTest, DeleteKeepsALineChangedOrHeldElsewhere) {
    lines("('1', 1), ('2', 2)");
    open();
    ASSERT_EQ(currentText(*m_window, "SzamlaData", "SZAMLASOR"), "1");
    execRaw("Vantor.nlb", "UPDATE SZAMLA SET MEGNEVEZES = 'Benzin DEL' WHERE SZAMLASOR = '1';");
    // Yes answers the question whether to delete, Ok the message that the line was changed
    // meanwhile.
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Ok);
    h.trigger("Torles");
    EXPECT_EQ(h.seam().notices().back().text, "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 2u);
    // The box now shows the other user's text, so a repeated delete is decided on the current
    // contents.
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), "Benzin DEL");

    Status status;
    // A second connection within this process plays the other user. Its edit() holds the first
    // line for as long as the record set lives.
    auto other = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(other);
    auto held = other->openRecordset(QStringLiteral("SZAMLA"), &status);
    ASSERT_TRUE(held && held->moveFirst() && held->edit());
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Ok);
    h.trigger("Torles");
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 2u);
    // Dropping the record set ends its edit and frees the line; without this the last delete would
    // be refused again.
    held.reset();

    // Decided again on the line as it now stands, the delete goes.
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("Torles");
    EXPECT_EQ(line(0, "SZAMLASOR"), "2");
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 1u);
    h.trigger("Kilepes");
}

TEST_F(FuelInvoiceTest, HeaderClicksSortAscendingDescendingAscending) {
    lines("('B', 1), ('A', 2), ('C', 3)");
    open();
    auto* grid = h.find<ui::DataGrid>("DBGrid3");
    // The column is looked up by its data field, so the test does not depend on the order of the
    // grid's columns.
    int column = -1;
    for (int i = 0; i < static_cast<int>(grid->columns().size()); ++i)
        if (grid->dataField(i) == "SZAMLASOR")
            column = i;
    ASSERT_GE(column, 0);
    // The first row after each click shows the direction: A for ascending, C for descending, then
    // A again.
    for (const char* first : {"A", "C", "A"}) {
        emit grid->headerClicked(column);
        EXPECT_EQ(currentText(*m_window, "SzamlaData", "SZAMLASOR"), first);
    }
    EXPECT_EQ(setOf(*m_window, "SzamlaData")->sort(), "[SZAMLASOR]");
    h.trigger("Kilepes");
}

TEST_F(FuelInvoiceTest, OkOnALineLockedElsewhereKeepsTheTypedValues) {
    lines("('1', 1)");
    open();
    // A second process holds the line's lock while the user presses "OK".
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forked only after the window is open, so the line is already on show when the child takes
    // the lock.
    const pid_t child = fork();
    if (child == 0) {
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        auto set = database ? database->openRecordset(QStringLiteral("SZAMLA"), &status) : nullptr;
        const bool locked = set && set->moveFirst() && set->edit();
        const char byte = locked ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // Holds the lock long enough for the parent's click. It also bounds the child's life
        // should an assertion end the parent's test before the kill.
        sleep(3);
        // Leaves without running the destructors and exit handlers copied from the parent, and
        // without returning into the test runner.
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child has tried to lock, so the click below cannot come too early; 'n'
    // means that it did not get the lock.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    h.find<ui::BoundTextBox>("Text2")->setText("Gázolaj");
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command3");
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), "Gázolaj");
    kill(child, SIGKILL);
    // Waits until the process is really gone, and its lock with it, before "OK" is pressed again.
    // The retry stores the text still in the box, without retyping.
    waitpid(child, nullptr, 0);
    h.click("Command3");
    EXPECT_EQ(line(0, "MEGNEVEZES"), "Gázolaj");
    h.trigger("Kilepes");
}

// A new line that cannot be stored is told, and the boxes are not offered for typing as if
// there were a new line.
TEST_F(FuelInvoiceTest, ANewLineThatCannotBeStoredIsToldAndAddsNothing) {
    // The SQLite trigger aborts each insert with a text of its own, by which the message can be
    // recognised as the database's.
    execRaw("Vantor.nlb", "CREATE TRIGGER refuse BEFORE INSERT ON SZAMLA "
                          "BEGIN SELECT RAISE(ABORT, 'a lemez megtelt'); END;");
    open();
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("UjSzamla");
    // Asserted rather than expected, as the next line indexes the list.
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_TRUE(h.seam().notices()[0].text.contains("a lemez megtelt"));
    EXPECT_FALSE(frameShown());
    EXPECT_TRUE(h.rows("Vantor.nlb", kLines).empty());

    execRaw("Vantor.nlb", "DROP TRIGGER refuse;");
    h.trigger("UjSzamla");
    EXPECT_TRUE(frameShown());
    EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 1u);
    h.trigger("Kilepes");
}

// A line whose typing the layer cannot store stops "Új számla", "&Vissza", "&Adatátadás" and
// a close of the frame at that step: the layer's text names the field, no line is added, the
// frame stays with the typing, nothing is handed over, and the window stays open.
TEST_F(FuelInvoiceTest, ACommandStopsWhereTheLineCannotBeStored) {
    using ui::NoticeAnswer;
    struct Case {
        const char* name;
        std::vector<NoticeAnswer> answers;
        std::function<void()> run;
    };
    // The cases capture this reference and run one after another in the same loaded window, each
    // finding the typing that the one before left in place.
    UzemanyagSzamlaFormX& window = *m_window;
    const Case cases[] = {
        {"Új számla", {NoticeAnswer::Ok}, [&] { h.trigger("UjSzamla"); }},
        {"Vissza", {NoticeAnswer::Ok}, [&] { h.trigger("Kilepes"); }},
        {"Adatátadás", {NoticeAnswer::Ok}, [&] { h.trigger("AtadasS"); }},
        {"close box, Nem", {NoticeAnswer::Ok, NoticeAnswer::No}, [&] { h.closeBox(window); }},
        // Refused before the number is asked for.
        {"< Számlaszám >", {NoticeAnswer::Ok},
         [&] { QTest::mouseClick(h.widget("Label1"), Qt::LeftButton); }},
        // Refused before the question whether to copy.
        {"beszállító másolása", {NoticeAnswer::Ok},
         [&] { window.CopySnapshotFields(SnapshotSource::Supplier); }},
    };
    lines("('1', 1)");
    open();
    // This price could be stored; only the "27x" below cannot. The stored price must still stay 1
    // in each case, which shows that the line is not written in part.
    h.find<ui::BoundTextBox>("Text7")->setText("312,5");
    h.find<ui::BoundTextBox>("Text4")->setText("27x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = h.seam().notices().size();
        for (NoticeAnswer answer : c.answers)
            h.seam().answer(answer);
        c.run();
        // No answer may be left over: a queued one that was never asked for would mean that a
        // question did not come.
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        ASSERT_GT(h.seam().notices().size(), before);
        // The first notice of this round, not the last: the close box raises a second one after
        // it.
        const ui::Notice& told = h.seam().notices()[before];
        EXPECT_TRUE(told.text.contains("AFA")) << told.text.toStdString();
        EXPECT_EQ(told.title, "FIGYELEM!");
        EXPECT_TRUE(window.isLoaded());
        EXPECT_TRUE(frameShown());
        EXPECT_EQ(h.rows("Vantor.nlb", kLines).size(), 1u);
        EXPECT_EQ(line(0, "NETTO_EGYS"), "1");
        EXPECT_EQ(h.find<ui::BoundTextBox>("Text4")->text(), "27x");
        EXPECT_EQ(programValues().FuelUnitPriceHandover, 0.0);
    }
    // With the one bad field corrected, the same exit stores the whole line, including the price
    // typed before the loop.
    h.find<ui::BoundTextBox>("Text4")->setText("27");
    h.trigger("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(line(0, "AFA"), "27");
    EXPECT_EQ(line(0, "NETTO_EGYS"), "312,5");
}

TEST_F(FuelInvoiceTest, RecentInvoiceDatesAreAccepted) {
    lines("('1', 1)");
    open();
    auto* picker = h.find<ui::BoundDatePicker>("DTPicker1");
    // Goes in as a day serial and is compared in the program's display format.
    picker->setValue(Value::date(dateSerial(QDate(2026, 12, 15))));
    h.click("Command3");
    EXPECT_EQ(line(0, "SZML_KELTE"), formatDate(dateSerial(QDate(2026, 12, 15))));
    h.trigger("Kilepes");
}

// A new line is its maker's from the moment it is made until it is stored; a supplier copied
// into a line the other copy is editing is told, and changes nothing.
TEST_F(FuelInvoiceTest, ANewLineIsHeldByItsMakerAndACopyIntoAHeldLineIsTold) {
    test::OtherCopyRows copy2(kLines);
    ASSERT_TRUE(copy2.started());
    lines("('1', 1)");
    open();
    h.trigger("UjSzamla");
    ASSERT_EQ(h.rows("Vantor.nlb", kLines).size(), 2u);
    // The last row is the line just added. It stays locked although it is already in the table,
    // until "Command3" stores it.
    EXPECT_FALSE(copy2.canLockLastRow()) << "the new line is held";
    h.type("Text2", "Benzin");
    h.click("Command3");
    EXPECT_EQ(line(1, "MEGNEVEZES"), "Benzin");
    EXPECT_TRUE(copy2.canLockLastRow()) << "a stored line is let go";

    ASSERT_TRUE(copy2.holdLastRow());
    const size_t before = h.seam().notices().size();
    // Yes to the question whether to copy, Ok to the message that the line is held: hence exactly
    // two new notices.
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Ok);
    m_window->CopySnapshotFields(SnapshotSource::Supplier);
    ASSERT_EQ(h.seam().notices().size(), before + 2);
    EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(line(1, "BerNev"), "");
    // Released before leaving, so that the exit does not meet a held line.
    copy2.release();
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::mileage

namespace vantor::mileage {
namespace {

// Needs no window harness, only the seam, which must exist before the page so that it can catch
// the page's printing and messages.
TEST(InvoicePageTest, PrintsInPortraitAndCancels) {
    test::ScriptedSeam seam;
    // Set to 1 so that the page's constructor can be seen clearing it; cancel() sets it again at
    // the end.
    programValues().PrintCancelled = 1;
    SzamlaNyomFormX page;
    EXPECT_EQ(programValues().PrintCancelled, 0);
    EXPECT_EQ(page.orientation(), ui::PageOrientation::Portrait);
    EXPECT_TRUE(page.print());
    ASSERT_EQ(seam.printed().size(), 1);
    EXPECT_TRUE(seam.printed()[0].startsWith("<image"));
    seam.setPrinterReady(false);
    // With the printer not ready, print() tells the user and returns false, so one answer is
    // needed.
    seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_FALSE(page.print());
    EXPECT_EQ(seam.notices().back().text, "A nyomtató nincs készenlétben!");
    page.cancel();
    EXPECT_EQ(programValues().PrintCancelled, 1);
}

} // namespace
} // namespace vantor::mileage
