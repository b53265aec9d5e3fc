#include "DecimalSum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vantor {

int DecimalSum::decimalsOf(double value) {
    if (!std::isfinite(value) || value == std::floor(value))
        return 0;
    // "d.dddddddddddddde-x": the mantissa's decimals after its trailing zeros, moved by the
    // exponent.
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    *written.ptr = '\0';
    char* exponent = std::strchr(text, 'e');
    if (!exponent)
        return 0;
    const int power = std::atoi(exponent + 1);
    const char* point = std::strchr(text, '.');
    int digits = 0;
    if (point)
        for (const char* c = point + 1; c < exponent; ++c)
            if (*c != '0')
                digits = static_cast<int>(c - point);
    return digits - power > 0 ? digits - power : 0;
}

void DecimalSum::add(double value) {
    if (!std::isfinite(value)) {
        m_sum += value;
        ++m_count;
        return;
    }
    m_decimals = std::max(m_decimals, decimalsOf(value));
    // Neumaier's summation keeps what each addition rounds away.
    const double sum = m_sum + value;
    m_carry += std::fabs(m_sum) >= std::fabs(value) ? (m_sum - sum) + value : (value - sum) + m_sum;
    m_sum = sum;
    ++m_count;
}

double DecimalSum::total() const {
    const double sum = m_sum + m_carry;
    if (!std::isfinite(sum) || m_decimals > 15)
        return sum;
    const double scale = std::pow(10.0, m_decimals);
    const double scaled = sum * scale;
    // Past 2^53 the sum has no finer digits to round away.
    if (std::fabs(scaled) >= 9007199254740992.0)
        return sum;
    return std::round(scaled) / scale;
}

} // namespace vantor
