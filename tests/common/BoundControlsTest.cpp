/*
 * Drives windows with data-bound controls against a small vehicle table and checks three things
 * together: what the controls show, what the file then holds and which notices the user gets. A
 * fixture stores its rows first and then opens the window, whose controls follow the current row
 * of a data control. A change stays pending in that control's data source until a move, a refresh
 * or closing the window writes it. Other users are played by a second record set, by plain SQL or
 * by a second process, so that locks and stale values can be met on purpose. A derived fixture
 * turns short scripts into keys and clicks for the date picker, and the last tests need no stored
 * rows at all.
 */
#include "FrameTestWindow.h"
#include "OtherProcess.h"
#include "WindowHarness.h"

#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/BoundControls.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/InputRules.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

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
    // Opens the database afresh for each row. The ASSERT lines return from this helper alone, so
    // after a failure the caller still runs its next statement with the test already marked as
    // failed.
    Status status;
    auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
    ASSERT_TRUE(database) << status.text().toStdString();
    auto set = database->openRecordset(source, &status);
    ASSERT_TRUE(set) << status.text().toStdString();
    ASSERT_TRUE(set->addNew());
    // Fields left out of the list are not set. That is how the fixture gets vehicles whose NULL
    // columns show as empty controls.
    for (const auto& [name, value] : fields)
        ASSERT_TRUE(set->setField(name, value)) << name.toStdString();
    ASSERT_TRUE(set->update());
    set->close();
}

// Common ground for the tests: three vehicles with recordID 1 to 3 and one trip, shown by an open
// window that starts on vehicle 1. Data1 walks the vehicles and Data2 the trips, so a move on one
// does not store what is pending on the other.
class BoundControlsTest : public ::testing::Test {
protected:
    // The rows have to be stored before the window opens, because the tests expect vehicle 1 in
    // the controls without any refresh.
    void SetUp() override {
        addRow("Jarmuvek", {{"GkFrsz", Value::text("AAA111")},
                            {"GkTipus", Value::text("Ford")},
                            {"recordID", Value::int32(1)},
                            {"Hengerurtartalom", Value::real(1598.5)},
                            {"GkForgalombahelyezve", Value::date(dateSerial(QDate(2013, 3, 7)))}});
        // Vehicle 2 has neither engine size nor date but has its flag set, the opposite of vehicle
        // 1. A control that failed to follow the move would therefore show up in the checks.
        addRow("Jarmuvek", {{"GkFrsz", Value::text("BBB222")},
                            {"GkTipus", Value::text("Opel")},
                            {"recordID", Value::int32(2)},
                            {"Figyelmeztetés", Value::boolean(true)}});
        addRow("Jarmuvek", {{"GkFrsz", Value::text("CCC333")}, {"recordID", Value::int32(3)}});
        // Times are stored as hours with the minutes in the two decimals: 9.05 is five past nine,
        // not a fraction of an hour.
        addRow("Utak", {{"IndulásIdeje", Value::real(9.05)}});
        window = &h.open<FrameTestWindow>();
        data = window->dataControl("Data1");
        ASSERT_NE(data, nullptr);
    }

    // The control is looked up by name and type together. Names pass through Latin-1, unlike the
    // field names below, which hold accented letters and are read as UTF-8.
    template <class W> W* control(const char* name) {
        return window->child<W>(QString::fromLatin1(name));
    }

    // A field of a vehicle as stored in the file.
    Value stored(int id, const char* field) {
        // Reads the file by a query of its own instead of asking the window's record set, so a
        // pending edit cannot pass for a stored one. The loop returns from its first row; getting
        // past it means that no vehicle has this id, which fails the test and gives back a default
        // value.
        for (const auto& row :
             h.rows("Vantor.nlb", QStringLiteral("select %1 from Jarmuvek where recordID = %2")
                                      .arg(QString::fromUtf8(field))
                                      .arg(id)))
            return row.at(0);
        ADD_FAILURE() << "no vehicle " << id;
        return Value();
    }

    // The vehicles as another window of this program, or another copy of it, sees them.
    std::unique_ptr<Recordset> otherUser() {
        // The set comes from a separate open of the database and stands on vehicle 1, which the
        // tests rely on when they call edit() without moving first. EXPECT is used because ASSERT
        // cannot return from a function that has a result.
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        auto set =
            database ? database->openRecordset(QStringLiteral("Jarmuvek"), &status) : nullptr;
        EXPECT_TRUE(set) << status.text().toStdString();
        return set;
    }

    // Runs SQL straight on the connection, past the record-set layer and so past its row locks.
    // Tests use it to change or delete a row even while the window holds it.
    void execRaw(const QString& sql) {
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        ASSERT_TRUE(database) << status.text().toStdString();
        db::DbError error;
        ASSERT_TRUE(database->connection().exec(sql, &error)) << error.message.toStdString();
    }

    // The harness opens the window, and the two pointers below merely refer to what it opened.
    // They are set in SetUp(), so nothing may use them before that has run.
    WindowHarness h;
    FrameTestWindow* window = nullptr;
    ui::DataControl* data = nullptr;
};

// Vehicle 1 checks the formats, such as 1598.5 shown as "1598,5" with a decimal comma. Vehicle 2
// checks NULL: an empty text, and a picker that reports null and year 0.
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
    // Filling the controls runs through the same setters that code uses for real changes. If
    // showing a row counted as an edit, each move would write the row back and compete for its
    // lock.
    EXPECT_FALSE(data->dataSource().hasPendingEdit()) << "showing a row is not an edit";
}

