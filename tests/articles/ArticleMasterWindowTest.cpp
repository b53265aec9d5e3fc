// The article master's window: its start-up check, activation, customer combo, hand-over,
// exit, save, new article, duplicate and name-from-number commands.

#include "ArticleMasterTestSupport.h"

#include "InstallationSettings.h"

#include "core/HungarianFormat.h"
#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace vantor::articles::mastertest {
namespace {

using ui::NoticeAnswer;
using ui::NoticeIcon;

class ArticleMasterWindowTest : public ArticleMasterFixture {};

// Any window registered in place of one the article master opens by name.
class StandIn : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// Makes SQLite abort each INSERT into the table, so a test can reach the window's store failure.
// The trigger has the fixed name refuse, and trigger names are unique within a database file, so a
// second call in the same test would fail even for another table. Updates and deletes still go
// through.
void refuseInserts(const char* table) {
    test::execRaw(QStringLiteral("betarol.mdb"),
                  QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(QString::fromUtf8(table)));
}

QString today() {
    return formatDate(todaySerial());
}

TEST_F(ArticleMasterWindowTest, FirstOpeningOnAnEmptyTableWarnsOnceAndStoresANewArticle) {
    // The answer has to be queued before open(), since the notice comes up while the window opens
    // on the empty table.
    h.seam().answer(NoticeAnswer::Ok);
    CikkszamFormX& master = open();
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Törzsadat hiba! Nincs cikkszámtörzs felvéve!");
    EXPECT_EQ(h.seam().notices()[0].title, "Hiba: cikkszám");
    EXPECT_EQ(h.seam().notices()[0].icon, NoticeIcon::Exclamation);
    ASSERT_TRUE(master.isLoaded());
    EXPECT_EQ(stored("cikkszám"), QStringList{""}) << "one empty article, stored at once";
    EXPECT_TRUE(h.action("AFAMod")->isEnabled());
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text32"));
    EXPECT_TRUE(h.find<QPushButton>("OKE")->isDefault());
    EXPECT_FALSE(h.widget("DBGrid2")->isVisible());

    // The defaults are stored with the new article, not held as the user's typing.
    const std::pair<const char*, const char*> defaults[] = {
        {"Text4", "0"},  {"Text8", "0"},  {"Text9", "0"},  {"Text11", "0"},
        {"Text12", "0"}, {"Text14", "0"}, {"Text15", "0"}, {"Text16", "-"},
        {"Text19", "0"}, {"Text20", "0"}, {"Text21", "0"}, {"Text37", "0"}};
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(text(name), QString::fromUtf8(value)) << name;
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker1")->value().toDisplayText(), today());
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker2")->value().toDisplayText(), today());
    EXPECT_EQ(stored("ARUKOD"), QStringList({"-"}));
    EXPECT_FALSE(master.articles().hasPendingEdit());

    h.click("Command2"); // a second new article leaves the first one
    // The second click leaves the first article, so its defaults must already be in the file: one
    // dash for each of the two articles.
    EXPECT_EQ(stored("ARUKOD"), QStringList({"-", "-"}));
    const std::pair<const char*, const char*> fields[] = {{"DarabszámCsomagban", "0"},
                                                          {"NETTO", "0"},
                                                          {"AFA", "0"},
                                                          {"BRUTTO", "0"},
                                                          {"BESZNETTO", "0"},
                                                          {"MENNYISEG", "0"},
                                                          {"ARRESSZAZA", "0"},
                                                          {"NettoSuly", "0"},
                                                          {"BruttoSuly", "0"},
                                                          {"KulonosMennyiseg", "0"},
                                                          {"EgységnyiSúly", "0"}};
    // stored orders by Azonosító, so at(0) is the first article, which the window has already
    // left; the boxes now show the second one and could not prove what was written.
    for (const auto& [field, value] : fields)
        EXPECT_EQ(stored(field).at(0), QString::fromUtf8(value)) << field;
    EXPECT_EQ(stored("GaranciaKezd").at(0), today());
    EXPECT_EQ(stored("GARANCIALE").at(0), today());
    EXPECT_TRUE(stored("VevoNeve").at(0).isEmpty());
    EXPECT_EQ(current("Azonosító"), "2") << "the new article is current";
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text1"));

    h.trigger("Kilepes");
    EXPECT_FALSE(master.isLoaded());
    open();
    EXPECT_EQ(h.seam().notices().size(), 1u) << "the check runs once a run";
}

TEST_F(ArticleMasterWindowTest, UnreadableArticleFileEndsTheProgram) {
    addArticle("A1", "Alma");
    {
        // The inner block ends the QFile's life, which flushes and closes it before the window
        // opens the same file.
        QFile file(h.folder().filePath(QStringLiteral("betarol.mdb")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("this is no database file at all, only text that fills a page", 60);
    }
    // The phone number ends up in the notice's title, so it is set before the window loads. The
    // settings object outlives this test, hence the clearing straight after, which keeps the
    // number out of later ones.
    shell::installationSettings().supportPhone = QStringLiteral("06-1-234-5678");
    h.seam().answer(NoticeAnswer::Ok);
    // Asking the registry for the window is enough to load it and run the start-up check; open()
    // is not needed to get the notice.
    CikkszamFormX& master = window();
    shell::installationSettings().supportPhone.clear();
    EXPECT_TRUE(h.programEnded());
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text,
              "Lemezhiba, nem található az adatbázis! A program kilép!");
    EXPECT_EQ(h.seam().notices()[0].title,
              "FIGYELEM! SÚLYOS HIBA! Kérem, értesítse a forgalmazót! (Tel./Fax: 06-1-234-5678)");
    EXPECT_EQ(h.seam().notices()[0].icon, NoticeIcon::Critical);
    EXPECT_EQ(h.seam().beeps(), 1);
    (void)master;
}

TEST_F(ArticleMasterWindowTest, MissingCustomerFileClosesTheWindowAtEveryActivation) {
    addArticle("A1", "Alma");
    ASSERT_TRUE(QFile::remove(h.folder().filePath(QStringLiteral("kitarol.mdb"))));
    // The hand-over writes 1, so 7 can be told from it: finding 7 afterwards shows that the
    // closing window left the caller's flag alone.
    programValues().PickerSelected = 7;
    // One answer for each of the two openings below, as each raises one notice.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    CikkszamFormX& master = open();
    // The failed activation unloads the window but, unlike an unreadable article file, does not
    // end the program.
    EXPECT_FALSE(master.isLoaded());
    EXPECT_FALSE(h.programEnded());
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Ebben a könyvtárban nincsenek adatbázisok!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! SÚLYOS HIBA!");
    EXPECT_EQ(programValues().PickerSelected, 7);
    open();
    EXPECT_EQ(h.seam().notices().size(), 2u);
    // A1 alone is left, so neither opening went on to add an article.
    EXPECT_EQ(stored("cikkszám"), QStringList{"A1"});
}

TEST_F(ArticleMasterWindowTest, CustomerComboSortsNamesAfterTheEmptyEntryAndSetsNameAndId) {
    // The rows go in unsorted, with one name used twice under ids 30 and 31 and one name holding a
    // double quote, so that order, lookup and quoting can be told apart below.
    addCustomer(QStringLiteral("Zala Kft."), 30);
    addCustomer(QStringLiteral("Ábel Bt."), 10);
    addCustomer(QStringLiteral("Zala Kft."), 31);
    addCustomer(QStringLiteral("O\"Neil Bt."), 40);
    addArticle("A1", "Alma",
               {{"VevoNeve", Value::text("Régi")}, {"VevoRecordID", Value::int32(5)}});
    open();
    auto* combo = h.find<QComboBox>("Combo1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Á has a higher character code than Z, so a plain comparison of codes would put Ábel last;
    // the list expects it with A. Both customers of the same name keep an entry of their own, and
    // index 0 is the empty entry.
    EXPECT_EQ(items, QStringList({"", "Ábel Bt.", "O\"Neil Bt.", "Zala Kft.", "Zala Kft."}));

    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // lambda sends it by hand to set off the window's handler.
    auto choose = [&](int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    choose(4); // the second "Zala Kft." finds the first customer of that name
    EXPECT_EQ(h.find<QLabel>("Label21")->text(), "Zala Kft.");
    EXPECT_EQ(h.find<QLabel>("Label22")->text(), "30");
    choose(2); // a double quote in the name stays data
    EXPECT_EQ(h.find<QLabel>("Label22")->text(), "40");
    // The save carries both labels into the row, so the name and the id in the file must belong to
    // the same customer.
    h.click("OKE");
    EXPECT_EQ(stored("VevoNeve"), QStringList{"O\"Neil Bt."});
    EXPECT_EQ(stored("VevoRecordID"), QStringList{"40"});

    // Entry 0 takes the customer off the article: the name becomes empty and the id 0, so 40 does
    // not stay behind as the id of a nameless customer.
    choose(0);
    h.click("OKE");
    EXPECT_EQ(stored("VevoNeve"), QStringList{""});
    EXPECT_EQ(stored("VevoRecordID"), QStringList{"0"});
    EXPECT_TRUE(h.seam().notices().empty());
}

TEST_F(ArticleMasterWindowTest, EmptyCustomerTableLeavesTheComboEmptyAndPalletWeightShows) {
    // No customer exists, yet the article refers to id 5. The label still shows the 5 of the
    // article's own field, while the combo has not even its empty entry.
    addArticle("A1", "Alma", {{"VevoRecordID", Value::int32(5)}});
    // Two rows are inserted so that taking the first can be told from taking the last: 22.5
    // against 30. The label shows it with the Hungarian decimal comma.
    test::execRaw(QStringLiteral("regiszt.mdb"),
                  QStringLiteral("INSERT INTO SzervizParameter (RaklapSuly) VALUES (22.5), (30)"));
    open();
    EXPECT_EQ(h.find<QComboBox>("Combo1")->count(), 0);
    EXPECT_EQ(h.find<QLabel>("Label22")->text(), "5");
    EXPECT_EQ(h.find<QLabel>("Label18")->text(), "22,5") << "the first row's pallet weight";
}

TEST_F(ArticleMasterWindowTest, HandOverTakesTheBoxesAsTypedAndCloses) {
    addCustomer(QStringLiteral("Ábel Bt."), 10);
    // The number fields hold values that differ from one another, so two program values filled
    // from each other's field would show up.
    addArticle("A1", "Alma",
               {{"NETTO", Value::real(1250.5)},
                {"AFA", Value::real(27)},
                {"PENZNEM", Value::text("EUR")},
                {"VezetöFizetés", Value::real(3000)},
                {"TávolságKM", Value::real(12.5)},
                {"Különjárat", Value::boolean(true)},
                {"VevoRecordID", Value::int32(10)}});
    CikkszamFormX& master = open();
    h.focus("Text2");
    // end(false) puts the cursor behind the text without selecting it, so the keys add to Alma;
    // typing over a selection would replace it.
    box("Text2")->end(false);
    QTest::keyClicks(box("Text2"), QStringLiteral(" piros"));
    h.trigger("KiValaszt");
    const ProgramValues& v = programValues();
    EXPECT_FALSE(master.isLoaded());
    // 1 tells the caller that an article was picked. The window is already unloaded by now, so the
    // program values are what carries the pick.
    EXPECT_EQ(v.PickerSelected, 1);
    EXPECT_EQ(v.PickedArticleNumber, "A1");
    EXPECT_EQ(v.PickedArticleName, "Alma piros") << "the typed, unsaved name";
    EXPECT_EQ(v.HandedId, 10);
    EXPECT_DOUBLE_EQ(v.PickedArticleNetPrice, 1250.5);
    EXPECT_DOUBLE_EQ(v.PickedArticleDriverPay, 3000);
    EXPECT_EQ(v.PickedArticleSpecialRun, 1);
    EXPECT_EQ(v.PickedArticleUnit, "db");
    EXPECT_EQ(v.PickedArticleCurrency, "EUR");
    EXPECT_DOUBLE_EQ(v.PickedArticleVatRate, 27);
    EXPECT_DOUBLE_EQ(v.PickedDistanceKm, 12.5);
}

TEST_F(ArticleMasterWindowTest, HandOverOnAnEmptyListHandsEmptyValues) {
    addArticle("A1", "Alma", {{"NETTO", Value::real(5)}});
    CikkszamFormX& master = open();
    // 99 plays the part of an earlier pick. The hand-over has to overwrite it with 0; skipping the
    // assignments when there is no row would leave the old price for the caller.
    programValues().PickedArticleNetPrice = 99;
    DataSource& list = master.articles();
    // No article has this number, so the refreshed list is empty while A1 stays in the table.
    list.setRecordSource(QStringLiteral("select * from Cikkszám where cikkszám = 'nincs'"));
    ASSERT_TRUE(master.dataControl(QStringLiteral("Cikkszam"))->refresh());
    // Command8 leads to a hand-over like the menu item KiValaszt, and it still sets the flag to 1:
    // an empty pick counts as a pick.
    h.click("Command8");
    const ProgramValues& v = programValues();
    EXPECT_EQ(v.PickerSelected, 1);
    EXPECT_TRUE(v.PickedArticleNumber.isEmpty());
    EXPECT_TRUE(v.PickedArticleName.isEmpty());
    EXPECT_EQ(v.PickedArticleNetPrice, 0.0);
    EXPECT_EQ(v.HandedId, 0);
}

TEST_F(ArticleMasterWindowTest, ExitAndFrameCloseLeaveThePickFlagAsTheCallerSetIt) {
    addArticle("A1", "Alma");
    // The hand-over is what sets this flag to 1, so a 0 that survives tells the caller that
    // nothing was picked.
    programValues().PickerSelected = 0;
    CikkszamFormX& master = open();
    h.trigger("Kilepes");
    EXPECT_FALSE(master.isLoaded());
    EXPECT_EQ(programValues().PickerSelected, 0);
    open();
    // The window is opened again and then closed by its frame. master is used once more here, so
    // the registry must give back the same object after an unload.
    h.closeBox(master);
    EXPECT_FALSE(master.isLoaded());
    EXPECT_EQ(programValues().PickerSelected, 0);
}

TEST_F(ArticleMasterWindowTest, SaveRefusesMissingDataAndFocusesTheLastEmptyRequiredBox) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    // The unit is the one required box left empty. Purchase price 1000, markup 25 and VAT 27 are
    // set as well, so a net price could be worked out if the save got that far.
    box("Text3")->setText(QString());
    box("Text12")->setText(QStringLiteral("1000"));
    box("Text15")->setText(QStringLiteral("25"));
    box("Text9")->setText(QStringLiteral("27"));
    h.seam().answer(NoticeAnswer::Ok);
    h.click("OKE");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Hiányos adat kitöltés!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! HIBA!");
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text3"));
    EXPECT_TRUE(text("Text8").isEmpty()) << "a refused save derives nothing";
    EXPECT_EQ(stored("mennyiségi egység"), QStringList{"db"}) << "nothing stored";

    // With the unit filled the save goes through. Net is 1000 x 1.25 = 1250 and gross 1250 x 1.27
    // = 1587.5, so the gross has to be worked out after the net; the net box was empty when the
    // save began.
    box("Text3")->setText(QStringLiteral("kg"));
    h.click("OKE");
    EXPECT_EQ(h.seam().notices().size(), 1u) << "no question over an empty net price";
    EXPECT_EQ(stored("NETTO"), QStringList{"1250"});
    EXPECT_EQ(stored("BRUTTO"), QStringList{"1587,5"}) << "gross after the markup's net";
    EXPECT_EQ(stored("mennyiségi egység"), QStringList{"kg"});
    EXPECT_EQ(current("cikkszám"), "A1");

    h.type("Text2", QStringLiteral("Korte"));
    h.seam().answer(NoticeAnswer::No); // the markup would set the net price again
    // OKE is the form's default button, which is how Return in a text box reaches it. The net
    // price is now 1250, so this save asks first; No keeps the price and still stores the name.
    h.press("Text2", Qt::Key_Return);
    EXPECT_EQ(stored("megnevezés"), QStringList{"Korte"}) << "Enter in a box runs the save";
}

TEST_F(ArticleMasterWindowTest, SaveAfterATariffPickThatReadsADashIsRefused) {
    addArticle("A1", "Alma");
    open();
    // The label is set directly. Number, name and unit are all filled, so the dash is the sole
    // cause of the refusal.
    h.find<QLabel>("Label6")->setText(QStringLiteral("-"));
    box("Text2")->setText(QStringLiteral("Körte"));
    h.seam().answer(NoticeAnswer::Ok);
    h.click("OKE");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Hiányos adat kitöltés!");
    // The typed Körte stays out of the file, so the check comes before anything is stored.
    EXPECT_EQ(stored("megnevezés"), QStringList{"Alma"});
}

TEST_F(ArticleMasterWindowTest, SaveAsksBeforeOverwritingANetPriceAndStaysOnTheRow) {
    // Net 900 is already there, and two ways to work out a new one are open: the purchase price
    // with the markup gives 1000 x 1.25 = 1250, with the multiplier 1000 x 3 = 3000. The save
    // therefore has two questions to ask.
    addArticle("A1", "Alma",
               {{"NETTO", Value::real(900)},
                {"BESZNETTO", Value::real(1000)},
                {"ARRESSZAZA", Value::real(25)},
                {"Szorzó", Value::real(3)},
                {"AFA", Value::real(27)}});
    addArticle("B1", "Banán");
    CikkszamFormX& master = open();
    ASSERT_EQ(current("cikkszám"), "A1");
    // No passes over the markup and leads to the second question; Yes to that one takes the
    // multiplier.
    h.seam().answer(NoticeAnswer::No).answer(NoticeAnswer::Yes);
    h.trigger("OKMent");
    ASSERT_EQ(h.seam().noticeTitles(),
              QStringList({"FIGYELEM! Ármódosítás!", "FIGYELEM! Ármódosítás!"}));
    EXPECT_EQ(h.seam().notices()[0].text,
              "Módosítható az egységár az árréssel (százalékos felárral)?");
    EXPECT_EQ(h.seam().notices()[1].text,
              "Módosítható az egységár az árrés szorzóval? (beszerzési ár x szorzó)?");
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text8"));
    EXPECT_EQ(current("cikkszám"), "A1");
    // The chosen multiplier gives 3000, the markup that lost is set to 0, and the gross follows
    // with 3000 x 1.27 = 3810. B1, second in this order, keeps its empty net price.
    EXPECT_EQ(stored("NETTO", "cikkszám"), QStringList({"3000", ""}));
    EXPECT_EQ(stored("ARRESSZAZA", "cikkszám").at(0), "0");
    EXPECT_EQ(stored("BRUTTO", "cikkszám").at(0), "3810");

    // The net price is filled again, so the typed markup of 50 brings the first question back. Yes
    // gives 1000 x 1.5 = 1500 and sets the multiplier to 0, so the second question has nothing
    // left to ask about: three notices in all.
    h.seam().answer(NoticeAnswer::Yes);
    box("Text15")->setText(QStringLiteral("50"));
    h.trigger("OKMent");
    EXPECT_EQ(h.seam().notices().size(), 3u) << "Yes to the markup clears the multiplier";
    EXPECT_EQ(stored("NETTO", "cikkszám").at(0), "1500");
    EXPECT_EQ(stored("Szorzó", "cikkszám").at(0), "0");
}

TEST_F(ArticleMasterWindowTest, SaveOnAnEmptyListAddsANewArticleInstead) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    master.articles().setRecordSource(
        QStringLiteral("select * from Cikkszám where cikkszám = 'x'"));
    ASSERT_TRUE(master.dataControl(QStringLiteral("Cikkszam"))->refresh());
    // With no current row there is nothing to check, so the save raises no notice over missing
    // data. It takes the path of a new article, which is stored at once with its defaults, the
    // dash in Text16 among them.
    h.click("OKE");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", ""}));
    EXPECT_EQ(text("Text16"), "-");
}

TEST_F(ArticleMasterWindowTest, DuplicateCopiesTheFirstPositionsThroughTheScratchTable) {
    // VevoNeve to KedvezménySzázalék are among the fields the duplicate copies; Vonalkód, VANTOR
    // and NettóSzervezésiDíj are not and must come out blank in the copy.
    addArticle("A1", "Alma",
               {{"VevoNeve", Value::text("Ábel Bt.")},
                {"VevoRecordID", Value::int32(10)},
                {"TermékdíjKód", Value::text("KT1")},
                {"KedvezménySzázalék", Value::real(5)},
                {"Vonalkód", Value::text("599")},
                {"VANTOR", Value::boolean(true)},
                {"NettóSzervezésiDíj", Value::real(200)}});
    // Both rows stand for leftovers of earlier duplicates. The command clears the scratch table
    // before it uses it, so old must go.
    addRow("betarol.mdb", "CikkszámIdeigl", {{"cikkszám", Value::text("old")}});
    addRow("betarol.mdb", "CikkszámIdeigl", {{"cikkszám", Value::text("locked")}});
    // Another program keeps the second scratch row locked.
    Status status;
    // A connection of its own stands for the other program. held keeps its edit open, and with it
    // the row's lock, to the end of the test, so it has to stay in scope.
    auto other = Database::open(QStringLiteral("betarol.mdb"), &status);
    ASSERT_TRUE(other);
    auto held = other->openRecordset(
        QStringLiteral("select * from CikkszámIdeigl where cikkszám = 'locked'"), &status);
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->edit());

    CikkszamFormX& master = open();
    box("Text2")->setText(QStringLiteral("Alma pending"));
    h.click("Command3");
    EXPECT_TRUE(h.seam().notices().empty());
    // The clearing passes over the row it cannot lock instead of failing. The copy must then be
    // read from the row just added, as the first scratch row is now the locked one.
    EXPECT_EQ(h.column("betarol.mdb", "CikkszámIdeigl", "cikkszám"), QStringList({"locked", "A1"}))
        << "the locked row stays, the new copy follows it";
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", "A1"}));
    EXPECT_EQ(stored("megnevezés"), QStringList({"Alma pending", "Alma pending"}))
        << "the typing is stored first and so copied";
    EXPECT_EQ(stored("VevoNeve"), QStringList({"Ábel Bt.", "Ábel Bt."}));
    EXPECT_EQ(stored("VevoRecordID"), QStringList({"10", "10"}));
    EXPECT_EQ(stored("TermékdíjKód"), QStringList({"KT1", "KT1"}));
    EXPECT_EQ(stored("KedvezménySzázalék"), QStringList({"5", "5"}));
    // From here on the fields are not copied, so the second row shows what an article starts with:
    // an empty text, and False for the Boolean field.
    EXPECT_EQ(stored("Vonalkód"), QStringList({"599", ""}));
    EXPECT_EQ(stored("VANTOR"), QStringList({"True", "False"}));
    EXPECT_EQ(stored("NettóSzervezésiDíj"), QStringList({"200", ""}));
    EXPECT_EQ(current("Azonosító"), "2") << "the copy is current";
    (void)master;
}

TEST_F(ArticleMasterWindowTest, NewArticleThatCannotBeStoredLeavesTheVatItemDisabled) {
    refuseInserts("Cikkszám");
    // Two answers: the empty table brings the start-up warning first, then the new article it
    // leads to is refused by the trigger.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    CikkszamFormX& master = open();
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text, "A rekord még nem menthető! Próbálja újra!");
    EXPECT_EQ(h.seam().notices()[1].title,
              "UPDATE hiba! Valószínűleg futtatni kell a TABLFIX programot!");
    EXPECT_EQ(h.seam().notices()[1].icon, NoticeIcon::Critical);
    // The failure does not close the window, but AFAMod, which is enabled once a first article is
    // stored, stays disabled.
    EXPECT_TRUE(master.isLoaded());
    EXPECT_FALSE(h.action("AFAMod")->isEnabled());
    EXPECT_TRUE(stored("cikkszám").isEmpty());
}

