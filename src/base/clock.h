#pragma once

#include <QDateTime>
#include <functional>

// "Today" and "now" come from one replaceable clock so that dated behaviour can be tested.
namespace Clock {
QDateTime now();
QDate today();
void setSource(std::function<QDateTime()> source); // an empty function restores the system clock
} // namespace Clock
