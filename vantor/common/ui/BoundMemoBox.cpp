/*
 * Carries text between a memo box and its bound field in both directions. Typed text and text from
 * setText() meet in the textChanged handler, which hands them to the binding and stays silent when
 * userEdit() returns false. showRow() brings the row's value back.
 */
#include "BoundMemoBox.h"

#include "ui/DataControl.h"

namespace vantor::ui {

BoundMemoBox::BoundMemoBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_byCode)
            m_binding.edit(Value::text(toPlainText()));
        else if (!m_binding.userEdit(Value::text(toPlainText())))
            return;
        emit changed();
    });
}

void BoundMemoBox::bindDataSource(DataControl* control, const QString& dataField) {
    m_binding.bind(control, dataField, this, [this] { showRow(); });
}

void BoundMemoBox::setText(const QString& text) {
    if (text == toPlainText())
        return;
    // A count, not a flag: a changed() handler may call setText() again without unmarking the
    // outer call.
    ++m_byCode;
    setPlainText(text);
    --m_byCode;
}

void BoundMemoBox::showRow() {
    const std::optional<Value> value = m_binding.currentValue();
    const QString text = value ? value->toDisplayText() : QString();
    if (text == toPlainText())
        return;
    m_binding.showing([&] { setPlainText(text); });
}

} // namespace vantor::ui
