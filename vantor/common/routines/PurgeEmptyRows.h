#pragma once

#include "recordset/Status.h"
#include "ui/Seam.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vantor {

class Database;
class DataSource;
class Recordset;

// The question of the full check that exit commands offer.
inline const QString kFullCheckQuestion = QStringLiteral("Kéri az adatok teljes ellenőrzését?");

// Which names count as missing.
enum class MissingName {
    EmptyText,       // only the empty text; a Null name is a name and its row stays
    NullOrEmptyText, // Null or the empty text
};

// One window's full check.
struct PurgeEmptyRowsOptions {
    // A row is nameless when any of these fields is missing (the countries master: code, name).
    QStringList nameFields{};
    MissingName missing = MissingName::EmptyText;
    // Lock each nameless row before deleting it; a row that cannot be locked stays, with a beep.
    bool lockBeforeDelete = false;
    // Ask kFullCheckQuestion (Yes/No) first; false: check at once (the countries master).
    bool ask = true;
    QString title{};
    ui::NoticeIcon icon = ui::NoticeIcon::Question;
    // Told (0, total) before the walk starts and (n, total) after each row examined.
    std::function<void(int examined, int total)> progress{};
    // Called on each row that stays (the customers master renumbers missing keys there).
    std::function<void(Recordset& set)> keptRow{};
    // When given, the check deletes this table's nameless rows by statements in one write
    // transaction (deleteNamelessRows) and then reads the data source again, instead of
    // walking it: progress goes from (0, total) to (total, total) in one step, keptRow is not
    // called, and a failure of the transaction is shown and deletes nothing.
    QString table{};
};

// What PurgeEmptyRows did.
enum class PurgeResult {
    NoRows,         // the data source has no row: nothing asked
    Declined,       // any answer but Yes
    Checked,        // every row examined
    FirstRowFailed, // the first row could not be reached: nothing deleted (status says why)
};

// The result of a full check, the number of rows it deleted and, on a failure, why.
struct PurgeOutcome {
    PurgeResult result = PurgeResult::NoRows;
    int deleted = 0;
    Status status{};
};

// The full check of an exit command: when the data source has rows, asks (as the options
// say) and on Yes walks every row from the first, deleting the nameless ones that are still as
// the walk read them when locked (another user's change keeps a row). Errors on single
// rows are skipped and the walk goes on. The hourglass shows during the walk, the arrow after.
PurgeOutcome PurgeEmptyRows(DataSource& source, const PurgeEmptyRowsOptions& options);

// An SQL condition on a table's rows, true where any of the options' name fields is missing
// under their rule (the empty text compared exactly, not under the Hungarian collation).
QString namelessCondition(const PurgeEmptyRowsOptions& options);

// Deletes a table's nameless rows (options.nameFields, options.missing) in one pass, inside
// the caller's write transaction when one is open. A row that another holder has locked
// stays, with a beep each when the options lock before deleting. *deleted counts the rows gone.
Status deleteNamelessRows(Database& database, const QString& table,
                          const PurgeEmptyRowsOptions& options, int* deleted);

// The row ids that an SQL query of the file gives in its first column, in its order.
Status queryRowIds(const Database& database, const QString& query, std::vector<long long>* rowIds);

} // namespace vantor
