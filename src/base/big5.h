#pragma once

#include <QByteArray>
#include <QString>

// Code page 950 (Big5) at every file boundary: settings file, logs, byte-width fields.
namespace Big5 {
// Characters with no Big5 form become '?'; the conversion never fails.
QByteArray fromUnicode(const QString& text);
// Bytes that are no valid Big5 become U+FFFD; an incomplete last character is dropped.
QString toUnicode(const QByteArray& bytes);
} // namespace Big5
