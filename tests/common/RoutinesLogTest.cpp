/*
 * Writes activity log rows with LogActivity and checks what reached the log file on disk. Most
 * tests open the log through openActivityLog, write through m_log, and read the last row back
 * through a second DataSource, so a row that only the writing side holds does not count. The
 * permission level and release digits of a row come from the global program values, so the fixture
 * sets them before a test and resets them after it. The failure tests look at beeps and notices
 * too, since a log that cannot be written must not stop the user with a question.
 */
#include "RoutinesTestSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "routines/ActivityLog.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace vantor {
namespace {

class RoutinesLogTest : public test::RoutinesTest {
protected:
    // Both values come back in the full row: the level 2 at position 6, and the digits 13 at the
    // end of the source text "Vantor- Vr13" at position 9.
    void SetUp() override {
        resetProgramValues();
        programValues().PermissionLevel = 2;
        programValues().ReleaseDigits = "13";
    }
    // The program values are global, so without this reset they would carry over into later tests
    // of the same process.
    void TearDown() override { resetProgramValues(); }

    // Every position of the last stored row of a log file.
    std::vector<Value> lastRow(const QString& file) {
        // A reader of its own, apart from m_log, sees only rows that were really stored.
        DataSource reader;
        open(reader, file, "Regisztrálás");
        Recordset* set = reader.recordset();
        std::vector<Value> values;
        // A log without rows gives an empty vector, so a caller must know that a row exists, or
        // check the size, before it indexes.
        if (!set->moveLast())
            return values;
        // Reading by position instead of by name makes the tests depend on the column order of the
        // log table.
        for (int position = 0; position < set->fieldCount(); ++position) {
            Value value;
            set->field(position, &value);
            values.push_back(value);
        }
        return values;
    }

