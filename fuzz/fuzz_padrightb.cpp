// Fixed-width Big5 fields: whatever the text, the field is exactly the width in bytes, begins
// with the text or as much of it as fits, and is filled with blanks.
#include "base/big5.h"
#include "base/utils.h"
#include "fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(-4, 300);
    const QString text = fuzzing::text(data.ConsumeRemainingBytesAsString());
    const QString field = PadRightB(text, width);
    if (width < 0) {
        fuzzing::check(field.isEmpty(), "a negative width gives the empty text", text);
        return 0;
    }
    const QByteArray encoded = Big5::fromUnicode(field);
    fuzzing::check(encoded.size() == width, "the field has exactly its width in bytes",
                   QString::number(width) + QLatin1Char('|') + text);
    const QByteArray textBytes = Big5::fromUnicode(text);
    qsizetype kept = std::min<qsizetype>(textBytes.size(), width);
    fuzzing::check(
        encoded.left(kept) == textBytes.left(kept) ||
            // a double-byte character cut in half leaves a blank in its place
            (encoded.left(kept - 1) == textBytes.left(kept - 1) && encoded.at(kept - 1) == ' '),
        "the field begins with the text", QString::number(width) + '|' + text);
    fuzzing::check(encoded.mid(kept).count(' ') == encoded.size() - kept,
                   "the rest of the field is blanks", QString::number(width) + '|' + text);
    fuzzing::check(PadRightB(QVariant(text), width) == field, "a text value pads the same", text);
    return 0;
}
