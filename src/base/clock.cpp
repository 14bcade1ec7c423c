/*
 * Keeps one replaceable time source in a function-local static; now and today read it, or the
 * system clock while it is empty.
 */
#include "base/clock.h"

namespace {
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> current;
    return current;
}
} // namespace

namespace Clock {
QDateTime now() {
    return source() ? source()() : QDateTime::currentDateTime();
}
QDate today() {
    return now().date();
}
void setSource(std::function<QDateTime()> newSource) {
    source() = std::move(newSource);
}
} // namespace Clock
