/*
 * Drives the kilometre register window: its readings, the odometer they carry into the vehicles,
 * the interval query with its totals, the printed report and the action log. Readings are inserted
 * by raw SQL, the window is opened on them, and results are checked in the controls, in Vantor.nlb
 * and in the log in Regiszt.nlb. Answers are queued in the seam before the action that asks, and a
 * hook works the print dialog in place of a user. One test calls the function that builds the
 * query text directly, without a window.
 */
#include "KilometerNytFormX.h"
#include "PageRecorder.h"
#include "WindowHarness.h"

#include "../registers/RegistersTestSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace vantor::mileage {
namespace {

using registers::test::currentText;
using registers::test::execRaw;
using registers::test::setOf;

// An empty window registered under the names of the master data windows, so that a command opening
// one of them finds a class without this test needing the real windows.
class StandInWindow : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// Sorted by Sorszám, so index 0 is the reading with the lowest number and an added one comes after
// it.
const QString kReadings = QStringLiteral("select * from UtakKilometerNyt order by Sorszám");
const QString kLog = QStringLiteral("select * from Regisztrálás");

// Gives the day serial as plain digits for splicing into SQL; the 'f' format with no decimals
// keeps an exponent or a fraction out of the text.
QString serial(int year, int month, int day) {
    return QString::number(dateSerial(QDate(year, month, day)), 'f', 0);
}

class KilometerNytTest : public ::testing::Test {
protected:
    // The harness and its window are already initialised here. The program values are shared by
    // the whole process, so they are reset before the release digits are set, which the log test
    // expects to find again in "Vantor- Vr13".
    KilometerNytTest() {
        resetProgramValues();
        programValues().ReleaseDigits = QStringLiteral("13");
        for (const char* name : {"VezetokTorzsFormX", "GKTorzsFormX", "GkUtakTavolsagaTorzsFormX"})
            h.registry().registerClass(QString::fromLatin1(name),
                                       [] { return std::make_unique<StandInWindow>(); });
        // The names and plates with an apostrophe test the quoting. The norms 7.5 and 6 feed the
        // expected fuel totals, and the NULL norm is the case in which no fuel can be worked out.
        execRaw("Vantor.nlb", "INSERT INTO Vezetok (\"VezetöNeve\") VALUES ('Kiss Béla'), ('O''Brien');"
                              "INSERT INTO Jarmuvek (GkFrsz, GkTipus, recordID, \"FogyasztásLiter100\", "
                              "JelenlegiKmAllas) VALUES ('ABC-123', 'Opel', 7, 7.5, 100), "
                              "('O''K-1', 'Fiat', 8, 6, 50), ('NOR-000', 'Lada', 9, NULL, 0);");
    }

    // Readings: driver, day serial or NULL, plate, key, odometer.
    void readings(const QString& values) {
        // The tuples are spliced in unescaped, so an apostrophe must come doubled. Type, places
        // and distance are left to their defaults.
        execRaw("Vantor.nlb", "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"Dátum\", GkFrsz, GkrecordID, "
                              "\"KMÁllás\") VALUES " + values + ";");
    }
    KilometerNytFormX& open() { return h.open<KilometerNytFormX>(); }
    // Looks the vehicle up by its recordID in the stored table. An unknown key gives an empty
    // string rather than an error.
    QString odometerOf(int key) {
        return h.column("Vantor.nlb", QStringLiteral("select * from Jarmuvek where recordID = %1").arg(key),
                        "JelenlegiKmAllas")
            .value(0);
    }
    QStringList logActions() { return h.column("Regiszt.nlb", kLog, "NaploEsemeny"); }
    // Reads the row on which the window's own record set stands, which may differ from the first
    // or last row of the table.
    QString current(const QString& field) { return currentText(*m_window, "KMData", field); }
    // Sets the values only. The rule that keeps the end from preceding the start is seen at work
    // when the focus leaves a picker, so a reversed interval can be set up here.
    void setInterval(const QDate& from, const QDate& to) {
        h.find<ui::BoundDatePicker>("DTPicker2")->setValue(Value::date(dateSerial(from)));
        h.find<ui::BoundDatePicker>("DTPicker3")->setValue(Value::date(dateSerial(to)));
    }

