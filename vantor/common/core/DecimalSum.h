#pragma once

#include <optional>

namespace vantor {

// A total of stored decimal values as their decimal sum: the sum is rounded to the most
// decimals any of its values carries as the program shows it, so that no binary noise reaches
// its text (a hundred values of 19,88 total 1988, never 1988,00000000001).
class DecimalSum {
public:
    void add(double value);
    // The total; 0 when nothing was added.
    double total() const;
    bool empty() const { return m_count == 0; }

    // The decimals a value carries as the program shows it (15 significant digits).
    static int decimalsOf(double value);

private:
    double m_sum = 0;
    double m_carry = 0; // what the additions so far lost to rounding
    int m_decimals = 0;
    long long m_count = 0;
};

} // namespace vantor