    DataSource m_log{"RegisztData"};
};

TEST_F(RoutinesLogTest, FullRowFillsEveryPosition) {
    ASSERT_TRUE(openActivityLog(m_log).ok());
    // Taken before the write, so a run across midnight still passes: the stored date may be the
    // next day but not an earlier one.
    const double before = todaySerial();
    const Status status = LogActivity(m_log, {.action = "Belépés KM nyt-ba",
                                              .formName = "KilometerNytFormX",
                                              .key = Value::int32(42),
                                              .source = releaseSourceTag(),
                                              .beepOnFailure = true});
    ASSERT_TRUE(status.ok()) << status.text().toStdString();
    const std::vector<Value> row = lastRow("Regiszt.nlb");
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(row[0], Value::text(""));
    EXPECT_EQ(row[1], Value::text(""));
    ASSERT_EQ(row[2].kind(), Value::Kind::Date);
    EXPECT_GE(row[2].asDateSerial(), before);
    // A serial keeps the days in its whole part and the time of day in its fraction. The date must
    // therefore equal its own floor, and the time at position 3 must lie in [0, 1); noon, for
    // example, is 0.5.
    EXPECT_EQ(row[2].asDateSerial(), std::floor(row[2].asDateSerial())) << "a date without time";
    ASSERT_EQ(row[3].kind(), Value::Kind::Date);
    EXPECT_GE(row[3].asDateSerial(), 0.0);
    EXPECT_LT(row[3].asDateSerial(), 1.0) << "a time of day without date";
    EXPECT_EQ(row[4], Value::text("Belépés KM nyt-ba"));
    EXPECT_EQ(row[5], Value::text(QDir::currentPath()));
    EXPECT_EQ(row[6], Value::int16(2));
    EXPECT_EQ(row[7], Value::text("KilometerNytFormX"));
    EXPECT_EQ(row[8].toNumber(), 42.0);
    EXPECT_EQ(row[9], Value::text("Vantor- Vr13"));
    EXPECT_EQ(current(m_log, "NaploEsemeny"), "Belépés KM nyt-ba")
        << "the log stands on the new row";
    EXPECT_EQ(m_seam.beeps(), 0);
}

TEST_F(RoutinesLogTest, ShortAndAuditFormsLeaveTheOtherPositionsEmpty) {
    ASSERT_TRUE(openActivityLog(m_log).ok());
    // The form name and source are filled in on purpose: the short form must ignore them and leave
    // positions 7 and 9 Null. Positions 0 and 1 are Null here too, while the full and audit forms
    // store the empty text there.
    ASSERT_TRUE(LogActivity(m_log, {.form = LogForm::Short,
                                    .action = "Új beszállító",
                                    .formName = "nem kerül be",
                                    .source = "nem kerül be"})
                    .ok());
    std::vector<Value> row = lastRow("Regiszt.nlb");
    for (int position : {0, 1, 7, 8, 9})
        EXPECT_TRUE(row[position].isNull()) << "position " << position;
    EXPECT_EQ(row[4], Value::text("Új beszállító"));
    EXPECT_EQ(row[6], Value::int16(2));

    // With true as its second argument openActivityLog opens the audit log, so the row is read
    // back from the other file, regiszt.mdb.
    DataSource audit("Regisztrálás");
    ASSERT_TRUE(openActivityLog(audit, true).ok());
    ASSERT_TRUE(LogActivity(audit, {.form = LogForm::Audit, .action = "Cikkszám törlése"}).ok());
    row = lastRow("regiszt.mdb");
    EXPECT_EQ(row[0], Value::text(""));
    EXPECT_EQ(row[1], Value::text(""));
    EXPECT_EQ(row[4], Value::text("Cikkszám törlése"));
    for (int position : {7, 8, 9})
        EXPECT_TRUE(row[position].isNull()) << "position " << position;
}

TEST_F(RoutinesLogTest, KeyPosition) {
    ASSERT_TRUE(openActivityLog(m_log).ok());
    struct Case {
        const char* name;
        Value key;
        bool expectNull;
        double expected;
    };
    // Zero and Null must stay apart: a passed 0 is stored as 0, while an empty or Null value is
    // stored as Null.
    const Case cases[] = {
        {"no key passed gives 0", Value::int32(0), false, 0.0},
        {"an empty key box gives an empty value", Value(), true, 0.0},
        {"a Null key stays empty", Value::null(), true, 0.0},
        {"a key read as a number", Value::real(1234.0), false, 1234.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LogActivity(m_log, {.action = "x", .key = c.key}).ok());
        const Value stored = lastRow("Regiszt.nlb")[8];
        if (c.expectNull)
            EXPECT_TRUE(stored.isNull());
        else
            EXPECT_EQ(stored.toNumber(), c.expected);
    }
}

TEST_F(RoutinesLogTest, FailedStoreIsDroppedWithoutAQuestion) {
    ASSERT_TRUE(openActivityLog(m_log).ok());
    // The 101-character action makes the store fail, which the caller learns from the returned
    // status and, with beepOnFailure, from one beep.
    const Status failed = LogActivity(m_log, {.action = QString(101, 'x'), .beepOnFailure = true});
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(m_seam.beeps(), 1);
    EXPECT_EQ(m_log.recordset()->editMode(), Recordset::EditMode::None) << "the new row is dropped";
    EXPECT_FALSE(LogActivity(m_log, {.action = QString(101, 'x')}).ok());
    EXPECT_EQ(m_seam.beeps(), 1) << "a silent window does not beep";

    // A good write after two failed ones shows that the log is still usable, and the file then
    // holds this row alone.
    ASSERT_TRUE(LogActivity(m_log, {.action = "Nyomtatás"}).ok());
    EXPECT_EQ(stored("Regiszt.nlb", "Regisztrálás", "NaploEsemeny"), QStringList({"Nyomtatás"}));
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(RoutinesLogTest, MissingLogFileOnlyBeeps) {
    ASSERT_TRUE(QFile::remove(m_folder.filePath("Regiszt.nlb")));
    EXPECT_FALSE(openActivityLog(m_log).ok());
    // The log never opened, yet LogActivity may still be called and returns a failed status. Two
    // writes give two beeps, so the failed open adds none.
    EXPECT_FALSE(LogActivity(m_log, {.action = "Belépés KM nyt-ba", .beepOnFailure = true}).ok());
    EXPECT_FALSE(LogActivity(m_log, {.action = "KM nyt. új adat", .beepOnFailure = true}).ok());
    EXPECT_EQ(m_seam.beeps(), 2);
    EXPECT_TRUE(m_seam.notices().empty());
}

} // namespace
} // namespace vantor