    test::WindowHarness h;
    KilometerNytFormX* m_window = &h.window<KilometerNytFormX>();
};

TEST_F(KilometerNytTest, EmptyTableAsksForANewRow) {
    // Queued before opening, because the question about a new row comes while the window loads.
    h.seam().answer(ui::NoticeAnswer::Yes);
    KilometerNytFormX& window = open();
    EXPECT_EQ(h.seam().notices().at(0).text, "Visz fel új adatot?");
    EXPECT_TRUE(window.isLoaded());
    EXPECT_EQ(current("Dátum"), formatDate(todaySerial()));
    EXPECT_EQ(window.form()->focusWidget(), h.widget("Text1"));
    EXPECT_EQ(logActions(), QStringList({"Belépés KM nyt-ba", "KM nyt. új adat"}));
    const auto log = h.rows("Regiszt.nlb", kLog);
    // Log columns are addressed by position here: 7 holds the window's name, 8 the vehicle key and
    // 9 the program's release.
    EXPECT_EQ(log[0][7].toDisplayText(), "KilometerNytFormX");
    EXPECT_EQ(log[0][9].toDisplayText(), "Vantor- Vr13");
    EXPECT_TRUE(log[1][8].isNull()) << "the new row has no vehicle key yet";
    h.trigger("Kilepes");

    h.seam().answer(ui::NoticeAnswer::No);
    // Empties the table again, so that the second opening asks the same question and gets No.
    execRaw("Vantor.nlb", "DELETE FROM UtakKilometerNyt;");
    open();
    // After No the window does not stay loaded, yet the table holds one row dated today.
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.column("Vantor.nlb", kReadings, "Dátum"), QStringList({formatDate(todaySerial())}));
}

