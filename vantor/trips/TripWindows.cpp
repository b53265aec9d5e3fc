#include "TripWindows.h"

#include "ui/WindowRegistry.h"

namespace vantor::trips {

void registerTripWindows() {
}

} // namespace vantor::trips
