#pragma once

namespace vantor::test {

// Puts the demo rows of the checkout's sample/ folder into the data folder's databases.
void loadDemoRows();

} // namespace vantor::test
