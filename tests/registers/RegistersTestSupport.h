#pragma once

#include "RawSql.h"

#include "recordset/Database.h"
#include "recordset/DataSource.h"
#include "ui/DataControl.h"
#include "ui/Window.h"

#include <QString>

#include <gtest/gtest.h>

namespace vantor::registers::test {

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

} // namespace vantor::registers::test
