#include "MileageWindows.h"

#include "KilometerNytFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::mileage {

void registerMileageWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<KilometerNytFormX>(QStringLiteral("KilometerNytFormX"));
}

} // namespace vantor::mileage