TEST_F(BoundControlsTest, ChangeNotificationOncePerShownRowAndNavigationStopsAtTheEnds) {
    auto* label = control<BoundLabel>("Label2");
    // The running count shows which clicks changed the row: two moves from 1 to 3 give 2, the
    // blocked next adds nothing, first gives 3, the blocked previous adds nothing, and last gives
    // 4.
    QSignalSpy changes(label, &BoundLabel::changed);
    h.click("nextButton");
    h.click("nextButton");
    EXPECT_EQ(label->caption(), "3");
    EXPECT_EQ(changes.count(), 2);
    h.click("nextButton");
    EXPECT_EQ(label->caption(), "3") << "next on the last row keeps it";
    // The caption alone would not tell a stay on the last row from a step past it that left the
    // old text behind, so the record set is asked as well.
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

TEST_F(BoundControlsTest, EditsAreWrittenByTheMoveAndByRefresh) {
    // Four kinds of control are changed in the same row, one by typing and three by code. They
    // gather in one pending edit, and the single move below has to store them together.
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
    // An emptied picker is stored as NULL, not as some zero date.
    EXPECT_TRUE(stored(1, "GkForgalombahelyezve").isNull());

    // The move has made vehicle 2 current, so this text belongs to it. refresh() must write the
    // pending edit before it reads again, or the re-read would throw the text away.
    control<BoundTextBox>("Text1")->setText("KEPT");
    ASSERT_TRUE(data->refresh());
    EXPECT_EQ(stored(2, "GkFrsz").toDisplayText(), "KEPT");
}

// A filter or a command that reads the set again while another user holds the row being typed
// into: the user is told once (also when the command shows its failures), the window stays on
// the row with the typing, and the next re-read stores it.
TEST_F(BoundControlsTest, RefusedReReadTellsTheUserOnceAndKeepsTheTyping) {
    auto* box = control<BoundTextBox>("Text1");
    auto other = otherUser();
    // The second user holds vehicle 1 from here until cancelEdit(), so both re-reads in between
    // fail when they try to store the pending plate.
    ASSERT_TRUE(other->edit());
    // What the user typed is pending while the row is held elsewhere (a sibling program took
    // the row after the user's edit was made). The box shows it as it stands.
    data->dataSource().setPendingValue("GkFrsz", Value::text("ÚJ999"));
    // Two answers are queued for four calls that could show a notice. The re-read tells the user
    // itself, and showFailure() on the status it returned must then stay silent.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.seam().answer(ui::NoticeAnswer::Ok);

    // Setting the source reads nothing yet. The refused refresh leaves the old set of three rows
    // in place, and the new filter takes effect with the refresh that succeeds.
    data->setRecordSource("select * from Jarmuvek where GkFrsz = 'BBB222'");
    const Status refused = data->refresh();
    showFailure(refused); // what a command does with a failure it does not handle itself
    const Status requery = data->recordset()->requery();
    showFailure(requery);

    EXPECT_EQ(refused.number(), ErrRowLocked);
    EXPECT_EQ(requery.number(), ErrRowLocked);
    ASSERT_EQ(h.seam().notices().size(), 2u) << "once for each re-read";
    EXPECT_EQ(h.seam().notices()[0].text, "Az adat jelenleg zárolt! Próbálja újra!");
    EXPECT_EQ(box->text(), "ÚJ999");
    EXPECT_EQ(data->recordset()->recordCount(), 3) << "the list is as it was";
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111");

    other->cancelEdit();
    // With the lock gone the same call first stores the typing into vehicle 1 and then reads by
    // the filter, which matches vehicle 2 alone. Hence the count of 1 and no further notice.
    ASSERT_TRUE(data->refresh());
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "ÚJ999");
    EXPECT_EQ(data->recordset()->recordCount(), 1) << "the new record source is read";
    EXPECT_EQ(h.seam().notices().size(), 2u);
}

// No move or refresh happens here, so the close is what stores the text. The window object can
// still be asked afterwards whether it is loaded.
TEST_F(BoundControlsTest, ClosingTheWindowWritesThePendingEdit) {
    control<BoundTextBox>("Text1")->setText("ZZZ000");
    h.closeBox(*window);
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "ZZZ000");
}

TEST_F(BoundControlsTest, HiddenLabelSetToOneStoresTrueAtTheNextMove) {
    // The label is bound to the same yes/no field as Check1. It shows such a field as "True", yet
    // a caption of "1" set by code has to be turned into the boolean true when it is written.
    control<BoundLabel>("Label1")->setCaption("1");
    ASSERT_TRUE(data->recordset()->moveNext());
    EXPECT_EQ(stored(1, "Figyelmeztetés"), Value::boolean(true));
    EXPECT_TRUE(control<BoundCheckBox>("Check1")->isChecked()) << "vehicle 2 is flagged too";
    // Vehicle 2 is flagged, so the click clears it, and going to the first row stores false. Back
    // on vehicle 1 the box is ticked because of what the label stored there.
    control<BoundCheckBox>("Check1")->click();
    h.click("firstButton");
    EXPECT_EQ(stored(2, "Figyelmeztetés"), Value::boolean(false));
    EXPECT_TRUE(control<BoundCheckBox>("Check1")->isChecked());
}

TEST_F(BoundControlsTest, FailedWriteOnANavigationButtonIsShownAndTheRowStays) {
    // Nineteen characters get past the box because its limit of 10 applies to typing and not to
    // setText(). The refusal therefore has to come from the write, and the window must then stay
    // on vehicle 1 with the text kept for correction.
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
    // An ordinary QComboBox that is filled while empty selects its first entry, which would put
    // "Opel" over the stored "Ford". The bound box must keep its text, give no change signal and
    // leave no pending edit.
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
    // Only digits are typed and the comma comes from the box: "1030" reads "10,30" and is stored
    // as 10.3.
    h.type("MaskEdBox1", "1030");
    EXPECT_EQ(box->timeText(), "10,30");
    // The trip table has a single row, so this move goes nowhere, yet it still has to store what
    // is pending.
    ASSERT_TRUE(trips->recordset()->moveFirst());
    const auto rows = h.rows("Vantor.nlb", "select IndulásIdeje from Utak");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0][0].asDouble(), 10.3);

    // No time at all differs from midnight: the empty optional is stored as NULL, while 0.0 would
    // be shown as "00,00".
    box->setHoursMinutes(std::nullopt);
    ASSERT_TRUE(trips->recordset()->moveFirst());
    EXPECT_TRUE(h.rows("Vantor.nlb", "select IndulásIdeje from Utak")[0][0].isNull());
}

