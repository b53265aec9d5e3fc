#pragma once

namespace vantor::ui {

// Shows the hourglass through the seam (screen pointer 11).
void showHourglass();
// Shows the arrow through the seam (screen pointer 1).
void showArrow();

// The hourglass for the lifetime of a long command; the arrow again on every way out.
class BusyPointer {
public:
    BusyPointer() { showHourglass(); }
    ~BusyPointer() { showArrow(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace vantor::ui
