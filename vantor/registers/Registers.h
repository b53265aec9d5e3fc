#pragma once

namespace vantor::registers {

// Registers the windows of the registers (vehicles, drivers, designations, record keeper,
// countries) with the window registry; the program calls it once at start.
void registerRegisterWindows();

} // namespace vantor::registers
