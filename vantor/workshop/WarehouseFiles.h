#pragma once

#include <functional>

namespace vantor::ui {
class DataControl;
} // namespace vantor::ui

namespace vantor::workshop {

// How the withdrawals of the sibling warehouse products were found.
enum class WarehouseRead {
    NoFolder, // neither folder is set: the warning has been shown
    Empty,    // a withdrawal table holds no row: the message has been shown
    Read,     // the data source holds the withdrawals (none when the file could not be read)
};

// Points a withdrawal data source at KIVET of the sibling warehouse files in KIDATUM order:
// DokmarPath + "\Dokmar.nlb" first (a failed read beeps), then VoltrinPath + "\Voltrin.NLB"
// when that folder is set, else the same file again (a failed read is silent). An empty table
// ends the reading with its message before the next file is read. A missing file is never
// created: it counts as a failed read. afterRead runs after each read (the grid redraws).
WarehouseRead readWarehouseWithdrawals(ui::DataControl* withdrawals,
                                       const std::function<void()>& afterRead);

} // namespace vantor::workshop