TEST_F(ArticleMasterWindowTest, DuplicateWhoseScratchRowCannotBeStoredAddsNothing) {
    addArticle("A1", "Alma");
    // The trigger sits on the scratch table alone, so Cikkszám itself would accept a new row. That
    // none appears shows that the scratch row is stored first and its failure stops the command.
    refuseInserts("CikkszámIdeigl");
    open();
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("RekordDupla");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "A rekord még nem menthető! Próbálja újra!");
    EXPECT_EQ(h.seam().notices()[0].title,
              "CikkIdeiglData UPDATE hiba! Futtassa a TABLFIX programot!");
    EXPECT_EQ(stored("cikkszám"), QStringList{"A1"});
    EXPECT_EQ(current("cikkszám"), "A1");
}

// Typing the field cannot hold: each command stores it first and stops at the layer's
// message, which names the field; the typing stays and nothing is written, the scratch table
// of the duplicate included.
TEST_F(ArticleMasterWindowTest, CommandsStopAtTypingThatCannotBeStored) {
    // A purchase price, a markup and a net price: the save would ask before it works the
    // net price out, so it must refuse before it asks.
    addArticle("A1", "Alma",
               {{"AFA", Value::real(25)},
                {"hiba", Value::int32(0)},
                {"TermékdíjKód", Value::text("KT1")},
                {"BESZNETTO", Value::real(80)},
                {"ARRESSZAZA", Value::real(25)},
                {"NETTO", Value::real(90)}});
    // A duplicate that got past the first store would clear this row, so finding old after each
    // pass shows that the scratch table was not touched.
    addRow("betarol.mdb", "CikkszámIdeigl", {{"cikkszám", Value::text("old")}});
    const char* const commands[] = {"Command3",      "RekordDupla",    "Command2",
                                    "UjCikkC",       "CikkHibaC",      "AFAMod",
                                    "CSHelyettesit", "CikkNyomMindet", "AzNyom",
                                    "OKE",           "OKMent"};
    CikkszamFormX& master = open();
    // The remark is good typing beside the bad one. It must not reach the file on its own: one
    // field that cannot be stored keeps the whole edit back.
    h.type("Text25", "teszt megjegyzes");
    h.type("Text45", "3a8");
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        // Notices pile up over the passes, so the count is taken anew; exactly one more means that
        // the command stopped at the first message and asked nothing further.
        const size_t before = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        const QString name = QString::fromUtf8(command);
        // Names beginning with Command, and OKE, are buttons and get a click; the others, OKMent
        // among them, are menu actions.
        if (name.startsWith(QLatin1String("Command")) || name == QLatin1String("OKE"))
            h.click(QString::fromUtf8(command));
        else
            h.trigger(QString::fromUtf8(command));
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_EQ(h.seam().notices().back().text,
                  "Adattípus-eltérés: a(z) Árfolyam mezőbe nem írható: 3a8 (3421)");
        EXPECT_EQ(text("Text25"), "teszt megjegyzes");
        EXPECT_EQ(text("Text45"), "3a8");
        EXPECT_EQ(stored("cikkszám"), QStringList{"A1"});
        EXPECT_EQ(stored("MEGJEGYZES"), QStringList{""});
        // 25, 0 and KT1 are values the article operations would alter: the VAT rewrite turns 25
        // into 27, the fault mark 0 into 1, and the KT move empties the code.
        EXPECT_EQ(stored("AFA"), QStringList{"25"});
        EXPECT_EQ(stored("hiba"), QStringList{"0"});
        EXPECT_EQ(stored("TermékdíjKód"), QStringList{"KT1"});
        EXPECT_EQ(h.column("betarol.mdb", "CikkszámIdeigl", "cikkszám"), QStringList{"old"});
    }
    EXPECT_TRUE(master.isLoaded());
}

