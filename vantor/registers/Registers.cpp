/*
 * Makes the five register windows known to the shared window registry, each under the text of its
 * class name; the drivers window passes one of these same texts to openModal, so name and class
 * must stay paired.
 */
#include "Registers.h"

#include "GKTorzsFormX.h"
#include "MegnevezesTorzsFormX.h"
#include "OrszagokFormX.h"
#include "UzemeltetokForm.h"
#include "VezetokTorzsFormX.h"

#include "ui/WindowRegistry.h"

namespace vantor::registers {

void registerRegisterWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<GKTorzsFormX>(QStringLiteral("GKTorzsFormX"));
    registry.registerClass<MegnevezesTorzsFormX>(QStringLiteral("MegnevezesTorzsFormX"));
    registry.registerClass<UzemeltetokForm>(QStringLiteral("UzemeltetokForm"));
    registry.registerClass<OrszagokFormX>(QStringLiteral("OrszagokFormX"));
    registry.registerClass<VezetokTorzsFormX>(QStringLiteral("VezetokTorzsFormX"));
}

} // namespace vantor::registers
