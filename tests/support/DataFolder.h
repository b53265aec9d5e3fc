#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vantor::test {

// A temporary data folder holding fresh copies of the template database files; while it
// lives it is the current directory (the data folder is always the current directory).
class DataFolder {
public:
    // withTemplates=false gives an empty folder.
    explicit DataFolder(bool withTemplates = true);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Copies one template file (e.g. the warehouse fixtures "Dokmar.nlb") into a subfolder.
    QString copyFixture(const QString& fileName, const QString& subfolder = QString()) const;

    static QString templateDir();
    static QString fixtureTemplateDir();

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace vantor::test
