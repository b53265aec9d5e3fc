/*
 * Checks the typing, pasting, focus colour and busy-pointer rules of the ui layer with GoogleTest
 * and Qt. The rules that are plain functions run from tables of cases. The rest work on real
 * widgets in a shown window: a test installs a rule set on a box, gives it the focus, then sends
 * key, menu or drop events and compares the text, the colour and the number of beeps. ScriptedSeam
 * stands in for the outside effects, so beeps and the pointer can be read back and notices
 * answered by script. The widget tests need the focus to move for real, because the colour,
 * upper-casing and clearing rules act on entering or leaving a box.
 */
#include "ScriptedSeam.h"

#include "ui/BusyPointer.h"
#include "ui/Colors.h"
#include "ui/InputRules.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

using ui::AtLimitSet;
using ui::KeyClass;

// The same character as "\b" in the tables below, since code 8 is Backspace in C++ literals too.
constexpr QChar kBackspace(8);

// Backspace is listed like any other character because a class decides on it as well: six classes
// admit it and NoTyping refuses it.
TEST(InputRulesKeyClass, EachClassAdmitsItsCharacters) {
    struct Case {
        KeyClass keyClass;
        const char* admitted; // with Backspace written as "\b"
        const char* refused;
    } cases[] = {
        {KeyClass::DigitsOnly, "0123456789\b", ",.-/ a"},
        {KeyClass::DecimalComma, "0123456789,\b", ".-/a"},
        {KeyClass::SignedDecimal, "0123456789,-\b", "./a"},
        {KeyClass::PhoneNumber, "0123456789-/\b", ",.a"},
        {KeyClass::AccountNumber, "0123456789-\b", ",./a"},
        {KeyClass::MonthDay, "123456789\b", "0,.-"},
        {KeyClass::NoTyping, "", "0a,.-\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keyClass));
        // The walk ends at the terminating null, so the empty list of NoTyping makes no check here
        // and that class is tested by its refusals alone.
        for (const char* p = c.admitted; *p; ++p)
            EXPECT_TRUE(ui::keyClassAdmits(c.keyClass, QChar(*p))) << "admits '" << *p << "'";
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(ui::keyClassAdmits(c.keyClass, QChar(*p))) << "refuses '" << *p << "'";
    }
    // Names are matched whole: "Digits" is only the start of a class's name and yields no class
    // instead of the nearest one.
    EXPECT_EQ(ui::keyClassFromName("phonenumber"), KeyClass::PhoneNumber);
    EXPECT_EQ(ui::keyClassFromName("Digits"), std::nullopt);
}

// Covers how three bounds combine: the column's limit, the set of keys still taken at that limit,
// and the length of the field behind the column. Ten characters under a limit of 10 refuse '5' but
// take ',' if the set holds it; with a field length of 10 the comma is refused too, while
// Backspace still passes because it cannot lengthen the text.
TEST(InputRulesGridCellLimit, AtTheLimitOnlyTheGridsSetPasses) {
    struct Case {
        const char* name;
        int limit;
        // Without a class only the lengths decide. With one, a character outside it is refused
        // even in an empty cell.
        std::optional<KeyClass> keyClass;
        AtLimitSet atLimit;
        // An absent text differs from an empty one: with no text the key passes whatever the limit
        // and class say, while an empty cell under limit 0 refuses 'a'.
        std::optional<QString> cell;
        QChar key;
        bool passes;
        // Zero means no field bound. The rows that leave it out rely on this, or the comma at the
        // limit would be refused in them.
        int fieldLength = 0;
    } cases[] = {
        {"below the limit", 10, std::nullopt, AtLimitSet::Empty, QString("123456789"), '5', true},
        {"at the limit a digit is dropped", 10, std::nullopt, AtLimitSet::BackspaceComma,
         QString("1234567890"), '5', false},
        {"at the limit Backspace passes where the set holds it", 10, std::nullopt,
         AtLimitSet::BackspaceComma, QString("1234567890"), kBackspace, true},
        {"at the limit Backspace is dropped by the empty set", 10, std::nullopt, AtLimitSet::Empty,
         QString("1234567890"), kBackspace, false},
        {"comma at the limit", 10, std::nullopt, AtLimitSet::BackspaceComma, QString("1234567890"),
         ',', true},
        {"point only in the wider set", 10, std::nullopt, AtLimitSet::BackspaceComma,
         QString("1234567890"), '.', false},
        {"point in the wider set", 10, std::nullopt, AtLimitSet::BackspaceCommaPoint,
         QString("1234567890"), '.', true},
        {"limit 0 takes no typing", 0, std::nullopt, AtLimitSet::BackspaceComma, QString(""), 'a',
         false},
        {"limit 0 still takes the at-limit set", 0, std::nullopt, AtLimitSet::BackspaceComma,
         QString(""), ',', true},
        {"class refuses whatever the length", 10, KeyClass::DigitsOnly, AtLimitSet::Empty,
         QString(""), 'a', false},
        {"class admits below the limit", 10, KeyClass::DigitsOnly, AtLimitSet::Empty, QString("12"),
         '3', true},
        {"no cell text: passes unchanged", 0, KeyClass::DigitsOnly, AtLimitSet::Empty, std::nullopt,
         'a', true},
        {"the at-limit set stops at the field's length", 10, std::nullopt,
         AtLimitSet::BackspaceCommaPoint, QString("1234567890"), ',', false, 10},
        {"... where it may still lengthen a shorter cell", 10, std::nullopt,
         AtLimitSet::BackspaceCommaPoint, QString("1234567890"), '.', true, 12},
        {"a limit above the field's length stops at the field's", 10, std::nullopt,
         AtLimitSet::Empty, QString("12345"), 'a', false, 5},
        {"Backspace passes at the field's length", 10, std::nullopt,
         AtLimitSet::BackspaceCommaPoint, QString("1234567890"), kBackspace, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The smaller length wins: with a limit of 10 and a field length of 5, "12345" is already
        // full and 'a' is refused.
        EXPECT_EQ(
            ui::acceptGridKey(ui::GridColumnLimit{c.limit, c.keyClass, c.atLimit, c.fieldLength},
                              c.cell, c.key),
            c.passes);
    }
}

// A column nobody configured behaves as limit 0, so it takes just the grid's at-limit set. The set
// is given once to the constructor and shows up in the columns configured later.
TEST(InputRulesGridCellLimit, UnlistedColumnsHaveLimitZeroAndRefusalsBeep) {
    ScriptedSeam seam;
    ui::GridCellLimits limits(AtLimitSet::BackspaceComma);
    limits.setColumn(1, 4, KeyClass::DecimalComma);
    EXPECT_EQ(limits.column(0).maxChars, 0);
    EXPECT_EQ(limits.column(1).atLimit, AtLimitSet::BackspaceComma);
    EXPECT_TRUE(limits.filterGridKey(1, QString("12"), '3'));
    // A null QString counts as an empty cell here, not as a missing one, so limit 0 applies and
    // the key is refused. This is the single beep counted below; the two accepted keys add none.
    EXPECT_FALSE(limits.filterGridKey(0, QString(), 'x'));
    EXPECT_TRUE(limits.filterGridKey(0, QString(), kBackspace));
    EXPECT_EQ(seam.beeps(), 1);
}

// A shown, active window with edit boxes, for typing and focus tests.
class InputRulesBoxTest : public ::testing::Test {
protected:
    // The focus starts on the second edit box so that a later focus(box) is a real change and box
    // receives a focus-in event.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        other = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->addItems({"Első", "Második"});
        layout->addWidget(box);
        layout->addWidget(other);
        layout->addWidget(combo);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus(Qt::TabFocusReason);
        // Lets the pending show, activation and focus events arrive before the test body sends
        // keys.
        QCoreApplication::processEvents();
    }

    void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    ScriptedSeam seam;
    // Parent of the three widgets below and so their owner; the pointers must not be deleted. It
    // is declared after the seam and therefore destroyed first, which keeps the seam alive while
    // the widgets go away.
    QWidget window;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(InputRulesBoxTest, KeyClassDropsOtherCharactersWithABeep) {
    ui::installInputRules(box, {ui::HighlightKind::Normal, KeyClass::DigitsOnly});
    focus(box);
    // The comma, the point and the letter are dropped one by one, giving three beeps, and the
    // digits around them still get in.
    QTest::keyClicks(box, "1,2.3a");
    EXPECT_EQ(box->text(), "123");
    EXPECT_EQ(seam.beeps(), 3);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Left);
    // "123" loses its 3 to Backspace, Left puts the cursor between 1 and 2, and Delete removes the
    // 2. Left and Delete carry no admitted character, so a filter that judged them by class would
    // beep.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), "1") << "Backspace passes; keys that type nothing are not filtered";
    EXPECT_EQ(seam.beeps(), 3);
}

// Unlike a character outside the class, a key beyond the length is dropped without a beep.
TEST_F(InputRulesBoxTest, MaximumLengthLimitsTypingOnly) {
    ui::InputRuleSet rules;
    rules.maxLength = 3;
    ui::installInputRules(box, rules);
    focus(box);
    QTest::keyClicks(box, "abcd");
    EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(seam.beeps(), 0);
    box->selectAll();
    QTest::keyClicks(box, "x");
    EXPECT_EQ(box->text(), "x") << "a selection is replaced";
    // QLineEdit's own maximum length would cut this text, so the rule cannot be built on
    // setMaxLength.
    box->setText("hosszabb szöveg");
    EXPECT_EQ(box->text(), "hosszabb szöveg") << "code is not limited";
}

// A paste is taken whole or not at all: "3,5" into a digits box leaves "12", not "1235". The
// length is judged on the resulting text, so "abc" plus "def" makes 6 and breaks a limit of 5,
// while five characters over five selected ones fit.
TEST_F(InputRulesBoxTest, PasteThatBreaksTheClassOrTheLengthIsRefusedWithABeep) {
    struct Case {
        const char* name;
        std::optional<KeyClass> keyClass;
        // Zero means no limit, which is how "12" can grow to "12345" in the first row.
        int maxLength;
        const char* before;
        bool selectAll;
        const char* pasted;
        const char* after;
        int beeps;
    };
    const Case cases[] = {
        {"digits into digits", KeyClass::DigitsOnly, 0, "12", false, "345", "12345", 0},
        {"a comma into digits", KeyClass::DigitsOnly, 0, "12", false, "3,5", "12", 1},
        {"a negative amount into a decimal box", KeyClass::DecimalComma, 0, "", false, "-12,5",
         "", 1},
        {"signed amount into a signed box", KeyClass::SignedDecimal, 0, "", false, "-12,5",
         "-12,5", 0},
        {"nothing at all into no typing", KeyClass::NoTyping, 0, "", false, "1", "", 1},
        {"beyond the maximum length", std::nullopt, 5, "abc", false, "def", "abc", 1},
        {"up to the maximum length", std::nullopt, 5, "abc", false, "de", "abcde", 0},
        {"over a selection that makes room", std::nullopt, 5, "abcde", true, "vwxyz", "vwxyz", 0},
        {"class and length together", KeyClass::DigitsOnly, 3, "1", false, "234", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::InputRuleSet rules;
        rules.keyClass = c.keyClass;
        rules.maxLength = c.maxLength;
        // Installs again on the same box for each row. The new rules must replace the old ones, or
        // the digits rule of the first rows would refuse the signed amount and the beep counts
        // would be too high.
        ui::installInputRules(box, rules);
        box->setText(c.before);
        focus(box);
        // Getting the focus by Tab makes a QLineEdit select its text. Moving to the end without
        // marking drops that selection, so the paste is appended instead of replacing the text.
        box->end(false);
        if (c.selectAll)
            box->selectAll();
        QGuiApplication::clipboard()->setText(c.pasted);
        // The seam counts beeps over the whole test, so each row compares the difference.
        const int before = seam.beeps();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), c.after);
        EXPECT_EQ(seam.beeps() - before, c.beeps);
    }
}