// Enter from a filtered box, a combo box, the time box or a date picker runs the window's
// default button, silently.
TEST_F(BoundControlsTest, EnterFromEveryKeyClassReachesTheDefaultButton) {
    // The button is added to the form at run time and made its default, so a press counts only if
    // the control lets Enter travel on to the window.
    auto* ok = new QPushButton(QStringLiteral("OK"), window->form()->centralWidget());
    ok->setDefault(true);
    ok->show();
    int presses = 0;
    QObject::connect(ok, &QPushButton::clicked, [&presses] { ++presses; });
    // The main Enter key and the one on the keypad arrive with different key codes and modifiers,
    // so a filter that lets one through can still swallow the other.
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
    // Installing rules again on the same box replaces its key class, so one box can stand for
    // seven classes in turn. The trace prints the number of the class that failed.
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
    // A filter that took Enter for a forbidden character would beep even if the button were
    // pressed as well, so silence is checked apart from the presses.
    EXPECT_EQ(h.seam().beeps(), 0);
}

TEST_F(BoundControlsTest, LayoutPropertiesInstallTheInputRules) {
    // What the window's layout should have installed on each control. An empty key class means
    // that the typing is not filtered by kind of character.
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
    // 32767 is the QLineEdit default. The limit of 10 from the rules is not handed to the widget,
    // which would cut longer stored or code-set values when they are shown.
    EXPECT_EQ(control<QLineEdit>("Text1")->maxLength(), 32767) << "the limit is on typing only";
    EXPECT_EQ(ui::backColor(control<QWidget>("Text4")), QColor(192, 255, 255));
    EXPECT_FALSE(ui::inputRules(control<QWidget>("DTPicker1")));
    // isVisibleTo() asks whether the control would be seen once the form is, so the answer does
    // not depend on the form being on the screen.
    EXPECT_FALSE(window->dataControl("Data2")->isVisibleTo(window->form()));
    EXPECT_EQ(data->caption(), "Járművek");
}

// One step of a key sequence into a date picker: a key, or a way of leaving the box.
struct PickerStep {
    // A plain step is either a typed character or a named key with modifiers. A non-zero typed
    // wins and key is then ignored; Click and Focus use none of the three fields below.
    enum Kind { Key, Click, Focus } kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    char typed = 0;
};

// Steps written as text: characters type themselves; {NAME} is a key or a leave.
std::vector<PickerStep> pickerSteps(const std::string& script) {
    // Names are looked up with at(), which throws on an unknown one. A misspelt step thus stops
    // the test instead of dropping out of the sequence unnoticed.
    static const std::map<std::string, PickerStep> named = {
        {"BS", {PickerStep::Key, Qt::Key_Backspace}},
        {"DEL", {PickerStep::Key, Qt::Key_Delete}},
        {"HOME", {PickerStep::Key, Qt::Key_Home}},
        {"END", {PickerStep::Key, Qt::Key_End}},
        {"LEFT", {PickerStep::Key, Qt::Key_Left}},
        {"RIGHT", {PickerStep::Key, Qt::Key_Right}},
        {"S-LEFT", {PickerStep::Key, Qt::Key_Left, Qt::ShiftModifier}},
        {"UP", {PickerStep::Key, Qt::Key_Up}},
        {"DOWN", {PickerStep::Key, Qt::Key_Down}},
        {"PGUP", {PickerStep::Key, Qt::Key_PageUp}},
        {"INS", {PickerStep::Key, Qt::Key_Insert}},
        {"ENTER", {PickerStep::Key, Qt::Key_Return}},
        {"KP-ENTER", {PickerStep::Key, Qt::Key_Enter, Qt::KeypadModifier}},
        {"ESC", {PickerStep::Key, Qt::Key_Escape}},
        {"TAB", {PickerStep::Key, Qt::Key_Tab}},
        {"BTAB", {PickerStep::Key, Qt::Key_Backtab, Qt::ShiftModifier}},
        {"^A", {PickerStep::Key, Qt::Key_A, Qt::ControlModifier}},
        {"^C", {PickerStep::Key, Qt::Key_C, Qt::ControlModifier}},
        {"^V", {PickerStep::Key, Qt::Key_V, Qt::ControlModifier}},
        {"^X", {PickerStep::Key, Qt::Key_X, Qt::ControlModifier}},
        {"^Z", {PickerStep::Key, Qt::Key_Z, Qt::ControlModifier}},
        {"S-INS", {PickerStep::Key, Qt::Key_Insert, Qt::ShiftModifier}},
        {"CLICK", {PickerStep::Click}},
        {"FOCUS", {PickerStep::Focus}},
    };
    std::vector<PickerStep> steps;
    // "1{^A}20{ENTER}" becomes five steps: 1, Ctrl+A, 2, 0 and Return. Because { opens a name, a
    // script cannot type that character.
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '{') {
            // A name needs its closing brace. Setting i to the position of that brace lets the
            // loop's own increment continue right behind it.
            const size_t end = script.find('}', i);
            steps.push_back(named.at(script.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            PickerStep step;
            step.typed = script[i];
            steps.push_back(step);
        }
    }
    return steps;
}

