#pragma once

#include "SpreadsheetReader.h"

#include "recordset/Status.h"

#include <QStringList>

#include <vector>

namespace vantor {
class Database;
}

namespace vantor::articles {

// How the columns of a sheet's first row map to fields of Cikkszám: names compared without
// regard to case; the counter Azonosító, repeated names and unknown names are left out.
struct ImportColumns {
    std::vector<int> fieldOfColumn; // the field's position, or -1 for a column left out
    QStringList leftOut;            // the names that are no field's, in column order
    QStringList counters;           // the counter's column, which the table numbers itself
    QStringList repeated;           // a field's name once more
    QStringList missingRequired;    // cikkszám, megnevezés, mennyiségi egység not named
};

// Maps the header row against the table's layout.
ImportColumns mapImportColumns(Database& database, const std::vector<Value>& header);

struct ImportCounts {
    int imported = 0;
    int skipped = 0;
    // Each skipped row, by its row number in the sheet, and why ("4. sor: ...").
    QStringList skippedRows;
    // Each imported row whose article number the table held already ("6. sor: AK-2250").
    QStringList existingNumbers;
};

// Adds each non-empty row after the first as a new article, all in one write transaction. A
// row without an article number, a name or a unit, or with a value that the article window
// would refuse for its field, is skipped, counted and named with the reason. The gross prices
// are worked out from the net prices and the VAT as the article window's save works them out.
// A row whose number the table holds already is imported and named. A failure of the engine
// keeps nothing and is returned.
Status importArticles(Database& database, const Sheet& sheet, const ImportColumns& columns,
                      ImportCounts* counts);

} // namespace vantor::articles