// Opens the box's own menu and clicks its paste item; false when the menu offered none.
bool pasteFromMenu(QLineEdit* box) {
    // Tells that a paste item was found and triggered, not that the text was accepted; callers
    // check the box for that.
    bool pasted = false;
    // Queued before the menu opens, because the menu is expected to run its own event loop inside
    // sendEvent and the lambda can only act from there. It also writes to a local variable by
    // reference, so it has to run before this function returns.
    QTimer::singleShot(0, [&pasted] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                // Qt writes the shortcut after a tab in the item's text, so matching on that part
                // does not depend on the language of the label.
                for (QAction* action : menu->actions())
                    if (action->text().endsWith(QStringLiteral("\tCtrl+V"))) {
                        action->trigger();
                        pasted = true;
                    }
                // Ends the menu's event loop, so that sendEvent can return.
                menu->close();
            }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &event);
    return pasted;
}

// The box's right-click menu pastes under the same rule as Ctrl+V.
TEST_F(InputRulesBoxTest, ContextMenuPasteFollowsTheCtrlVRule) {
    struct Case {
        const char* name;
        const char* pasted;
        const char* after;
        int beeps;
    };
    const Case cases[] = {
        {"digits that fit", "45", "12345", 0},
        {"a letter among digits", "4a", "123", 1},
        {"beyond the length", "4567", "123", 1},
    };
    ui::InputRuleSet rules;
    rules.keyClass = KeyClass::DigitsOnly;
    rules.maxLength = 5;
    ui::installInputRules(box, rules);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from three characters under a limit of 5: "45" just fits, while "4567"
        // would make seven and is refused whole.
        box->setText("123");
        focus(box);
        box->end(false);
        QGuiApplication::clipboard()->setText(c.pasted);
        const int before = seam.beeps();
        // Stops the test if no paste took place, since the unchanged "123" would otherwise look
        // like a correct refusal.
        ASSERT_TRUE(pasteFromMenu(box)) << "the menu offered a paste";
        EXPECT_EQ(box->text().toStdString(), c.after);
        EXPECT_EQ(seam.beeps() - before, c.beeps);
    }
}

