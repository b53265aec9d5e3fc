#include "BoundControls.h"

#include "core/HungarianFormat.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

namespace vantor::ui {

FieldBinding::~FieldBinding() {
    detach();
}

void FieldBinding::bind(DataControl* control, const QString& field, QObject* context,
                        std::function<void()> show) {
    detach();
    if (!control)
        return;
    m_control = control;
    m_field = field;
    m_listener = control->dataSource().addCurrentChangedListener(show);
    QObject::connect(control, &DataControl::detaching, context, [this] { detach(); });
    show();
}

void FieldBinding::detach() {
    if (m_control && m_listener)
        m_control->dataSource().removeListener(m_listener);
    m_listener = 0;
    m_control = nullptr;
}

std::optional<Value> FieldBinding::currentValue() const {
    if (!m_control)
        return std::nullopt;
    const Recordset* set = m_control->dataSource().recordset();
    if (!set || !set->isOpen())
        return std::nullopt;
    Value value;
    if (!set->field(m_field, &value))
        return std::nullopt;
    return value;
}

void FieldBinding::edit(const Value& value) {
    if (m_control && !showing())
        m_control->dataSource().setPendingValue(m_field, value);
}

void FieldBinding::showing(const std::function<void()>& update) {
    ++m_showing;
    update();
    --m_showing;
}

namespace {

QString shownText(const std::optional<Value>& value) {
    return value ? value->toDisplayText() : QString();
}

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
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_binding.edit(Value::text(text));
        emit changed();
    });
}

void BoundTextBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundTextBox::showRow() {
    const QString text = shownText(m_binding.currentValue());
    m_binding.showing([&] { setText(text); });
}

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent) {}

void BoundLabel::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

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
        m_binding.edit(Value::boolean(checked));
        emit changed();
    });
}

void BoundCheckBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundCheckBox::showRow() {
    const bool checked = isTrue(m_binding.currentValue());
    m_binding.showing([&] { setChecked(checked); });
}

BoundComboBox::BoundComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_filling)
            return;
        m_binding.edit(Value::text(text));
        emit changed();
    });
    // Adding items to an empty box makes the first one current; the shown value must not change.
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        if (m_filling++ == 0)
            m_textBeforeFill = currentText();
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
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
    setDateRange(nullDate(), QDate(9999, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    setDate(nullDate());
    m_accepted = nullDate();
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setLocale(hungarian());
        calendar->setFirstDayOfWeek(Qt::Monday);
        calendar->installEventFilter(this);
    }
    connect(this, &QDateEdit::dateChanged, this, &BoundDatePicker::dateEdited);
}

QDate BoundDatePicker::nullDate() {
    return QDate(1753, 1, 1);
}

void BoundDatePicker::bindDataSource(DataControl* control, const QString& dataField) {
    adoptLayoutRange();
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundDatePicker::setEntryRange(const QDate& earliest, const QDate& latest) {
    m_earliest = earliest;
    m_latest = latest;
}

// A layout that narrowed the box's own range meant the entry range: the box itself keeps the
// full range, so that a stored date outside it is shown as it is.
void BoundDatePicker::adoptLayoutRange() {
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

bool BoundDatePicker::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == "earliestDate")
            m_earliest = isoDate(property("earliestDate"));
        else if (name == "latestDate")
            m_latest = isoDate(property("latestDate"));
    }
    return QDateEdit::event(event);
}

bool BoundDatePicker::isNull() const {
    return date() <= nullDate();
}

Value BoundDatePicker::value() const {
    if (isNull())
        return Value::null();
    return Value::date(dateSerial(date()));
}

