#pragma once

#include <QString>

// The program's version, shown in the workstation window's header as "V" major.minor.revision.
namespace Version {
constexpr int kMajor = 1;
constexpr int kMinor = 0;
constexpr int kRevision = 0;

// "major.minor.revision", as the program names itself to the hosts it asks.
inline QString number() {
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}
} // namespace Version
