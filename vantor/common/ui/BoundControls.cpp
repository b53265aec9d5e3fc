/*
 * Ties editing widgets to fields of the current row, in both directions. A control holds a
 * FieldBinding: row changes and edits made elsewhere come in through its listeners and end in the
 * control's showRow(), while changes in the widget go out through edit() when code made them and
 * through userEdit() when the user did. A user's change also begins the edit of the row, which may
 * be refused or may find that the field was changed elsewhere; the value is then taken back.
 * Whatever runs inside showing() does not flow back as an edit. The date picker lays a text entry
 * of its own over the date and reads it when the entry ends.
 */
#include "BoundControls.h"

#include "core/HungarianFormat.h"
#include "core/Names.h"
#include "recordset/DataSource.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"
#include "ui/DropDownPlacement.h"
#include "ui/InputRules.h"
#include "ui/Seam.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <cmath>
#include <utility>
#include <vector>

namespace vantor::ui {

// For a change that the user has already made in a widget. undo runs before the failure is shown,
// so the refused value is gone from the widget by then.
bool beginUserEdit(DataSource& source, const std::function<void()>& undo) {
    const Status status = source.beginEdit();
    if (status)
        return true;
    undo();
    showFailure(status);
    return false;
}

namespace {

// A change of the user's met a value that another user stored meanwhile: the change is gone,
// and with nothing of the user's left to store the row is let go at once.
void takenBack(DataSource& source) {
    if (!source.pendingEdit().hasUserEdit())
        source.endEdit();
    showFailure(dataChangedElsewhere());
}

} // namespace

// Compares the pending values with the earlier snapshot: equal ones stay, different ones are set
// back, new ones are erased. With A = 1 before and A = 2, B = 5 now, A becomes 1 again and B is
// dropped.
void takeBackSince(DataSource& source, const PendingEdit& before) {
    // A copy, because the loop changes the pending edit while walking the values.
    const std::vector<std::pair<QString, Value>> now = source.pendingEdit().values();
    bool changed = false;
    for (const auto& [field, value] : now) {
        const Value* earlier = before.find(field);
        if (earlier && *earlier == value)
            continue;
        if (earlier)
            source.setPendingValue(field, *earlier);
        else
            source.erasePendingValue(field);
        changed = true;
    }
    if (!changed)
        return;
    if (!source.hasPendingEdit())
        source.endEdit();
    source.showPendingEdit();
}

// Treats everything apply() changes as one change of the user's: either all the changed fields are
// confirmed or the pending edit goes back to the snapshot. If apply() sets A and B and only B was
// changed elsewhere, A is taken back as well. Without a data control apply() simply runs.
bool changeForUser(DataControl* control, const std::function<void()>& apply) {
    if (!control) {
        apply();
        return true;
    }
    DataSource& source = control->dataSource();
    // The undo is empty because apply() has not run yet.
    if (!beginUserEdit(source, [] {}))
        return false;
    // Taken after the edit has begun, so anything beginEdit() did to the pending values belongs to
    // the starting point and not to the user's change.
    const PendingEdit before = source.pendingEdit();
    apply();
    std::vector<QString> changed;
    for (const auto& [field, value] : source.pendingEdit().values()) {
        const Value* earlier = before.find(field);
        if (earlier && *earlier == value)
            continue;
        if (source.changedElsewhere(field)) {
            source.restorePendingEdit(before);
            takenBack(source);
            return false;
        }
        changed.push_back(field);
    }
    // Confirming waits until every changed field has passed the check, so a conflict in the last
    // one leaves none confirmed.
    for (const QString& field : changed)
        source.confirmPendingValue(field);
    return true;
}

void showStoredChoice(QComboBox* list, const QString& stored) {
    // A value missing from the list gives index -1. An editable box still shows it, since its text
    // is set afterwards; setting the index later would overwrite that text. A fixed list stays
    // blank.
    list->setCurrentIndex(list->findText(stored));
    if (list->isEditable())
        list->setEditText(stored);
}

// The listeners capture this binding, so they must not outlive it.
FieldBinding::~FieldBinding() {
    detach();
}

// Drops the listeners of an earlier binding, then registers new ones and shows the current value
// at once, because the listeners report only later changes. The detaching() connection lasts as
// long as context, so context should be the widget that holds this binding.
void FieldBinding::bind(DataControl* control, const QString& field, QObject* context,
                        std::function<void()> show) {
    detach();
    if (!control)
        return;
    m_control = control;
    m_field = field;
    m_show = std::move(show);
    m_listener = control->dataSource().addCurrentChangedListener([this] {
        // A change not yet confirmed belonged to the row as it was; without this a later
        // confirmUserEdit() would claim it for what is shown now.
        m_unconfirmed = false;
        // While confirmUserEdit() begins the edit the row may be read again and reported here.
        // Showing it then would overwrite what the user has just entered.
        if (!m_beginning)
            m_show();
    });
    // An edit of the field made elsewhere (a grid cell, another control) shows here at once;
    // the control whose own edit it is keeps what is being typed into it.
    m_pendingListener = control->dataSource().addPendingEditListener([this](const QString& field) {
        // An empty name stands for any field, so the control shows its value again without
        // comparing names.
        if (!m_editing && !m_beginning && !showing() &&
            (field.isEmpty() || sameName(field, m_field)))
            m_show();
    });
    QObject::connect(control, &DataControl::detaching, context, [this] { detach(); });
    m_show();
}

// Can run more than once, for example on detaching() and again from the destructor; with m_control
// null the later call touches no data source. The widget keeps what it last showed.
void FieldBinding::detach() {
    if (m_control && m_listener)
        m_control->dataSource().removeListener(m_listener);
    if (m_control && m_pendingListener)
        m_control->dataSource().removeListener(m_pendingListener);
    m_listener = 0;
    m_pendingListener = 0;
    m_control = nullptr;
}

// The pending value wins over the stored one, so a control shows what would be saved. nullopt
// means that nothing could be read (no control, no open set, or the field gave no value), which is
// not the same as a field holding null.
std::optional<Value> FieldBinding::currentValue() const {
    if (!m_control)
        return std::nullopt;
    const Recordset* set = m_control->dataSource().recordset();
    if (!set || !set->isOpen())
        return std::nullopt;
    if (const Value* pending = m_control->dataSource().pendingEdit().find(m_field))
        return *pending;
    Value value;
    if (!set->field(m_field, &value))
        return std::nullopt;
    return value;
}

// Every change enters the data source as a computed value, the user's too; confirmUserEdit() then
// makes it the user's own. While a row is being shown nothing is passed on, or displaying a row
// would edit it.
void FieldBinding::edit(const Value& value) {
    if (!m_control || showing())
        return;
    DataSource& source = m_control->dataSource();
    const Value* before = source.pendingEdit().find(m_field);
    // Kept for confirmUserEdit() to put back. nullopt means that no value was pending, as opposed
    // to a pending null.
    m_beforeEdit = before ? std::optional<Value>(*before) : std::nullopt;
    m_unconfirmed = true;
    // Setting the value can notify this binding's own listener; the flag keeps it from showing the
    // field again under the user's cursor.
    const QScopedValueRollback editing(m_editing, true);
    source.setComputedValue(m_field, value);
}

// True tells the caller to go on and announce the change; that holds without a data control and
// while a row is shown.
bool FieldBinding::userEdit(const Value& value) {
    if (!m_control || showing())
        return true;
    edit(value);
    return confirmUserEdit();
}

bool FieldBinding::confirmUserEdit() {
    if (!m_control || !m_unconfirmed)
        return true;
    // Cleared first, so that a second call for the same change finds nothing to do: Enter in a
    // combo box activates a text that typing has already confirmed.
    m_unconfirmed = false;
    DataSource& source = m_control->dataSource();
    // The user's own value: the row read again under its lock keeps it where only the values
    // the program computed give way.
    source.confirmPendingValue(m_field);
    m_beginning = true;
    const bool begun = beginUserEdit(source, [&] {
        // Lowered before the values go back, so that the listeners show changes again. If "abc"
        // was pending and "abcd" was refused, "abc" is set back; if nothing was pending, the entry
        // is erased and the stored value shows.
        m_beginning = false;
        if (m_beforeEdit)
            source.setPendingValue(m_field, *m_beforeEdit);
        else
            source.erasePendingValue(m_field);
        m_show();
    });
    m_beginning = false;
    if (begun && source.changedElsewhere(m_field)) {
        // Erased before m_show(), because currentValue() prefers a pending value and would show
        // the user's text again instead of the one stored meanwhile.
        source.erasePendingValue(m_field);
        m_show();
        takenBack(source);
        return false;
    }
    return begun;
}

void FieldBinding::showing(const std::function<void()>& update) {
    // A counter rather than a flag, so that the end of a nested update doesn't lift the guard of
    // the outer one.
    ++m_showing;
    update();
    --m_showing;
}

namespace {

QString shownText(const std::optional<Value>& value) {
    return value ? value->toDisplayText() : QString();
}

// Null, empty and non-numeric values count as false. Any number but zero is true, so 1 and -1 both
// check the box.
bool isTrue(const std::optional<Value>& value) {
    if (!value || value->isNull() || value->isEmpty())
        return false;
    if (value->kind() == Value::Kind::Bool)
        return value->asBool();
    const auto number = value->toNumber();
    return number && *number != 0.0;
}

} // namespace

BoundTextBox::BoundTextBox(QWidget* parent) : QLineEdit(parent) {
    // The line edit tells of a user's change first, then of every change.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Cleared before the value goes on: a refused edit shows the row again from inside
        // userEdit(), and that nested change must count as made by code. It emits changed()
        // itself, so the refused path below returns without doing so.
        const bool typed = std::exchange(m_typed, false);
        if (!typed)
            m_binding.edit(Value::text(text));
        else if (!m_binding.userEdit(Value::text(text)))
            return;
        emit changed();
    });
}

void BoundTextBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundTextBox::showRow() {
    const QString text = shownText(m_binding.currentValue());
    // The guard stops only the way to the data source; changed() is still emitted when a new row
    // alters the text.
    m_binding.showing([&] { setText(text); });
}

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent) {}

void BoundLabel::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

// QLabel has no signal for a changed text, so a caption must be set here to reach the field and
// emit changed(); a plain setText() does neither. The value goes out as computed, since a user
// can't type into a label.
void BoundLabel::setCaption(const QString& caption) {
    if (caption == text())
        return;
    setText(caption);
    m_binding.edit(Value::text(caption));
    emit changed();
}

void BoundLabel::showRow() {
    const QString text = shownText(m_binding.currentValue());
    m_binding.showing([&] { setCaption(text); });
}

BoundCheckBox::BoundCheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::toggled, this, [this](bool checked) {
        // toggled() comes from inside nextCheckState(), so m_clicked is still set here. It is set
        // even when a refused click is undone; userEdit() lets that pass because the row is being
        // shown.
        if (!m_clicked)
            m_binding.edit(Value::boolean(checked));
        else if (!m_binding.userEdit(Value::boolean(checked)))
            return;
        emit changed();
    });
}

// A click (by the mouse, the space bar or click()) toggles through here; code sets the box
// with setChecked().
void BoundCheckBox::nextCheckState() {
    m_clicked = true;
    QCheckBox::nextCheckState();
    m_clicked = false;
}

void BoundCheckBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundCheckBox::showRow() {
    const bool checked = isTrue(m_binding.currentValue());
    m_binding.showing([&] { setChecked(checked); });
}

BoundComboBox::BoundComboBox(QWidget* parent) : QComboBox(parent) {
    // Must come before the connections, as lineEdit() is null in a box that isn't editable.
    setEditable(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const bool typed = std::exchange(m_typed, false);
        // Text changes while items are added are only passing ones and reach neither the field nor
        // changed(). The typed mark has been cleared by then, so it can't stick to a later change.
        if (m_filling)
            return;
        // A pick from the list is not marked as typed, so it goes out as a computed value here and
        // becomes the user's when textActivated follows.
        if (!typed)
            m_binding.edit(Value::text(text));
        else if (!m_binding.userEdit(Value::text(text)))
            return;
        emit changed();
    });
    // A pick from the list tells that it was the user's only after the text has changed.
    connect(this, &QComboBox::textActivated, this, [this] { m_binding.confirmUserEdit(); });
    // Adding items to an empty box makes the first one current; the shown value must not change.
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // Only the outermost insertion notes the text; a nested one would note a text that is
        // already disturbed.
        if (m_filling++ == 0)
            m_textBeforeFill = currentText();
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        // The box's own slot was connected earlier and has made the first item current by now. If
        // the box showed "X" and "A" was added, the text is now "A" and "X" is put back, with the
        // counter raised again so that this isn't taken for an edit.
        if (--m_filling == 0 && currentText() != m_textBeforeFill) {
            ++m_filling;
            showText(m_textBeforeFill);
            --m_filling;
        }
    });
}

void BoundComboBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundComboBox::setText(const QString& text) {
    if (text != currentText())
        showText(text);
}

void BoundComboBox::showText(const QString& text) {
    if (isEditable()) {
        // The index goes first because setting it replaces the text. A text not in the list moves
        // the index to -1 and is then written into the editor; a list that isn't editable can only
        // go blank.
        const int index = findText(text);
        if (index != currentIndex())
            setCurrentIndex(index);
        setEditText(text);
    } else {
        setCurrentIndex(findText(text));
    }
}

void BoundComboBox::showRow() {
    const QString text = shownText(m_binding.currentValue());
    m_binding.showing([&] { setText(text); });
}

namespace {

const QLocale& hungarian() {
    static const QLocale locale(QLocale::Hungarian, QLocale::Hungary);
    return locale;
}

// Takes a date or ISO text. Text that can't be read gives an invalid date, which counts as no
// limit.
QDate isoDate(const QVariant& property) {
    if (property.typeId() == QMetaType::QDate)
        return property.toDate();
    return QDate::fromString(property.toString().trimmed(), Qt::ISODate);
}

} // namespace

BoundDatePicker::BoundDatePicker(QWidget* parent) : QDateEdit(parent) {
    setLocale(hungarian());
    setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    setCalendarPopup(true);
    // The minimum stands for "no date": at its minimum the box shows the special value text. That
    // text is one blank, because an empty string would turn the feature off and the minimum would
    // appear as a date.
    setDateRange(nullDate(), QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    // Set before dateChanged is connected, so building the box announces no change.
    setDate(nullDate());
    m_accepted = nullDate();
    // The calendar exists only once the popup has been switched on above.
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setLocale(hungarian());
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->installEventFilter(this);
    }
    // Lies over the date's own editor while the user types, so that a date can be entered as free
    // text rather than part by part.
    m_typed = new QLineEdit(this);
    m_typed->setObjectName(QStringLiteral("vantorDateTyping"));
    m_typed->setFrame(false);
    m_typed->setFocusPolicy(Qt::NoFocus);
    // Like the date's own editor: it shows the cursor while the picker has the focus.
    m_typed->setFocusProxy(this);
    m_typed->setAcceptDrops(false);
    m_typed->hide();
    m_typed->installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, &BoundDatePicker::dateEdited);
}

