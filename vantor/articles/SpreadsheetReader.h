#pragma once

#include "core/Value.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantor::articles {

// The first sheet of a workbook: its rows from the first, each a list of cells (Null for an
// empty cell; numbers, Booleans and texts as the file holds them; dates of an .xls as their
// day count).
struct Sheet {
    std::vector<std::vector<Value>> rows;
    // Cells holding data beyond the column limit, which are not read.
    int cellsLeftOut = 0;
};

// The limits a workbook must keep, so that a hostile or damaged file cannot exhaust memory
// or time: the file's size, a part's unpacked size, the rows, the columns and a cell's text.
// An .xlsx's cells beyond maxColumns are left out and counted (a stray cell far to the right
// does not spoil the sheet); an .xls, which cannot hold more columns, is refused.
struct SheetLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    qint64 maxPartBytes = 64LL * 1024 * 1024;
    int maxRows = 100000;
    int maxColumns = 256;
    int maxTextLength = 32767;
    int maxSharedStrings = 1000000;
};

// Reads the first sheet of an .xlsx (Office Open XML) or an .xls (BIFF) workbook, chosen by
// the file's extension. nullopt with *error, a sentence for the user, when the file cannot be
// read, is damaged or breaks a limit.
std::optional<Sheet> readSpreadsheet(const QString& path, QString* error,
                                     const SheetLimits& limits = SheetLimits());

} // namespace vantor::articles