// Two users: a new article is its maker's until stored, and a save into an article another
// user deleted meanwhile says that nothing was stored.
TEST_F(ArticleMasterWindowTest, ANewArticleIsHeldAndAGoneOneTakesNothing) {
    addArticle("A1", "Alma");
    addArticle("B1", "Barack");
    CikkszamFormX& master = open();
    h.click("Command2");
    const long long made = master.articleSet()->rowId();
    const QString file = master.articles().database()->path();
    // A separate RowLock counts as another user even within this process, so acquire fails for as
    // long as the window holds the row.
    RowLock other;
    EXPECT_FALSE(other.acquire(file, "Cikkszám", made)) << "held from the moment it is made";
    // A command that stores the typing first finds none: the defaults went in with the row.
    h.registry().registerClass(QStringLiteral("PenznemModositoFormX"),
                               [] { return std::make_unique<StandIn>(); });
    h.whenShown("PenznemModositoFormX", [](ui::Window& window) { window.unload(); });
    h.trigger("PenznemMod");
    EXPECT_EQ(h.pendingWindowActions(), 0);
    EXPECT_FALSE(other.acquire(file, "Cikkszám", made)) << "a command that stores first keeps it";
    h.type("Text1", "C1");
    h.type("Text2", "Citrom");
    h.type("Text3", "kg");
    h.click("OKE");
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", "B1", "C1"}));
    EXPECT_TRUE(other.acquire(file, "Cikkszám", made)) << "let go once stored";
    other.release();

    ASSERT_TRUE(master.articleSet()->moveFirst());
    // The typing comes before the delete, so the window holds an edit for a row that vanishes
    // under it. The raw statement plays the other user.
    h.type("Text25", "friss");
    test::execRaw("betarol.mdb", "DELETE FROM Cikkszám WHERE cikkszám = 'A1'");
    // Three answers for three notices: two from the save, which reports first the refused typing
    // and then the lost edit, and one from the typing after it.
    h.seam().answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok).answer(NoticeAnswer::Ok);
    // The typing has no article to go into: it is told, and the save says it was not stored.
    h.click("OKE");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[0].text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.seam().notices()[1].text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    h.type("Text25", "x");
    EXPECT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(text("Text25"), "") << "no typing goes into an article that is gone";
    // A save on an empty list adds an article, but a save on a deleted one must not, so C1 stays
    // the last.
    EXPECT_EQ(stored("cikkszám"), QStringList({"B1", "C1"})) << "no new article after it";
}