QDate BoundDatePicker::nullDate() {
    return QDate(1753, 1, 1);
}

void BoundDatePicker::bindDataSource(DataControl* control, const QString& dataField) {
    // Must come before bind(), which shows the row at once: a range still narrowed by the layout
    // would force a stored date outside it to the nearest limit.
    adoptLayoutRange();
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

// Limits only what the user enters; dates from a row or from setValue() are shown even outside it.
// An invalid date leaves that side open.
void BoundDatePicker::setEntryRange(const QDate& earliest, const QDate& latest) {
    m_earliest = earliest;
    m_latest = latest;
}

// A layout that narrowed the box's own range meant the entry range: the box itself keeps the
// full range, so that a stored date outside it is shown as it is.
void BoundDatePicker::adoptLayoutRange() {
    // A limit already set through setEntryRange() or a property wins over the range of the box.
    if (minimumDate() != nullDate() || maximumDate() != QDate(9999, 12, 31)) {
        if (minimumDate() > nullDate() && !m_earliest.isValid())
            m_earliest = minimumDate();
        if (maximumDate() < QDate(9999, 12, 31) && !m_latest.isValid())
            m_latest = maximumDate();
        const QDate shown = date();
        ++m_byCode;
        setDateRange(nullDate(), QDate(9999, 12, 31));
        setDate(shown);
        --m_byCode;
    }
}

bool BoundDatePicker::isNull() const {
    return date() <= nullDate();
}

Value BoundDatePicker::value() const {
    if (isNull())
        return Value::null();
    return Value::date(dateSerial(date()));
}

// Null, empty, unreadable values and dates not after the minimum all leave the box blank.
void BoundDatePicker::setValue(const Value& value) {
    QDate target = nullDate();
    if (!value.isNull() && !value.isEmpty()) {
        if (const auto serial = value.toDateSerial()) {
            const QDate date = dateTimeFromSerial(*serial).date();
            if (date.isValid() && date > nullDate())
                target = date;
        }
    }
    // An open entry is dropped unread; otherwise it would overwrite the new value when it ended.
    if (m_typing)
        finishTyping(false);
    // Marks the change as made by code, so the entry range doesn't apply and the value goes out as
    // computed. A bare setDate() without the mark counts as the user's, which finishTyping()
    // relies on.
    ++m_byCode;
    setDate(target);
    --m_byCode;
}

int BoundDatePicker::year() const {
    return isNull() ? 0 : date().year();
}
int BoundDatePicker::month() const {
    return isNull() ? 0 : date().month();
}
int BoundDatePicker::day() const {
    return isNull() ? 0 : date().day();
}

// Both ends belong to the range.
bool BoundDatePicker::admits(const QDate& date) const {
    return (!m_earliest.isValid() || date >= m_earliest) &&
           (!m_latest.isValid() || date <= m_latest) && date >= minimumDate() &&
           date <= maximumDate();
}

void BoundDatePicker::dateEdited(const QDate& date) {
    const bool fromUser = !m_byCode && !m_binding.showing();
    // Clearing the box passes even when an earliest date is set.
    if (fromUser && date > nullDate() && !admits(date)) {
        // Stepping, the wheel or the calendar left the entry range: back to the date shown.
        Seam::current().beep();
        // Without the blocker, going back to the accepted date would run this handler again and
        // announce a change that never took place.
        const QSignalBlocker blocker(this);
        setDate(m_accepted);
        return;
    }
    // Noted before the binding is called: a refused edit shows the old row from inside userEdit()
    // and notes that date in a nested call, which a later assignment here would overwrite.
    m_accepted = date;
    if (!fromUser)
        m_binding.edit(value());
    else if (!m_binding.userEdit(value()))
        return;
    emit changed();
}

namespace {

bool isStepKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

// Shift, Ctrl and the like, pressed on their own before the key they modify.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isFinishKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// Shift is part of typing; with Ctrl, Alt or Meta the key is a command and not a character.
bool typesCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The keys that edit a typed entry: characters, deleting, moving along the text, and the
// clipboard and undo keys of a text box. Every other key ends the entry.
bool editsTypedText(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl stays allowed, since with these keys it moves or deletes by words.
        return !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    default:
        break;
    }
    for (const auto standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(standard))
            return true;
    return typesCharacter(event);
}

} // namespace

