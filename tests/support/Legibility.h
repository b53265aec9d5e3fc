#pragma once

#include <QStringList>

class QWidget;

namespace vantor::test {

// What keeps a person from reading a shown window, one line a fault: a visible label, push
// button, check box, option button, date picker or read-only (result) box whose text does not
// fit it, a label whose text runs into another control, and a visible
// control that lies outside its window's client area (below the menu bar and tool strips)
// or outside the frame or panel that holds it. Grids, lists, combo boxes and the data
// controls' navigation bars count as one control each.
QStringList legibilityFaults(QWidget* window);

} // namespace vantor::test
