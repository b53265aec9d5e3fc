/*
 * Runs the .sql scripts in each subfolder of the sample folder, with the subfolder's name as the
 * database.
 */
#include "DemoRows.h"

#include "RawSql.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vantor::test {

void loadDemoRows() {
    const QDir sample(QStringLiteral(VANTOR_SOURCE_DIR "/sample"));
    for (const QString& database : sample.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir scripts(sample.filePath(database));
        // Sorted by name, so the scripts run in a fixed order.
        for (const QString& script :
             scripts.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(scripts.filePath(script));
            // A failed assertion ends only this function, not its caller.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << script.toStdString();
            execRaw(database, QString::fromUtf8(file.readAll()));
        }
    }
}

} // namespace vantor::test
