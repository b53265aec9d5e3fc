#include "FrameTestWindow.h"
#include "WindowHarness.h"

#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/InputRules.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

using ui::BoundCheckBox;
using ui::BoundComboBox;
using ui::BoundDatePicker;
using ui::BoundLabel;
using ui::BoundTextBox;
using ui::BoundTimeBox;
using ui::KeyClass;

// Stores one row through the record-set layer.
void addRow(const QString& source, const std::vector<std::pair<QString, Value>>& fields) {
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    auto set = database->openRecordset(source, &status);
    ASSERT_TRUE(set) << status.text().toStdString();
    ASSERT_TRUE(set->addNew());
    for (const auto& [name, value] : fields)
        ASSERT_TRUE(set->setField(name, value)) << name.toStdString();
    ASSERT_TRUE(set->update());
    set->close();
}

class BoundControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        addRow("Jarmuvek", {{"GkFrsz", Value::text("AAA111")},
                            {"GkTipus", Value::text("Ford")},
                            {"recordID", Value::int32(1)},
                            {"Hengerurtartalom", Value::real(1598.5)},
                            {"GkForgalombahelyezve", Value::date(dateSerial(QDate(2013, 3, 7)))}});
        addRow("Jarmuvek", {{"GkFrsz", Value::text("BBB222")},
                            {"GkTipus", Value::text("Opel")},
                            {"recordID", Value::int32(2)},
                            {"Figyelmeztetés", Value::boolean(true)}});
        addRow("Jarmuvek", {{"GkFrsz", Value::text("CCC333")}, {"recordID", Value::int32(3)}});
        addRow("Utak", {{"IndulásIdeje", Value::real(9.05)}});
        window = &h.open<FrameTestWindow>();
        data = window->dataControl("Data1");
        ASSERT_NE(data, nullptr);
    }

    template <class W> W* control(const char* name) {
        return window->child<W>(QString::fromLatin1(name));
    }

    // A field of a vehicle as stored in the file.
    Value stored(int id, const char* field) {
        for (const auto& row :
             h.rows("Vantor.nlb", QStringLiteral("select %1 from Jarmuvek where recordID = %2")
                                      .arg(QString::fromUtf8(field))
                                      .arg(id)))
            return row.at(0);
        ADD_FAILURE() << "no vehicle " << id;
        return Value();
    }

    WindowHarness h;
    FrameTestWindow* window = nullptr;
    ui::DataControl* data = nullptr;
};

TEST_F(BoundControlsTest, ControlsShowTheCurrentRowWithNullAsEmpty) {
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "AAA111");
    EXPECT_EQ(control<BoundTextBox>("Text2")->text(), "1598,5");
    EXPECT_EQ(control<BoundLabel>("Label2")->caption(), "1");
    EXPECT_EQ(control<BoundComboBox>("Combo1")->text(), "Ford");
    EXPECT_FALSE(control<BoundCheckBox>("Check1")->isChecked());
    EXPECT_EQ(control<BoundDatePicker>("DTPicker1")->date(), QDate(2013, 3, 7));
    EXPECT_EQ(control<BoundTimeBox>("MaskEdBox1")->text(), "09,05");

    h.click("nextButton");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "BBB222");
    EXPECT_EQ(control<BoundTextBox>("Text2")->text(), "");
    EXPECT_TRUE(control<BoundCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(control<BoundDatePicker>("DTPicker1")->isNull());
    EXPECT_EQ(control<BoundDatePicker>("DTPicker1")->year(), 0);
    EXPECT_EQ(control<BoundLabel>("Label1")->caption(), "True");
    EXPECT_FALSE(data->dataSource().hasPendingEdit()) << "showing a row is not an edit";
}

