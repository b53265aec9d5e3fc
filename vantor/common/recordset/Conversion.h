#pragma once

#include "core/Value.h"
#include "db/Schema.h"
#include "recordset/Status.h"

namespace vantor {

// Converts a written value to the type of its field, the way a write stores it: numbers
// from numbers or texts with the decimal comma, dates from dates, day counts or short-date
// texts, Booleans from numbers, "1"/"0" and "True"/"False" (never Null), texts from any
// value up to the field's length. fromControl: the value comes from a bound control, whose
// emptied text stores Null in a field that is not text. Fails with the layer's error.
Status convertForField(const db::ColumnInfo& column, const Value& value, bool fromControl,
                       Value* stored);

} // namespace vantor
