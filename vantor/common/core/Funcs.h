#pragma once

#include "core/Value.h"

namespace vantor {

// A Null value gives the whole number 0; anything else its number (texts with the decimal
// comma, True -1, dates their day count, Empty 0); a value that is no number gives Empty.
Value NullToZero(const Value& value);
// A Null value gives today's date at midnight; anything else its date (texts in the short
// date form, numbers as day counts, dates with their time); a value that is no date gives Empty.
Value NullToToday(const Value& value);
// A Null value gives the empty text; anything else its text (numbers with the decimal comma
// and no trailing zeros, dates in the short date form, "True"/"False", Empty "").
Value NullToText(const Value& value);

} // namespace vantor