TEST_F(BoundControlsTest, ChangeNotificationOncePerShownRowAndNavigationStopsAtTheEnds) {
    auto* label = control<BoundLabel>("Label2");
    QSignalSpy changes(label, &BoundLabel::changed);
    h.click("nextButton");
    h.click("nextButton");
    EXPECT_EQ(label->caption(), "3");
    EXPECT_EQ(changes.count(), 2);
    h.click("nextButton");
    EXPECT_EQ(label->caption(), "3") << "next on the last row keeps it";
    EXPECT_FALSE(data->recordset()->eof());
    EXPECT_EQ(changes.count(), 2);
    h.click("firstButton");
    h.click("previousButton");
    EXPECT_EQ(label->caption(), "1") << "previous on the first row keeps it";
    EXPECT_FALSE(data->recordset()->bof());
    h.click("lastButton");
    EXPECT_EQ(label->caption(), "3");
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(BoundControlsTest, EditsAreWrittenByTheMoveAndDroppedByRefresh) {
    h.type("Text2", "12,5"); // selected on entry: the typing replaces the value
    control<BoundTextBox>("Text1")->setText("XYZ999");
    control<BoundComboBox>("Combo1")->setText("Suzuki");
    control<BoundDatePicker>("DTPicker1")->setNull();
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111")
        << "nothing is written before the move";
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "XYZ999");
    EXPECT_EQ(stored(1, "Hengerurtartalom").toDisplayText(), "12,5");
    EXPECT_EQ(stored(1, "GkTipus").toDisplayText(), "Suzuki");
    EXPECT_TRUE(stored(1, "GkForgalombahelyezve").isNull());

    control<BoundTextBox>("Text1")->setText("LOST");
    ASSERT_TRUE(data->refresh());
    EXPECT_EQ(stored(2, "GkFrsz").toDisplayText(), "BBB222");
}

TEST_F(BoundControlsTest, ClosingTheWindowWritesThePendingEdit) {
    control<BoundTextBox>("Text1")->setText("ZZZ000");
    h.closeBox(*window);
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "ZZZ000");
}

TEST_F(BoundControlsTest, HiddenLabelSetToOneStoresTrueAtTheNextMove) {
    control<BoundLabel>("Label1")->setCaption("1");
    ASSERT_TRUE(data->recordset()->moveNext());
    EXPECT_EQ(stored(1, "Figyelmeztetés"), Value::boolean(true));
    EXPECT_TRUE(control<BoundCheckBox>("Check1")->isChecked()) << "vehicle 2 is flagged too";
    control<BoundCheckBox>("Check1")->click();
    h.click("firstButton");
    EXPECT_EQ(stored(2, "Figyelmeztetés"), Value::boolean(false));
    EXPECT_TRUE(control<BoundCheckBox>("Check1")->isChecked());
}

TEST_F(BoundControlsTest, FailedWriteOnANavigationButtonIsShownAndTheRowStays) {
    control<BoundTextBox>("Text1")->setText("TÚL HOSSZÚ RENDSZÁM");
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("nextButton");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(control<BoundLabel>("Label2")->caption(), "1");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "TÚL HOSSZÚ RENDSZÁM");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111");
}

TEST_F(BoundControlsTest, FillingTheComboListKeepsTheShownValue) {
    auto* combo = control<BoundComboBox>("Combo1");
    QSignalSpy changes(combo, &BoundComboBox::changed);
    combo->addItems({"Opel", "Suzuki", "Ford"});
    EXPECT_EQ(combo->text(), "Ford");
    EXPECT_FALSE(data->dataSource().hasPendingEdit());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(BoundControlsTest, TimeBoxTakesHoursAndMinutes) {
    ui::DataControl* trips = window->dataControl("Data2");
    h.focus("MaskEdBox1");
    auto* box = control<BoundTimeBox>("MaskEdBox1");
    box->selectAll();
    h.type("MaskEdBox1", "1030");
    EXPECT_EQ(box->timeText(), "10,30");
    ASSERT_TRUE(trips->recordset()->moveFirst());
    const auto rows = h.rows("Vantor.nlb", "select IndulásIdeje from Utak");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0][0].asDouble(), 10.3);

    box->setHoursMinutes(std::nullopt);
    ASSERT_TRUE(trips->recordset()->moveFirst());
    EXPECT_TRUE(h.rows("Vantor.nlb", "select IndulásIdeje from Utak")[0][0].isNull());
}

