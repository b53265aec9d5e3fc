#include "routines/HeaderClickSort.h"

#include "recordset/DataSource.h"

namespace vantor {

namespace {
constexpr int kClicksPerReread = 10;
const QString kDescending = QStringLiteral(" DESC");
} // namespace

bool HeaderClickSort::click(DataSource& source, const QString& field,
                            const std::function<void()>& refreshGrid) {
    if (++m_counter >= kClicksPerReread) {
        m_counter = 0;
        // A set whose pending edit cannot be written is not read again (the user is told); the
        // grid keeps its order.
        if (!source.refresh())
            return false;
    } else if (!source.storePendingEdit()) {
        // What was typed is stored before the sorted set reads the rows, so that a just-typed
        // row sorts by its new values; when it cannot be stored (the user is told), nothing is
        // sorted.
        return false;
    }
    Recordset* set = source.recordset();
    if (!set || field.isEmpty())
        return false;
    const QString sortField = m_bracketed ? QLatin1Char('[') + field + QLatin1Char(']') : field;
    const QString previous = set->sort();
    const QString sort = previous == sortField ? sortField + kDescending : sortField;
    set->setSort(sort);
    Status status;
    std::unique_ptr<Recordset> sorted = set->openRecordset(&status);
    if (!sorted) {
        set->setSort(previous);
        return false;
    }
    sorted->setSort(sort);
    if (!source.setRecordset(std::move(sorted))) {
        set->setSort(previous);
        return false;
    }
    if (refreshGrid)
        refreshGrid();
    return true;
}

} // namespace vantor
