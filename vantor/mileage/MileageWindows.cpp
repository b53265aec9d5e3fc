#include "MileageWindows.h"

#include "ui/WindowRegistry.h"

namespace vantor::mileage {

void registerMileageWindows() {
}

} // namespace vantor::mileage