// Adds scripted input to the fixture. A test calls start() for the value shown, run() for each
// step and expectSettled() at the end, when the focus has left or the entry has been read.
class BoundDatePickerTest : public BoundControlsTest {
protected:
    void SetUp() override {
        BoundControlsTest::SetUp();
        picker = control<BoundDatePicker>("DTPicker1");
        // The range is fixed here so that the cases know which dates are refused: 1999.12.31 is
        // one day too early.
        picker->setEntryRange(QDate(2000, 1, 1), QDate(2030, 12, 31));
    }

    // Starts from a date (or the blank) shown by code, with the focus in the picker.
    void start(const QDate& shown) {
        // An invalid QDate stands for the blank and is passed on as NULL. The value is set before
        // the focus arrives, so the entry begins from a settled box.
        picker->setValue(shown.isValid() ? Value::date(dateSerial(shown)) : Value::null());
        h.focus("DTPicker1");
    }

    void run(const PickerStep& step) {
        switch (step.kind) {
        case PickerStep::Key:
            // Keys reach the box that has the focus: after a Tab the user comes back.
            if (!picker->hasFocus())
                picker->setFocus(Qt::MouseFocusReason);
            // QTest::keyClick has separate overloads for a character and for a key code; the
            // character form also supplies the text that the key produces.
            if (step.typed)
                QTest::keyClick(picker, step.typed);
            else
                QTest::keyClick(picker, step.key, step.modifiers);
            break;
        case PickerStep::Click:
            // A widget that takes no focus: the picker keeps it.
            QTest::mouseClick(control<QLabel>("Label2"), Qt::LeftButton);
            break;
        case PickerStep::Focus:
            // Text4 accepts the focus, so this step truly leaves the picker, unlike the click on a
            // label.
            control<QWidget>("Text4")->setFocus(Qt::MouseFocusReason);
            break;
        }
    }

    // The box is a date or the blank, never a text in between, and agrees with its value.
    void expectSettled() {
        // Both directions are checked: the text must be the full form of the date, and value()
        // must give the same date. The blank is one space, not an empty string.
        EXPECT_FALSE(picker->isTyping());
        if (picker->isNull()) {
            EXPECT_EQ(picker->text(), " ");
            EXPECT_TRUE(picker->value().isNull());
        } else {
            EXPECT_EQ(picker->text(), picker->date().toString("yyyy.MM.dd."));
            EXPECT_EQ(picker->value().toDateSerial(), dateSerial(picker->date()));
        }
    }

    BoundDatePicker* picker = nullptr;
};

