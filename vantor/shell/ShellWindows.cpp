/*
 * Ties class names to window classes. The texts must match those in the menu table:
 * "ParameterAdat" opens "ParameterFormX" only while that very name is registered here.
 */
#include "ShellWindows.h"

#include "HelpFormX.h"
#include "ParameterFormX.h"
#include "VantorFelhasznaloiKezikonyvForm.h"
#include "VantorForm.h"

#include "ui/WindowRegistry.h"

namespace vantor::shell {

void registerShellSubWindows() {
    ui::WindowRegistry& registry = ui::WindowRegistry::instance();
    registry.registerClass<ParameterFormX>(QStringLiteral("ParameterFormX"));
    registry.registerClass<HelpFormX>(QStringLiteral("HelpFormX"));
    registry.registerClass<VantorForm>(QStringLiteral("VantorForm"));
    registry.registerClass<VantorFelhasznaloiKezikonyvForm>(
        QStringLiteral("VantorFelhasznaloiKezikonyvForm"));
}

} // namespace vantor::shell
