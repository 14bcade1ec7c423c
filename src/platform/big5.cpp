// Big5 at the file boundaries. Big5 leaves ASCII as it is, byte for byte, and most of what
// passes here is ASCII (bill numbers, codes, amounts, log lines): such text skips the system's
// conversion, which costs far more than the copy.
#include "base/big5.h"

#include "platform/platformos.h"

#include <algorithm>

namespace {

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

namespace Big5 {

bool isSingleByte(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

QByteArray fromUnicode(const QString& text) {
    return isSingleByte(text) ? text.toLatin1() : os::big5FromUnicode(text);
}

QString toUnicode(const QByteArray& bytes) {
    return isAscii(bytes) ? QString::fromLatin1(bytes) : os::big5ToUnicode(bytes);
}

} // namespace Big5
