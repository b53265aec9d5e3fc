/*
 * Turns the current seam's busy pointer on and off; no nesting count is kept here.
 */
#include "BusyPointer.h"

#include "ui/Seam.h"

namespace vantor::ui {

void showHourglass() {
    Seam::current().setBusyPointer(true);
}

void showArrow() {
    Seam::current().setBusyPointer(false);
}

} // namespace vantor::ui