TEST_F(BoundDatePickerTest, KeySequencesEndInADateTheBlankOrTheDateBefore) {
    const QDate may6(2024, 5, 6);
    // A default QDate is invalid, which start() turns into the blank.
    const QDate blank;
    struct Case {
        const char* name;
        QDate start;
        const char* keys;
        const char* clipboard;
        const char* shown;
        int beeps;
        bool leaves; // the focus has left the picker
    };
    // Some entries traced: Backspace twice cuts "2024.05.06." to "2024.05.0", and "7." completes
    // the seventh. In "2026.5.6" two steps left put the cursor behind the 5, so Backspace and 7
    // give "2026.7.6". In the first case Ctrl+A must select the stray 1; the "20" that replaces it
    // is no date, hence the beep and the old value. Up after "2026.1.2" reads the entry without
    // also stepping the day.
    const Case cases[] = {
        {"digit, select all, retype: the entry is the retyped text", may6, "1{^A}20{ENTER}", "",
         "2024.05.06.", 1, false},
        {"select all and retype a whole date", may6, "1{^A}2026.01.20{ENTER}", "", "2026.01.20.", 0,
         false},
        {"select all of the shown date and Delete empties it", may6, "{^A}{DEL}{TAB}", "", " ", 0,
         true},
        {"Backspace edits the shown date from its end", may6, "{BS}{BS}7.{ENTER}", "",
         "2024.05.07.", 0, false},
        {"a Backspace run to nothing stores the blank", may6, "{BS}{BS}{BS}{BS}{BS}{BS}{BS}{BS}{BS}"
         "{BS}{BS}{BS}{ENTER}", "", " ", 0, false},
        {"a Delete run from Home empties the entry", may6, "2026{HOME}{DEL}{DEL}{DEL}{DEL}{DEL}"
         "{ENTER}", "", " ", 0, false},
        {"Home and End move inside the entry", blank, "01.20{HOME}2026.{END}{ENTER}", "",
         "2026.01.20.", 0, false},
        {"arrows move inside the entry", blank, "2026.5.6{LEFT}{LEFT}{BS}7{RIGHT}{RIGHT}{ENTER}",
         "", "2026.07.06.", 0, false},
        {"an impossible day beeps and keeps the date", may6, "2026.02.30{ENTER}", "",
         "2024.05.06.", 1, false},
        {"an impossible day beeps and keeps the blank", blank, "2026.02.30{TAB}", "", " ", 1, true},
        {"a date outside the entry range beeps", may6, "1999.12.31{KP-ENTER}", "", "2024.05.06.",
         1, false},
        {"Esc drops the entry", may6, "2026.01.20{ESC}", "", "2024.05.06.", 0, false},
        {"Tab reads the entry and leaves", may6, "2026.01.20{TAB}", "", "2026.01.20.", 0, true},
        {"Shift+Tab reads the entry and leaves", may6, "2026.01.20{BTAB}", "", "2026.01.20.", 0,
         true},
        {"Tab leaves a box with nothing typed", may6, "{TAB}", "", "2024.05.06.", 0, true},
        {"leaving mid-date beeps and keeps the date", may6, "2026.0{FOCUS}", "", "2024.05.06.", 1,
         true},
        {"a click on a label reads the entry", may6, "2026.01.20{CLICK}", "", "2026.01.20.", 0,
         false},
        {"Up reads the entry", blank, "2026.1.2{UP}", "", "2026.01.02.", 0, false},
        {"paste starts an entry, its line break a blank", may6, "{^V}{ENTER}", "2026.01.20\r\n",
         "2026.01.20.", 0, false},
        {"Shift+Insert pastes into an entry", blank, "2026.{S-INS}{ENTER}", "01.20",
         "2026.01.20.", 0, false},
        {"a pasted second line makes no date", may6, "{^V}{TAB}", "2026.01.20\n2027.01.01", 
         "2024.05.06.", 1, true},
        {"cut and undo leave the shown date whole", may6, "{^A}{^X}{^Z}{TAB}", "", "2024.05.06.",
         0, true},
        {"words beep", blank, "tegnap{ENTER}", "", " ", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard is set for every case, even to nothing, because a copy or cut in an
        // earlier script would otherwise be pasted by a later one.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        start(c.start);
        // The harness counts beeps over the whole test, so a case compares the count with the one
        // taken before its own keys.
        const int before = h.seam().beeps();
        for (const PickerStep& step : pickerSteps(c.keys))
            run(step);
        h.settle();
        EXPECT_EQ(picker->text().toStdString(), c.shown);
        EXPECT_EQ(h.seam().beeps() - before, c.beeps);
        // Focus is checked along with the text because Enter and Tab both read the entry, and just
        // the second may leave the box.
        EXPECT_EQ(!picker->hasFocus(), c.leaves);
        expectSettled();
    }
}

TEST_F(BoundDatePickerTest, TheReadDateIsTheRowsPendingEdit) {
    start(QDate());
    // The typed date must reach the data source as the picker is left. The click on the next
    // button then stores it without the test touching the value again.
    for (const PickerStep& step : pickerSteps("1{^A}2026.01.20{TAB}"))
        run(step);
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkForgalombahelyezve").toDisplayText(), "2026.01.20.");
}

// Random key sequences, each ended by leaving the box: none may crash it or leave it between
// a date and the blank. The sanitizer build runs many more.
TEST_F(BoundDatePickerTest, RandomKeySequencesEndInADateOrTheBlank) {
#if defined(__SANITIZE_ADDRESS__)
    const int sequences = 3000;
#else
    const int sequences = 400;
#endif
    // The full stop is listed twice to make separators more likely, since a random string of
    // digits would seldom come near a date.
    const std::vector<std::string> keys = {
        "0", "1", "2", "3", "5", "9", ".", ".", " ", "-", "a", "{BS}", "{DEL}", "{HOME}",
        "{END}", "{LEFT}", "{RIGHT}", "{S-LEFT}", "{UP}", "{DOWN}", "{PGUP}", "{INS}", "{^A}",
        "{^C}", "{^V}", "{^X}", "{^Z}", "{S-INS}", "{ENTER}", "{KP-ENTER}", "{ESC}", "{TAB}",
        "{BTAB}", "{CLICK}", "{FOCUS}"};
    const char* clipboards[] = {"2026.01.20", "2026.02.30\n", "x", "", "2027.1.1\r\n2"};
    // The last start lies before the entry range. Code may show such a date; the range limits what
    // the user enters.
    const QDate starts[] = {QDate(), QDate(2024, 5, 6), QDate(1999, 6, 1)};
    // A fixed seed makes every run try the same sequences. The generator's output is set by the
    // standard and is reduced with %, because the library's distributions may differ between
    // platforms.
    std::mt19937 random(20260120);
    for (int n = 0; n < sequences; ++n) {
        const QDate from = starts[random() % std::size(starts)];
        QGuiApplication::clipboard()->setText(clipboards[random() % std::size(clipboards)]);
        start(from);
        std::string script;
        // Gives 1 to 16 steps. The joined script is put into the trace, so a failure prints the
        // text needed to replay it.
        for (int length = 1 + int(random() % 16); length > 0; --length)
            script += keys[random() % keys.size()];
        SCOPED_TRACE(script);
        for (const PickerStep& step : pickerSteps(script))
            run(step);
        run({PickerStep::Focus});
        expectSettled();
        // Three outcomes are allowed: the blank, the date it started from, or a date within the
        // entry range. The middle one is needed for the 1999 start, which is out of range yet may
        // stay when nothing valid was entered.
        EXPECT_TRUE(picker->isNull() || picker->date() == from ||
                    (picker->date() >= picker->earliestEntry() &&
                     picker->date() <= picker->latestEntry()))
            << picker->text().toStdString();
        // Stopping at the first failure keeps its script from being buried under later ones.
        if (HasFailure())
            break;
    }
}

// The first change the user makes to a bound control locks the row; storing the row, dropping
// the edit or closing the window gives the lock back.
TEST_F(BoundControlsTest, TheUsersFirstChangeLocksTheRowUntilItIsStoredOrDropped) {
    // The second user stays on vehicle 1 while the window works, and its edit() serves as the
    // probe: ErrRowLocked means that the window holds the row, success means that it is free.
    auto other = otherUser();
    h.type("Text1", "X");
    EXPECT_EQ(other->edit().number(), ErrRowLocked);
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111X");
    ASSERT_TRUE(other->edit().ok()) << "the move stored the row and released it";
    // A successful probe takes the lock itself. It has to be given back at once, or the window's
    // next change to that row would be refused.
    ASSERT_TRUE(other->cancelUpdate().ok());

    // The window has moved on to vehicle 2, so the probe must follow; otherwise it would test a
    // row that nobody holds.
    ASSERT_TRUE(other->moveNext().ok());
    control<BoundCheckBox>("Check1")->click();
    EXPECT_EQ(other->edit().number(), ErrRowLocked) << "a click on a check box too";
    data->dataSource().dropPendingEdit(); // a window's "without saving"
    ASSERT_TRUE(other->edit().ok());
    ASSERT_TRUE(other->cancelUpdate().ok());
    // The click had cleared the flag in the box. The dropped edit must leave the stored true as it
    // was.
    EXPECT_EQ(stored(2, "Figyelmeztetés"), Value::boolean(true));

    control<BoundTextBox>("Text1")->setText("KÓD");
    EXPECT_TRUE(other->edit().ok()) << "a value set by code locks the row only when written";
    ASSERT_TRUE(other->cancelUpdate().ok());
    // The pending text set by code is carried into the locked edit: typing X behind it gives
    // "KÓDX", which the close then stores.
    h.type("Text1", "X");
    EXPECT_EQ(other->edit().number(), ErrRowLocked);
    h.closeBox(*window);
    EXPECT_TRUE(other->edit().ok()) << "closing the window stored the row and released it";
    EXPECT_EQ(stored(2, "GkFrsz").toDisplayText(), "KÓDX");
}

TEST_F(BoundControlsTest, AChangeToARowLockedElsewhereIsUndoneAndTold) {
    auto other = otherUser();
    // Vehicle 1 stays held through all the cases, so each change meets the same refusal and has to
    // return its control to the stored value.
    ASSERT_TRUE(other->edit().ok());
    auto* combo = control<BoundComboBox>("Combo1");
    combo->addItems({"Ford", "Opel"});
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<QString()> shown;
        const char* expected;
    };
    // Each way of changing a control has its own path into the row lock. The value compared is the
    // one shown afterwards, so a change that was refused but still visible would fail.
    const Case cases[] = {
        {"typing into a text box", [&] { h.type("Text1", "X"); },
         [&] { return control<BoundTextBox>("Text1")->text(); }, "AAA111"},
        {"typing into a combo box", [&] { h.type("Combo1", "X"); }, [&] { return combo->text(); },
         "Ford"},
        {"a pick in a combo box", [&] { h.press("Combo1", Qt::Key_Down); },
         [&] { return combo->text(); }, "Ford"},
        {"a click on a check box", [&] { control<BoundCheckBox>("Check1")->click(); },
         [&] { return QString::number(control<BoundCheckBox>("Check1")->isChecked()); }, "0"},
        {"a step of a date picker", [&] { h.press("DTPicker1", Qt::Key_Up); },
         [&] { return control<BoundDatePicker>("DTPicker1")->date().toString(Qt::ISODate); },
         "2013-03-07"},
        {"a pick the window makes for the user (a list, a hand-over, a command)",
         [&] {
             // changeForUser() runs several setters as one user change and answers false when the
             // row is refused. Both controls must go back together, or the window would show half
             // a pick.
             EXPECT_FALSE(ui::changeForUser(data, [&] {
                 control<BoundTextBox>("Text1")->setText("PICK");
                 control<BoundLabel>("Label2")->setCaption("9");
             }));
         },
         [&] {
             return control<BoundTextBox>("Text1")->text() + "/" +
                    control<BoundLabel>("Label2")->caption();
         },
         "AAA111/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer for one expected notice. The count is taken before the change, because
        // notices pile up over the cases.
        h.seam().answer(ui::NoticeAnswer::Ok);
        const size_t notices = h.seam().notices().size();
        c.change();
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(c.shown(), c.expected);
        EXPECT_FALSE(data->dataSource().hasPendingEdit());
    }
    ASSERT_TRUE(other->cancelUpdate().ok());
    h.type("Text1", "X");
    // The text is read from the box instead of being spelled out; what matters is that the store
    // below matches what was shown.
    const QString typed = control<BoundTextBox>("Text1")->text();
    EXPECT_TRUE(typed.endsWith("X")) << "free again";
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), typed);
    // The combo box changes refused earlier must not have left a value behind that this store
    // would carry along.
    EXPECT_EQ(stored(1, "GkTipus").toDisplayText(), "Ford");
}

