#include "WorkshopWindows.h"

#include "ui/WindowRegistry.h"

namespace vantor::workshop {

void registerWorkshopWindows() {
}

} // namespace vantor::workshop
