/*
 * Turns the variant value into numbers, date serials and shown text. The raw readers take the
 * payload by its position in the variant, while the conversions choose a rule for each kind and
 * leave texts to the regional parsers. In both conversions to a number Empty counts as 0 and Null
 * gives no result.
 */
#include "Value.h"

#include "HungarianFormat.h"

#include <ostream>

namespace vantor {

bool isWholeNumberType(FieldType type) {
    return type == FieldType::Byte || type == FieldType::Short || type == FieldType::Long ||
           type == FieldType::Counter;
}

bool isNumericType(FieldType type) {
    return isWholeNumberType(type) || type == FieldType::Single || type == FieldType::Double ||
           type == FieldType::Currency;
}

bool isTextType(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

bool Value::isNumber() const {
    const Kind k = kind();
    return k == Kind::Int16 || k == Kind::Int32 || k == Kind::Double;
}

// Other kinds go through asDouble() and are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The
// value must fit 32 bits, as the cast is undefined outside them.
int32_t Value::asInt() const {
    switch (kind()) {
    case Kind::Int16:
        // The index relies on Storage listing its types in the order of Kind; a new kind needs the
        // same place in both.
        return std::get<2>(m_v);
    case Kind::Int32:
        return std::get<3>(m_v);
    default:
        return static_cast<int32_t>(asDouble());
    }
}

double Value::asDouble() const {
    switch (kind()) {
    case Kind::Int16:
        return std::get<2>(m_v);
    case Kind::Int32:
        return std::get<3>(m_v);
    case Kind::Double:
        return std::get<4>(m_v);
    case Kind::Date:
        return std::get<5>(m_v).serial;
    case Kind::Bool:
        return std::get<6>(m_v) ? -1.0 : 0.0;
    default:
        return 0.0;
    }
}

std::optional<double> Value::toNumber() const {
    switch (kind()) {
    case Kind::Empty:
        return 0.0;
    case Kind::Null:
        return std::nullopt;
    case Kind::Text:
        return parseNumber(asText());
    default:
        return asDouble();
    }
}

std::optional<double> Value::toDateSerial() const {
    switch (kind()) {
    case Kind::Empty:
        return 0.0;
    case Kind::Null:
    // A Boolean is no date, although toNumber() reads it as -1 or 0.
    case Kind::Bool:
        return std::nullopt;
    case Kind::Text:
        return parseDate(asText());
    default:
        return asDouble();
    }
}

QString Value::toDisplayText() const {
    switch (kind()) {
    case Kind::Empty:
    case Kind::Null:
        return QString();
    case Kind::Text:
        return asText();
    case Kind::Bool:
        return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
        return formatDate(asDateSerial());
    // Whole numbers pass through double without loss, since it holds every 32-bit integer exactly.
    default:
        return formatNumber(asDouble());
    }
}

void PrintTo(const Value& value, std::ostream* os) {
    // The kind indexes this array, so the names must keep the order of Kind.
    static const char* const names[] = {"Empty", "Null", "Int16", "Int32",
                                        "Double", "Date", "Bool", "Text"};
    *os << names[static_cast<int>(value.kind())] << "(" << value.toDisplayText().toStdString()
        << ")";
}

} // namespace vantor
