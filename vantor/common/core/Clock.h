#pragma once

#include <QDateTime>

#include <functional>

namespace vantor {

// The moment the program takes as now: the system clock unless a test set another clock.
// Today's date, new group keys and every "today" default read it.
QDateTime clockNow();
// Replaces the clock (tests); an empty function returns to the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace vantor
