#pragma once

// The program's version, shown in the workstation window's header as "V" major.minor.revision.
namespace Version {
constexpr int kMajor = 1;
constexpr int kMinor = 0;
constexpr int kRevision = 0;
} // namespace Version
