#pragma once

#include <QStringList>

class QWidget;

namespace vantor::test {

// What keeps a person from reading a shown window, one line a fault: a visible label, push
// button, check box, option button, date picker or read-only (result) box whose text does not
// fit it, a label whose text runs into another control, and a visible
// control that lies outside its window's client area (below the menu bar and tool strips)
// or outside the frame or panel that holds it. Grids, lists, combo boxes and the data
// controls' navigation bars count as one control each; of a grid, its title line and every
// heading must show whole, and the numbers and dates of the rows shown must show whole (or, in
// a column the grid's edge cuts, never as another value). The window, with the frame a desktop
// draws, must fit a 1280x1024 screen (screenFitFaults()).
QStringList legibilityFaults(QWidget* window);
// What keeps a printed page (a print-page window) from reading right, one line a fault: a
// label whose text does not fit it, two labels' texts that run into each other, and a text
// that a rule or the outline of a box drawn on the page (a plain frame) runs through.
QStringList printPageFaults(QWidget* page);
// A window that does not fit a 1280x1024 screen whole, with its frame: one line, or none.
QStringList screenFitFaults(QWidget* window);

} // namespace vantor::test
