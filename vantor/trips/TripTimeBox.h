#pragma once

#include "ui/Binder.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"

#include <QLineEdit>

namespace vantor::trips {

// A time-of-day box of the trip register, bound to an hours.minutes field: no input mask, the
// text typed as hours, a comma and the minutes ("10,30", "8,5"). Out of focus it shows the
// field with two decimals ("10,30"); what the user types or code sets becomes the pending
// edit as text, which the record set reads with the decimal comma when it stores the row.
// left() is emitted after the box has lost the focus.
class TripTimeBox : public QLineEdit, public ui::DataBindable {
    Q_OBJECT
public:
    explicit TripTimeBox(QWidget* parent = nullptr);
    void bindDataSource(ui::DataControl* control, const QString& dataField) override;
    // Sets the text as code does (an edit of the bound field).
    void setTimeText(const QString& text);
    // A number as the box shows it out of focus: two decimals with the comma ("10,30").
    static QString formatTime(double value);

signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showRow();
    ui::FieldBinding m_binding;
};

} // namespace vantor::trips
