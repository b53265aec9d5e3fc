/*
 * Converts a Value to a number, a date or a text, testing for Null first because only Null gets
 * the default.
 */
#include "Funcs.h"

#include "core/HungarianFormat.h"

namespace vantor {

Value NullToZero(const Value& value) {
    if (value.isNull())
        return Value::int16(0);
    // Answered before toNumber is asked, so an empty text gives neither 0 nor a parsed number.
    if (value.kind() == Value::Kind::Text && value.asText().isEmpty())
        return Value();
    const auto number = value.toNumber();
    return number ? Value::real(*number) : Value();
}

Value NullToToday(const Value& value) {
    if (value.isNull())
        return Value::date(todaySerial());
    if (value.kind() == Value::Kind::Date)
        return value;
    // A Boolean's number serves directly as the day count, without toDateSerial.
    if (value.kind() == Value::Kind::Bool)
        return Value::date(value.asDouble());
    const auto serial = value.toDateSerial();
    return serial ? Value::date(*serial) : Value();
}

Value NullToText(const Value& value) { return Value::text(value.toDisplayText()); }

} // namespace vantor