// A one-line box takes a pasted or dropped line break as one blank, whatever way the text
// comes in, and then holds the text to its rules.
TEST_F(InputRulesBoxTest, PastedLineBreaksBecomeBlanks) {
    enum class Way { CtrlV, ShiftInsert, Menu, Drop };
    struct Case {
        const char* name;
        Way way;
        std::optional<KeyClass> keyClass;
        const char* pasted;
        const char* after;
        int beeps;
    };
    // A CRLF pair counts as one break and a lone CR or LF as one each, so two pairs in a row give
    // two blanks. A break at the end becomes a blank as well, and in the phone number row that
    // blank makes the class refuse the whole paste.
    const Case cases[] = {
        {"Ctrl+V: a CRLF pair is one blank", Way::CtrlV, std::nullopt,
         "06-30/111-2222\r\nmásodik sor", "06-30/111-2222 második sor", 0},
        {"Shift+Insert", Way::ShiftInsert, std::nullopt, "a\nb\rc", "a b c", 0},
        {"the menu's paste", Way::Menu, std::nullopt, "sor\n", "sor ", 0},
        {"a drop", Way::Drop, std::nullopt, "első\r\n\r\nharmadik", "első  harmadik", 0},
        {"a text on one line is pasted as it is", Way::CtrlV, std::nullopt, "egy sor", "egy sor",
         0},
        {"the blank is held to the box's class", Way::CtrlV, KeyClass::PhoneNumber,
         "06-30/111-2222\n", "", 1},
    };
    // Takes no box: the switch also has to reach the combo box and the second edit box, which get
    // no rules in this test.
    ui::enableOneLinePaste();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::installInputRules(box, {ui::HighlightKind::Normal, c.keyClass});
        box->clear();
        focus(box);
        const QString pasted = QString::fromUtf8(c.pasted);
        QGuiApplication::clipboard()->setText(pasted);
        const int before = seam.beeps();
        switch (c.way) {
        case Way::CtrlV:
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::Menu:
            EXPECT_TRUE(pasteFromMenu(box));
            break;
        case Way::Drop: {
            // The events keep only a pointer to this object, so it must outlive both of them.
            QMimeData data;
            data.setText(pasted);
            // A drag enters a widget before it is dropped there, so the enter event is sent first.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
            break;
        }
        }
        EXPECT_EQ(box->text().toStdString(), c.after);
        EXPECT_EQ(seam.beeps() - before, c.beeps);
    }
    // An editable combo box's text and a box without rules alike.
    combo->setEditable(true);
    // The combo box starts with its first item as the text, which would otherwise mix with the
    // pasted name.
    combo->clearEditText();
    QGuiApplication::clipboard()->setText(QStringLiteral("Kovács\nJános"));
    focus(combo);
    QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), "Kovács János");
    other->clear();
    focus(other);
    // The clipboard still holds the two-line name from the combo box check.
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->text(), "Kovács János");
}

