/*
 * Makes a temporary folder the process's current directory for the object's lifetime, filled with
 * template files on request. The current directory is process-wide, so overlapping objects must go
 * in reverse order of creation.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFile>

namespace vantor::test {

DataFolder::DataFolder(bool withTemplates) : m_previous(QDir::currentPath()) {
    if (withTemplates) {
        const QDir templates(templateDir());
        for (const QString& name : templates.entryList(QDir::Files))
            QFile::copy(templates.filePath(name), m_dir.filePath(name));
        // QFile::copy carries the source's permissions over, so copies of read-only templates need
        // this pass to become writable.
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile(m_dir.filePath(name))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    QDir::setCurrent(m_dir.path());
}

// Runs before the members are destroyed, so the process has left the folder when QTemporaryDir
// removes it.
DataFolder::~DataFolder() { QDir::setCurrent(m_previous); }

QString DataFolder::copyFixture(const QString& fileName, const QString& subfolder) const {
    QDir target(m_dir.path());
    if (!subfolder.isEmpty()) {
        target.mkpath(subfolder);
        target.cd(subfolder);
    }
    const QString destination = target.filePath(fileName);
    QFile::copy(QDir(fixtureTemplateDir()).filePath(fileName), destination);
    QFile(destination).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return destination;
}

QString DataFolder::templateDir() { return QStringLiteral(VANTOR_TEMPLATE_DIR); }

QString DataFolder::fixtureTemplateDir() { return QStringLiteral(VANTOR_FIXTURE_TEMPLATE_DIR); }

} // namespace vantor::test
