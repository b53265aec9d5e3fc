#pragma once

namespace vantor::shell {

// Registers the windows that the main window opens from this library under their class
// names (the main window registers itself):
// "ParameterFormX", "HelpFormX", "VantorForm" and "VantorFelhasznaloiKezikonyvForm".
void registerShellSubWindows();

} // namespace vantor::shell