// In a combo box that is not editable, a typed M would jump to "Második". The index staying at 0
// shows that the key was stopped before that search, and Backspace beeps too because NoTyping
// admits no character at all.
TEST_F(InputRulesBoxTest, NoTypingComboTakesNothingButArrowKeys) {
    ui::installInputRules(combo, {ui::HighlightKind::None, KeyClass::NoTyping});
    focus(combo);
    QTest::keyClick(combo, Qt::Key_M);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(seam.beeps(), 2);
    // An arrow key types nothing, so it passes the filter and still changes the choice.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1);
}

// The Base colour is set to an unusual dark shade, so a fixed white put back on leaving would fail
// the test.
TEST_F(InputRulesBoxTest, FocusColourAndTheSystemWindowColourOnLeave) {
    QPalette scheme = QApplication::palette();
    // Copied before the scheme is changed, so it keeps the palette to put back.
    const QPalette saved = scheme;
    scheme.setColor(QPalette::Base, QColor(40, 40, 60));
    QApplication::setPalette(scheme);
    ui::InputRuleSet rules;
    rules.upperOnLeave = true;
    ui::installInputRules(box, rules);
    focus(box);
    EXPECT_EQ(ui::backColor(box), QColor(128, 255, 255));
    QTest::keyClicks(box, "abc-12");
    // Leaving the box triggers both effects checked next: the background returns to the
    // application's Base colour, and the text becomes upper case, with the hyphen and digits
    // unchanged.
    focus(other);
    EXPECT_EQ(ui::backColor(box), QColor(40, 40, 60));
    EXPECT_EQ(box->text(), "ABC-12");
    // The palette belongs to the whole application, so it would carry over into later tests. The
    // checks above are EXPECTs, which let the test reach this line even when they fail.
    QApplication::setPalette(saved);
}

