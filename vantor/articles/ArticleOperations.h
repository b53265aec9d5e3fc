#pragma once

#include "ArticleFilters.h"
#include "recordset/Status.h"

#include <QString>

#include <array>
#include <optional>

namespace vantor {
class Database;
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::articles {

// Action texts of the article master's audit rows in regiszt.mdb.
inline constexpr const char* kDeletionAction = "Cikkszám törlése (saját törzs)";
inline constexpr const char* kFaultMarkAction = "Cikkszám hibára jelölés (saját törzs)";
inline constexpr const char* kFaultReleaseAction = "Cikkszám hibás jelölés feloldás (saját törzs)";

// What "Törlés" leaves the window to do.
enum class DeletionOutcome {
    Ended,     // refused, answered No or failed: the window stays as it was
    StayOpen,  // deleted; the article after it is current
    Close,     // the list was empty, or is now past its end or empty: the window closes
};

// "Törlés" on the current article of the list: the empty-list notice, the permission test,
// the question, the deletion with its move to the next article and its audit row, and the
// notices of an emptied list. A deletion that fails is shown and writes no audit row; an audit
// row that cannot be written is reported and the deletion stands.
DeletionOutcome deleteCurrentArticle(DataSource& articles, DataSource& audit);

// What "Hibára jelölés" did.
enum class FaultMarkOutcome { Marked, Released, Locked, StoreFailed };

// "Hibára jelölés" on the current article: locks it, turns `hiba` 0 into 1 and anything else
// (an empty field too) into 0, stores the row and only then writes the audit row. A lock held
// elsewhere, or no current article, and a store that fails are reported; neither writes an
// audit row, and a failed store leaves the row as it was. An audit row that cannot be written
// is reported; the mark stands.
FaultMarkOutcome toggleFaultMark(Recordset* articles, DataSource& audit);

// The VAT rewrite's two statements over the whole article table, in one write transaction:
// 25 % becomes 27 %, then every 27 % article's gross price is computed from its net price.
// When either fails, or a gross price would not show in the article window's gross box,
// nothing changes and the failure is returned.
Status rewriteVatRates(Database& betarol);

// The KT-to-CSK move over the rows of the list, in its order: each article's KT code goes into
// its CSK code (an empty KT code empties the CSK code) and the KT code is emptied. The rows are
// walked on a set of their own, so the window's boxes do not follow every row, and stored in
// one write transaction. A pending edit of the current article is stored first. On success the
// list is read again and left standing past its last row; when any row cannot be stored (it
// is locked elsewhere, say) every moved row is rolled back, the list is read again and the
// failure returned. Returns the rows moved through *moved.
Status moveKtCodesToCsk(Recordset& list, int* moved = nullptr);

// The 33 texts of a record card, for the card page's labels Label3 to Label35 in that order:
// each a fixed caption followed by a field of the current article read by its position, and
// the date of `today` (a date serial) last.
std::array<QString, 33> recordCardTexts(const Recordset& article, double today);

// The numeric value of a range answer: the number at its start (a point the only decimal
// separator, blanks ignored, reading stops at the first character that cannot continue it).
// nullopt for a refused answer: a cancel, an empty text, a value of 0 or one that is not finite.
std::optional<double> rangeBound(const std::optional<QString>& answer);
// The list's record source of a range print: the articles whose Azonosító lies between the
// two bounds, both included, in ascending Azonosító order.
QString rangeRecordSource(double start, double end);

struct PriceListSelection {
    QString recordSource;
    QString title;
};
// The price list's rows and title for the menu filter that carries the check mark (none: every
// article) and the value it took; `today` is a date serial.
PriceListSelection priceListSelection(std::optional<MenuFilter> filter, const QString& value, double today);

} // namespace vantor::articles