void BoundDatePicker::setValue(const Value& value) {
    QDate target = nullDate();
    if (!value.isNull() && !value.isEmpty()) {
        if (const auto serial = value.toDateSerial()) {
            const QDate date = dateTimeFromSerial(*serial).date();
            if (date.isValid() && date > nullDate())
                target = date;
        }
    }
    if (m_typing)
        finishTyping(false);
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

bool BoundDatePicker::admits(const QDate& date) const {
    return (!m_earliest.isValid() || date >= m_earliest) &&
           (!m_latest.isValid() || date <= m_latest) && date >= minimumDate() &&
           date <= maximumDate();
}

void BoundDatePicker::dateEdited(const QDate& date) {
    const bool fromUser = !m_byCode && !m_binding.showing();
    if (fromUser && date > nullDate() && !admits(date)) {
        // Stepping, the wheel or the calendar left the entry range: back to the date shown.
        Seam::current().beep();
        const QSignalBlocker blocker(this);
        setDate(m_accepted);
        return;
    }
    m_accepted = date;
    m_binding.edit(value());
    emit changed();
}

QValidator::State BoundDatePicker::validate(QString& input, int& pos) const {
    // A typed text is read only when the entry ends.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void BoundDatePicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_typing) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishTyping(true);
            event->accept();
            return;
        case Qt::Key_Escape:
            finishTyping(false);
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            finishTyping(true);
            event->accept();
            return;
        default:
            typeKey(event);
            return;
        }
    }
    if (key == Qt::Key_Delete) {
        setNull();
        return;
    }
    const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                      key == Qt::Key_PageDown;
    if (step && isNull()) {
        // Stepping a blank box starts from today rather than from the blank minimum.
        const QDate today = QDate::currentDate();
        if (admits(today))
            setDate(today);
        else
            Seam::current().beep();
        return;
    }
    const bool plain = !(event->modifiers() &
                         (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (plain && (key == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint()))) {
        // Typing replaces the shown date; Backspace edits it from its end.
        const QString start = key == Qt::Key_Backspace && !isNull() ? lineEdit()->text()
                                                                    : QString();
        m_typing = true;
        {
            const QSignalBlocker blocker(lineEdit());
            lineEdit()->setText(start);
            lineEdit()->setCursorPosition(int(start.size()));
        }
        typeKey(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// The line edit takes the key as a plain text box; the date edit must not read the half-typed
// text as sections, so its change signals stay blocked until the entry ends.
void BoundDatePicker::typeKey(QKeyEvent* event) {
    const QSignalBlocker blocker(lineEdit());
    QCoreApplication::sendEvent(lineEdit(), event);
    event->accept();
}

void BoundDatePicker::finishTyping(bool read) {
    if (!m_typing)
        return;
    m_typing = false;
    const QString typed = lineEdit()->text().trimmed();
    if (!read) {
        showAccepted();
        return;
    }
    if (typed.isEmpty()) {
        if (isNull()) {
            showAccepted();
        } else {
            setDate(nullDate());
        }
        return;
    }
    QDate typedDate;
    if (const auto serial = parseDate(typed))
        typedDate = dateTimeFromSerial(*serial).date();
    if (!typedDate.isValid() || typedDate <= nullDate() || !admits(typedDate)) {
        Seam::current().beep();
        showAccepted();
        return;
    }
    if (typedDate == date())
        showAccepted();
    else
        setDate(typedDate);
}

void BoundDatePicker::showAccepted() {
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(isNull() ? specialValueText() : textFromDateTime(dateTime()));
}

void BoundDatePicker::focusOutEvent(QFocusEvent* event) {
    finishTyping(true);
    QDateEdit::focusOutEvent(event);
}

void BoundDatePicker::mousePressEvent(QMouseEvent* event) {
    finishTyping(true);
    QDateEdit::mousePressEvent(event);
}

bool BoundDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // The popup selects the box's date before it shows; a blank box opens on this month.
    if (event->type() == QEvent::Show && watched == calendarWidget() && isNull()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

void BoundDatePicker::showRow() {
    const auto current = m_binding.currentValue();
    if (m_typing)
        finishTyping(false);
    m_binding.showing([&] { setValue(current ? *current : Value::null()); });
}

BoundTimeBox::BoundTimeBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("00,00;_"));
    connect(this, &QLineEdit::textChanged, this, [this] {
        m_binding.edit(Value::text(timeText()));
        emit changed();
    });
}

void BoundTimeBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

QString BoundTimeBox::formatHoursMinutes(double value) {
    const double rounded = std::round(value * 100.0);
    const int hours = static_cast<int>(rounded) / 100;
    const int minutes = static_cast<int>(rounded) % 100;
    return QStringLiteral("%1,%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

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
    setText(value && *value >= 0.0 ? formatHoursMinutes(*value) : QString());
}

std::optional<double> BoundTimeBox::hoursMinutes() const {
    const QString text = timeText();
    if (text.isEmpty())
        return std::nullopt;
    return parseNumber(text);
}

void BoundTimeBox::showRow() {
    const auto current = m_binding.currentValue();
    std::optional<double> number;
    if (current && !current->isNull() && !current->isEmpty())
        number = current->toNumber();
    m_binding.showing([&] { setHoursMinutes(number); });
}

} // namespace vantor::ui
