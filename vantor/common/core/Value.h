#pragma once

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

namespace vantor {

// The declared type of a table column, as the table definitions write it.
enum class FieldType { Text, Memo, Byte, Short, Long, Counter, Single, Double, Currency, Date, Bool, Unknown };

// True for the whole-number types (Byte, Short, Long, Counter).
bool isWholeNumberType(FieldType type);
// True for every numeric type, whole or decimal.
bool isNumericType(FieldType type);
// True for Text and Memo.
bool isTextType(FieldType type);

// A date with time of day: days since 30 December 1899, the time of day as the fraction.
struct DateTime {
    double serial = 0.0;
    friend bool operator==(DateTime a, DateTime b) { return a.serial == b.serial; }
};

// The program's variant value: Empty (no value yet), Null (an empty field), a 16-bit or
// 32-bit whole number, a double, a date, a Boolean or a text.
class Value {
public:
    enum class Kind { Empty, Null, Int16, Int32, Double, Date, Bool, Text };

    Value() = default;
    static Value null() { return Value(NullTag{}); }
    static Value int16(int16_t v) { return Value(Storage(std::in_place_index<2>, v)); }
    static Value int32(int32_t v) { return Value(Storage(std::in_place_index<3>, v)); }
    static Value real(double v) { return Value(Storage(std::in_place_index<4>, v)); }
    static Value date(double serial) { return Value(Storage(std::in_place_index<5>, DateTime{serial})); }
    static Value boolean(bool v) { return Value(Storage(std::in_place_index<6>, v)); }
    static Value text(QString v) { return Value(Storage(std::in_place_index<7>, std::move(v))); }

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const;

    // The raw payloads; callers check kind() first.
    int32_t asInt() const;
    double asDouble() const;
    double asDateSerial() const { return std::get<5>(m_v).serial; }
    bool asBool() const { return std::get<6>(m_v); }
    const QString& asText() const { return std::get<7>(m_v); }

    // The value as a number the way arithmetic sees it: Empty 0, True -1, dates their serial;
    // a text that reads as a Hungarian number (decimal comma) gives that number.
    std::optional<double> toNumber() const;
    // The value as a date serial: numbers as day counts, texts in the regional date form.
    std::optional<double> toDateSerial() const;
    // The value as shown text: numbers with a decimal comma and no trailing zeros, dates in
    // the regional short date form (with the time when not midnight), "True"/"False".
    // Null and Empty give the empty text.
    QString toDisplayText() const;

    friend bool operator==(const Value& a, const Value& b) { return a.m_v == b.m_v; }

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    using Storage = std::variant<std::monostate, NullTag, int16_t, int32_t, double, DateTime, bool, QString>;
    explicit Value(NullTag) : m_v(std::in_place_index<1>) {}
    explicit Value(Storage v) : m_v(std::move(v)) {}
    Storage m_v;
};

// Prints a value for test failure messages.
void PrintTo(const Value& value, std::ostream* os);

} // namespace vantor
