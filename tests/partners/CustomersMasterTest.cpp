/*
 * Drives the CimzettForm window through a WindowHarness and compares what it leaves in the
 * customer, country and log tables with expected rows. A test stores customers by raw SQL, opens
 * the window, queues the answers to the coming notices on the scripted seam, then triggers a menu
 * action or clicks a button. The answers have to be queued before the command, because the notices
 * appear while it runs. Program values are shared by the whole process, so they are reset before a
 * window opens. The key test also starts this same executable as two child processes that insert
 * into one folder.
 */
#include "CimzettForm.h"
#include "HeldFile.h"
#include "PartnersTestSupport.h"

#include "core/Funcs.h"
#include "recordset/DataSource.h"
#include "recordset/RowLock.h"
#include "routines/NewRows.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vantor::partners {
namespace {

using test::currentText;
using test::execRaw;
using test::PageDriver;
using test::setOf;
using ui::NoticeAnswer;

// Title of the question the exit asks. Yes deletes nameless rows and numbers missing keys, No
// leaves the rows as they are.
const char* kFullCheckTitle = "FIGYELEM! Teljeskörű ellenőrzés!";

// GoogleTest builds a new fixture for each test, so a test starts with a harness of its own and
// the rows of another test do not reach it.
class CustomersMasterTest : public ::testing::Test {
protected:
    // The member h is constructed before this body runs, so the values are reset after the harness
    // exists and before a test opens a window.
    CustomersMasterTest() { resetProgramValues(); }

    // Customers: name (nullopt: Null), key (nullopt: Null), inactive flag.
    struct Customer {
        // An empty text is not Null: table() shows them as "" and "<null>". The full check treats
        // both as nameless.
        std::optional<QString> name;
        // 0 is stored as a real 0. The full check counts it as missing, just like Null.
        std::optional<int> key;
        bool inactive = false;
    };
    // Inserts in list order, one statement per customer, and the lock tests rely on that order for
    // their row ids. A name goes into the SQL text as it is, so it must hold neither an apostrophe
    // nor a place marker such as %2; a double quote is fine.
    void add(const std::vector<Customer>& customers) {
        for (const Customer& c : customers)
            execRaw("kitarol.mdb",
                    QStringLiteral(
                        "INSERT INTO Címzett (CimNev, recordID, NemAktiv) VALUES (%1, %2, %3);")
                        .arg(c.name ? QLatin1Char('\'') + *c.name + QLatin1Char('\'')
                                    : QStringLiteral("NULL"))
                        .arg(c.key ? QString::number(*c.key) : QStringLiteral("NULL"))
                        .arg(c.inactive ? 1 : 0));
    }
    // The reference can still be used after the window has closed: tests ask isLoaded() on it to
    // see whether an exit went through.
    CimzettForm& open() { return h.open<CimzettForm>(); }
    QString current(ui::Window& window, const char* field) {
        return currentText(window, "Cimzett", QString::fromUtf8(field));
    }
    // Names and keys by key order, as "name:key".
    QStringList table() {
        // Reads the database file and not the window's recordset, so typing that is not yet stored
        // does not show here. Rows with a Null key come first, and equal keys are ordered by name.
        QStringList out;
        for (const auto& row : h.rows(
                 "kitarol.mdb", "select CimNev, recordID from Címzett order by recordID, CimNev"))
            out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toDisplayText()) + ':' +
                       (row[1].isNull() ? QStringLiteral("<null>") : row[1].toDisplayText());
        return out;
    }
    // Queues one answer, the one for the full check. With unsaved typing a No there brings a
    // second question, so tests in that state queue both answers and click Kilepes themselves.
    void exit(NoticeAnswer answer = NoticeAnswer::No) {
        h.seam().answer(answer);
        h.click("Kilepes");
    }

    vantor::test::WindowHarness h;
};

// A new key is one above the largest stored key, not the row count plus one: 3, 57 and 12 give 58.
// An empty table, or one with nothing but Null keys, gives 1.
TEST_F(CustomersMasterTest, NewCustomerKeysAndTheirLogRow) {
    // Empty table: the activation row takes 1; deleting it and "Új vevő" gives 1 again.
    auto& window = open();
    // No customer was added, so opening the window stored this row itself. Its name is Null,
    // unlike the empty text that "UjAdat" stores further down.
    EXPECT_EQ(table(), QStringList({"<null>:1"}));
    // Yes confirms the delete. It empties the list, which brings the new-row question, and No
    // declines that.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::No);
    h.trigger("CimzettTorol");
    EXPECT_TRUE(window.isLoaded()) << "No leaves the window open on the empty list";
    EXPECT_EQ(h.seam().noticeTitles().back(), "FIGYELEM! Új adatsor felvitele!");
    h.trigger("UjAdat");
    EXPECT_EQ(table(), QStringList({":1"})) << "the new row's name is the empty text";
    EXPECT_EQ(window.form()->focusWidget(), h.widget("Text2"));
    // Two rows, one for the delete and one for the new customer: the row the activation stored is
    // not logged. Column 4 holds the event, 7 the window, 8 the key and 9 the name of the key
    // field.
    const auto log = h.rows("Regiszt.nlb", "Regisztrálás");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0][4].toDisplayText(), "Törlés vevő törzsből");
    EXPECT_EQ(log[1][4].toDisplayText(), "Új vevőtörzs adatsor");
    EXPECT_EQ(log[1][7].toDisplayText(), "CimzettForm");
    EXPECT_EQ(log[1][8].toDisplayText(), "1");
    EXPECT_EQ(log[1][9].toDisplayText(), "recordID");
    EXPECT_TRUE(log[0][8].isNull()) << "no customer on screen: the key stays empty";
    exit();

    struct Case {
        const char* name;
        std::vector<Customer> customers;
        const char* filter;
        QString key;
    };
    const Case cases[] = {
        {"3, 57, 12 under Nem aktívak with an empty list",
         {{"A", 3}, {"B", 57}, {"C", 12}},
         "NemAktiv",
         "58"},
        {"every key Null", {{"A", {}}, {"B", {}}}, nullptr, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A harness per case keeps the rows of one case out of the next. The program values
        // outlive a harness, so they need their own reset.
        vantor::test::WindowHarness local;
        resetProgramValues();
        // The name is dereferenced without a test, so a case in this table must give a name; a key
        // may be missing.
        for (const Customer& customer : c.customers)
            execRaw("kitarol.mdb",
                    QStringLiteral("INSERT INTO Címzett (CimNev, recordID) VALUES ('%1', %2);")
                        .arg(*customer.name)
                        .arg(customer.key ? QString::number(*customer.key) : "NULL"));
        auto& form = local.open<CimzettForm>();
        if (c.filter) {
            // Every customer is active: the filter shows nothing and falls back to all.
            local.trigger(c.filter);
        }
        // The new customer has to be the current row, and the list has to hold everyone again
        // whatever filter was chosen before: three customers give four rows.
        local.trigger("UjAdat");
        EXPECT_EQ(currentText(form, "Cimzett", "recordID"), c.key);
        EXPECT_EQ(setOf(form, "Cimzett")->recordCount(), int(c.customers.size()) + 1)
            << "afterwards every customer by name";
        EXPECT_EQ(currentText(form, "Cimzett", "CimNev"), "");
        local.seam().answer(NoticeAnswer::No);
        local.click("Kilepes");
    }
}

