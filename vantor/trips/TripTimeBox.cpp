/*
 * Ties a line edit to one bound field. Typing and setTimeText() both turn the text into the
 * field's pending edit, and showRow() brings the field's value back into the box with two
 * decimals.
 */
#include "TripTimeBox.h"

#include "core/HungarianFormat.h"

#include <cmath>

namespace vantor::trips {

TripTimeBox::TripTimeBox(QWidget* parent) : QLineEdit(parent) {
    // textEdited fires for typing only, not for setText(), so showing a row does not make an edit.
    connect(this, &QLineEdit::textEdited, this,
            [this] { (void)m_binding.userEdit(Value::text(text())); });
}

void TripTimeBox::bindDataSource(ui::DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

// The sign becomes brackets: -1.5 gives "($1,50)" and 1.5 gives "1,50".
QString TripTimeBox::formatTime(double value) {
    // "#,##0.00;($#,##0.00)": negative numbers in brackets with the currency sign.
    const QString text = formatFixed(std::fabs(value), 2);
    return value < 0 ? QStringLiteral("($") + text + QLatin1Char(')') : text;
}

void TripTimeBox::setTimeText(const QString& text) {
    setText(text);
    m_binding.edit(Value::text(text));
}

void TripTimeBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit left();
}

void TripTimeBox::showRow() {
    const auto current = m_binding.currentValue();
    QString shown;
    if (current && !current->isNull() && !current->isEmpty()) {
        if (const auto number = current->toNumber())
            shown = formatTime(*number);
        else
            shown = current->toDisplayText();
    }
    m_binding.showing([&] { setText(shown); });
}

} // namespace vantor::trips
