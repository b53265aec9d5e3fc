/*
 * Keeps one replaceable clock in a function-local static, which is ready even when another file's
 * static initialisation asks for the time.
 */
#include "Clock.h"

namespace vantor {

namespace {

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime clockNow() {
    const std::function<QDateTime()>& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

} // namespace vantor
