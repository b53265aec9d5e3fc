#pragma once

#include <QByteArray>

#include <functional>

namespace vantor {

class DataSource;

// How one window's "OK" / "Mentés" command stores the row its bound controls edit.
struct CommitBoundEditOptions {
    // Runs instead when the set has no row (the window's new-row command); empty: nothing runs.
    std::function<void()> newRowCommand{};
    // The vehicle register's rule: with no row, or with no current row, beep and stop.
    bool beepWithoutRow = false;
    // The article master's order of the storing moves: to the first and then the last row.
    bool firstThenLast = false;
    // The bound controls and grids are told only of the row returned to, not of the first and
    // the last row the storing moves pass.
    bool quietMoves = false;
    // Runs after the storing moves, before the return to the remembered row (a grid refresh).
    std::function<void()> afterMoves{};
};

// What CommitBoundEdit did.
enum class CommitResult {
    Stored,       // the edit is stored and the remembered row is current again
    NoRow,        // the set had no row: the new-row command ran, or nothing (see options)
    NoCurrentRow, // beepWithoutRow: no current row, a beep and nothing else
    ReturnFailed, // stored, but the remembered row is gone: a beep, the last row is current
    StoreFailed,  // the pending edit could not be written: shown, the row stays as it was
};

// Stores the pending edit of a data source's bound controls: remembers the current row in
// rememberedPosition (after moving to the last row when no row is current), moves to the last
// and then the first row, which writes the edit, and returns to the remembered row. When the
// return fails it beeps and moves to the last row.
CommitResult CommitBoundEdit(DataSource& source, QByteArray& rememberedPosition,
                             const CommitBoundEditOptions& options = {});

} // namespace vantor
