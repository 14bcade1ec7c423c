// The character-code scrambler with any key, and the hexadecimal text the stored batch key is
// kept in. Scrambling twice with the same key gives the text back; every character stays one
// character; hexadecimal text decodes to the codes it writes.
#include "base/big5.h"
#include "base/utils.h"
#include "fuzzing.h"
#include "pos/qd3.h"

namespace {

// The text as the settings file and the database can hold it: characters with a Big5 form.
QString big5Text(const QString& text) {
    return Big5::toUnicode(Big5::fromUnicode(text));
}

void checkScrambler(FuzzedDataProvider& data) {
    const QString key = big5Text(fuzzing::consumeText(data, 32));
    const QString text = big5Text(fuzzing::text(data.ConsumeRemainingBytesAsString()));
    if (key.isEmpty())
        return; // refused with a warning box; tested with the small routines
    const QString scrambled = Encrypt(text, key);
    fuzzing::check(scrambled.toUcs4().size() == text.toUcs4().size(),
                   "every character stays one character", key + '|' + text);
    fuzzing::check(Encrypt(scrambled, key) == text, "scrambling twice gives the text back",
                   key + '|' + text);
}

void checkHex(FuzzedDataProvider& data) {
    const QString text = fuzzing::text(data.ConsumeRemainingBytesAsString());
    bool ok = false;
    const QString decoded = HexToStr(text, &ok);
    fuzzing::check(decoded.size() == text.size() / 2, "each pair of digits gives one character",
                   text);
    const QString pairs = text.left(decoded.size() * 2);
    bool allHex = true;
    for (const QChar c : pairs)
        allHex = allHex && ((c >= '0' && c <= '9') || (c.toLower() >= 'a' && c.toLower() <= 'f'));
    fuzzing::check(ok == allHex, "ok says whether every pair is hexadecimal", text);
    if (!ok)
        return;
    QString written;
    for (const QChar c : decoded)
        written += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    fuzzing::check(written == pairs.toLower(), "the characters are the codes written", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool())
        checkScrambler(data);
    else
        checkHex(data);
    return 0;
}