// Copy 1 stores the vehicle's type while copy 2 shows the old one: copy 2's first change reads
// the row again, so its other boxes show copy 1's values and its store keeps them.
TEST_F(BoundControlsTest, TheFirstChangeShowsWhatAnotherUserStoredMeanwhile) {
    execRaw("UPDATE Jarmuvek SET GkTipus = 'Opel', Hengerurtartalom = 2000 WHERE recordID = 1");
    // The window does not notice the other copy's store by itself. It shows the old type until the
    // user's first change.
    EXPECT_EQ(control<BoundComboBox>("Combo1")->text(), "Ford");
    // The row is read again under the lock, and the typed X is then applied on top. Plate, type
    // and engine size thus come from two users without either losing a value.
    h.type("Text1", "X");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "AAA111X");
    EXPECT_EQ(control<BoundComboBox>("Combo1")->text(), "Opel");
    EXPECT_EQ(control<BoundTextBox>("Text2")->text(), "2000");
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111X");
    EXPECT_EQ(stored(1, "GkTipus").toDisplayText(), "Opel");
}

// Copy 2 stores a field while copy 1 still shows the old value. Whatever way copy 1 then
// changes that very field, the row read again wins: the control shows what copy 2 stored, the
// change is not applied, copy 1 is told why, and with nothing of its own pending it lets the
// row go at once.
TEST_F(BoundControlsTest, AChangeToAFieldAnotherUserStoredMeanwhileShowsTheStoredValue) {
    auto other = otherUser();
    auto* combo = control<BoundComboBox>("Combo1");
    combo->addItems({"Ford", "Opel", "Audi"});
    struct Case {
        const char* name;
        const char* field;
        Value storedElsewhere;
        std::function<void()> change;
        std::function<QString()> shown;
        const char* expected;
    };
    // The stored values differ both from the old ones and from what the change would give. From
    // "Ford", for instance, Down would pick "Opel", so seeing "Audi" proves that the row was read
    // again. The cases build on one another: the last expects the "Audi" stored by the third.
    const Case cases[] = {
        {"typing into a text box", "GkFrsz", Value::text("AAA111B"), [&] { h.type("Text1", "X"); },
         [&] { return control<BoundTextBox>("Text1")->text(); }, "AAA111B"},
        {"typing into a number box", "Hengerurtartalom", Value::real(2000),
         [&] { h.type("Text2", "5"); }, [&] { return control<BoundTextBox>("Text2")->text(); },
         "2000"},
        {"a pick in a combo box", "GkTipus", Value::text("Audi"),
         [&] { h.press("Combo1", Qt::Key_Down); }, [&] { return combo->text(); }, "Audi"},
        {"a click on a check box", "Figyelmeztetés", Value::boolean(true),
         [&] { control<BoundCheckBox>("Check1")->click(); },
         [&] { return QString::number(control<BoundCheckBox>("Check1")->isChecked()); }, "1"},
        {"a step of a date picker", "GkForgalombahelyezve",
         Value::date(dateSerial(QDate(2020, 5, 5))), [&] { h.press("DTPicker1", Qt::Key_Up); },
         [&] { return control<BoundDatePicker>("DTPicker1")->date().toString(Qt::ISODate); },
         "2020-05-05"},
        {"a pick the window makes for the user", "GkFrsz", Value::text("AAA111C"),
         [&] {
             // Only the plate was changed elsewhere, but the type set in the same call is given up
             // too: a pick is applied whole or not at all.
             EXPECT_FALSE(ui::changeForUser(data, [&] {
                 control<BoundTextBox>("Text1")->setText("PICK");
                 combo->setText("Ford");
             }));
         },
         [&] { return control<BoundTextBox>("Text1")->text() + "/" + combo->text(); },
         "AAA111C/Audi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full edit and update runs before the change, so the row is free again by then. What
        // the window meets is a stale value, not a lock.
        ASSERT_TRUE(other->edit().ok());
        ASSERT_TRUE(other->setField(QString::fromUtf8(c.field), c.storedElsewhere).ok());
        ASSERT_TRUE(other->update().ok());
        const size_t notices = h.seam().notices().size();
        h.seam().answer(ui::NoticeAnswer::Ok);
        c.change();
        EXPECT_EQ(c.shown(), c.expected);
        ASSERT_EQ(h.seam().notices().size(), notices + 1);
        EXPECT_EQ(h.seam().notices().back().text,
                  "Az adatot időközben egy másik felhasználó megváltoztatta. (3197)");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
        // Refusing the value on the screen is not enough. If it stayed pending, the next move
        // would write it over the other user's.
        EXPECT_FALSE(data->dataSource().pendingEdit().find(QString::fromUtf8(c.field)));
        EXPECT_TRUE(other->edit().ok()) << "the row is free for copy 2";
        ASSERT_TRUE(other->cancelUpdate().ok());
        // Moving away would store anything left pending, which the line below would reveal. Going
        // back shows vehicle 1 afresh for the next case.
        h.click("nextButton");
        EXPECT_EQ(stored(1, c.field), c.storedElsewhere) << "the store kept copy 2's value";
        h.click("previousButton");
    }

    // A change of another field goes on over the row read again.
    ASSERT_TRUE(other->edit().ok());
    // Here the other user changes the type and the window changes the plate. As the fields differ,
    // changeForUser() answers true and the new type appears beside the picked plate.
    ASSERT_TRUE(other->setField("GkTipus", Value::text("Opel")).ok());
    ASSERT_TRUE(other->update().ok());
    EXPECT_TRUE(ui::changeForUser(data, [&] { control<BoundTextBox>("Text1")->setText("PICK"); }));
    EXPECT_EQ(combo->text(), "Opel");
    h.click("nextButton");
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "PICK");
    EXPECT_EQ(stored(1, "GkTipus").toDisplayText(), "Opel");
}

