#pragma once

#include <QByteArray>
#include <QString>

// The report logo named by the settings (LogoFile), read for a picture to be made of it.
//
// The logo is loaded while the program starts, before its window shows. A path naming a pipe or
// a device would make that read wait for a writer or never end, and the program would never
// open; so only a regular file of a sane size is read. Anything else gives no bytes at once,
// and the report goes without a logo: a missing file silently, as it always has; a pipe, a
// device or an oversized file with a line in the trace log saying why.

// The largest logo read: a bitmap of 2,000 by 2,000 pixels in true colour is 12 MB.
inline constexpr qint64 kMaxLogoBytes = 16 * 1024 * 1024;

// The file's bytes; empty for an empty path, a missing or unreadable file, and anything that is
// no regular file (a symbolic link counts as what it points to) or is larger than kMaxLogoBytes.
QByteArray readLogoFile(const QString& path);