// Adds 200 customers as one of two processes: run only by TwoProcessesNeverShareAKey. Both
// start adding when the folder holds the file "go".
TEST(CustomersKeyWorker, AddCustomers) {
    // The variable names the folder shared with the parent and also switches the test on, so an
    // ordinary run of the whole program skips it.
    const QByteArray folder = qgetenv("VANTOR_KEY_WORKER_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as a process of TwoProcessesNeverShareAKey";
    // "kitarol.mdb" and "go" are relative names. They lead to the parent's folder only after this
    // change of directory.
    QDir::setCurrent(QString::fromUtf8(folder));
    vantor::test::ScriptedSeam seam;
    DataSource source;
    source.setDatabaseName(QStringLiteral("kitarol.mdb"));
    source.setRecordSource(QStringLiteral("select * from Címzett order by CimNev"));
    ASSERT_TRUE(source.refresh());
    // The table is opened before this wait, so the time for opening does not separate the two
    // processes and their inserts overlap.
    while (!QFile::exists(QStringLiteral("go")))
        QThread::msleep(5);
    // The loop does not retry. When both processes want the same key, the call itself has to
    // settle it and still report its row as stored.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(NextRecordId(source, newCustomerOptions()).stored);
}

// Two processes add 200 customers each to one table while both are running. Keys taken as "largest
// plus one" would collide here if reading the largest key and storing the new row could be
// interleaved.
TEST_F(CustomersMasterTest, TwoProcessesNeverShareAKey) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTOR_KEY_WORKER_FOLDER", h.folder().path());
    // The children run Qt without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess workers[2];
    for (QProcess& worker : workers) {
        worker.setProcessEnvironment(environment);
        // Runs this same program with a filter that lets through the worker test alone, so a child
        // does not start children of its own.
        worker.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=CustomersKeyWorker.AddCustomers"});
        ASSERT_TRUE(worker.waitForStarted());
    }
    // Gives both workers time to reach their wait. One that comes later finds "go" already there
    // and starts at once: the result still holds, with less overlap.
    QThread::msleep(300);
    QFile go(h.folder().filePath("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (QProcess& worker : workers) {
        // The limit is in milliseconds, two minutes per worker. A failed assertion in a worker
        // gives a non-zero exit code, and its output is passed on in the message.
        ASSERT_TRUE(worker.waitForFinished(120000));
        EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardOutput().toStdString();
    }
    const QStringList keys = h.column("kitarol.mdb", "Címzett", "recordID");
    // Both counts are needed: 400 rows show that no insert was lost, 400 different texts show that
    // no key was given twice.
    EXPECT_EQ(keys.size(), 400);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 400);
}

