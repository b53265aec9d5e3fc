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
// field takes the box's text as the layer stores it, and the box must be able to show the
// number stored. *stored gets the value as it would be stored. A refusal names the field and
// the value in the layer's words.
Status articleWindowTakes(const db::ColumnInfo& column, const Value& value, Value* stored);

// Whether the article window shows the field in a box that takes digits (and the comma) only.
bool articleDigitBox(const QString& field);

// Whether the box of a field could show the number as the window writes it: in the regional
// form without a sign or an exponent, within the box's length. True for a field without a
// box of digits.
bool articleBoxShows(const QString& field, double value);

// Whether a box of the field admits a typed text: a text that reads as a number the box could
// not show is refused; any other text is left to the store, which names the field.
bool articleBoxAdmits(const QString& field, const QString& text);

// Whether a price box (digits and the decimal comma) can show the number as the window writes
// it: in the regional form without a sign or an exponent.
bool fitsPriceBox(double value);

// The message that refuses a worked-out number its box cannot show; box names the box with
// its article ("a bruttó egységár").
QString priceBoxRefusal(const QString& box, double value);
// The message that refuses a calculated purchase price its box cannot show.
QString purchasePriceRefusal(double value);

} // namespace vantor::articles
