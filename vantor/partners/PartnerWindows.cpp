#include "PartnerWindows.h"

#include "BeraktarozokFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::partners {

void registerPartnerWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<BeraktarozokFormX>(QStringLiteral("BeraktarozokFormX"));
}

} // namespace vantor::partners
