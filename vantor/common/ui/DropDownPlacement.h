#pragma once

#include <QRect>

class QWidget;

namespace vantor::ui {

// Moves a drop-down window, at the size it now has, to where the whole of it shows on the
// screen of the box it belongs to: under the box, or above it where there is no room below,
// and its left edge at the box's unless that would take it off the screen's right edge.
// `box` is the box's rectangle in screen coordinates.
void placeDropDown(QWidget& dropDown, const QRect& box);

} // namespace vantor::ui
