#pragma once

#include "ui/Binder.h"
#include "ui/BoundControls.h"

#include <QPlainTextEdit>

namespace vantor::ui {

// A text box of several lines with a vertical scroll bar (a memo field): shows the field as
// text; every change of its text, typed or set by code, becomes the pending edit and emits
// changed(), and a typed change begins the edit of the row (FieldBinding::userEdit). Enter
// starts a new line, so a window's default button is not pressed from it.
class BoundMemoBox : public QPlainTextEdit, public DataBindable {
    Q_OBJECT
public:
    explicit BoundMemoBox(QWidget* parent = nullptr);
    void bindDataSource(DataControl* control, const QString& dataField) override;
    const FieldBinding& binding() const { return m_binding; }
    QString text() const { return toPlainText(); }
    // Replaces the whole text as code does (an edit of the bound field when it differs).
    void setText(const QString& text);

signals:
    void changed();

private:
    void showRow();
    FieldBinding m_binding;
    int m_byCode = 0; // setText() is changing the text: not the user's edit
};

} // namespace vantor::ui
