#include "CikkszamFormX.h"

#include "ui_CikkszamFormX.h"

namespace vantor::articles {

void CikkszamFormX::connectFilterCommands() {
}

} // namespace vantor::articles
