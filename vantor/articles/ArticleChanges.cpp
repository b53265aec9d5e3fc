/*
 * Counts and changes articles in the Cikkszám table with SQL run directly on the connection. The
 * three change functions supply an assignment, a condition and values, and runChange() carries
 * them out in one transaction under row locks. unshownGrossOfNetChange() works out the gross
 * prices of a net price change without writing, so a caller can ask it before calling
 * changeNetPrice(). Failures of the engine come back as ErrEngine with the engine's message.
 */
#include "ArticleChanges.h"

#include "ArticleFieldRules.h"

#include "db/Schema.h"
#include "recordset/Database.h"

namespace vantor::articles {

namespace {

const QString kArticleFile = QStringLiteral("betarol.mdb");
const QString kArticleTable = QStringLiteral("Cikkszám");

QString quoted(const QString& name) {
    return db::quoteIdentifier(name);
}

Status engineFailure(const db::DbError& error) {
    return Status(ErrEngine, error.message);
}

} // namespace

std::shared_ptr<Database> openArticleFile(Status* status) {
    return Database::open(kArticleFile, status);
}

// A field name cannot be bound as a parameter, so it is quoted into the statement, while the key
// is bound. A count yields one row even when nothing matches, so a step without a row is a failure
// and not a count of 0.
long long countArticles(Database& database, const QString& field, const QString& key,
                        Status* status) {
    db::DbError error;
    db::Statement count =
        database.connection().prepare(QStringLiteral("SELECT count(*) FROM \"Cikkszám\" WHERE ") +
                                          quoted(field) + QStringLiteral(" = ? COLLATE HU"),
                                      &error);
    if (!count.valid()) {
        *status = engineFailure(error);
        return -1;
    }
    count.bind(1, Value::text(key));
    if (count.step() != db::Statement::Step::Row) {
        *status = engineFailure(count.error());
        return -1;
    }
    *status = {};
    return count.columnInt64(0);
}

// The condition and the assignments share one parameter list, which works because they refer to it
// by number: a condition using ?2 means the same value in the lock call and in the UPDATE.
// *changed is 0 from the start and gets the row count after the commit succeeds, so a failed
// change reports 0.
Status runChange(Database& database, const QString& assignments, const QString& where,
                 const std::vector<Value>& params, int* changed) {
    if (changed)
        *changed = 0;
    WriteTransaction transaction(database.shared_from_this());
    if (!transaction.status())
        return transaction.status();
    // The locks come before the UPDATE, so a row held elsewhere stops the change while nothing is
    // written yet.
    if (Status s = database.lockRowsForChange(kArticleTable, where, params); !s)
        return s;
    db::DbError error;
    db::Statement change = database.connection().prepare(
        QStringLiteral("UPDATE ") + quoted(kArticleTable) + QStringLiteral(" SET ") + assignments +
            QStringLiteral(" WHERE ") + where,
        &error);
    if (!change.valid())
        return engineFailure(error);
    if (!change.bindAll(params) || change.step() != db::Statement::Step::Done)
        return engineFailure(change.error());
    // Counts the rows the condition matched, including those that already held the new value.
    const int rows = database.connection().changes();
    if (Status s = transaction.commit(); !s)
        return s;
    if (changed)
        *changed = rows;
    return {};
}

Status changeCurrency(Database& database, const QString& from, const QString& to, int* changed) {
    return runChange(database, QStringLiteral("\"PENZNEM\" = ?1"),
                     QStringLiteral("\"PENZNEM\" = ?2 COLLATE HU"),
                     {Value::text(to), Value::text(from)}, changed);
}

Status changeProductFee(Database& database, const QString& goodsGroup, double rate, int* changed) {
    return runChange(database, QStringLiteral("\"TermékdíjTétel\" = ?1"),
                     QStringLiteral("\"ARUCSOPORT\" = ?2 COLLATE HU"),
                     {Value::real(rate), Value::text(goodsGroup)}, changed);
}

// Dividing by 100.0 keeps the fraction that an integer division of a whole VAT rate would lose.
// Printing to 15 digits drops binary noise: net 100 with VAT 10 gives 110 rather than
// 110.00000000000001. A Null or zero VAT falls to the ELSE branch and keeps the stored gross
// price.
Status changeNetPrice(Database& database, const QString& articleNumber, double net, int* changed) {
    return runChange(
        database,
        QStringLiteral("\"NETTO\" = ?1, \"BRUTTO\" = CASE WHEN \"AFA\" > 0 "
                       "THEN CAST(printf('%.15g', ?1 * (\"AFA\" / 100.0 + 1)) AS REAL) "
                       "ELSE \"BRUTTO\" END"),
        QStringLiteral("\"cikkszám\" = ?2 COLLATE HU"),
        {Value::real(net), Value::text(articleNumber)}, changed);
}

// The expression and the VAT condition must stay the same as in changeNetPrice(), or the check
// would judge other numbers than those written. For example, net -100 with VAT 27 gives -127,
// which a box without a minus sign cannot show.
std::optional<double> unshownGrossOfNetChange(Database& database, const QString& articleNumber,
                                              double net, Status* status) {
    *status = {};
    db::DbError error;
    db::Statement gross = database.connection().prepare(
        QStringLiteral("SELECT CAST(printf('%.15g', ?1 * (\"AFA\" / 100.0 + 1)) AS REAL) FROM "
                       "\"Cikkszám\" WHERE \"AFA\" > 0 AND \"cikkszám\" = ?2 COLLATE HU"),
        &error);
    if (!gross.valid()) {
        *status = engineFailure(error);
        return std::nullopt;
    }
    gross.bind(1, Value::real(net));
    gross.bind(2, Value::text(articleNumber));
    db::Statement::Step step;
    while ((step = gross.step()) == db::Statement::Step::Row)
        if (const double value = gross.columnDouble(0); !articleBoxShows(QStringLiteral("BRUTTO"), value))
            return value;
    // The loop also ends when reading fails, which must not pass for "each price fits".
    if (step == db::Statement::Step::Error)
        *status = engineFailure(gross.error());
    return std::nullopt;
}

QString textLiteral(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace vantor::articles
