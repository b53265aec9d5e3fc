#pragma once

#include "core/Value.h"
#include "ui/Binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

namespace vantor {
class DataSource;
class PendingEdit;
}

namespace vantor::ui {

class DataControl;

// Begins the data source's edit of its current row for a change the user makes to a bound
// control or a grid cell (DataSource::beginEdit: the row is locked and read again). When the
// row is locked elsewhere or gone, undo() takes the change back, the user is told ("Az adat
// jelenleg zárolt! Próbálja újra!" for a lock) and false comes back.
bool beginUserEdit(DataSource& source, const std::function<void()>& undo);

// Makes a change of the data control's current row that the user asked for other than by
// typing into a bound control (a pick from a list, a value handed back by a window, a command
// that fills fields): the row's edit begins first (beginUserEdit), then apply() sets the bound
// controls as code does. False when the row is locked elsewhere or gone (nothing is applied and
// the user has been told), and when the row read again shows that somebody else stored another
// value in a field that apply() set: that change is taken back, the controls show what is
// stored, the user is told with the layer's text, and with nothing of the user's left pending
// the edit ends and the row's lock goes. The fields apply() changed count as the user's edits.
bool changeForUser(DataControl* control, const std::function<void()>& apply);

// Takes back what a command wrote into the bound controls since `before` was taken, after the
// store that was to follow failed: each field edited since gets its earlier edit again, or
// none, and the controls show it. An edit the failed store dropped stays dropped; with nothing
// left pending the row's edit ends and its lock goes.
void takeBackSince(DataSource& source, const PendingEdit& before);

// Shows in a pick list that the window fills (a plain combo box) the item of the value stored in
// the field it fills, or no item: a pick that was refused or taken back is not left showing.
void showStoredChoice(QComboBox* list, const QString& stored);

// The link of one bound control to a field of its data control's current row: reads the
// field, and turns the control's edits into the data source's pending edit.
class FieldBinding {
public:
    FieldBinding() = default;
    ~FieldBinding();
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    // Binds to a field; show() runs now and after every change of the current row.
    void bind(DataControl* control, const QString& field, QObject* context,
              std::function<void()> show);
    bool isBound() const { return m_control != nullptr; }
    DataControl* control() const { return m_control; }
    const QString& field() const { return m_field; }
    // The value to show: the pending edit of the field where there is one, else the field of
    // the current row (of the new row while adding); nullopt with neither.
    std::optional<Value> currentValue() const;
    // An edit of the control by code: becomes the pending edit as a value the program computed
    // (DataSource::setComputedValue), unless the control is showing a row; the row is locked
    // when the edit is written. A change the user asked for confirms it.
    void edit(const Value& value);
    // An edit of the control by the user: becomes the pending edit and begins the edit of the
    // row (beginUserEdit). False when that is refused: the pending edit of the field is as it
    // was, the control shows it (or the row) again and the user has been told. False also when
    // the row read again shows that somebody else stored another value in the field: the edit
    // of the field is dropped and the control shows what is stored, as changeForUser() does.
    bool userEdit(const Value& value);
    // The user confirmed the control's last edit (a pick that signals after the change): as
    // userEdit() for the value already in the pending edit.
    bool confirmUserEdit();
    // True while the control is being set from the row (its signals are then not edits).
    bool showing() const { return m_showing > 0; }
    // Runs a display update as "showing".
    void showing(const std::function<void()>& update);

private:
    void detach();

