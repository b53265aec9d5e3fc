#pragma once

#include "core/Value.h"
#include "db/Schema.h"
#include "recordset/Status.h"

#include <QString>

namespace vantor::articles {

// Whether a value could reach a field of Cikkszám through the article window: the boxes that
// take digits (and the decimal comma) only refuse any other character, a minus sign among
// them, and text beyond their length, and take a number as they show it (the regional text
// with 15 significant digits: a number that shows with an exponent does not fit); then the
// field takes the box's text as the layer stores it. *stored gets the value as it would be stored. A refusal names the field and the value
// in the layer's words.
Status articleWindowTakes(const db::ColumnInfo& column, const Value& value, Value* stored);

// Whether a price box (digits and the decimal comma) can show the number as the window writes
// it: in the regional form without a sign or an exponent.
bool fitsPriceBox(double value);

// The message that refuses a calculated purchase price its box cannot show.
QString purchasePriceRefusal(double value);

} // namespace vantor::articles
