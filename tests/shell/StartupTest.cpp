/*
 * Runs the program's start-up sequence against a temporary data folder, with a recording view in
 * place of the main window and a scripted seam for notices. A test first writes its rows, then
 * binds and loads the six data sources, then runs the start-up for a fixed date. The outcome is
 * read from the global program values, the recorded view calls, the notices and the vehicle table.
 * Rows must be written before the sources are loaded, and answers queued before the run.
 */
#include "DataFolder.h"
#include "ScriptedSeam.h"

#include "Startup.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vantor::shell {
namespace {

// Keeps the last value of each call. A list that was never mentioned and one that was hidden both
// read as false, and the date stays null until it is set.
class RecordingView : public StartupView {
public:
    void setWorkingDate(const QDate& date) override { workingDate = date; }
    void showWarningList(bool visible) override { listVisible = visible; }
    QDate workingDate;
    bool listVisible = false;
};

class StartupTest : public ::testing::Test {
protected:
    // The settings are global, so without this a value from one test would pass for a result of
    // the next.
    void SetUp() override { resetProgramValues(); }

    // Binds each source to its file and table or query, then loads it. Load failures are ignored
    // here on purpose, because a folder lacking databases has to reach the start-up code, which
    // reports it.
    void open() {
        const std::pair<DataSource*, std::pair<const char*, const char*>> sources[] = {
            {&m_parameter, {"Torzsek.nlb", "VizsgaFigyelmeztetoNap"}},
            {&m_egyeb, {"parameter.nlb", "Egyebek"}},
            {&m_path, {"parameter.nlb", "Path"}},
            {&m_units, {"parameter.nlb", "select * from MennyisegiEgyseg where Állandó <> 0"}},
            {&m_vehicles, {"Vantor.nlb", "Jarmuvek"}},
            {&m_keeper, {"Torzsek.nlb", "Bettorzs"}},
        };
        for (const auto& [source, names] : sources) {
            source->setDatabaseName(names.first);
            // The units query contains accented letters, so the literal is decoded as UTF-8.
            source->setRecordSource(QString::fromUtf8(names.second));
            (void)source->refresh();
        }
    }

    // Passing the date in keeps the deadlines independent of the day the tests run.
    bool run(const QDate& today) {
        StartupSources sources{m_parameter, m_egyeb, m_path, m_units, m_vehicles, &m_keeper};
        return runStartup(sources, m_view, today);
    }

    // Writes through a connection of its own; values go in as bound parameters, which lets plates
    // and dates be passed without quoting.
    void exec(const QString& file, const QString& statement, std::vector<Value> params = {}) {
        Status status;
        auto database = Database::open(file, &status);
        ASSERT_TRUE(database) << status.text().toStdString();
        db::DbError error;
        ASSERT_TRUE(database->connection().run(statement, params, &error)) << error.message.toStdString();
    }

    void addVehicle(const QString& plate, const QDate& inspection) {
        exec("Vantor.nlb", "INSERT INTO Jarmuvek (GkFrsz, MuszakiVizsgaDatum) VALUES (?, ?)",
             {Value::text(plate), Value::date(dateSerial(inspection))});
    }

    // Reads the marks back from the database, not from the source used by the start-up. Sorting by
    // plate makes the list independent of insertion order, and a recordset that does not open
    // gives an empty list.
    QStringList flaggedPlates() {
        Status status;
        auto set = Database::open("Vantor.nlb", &status)
                       ->openRecordset("select * from Jarmuvek where Figyelmeztetés = True order by GkFrsz", &status);
        QStringList plates;
        for (; set && !set->eof(); set->moveNext()) {
            Value plate;
            set->field("GkFrsz", &plate);
            plates << plate.toDisplayText();
        }
        return plates;
    }

