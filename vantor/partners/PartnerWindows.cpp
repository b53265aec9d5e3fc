/*
 * Makes two partner windows available by name; the vehicle window opens CimzettForm by this text,
 * so the strings must match.
 */
#include "PartnerWindows.h"

#include "BeraktarozokFormX.h"
#include "CimzettForm.h"

#include "ui/WindowRegistry.h"

namespace vantor::partners {

void registerPartnerWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<BeraktarozokFormX>(QStringLiteral("BeraktarozokFormX"));
    registry.registerClass<CimzettForm>(QStringLiteral("CimzettForm"));
}

} // namespace vantor::partners