TEST_F(InputRulesBoxTest, SearchBoxIsEmptiedOnLeaveAndQuickFilterKeepsItsText) {
    ui::installInputRules(box, {ui::HighlightKind::Search, std::nullopt});
    ui::installInputRules(other, {ui::HighlightKind::QuickFilter, std::nullopt});
    // Read before the box has had the focus: a search box wears its colour from installation on,
    // and keeps it after being left.
    EXPECT_EQ(ui::backColor(box), QColor(192, 192, 255));
    focus(box);
    QTest::keyClicks(box, "kov");
    focus(other);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(ui::backColor(box), QColor(192, 192, 255));
    QTest::keyClicks(other, "szuro");
    focus(box);
    EXPECT_EQ(other->text(), "szuro");
    EXPECT_EQ(ui::backColor(other), QColor(192, 255, 255));
}

TEST_F(InputRulesBoxTest, SelectOnEntrySelectsTheWholeText) {
    ui::InputRuleSet rules;
    rules.selectOnEntry = true;
    ui::installInputRules(box, rules);
    box->setText("1234,5");
    // Puts the cursor inside the text with nothing selected, so the selection found later comes
    // from entering the box.
    box->setCursorPosition(2);
    focus(box);
    EXPECT_EQ(box->selectedText(), "1234,5");
    QTest::keyClicks(box, "7");
    EXPECT_EQ(box->text(), "7");
}

// The pointer has to become an arrow in two ways: when a message appears during the work, and when
// the BusyPointer goes out of scope.
TEST(InputRulesBusyPointer, ArrowOnEveryWayOutAndBeforeAMessage) {
    ScriptedSeam seam;
    {
        ui::BusyPointer busy;
        EXPECT_TRUE(seam.busyPointer());
        // The reply is scripted first, as showNotice needs an answer without a user there.
        seam.answer(ui::NoticeAnswer::Ok);
        seam.showNotice("Kész!");
        EXPECT_FALSE(seam.busyPointer()) << "a message sets the arrow";
        // Makes the pointer busy again after the message. Without this the arrow would already be
        // showing, and the check after the block would prove nothing about the destructor.
        ui::showHourglass();
    }
    EXPECT_FALSE(seam.busyPointer());
}

// Windows stores the red part in the lowest byte, the reverse of the usual RGB notation.
// "&H00FFFF80&" therefore has red 80, green FF and blue FF, giving (128, 255, 255), and decimal
// 255 is pure red. The closing ampersand may be left out.
TEST(InputRulesColors, WindowsValuesBecomeColours) {
    struct Case {
        const char* text;
        QColor color;
    } cases[] = {
        {"&H00FFFF80&", QColor(128, 255, 255)},
        {"&H00FFC0C0&", QColor(192, 192, 255)},
        {"&HFFFFC0", QColor(192, 255, 255)},
        {"255", QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::colorFromWindows(QString::fromLatin1(c.text)), c.color);
    }
    // A value with the top bit set names a system colour instead of holding byte values, and here
    // it resolves to the Base colour of the current palette.
    EXPECT_EQ(ui::colorFromWindows(QStringLiteral("&H80000005&")),
              QApplication::palette().color(QPalette::Base));
    // Text that is no number gives an invalid QColor, which callers can tell apart from black.
    EXPECT_FALSE(ui::colorFromWindows(QStringLiteral("piros")).isValid());
}

} // namespace
} // namespace vantor::test