TEST_F(ArticleMasterWindowTest, ReturnFromHelpOnAFilteredEmptyListStoresANewArticle) {
    h.registry().registerClass(QStringLiteral("HelpFormX"),
                               [] { return std::make_unique<StandIn>(); });
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    master.articles().setRecordSource(
        QStringLiteral("select * from Cikkszám where cikkszám = 'x'"));
    ASSERT_TRUE(master.dataControl(QStringLiteral("Cikkszam"))->refresh());
    QString topic;
    // The topic is noted while the help window is up, which proves that it was set before the
    // window opened.
    h.whenShown(QStringLiteral("HelpFormX"), [&](ui::Window& help) {
        topic = programValues().HelpTopicForm;
        help.unload();
    });
    h.trigger("Segedlet");
    // Pending window work has to run out here before the second activation and its new article can
    // be checked.
    h.settle();
    EXPECT_EQ(topic, "CikkszamFormX");
    EXPECT_EQ(master.activationCount(), 2);
    // The second activation finds the filtered list empty and stores a new article, as the first
    // opening on an empty table does.
    EXPECT_EQ(stored("cikkszám"), QStringList({"A1", ""}));
    EXPECT_EQ(text("Text16"), "-");
}

TEST_F(ArticleMasterWindowTest, NameFromNumberAndBarcodeEntry) {
    addArticle("A1", "Alma");
    CikkszamFormX& master = open();
    h.click("Command6");
    EXPECT_EQ(text("Text2"), "A1");
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text2"));
    h.trigger("Vonalkod");
    EXPECT_EQ(master.form()->focusWidget(), h.widget("Text40"));
}