// Nameless rows go whatever their key is; in the last case the row keyed 4 is deleted as well. The
// remaining rows with a Null or 0 key are numbered, and good keys stay untouched.
TEST_F(CustomersMasterTest, FullCheckDeletesNamelessRowsAndNumbersMissingKeys) {
    struct Case {
        const char* name;
        std::vector<Customer> customers;
        QStringList after;
    };
    // Null keys are numbered before 0 keys. In the first case the largest key is 7, so C (Null)
    // gets 8 and D (0) gets 9. In the second the order is A, C, B, D, and the four rows without a
    // key start at 5, not at 1.
    const Case cases[] = {
        {"keys 1, 5, Null, 0, 7",
         {{"A", 1}, {"B", 5}, {"C", {}}, {"D", 0}, {"E", 7}},
         {"A:1", "B:5", "E:7", "C:8", "D:9"}},
        {"four Null or 0 keys",
         {{"A", {}}, {"B", 0}, {"C", {}}, {"D", 0}},
         {"A:5", "C:6", "B:7", "D:8"}},
        {"a nameless row keyed 0 goes", {{"A", 3}, {"", 0}, {{}, 4}}, {"A:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        resetProgramValues();
        for (const Customer& customer : c.customers)
            execRaw(
                "kitarol.mdb",
                QStringLiteral("INSERT INTO Címzett (CimNev, recordID) VALUES (%1, %2);")
                    .arg(customer.name ? "'" + *customer.name + "'" : QStringLiteral("NULL"))
                    .arg(customer.key ? QString::number(*customer.key) : QStringLiteral("NULL")));
        local.open<CimzettForm>();
        local.seam().answer(NoticeAnswer::Yes);
        local.click("Kilepes");
        // Comparing the whole list shows that the check asks once and raises no further notice
        // about what it deleted or numbered.
        EXPECT_EQ(local.seam().noticeTitles(), QStringList({kFullCheckTitle}));
        QStringList after;
        for (const auto& row :
             local.rows("kitarol.mdb", "select CimNev, recordID from Címzett order by recordID"))
            after << row[0].toDisplayText() + ':' + row[1].toDisplayText();
        EXPECT_EQ(after, c.after);
    }
}

// A row locked by someone else is passed over and the work goes on with the others, both in the
// full check and in delete all.
TEST_F(CustomersMasterTest, RowsLockedElsewhereKeepTheirKeysAndStayThroughDeletes) {
    // Stored order gives the row ids 1 to 5.
    add({{"A", {}}, {"B", 0}, {"", {}}, {"C", 5}, {"D", {}}});
    auto& window = open();
    // The lock has to name the same file the window works on, so the path is taken from the
    // window's own database.
    const QString file = setOf(window, "Cimzett")->database()->path();
    {
        // The locks are held for this block, so the exit has to run inside it. Row 1 is A and row
        // 3 is the nameless one.
        RowLock first, third;
        ASSERT_TRUE(first.acquire(file, "Címzett", 1));
        ASSERT_TRUE(third.acquire(file, "Címzett", 3));
        exit(NoticeAnswer::Yes);
    }
    // Numbering continues above C's 5. D has a Null key and B a 0, so D comes first with 6 and B
    // gets 7.
    EXPECT_EQ(table(), QStringList({":<null>", "A:<null>", "C:5", "D:6", "B:7"}))
        << "A keeps its Null key; the nameless row stays and gets no key";

    open();
    h.trigger("NemAktiv"); // nobody inactive: every customer
    {
        RowLock held;
        // Row id 4 is C, the fourth one stored. The lock goes by this id and not by the key, which
        // is 5.
        ASSERT_TRUE(held.acquire(file, "Címzett", 4));
        // Yes confirms the delete and the first No declines a new row. The last No is for the
        // exit's full check: C is still in the table, and the exit skips that question when the
        // list is empty.
        h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::No).answer(NoticeAnswer::No);
        h.trigger("OsszTorol");
    }
    EXPECT_EQ(table(), QStringList({"C:5"})) << "delete all leaves the row held elsewhere";
}

// Both rows are ones the check would change: A has no key and the other has no name. After No they
// must be stored exactly as before.
TEST_F(CustomersMasterTest, NoAsksNothingChangedAndAnEmptyListAsksNothing) {
    add({{"A", {}}, {"", 2}});
    auto& window = open();
    exit(NoticeAnswer::No);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(table(), QStringList({"A:<null>", ":2"}));

    open();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::No);
    h.trigger("OsszTorol"); // Yes, then No to the new-row question: the exit runs
    EXPECT_FALSE(window.isLoaded()) << "No after delete all runs the exit";
    EXPECT_TRUE(table().isEmpty());
}

// A filter that would show nothing falls back to the whole list, so the window does not stand on
// an empty one while customers exist.
TEST_F(CustomersMasterTest, FiltersOnEveryoneInactiveAndOnAnEmptyTable) {
    add({{"B", 1, true}, {"A", 2, true}, {"C", 3, true}});
    auto& window = open();
    h.trigger("Aktivak");
    EXPECT_EQ(setOf(window, "Cimzett")->recordCount(), 3) << "nobody active: every customer";
    EXPECT_EQ(current(window, "CimNev"), "C") << "the last one by name";
    h.trigger("NemAktiv");
    EXPECT_EQ(setOf(window, "Cimzett")->recordCount(), 3);
    // Changed in the file behind the window's back, so the next filter has to read the table again
    // to find A active.
    execRaw("kitarol.mdb", "UPDATE Címzett SET NemAktiv = 0 WHERE CimNev = 'A';");
    h.trigger("Aktivak");
    EXPECT_EQ(setOf(window, "Cimzett")->recordCount(), 1);
    EXPECT_EQ(current(window, "CimNev"), "A");

    // The list print follows the filter.
    {
        // The driver has to exist before the print is triggered, as it collects the pages while
        // they are shown.
        PageDriver driver;
        // The print runs from the current customer onwards, so it is put on the first row to get
        // the whole filtered list.
        setOf(window, "Cimzett")->moveFirst();
        h.trigger("CimzettNyom");
        ASSERT_EQ(driver.pages.size(), 1u);
        EXPECT_EQ(driver.pages[0].lines[0][0], "A");
        // The second line is empty: B and C are inactive and do not reach the page.
        EXPECT_EQ(driver.pages[0].lines[1][0], "");
    }
    // Delete all deletes only what the filter shows.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Yes);
    h.trigger("OsszTorol");
    EXPECT_EQ(h.column("kitarol.mdb", "select * from Címzett order by CimNev", "CimNev"),
              QStringList({"", "B", "C"}))
        << "A went; Yes to the new-row question added a customer";
    // Delete all writes one log row for the whole command, not one per customer.
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"),
              QStringList({"Törlés teljes vevőtörzs (Del All)", "Új vevőtörzs adatsor"}));

    // Emptied behind the window, which learns of it when the filter is switched off and the list
    // is read again.
    execRaw("kitarol.mdb", "DELETE FROM Címzett;");
    h.trigger("SzuresKi");
    EXPECT_EQ(h.column("kitarol.mdb", "Címzett", "recordID"), QStringList({"1"}))
        << "filter off on an empty table creates a customer";
    exit();
}

