#include "Registers.h"

namespace vantor::registers {

void registerRegisterWindows() {}

} // namespace vantor::registers
