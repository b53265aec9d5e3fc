#pragma once

#include "recordset/Status.h"

namespace vantor {

// Shows a failure that the calling command, move or pick does not handle itself, the same way
// for each of them: a locked row as "Az adat jelenleg zárolt! Próbálja újra!", anything else
// with the layer's text and number.
void showFailure(const Status& status);

} // namespace vantor