// Saving writes the odometer into the vehicle whose recordID stands in the key label. An empty or
// zero odometer leaves the vehicle at 100 without a sound, and a key that fits no vehicle, or none
// at all, beeps. Text that is no number is refused before anything is carried over.
TEST_F(KilometerNytTest, SaveCarriesTheReadingIntoItsVehicle) {
    struct Case {
        const char* name;
        QString odometer;
        QString key;
        QString vehicle7;
        int beeps;
        bool refused = false; // the layer refuses the text: its message, the row unchanged
    };
    const Case cases[] = {
        {"a reading of the vehicle", "750", "7", "750", 0},
        {"an empty odometer", "", "7", "100", 0},
        {"a text", "abc", "7", "100", 1, true},
        {"zero", "0", "7", "100", 0},
        {"a key no vehicle has", "750", "77", "100", 1},
        {"no key", "750", "", "100", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from vehicle 7 at 100 and a single reading, so a result of 750 cannot
        // stem from the case before.
        execRaw("Vantor.nlb", "DELETE FROM UtakKilometerNyt; UPDATE Jarmuvek SET JelenlegiKmAllas = 100 "
                              "WHERE recordID = 7;");
        // Key and odometer are stored as NULL; the case supplies both through the controls after
        // opening.
        readings("('Kiss Béla', " + serial(2024, 5, 1) + ", 'ABC-123', NULL, NULL)");
        open();
        // Counted after opening, so that only the sounds and messages of the save are compared.
        const int beeps = h.seam().beeps();
        const size_t notices = h.seam().notices().size();
        h.find<ui::BoundLabel>("Label2")->setCaption(c.key);
        h.find<ui::BoundTextBox>("Text3")->setText(c.odometer);
        if (c.refused)
            h.seam().answer(ui::NoticeAnswer::Ok);
        h.trigger("Mentes");
        EXPECT_EQ(odometerOf(7), c.vehicle7);
        EXPECT_EQ(h.seam().beeps() - beeps, c.beeps);
        EXPECT_EQ(h.seam().notices().size() - notices, c.refused ? 1u : 0u);
        // The refused text has to go before the exit, which would otherwise try to store it and be
        // stopped by the same refusal.
        if (c.refused)
            h.find<ui::BoundTextBox>("Text3")->setText("");
        h.trigger("Kilepes");
    }
}

// Only the latest reading of a vehicle may set its odometer. Both a save and an exit store the
// current reading, so merely standing on an older one must not write its 500 over the 900.
TEST_F(KilometerNytTest, AnOlderReadingDoesNotRollTheVehicleBack) {
    readings("('Kiss Béla', " + serial(2024, 5, 1) + ", 'ABC-123', 7, 500), "
             "('Kiss Béla', " + serial(2024, 5, 9) + ", 'ABC-123', 7, 900)");
    execRaw("Vantor.nlb", "UPDATE Jarmuvek SET JelenlegiKmAllas = 900 WHERE recordID = 7;");
    open();
    ASSERT_TRUE(setOf(*m_window, "KMData")->moveFirst());
    EXPECT_EQ(current("KMÁllás"), "500");
    h.trigger("Mentes");
    EXPECT_EQ(odometerOf(7), "900") << "a save on the older reading";
    h.trigger("Kilepes");
    EXPECT_EQ(odometerOf(7), "900") << "an exit standing on the older reading";

    // Opened anew without moving, the window stands on the latest reading, so here the typed 950
    // does reach the vehicle.
    open();
    h.find<ui::BoundTextBox>("Text3")->setText("950");
    h.trigger("Mentes");
    EXPECT_EQ(odometerOf(7), "950") << "the latest reading";
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, PlateAndDriverPicks) {
    // Driver and plate start empty, so the first pick of each fills a blank field and raises no
    // question; only replacing a value asks.
    readings("('', " + serial(2024, 5, 1) + ", '', NULL, NULL)");
    open();
    auto* plates = h.find<QComboBox>("Combo2");
    ASSERT_EQ(plates->count(), 3);
    // The list follows the order in which the vehicles were inserted, hence index 1. The pick
    // fills plate, type and key together.
    emit plates->activated(1); // O'K-1
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text2")->text(), "O'K-1");
    EXPECT_EQ(h.find<ui::BoundLabel>("Label12")->caption(), "Fiat");
    EXPECT_EQ(h.find<ui::BoundLabel>("Label2")->caption(), "8");

    h.seam().answer(ui::NoticeAnswer::Yes);
    // Adds an entry at index 3 that no vehicle matches. Confirmed with Yes, it empties the type
    // and sets the key to 0, which the save below stores.
    plates->addItem(QStringLiteral("XYZ-999"));
    const int beeps = h.seam().beeps();
    emit plates->activated(3);
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
    EXPECT_EQ(h.seam().beeps() - beeps, 2) << "the question's beep and the missing vehicle's";
    EXPECT_EQ(h.find<ui::BoundLabel>("Label12")->caption(), "");
    EXPECT_EQ(h.find<ui::BoundLabel>("Label2")->caption(), "0");

    auto* drivers = h.find<QComboBox>("Combo1");
    emit drivers->activated(0);
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text1")->text(), "Kiss Béla");
    // After No the driver picked before stays in the box.
    h.seam().answer(ui::NoticeAnswer::No);
    emit drivers->activated(1);
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Meglévő adat végleges módosítása!");
    EXPECT_EQ(h.find<ui::BoundTextBox>("Text1")->text(), "Kiss Béla");
    h.trigger("Mentes");
    EXPECT_EQ(h.column("Vantor.nlb", kReadings, "GkrecordID"), QStringList({"0"}));
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, CopyMakesANewReadingWithoutTypeAndKey) {
    // Every field in question is filled except the odometer, so that what the copy keeps and what
    // it drops can be told apart.
    execRaw("Vantor.nlb", "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"Dátum\", GkFrsz, GkTipus, "
                          "GkrecordID, \"KMÁllás\", Honnan, Hova, \"TávolságKm\") VALUES ('Kiss Béla', " +
                              serial(2024, 5, 3) + ", 'ABC-123', 'Opel', 7, NULL, 'Győr', 'Pápa', 12.5);");
    open();
    h.seam().answer(ui::NoticeAnswer::Yes);
    h.trigger("MasolatUj");
    const auto rows = h.rows("Vantor.nlb", kReadings);
    ASSERT_EQ(rows.size(), 2u);
    const QStringList fields = {"VezetöNeve", "Dátum", "GkFrsz", "KMÁllás", "Honnan", "Hova", "TávolságKm",
                                "GkTipus", "GkrecordID"};
    // Runs parallel to the field list above. The NULL odometer becomes 0 in the copy, 12.5 is
    // shown with a decimal comma, and type and key stay empty.
    const QStringList expected = {"Kiss Béla", formatDate(dateSerial(QDate(2024, 5, 3))), "ABC-123", "0",
                                  "Győr", "Pápa", "12,5", "", ""};
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(h.column("Vantor.nlb", kReadings, fields[i]).value(1), expected[i]) << fields[i].toStdString();
    h.trigger("Kilepes");
}

// An odometer the layer cannot store stops every command built on storing it at that step:
// no row is added, nothing is written over the reading (or over another), and the window stays
// with the typing for the user to correct. A close of the frame asks before it drops it.
TEST_F(KilometerNytTest, ACommandStopsWhereTheReadingCannotBeStored) {
    using ui::NoticeAnswer;
    struct Case {
        const char* name;
        std::vector<NoticeAnswer> answers; // in order; the layer's message is answered Ok
        std::function<void()> run;
        bool closes = false;
    };
    KilometerNytFormX& window = *m_window;
    // The case that closes the window comes last; the others leave it open with the typing in it.
    // Each queues as many answers as the command asks for: one for the refusal, and a second where
    // the close box asks whether to drop the data.
    const Case cases[] = {
        {"Másolat új adat, not asked", {NoticeAnswer::Ok}, [&] { h.trigger("MasolatUj"); }},
        {"Nyomtatás", {NoticeAnswer::Ok}, [&] { h.trigger("Nyomtat"); }},
        {"a master window", {NoticeAnswer::Ok}, [&] { h.click("Command2"); }},
        {"Új adat", {NoticeAnswer::Ok}, [&] { h.trigger("UjAdat"); }},
        {"OK-Mentés-Frissítés", {NoticeAnswer::Ok}, [&] { h.trigger("Mentes"); }},
        {"Kilépés", {NoticeAnswer::Ok}, [&] { h.trigger("Kilepes"); }},
        {"close box, Nem", {NoticeAnswer::Ok, NoticeAnswer::No}, [&] { h.closeBox(window); }},
        {"close box, Igen",
         {NoticeAnswer::Ok, NoticeAnswer::Yes},
         [&] { h.closeBox(window); },
         true},
    };
    readings("('Kiss Béla', " + serial(2024, 5, 7) + ", 'ABC-123', 7, 100630)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the window only when it is not loaded, so the cases share one session, as a user's
        // repeated attempts would.
        if (!window.isLoaded())
            open();
        // This place name could be stored by itself. The check that Hova stays empty shows that a
        // refused reading is not written in part.
        h.find<ui::BoundTextBox>("Text5")->setText("Szolnok");
        h.find<ui::BoundTextBox>("Text3")->setText("100630x5");
        const size_t before = h.seam().notices().size();
        for (NoticeAnswer answer : c.answers)
            h.seam().answer(answer);
        c.run();

        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        const auto& notices = h.seam().notices();
        // Searches all notices of this round, since the question of the close box follows the
        // layer's message.
        EXPECT_TRUE(std::any_of(notices.begin() + before, notices.end(), [](const ui::Notice& n) {
            return n.text.contains("KMÁllás");
        })) << "the layer's text names the field";
        EXPECT_EQ(h.column("Vantor.nlb", kReadings, "KMÁllás"), QStringList({"100630"}))
            << "no row added, the reading as stored";
        EXPECT_EQ(h.column("Vantor.nlb", kReadings, "Hova"), QStringList({""}));
        EXPECT_EQ(odometerOf(7), "100");
        // Printing writes its own log entry, so the missing entry shows that "Nyomtat" stopped
        // before it.
        EXPECT_FALSE(logActions().contains("Nyomtatás")) << "nothing printed";
        EXPECT_EQ(window.isLoaded(), !c.closes);
        if (c.closes)
            continue;
        EXPECT_EQ(window.exitOnClose(), -1) << "the next close runs the exit again";
        // Only the close box answered No ends on that answer; its question must offer No as the
        // default, so that a hasty Enter does not drop the typing.
        if (c.answers.back() == NoticeAnswer::No) {
            EXPECT_EQ(notices.back().defaultButton, NoticeAnswer::No);
            EXPECT_EQ(notices.back().title, "FIGYELEM! Adatvesztés!");
        }
        EXPECT_EQ(h.find<ui::BoundTextBox>("Text3")->text(), "100630x5");
        EXPECT_EQ(h.find<ui::BoundTextBox>("Text5")->text(), "Szolnok");
    }
    // The Yes of the last case dropped the typing. The same place name, typed without the bad
    // odometer, is now stored on exit.
    open();
    h.find<ui::BoundTextBox>("Text5")->setText("Szolnok");
    h.trigger("Kilepes");
    EXPECT_EQ(h.column("Vantor.nlb", kReadings, "Hova"), QStringList({"Szolnok"}));
}

// Another user holds the reading's vehicle: the reading is stored, the user is told that the
// vehicle is held, and the exit goes on, by "Kilépés" or by the close box; nothing the user
// typed is left behind, and the vehicle keeps its odometer for a later save.
TEST_F(KilometerNytTest, AHeldVehicleKeepsNobodyInTheWindow) {
    readings("('Kiss Béla', " + serial(2024, 5, 7) + ", 'ABC-123', 7, 100630)");
    // The names label the traces. Both ways out must behave alike, so they run through the same
    // checks.
    const std::pair<const char*, std::function<void()>> exits[] = {
        {"Kilépés", [&] { h.trigger("Kilepes"); }},
        {"close box", [&] { h.closeBox(*m_window); }},
    };
    int odometer = 100630;
    for (const auto& [name, exit] : exits) {
        SCOPED_TRACE(name);
        open();
        // A new value for each way out, 100640 and then 100650, so the stored reading proves that
        // this exit wrote it.
        odometer += 10;
        h.find<ui::BoundTextBox>("Text3")->setText(QString::number(odometer));
        RowLock other;
        // The lock names the vehicle's row, the first one inserted, and not its recordID 7. It is
        // taken after opening and lives for one round only.
        ASSERT_TRUE(other.acquire(h.folder().filePath("Vantor.nlb"), "Jarmuvek", 1));
        const size_t before = h.seam().notices().size();
        h.seam().answer(ui::NoticeAnswer::Ok);
        exit();
        EXPECT_EQ(h.seam().pendingAnswers(), 0);
        // Exactly one message: the reading itself is stored without a word, and only the carry
        // into the vehicle is reported.
        ASSERT_EQ(h.seam().notices().size(), before + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_FALSE(m_window->isLoaded());
        EXPECT_EQ(h.column("Vantor.nlb", kReadings, "KMÁllás"),
                  QStringList({QString::number(odometer)}));
        // The vehicle keeps its first value through both rounds, although each stored a higher
        // reading.
        EXPECT_EQ(odometerOf(7), "100");
    }
}

// The two pickers react differently to a reversed interval. Leaving the start pushes the end up to
// it silently; leaving the end puts it back to the start with one beep.
TEST_F(KilometerNytTest, IntervalRule) {
    readings("('Kiss Béla', " + serial(2024, 5, 1) + ", 'ABC-123', 7, 1)");
    open();
    auto* from = h.find<ui::BoundDatePicker>("DTPicker2");
    auto* to = h.find<ui::BoundDatePicker>("DTPicker3");
    setInterval(QDate(2024, 5, 10), QDate(2024, 5, 1));
    int beeps = h.seam().beeps();
    // The rule runs when a picker loses the focus, so the focus is first put there and then moved
    // on.
    h.focus("DTPicker2");
    h.focus("Text1");
    EXPECT_EQ(to->date(), QDate(2024, 5, 10));
    EXPECT_EQ(h.seam().beeps(), beeps);

    // Makes the interval reversed again, this time from the side of the end: 1 May against a start
    // of 10 May.
    to->setValue(Value::date(dateSerial(QDate(2024, 5, 1))));
    h.focus("DTPicker3");
    h.focus("Text1");
    h.settle();
    EXPECT_EQ(to->date(), QDate(2024, 5, 10));
    EXPECT_EQ(h.seam().beeps(), beeps + 1);
    EXPECT_EQ(from->date(), QDate(2024, 5, 10));
    h.trigger("Kilepes");
}

TEST(KmQuerySourceTest, TheFourEndingsInBothOrders) {
    // March and the 7th show that month comes before day and that no leading zeros are written:
    // #3/7/2024#.
    KmFilter filter{QDate(2024, 3, 7), QDate(2024, 12, 31), std::nullopt, std::nullopt};
    // Stops before the closing # of the second date, so each ending below begins with it.
    const QString start = "select * from UtakKilometerNyt where Dátum >= #3/7/2024# and Dátum <= #12/31/2024";
    struct Case {
        std::optional<QString> driver;
        std::optional<QString> plate;
        QString rest;
    };
    // Driver and plate may each be present or absent, which gives the four endings. An apostrophe
    // inside a value is doubled, so it cannot end the literal.
    const Case cases[] = {
        {QString("O'Brien"), QString("AB-1"), "# and VezetöNeve = 'O''Brien' and GkFrsz = 'AB-1' order by "},
        {QString("Kiss"), std::nullopt, "# and VezetöNeve = 'Kiss' order by "},
        {std::nullopt, QString("AB-1"), "# and GkFrsz = 'AB-1' order by "},
        {std::nullopt, std::nullopt, "# order by "},
    };
    for (const Case& c : cases) {
        filter.driver = c.driver;
        filter.plate = c.plate;
        // The flag picks only the sort column: true sorts by odometer, false by date. The
        // condition stays the same.
        EXPECT_EQ(kmQuerySource(filter, true), start + c.rest + "KMÁllás");
        EXPECT_EQ(kmQuerySource(filter, false), start + c.rest + "Dátum");
    }
}

// Kilometres are the highest less the lowest reading of each vehicle, added up, and fuel is each
// distance times the vehicle's norm per 100 km. One vehicle: 45678 - 44444 = 1234 km, at 7.5 that
// is 92.55. Two vehicles: 200 km at 7.5 gives 15 and 100 km at 6 gives 6, so 300 km and 21. A NULL
// or zero reading makes the distance an error, and without a distance or a norm the fuel shows a
// dash.
TEST_F(KilometerNytTest, QueryTotals) {
    struct Case {
        const char* name;
        QString rows;
        QString km;
        QString fuel;
    };
    const QString may = serial(2024, 5, 10);
    const Case cases[] = {
        {"one vehicle", "('A', " + may + ", 'ABC-123', 7, 44444), ('A', " + may + ", 'ABC-123', 7, 45678)",
         "1234", "92,55"},
        {"one row", "('A', " + may + ", 'ABC-123', 7, 44444)", "0", "-"},
        {"a Null reading", "('A', " + may + ", 'ABC-123', 7, NULL), ('A', " + may + ", 'ABC-123', 7, 45678)",
         "HIBA!", "-"},
        {"a zero reading", "('A', " + may + ", 'ABC-123', 7, 0), ('A', " + may + ", 'ABC-123', 7, 45678)",
         "HIBA!", "-"},
        {"two vehicles", "('A', " + may + ", 'ABC-123', 7, 1000), ('A', " + may + ", 'ABC-123', 7, 1200), "
                         "('A', " + may + ", 'O''K-1', 8, 50000), ('A', " + may + ", 'O''K-1', 8, 50100)",
         "300", "21"},
        {"a vehicle without a norm", "('A', " + may + ", 'NOR-000', 9, 10), ('A', " + may + ", 'NOR-000', 9, 20)",
         "10", "-"},
        {"no rows in the interval", "('A', " + serial(2023, 1, 1) + ", 'ABC-123', 7, 5)", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execRaw("Vantor.nlb", "DELETE FROM UtakKilometerNyt;");
        readings(c.rows);
        open();
        setInterval(QDate(2024, 5, 1), QDate(2024, 5, 31));
        h.find<QCheckBox>("Check1")->setChecked(true);
        h.find<QCheckBox>("Check2")->setChecked(true);
        // A dash for the kilometres is expected only where the interval holds no rows, and only
        // then does a message come that needs an answer.
        if (c.km == "-")
            h.seam().answer(ui::NoticeAnswer::Ok);
        h.trigger("Lekerdez");
        EXPECT_EQ(h.action("Lekerdez")->text(), "&Lekérdezés KI");
        EXPECT_EQ(h.find<QLabel>("Label15")->text(), c.km);
        EXPECT_EQ(h.find<QLabel>("Label18")->text(), c.fuel);
        h.trigger("Kilepes");
    }
}

TEST_F(KilometerNytTest, QueryByDriverWithAQuoteAndTheSwitchOff) {
    const QString may = serial(2024, 5, 10);
    // Two of the three readings belong to the driver with the apostrophe, all on one day, so a
    // count of 2 shows both the driver filter and that the interval includes its end days.
    readings("('O''Brien', " + may + ", 'ABC-123', 7, 100), ('Kiss Béla', " + may + ", 'ABC-123', 7, 200), "
             "('O''Brien', " + may + ", 'O''K-1', 8, 300)");
    open();
    setInterval(QDate(2024, 5, 10), QDate(2024, 5, 10));
    // The name is typed with a single apostrophe; the record source below shows it doubled by the
    // query builder.
    h.find<QComboBox>("Combo3")->setEditText("O'Brien");
    h.find<QCheckBox>("Check1")->setChecked(true);
    h.trigger("Lekerdez");
    Recordset* set = setOf(*m_window, "KMData");
    EXPECT_EQ(set->recordCount(), 2);
    EXPECT_EQ(m_window->dataControl("KMData")->recordSource(),
              "select * from UtakKilometerNyt where Dátum >= #5/10/2024# and Dátum <= #5/10/2024# and "
              "VezetöNeve = 'O''Brien' order by Dátum");

    // The same command works as a switch: the second call takes the query off, changes the caption
    // back and shows all three readings again.
    h.trigger("Lekerdez");
    EXPECT_EQ(h.action("Lekerdez")->text(), "&Lekérdezés BE");
    EXPECT_EQ(setOf(*m_window, "KMData")->recordCount(), 3);
    EXPECT_FALSE(h.widget("Combo4")->isHidden());
    EXPECT_EQ(odometerOf(7), "100") << "the switch-off's save does not roll the vehicle back";
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, EmptyResultAndContradictoryFilter) {
    readings("('Kiss Béla', " + serial(2024, 5, 10) + ", 'ABC-123', 7, 100)");
    open();
    // A driver is given while only "Check2" is ticked. That counts as contradictory: the caption
    // flips, but the record set keeps its row and no totals are worked out.
    h.find<QCheckBox>("Check2")->setChecked(true);
    h.find<QComboBox>("Combo3")->setEditText("Kiss Béla");
    h.trigger("Lekerdez");
    EXPECT_EQ(h.action("Lekerdez")->text(), "&Lekérdezés KI");
    EXPECT_EQ(setOf(*m_window, "KMData")->recordCount(), 1) << "a contradictory filter only flips the caption";
    EXPECT_EQ(h.find<QLabel>("Label15")->text(), "-");
    // Switches the query off again, so that the next "Lekerdez" turns it on with the new filter.
    h.trigger("Lekerdez");

    h.find<QCheckBox>("Check2")->setChecked(true);
    h.find<QComboBox>("Combo3")->setEditText("");
    h.find<QCheckBox>("Check1")->setChecked(true);
    // No reading lies in 2030, so the filter is valid but finds nothing.
    setInterval(QDate(2030, 1, 1), QDate(2030, 1, 2));
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.trigger("Lekerdez");
    EXPECT_EQ(h.seam().notices().back().text, "A lekérdezésnek nincs eredménye!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Information);
    // After the message a new row is added, dated today and logged, so the table grows from one
    // row to two.
    EXPECT_EQ(h.rows("Vantor.nlb", kReadings).size(), 2u);
    EXPECT_EQ(current("Dátum"), formatDate(todaySerial()));
    EXPECT_EQ(logActions().back(), "KM nyt. új adat");
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, DeleteTheOnlyRowThenNew) {
    readings("('Kiss Béla', " + serial(2024, 5, 10) + ", 'ABC-123', 7, 100)");
    open();
    // The first Yes confirms the delete; the second agrees to a new row once the table is empty.
    h.seam().answer(ui::NoticeAnswer::Yes).answer(ui::NoticeAnswer::Yes);
    h.trigger("Torol");
    const auto rows = h.rows("Vantor.nlb", kReadings);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(current("Dátum"), formatDate(todaySerial()));
    // Shows that the one row left is a new one and not the deleted reading.
    EXPECT_EQ(current("VezetöNeve"), "");
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, PrintsTheRowsTheRegisterShowsWithTheTotals) {
    const QString may = serial(2024, 5, 10);
    readings("('Kiss Béla', " + may + ", 'ABC-123', 7, 44444), ('Kiss Béla', " + may + ", 'ABC-123', 7, 45678), "
             "('Nagy Ede', " + serial(2023, 1, 1) + ", 'ABC-123', 7, 10)");
    open();
    QStringList captions;
    // The hook gets the modal print dialog, which would otherwise wait for a user, and presses its
    // print button. It stays in force for both print runs of this test.
    ui::PrintModalHook hook([&captions](QDialog& dialog) {
        captions << dialog.windowTitle();
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("Nyomtat");
    ASSERT_EQ(h.seam().printed().size(), 1);
    // Without a query there are no totals, so the report prints dashes in their place.
    EXPECT_TRUE(h.seam().printed()[0].contains("Összes kilométer, fogyasztás: - km, - L"));
    EXPECT_TRUE(h.seam().printed()[0].contains("Nagy Ede")) << "with the query off every reading";

    setInterval(QDate(2024, 5, 1), QDate(2024, 5, 31));
    h.find<QCheckBox>("Check1")->setChecked(true);
    h.find<QCheckBox>("Check2")->setChecked(true);
    h.trigger("Lekerdez");
    h.trigger("Nyomtat");
    ASSERT_EQ(h.seam().printed().size(), 2);
    const QString text = h.seam().printed()[1];
    // The totals are those of the query on show: 45678 - 44444 = 1234 km, at 7.5 litres per 100 km
    // 92.55, written with a decimal comma.
    EXPECT_TRUE(text.contains("Összes kilométer, fogyasztás: 1234 km, 92,55 L")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kilométer óra állása: 45678"));
    EXPECT_FALSE(text.contains("Nagy Ede")) << "with the query on only the query's readings";
    EXPECT_EQ(captions.value(0), "Kilométer nyilvántartás szerinti lekérdezés");
    EXPECT_EQ(logActions().count("Nyomtatás"), 2);
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, ReportBlocksShareTheirRightHandColumn) {
    // Short, very long and NULL values side by side: a column placed after the width of the text
    // to its left would shift from block to block.
    readings("('K', " + serial(2024, 5, 10) + ", 'A', 7, 100), ('Egy nagyon hosszú nevű gépkocsivezető', " +
             serial(2024, 5, 11) + ", 'ABC-123456', 7, 200), ('Kovács Éva', NULL, NULL, NULL, NULL)");
    open();
    std::vector<test::RecordedPage> pages;
    // Takes the pages from the preview and then dismisses it, so nothing is printed.
    ui::PrintModalHook hook([&pages](QDialog& dialog) {
        pages = test::recordPreviewPages(dialog);
        dialog.reject();
    });
    h.trigger("Nyomtat");
    ASSERT_EQ(pages.size(), 1u);
    for (const char* caption : {"Gépkocsi vezető neve:", "Forgalmi rsz.:"}) {
        SCOPED_TRACE(caption);
        std::vector<double> lefts;
        for (const auto& text : pages[0].texts)
            if (text.text.startsWith(QString::fromUtf8(caption)))
                lefts.push_back(text.box.left());
        // One caption for each reading, including the one whose plate is NULL; the indexes below
        // rely on it.
        ASSERT_EQ(lefts.size(), 3u);
        EXPECT_DOUBLE_EQ(lefts[0], lefts[1]);
        EXPECT_DOUBLE_EQ(lefts[0], lefts[2]);
        EXPECT_NEAR(lefts[0], pages[0].size.width() / 2, 10) << "the right half of the page";
    }
    // Looks at the strip between the end of the body and the edge of the paper.
    EXPECT_TRUE(pages[0].textsBetween(pages[0].body.bottom(), pages[0].size.height()).empty())
        << "an empty page footer";
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, ReportRuleStandsOnEveryPageAndNoReadingIsSplit) {
    // The recursive query counts i from 1 to 60 and makes one reading of each, with dates one day
    // apart and odometers 1001 to 1060, enough to fill several pages.
    execRaw(
        "Vantor.nlb",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
        "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"Dátum\", GkFrsz, GkTipus, \"KMÁllás\", "
        "Honnan, Hova, \"TávolságKm\") SELECT 'Kiss Béla', " +
            serial(2024, 5, 1) + " + i, 'ABC-123', 'Opel', 1000 + i, 'Győr', 'Pápa', 45 FROM n;");
    open();
    ui::PrintModalHook print([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    h.trigger("Nyomtat");
    // One print job, whose pages are then examined one by one.
    ASSERT_EQ(h.seam().printedPages().size(), 1u);
    const std::vector<test::RecordedPage>& pages = h.seam().printedPages()[0];
    // At least three, so that a page in the middle is checked besides the first and the last.
    ASSERT_GE(pages.size(), 3u);
    int readings = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const test::RecordedPage& page = pages[i];
        const std::vector<QLineF> rules = page.horizontalLines();
        ASSERT_EQ(rules.size(), 1u) << "the page header's one line";
        // The line may be drawn in either direction, so its smaller x is compared with the left
        // margin and the larger with the right one, within 2 units.
        EXPECT_NEAR(std::min(rules[0].x1(), rules[0].x2()), page.body.left(), 2);
        EXPECT_NEAR(std::max(rules[0].x1(), rules[0].x2()), page.body.right(), 2);
        // Six lines a reading, all on one page, under the rule.
        std::vector<double> lineTops[6];
        // The captions stand in the order in which they follow each other down a block; the
        // position in this array is the line number used below.
        const char* captions[6] = {
            "Dátum:", "Típus:", "Kilométer óra állása:", "Honnan:", "Hova:", "Távolság (km):"};
        for (const auto& text : page.texts)
            for (int line = 0; line < 6; ++line)
                if (text.text.startsWith(QString::fromUtf8(captions[line])))
                    lineTops[line].push_back(text.box.top());
        ASSERT_FALSE(lineTops[0].empty());
        EXPECT_GT(lineTops[0][0], rules[0].y1())
            << "the rule stands above the page's first reading";
        for (int line = 1; line < 6; ++line) {
            // Equal counts of all six captions on a page mean that no reading starts on one page
            // and ends on the next. The loop after it checks that, block by block, each line lies
            // below the one before.
            ASSERT_EQ(lineTops[line].size(), lineTops[0].size()) << captions[line];
            for (std::size_t block = 0; block < lineTops[0].size(); ++block)
                EXPECT_GT(lineTops[line][block], lineTops[line - 1][block]) << captions[line];
        }
        readings += static_cast<int>(lineTops[0].size());
    }
    // The sum over the pages shows that no reading was lost or printed twice at a page break.
    EXPECT_EQ(readings, 60);
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, ClosingThePreviewActivatesTheRegisterAgain) {
    readings("('Kiss Béla', " + serial(2024, 5, 10) + ", 'ABC-123', 7, 100), ('Kiss Béla', " +
             serial(2024, 5, 11) + ", 'ABC-123', 7, 250)");
    open();
    // Moves away from the last reading and, below, sets an interval in the past, so that the
    // return to the last reading and to today's date can be seen afterwards.
    ASSERT_TRUE(setOf(*m_window, "KMData")->moveFirst().ok());
    setInterval(QDate(2024, 5, 1), QDate(2024, 5, 31));
    ui::PrintModalHook close([](QDialog& dialog) { dialog.reject(); });
    h.trigger("Nyomtat");
    // Entering is logged a second time after the print entry: closing the preview runs the
    // window's activation again.
    EXPECT_EQ(logActions(), QStringList({"Belépés KM nyt-ba", "Nyomtatás", "Belépés KM nyt-ba"}));
    EXPECT_EQ(h.find<ui::BoundDatePicker>("DTPicker2")->date(), QDate::currentDate());
    EXPECT_EQ(current("KMÁllás"), "250") << "the last reading is current again";
    h.trigger("Kilepes");
}

TEST_F(KilometerNytTest, WithoutTheDriversTheProgramEnds) {
    // The window needs the table of drivers while it opens. Without it the user gets one message,
    // answered by the Ok queued below, and the program is ended.
    execRaw("Vantor.nlb", "DROP TABLE Vezetok;");
    h.seam().answer(ui::NoticeAnswer::Ok);
    open();
    EXPECT_EQ(h.seam().notices().at(0).title, "FIGYELEM! SÚLYOS HIBA! A PROGRAM KILÉP!");
    EXPECT_TRUE(h.programEnded());
}

TEST_F(KilometerNytTest, WithoutTheLogFileEveryLoggedActionBeeps) {
    readings("('Kiss Béla', " + serial(2024, 5, 10) + ", 'ABC-123', 7, 100)");
    // Removed before opening, as entering the window is the first action logged.
    ASSERT_TRUE(QFile::remove(h.folder().filePath("Regiszt.nlb")));
    const int beeps = h.seam().beeps();
    KilometerNytFormX& window = open();
    EXPECT_TRUE(window.isLoaded());
    // One beep for the failed log entry, and the window still loads with its reading; the log is
    // not needed for the work itself.
    EXPECT_EQ(h.seam().beeps() - beeps, 1);
    EXPECT_EQ(setOf(window, "KMData")->recordCount(), 1);
    h.trigger("UjAdat");
    // The second beep belongs to the entry for the new row.
    EXPECT_EQ(h.seam().beeps() - beeps, 2);
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::mileage
