#include "WorkshopSupport.h"

#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "core/HungarianFormat.h"
#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace vantor::workshop {

namespace {

class EnterPresses : public QObject {
public:
    EnterPresses(QWidget* box, QAbstractButton* button) : QObject(box), m_button(button) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_button) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

Recordset* openSet(ui::DataControl* control) {
    Recordset* set = control ? control->recordset() : nullptr;
    return set && set->isOpen() ? set : nullptr;
}

bool hasCurrentRow(ui::DataControl* control) {
    Recordset* set = openSet(control);
    return set && set->recordCount() > 0 && set->hasCurrentRow();
}

Status storePendingEdit(DataSource& source) {
    Recordset* set = source.recordset();
    if (!set || !set->isOpen() || !source.hasPendingEdit() || !set->hasCurrentRow())
        return {};
    if (set->editMode() == Recordset::EditMode::None)
        if (Status s = set->edit(); !s)
            return s;
    return set->update();
}

Value currentField(ui::DataControl* control, const QString& field) {
    Recordset* set = openSet(control);
    Value value = Value::null();
    if (!set || !set->hasCurrentRow() || !set->field(field, &value))
        return Value::null();
    return value;
}

QString sqlText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

void logAction(ui::DataControl* log, const QString& formName, const QString& action,
               const Value& key, bool beepOnFailure) {
    LogEntry entry;
    entry.action = action;
    entry.formName = formName;
    entry.key = key;
    entry.source = QStringLiteral("Vantor");
    entry.beepOnFailure = beepOnFailure;
    if (log && openSet(log)) {
        (void)LogActivity(log->dataSource(), entry);
        return;
    }
    // The window has closed its log already (a command that ended in the exit): a log of
    // its own writes the row.
    DataSource own(QStringLiteral("RegisztData"));
    if (openActivityLog(own))
        (void)LogActivity(own, entry);
    else if (beepOnFailure)
        ui::Seam::current().beep();
}

void pressOnEnter(QWidget* box, QAbstractButton* button) {
    if (box && button)
        box->installEventFilter(new EnterPresses(box, button));
}

void showRunning(QAbstractButton* button, bool running) {
    if (button)
        ui::setBackColor(button, running ? QColor(0, 255, 0) : QColor(255, 255, 255));
}

QString todayText() {
    return formatDate(todaySerial());
}

} // namespace vantor::workshop