    QPointer<DataControl> m_control;
    QString m_field;
    std::function<void()> m_show;
    int m_listener = 0;
    int m_pendingListener = 0;
    int m_showing = 0;
    bool m_editing = false;            // the control's own edit is becoming the pending edit
    bool m_beginning = false;          // the row's edit is beginning: the control keeps its text
    bool m_unconfirmed = false;        // edit() ran and no user's edit has confirmed it yet
    std::optional<Value> m_beforeEdit; // the field's pending value before that edit
};

// A text box: shows the field as text (numbers with the decimal comma, dates in the short date
// form, Null as empty); every change of its text (typed, set by code or by a row move) emits
// changed(); typed and code-set text becomes the pending edit.
class BoundTextBox : public QLineEdit, public DataBindable {
    Q_OBJECT
public:
    explicit BoundTextBox(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    const FieldBinding& binding() const { return m_binding; }

signals:
    void changed();

private:
    void showRow();
    FieldBinding m_binding;
    bool m_typed = false; // the text change under way is the user's
};

// A label: shows the field as its caption. setCaption() by code becomes the pending edit
// ("1" stores True in a Boolean field); a change of the caption emits changed().
class BoundLabel : public QLabel, public DataBindable {
    Q_OBJECT
public:
    explicit BoundLabel(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    QString caption() const { return text(); }
    // Sets the caption as code does (an edit of the bound field when it differs).
    void setCaption(const QString& caption);

signals:
    void changed();

private:
    void showRow();
    FieldBinding m_binding;
};

// A check box: True ticked, False and Null empty; ticking stores True, clearing False.
class BoundCheckBox : public QCheckBox, public DataBindable {
    Q_OBJECT
public:
    explicit BoundCheckBox(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;

signals:
    void changed();

protected:
    void nextCheckState() override;

private:
    void showRow();
    FieldBinding m_binding;
    bool m_clicked = false; // the toggle under way is the user's
};

// A combo box whose list the window fills: shows the field as its text; a typed or picked text,
// or one set with setText(), becomes the pending edit. Filling the list keeps the shown text.
class BoundComboBox : public QComboBox, public DataBindable {
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    QString text() const { return currentText(); }
    // Sets the text as code does: the edit text of an editable box, else the matching item.
    void setText(const QString& text);

signals:
    void changed();

private:
    void showRow();
    void showText(const QString& text);
    FieldBinding m_binding;
    int m_filling = 0;
    QString m_textBeforeFill;
    bool m_typed = false; // the text change under way was typed by the user
};

// A date picker with a visible Null state (a blank box): shows the field's date as stored, in
// the short date form "2026.01.20."; a chosen date becomes the pending edit; Delete empties it
// (Null). Typing or pasting starts a fresh entry, held apart from the date, that Enter, Tab,
// Shift+Tab, a click elsewhere or any other way of leaving the box reads ("2026.01.20.",
// "2026. 01. 20.", "2026.1.20"; an emptied text is Null) and Esc drops; a text that is no date,
// or a date outside the entry range, beeps and leaves the box as it was. Tab always leaves the
// box. The entry range comes from the layout's "earliestDate" and "latestDate" (ISO dates); a
// stored date outside it is shown and kept until the user changes it. An empty picker's
// calendar opens on today's month.
class BoundDatePicker : public QDateEdit, public DataBindable {
    Q_OBJECT
public:
    explicit BoundDatePicker(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    bool isNull() const;
    // The date, or Null.
    Value value() const;
    // Sets a date (a date value, a day count or a short-date text) or Null, as code does; code
    // may set a date outside the entry range. A typed entry is dropped.
    void setValue(const Value& value);
    void setNull() { setValue(Value::null()); }
    // The parts of the date; 0 when Null.
    int year() const;
    int month() const;
    int day() const;
    // The dates the user may enter; an invalid bound leaves that side open.
    void setEntryRange(const QDate& earliest, const QDate& latest);
    QDate earliestEntry() const { return m_earliest; }
    QDate latestEntry() const { return m_latest; }
    // True while a typed text waits for the key or the leave that reads it.
    bool isTyping() const { return m_typing; }
    // The date shown when the box is Null: the minimum, displayed blank.
    static QDate nullDate();

signals:
    void changed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showRow();
    void dateEdited(const QDate& date);
    bool admits(const QDate& date) const;
    void adoptLayoutRange();
    void startTyping(const QString& start);
    // A pasted text, on one line, goes into the entry (a fresh one when none is typed).
    void pasteEntry(const QString& text);
    void typeKey(QEvent* event);
    void finishTyping(bool read);
    FieldBinding m_binding;
    QDate m_earliest;
    QDate m_latest;
    QDate m_accepted;
    // The typed entry: a plain line edit over the date's own, so that the date edit never
    // holds a half-typed text.
    QLineEdit* m_typed = nullptr;
    bool m_typing = false;
    bool m_forwarding = false;
    int m_byCode = 0;
};

// The masked time box "óra,perc": shows an hours.minutes number as "10,30" (Null blank); the
// typed text becomes the pending edit as "h,mm" (an empty box stores Null).
class BoundTimeBox : public QLineEdit, public DataBindable {
    Q_OBJECT
public:
    explicit BoundTimeBox(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    // The text as it is stored: "" when blank, else "h,mm" ("9,3_" reads as "9,30").
    QString timeText() const;
    // Shows an hours.minutes number ("10,30"), or blank for nullopt; as code does.
    void setHoursMinutes(std::optional<double> value);
    // The typed time as hours.minutes, nullopt when blank.
    std::optional<double> hoursMinutes() const;
    // "óra,perc" text of an hours.minutes number: 10.3 gives "10,30", 9.05 "09,05".
    static QString formatHoursMinutes(double value);

signals:
    void changed();

private:
    void showRow();
    FieldBinding m_binding;
    bool m_typed = false; // the text change under way is the user's
};

} // namespace vantor::ui
