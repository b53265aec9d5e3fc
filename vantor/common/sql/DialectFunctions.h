#pragma once

struct sqlite3;

namespace vantor::sql {

// Registers on a connection what translated statements call: the collation "HU"
// (Hungarian, case-insensitive, accents distinct), the pattern match jet_like(value, pattern)
// with "*" as its only wildcard, and the functions jet_str, jet_year, jet_month, jet_day,
// jet_left, jet_right, jet_trim, jet_ucase, jet_timeserial and jet_format, and the totals
// jet_sum (as sum: Null over no values, whole numbers summed whole) and jet_total (as total:
// 0 over no values, always a real), which give a total of decimal values as their decimal sum
// (DecimalSum). False on failure.
bool registerDialectFunctions(sqlite3* db);

} // namespace vantor::sql
