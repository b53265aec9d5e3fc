#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace vantor::bench {

// Copies the built templates into a folder, each file readable and writable by its owner: a data
// folder for a benchmark to fill.
inline void copyTemplates(const QString& folder) {
    const QDir templates(QStringLiteral(VANTOR_TEMPLATE_DIR));
    const QDir target(folder);
    for (const QString& name : templates.entryList(QDir::Files)) {
        QFile::copy(templates.filePath(name), target.filePath(name));
        QFile(target.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace vantor::bench
