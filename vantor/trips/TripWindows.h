#pragma once

namespace vantor::trips {

// Registers this library's windows with the window registry under their class names.
void registerTripWindows();

} // namespace vantor::trips
