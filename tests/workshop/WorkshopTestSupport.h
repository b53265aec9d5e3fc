#pragma once

#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "db/Connection.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/Window.h"
#include "ui/WindowRegistry.h"

#include <QMainWindow>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantor::workshop::test {

using Fields = vantor::test::RowFields;

using vantor::test::addRow;

using vantor::test::execRaw;

// The open set of a window's data control (nullptr when missing).
inline Recordset* setOf(ui::Window& window, const QString& control) {
    ui::DataControl* data = window.dataControl(control);
    return data ? data->recordset() : nullptr;
}

// A field of the current row of a window's data control, as shown text.
inline QString currentText(ui::Window& window, const QString& control, const QString& field) {
    Recordset* set = setOf(window, control);
    if (!set || !set->hasCurrentRow())
        return QStringLiteral("<no current row>");
    Value value;
    if (!set->field(field, &value).ok())
        return QStringLiteral("<no field>");
    return value.toDisplayText();
}

// The shown texts of one field over every row of a window's data control, in its order.
inline QStringList columnOf(ui::Window& window, const QString& control, const QString& field) {
    QStringList texts;
    Recordset* set = setOf(window, control);
    if (!set)
        return texts;
    const int position = set->fieldIndex(field);
    for (int row = 0; row < set->recordCount(); ++row) {
        Value value;
        (void)set->fieldAt(row, position, &value);
        texts << value.toDisplayText();
    }
    return texts;
}

// A window of another module: an empty frame that its test drives.
class StandInWindow : public ui::Window {
    Q_OBJECT
protected:
    void setupForm(QMainWindow*) override {}
};

class ArticleMasterStandIn : public StandInWindow {
    Q_OBJECT
};

class HelpStandIn : public StandInWindow {
    Q_OBJECT
};

// The vehicle register as far as the workshop sees it: a window of a given width.
class VehicleRegisterStandIn : public ui::Window {
    Q_OBJECT
protected:
    void setupForm(QMainWindow* form) override { form->resize(800, 600); }
};

} // namespace vantor::workshop::test