    // The folder and the seam come first, so they exist before the data sources and are destroyed
    // after them.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    RecordingView m_view;
    DataSource m_parameter{"ParameterData"}, m_egyeb{"EgyebParameterData"}, m_path{"PathData"},
        m_units{"MennyEgysData"}, m_vehicles{"JarmuData"}, m_keeper{"Betarol"};
};

TEST_F(StartupTest, FolderWithoutDatabasesShowsTheNoticeAndStops) {
    // Removing one of the database files is enough to make the folder count as having none.
    QFile::remove(m_folder.filePath("Torzsek.nlb"));
    programValues().OperatorName = "előző";
    open();
    m_seam.answer(ui::NoticeAnswer::Ok);
    EXPECT_FALSE(run(QDate(2013, 3, 5)));
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices()[0].text, "Olyan könyvtárban van, amelyikben nincsenek adatbázisok!");
    EXPECT_EQ(m_seam.notices()[0].title, "FIGYELEM! Válasszon másik megbízó adatszolgáltató alkönyvtárat!");
    EXPECT_EQ(m_seam.notices()[0].icon, ui::NoticeIcon::Critical);
    // The product name is set before the databases are checked, while the operator name is not
    // touched once the check has failed.
    EXPECT_EQ(programValues().HostProductName, "Vantor");
    EXPECT_EQ(programValues().OperatorName, "előző");
}

TEST_F(StartupTest, InspectionWarningCountsBackFromToday) {
    // The date literal is written month first and without leading zeros, so 3 February 2013
    // becomes #2/3/2013#.
    EXPECT_EQ(warningQuery("select * from jarmuvek where MuszakiVizsgaDatum <= #", QDate(2013, 2, 3)),
              "select * from jarmuvek where MuszakiVizsgaDatum <= #2/3/2013#");
    // Thirty days before 5 March 2013 is 3 February. BBB-222 falls exactly on that day and is due,
    // AAA-111 is earlier and due, and CCC-333 is one day later and stays unmarked.
    exec("Torzsek.nlb", "INSERT INTO VizsgaFigyelmeztetoNap (\"MüszakiVizsgaFigyelmeztetöNap\") VALUES (30)");
    exec("Torzsek.nlb", "INSERT INTO Bettorzs (UzNev) VALUES ('Dunamenti Fuvar Kft.')");
    addVehicle("BBB-222", QDate(2013, 2, 3));
    addVehicle("AAA-111", QDate(2013, 1, 10));
    addVehicle("CCC-333", QDate(2013, 2, 4));
    open();
    m_seam.answer(ui::NoticeAnswer::Ok);
    ASSERT_TRUE(run(QDate(2013, 3, 5)));
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_EQ(m_seam.notices()[0].text, "Van olyan jármű, aminek a műszaki vizsgája aktuális!");
    EXPECT_EQ(m_seam.notices()[0].title, "FIGYELEM!");
    EXPECT_EQ(flaggedPlates(), QStringList({"AAA-111", "BBB-222"}));
    EXPECT_TRUE(m_view.listVisible);
    // BBB-222 was added first, so finding AAA-111 as the current record shows that the list does
    // not start in insertion order.
    Value first;
    ASSERT_TRUE(m_vehicles.recordset()->field("GkFrsz", &first).ok());
    EXPECT_EQ(first.toDisplayText(), "AAA-111");
    EXPECT_EQ(programValues().OperatorName, "Dunamenti Fuvar Kft.");
    // The view ends up with the cut-off date, today less 30 days, not with today.
    EXPECT_EQ(m_view.workingDate, QDate(2013, 2, 3));
}

TEST_F(StartupTest, ThresholdsComeFromTheLastRowAndOutOfRangeGivesZero) {
    exec("Torzsek.nlb", "INSERT INTO VizsgaFigyelmeztetoNap (\"MüszakiVizsgaFigyelmeztetöNap\") VALUES (5)");
    // The last row counts as a whole: its Null gives 0 and does not fall back on the 5 in the row
    // before. 3000000000 exceeds 2147483647, the largest signed 32-bit value, and also gives 0.
    exec("Torzsek.nlb", "INSERT INTO VizsgaFigyelmeztetoNap (\"MüszakiVizsgaFigyelmeztetöNap\", "
                        "\"TachográfHitelesNap\", \"SzemleKilométer\", \"OlajcsereKilométer\") "
                        "VALUES (NULL, 12, 3000000000, 1500)");
    open();
    ASSERT_TRUE(run(QDate(2013, 3, 5)));
    EXPECT_EQ(programValues().MotWarningDays, 0) << "a Null field gives 0";
    EXPECT_EQ(programValues().TachoCalibrationWarningDays, 12);
    EXPECT_EQ(programValues().InspectionWarningKm, 0) << "too large for 32 bits";
    EXPECT_EQ(programValues().OilChangeWarningKm, 1500);
    EXPECT_TRUE(m_seam.notices().empty()) << "no vehicles, no warning";
    EXPECT_FALSE(m_view.listVisible);
}