bool BoundDatePicker::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab leave the box, as from any other box, rather than step through the
    // parts of the date.
    finishTyping(true);
    return QWidget::focusNextPrevChild(next);
}

void BoundDatePicker::keyPressEvent(QKeyEvent* event) {
    if (m_forwarding) {
        typeKey(event);
        return;
    }
    const int key = event->key();
    if (m_typing) {
        // Shift before a character or Ctrl before V must not end the entry.
        if (isModifierKey(key)) {
            event->accept();
            return;
        }
        if (isFinishKey(key)) {
            // Escape drops the entry, Enter reads it. The key is accepted so that it doesn't also
            // press a dialog's default or cancel button.
            finishTyping(key != Qt::Key_Escape);
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteEntry(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        if (editsTypedText(event)) {
            typeKey(event);
            return;
        }
        // Any other key first turns the entry into a date and then goes on to its usual meaning
        // below. A step key stops here: it ends the entry without also moving the date just read.
        finishTyping(true);
        if (isStepKey(key)) {
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Delete) {
        setNull();
        return;
    }
    if (isStepKey(key) && isNull()) {
        // Stepping a blank box starts from today rather than from the blank minimum.
        const QDate today = QDate::currentDate();
        if (admits(today))
            setDate(today);
        else
            Seam::current().beep();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteEntry(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo)) {
        // The date's own text is changed only as a whole: by an entry, a step or the calendar.
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace || typesCharacter(event)) {
        // Typing replaces the shown date; Backspace edits it from its end.
        startTyping(key == Qt::Key_Backspace && !isNull() ? lineEdit()->text() : QString());
        typeKey(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void BoundDatePicker::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text opens an entry; a composition still in progress goes to the base class.
    if (!m_typing && !event->commitString().isEmpty())
        startTyping(QString());
    if (m_typing) {
        typeKey(event);
        return;
    }
    QDateEdit::inputMethodEvent(event);
}

// The date itself stays untouched until finishTyping(), so giving up an entry only means dropping
// its text.
void BoundDatePicker::startTyping(const QString& start) {
    m_typing = true;
    m_typed->setGeometry(lineEdit()->geometry());
    m_typed->setAlignment(lineEdit()->alignment());
    m_typed->setText(start);
    m_typed->show();
    m_typed->raise();
    // The entry shows its cursor as the date's own editor does: told that it has the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_typed, &focusIn);
    // At the end, so that a Backspace that opened the entry removes the last character of the
    // date.
    m_typed->setCursorPosition(int(start.size()));
    // Clicks elsewhere end the entry even where they move no focus (a toolbar button).
    qApp->installEventFilter(this);
}

void BoundDatePicker::pasteEntry(const QString& text) {
    const QString line = oneLineText(text);
    // An empty clipboard opens no entry, which would otherwise be read as clearing the date.
    if (line.isEmpty())
        return;
    if (!m_typing)
        startTyping(QString());
    m_typed->insert(line);
}

void BoundDatePicker::contextMenuEvent(QContextMenuEvent* event) {
    // The menu belongs to the date's own editor, so the entry has to be read before it opens.
    finishTyping(true);
    QMenu* menu = lineEdit()->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-paste")) {
            // Drops the built-in paste, which would otherwise also change the date's own text part
            // by part.
            action->disconnect();
            connect(action, &QAction::triggered, this,
                    [this] { pasteEntry(QGuiApplication::clipboard()->text()); });
        } else if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo") ||
                   name == QLatin1String("edit-cut") || name == QLatin1String("edit-delete")) {
            action->setVisible(false);
        }
    }
    menu->popup(event->globalPos());
    event->accept();
}

void BoundDatePicker::typeKey(QEvent* event) {
    // A key that the entry does not take comes back to the picker as its parent: it ends there.
    if (m_forwarding) {
        event->accept();
        return;
    }
    // Without the flag a key that came back would be sent to the entry again without end.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_typed, event);
    m_forwarding = false;
    event->accept();
}

void BoundDatePicker::finishTyping(bool read) {
    if (!m_typing)
        return;
    // Cleared first, because the focus event, setDate() and the beep below may lead back here; a
    // nested call then returns at once.
    m_typing = false;
    qApp->removeEventFilter(this);
    const QString typed = m_typed->text().trimmed();
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_typed, &focusOut);
    m_typed->hide();
    m_typed->clear();
    if (!read)
        return;
    // An entry the user emptied clears the date.
    if (typed.isEmpty()) {
        if (!isNull())
            setDate(nullDate());
        return;
    }
    QDate typedDate;
    if (const auto serial = parseDate(typed))
        typedDate = dateTimeFromSerial(*serial).date();
    // An unreadable date, or one outside the entry range, beeps and leaves the earlier date in
    // place.
    if (!typedDate.isValid() || typedDate <= nullDate() || !admits(typedDate)) {
        Seam::current().beep();
        return;
    }
    // Runs without the by-code mark, so dateEdited() takes it as the user's change. Retyping the
    // same date changes nothing.
    if (typedDate != date())
        setDate(typedDate);
}

bool BoundDatePicker::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == "earliestDate")
            m_earliest = isoDate(property("earliestDate"));
        else if (name == "latestDate")
            m_latest = isoDate(property("latestDate"));
    } else if (event->type() == QEvent::ShortcutOverride && m_typing) {
        // The entry's own keys are not shortcuts of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isFinishKey(key->key()) || editsTypedText(key)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // running a shortcut.
            key->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

void BoundDatePicker::focusOutEvent(QFocusEvent* event) {
    // The typed entry's own menu takes the focus for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        finishTyping(true);
    QDateEdit::focusOutEvent(event);
}

void BoundDatePicker::mousePressEvent(QMouseEvent* event) {
    finishTyping(true);
    QDateEdit::mousePressEvent(event);
}

void BoundDatePicker::wheelEvent(QWheelEvent* event) {
    // Read first, so that the wheel steps from the typed date and not from the one before it.
    finishTyping(true);
    QDateEdit::wheelEvent(event);
}

void BoundDatePicker::resizeEvent(QResizeEvent* event) {
    // The base class goes first, as it gives the date's editor the new geometry that the entry
    // copies.
    QDateEdit::resizeEvent(event);
    if (m_typing)
        m_typed->setGeometry(lineEdit()->geometry());
}

void BoundDatePicker::hideEvent(QHideEvent* event) {
    // A hidden box must not keep an entry open, since its event filter on the whole application
    // would stay installed.
    finishTyping(true);
    QDateEdit::hideEvent(event);
}

bool BoundDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // The calendar takes its final size only as it shows, after the box placed it.
    if (event->type() == QEvent::Show && watched == calendarWidget())
        placeDropDown(*calendarWidget()->window(), QRect(mapToGlobal(QPoint(0, 0)), size()));
    // The popup selects the box's date before it shows; a blank box opens on this month.
    if (event->type() == QEvent::Show && watched == calendarWidget() && isNull()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    // The middle button pastes the X11 selection: into an entry, like any paste.
    if ((watched == lineEdit() || watched == m_typed) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        if (QGuiApplication::clipboard()->supportsSelection())
            pasteEntry(QGuiApplication::clipboard()->text(QClipboard::Selection));
        // Swallowed even when nothing is pasted, so that neither line edit pastes the selection by
        // itself.
        return true;
    }
    // While an entry is typed, this sees every event of the program: what leaves the box
    // without taking its focus reads the entry first.
    if (m_typing && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (widget != this && !isAncestorOf(widget))
                finishTyping(true);
            break;
        case QEvent::ShortcutOverride:
            // A menu or button shortcut runs on the date read, not on the half-typed text.
            if (widget == this) {
                auto* key = static_cast<QKeyEvent*>(event);
                const bool shortcut =
                    (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
                    (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
                // Ctrl+C and other editing keys stay with the entry, and a modifier alone is no
                // shortcut yet.
                if (shortcut && !isModifierKey(key->key()) && !editsTypedText(key))
                    finishTyping(true);
            }
            break;
        case QEvent::Close:
            // The filter runs before the window handles its own closing, so the window already
            // sees the date that was typed.
            if (widget == window())
                finishTyping(true);
            break;
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void BoundDatePicker::showRow() {
    const auto current = m_binding.currentValue();
    // A half-typed entry belongs to the value shown before, so it is dropped and not read into
    // this one.
    if (m_typing)
        finishTyping(false);
    m_binding.showing([&] { setValue(current ? *current : Value::null()); });
}

BoundTimeBox::BoundTimeBox(QWidget* parent) : QLineEdit(parent) {
    // The mask allows digits but doesn't require them, so a half-filled time is possible;
    // timeText() completes it before it goes to the field.
    setInputMask(QStringLiteral("00,00;_"));
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        const bool typed = std::exchange(m_typed, false);
        if (!typed)
            m_binding.edit(Value::text(timeText()));
        else if (!m_binding.userEdit(Value::text(timeText())))
            return;
        emit changed();
    });
}

void BoundTimeBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

QString BoundTimeBox::formatHoursMinutes(double value) {
    // The digits after the point are the minutes as they stand: 7.3 gives 730, so 7 hours and 30
    // minutes, "07,30". Rounding is needed because 0.29 * 100 falls just below 29 in binary and
    // would be cut to 28.
    const double rounded = std::round(value * 100.0);
    const int hours = static_cast<int>(rounded) / 100;
    const int minutes = static_cast<int>(rounded) % 100;
    return QStringLiteral("%1,%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

// Completes what was typed: "7,3" becomes "7,30", as the first digit after the comma is the tens,
// "7," becomes "7,00" and ",5" becomes "0,50". A box without digits gives an empty text, not
// "0,00".
QString BoundTimeBox::timeText() const {
    const QString shown = text();
    const int comma = shown.indexOf(QLatin1Char(','));
    QString hours = (comma < 0 ? shown : shown.left(comma)).trimmed();
    QString minutes = (comma < 0 ? QString() : shown.mid(comma + 1)).trimmed();
    if (hours.isEmpty() && minutes.isEmpty())
        return QString();
    if (hours.isEmpty())
        hours = QStringLiteral("0");
    while (minutes.size() < 2)
        minutes.append(QLatin1Char('0'));
    return hours + QLatin1Char(',') + minutes;
}

void BoundTimeBox::setHoursMinutes(std::optional<double> value) {
    // No value and a negative one both clear the box.
    setText(value && *value >= 0.0 ? formatHoursMinutes(*value) : QString());
}

std::optional<double> BoundTimeBox::hoursMinutes() const {
    const QString text = timeText();
    // An empty box is no time at all, which differs from zero hours.
    if (text.isEmpty())
        return std::nullopt;
    return parseNumber(text);
}

void BoundTimeBox::showRow() {
    const auto current = m_binding.currentValue();
    std::optional<double> number;
    // A field whose value is no number leaves this unset, so the box goes blank.
    if (current && !current->isNull() && !current->isEmpty())
        number = current->toNumber();
    m_binding.showing([&] { setHoursMinutes(number); });
}

} // namespace vantor::ui
