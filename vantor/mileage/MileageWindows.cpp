/*
 * Pairs three window types with their own names as text in the one shared registry; when a class
 * is renamed, its string here must follow.
 */
#include "MileageWindows.h"

#include "KilometerNytFormX.h"
#include "LekerdezesFormX.h"
#include "UzemanyagSzamlaFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::mileage {

void registerMileageWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<KilometerNytFormX>(QStringLiteral("KilometerNytFormX"));
    registry.registerClass<LekerdezesFormX>(QStringLiteral("LekerdezesFormX"));
    registry.registerClass<UzemanyagSzamlaFormX>(QStringLiteral("UzemanyagSzamlaFormX"));
}

} // namespace vantor::mileage
