#pragma once

namespace vantor::mileage {

// Registers this library's windows with the window registry under their class names.
void registerMileageWindows();

} // namespace vantor::mileage
