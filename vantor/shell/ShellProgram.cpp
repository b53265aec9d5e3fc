#include "ShellProgram.h"

#include "ShellWindows.h"
#include "VantorX.h"
#include "ui/Seam.h"
#include "ui/WindowRegistry.h"

#include <QDir>

namespace vantor::shell {

void registerShellWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<VantorX>(QStringLiteral("VantorX"));
    registerShellSubWindows();
}

bool takeDataFolderLock(FolderLock& lock, const QString& folder) {
    QString error;
    if (lock.acquire(folder, FolderLock::Mode::Shared, &error) != FolderLock::Result::Busy)
        return true;
    ui::Seam::current().showNotice(
        QStringLiteral("Ezt az adatkönyvtárat (%1) most a Tablfix karbantartja! "
                       "Indítsa el a programot újra, ha a karbantartás befejeződött.")
            .arg(QDir::toNativeSeparators(folder)),
        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
        QStringLiteral("FIGYELEM! Az adatkönyvtár karbantartás alatt áll!"));
    return false;
}

int runProgram() {
    FolderLock lock;
    if (!takeDataFolderLock(lock, QDir::currentPath()))
        return 1;
    return ui::WindowRegistry::instance().run(QStringLiteral("VantorX"));
}

} // namespace vantor::shell