// Another program holds the file: "Aktívak" tells its failure once and the window keeps the
// list, its customer and the record source; once the file is free, typing is stored and the
// filter works.
TEST_F(CustomersMasterTest, AFilterOnAHeldFileKeepsTheListShown) {
    add({{"B", 1}, {"A", 2, true}, {"C", 3}});
    auto& window = open();
    // Kept to compare addresses later: a refused filter must leave this very recordset in place,
    // not an equal new one.
    Recordset* shown = setOf(window, "Cimzett");
    const int index = shown->currentIndex();
    const QString name = current(window, "CimNev");
    const QString source = window.dataControl("Cimzett")->recordSource();
    {
        // The file is held for this block alone; the save further down needs it free again.
        vantor::test::HeldFile held(h.folder().filePath("kitarol.mdb"));
        h.seam().answer(NoticeAnswer::Ok);
        h.trigger("Aktivak");
        EXPECT_EQ(h.seam().notices().size(), 1u);
        EXPECT_EQ(setOf(window, "Cimzett"), shown);
        EXPECT_EQ(shown->recordCount(), 3);
        EXPECT_EQ(shown->currentIndex(), index);
        EXPECT_EQ(window.dataControl("Cimzett")->recordSource(), source);
        EXPECT_EQ(h.find<QLineEdit>("Text2")->text(), name);
        EXPECT_EQ(h.find<ui::DataGrid>("DBGrid1")->model()->rowCount(), 3);
    }
    // With the caret at the end and nothing selected, the typed X is added to the name and does
    // not replace it.
    h.find<QLineEdit>("Text2")->end(false);
    h.type("Text2", "X");
    h.seam().answer(NoticeAnswer::Ok); // the required fields' warning
    h.click("Command4");
    EXPECT_TRUE(h.column("kitarol.mdb", "Címzett", "CimNev").contains(name + "X"));
    h.trigger("Aktivak");
    // The current customer was A, the first by name and inactive, so its changed name plays no
    // part: B and C are the two active ones.
    EXPECT_EQ(setOf(window, "Cimzett")->recordCount(), 2);
    // No answer may be left over; one would mean that an expected notice did not appear.
    EXPECT_EQ(h.seam().pendingAnswers(), 0);
    exit();
}

// The warning about required fields does not hold back the save. The duplicate copies the name and
// the tax number and leaves the rest empty, under the next key, 5 after 4.
TEST_F(CustomersMasterTest, SaveWarnsOfRequiredFieldsAndDuplicateCarriesNameAndTaxNumber) {
    add({{"Kovács", 4}});
    auto& window = open();
    h.type("Text9", "123");
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    EXPECT_EQ(h.seam().notices().back().text, "Kötelező adat nincs kitöltve (vastag aláhúzottak)!");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! KEZELŐI HIBA!");
    EXPECT_EQ(h.column("kitarol.mdb", "Címzett", "CimAdoszam"), QStringList({"123"}))
        << "the row is stored before the warning";

    // Yes confirms the duplicate. Ok closes the required-fields warning, which comes because the
    // seat and the address are not copied.
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
    h.trigger("RekordDupla");
    EXPECT_EQ(current(window, "recordID"), "5");
    EXPECT_EQ(h.column("kitarol.mdb", "select * from Címzett order by recordID", "CimNev"),
              QStringList({"Kovács", "Kovács"}));
    EXPECT_EQ(h.column("kitarol.mdb", "select * from Címzett order by recordID", "CimAdoszam"),
              QStringList({"123", "123"}));
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! KEZELŐI HIBA!");
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny").last(),
              "Új adatsor duplázással vevőtörzsben");

    // Every required field filled: no warning.
    for (const char* box : {"Text4", "Text5"})
        h.type(box, "x");
    // The notices are a running list, so "no warning" is shown by an unchanged count.
    const size_t notices = h.seam().notices().size();
    h.click("Command4");
    EXPECT_EQ(h.seam().notices().size(), notices);
    exit();
}

// Another program deleted the customer being edited: "OK - Mentés" says so, and neither
// claims the save nor warns of empty required fields; the typed seat stays in its box.
TEST_F(CustomersMasterTest, SaveOfACustomerDeletedElsewhereSaysSo) {
    add({{"Kovács", 4}, {"Nagy", 5}});
    auto& window = open();
    ASSERT_EQ(current(window, "recordID"), "4");
    h.type("Text4", "Pécs");
    // Deleted after the typing, so the window holds a pending edit for a row that is gone.
    execRaw("kitarol.mdb", "DELETE FROM Címzett WHERE recordID = 4;");
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Pécs");
    EXPECT_EQ(table(), QStringList({"Nagy:5"}));
    // A second save tells that the typing went nowhere, and moves nowhere.
    h.seam().answer(NoticeAnswer::Ok);
    // The first save kept the typing; this one drops it and empties the box. The window then has
    // no current customer and does not step on to Nagy, so nothing typed can land in the wrong
    // row.
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices().back().text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "");
    EXPECT_FALSE(setOf(window, "Cimzett")->hasCurrentRow());
    EXPECT_EQ(table(), QStringList({"Nagy:5"}));
    exit();
    EXPECT_FALSE(window.isLoaded()) << "nothing typed is left to ask about";
}

