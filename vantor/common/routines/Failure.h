#pragma once

#include "recordset/Status.h"

namespace vantor {

// Shows a failure that the calling command does not handle itself: a locked row as "Az adat
// jelenleg zárolt! Próbálja újra!", anything else with the layer's text and number.
void showFailure(const Status& status);

// Shows the failure of a move that a data control's buttons or a grid made: a locked row as
// showFailure() does, anything else with the layer's text under the program's name.
void showMoveFailure(const Status& status);

} // namespace vantor
