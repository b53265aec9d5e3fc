#include "PartnerWindows.h"

#include "ui/WindowRegistry.h"

namespace vantor::partners {

void registerPartnerWindows() {
}

} // namespace vantor::partners
