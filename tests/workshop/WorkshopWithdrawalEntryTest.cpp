/*
 * Drives the withdrawal window KivetFormX through clicks and typed keys, then checks what it
 * shows, what it leaves in the program values and what it stores in KIVET. The fixture resets the
 * program values and gives each test one stored withdrawal and two customers. A test queues its
 * answers to the coming notices, opens the window, acts on it and usually leaves through Kilepes
 * before it reads the tables, because an edit may still be pending until then. The program values
 * are both the input of a new withdrawal and an output under test.
 */
#include "KivetFormX.h"
#include "WorkshopTestSupport.h"
#include "WorkshopWindows.h"

#include "core/HungarianFormat.h"
#include "recordset/RowLock.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace vantor::workshop {
namespace {

using test::addRow;
using test::currentText;
using ui::NoticeAnswer;

class WorkshopWithdrawalEntryTest : public ::testing::Test {
protected:
    // The figures of the stored withdrawal are chosen to be told apart from a new one: net 200
    // with 5 % VAT gives a gross price of 210, and its quantity is 3 where a new row has 0. Bárány
    // is added before Alma, so a list ordered by name differs from one in storage order.
    WorkshopWithdrawalEntryTest() {
        resetProgramValues();
        registerWorkshopWindows();
        m_file = h.folder().copyFixture("Voltrin.NLB", "volt rin");
        programValues().VoltrinPath = QFileInfo(m_file).absolutePath();
        addRow(m_file, "KIVET",
               {{"MEGNEVEZES", Value::text("Régi")}, {"ARUKOD", Value::text("R1")},
                {"NETTO", Value::real(200)}, {"AFA", Value::real(5)},
                {"MENNYISEG", Value::real(3)}, {"POLCSZAM", Value::text("P1")},
                {"SZAMLAZVA", Value::text("I")}, {"KIDATUM", Value::date(46000)}});
        addRow("kitarol.mdb", "Címzett",
               {{"CimNev", Value::text("Bárány Kft.")}, {"CimIrszam", Value::text("1111")},
                {"CimSzekhely", Value::text("Budapest")}, {"CimCim", Value::text("Fő u. 1.")},
                {"CimAdoszam", Value::text("123")}});
        addRow("kitarol.mdb", "Címzett", {{"CimNev", Value::text("Alma Bt.")}});
    }
    // The answer has to be queued before the window opens, because opening already asks whether to
    // record a new withdrawal: Yes creates a row, No shows the stored ones.
    KivetFormX& open(NoticeAnswer answer) {
        h.seam().answer(answer);
        KivetFormX& window = h.open<KivetFormX>();
        h.settle();
        return window;
    }
    // Ordering by date puts a row without a date first, which the expected lists rely on.
    QStringList stored(const QString& field) {
        return h.column(m_file, "select * from KIVET order by KIDATUM", field);
    }
    QString box(const QString& name) { return h.find<QLineEdit>(name)->text(); }
    // Select all and Backspace empty the box through key presses, so the window's own key handling
    // runs; an empty text stops there and leaves the box empty.
    void retype(const QString& name, const QString& text) {
        h.find<QLineEdit>(name)->selectAll();
        h.press(name, Qt::Key_Backspace);
        if (!text.isEmpty())
            h.type(name, text);
    }

