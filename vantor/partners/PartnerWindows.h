#pragma once

namespace vantor::partners {

// Registers this library's windows with the window registry under their class names.
void registerPartnerWindows();

} // namespace vantor::partners
