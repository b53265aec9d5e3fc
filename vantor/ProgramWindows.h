#pragma once

namespace vantor {

// The program's one window table: registers every window class of Vantor with the window
// registry under its class name. main() and the tests call it once before opening a window.
void registerProgramWindows();

} // namespace vantor