// On an empty list the delete commands ask nothing and switch the delete action off, until a new
// customer is added.
TEST_F(CustomersMasterTest, CommandsOnTheEmptyList) {
    add({{"A", 1}});
    auto& window = open();
    h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::No);
    h.trigger("CimzettTorol");
    ASSERT_TRUE(window.isLoaded());
    EXPECT_TRUE(h.action("CimzettTorol")->isEnabled());
    // No answer is queued: with nothing to delete there is no question to confirm.
    h.trigger("CimzettTorol");
    EXPECT_FALSE(h.action("CimzettTorol")->isEnabled()) << "the delete disables itself";
    // Switched on by hand, so that the next check shows delete all switching it off by itself.
    h.action("CimzettTorol")->setEnabled(true);
    h.trigger("OsszTorol");
    EXPECT_FALSE(h.action("CimzettTorol")->isEnabled()) << "delete all disables Törlés";
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("RekordDupla");
    EXPECT_EQ(h.seam().notices().back().text, "Nincs adat, vagy nem választott ki adatsort!");
    h.trigger("UjAdat");
    EXPECT_TRUE(h.action("CimzettTorol")->isEnabled()) << "a new customer enables it again";
    exit();
}

// The box looks for the first name that begins with its text, and the list moves while the text
// changes. The steps build on one another: the text and the row found by one step are where the
// next one begins.
TEST_F(CustomersMasterTest, NameSearchBox) {
    add({{"Kiss", 1}, {"Kovács", 2}, {"Kozma", 3}, {"Nagy \"B\"", 4}, {"A?b", 5}, {"Axb", 6}});
    auto& window = open();
    auto* box = h.find<QLineEdit>("Text21");
    struct Step {
        const char* name;
        QString text; // the box's whole text after the step
        QString current;
    };
    // By name the list runs A?b, Axb, Kiss, Kovács, Kozma, Nagy "B". "Ko" stops at Kovács and
    // "Kox" matches nothing, so the row stays. Shortening to "K" searches from the top again and
    // finds Kiss, which comes before Kovács.
    const Step steps[] = {
        {"Ko finds the first Ko", "Ko", "Kovács"},
        {"typing on to nothing returns to the found row", "Kox", "Kovács"},
        {"deleting searches again from the top", "K", "Kiss"},
        {"a double quote is data", "Nagy \"", "Nagy \"B\""},
        {"a question mark matches itself", "A?", "A?b"},
        {"emptying leaves the row", "", "A?b"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        box->setText(s.text);
        h.settle();
        EXPECT_EQ(current(window, "CimNev"), s.current);
    }
    // After a save, a search that finds nothing returns to the saved row.
    setOf(window, "Cimzett")->moveLast();
    const QString saved = current(window, "CimNev");
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    box->setText("Zzz");
    h.settle();
    EXPECT_EQ(current(window, "CimNev"), saved);
    exit();
}

TEST_F(CustomersMasterTest, KeyFiltersSelectOnEntryAndGridColours) {
    add({{"A", 1}});
    open();
    // A refused key gives one beep and leaves the text alone. The accepted characters differ by
    // box: Text6 takes digits, "-" and "/", Text10 refuses "/", Text17 and Text18 keep digits,
    // while Text9 and Text3 take letters too.
    struct Case {
        const char* box;
        const char* typed;
        const char* kept;
        int beeps;
    };
    // For Text17 the "-" of "12-34" is refused with a beep, and the 4 is dropped silently because
    // the box already holds three characters: "123" and one beep.
    const Case cases[] = {
        {"Text6", "1-/a,", "1-/", 2},     {"Text7", "2/x", "2/", 1},
        {"Text8", "3-3", "3-3", 0},       {"Text10", "4-/", "4-", 1},
        {"Text17", "12-34", "123", 1},    {"Text18", "99a9", "999", 1},
        {"Text9", "HU-1/a", "HU-1/a", 0}, {"Text3", "H-1a", "H-1a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* edit = h.find<QLineEdit>(c.box);
        edit->clear();
        // beeps() is a running total, so the case is judged by the difference.
        const int beeps = h.seam().beeps();
        h.type(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(h.seam().beeps() - beeps, c.beeps);
    }
    // Ctrl+V types a control character, which the filtered boxes refuse like any other key,
    // even when the clipboard holds only digits; the unfiltered boxes paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    // The expected texts build on what the loop above left in these boxes, so the two loops must
    // stay in this order.
    const struct {
        const char* box;
        int beeps;
        const char* after;
    } pastes[] = {{"Text6", 1, "1-/"}, {"Text17", 1, "123"}, {"Text9", 0, "HU-1/a12"}};
    for (const auto& c : pastes) {
        SCOPED_TRACE(c.box);
        h.focus(c.box);
        h.find<QLineEdit>(c.box)->end(false);
        const int beeps = h.seam().beeps();
        h.press(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(h.seam().beeps() - beeps, c.beeps);
        EXPECT_EQ(h.find<QLineEdit>(c.box)->text(), QString::fromUtf8(c.after));
    }
    // Focus goes to another box first, so that Text17 is entered afresh. Text17 selects its text
    // on such an entry, Text3 on a mouse click.
    h.focus("Text2");
    h.focus("Text17");
    EXPECT_EQ(h.find<QLineEdit>("Text17")->selectedText(), "123") << "tab selects";
    h.focus("Text3");
    EXPECT_FALSE(h.find<QLineEdit>("Text3")->hasSelectedText()) << "tab keeps the caret";
    QTest::mouseClick(h.widget("Text3"), Qt::LeftButton);
    EXPECT_EQ(h.find<QLineEdit>("Text3")->selectedText(), "H-1a");

    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    h.focus("DBGrid1");
    EXPECT_EQ(grid->backColor(), QColor(128, 255, 255));
    h.focus("Text2");
    EXPECT_EQ(grid->backColor(), QColor(255, 255, 192)) << "light yellow, not the window colour";
    // No declines the full check. The texts typed above were not saved, so the exit then asks
    // whether to drop them, and Yes lets the window close.
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::Yes);
    h.click("Kilepes");
}

TEST_F(CustomersMasterTest, ResizeKeepsTheGridBesideTheEntryArea) {
    auto& window = open();
    window.form()->resize(1000, window.form()->height());
    h.settle();
    // 6645 / 15 is 443. The grid has to keep this width with the form set to 1000 wide, without
    // growing over the entry area.
    EXPECT_EQ(h.widget("DBGrid1")->width(), 6645 / 15);
    exit();
}

// The hand-over asks for the full check first and looks at the customer afterwards, so it reports
// what the check left. A deleted customer is not handed over, and one without a key is handed over
// with its new one.
TEST_F(CustomersMasterTest, HandOverFollowsTheFullCheck) {
    struct Case {
        const char* name;
        std::vector<Customer> customers;
        const char* handed; // name of the current customer
        NoticeAnswer check;
        int done;
        int id;
    };
    // In the second case HandedId is 4 although HandOverDone is 0, so the id alone does not tell
    // that a customer was handed over. In the third, B gets 4 from the check, one above A's 3.
    const Case cases[] = {
        {"a named customer", {{"A", 3}, {"B", 4}}, "B", NoticeAnswer::No, 1, 4},
        {"a nameless row the check deletes", {{"A", 3}, {"", 4}}, "", NoticeAnswer::Yes, 0, 4},
        {"a Null-keyed row the check numbers", {{"A", 3}, {"B", {}}}, "B", NoticeAnswer::Yes, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        resetProgramValues();
        for (const Customer& customer : c.customers)
            execRaw(
                "kitarol.mdb",
                QStringLiteral("INSERT INTO Címzett (CimNev, recordID) VALUES ('%1', %2);")
                    .arg(*customer.name)
                    .arg(customer.key ? QString::number(*customer.key) : QStringLiteral("NULL")));
        auto& form = local.open<CimzettForm>();
        Recordset* set = setOf(form, "Cimzett");
        // Makes the case's customer current. An empty search text matches an empty name but not a
        // Null one, so the nameless row is stored with an empty text.
        set->findFirst(QStringLiteral("[CimNev] = \"%1\"").arg(c.handed));
        local.seam().answer(c.check);
        local.trigger("AtadaS");
        EXPECT_FALSE(form.isLoaded());
        EXPECT_EQ(programValues().HandOverDone, c.done);
        EXPECT_EQ(programValues().HandedId, c.id);
        // The name is compared only after a completed hand-over; the case that is not done makes
        // no promise about it.
        if (c.done)
            EXPECT_EQ(programValues().HandedName, c.handed);
    }
}

// A value the payment-days field cannot hold is typed: every command that needs it stored stops
// at that store and tells the layer's text once, naming the field; nothing is written or logged,
// and the typing stays. The exit's "Igen" tells it once and stays; a close of the frame answered
// "Nem" to the check asks before it drops the typing.
TEST_F(CustomersMasterTest, CommandsStopAtAValueTheFieldCannotHold) {
    add({{"Kovács", 4}, {"Nagy", 5}});
    auto& window = open();
    // The box takes the fourteen digits without complaint. The value is refused when it is to be
    // stored, so the failure appears at the first command that needs the row saved.
    h.type("Text18", "99999999999999");
    ASSERT_EQ(h.find<QLineEdit>("Text18")->text(), "99999999999999");
    const QStringList before = table();
    const size_t logged = h.rows("Regiszt.nlb", "Regisztrálás").size();
    const size_t countries = h.rows("betarol.mdb", "Orszagjel").size();
    struct Command {
        const char* name;
        std::function<void()> run;
        // A command that first asks for confirmation counts two, question and failure; one that
        // stores at once counts one.
        size_t dialogs; // the failure included
    };
    const Command commands[] = {
        {"Sor (rekord) duplázás",
         [&] {
             h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
             h.trigger("RekordDupla");
         },
         2},
        {"Nyomtatás",
         [&] {
             h.seam().answer(NoticeAnswer::Ok);
             h.trigger("CimzettNyom");
         },
         1},
        {"the name search box",
         [&] {
             // A search would move to another customer, and leaving the row means storing it
             // first. The failure keeps the window on key 4, although "Na" matches Nagy.
             h.seam().answer(NoticeAnswer::Ok);
             h.find<QLineEdit>("Text21")->setText("Na");
             h.settle();
         },
         1},
        {"+ (new country)",
         [&] {
             h.seam().answer(NoticeAnswer::Ok);
             h.click("Command2");
         },
         1},
        {"− (delete country)",
         [&] {
             h.seam().answer(NoticeAnswer::Ok);
             h.click("Command3");
         },
         1},
        {"Kilépés, Igen to the full check",
         [&] {
             h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
             h.click("Kilepes");
         },
         2},
    };
    // The commands run in turn on the same window with the same typing. The checks at the end of
    // the loop also prove that the next command starts from an unchanged state.
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const size_t notices = h.seam().notices().size();
        command.run();
        ASSERT_EQ(h.seam().notices().size(), notices + command.dialogs);
        EXPECT_TRUE(h.seam().notices().back().text.contains("KézhezvételNap"))
            << h.seam().notices().back().text.toStdString();
        EXPECT_TRUE(h.seam().notices().back().text.endsWith("(3421)"));
        EXPECT_EQ(table(), before);
        EXPECT_EQ(h.rows("Regiszt.nlb", "Regisztrálás").size(), logged) << "nothing logged";
        EXPECT_EQ(h.rows("betarol.mdb", "Orszagjel").size(), countries);
        EXPECT_EQ(h.find<QLineEdit>("Text18")->text(), "99999999999999");
        EXPECT_EQ(current(window, "recordID"), "4");
        EXPECT_TRUE(window.isLoaded());
    }
    // The first No declines the full check, the second refuses to close without saving.
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::No);
    h.closeBox(window);
    EXPECT_TRUE(window.isLoaded()) << "\"Nem\" keeps the window with the typing";
    EXPECT_EQ(h.seam().notices().back().text,
              "A beírt adat nem lesz mentve! Bezárja az ablakot mentés nélkül?")
        << "without the check nothing was tried to store";
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::Yes);
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(table(), before);
}

// What happens to unsaved typing depends on the way out: No to the check leads to a question
// before it is dropped, Yes stores it, and the hand-over stores it even when the check is
// declined.
TEST_F(CustomersMasterTest, PendingEditAtTheExit) {
    add({{"A", 1}});
    auto& window = open();
    h.type("Text4", "Pécs");
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::No);
    h.click("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text,
              "A beírt adat nem lesz mentve! Bezárja az ablakot mentés nélkül?");
    // No is the default button, so a careless Enter keeps the window open and the typing with it.
    EXPECT_EQ(h.seam().notices()[1].defaultButton, NoticeAnswer::No);
    EXPECT_TRUE(window.isLoaded()) << "no typing is dropped unasked";
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Pécs");
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::Yes);
    h.click("Kilepes");
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.column("kitarol.mdb", "Címzett", "CimSzekhely"), QStringList({""}))
        << "without the check the exit stores nothing";
    open();
    h.type("Text4", "Győr");
    exit(NoticeAnswer::Yes);
    EXPECT_EQ(h.column("kitarol.mdb", "Címzett", "CimSzekhely"), QStringList({"Győr"}))
        << "the check's re-read stores it";
    open();
    h.type("Text5", "Fő utca");
    // One answer is enough, the No to the full check: the edit is already stored, so there is
    // nothing left to ask about.
    h.seam().answer(NoticeAnswer::No);
    h.trigger("AtadaS");
    EXPECT_EQ(h.column("kitarol.mdb", "Címzett", "CimCim"), QStringList({"Fő utca"}))
        << "the hand-over stores the edit first";
}

