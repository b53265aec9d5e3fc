/*
 * Converts one value to what a column of a given type stores, testing the cases in an order that
 * matters: Boolean fields first, since they turn Null into False, then Null, text fields, emptied
 * controls, dates and finally numbers. The result is written only on success; a failure returns a
 * Status and leaves the target untouched.
 */
#include "Conversion.h"

#include "core/HungarianFormat.h"

#include <cmath>

namespace vantor {

namespace {

Status conversionError(const db::ColumnInfo& column, const Value& value) {
    return Status(ErrConversion, QStringLiteral("Adattípus-eltérés: a(z) %1 mezőbe nem írható: %2")
                                     .arg(column.name, value.toDisplayText()));
}

std::optional<double> numberFrom(const Value& value) {
    if (value.kind() == Value::Kind::Text) {
        // The words are tried before the general number reading, and True counts as -1, so " true
        // " written to a Long field stores -1.
        const QString text = value.asText().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
    }
    return value.toNumber();
}

} // namespace

Status convertForField(const db::ColumnInfo& column, const Value& value, bool fromControl,
                       Value* stored) {
    const bool emptyText = value.kind() == Value::Kind::Text && value.asText().trimmed().isEmpty();
    if (column.type == FieldType::Bool) {
        if (value.isNull() || value.isEmpty() || (emptyText && fromControl)) {
            *stored = Value::boolean(false);
            return {};
        }
        if (value.kind() == Value::Kind::Bool) {
            *stored = value;
            return {};
        }
        const auto number = numberFrom(value);
        if (!number)
            return conversionError(column, value);
        *stored = Value::boolean(*number != 0.0);
        return {};
    }
    // Null passes for every remaining type; column.notNull is not consulted here.
    if (value.isNull()) {
        *stored = Value::null();
        return {};
    }
    // Stands before the emptied-control test, so clearing a text field doesn't store Null. A text
    // that is too long is refused, not cut, and a maxLength of 0 sets no limit.
    if (isTextType(column.type) || column.type == FieldType::Unknown) {
        const QString text = value.toDisplayText();
        if (column.maxLength > 0 && text.size() > column.maxLength)
            return Status(ErrTextTooLong,
                          QStringLiteral("A mező túl kicsi a beírt adat tárolásához: %1 (legfeljebb %2 karakter)")
                              .arg(column.name)
                              .arg(column.maxLength));
        *stored = Value::text(text);
        return {};
    }
    if (emptyText && fromControl) {
        *stored = Value::null();
        return {};
    }
    if (column.type == FieldType::Date) {
        // A Boolean is refused for a date field instead of being taken as a day count.
        const auto serial = value.kind() == Value::Kind::Bool ? std::nullopt : value.toDateSerial();
        if (!serial)
            return conversionError(column, value);
        *stored = Value::date(*serial);
        return {};
    }
    const auto number = numberFrom(value);
    // NaN has to be stopped here: it compares false with both limits below and would reach the
    // integer cast.
    if (!number || std::isnan(*number) || std::isinf(*number))
        return conversionError(column, value);
    switch (column.type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Counter: {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        const double rounded = std::nearbyint(*number);
        const double low = column.type == FieldType::Byte    ? 0
                           : column.type == FieldType::Short ? -32768
                                                             : -2147483648.0;
        const double high = column.type == FieldType::Byte    ? 255
                            : column.type == FieldType::Short ? 32767
                                                              : 2147483647.0;
        // The limits apply to the rounded number and before the cast, which is undefined out of
        // range. For a Byte, 255.4 is stored as 255, while 255.5 rounds to 256 and is refused.
        if (rounded < low || rounded > high)
            return Status(ErrConversion, QStringLiteral("Túlcsordulás: %1").arg(column.name));
        *stored = column.type == FieldType::Long || column.type == FieldType::Counter
                      ? Value::int32(static_cast<int32_t>(rounded))
                      : Value::int16(static_cast<int16_t>(rounded));
        return {};
    }
    // The remaining numeric types keep the double as it is, with no rounding or range check.
    default:
        *stored = Value::real(*number);
        return {};
    }
}

} // namespace vantor
