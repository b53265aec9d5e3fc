/*
 * Puts the trip windows into the registry from which they are opened by name. Two of the names
 * share TripGroupRowsForm and differ only in the factory function given, so the strings here must
 * stay the ones that callers such as callWindow() pass.
 */
#include "TripWindows.h"

#include "GkUtakTavolsagaTorzsFormX.h"
#include "TripGroupRowsForm.h"
#include "UtNyilvantartasFormX.h"
#include "VantorSzervizFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::trips {

void registerTripWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<GkUtakTavolsagaTorzsFormX>(QStringLiteral("GkUtakTavolsagaTorzsFormX"));
    registry.registerClass(QStringLiteral("UtakSzallitottSzemelyekFormX"),
                           &TripGroupRowsForm::passengers);
    registry.registerClass(QStringLiteral("UtakCsatoltOkmanyokFormX"),
                           &TripGroupRowsForm::documents);
    registry.registerClass<UtNyilvantartasFormX>(QStringLiteral("UtNyilvantartasFormX"));
    registry.registerClass<VantorSzervizFormX>(QStringLiteral("VantorSzervizFormX"));
}

} // namespace vantor::trips