// The country picked from its list and the duplicate's name and tax number fill the customer
// the window stands on; while another user holds it nothing of them is applied.
TEST_F(CustomersMasterTest, FillsOfACustomerHeldElsewhereAreRefused) {
    add({{"A", 1}});
    execRaw("betarol.mdb", "INSERT INTO Orszagjel VALUES ('H', 'Magyarország');");
    auto& window = open();
    const QString file = setOf(window, "Cimzett")->database()->path();
    auto* countries = h.find<ui::DataGrid>("DBGrid2");
    struct Case {
        const char* name;
        // Row 2 does not exist yet when it is locked for the duplicate. The insert goes through,
        // and the fill that follows meets the lock.
        long long heldRow; // the duplicate fills the row it has just stored
        std::vector<NoticeAnswer> answers;
        std::function<void()> fill;
        // The name box and the country label, joined by "|". "A|" is customer A without a country,
        // "|" the new row that received no name.
        const char* shown;
    };
    const Case cases[] = {
        {"a country picked from the list",
         1,
         {NoticeAnswer::Ok},
         [&] { emit countries->doubleClicked(countries->model()->index(0, 0)); },
         "A|"},
        {"the duplicate's name and tax number",
         2,
         {NoticeAnswer::Yes, NoticeAnswer::Ok},
         [&] { h.trigger("RekordDupla"); },
         "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowLock other;
        ASSERT_TRUE(other.acquire(file, "Címzett", c.heldRow));
        for (NoticeAnswer answer : c.answers)
            h.seam().answer(answer);
        c.fill();
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(h.find<QLineEdit>("Text2")->text() + "|" + h.find<QLabel>("Label14")->text(),
                  c.shown);
        // The refused fill must not leave a half-started edit behind, or a later move could still
        // store it.
        EXPECT_FALSE(window.dataControl("Cimzett")->dataSource().hasPendingEdit());
    }
    // The duplicate's row with key 2 stays in the table; what was refused is its filling.
    EXPECT_EQ(table(), QStringList({"A:1", ":2"}));
}

TEST_F(CustomersMasterTest, CountryList) {
    add({{"A", 1}});
    execRaw("betarol.mdb",
            "INSERT INTO Orszagjel VALUES ('H', 'Magyarország'), ('A', 'Ausztria');");
    auto& window = open();
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    // No text stands for a cancelled input box.
    h.seam().answerInput(std::nullopt);
    h.click("Command1");
    EXPECT_FALSE(grid->isVisible()) << "a cancelled search shows nothing";
    // Neither Magyarország nor Ausztria begins with H, so the search fails although H is a stored
    // code. The list is shown all the same.
    h.seam().answerInput(QStringLiteral("H")); // a code finds only a name beginning with it
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command1");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! NINCS ILYEN ADAT!");
    EXPECT_TRUE(grid->isVisible());
    h.seam().answerInput(QStringLiteral("Au"));
    h.click("Command1");
    EXPECT_EQ(currentText(window, "Data1", "Országjel"), "A");
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "A");

    // Delete to empty and No: the list stays empty and open; the next delete disables itself.
    for (int n = 0; n < 2; ++n) {
        h.seam().answer(NoticeAnswer::Yes);
        if (n == 1)
            h.seam().answer(NoticeAnswer::No);
        h.click("Command3");
    }
    EXPECT_TRUE(h.column("betarol.mdb", "Orszagjel", "Ország").isEmpty());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(h.seam().noticeTitles().back(), "FIGYELEM! Új adatsor felvitele!");
    // No answer is queued: a delete on the empty list asks nothing and disables its button, which
    // "Command2" enables again with the new row.
    h.click("Command3");
    EXPECT_FALSE(h.widget("Command3")->isEnabled());
    h.click("Command2");
    EXPECT_TRUE(h.widget("Command3")->isEnabled());
    EXPECT_EQ(h.column("betarol.mdb", "Orszagjel", "Ország"), QStringList({""}));
    ASSERT_TRUE(grid->setCurrentColumn(0));
    EXPECT_TRUE(grid->setCurrentCellText("SK"));
    // Moving in the recordset stores the edited cell; the next line reads the table from the file.
    // The edit itself gets no log row.
    setOf(window, "Data1")->moveFirst();
    EXPECT_EQ(h.column("betarol.mdb", "Orszagjel", "Országjel"), QStringList({"SK"}));
    EXPECT_EQ(h.column("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"),
              QStringList({"Törlés ország törzsből (adatsor Del)",
                           "Törlés ország törzsből (adatsor Del)", "Új adatsor ország törzsbe"}));

    // Without a customer the pick changes nothing.
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4"); // stores the picked code; the seat and address are empty
    // Takes the customer away behind the window, and the refresh makes the window notice. There is
    // then no row to receive the country, so the list stays open.
    execRaw("kitarol.mdb", "DELETE FROM Címzett;");
    h.find<ui::DataControl>("Cimzett")->refresh();
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_TRUE(grid->isVisible());
    // No answer is queued, since the exit asks nothing when there is no customer.
    h.click("Kilepes");
    EXPECT_FALSE(window.isLoaded());
}