// A value code put into a box by itself (no change the user asked for) is stored only over the
// value this copy read: when another user stored the field meanwhile, the value gives way
// without a word, the move goes on, and the box shows what is stored.
TEST_F(BoundControlsTest, AStoreNeverWritesOverAFieldAnotherUserChangedMeanwhile) {
    // A value set by code takes no lock, which leaves room for the SQL below to change the same
    // field before the move.
    control<BoundTextBox>("Text1")->setText("KÓD");
    execRaw("UPDATE Jarmuvek SET GkFrsz = 'MÁSIK', GkTipus = 'Opel' WHERE recordID = 1");
    // The store compares the field with the value it was read as. That was "AAA111" and the file
    // now holds "MÁSIK", so "KÓD" is dropped.
    h.click("nextButton");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "MÁSIK");
    // The index counts from zero, so 1 is vehicle 2: the dropped value did not hold up the move.
    EXPECT_EQ(data->recordset()->currentIndex(), 1);
    EXPECT_TRUE(otherUser()->edit().ok()) << "the store left no lock";
    h.click("previousButton");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "MÁSIK");

    // Now the user types over a row that has just been read, so the stored value is the one read
    // and "MÁSIKX" may replace it.
    h.type("Text1", "X");
    h.click("nextButton");
    EXPECT_TRUE(h.seam().notices().empty());
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "MÁSIKX");
    EXPECT_EQ(stored(1, "GkTipus").toDisplayText(), "Opel");
}

