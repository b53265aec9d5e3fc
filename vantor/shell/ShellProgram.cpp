/*
 * Starts the shell: registers its window classes and runs the main window under the data folder's
 * lock. registerShellWindows() has to come before runProgram(), because the registry is asked for
 * "VantorX" by name. Of the two folder checks, the lock can stop the run, while odd names beside
 * the database files only bring a notice.
 */
#include "ShellProgram.h"

#include "ShellWindows.h"
#include "VantorX.h"
#include "db/EngineFiles.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QDir>

namespace vantor::shell {

void registerShellWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<VantorX>(QStringLiteral("VantorX"));
    registerShellSubWindows();
}

// The caller learns only whether to go on: Acquired and Failed both give true, so a true result
// does not prove that the lock is held. The text in error is used only for NotAFile, where it
// becomes part of the notice.
bool takeDataFolderLock(FolderLock& lock, const QString& folder) {
    QString error;
    switch (lock.acquire(folder, FolderLock::Mode::Shared, &error)) {
    case FolderLock::Result::Acquired:
    case FolderLock::Result::Failed:
        return true;
    case FolderLock::Result::Busy:
        ui::Seam::current().showNotice(
            QStringLiteral("Ezt az adatkönyvtárat (%1) most a Tablfix karbantartja! "
                           "Indítsa el a programot újra, ha a karbantartás befejeződött.")
                .arg(QDir::toNativeSeparators(folder)),
            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
            QStringLiteral("FIGYELEM! Az adatkönyvtár karbantartás alatt áll!"));
        return false;
    case FolderLock::Result::NotAFile:
        // Whatever stands there was put by someone else: the program neither follows it nor
        // works in the folder without its lock.
        ui::Seam::current().showNotice(
            QStringLiteral("Ebben az adatkönyvtárban (%1) %2, ezért a program nem használja "
                           "a könyvtárat. Törölje a(z) %3 nevet, majd indítsa el a programot "
                           "újra!")
                .arg(QDir::toNativeSeparators(folder), error, FolderLock::fileName()),
            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
            QStringLiteral("FIGYELEM! Az adatkönyvtár nem zárolható!"));
        return false;
    }
    // Reached only by a result outside the four cases above; the program then does not start.
    return false;
}

void tellEngineNamesNotFiles(const QString& folder) {
    // All the names found go into one notice, joined by commas, so the user answers a single
    // message however many there are.
    const QStringList found = db::engineNamesNotFiles(folder);
    if (found.isEmpty())
        return;
    // The engine refuses to open such a name (and never waits on it): the database file it
    // belongs to cannot be used until the name is gone.
    ui::Seam::current().showNotice(
        QStringLiteral("Ebben az adatkönyvtárban (%1) %2, ezért a program nem használja a "
                       "hozzá tartozó adatbázisfájlt. Törölje ezt a nevet, majd indítsa el a "
                       "programot újra!")
            .arg(QDir::toNativeSeparators(folder), found.join(QStringLiteral(", "))),
        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
        QStringLiteral("FIGYELEM! Az adatbázisfájl nem használható!"));
}

int runProgram() {
    // Declared at this level so that the object outlives run() and the lock is not given up while
    // windows are open.
    FolderLock lock;
    // The refusal has already been shown to the user, so only the exit code 1 is left to give.
    if (!takeDataFolderLock(lock, QDir::currentPath()))
        return 1;
    tellEngineNamesNotFiles(QDir::currentPath());
    return ui::WindowRegistry::instance().run(QStringLiteral("VantorX"));
}

} // namespace vantor::shell