// The print starts at the current customer and leaves the window where it stopped: on the last
// customer after a full run, on the first unprinted one after "Mégse".
TEST_F(CustomersMasterTest, CustomerListPrint) {
    add({{"A", 1}, {{}, 2}});
    auto& window = open();
    PageDriver driver;
    h.trigger("CimzettNyom");
    ASSERT_EQ(driver.pages.size(), 1u);
    EXPECT_EQ(driver.pages[0].title, "CÍMZETTEK-VÁSÁRLÓK");
    EXPECT_EQ(driver.pages[0].commission, QStringList(QVector<QString>(22, "")));
    // Null fields print as empty text, and the sixth cell keeps its " / " even with nothing on
    // either side.
    EXPECT_EQ(driver.pages[0].lines[0], QStringList({"", "", "", "", "", " / "}))
        << "Null name first";
    EXPECT_EQ(driver.pages[0].lines[1][0], "A");
    EXPECT_EQ(current(window, "CimNev"), "A") << "the last customer afterwards";
    exit();

    // Fifty customers: "Mégse" on page 1 leaves the 23rd current; on the last page none, and a
    // run started then shows one empty page and ends on the last customer.
    {
        vantor::test::WindowHarness fifty;
        resetProgramValues();
        QString sql = QStringLiteral("INSERT INTO Címzett (CimNev, recordID) VALUES ");
        // Numbering from 101 gives the names three digits each, so their order as text is also
        // their order by number. With V1 to V50, V10 would come before V2.
        for (int n = 1; n <= 50; ++n)
            sql += QStringLiteral("%1('V%2', %3)").arg(n == 1 ? "" : ", ").arg(100 + n).arg(n);
        execRaw("kitarol.mdb", sql + ';');
        auto& form = fifty.open<CimzettForm>();
        {
            // Cancels at the first page, which holds 22 customers, V101 to V122. V123 is the next
            // one and becomes current.
            PageDriver driver({"Mégse"});
            fifty.trigger("CimzettNyom");
            EXPECT_EQ(driver.pages.size(), 1u);
        }
        EXPECT_EQ(currentText(form, "Cimzett", "CimNev"), "V123");
        setOf(form, "Cimzett")->moveTo(44);
        {
            PageDriver driver({"Mégse"});
            fifty.trigger("CimzettNyom");
            ASSERT_EQ(driver.pages.size(), 1u);
            EXPECT_EQ(driver.pages[0].lines[5][0], "V150");
        }
        EXPECT_FALSE(setOf(form, "Cimzett")->hasCurrentRow()) << "no current customer";
        {
            PageDriver driver;
            fifty.trigger("CimzettNyom");
            ASSERT_EQ(driver.pages.size(), 1u);
            EXPECT_EQ(driver.pages[0].lines[0][0], "");
        }
        EXPECT_EQ(currentText(form, "Cimzett", "CimNev"), "V150");
        fifty.seam().answer(NoticeAnswer::No);
        fifty.click("Kilepes");
    }

    vantor::test::WindowHarness empty;
    resetProgramValues();
    empty.open<CimzettForm>();
    // Deletes the row that opening stored for the empty table and declines a new one, so the print
    // finds an empty list.
    empty.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::No);
    empty.trigger("CimzettTorol");
    empty.seam().answer(NoticeAnswer::Ok);
    empty.trigger("CimzettNyom");
    EXPECT_EQ(empty.seam().notices().back().text, "Nincs nyomtatandó adat!");
    EXPECT_EQ(empty.seam().notices().back().icon, ui::NoticeIcon::Exclamation);
    EXPECT_EQ(empty.column("kitarol.mdb", "Címzett", "recordID"), QStringList({"1"}))
        << "the activation after the command stores a first row";
    // The full check is asked again, because the table has a row once more.
    empty.seam().answer(NoticeAnswer::No);
    empty.click("Kilepes");
}

} // namespace
} // namespace vantor::partners
