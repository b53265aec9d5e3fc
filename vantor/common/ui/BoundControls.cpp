#include "BoundControls.h"

#include "core/HungarianFormat.h"
#include "ui/DataControl.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QKeyEvent>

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

BoundDatePicker::BoundDatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy. MM. dd."));
    setCalendarPopup(true);
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" "));
    setDate(nullDate());
    connect(this, &QDateEdit::dateChanged, this, [this] {
        m_binding.edit(value());
        emit changed();
    });
}

QDate BoundDatePicker::nullDate() {
    return QDate(1753, 1, 1);
}

void BoundDatePicker::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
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
    setDate(target);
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

void BoundDatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        setNull();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void BoundDatePicker::mousePressEvent(QMouseEvent* event) {
    // A Null date opens the calendar on this month rather than on the blank minimum.
    if (isNull() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    QDateEdit::mousePressEvent(event);
}

void BoundDatePicker::showRow() {
    const auto current = m_binding.currentValue();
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
