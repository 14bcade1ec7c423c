#pragma once

#include <QByteArray>
#include <QString>

// Code page 950 (Big5) at every file boundary: settings file, logs, byte-width fields. The
// conversion is the system's own, with the same bytes on both: iconv on POSIX systems
// (platform_posix.cpp), code page 950 on Windows (platform_windows.cpp); ASCII, the same in both,
// goes through as it is (platform/big5.cpp).
namespace Big5 {
// Characters with no Big5 form become '?'; the conversion never fails.
QByteArray fromUnicode(const QString& text);
// Bytes that are no valid Big5 become U+FFFD; an incomplete last character is dropped.
QString toUnicode(const QByteArray& bytes);
// Whether every character of the text is ASCII, which Big5 keeps as one byte of its own:
// such text is as many bytes as characters.
bool isSingleByte(const QString& text);
} // namespace Big5
