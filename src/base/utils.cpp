/*
 * Shared helpers for screen units, files, pauses, starting commands, Big5 byte fields, paths, the
 * XOR scrambler and number reading. Most functions stand alone. Encrypt relies on big5Code and
 * characterOfBig5Code, which map characters to Big5 codes and back, and WaitSeconds relies on
 * wholeMilliseconds. Failures are logged through ErrLogMsg with the empty text as result;
 * ShellWait instead returns the failure as a shifted number.
 */
#include "base/utils.h"

#include "base/big5.h"
#include "base/errorlog.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QThread>

#include <climits>
#include <cmath>

namespace {

// Start failures of a command come back in the form the Windows process start reports them.
constexpr int kStartFailureBase = -2147221504;

// Big5 character codes, as Encrypt works on them: a single byte's value, or the two bytes of a
// double-byte character as one 16-bit number. A code that is no whole Big5 character is carried
// as a character of the supplementary private use plane, so that scrambling twice with the
// same key always gives the text back.
constexpr char32_t kCarriedCodeBase = 0xF0000;

// A carried character is checked first, so a scrambled text maps back to the very code that
// produced it. Otherwise the Big5 encoding gives a two-byte code (lead byte high), a one-byte
// value, or 0 when it is empty.
uint big5Code(char32_t character) {
    if (character >= kCarriedCodeBase && character <= kCarriedCodeBase + 0xFFFF)
        return uint(character - kCarriedCodeBase);
    const QByteArray bytes = Big5::fromUnicode(QString::fromUcs4(&character, 1));
    if (bytes.size() == 2)
        return uint(uchar(bytes[0])) << 8 | uchar(bytes[1]);
    return bytes.isEmpty() ? 0 : uchar(bytes[0]);
}

// Inverse of big5Code. Codes below 0x80 stay ASCII, and a two-byte code is decoded only when it
// becomes one character that encodes back to the same two bytes; everything else, 0x80 to 0xFF
// included, is carried. Example: 'A' (0x41) XOR key 'b' (0x62) gives 0x23, '#', and '#' with 'b'
// gives 0x41 back.
QString characterOfBig5Code(uint code) {
    if (code < 0x80)
        return QString(QChar(char16_t(code)));
    if (code > 0xFF) {
        QByteArray bytes;
        bytes.append(char(code >> 8)).append(char(code & 0xFF));
        const QString decoded = Big5::toUnicode(bytes);
        if (decoded.size() == 1 && Big5::fromUnicode(decoded) == bytes)
            return decoded;
    }
    const char32_t carried = kCarriedCodeBase + code;
    return QString::fromUcs4(&carried, 1);
}

} // namespace

// Example: 1,440 twips (one inch) gives 96 pixels; 22 twips gives qRound(1.47) = 1.
int twipsToPixels(double twips) {
    return qRound(twips / kTwipsPerPixel);
}

double pixelsToTwips(int pixels) {
    return double(pixels) * kTwipsPerPixel;
}

QRect rectFromTwips(double left, double top, double width, double height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

bool FileExists(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0)))
        return false; // no file system takes such a name
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString permissionText(const QString& path) {
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    const QFileDevice::Permission bits[] = {
        QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
        QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
        QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    QString text;
    // Each bit maps to r, w or x by its place within its group of three, so ReadOwner and
    // WriteOwner alone give "rw-------".
    for (int i = 0; i < 9; ++i)
        text += permissions.testFlag(bits[i]) ? QLatin1Char("rwx"[i % 3]) : QLatin1Char('-');
    return text;
}

void WaitSeconds(double seconds) {
    const int milliseconds = wholeMilliseconds(seconds);
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

int wholeMilliseconds(double seconds) {
    // The small allowance keeps 0.2 s at 200 ms although 0.2 has no exact binary form.
    const double milliseconds = std::floor(seconds * 1000 + 1e-6);
    // A NaN fails the comparison and gives 0; a huge count such as 1e10 seconds is capped at
    // INT_MAX before the conversion to int.
    return milliseconds > 0 ? int(std::min(milliseconds, double(INT_MAX))) : 0;
}

int ShellWait(const QString& commandLine, int windowStyle) {
    if (windowStyle < 0 || windowStyle > 6)
        windowStyle = 6;
    try {
        return platform().processes->runAndWait(commandLine, windowStyle);
    } catch (const Failure& failure) {
        // The Failure's number is offset by kStartFailureBase instead of being returned as an exit
        // code.
        return failure.number + kStartFailureBase;
    }
}

QString PadRightB(const QString& text, int width) {
    if (width < 0)
        return {};
    const QByteArray bytes = Big5::fromUnicode(text);
    if (bytes.size() <= width)
        return text + QString(width - bytes.size(), QLatin1Char(' '));
    // A double-byte character cut in half is dropped; a blank keeps the field's width.
    const QString cut = Big5::toUnicode(bytes.left(width));
    // The blank count comes from encoding the cut text again, so the blanks make up whatever bytes
    // decoding the cut did not keep.
    return cut + QString(width - Big5::fromUnicode(cut).size(), QLatin1Char(' '));
}

QString PadRightB(const QVariant& value, int width) {
    if (width < 0)
        return {};
    if (value.isNull())
        return QString(width, QLatin1Char(' '));
    return PadRightB(value.toString(), width);
}

QString GetPath(const QString& path) {
    // Either separator counts, whichever comes last: "C:\data/x.txt" gives "C:\data". A separator
    // at position 0, as in "/x", gives the empty text without a log entry.
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (separator < 0) {
        ErrLogMsg(QStringLiteral("GetPath"), Failure{5, QStringLiteral("程序呼叫或引數不正確")});
        return {};
    }
    return path.left(separator);
}

QString Encrypt(const QString& text, const QString& key) {
    if (text.isEmpty())
        return {};
    const QList<uint> keyCharacters = key.toUcs4();
    if (keyCharacters.isEmpty()) {
        ErrLogMsg(QStringLiteral("Encrypt"), Failure{5, QStringLiteral("程序呼叫或引數不正確")});
        return {};
    }
    QString result;
    qsizetype keyPosition = 0;
    // Each character is paired with the next key character, the key repeating: with key "ab" the
    // characters take a, b, a, b. Code points are used, not UTF-16 units, so a carried character
    // counts as one.
    for (const uint character : text.toUcs4()) {
        const uint code = big5Code(character) ^ big5Code(keyCharacters[keyPosition]);
        result += characterOfBig5Code(code);
        keyPosition = (keyPosition + 1) % keyCharacters.size();
    }
    return result;
}

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
    }
    // A sign or point with no digit, such as "-" or ".", gives 0; ".5" counts because digits after
    // the point also set the flag.
    if (!digits)
        return 0;
    qsizetype end = i;
    // An exponent counts only when digits follow it: "12e" and "12dozen" read as 12.
    if (i < n && QStringLiteral("eEdD").contains(text[i])) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            end = j;
        }
    }
    QString number = text.mid(start, end - start);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    const double value = number.toDouble();
    return std::isfinite(value) ? value : 0;
}
