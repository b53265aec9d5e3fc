#include "WorkshopWindows.h"

#include "SzervizmodulFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::workshop {

void registerWorkshopWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<SzervizmodulFormX>(QStringLiteral("SzervizmodulFormX"));
}

} // namespace vantor::workshop