// A program that takes no row lock deletes the vehicle being edited: the store fails and says
// so, and the typed value stays in its box; the next move drops it and says that it was not
// stored, and the move after goes on. Typing into a row found gone is refused.
TEST_F(BoundControlsTest, AStoreOntoARowDeletedElsewhereFailsAndKeepsWhatWasTyped) {
    h.type("Text1", "X");
    // The window holds the row lock at this point, but the plain SQL delete does not ask for it.
    execRaw("DELETE FROM Jarmuvek WHERE recordID = 1");
    h.seam().answer(ui::NoticeAnswer::Ok);
    // The first move tries to store and fails, so the row stays and the user can still copy the
    // text. Dropping it already here would lose the typing before the user knew.
    h.click("nextButton");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!") << "as a command shows it";
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Critical);
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "AAA111X");
    h.seam().answer(ui::NoticeAnswer::Ok);
    // The edit has been refused once, so this move gives it up with a different message. Two
    // queued answers in total match the two notices so far.
    h.click("nextButton");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices().back().text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "") << "no row is shown";
    h.seam().answer(ui::NoticeAnswer::Ok);
    // With no row behind the box a typed character has nowhere to go. It must be refused, not kept
    // for whichever row comes next.
    h.type("Text1", "Z");
    ASSERT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "") << "the typing is refused";
    // Nothing is pending any more, so this move succeeds without a notice and reaches the next
    // vehicle that still exists.
    h.click("nextButton");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "BBB222");
    EXPECT_EQ(h.seam().notices().size(), 3u);
    EXPECT_EQ(stored(2, "GkFrsz").toDisplayText(), "BBB222") << "nothing typed went elsewhere";

    // Now the row vanishes while nothing is being edited. It comes to light when the first key
    // tries to lock the row, so the typing is refused at once and not at the store.
    execRaw("DELETE FROM Jarmuvek WHERE recordID = 2");
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.type("Text1", "Y");
    ASSERT_EQ(h.seam().notices().size(), 4u);
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(control<BoundTextBox>("Text1")->text(), "") << "no row is shown";
    // Vehicle 3 alone is left, which shows that no failed store put a deleted vehicle back.
    EXPECT_EQ(h.rows("Vantor.nlb", "Jarmuvek").size(), 1u);
}

TEST_F(BoundControlsTest, TypingLocksTheRowAgainstAnotherProcess) {
    // The other copy tries the first vehicle each time it is asked: 'O' when it could lock it.
    OtherProcess other([](OtherProcess& self) {
        // This body runs in the other process and opens the database there, so the lock has to
        // hold between processes and not just between two record sets of one program.
        Status status;
        auto database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        auto set =
            database ? database->openRecordset(QStringLiteral("Jarmuvek"), &status) : nullptr;
        // One reply is sent for each request, which keeps the two processes in step. The loop ends
        // when receive() gives zero.
        while (self.receive()) {
            // A set that could not be opened also answers 'L'. The later 'O' therefore matters
            // twice: it shows the row released and proves that the first refusal came from a
            // working set.
            const bool locked = set && set->edit().ok();
            if (locked)
                (void)set->cancelUpdate();
            self.send(locked ? 'O' : 'L');
        }
    });
    ASSERT_TRUE(other.started());
    h.type("Text1", "X");
    // The character sent is only a prompt; the other side does not look at it.
    other.send('?');
    EXPECT_EQ(other.receive(), 'L') << "the other copy is refused while this one types";
    h.click("nextButton");
    other.send('?');
    EXPECT_EQ(other.receive(), 'O') << "the stored row is free again";
    EXPECT_EQ(stored(1, "GkFrsz").toDisplayText(), "AAA111X");
}

TEST(BoundTimeBoxFormat, HoursMinutesText) {
    // Values are hours and minutes, not decimal hours: 10.3 gives "10,30", since the two decimals
    // are the minutes. The last case keeps zero apart from an empty box.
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
    // The box works without a window or a record set here. A lone "9" gains its minutes but no
    // leading zero, unlike the formatted text above, and an empty text stays empty instead of
    // becoming midnight.
    BoundTimeBox box;
    box.setText("9");
    EXPECT_EQ(box.timeText(), "9,00");
    box.setText("");
    EXPECT_EQ(box.timeText(), "");
}

} // namespace
} // namespace vantor::test

namespace vantor::ui {
namespace {

// Places a small window so close to the screen's edge that a calendar hung below the box from its
// left side could not fit, then opens it with a click.
TEST(DatePickerPopupTest, TheCalendarOpensWhereItFitsOnTheScreen) {
    // The available geometry leaves out areas such as a taskbar, so a calendar hidden behind one
    // would count as not fitting.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        Qt::Corner corner;
    };
    const Case cases[] = {{"near the right edge", Qt::TopRightCorner},
                          {"near the bottom right corner", Qt::BottomRightCorner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 80);
        auto* picker = new BoundDatePicker(&window);
        picker->setGeometry(190, 30, 100, 22);
        // In the lower case the window starts 90 pixels above the bottom. The picker ends 52
        // pixels into it, which leaves about 38 below the box, so the calendar has to find room
        // elsewhere.
        const int top = c.corner == Qt::TopRightCorner ? screen.top() + 40 : screen.bottom() - 90;
        // The picker begins 190 pixels into the window and so about 110 from the right edge of the
        // screen, less than a month view needs.
        window.move(screen.right() - 300, top);
        window.show();
        // The popup is placed by screen coordinates, so the window must really be on the screen
        // before the click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Six pixels from the right edge and halfway down the box is where the drop-down is
        // opened.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        // The calendar sits inside a popup. window() gives that top-level widget, whose frame is
        // what has to fit.
        QWidget* popup = picker->calendarWidget()->window();
        ASSERT_TRUE(popup->isVisible());
        const QRect placed = popup->frameGeometry();
        EXPECT_TRUE(screen.contains(placed)) << "the whole calendar on the screen";
        // The box is measured in screen coordinates too, as the popup's frame is; the picker's own
        // geometry is relative to its window.
        const QRect box(picker->mapToGlobal(QPoint(0, 0)), picker->size());
        EXPECT_FALSE(placed.intersects(box)) << "beside the box, not over it";
        // The popup is closed before the window and the picker it owns go out of scope, and before
        // the next case opens its own.
        popup->hide();
    }
}

} // namespace
} // namespace vantor::ui
