/*
 * Carries out the commands on the article list: deletion, fault marking, the VAT rewrite and the
 * code move, and builds the texts and queries for its card, range and price list prints. Commands
 * report through the notice seam or return a Status, and the window acts on the outcome it gets.
 * Deletion and fault marking work on the list's current row and write their audit row only after
 * the store has succeeded. The two bulk changes each run in one write transaction, so a failure
 * partway keeps nothing. The print helpers change no data; they return strings for the caller to
 * use.
 */
#include "ArticleOperations.h"

#include "ArticleFieldRules.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/ActivityLog.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "ui/BusyPointer.h"
#include "ui/Seam.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

namespace vantor::articles {

namespace {

// Looked up at each call, so no notice goes to a seam kept from earlier.
ui::Seam& seam() { return ui::Seam::current(); }

// Returns nothing on purpose: callers have already stored their change, and their outcome does not
// depend on the audit row. The action texts hold accented letters, hence the UTF-8 conversion.
void writeAudit(DataSource& audit, const char* action) {
    LogEntry entry;
    entry.form = LogForm::Audit;
    entry.action = QString::fromUtf8(action);
    // The command goes on without its row, but the user learns that the audit lacks it.
    if (Status s = LogActivity(audit, entry); !s)
        seam().showNotice(
            QStringLiteral("A művelet naplósora nem írható a regiszt.mdb állományba! (") +
                s.text() + QLatin1Char(')'),
            ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
}

// Makes an SQL text literal. An apostrophe inside the value would end the literal early, so each
// is doubled: O'Neil becomes 'O''Neil'.
QString quotedText(const QString& value) {
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// A bound written into SQL as its numeric value, with a point.
QString sqlNumber(double value) {
    // Whole values below 1e15 fit a long long exactly and are written without point or exponent,
    // so 5.0 gives 5.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    // 17 significant digits are enough to read back the same double.
    return QString::number(value, 'g', 17);
}

// The gross prices the VAT rewrite is about to work out must show in the article window's
// gross box; the first that would not is the refusal.
Status rewrittenGrossPricesShow(Database& betarol) {
    // Runs the same formula as the rewrite's second statement, so it must be changed together with
    // it. It selects on AFA = 27 and therefore sees the raised articles only once the first
    // statement has run.
    RowVisit check;
    check.fields = {QStringLiteral("b")};
    check.visit = [](int, std::span<const Value> values) -> Status {
        // A row whose result is no number, such as one with an empty net price, has nothing to
        // show and passes.
        const std::optional<double> gross = values[0].toNumber();
        if (gross && !articleBoxShows(QStringLiteral("BRUTTO"), *gross))
            return Status(ErrConversion, priceBoxRefusal(QStringLiteral("a bruttó egységár"), *gross));
        return {};
    };
    Status status;
    betarol.openRecordset(
        QStringLiteral("select NETTO * (1 + (AFA / 100)) as b from cikkszám where AFA = 27"), check,
        &status);
    return status;
}

} // namespace

DeletionOutcome deleteCurrentArticle(DataSource& articles, DataSource& audit) {
    // A missing recordset is handled like an empty list: notice, then Close.
    Recordset* set = articles.recordset();
    if (!set || set->recordCount() == 0) {
        seam().showNotice(QStringLiteral("Minden adat törölve vagy nincs saját törzs!"),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        return DeletionOutcome::Close;
    }
    // Levels 0 to 2 get as far as the question; 3 and above are refused, with the level in the
    // notice's title.
    const int level = programValues().PermissionLevel;
    if (level >= 3) {
        seam().showNotice(QStringLiteral("A 'Törlés' funkcióra Önnek nincs jogosultsága!"),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          QStringLiteral("Jogosultság szintje: ") + QString::number(level));
        return DeletionOutcome::Ended;
    }
    if (seam().showNotice(QStringLiteral("Törölhető a kijelölt adat?"), ui::NoticeIcon::None,
                          ui::NoticeButtons::YesNo, QStringLiteral("Cikkszám törlése!")) != ui::NoticeAnswer::Yes)
        return DeletionOutcome::Ended;
    {
        // The inner block limits the busy pointer to the deletion and its audit row; it is gone
        // before the emptied-list notice below.
        ui::BusyPointer busy;
        Status failure;
        const RowToDelete deleted = DeleteShownRow(articles, &failure);
        // Locked is the only result that goes on to the move and the audit row. Every other one
        // ends here with the list position untouched by this function.
        if (deleted != RowToDelete::Locked) {
            // An article another user changed meanwhile is shown as stored, not deleted.
            showFailure(failure);
            return DeletionOutcome::Ended;
        }
        // Steps off the deleted row first, because the count and end tests below decide the
        // outcome from the new position.
        set->moveNext();
        writeAudit(audit, kDeletionAction);
    }
    if (set->recordCount() == 0) {
        seam().showNotice(QStringLiteral("Minden adat törölve! A saját törzs üres!"),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        return DeletionOutcome::Close;
    }
    // Deleting the last of three articles leaves two rows but stands past them, so the window
    // closes without the emptied-list notice.
    return set->eof() ? DeletionOutcome::Close : DeletionOutcome::StayOpen;
}

FaultMarkOutcome toggleFaultMark(Recordset* list, DataSource& audit) {
    ui::showHourglass();
    // A null list takes the same path as a refused edit, so the caller gets Locked for both.
    if (!list || !list->edit()) {
        seam().showNotice(QStringLiteral("Az adat jelenleg zárolt! Próbálja újra!"),
                          ui::NoticeIcon::Critical, ui::NoticeButtons::Ok, QStringLiteral("Adatzárolás"));
        return FaultMarkOutcome::Locked;
    }
    Recordset& articles = *list;
    Value fault;
    articles.field(QStringLiteral("hiba"), &fault);
    // Only a stored numeric 0 counts as unmarked. So 0 becomes 1, while 1, any other number and an
    // empty field become 0 and are reported as Released.
    const bool clear = fault.isNumber() && fault.toNumber() == 0.0;
    const int newValue = clear ? 1 : 0;
    // The first failure is kept: update() runs only when the field took its value, and either
    // failure reaches the one branch below.
    Status stored = articles.setField(QStringLiteral("hiba"), Value::int32(newValue));
    if (stored)
        stored = articles.update();
    if (!stored) {
        // Drops the edit opened above, so the unsaved value does not stay pending on the row.
        articles.cancelEdit();
        seam().showNotice(QStringLiteral("A rekord még nem menthető! Próbálja újra!"),
                          ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                          QStringLiteral("UPDATE hiba! Valószínűleg futtatni kell a TABLFIX programot!"));
        return FaultMarkOutcome::StoreFailed;
    }
    writeAudit(audit, clear ? kFaultMarkAction : kFaultReleaseAction);
    ui::showArrow();
    return clear ? FaultMarkOutcome::Marked : FaultMarkOutcome::Released;
}

// The order matters: raise the rate, check the resulting gross prices, then store them. An article
// at net 100 and 25 % goes to 27 % and gross 127. Articles that stood at 27 % before are
// recalculated too, since the later steps select by rate alone.
Status rewriteVatRates(Database& betarol) {
    if (Status s = betarol.beginTransaction(); !s)
        return s;
    Status s = betarol.execute(QStringLiteral("update cikkszám set AFA = 27 where AFA = 25"));
    if (s)
        s = rewrittenGrossPricesShow(betarol);
    if (s)
        s = betarol.execute(QStringLiteral("update cikkszám set BRUTTO = NETTO * (1 + (AFA / 100)) where AFA = 27"));
    if (s)
        return betarol.commitTransaction();
    // Reached when a statement or the gross check failed; it also takes back the rate change
    // already made.
    betarol.rollbackTransaction();
    return s;
}

Status moveKtCodesToCsk(Recordset& list, int* moved) {
    // Zeroed before anything can fail, so a caller that ignores the status still reads 0 after a
    // failure.
    if (moved)
        *moved = 0;
    // The list's own move to its first row stores a pending edit of the current article.
    if (Status s = list.moveFirst(); !s)
        return s;
    Status status;
    std::unique_ptr<Recordset> rows = list.openRecordset(&status);
    if (!rows)
        return status;
    // Both positions are resolved once, before the transaction starts; a missing field ends the
    // move with no row touched.
    const int ktField = rows->fieldIndex(QStringLiteral("TermékdíjKód"));
    const int cskField = rows->fieldIndex(QStringLiteral("CSKKod"));
    if (ktField < 0 || cskField < 0)
        return Status(ErrItemNotFound, QStringLiteral("A KT kód vagy a CSK kód mezője hiányzik."));
    int count = 0;
    {
        // If the transaction cannot start, its status keeps the loop body from running and commit
        // from being called.
        WriteTransaction transaction(list.database());
        status = transaction.status();
        // The status is part of the loop condition, so the first row that fails ends the walk.
        for (rows->moveFirst(); status && !rows->eof(); rows->moveNext()) {
            Value kt;
            status = rows->field(ktField, &kt);
            if (status)
                status = rows->edit();
            // Both fields change in one edit and are stored by one update. KT "A1" with CSK "B2"
            // ends as CSK "A1" and an empty KT; the old CSK code is not kept.
            if (status)
                status = rows->setField(cskField, Value::text(NullToText(kt).toDisplayText()));
            if (status)
                status = rows->setField(ktField, Value::text(QString()));
            if (status)
                status = rows->update();
            if (!status)
                rows->cancelEdit();
            else
                ++count;
        }
        // Commits only when every row was stored; otherwise the block ends uncommitted and the
        // earlier rows go back with the failed one.
        if (status)
            status = transaction.commit();
    }
    // The walking set is released before the list is read again. The list is requeried after a
    // failure as well, so it shows what is stored.
    rows.reset();
    list.requery();
    if (!status)
        return status;
    list.moveLast();
    list.moveNext();
    if (moved)
        *moved = count;
    return {};
}

std::array<QString, 33> recordCardTexts(const Recordset& article, double today) {
    struct Line {
        const char* caption;
        int position;
    };
    // The order here is the label order: entry 0 fills Label3 and entry 31 fills Label34. The
    // number is the field's position in the list's record source, so a changed column order there
    // would put values under the wrong captions.
    static const Line lines[32] = {
        {"Cikkszám: ", 0},           {"Megnevezés: ", 1},          {"Vámtarifaszám: ", 2},
        {"Mennyiségi egység: ", 3},  {"Tarifális megnevezés: ", 5}, {"Nettó súly: ", 7},
        {"Bruttó súly: ", 26},        {"Árucsoport: ", 9},           {"Érzékeny áru: ", 8},
        {"Nettó ár: ", 10},          {"ÁFA %: ", 11},               {"Bruttó ár: ", 13},
        {"Mennyiség: ", 12},         {"Gyári szám: ", 14},          {"Garancia kezdete: ", 29},
        {"Garancia vége: ", 15},     {"Származás: ", 30},           {"Beszerzési ár: ", 22},
        {"Árrés %: ", 23},           {"Jövedéki adó: ", 16},        {"Fogyasztási adó: ", 17},
        {"Göngyöleg: ", 18},         {"SZJ: ", 19},                 {"Pénznem: ", 20},
        {"Tárgyi adómentes (TAM): ", 21}, {"Árukód: ", 25},         {"Megjegyzés: ", 24},
        {"Különös mennyiség: ", 27}, {"Különös mértékegység 1: ", 28}, {"Különös mértékegység 2: ", 31},
        {"Hibára jelölt: ", 4},      {"Göngyöleg: ", 18},
    };
    std::array<QString, 33> texts;
    for (size_t i = 0; i < 32; ++i) {
        Value value;
        // A field that cannot be read is treated as null, so one bad position does not cost the
        // card its other lines.
        if (!article.field(lines[i].position, &value))
            value = Value::null();
        texts[i] = QString::fromUtf8(lines[i].caption) + value.toDisplayText();
    }
    texts[32] = QStringLiteral("Dátum: ") + formatDate(today);
    return texts;
}

// Blanks go first, then the longest numeric start is taken: "1 2,5" becomes "12,5" and gives 12,
// because the comma stops the reading.
std::optional<double> rangeBound(const std::optional<QString>& answer) {
    if (!answer || answer->isEmpty())
        return std::nullopt;
    std::string digits;
    // Characters outside ASCII become a byte that no test below accepts, so reading stops there.
    for (const QChar c : *answer)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            digits += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    // The longest leading number: sign, digits, one point, digits, an exponent with digits.
    size_t end = 0;
    if (end < digits.size() && (digits[end] == '+' || digits[end] == '-'))
        ++end;
    const size_t mantissa = end;
    while (end < digits.size() && std::isdigit(static_cast<unsigned char>(digits[end])))
        ++end;
    if (end < digits.size() && digits[end] == '.') {
        ++end;
        while (end < digits.size() && std::isdigit(static_cast<unsigned char>(digits[end])))
            ++end;
    }
    // Refuses a text without any digit, such as "-" or ".", while "5." and ".5" pass.
    if (end == mantissa || (end == mantissa + 1 && digits[mantissa] == '.'))
        return std::nullopt;
    // An exponent counts only with digits behind it: "12e" gives 12. The letter d is accepted too
    // and rewritten to e for strtod, so "1d3" gives 1000.
    if (end < digits.size() && (digits[end] == 'e' || digits[end] == 'E' || digits[end] == 'd' || digits[end] == 'D')) {
        size_t exponent = end + 1;
        if (exponent < digits.size() && (digits[exponent] == '+' || digits[exponent] == '-'))
            ++exponent;
        const size_t first = exponent;
        while (exponent < digits.size() && std::isdigit(static_cast<unsigned char>(digits[exponent])))
            ++exponent;
        if (exponent > first) {
            digits[end] = 'e';
            end = exponent;
        }
    }
    const double value = std::strtod(digits.substr(0, end).c_str(), nullptr);
    if (value == 0.0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The bounds are not swapped: 50 and 1 select no article.
QString rangeRecordSource(double start, double end) {
    return QStringLiteral("select * from Cikkszám where Azonosító >= ") + sqlNumber(start) +
           QStringLiteral(" and Azonosító <= ") + sqlNumber(end) + QStringLiteral(" order by azonosító");
}

PriceListSelection priceListSelection(std::optional<MenuFilter> filter, const QString& value, double today) {
    const QString columns = QStringLiteral("select megnevezés, MENNYISEG, NETTO from cikkszám");
    const QString order = QStringLiteral(" order by cikkszám");
    // Without a filter, value and today are unused and the title carries no date.
    if (!filter)
        return {columns + order, QStringLiteral("MINDEN ADAT")};
    QString caption;
    // The switch picks only the title's caption; the column compared comes from menuFilterField,
    // so a new filter needs both.
    switch (*filter) {
    case MenuFilter::ArticleNumber:
        caption = QStringLiteral("Cikkszám: ");
        break;
    case MenuFilter::Name:
        caption = QStringLiteral("Megnevezés: ");
        break;
    case MenuFilter::TariffNumber:
        caption = QStringLiteral("Vámtarifaszám: ");
        break;
    case MenuFilter::Customer:
        caption = QStringLiteral("Vevő: ");
        break;
    }
    // The value is quoted for the SQL only; the title shows it as it was given.
    return {columns + QStringLiteral(" where ") + menuFilterField(*filter) + QStringLiteral(" = ") +
                quotedText(value) + order,
            caption + value + QStringLiteral("     ") + formatDate(today)};
}

} // namespace vantor::articles
