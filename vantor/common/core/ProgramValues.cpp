/*
 * Holds the one set of program-wide values and makes trip group keys from the clock. The table
 * form prepares a lookup and passes it as a callback to the other form, which moves on in time
 * until the key is new. Keys handed out are remembered outside the program-wide values, so
 * resetting those does not free a key.
 */
#include "ProgramValues.h"

#include "core/Clock.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "sql/Translator.h"

#include <QDateTime>

#include <set>

namespace vantor {

ProgramValues& programValues() {
    static ProgramValues values;
    return values;
}

void resetProgramValues() { programValues() = ProgramValues(); }

QString tripGroupIdAt(const QDateTime& moment) {
    const QDate date = moment.date();
    // The seconds since midnight as a single-precision number, to its seven significant digits:
    // milliseconds before 02:46:40, hundredths after.
    const auto single = static_cast<float>(moment.time().msecsSinceStartOfDay() / 1000.0);
    // Rounding through text drops the float's stray digits: 12:34:56.789 is 45296.789 seconds and
    // becomes 45296.79.
    const double seconds = QString::number(static_cast<double>(single), 'g', 7).toDouble();
    return QString::number(date.year()) + QString::number(date.month()) +
           QString::number(date.day()) + formatNumber(seconds);
}

QString NewTripGroupId(const std::function<bool(const QString&)>& taken) {
    static std::set<QString> handedOut;
    QDateTime moment = clockNow();
    QString key = tripGroupIdAt(moment);
    while (handedOut.count(key) || (taken && taken(key))) {
        // Ten milliseconds match the last digit kept after 02:46:40; a smaller step would often
        // give the same key again.
        moment = moment.addMSecs(10);
        key = tripGroupIdAt(moment);
    }
    handedOut.insert(key);
    return key;
}

QString NewTripGroupId(Database& database, const QString& table, const QString& keyField) {
    const db::TableInfo* info = database.table(table);
    const int column = info ? info->columnIndex(keyField) : -1;
    // With no such table or field there is nothing to search, so only this run's keys are avoided.
    if (column < 0)
        return NewTripGroupId(nullptr);
    const QString sql = QStringLiteral("SELECT 1 FROM ") + db::quoteIdentifier(info->name) +
                        QStringLiteral(" WHERE ") + db::quoteIdentifier(info->columns[column].name) +
                        QStringLiteral(" = ? LIMIT 1");
    db::DbError error;
    db::Statement stmt = database.connection().prepare(sql, &error);
    return NewTripGroupId([&](const QString& key) {
        if (!stmt.valid())
            return false;
        stmt.reset();
        stmt.bind(1, Value::text(key));
        const bool found = stmt.step() == db::Statement::Step::Row;
        // Ends the read at once, so the lookup keeps no lock on the file between keys.
        stmt.reset();
        return found;
    });
}

} // namespace vantor
