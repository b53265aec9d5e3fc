#pragma once

#include <QString>

#include <functional>

namespace vantor {

class DataSource;

// The header-click sort of one grid: a click on a column header sorts the data source's set
// by that column's field, a second click on the same column descending, a third ascending
// again. The set's sort string is the only direction state, so a set the window re-reads
// starts ascending. Every tenth click of the grid first closes the set and re-reads the data
// source's record source; when that close fails, the click sorts nothing. The pending edit is
// stored before the rows are read in the new order; a store that fails is told by the layer and
// the click sorts nothing. Other errors are never shown. One instance per grid, kept for the
// whole run (the counter survives reopenings).
class HeaderClickSort {
public:
    // bracketed: the sort string names the field as "[Field]" (article master, fuel invoices).
    explicit HeaderClickSort(bool bracketed = false) : m_bracketed(bracketed) {}

    // One header click on the column bound to field. refreshGrid runs once the sorted set is
    // in place. True when the new order took effect; the first row of it is then current.
    bool click(DataSource& source, const QString& field,
               const std::function<void()>& refreshGrid = {});

    // The clicks counted since the last re-read (0 to 9).
    int counter() const { return m_counter; }
    bool bracketed() const { return m_bracketed; }

private:
    int m_counter = 0;
    bool m_bracketed = false;
};

} // namespace vantor
