#include "WorkshopWindows.h"

#include "KivetFormX.h"
#include "MunkakFormX.h"
#include "RaktarKivetFormX.h"
#include "SzerelokFormX.h"
#include "SzervizmodulFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::workshop {

void registerWorkshopWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<SzervizmodulFormX>(QStringLiteral("SzervizmodulFormX"));
    registry.registerClass<SzerelokFormX>(QStringLiteral("SzerelokFormX"));
    registry.registerClass<MunkakFormX>(QStringLiteral("MunkakFormX"));
    registry.registerClass<RaktarKivetFormX>(QStringLiteral("RaktarKivetFormX"));
    // No window opens the own-parts master or the withdrawal entry window; they stand ready
    // by their names.
    registry.registerClass<AlkatreszekFormX>(QStringLiteral("AlkatreszekFormX"));
    registry.registerClass<KivetFormX>(QStringLiteral("KivetFormX"));
}

} // namespace vantor::workshop
