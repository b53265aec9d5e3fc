#include "TripWindows.h"

#include "GkUtakTavolsagaTorzsFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::trips {

void registerTripWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<GkUtakTavolsagaTorzsFormX>(QStringLiteral("GkUtakTavolsagaTorzsFormX"));
}

} // namespace vantor::trips