// Every way the window fills the current article for the user is refused while another user
// holds the article: the lock message, nothing of it in the boxes, no edit left to store.
TEST_F(ArticleMasterWindowTest, FillsOfAnArticleHeldElsewhereAreRefused) {
    addCustomer(QStringLiteral("Ábel Bt."), 10);
    test::execRaw(QStringLiteral("betarol.mdb"),
                  QStringLiteral("INSERT INTO \"Vámtarifaszám\" (\"Vámtarifaszám\", "
                                 "\"Tarifális megnevezés\") VALUES ('8421', 'Szűrők')"));
    // The article starts with tariff number 0808 and purchase price 5, both different from what
    // the fills would bring: 8421 and 12.5.
    addArticle("A1", "Alma",
               {{"vámtarifaszám", Value::text("0808")}, {"BESZNETTO", Value::real(5)}});
    h.registry().registerClass(QStringLiteral("KalkulatorFormX"),
                               [] { return std::make_unique<StandIn>(); });
    CikkszamFormX& master = open();
    Recordset* set = master.articleSet();
    long long rowId = 0;
    // The id comes back through the pointer, so the result is asserted before the lock relies on
    // it. A lock on some other id would not hold this article, and the fills would go through.
    ASSERT_TRUE(set->currentRowId(&rowId));
    RowLock other;
    ASSERT_TRUE(other.acquire(set->database()->path(), QStringLiteral("Cikkszám"), rowId));
    // These displays are read before and after each fill, so a value that slipped into the window
    // shows as a difference. Among them are the name in Text2, the purchase price in Text12 and
    // the customer in Label21.
    const auto shown = [&] {
        return QStringList{text("Text2"), text("Text6"), text("Text12"),
                           h.find<QLabel>("Label21")->text()};
    };
    const QStringList before = shown();
    struct Case {
        const char* name;
        std::function<void()> fill;
    };
    const Case cases[] = {
        {"a customer chosen in the combo",
         [&] {
             auto* combo = h.find<QComboBox>("Combo1");
             // Index 1 is the one customer, as index 0 is the empty entry.
             combo->setCurrentIndex(1);
             emit combo->activated(1);
         }},
        {"a tariff number picked from its list",
         [&] {
             auto* grid = h.find<ui::DataGrid>("DBGrid2");
             emit grid->doubleClicked(grid->model()->index(0, 0));
         }},
        {"the calculator's result handed back",
         [&] {
             // The result travels in the program values and must be there before unload gives
             // control back to the article master.
             h.whenShown("KalkulatorFormX", [](ui::Window& calculator) {
                 programValues().CalculatorResult = 12.5;
                 calculator.unload();
             });
             h.trigger("CikkFaktor");
         }},
        {"the name-from-number button", [&] { h.click("Command6"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t notices = h.seam().notices().size();
        h.seam().answer(NoticeAnswer::Ok);
        c.fill();
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
        EXPECT_EQ(shown(), before);
        // A refused fill has to leave no open edit, or a later command that stores first would
        // find one.
        EXPECT_FALSE(master.dataControl(QStringLiteral("Cikkszam"))->dataSource().hasPendingEdit());
    }
    EXPECT_EQ(current("cikkszám"), "A1");
}

} // namespace
} // namespace vantor::articles::mastertest