// Enter from a filtered box, a combo box, the time box or a date picker runs the window's
// default button, silently.
TEST_F(BoundControlsTest, EnterFromEveryKeyClassReachesTheDefaultButton) {
    auto* ok = new QPushButton(QStringLiteral("OK"), window->form()->centralWidget());
    ok->setDefault(true);
    ok->show();
    int presses = 0;
    QObject::connect(ok, &QPushButton::clicked, [&presses] { ++presses; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } enters[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    const auto pressEnters = [&](const char* box) {
        for (const auto& enter : enters) {
            const int before = presses;
            h.press(box, enter.key, enter.modifiers);
            EXPECT_EQ(presses, before + 1) << enter.key;
        }
    };
    for (const KeyClass keyClass :
         {KeyClass::DigitsOnly, KeyClass::DecimalComma, KeyClass::SignedDecimal,
          KeyClass::PhoneNumber, KeyClass::AccountNumber, KeyClass::MonthDay, KeyClass::NoTyping}) {
        SCOPED_TRACE(static_cast<int>(keyClass));
        ui::installInputRules(control<QWidget>("Text4"), {ui::HighlightKind::Normal, keyClass});
        pressEnters("Text4");
    }
    ui::installInputRules(control<QWidget>("Combo1"), {ui::HighlightKind::None, KeyClass::NoTyping});
    for (const char* box : {"Text2", "MaskEdBox1", "Combo1", "DTPicker1"}) {
        SCOPED_TRACE(box);
        pressEnters(box);
    }
    EXPECT_EQ(h.seam().beeps(), 0);
}

TEST_F(BoundControlsTest, LayoutPropertiesInstallTheInputRules) {
    struct Case {
        const char* name;
        ui::HighlightKind highlight;
        std::optional<KeyClass> keyClass;
        int maxLength;
        bool upperOnLeave;
        bool selectOnEntry;
    } cases[] = {
        {"Text1", ui::HighlightKind::Normal, std::nullopt, 10, true, false},
        {"Text2", ui::HighlightKind::Normal, KeyClass::DecimalComma, 0, false, true},
        {"Text3", ui::HighlightKind::Search, std::nullopt, 0, false, false},
        {"Text4", ui::HighlightKind::QuickFilter, std::nullopt, 0, false, false},
        {"MaskEdBox1", ui::HighlightKind::Normal, std::nullopt, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rules = ui::inputRules(control<QWidget>(c.name));
        ASSERT_TRUE(rules);
        EXPECT_EQ(rules->highlight, c.highlight);
        EXPECT_EQ(rules->keyClass, c.keyClass);
        EXPECT_EQ(rules->maxLength, c.maxLength);
        EXPECT_EQ(rules->upperOnLeave, c.upperOnLeave);
        EXPECT_EQ(rules->selectOnEntry, c.selectOnEntry);
    }
    EXPECT_EQ(control<QLineEdit>("Text1")->maxLength(), 32767) << "the limit is on typing only";
    EXPECT_EQ(ui::backColor(control<QWidget>("Text4")), QColor(192, 255, 255));
    EXPECT_FALSE(ui::inputRules(control<QWidget>("DTPicker1")));
    EXPECT_FALSE(window->dataControl("Data2")->isVisibleTo(window->form()));
    EXPECT_EQ(data->caption(), "Járművek");
}

TEST(BoundTimeBoxFormat, HoursMinutesText) {
    struct Case {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"minutes keep two digits", 10.3, "10,30"},
        {"leading zero of the hour", 9.05, "09,05"},
        {"largest time", 23.59, "23,59"},
        {"midnight", 0.0, "00,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoundTimeBox::formatHoursMinutes(c.value), c.text);
    }
    BoundTimeBox box;
    box.setText("9");
    EXPECT_EQ(box.timeText(), "9,00");
    box.setText("");
    EXPECT_EQ(box.timeText(), "");
}

} // namespace
} // namespace vantor::test
