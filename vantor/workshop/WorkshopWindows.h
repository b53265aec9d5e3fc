#pragma once

namespace vantor::workshop {

// Registers this library's windows with the window registry under their class names.
void registerWorkshopWindows();

} // namespace vantor::workshop