    vantor::test::WindowHarness h;
    QString m_file;
};

TEST_F(WorkshopWithdrawalEntryTest, NewWithdrawalFromTheStartValues) {
    programValues().PickedArticleNumber = "P-1";
    programValues().PickerSelected = 1;
    KivetFormX& window = open(NoticeAnswer::Yes);
    EXPECT_EQ(h.seam().notices().back().text, "Vesz fel új kivét adatot most?");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! ÚJ KIVÉT!");
    EXPECT_EQ(programValues().PickerSelected, 0);
    EXPECT_EQ(stored("MEGNEVEZES").size(), 2) << "the empty row is stored at once";
    EXPECT_EQ(h.find<QLabel>("Label2")->text(), "Készlet: 0");
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"),
              QStringList({"Kiadásba belépés"}));
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploKulcs"), QStringList({""}));
    h.click("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    // Quantity 0 singles out the new row, since the fixture's withdrawal has 3.
    const QString created = "select * from KIVET where MENNYISEG = 0";
    const auto rows = h.rows(m_file, created);
    ASSERT_EQ(rows.size(), 1u);
    struct Case {
        const char* field;
        QString value;
    };
    for (const Case& c : {Case{"MENNYISEG", "0"}, Case{"KIDATUM", formatDate(todaySerial())},
                          Case{"MEGNEVEZES", ""}, Case{"Cikkszám", "P-1"},
                          Case{"DevizaÁrfolyam", "0"}, Case{"Devizanem", ""},
                          Case{"NettoDevizaEgységár", "0"}, Case{"BruttoDevizaEgységár", "0"}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(h.column(m_file, created, c.field),
                  QStringList({c.value}));
    }
    // The picked article number outlives the withdrawal, while PickerSelected was already set back
    // to 0 when the window opened.
    EXPECT_EQ(programValues().PickedArticleNumber, "P-1");
    EXPECT_EQ(programValues().WithdrawalQuantity, 0.0);
}

TEST_F(WorkshopWithdrawalEntryTest, RememberedCustomer) {
    programValues().WithdrawalCustomerName = "Bárány Kft.";
    KivetFormX& window = open(NoticeAnswer::Yes);
    EXPECT_EQ(currentText(window, "VevoData", "CimNev"), "Bárány Kft.");
    h.click("Kilepes");

    // A remembered name that no customer has brings a second notice after the opening question, so
    // two answers are queued, in the order the notices appear.
    programValues().WithdrawalCustomerName = "Senki";
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.open<KivetFormX>();
    h.settle();
    EXPECT_EQ(h.seam().notices().back().text, "Nincs ilyen vevő! Válasszon a listából!");
    EXPECT_EQ(h.seam().notices().back().title, "") << "the program's name";
    EXPECT_EQ(currentText(window, "VevoData", "CimNev"), "Alma Bt.") << "the first by name";
    h.click("Kilepes");
}

// Opens the window twice: first with Yes, where the start values belong to the new row, then with
// No, where the same program values are still set but must not reach a stored row.
TEST_F(WorkshopWithdrawalEntryTest, OkShowsTheGrossPriceAndFillsOnlyItsOwnWithdrawal) {
    ProgramValues& values = programValues();
    values.WithdrawalVatRate = 27;
    values.PickedArticleNetPrice = 1000;
    values.DefaultUnit = "db";
    values.WithdrawalArticleCode = "AK";
    values.WithdrawalShelf = "S1";
    open(NoticeAnswer::Yes);
    EXPECT_FALSE(h.find<QGroupBox>("Frame1")->isVisibleTo(h.current()->form()));
    struct Case {
        const char* name;
        const char* invoiced;
        const char* after;
    };
    // The box is set directly instead of typed into, so OK alone accounts for the change to "I" or
    // "N". The gross price is the picked net price with the start VAT: 1000 × (27 / 100 + 1) =
    // 1270.
    for (const Case& c : {Case{"lower case", "i", "I"}, Case{"empty", "", "N"}}) {
        SCOPED_TRACE(c.name);
        h.find<QLineEdit>("Text21")->setText(c.invoiced);
        h.click("Command1");
        EXPECT_TRUE(h.find<QGroupBox>("Frame1")->isVisibleTo(h.current()->form()));
        EXPECT_EQ(h.find<QLabel>("Label15")->text(), "Bruttó eladási ár: 1270");
        EXPECT_EQ(box("Text21"), c.after);
    }
    retype("Text2", "-1");
    h.click("Command1");
    EXPECT_EQ(values.WithdrawalQuantity, -1.0) << "OK hands the quantity as it is";
    h.click("Kilepes");
    EXPECT_EQ(values.WithdrawalQuantity, 0.0) << "the exit hands no negative quantity";
    EXPECT_EQ(h.column(m_file, "select * from KIVET where ARUKOD = 'AK'", "AFA"),
              QStringList({"27"}));

    // 99 matches neither stored rate, so a start value leaking into an old withdrawal would show:
    // its gross price would be 200 × 1.99 = 398 instead of 200 × 1.05 = 210.
    values.WithdrawalVatRate = 99;
    open(NoticeAnswer::No);
    EXPECT_FALSE(h.find<QLineEdit>("Text2")->isEnabled());
    EXPECT_EQ(box("Text4"), "1000") << "the last withdrawal is the one stored today";
    // The window opens on the newest withdrawal, so the test has to step back to the fixture's row
    // before pressing OK.
    h.find<ui::DataControl>("KivetData")->moveFirstButton();
    h.click("Command1");
    EXPECT_EQ(h.find<QLabel>("Label15")->text(), "Bruttó eladási ár: 210")
        << "the last withdrawal's own VAT and net price";
    EXPECT_EQ(values.WithdrawalQuantity, 3.0);
    h.click("Kilepes");
    EXPECT_EQ(h.column(m_file, "select * from KIVET where ARUKOD = 'R1'", "AFA"),
              QStringList({"5"}))
        << "a withdrawal this opening did not create keeps its values";
    EXPECT_EQ(h.column(m_file, "select * from KIVET where ARUKOD = 'R1'", "POLCSZAM"),
              QStringList({"P1"}));
}

TEST_F(WorkshopWithdrawalEntryTest, CustomerPickSearchesAndAnEditStoredByTheExit) {
    KivetFormX& window = open(NoticeAnswer::No);
    // Typing into the search box moves the customer list to the first match; pickCustomer() then
    // copies that current customer into the withdrawal.
    h.type("Text12", "B");
    EXPECT_EQ(currentText(window, "VevoData", "CimNev"), "Bárány Kft.");
    window.pickCustomer();
    EXPECT_EQ(box("Text13"), "Bárány Kft.");
    EXPECT_EQ(box("Text21"), "N");
    EXPECT_EQ(programValues().WithdrawalCustomerName, "Bárány Kft.");

    h.type("Text19", "R");
    h.type("Text18", "R");
    EXPECT_EQ(box("Text19"), "") << "typing into one search box empties the other";
    EXPECT_EQ(box("Text18"), "R");

    // Beeps are compared with the count taken just before, so earlier ones do not disturb the
    // check.
    const int beeps = h.seam().beeps();
    h.type("Text21", "1");
    EXPECT_EQ(h.seam().beeps() - beeps, 1) << "the invoiced box refuses digits";
    // Nothing has saved the picked customer explicitly, so finding the name and address in the
    // table proves that leaving the window stores the pending edit.
    h.click("Kilepes");
    EXPECT_EQ(h.column(m_file, "KIVET", "VEVONEV"), QStringList({"Bárány Kft."}));
    EXPECT_EQ(h.column(m_file, "KIVET", "VEVOCIM"), QStringList({"Fő u. 1."}));
}

// The customer picked from the list, the start values of a new withdrawal and OK's values for
// it are refused while another user holds the withdrawal: the lock message, nothing filled.
TEST_F(WorkshopWithdrawalEntryTest, FillsOfAWithdrawalHeldElsewhereAreRefused) {
    // Checks the state after a refused fill: the lock message came last and no half-finished edit
    // is left open on the withdrawal. A failing ASSERT in here leaves just the lambda, and the
    // test goes on.
    const auto refused = [&] {
        ASSERT_FALSE(h.seam().notices().empty());
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_FALSE(h.find<ui::DataControl>("KivetData")->dataSource().hasPendingEdit());
    };
    KivetFormX& window = open(NoticeAnswer::No);
    // The path comes from the window's own database, so that the lock names the very file the
    // window works on.
    const QString file = test::setOf(window, "KivetData")->database()->path();
    {
        // The lock object lives in this block alone and is gone before the exit is clicked.
        RowLock other;
        ASSERT_TRUE(other.acquire(file, "KIVET", 1));
        h.seam().answer(NoticeAnswer::Ok);
        window.pickCustomer();
        refused();
        EXPECT_EQ(box("Text13"), "");
        EXPECT_EQ(programValues().WithdrawalCustomerName, "");
    }
    h.click("Kilepes");

    ProgramValues& values = programValues();
    values.WithdrawalItemName = "Új tétel";
    values.WithdrawalVatRate = 27;
    RowLock other;
    // The fixture holds row 1, so the withdrawal about to be created becomes row 2; locking it
    // before it exists makes the very first fill with start values fail.
    ASSERT_TRUE(other.acquire(file, "KIVET", 2)); // the row the new withdrawal is stored in
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok); // a new withdrawal now?
    h.open<KivetFormX>();
    h.settle();
    refused();
    EXPECT_EQ(box("Text1"), "");
    // OK tries to fill the withdrawal again and meets the same lock, so it needs an answer of its
    // own for the second message.
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command1");
    refused();
    EXPECT_EQ(box("Text5"), "");
    // Released before the exit, so that leaving the window does not run into the lock as well.
    other.release();
    h.click("Kilepes");
    EXPECT_EQ(stored("MEGNEVEZES"), QStringList({"", "Régi"})) << "the new one has no date";
}

TEST_F(WorkshopWithdrawalEntryTest, DeletingTheOnlyWithdrawalCloses) {
    KivetFormX& window = open(NoticeAnswer::No);
    // Yes confirms the deletion and Ok closes the notice that nothing is left; the window then
    // unloads without a click on Kilepes.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.click("KivetTorol");
    EXPECT_EQ(h.seam().notices().back().text, "Minden adat törölve (Deleted All)!");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_TRUE(h.column(m_file, "KIVET", "ARUKOD").isEmpty());
}

} // namespace
} // namespace vantor::workshop