TEST_F(StartupTest, EmptySettingsTablesLeaveDefaults) {
    // Planted so that a rate left alone can be told from one reset to 0.
    programValues().DailyAllowanceRate = 42;
    open();
    ASSERT_TRUE(run(QDate(2013, 3, 5)));
    EXPECT_EQ(programValues().OperatorName, "");
    EXPECT_EQ(programValues().DailyAllowanceRate, 42) << "a Null rate keeps the previous value";
    EXPECT_EQ(programValues().DailyAllowanceCurrency, "");
    // Start-up adds a row when the table has none, so the per-diem source holds one record
    // afterwards.
    EXPECT_EQ(m_egyeb.recordset()->recordCount(), 1) << "an empty per-diem row is stored";
    EXPECT_EQ(programValues().DokmarPath, "");
    EXPECT_EQ(programValues().DefaultUnit, "kg") << "the templates mark kg as the default unit";
}

TEST_F(StartupTest, SettingsOfTheLastRows) {
    exec("parameter.nlb", "INSERT INTO Egyebek (\"Napidíj\", \"NapidíjDevizanem\") VALUES (40, 'EUR')");
    exec("parameter.nlb", "INSERT INTO Path (DokmarPath, VoltrinPath) VALUES ('/a', '/b')");
    exec("parameter.nlb", "INSERT INTO Path (DokmarPath, VoltrinPath) VALUES ('/raktar', '/voltrin')");
    // With no unit marked, the units query returns no row and the default unit has to come out
    // empty.
    exec("parameter.nlb", "UPDATE MennyisegiEgyseg SET \"Állandó\" = 0");
    open();
    ASSERT_TRUE(run(QDate(2013, 3, 5)));
    EXPECT_EQ(programValues().DailyAllowanceRate, 40);
    EXPECT_EQ(programValues().DailyAllowanceCurrency, "EUR");
    // Two path rows exist, and both paths must come from the second.
    EXPECT_EQ(programValues().DokmarPath, "/raktar");
    EXPECT_EQ(programValues().VoltrinPath, "/voltrin");
    EXPECT_EQ(programValues().DefaultUnit, "");
}

TEST_F(StartupTest, LockedVehicleEndsTheMarkingAndTheStartUpGoesOn) {
    exec("Torzsek.nlb", "INSERT INTO VizsgaFigyelmeztetoNap (\"MüszakiVizsgaFigyelmeztetöNap\", "
                        "\"TachográfHitelesNap\") VALUES (30, 30)");
    // Both inspection dates lie before the cut-off of 3 February, so without the lock both
    // vehicles would be marked.
    addVehicle("AAA-111", QDate(2013, 1, 10));
    addVehicle("BBB-222", QDate(2013, 1, 11));
    Status status;
    auto locker = Database::open("Vantor.nlb", &status)->openRecordset("Jarmuvek", &status);
    // Editing holds a lock on the first vehicle. The recordset stays open through the run, so the
    // start-up meets the lock when it tries to mark that row.
    ASSERT_TRUE(locker->edit().ok());
    open();
    m_seam.answer(ui::NoticeAnswer::Ok);
    // The failed mark must not stop the start-up, which still reports success; BBB-222 stays
    // unmarked although it is not the row being edited.
    ASSERT_TRUE(run(QDate(2013, 3, 5)));
    EXPECT_TRUE(flaggedPlates().isEmpty()) << "the first row is locked, so the walk ends there";
    EXPECT_FALSE(m_view.listVisible);
}

} // namespace
} // namespace vantor::shell
