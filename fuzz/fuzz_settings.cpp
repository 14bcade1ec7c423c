// The settings-file reader on whatever a settings file may hold. A key written first in the
// file is read back as written (cut to 127 bytes of Big5), whatever follows it; any other key
// reads as at most 127 bytes, never past its line or its first NUL.
#include "base/big5.h"
#include "base/settings.h"
#include "fuzzing.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const kKeys[] = {"GCNT", "CustName", "Calendar", "DateSep", "AmtFmt", ""};

// A name or value as it can stand in one line of the file: no line break, no NUL, no blanks at
// its ends; names without the brackets and "=" that end them.
QString lineText(QString text, bool name) {
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    if (name)
        text.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('='));
    // A value starting with a quote would lose it to the reader's quote rule.
    const QString leading = name ? QStringLiteral(" \t") : QStringLiteral(" \t\"'");
    while (!text.isEmpty() && leading.contains(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == '\t'))
        text.chop(1);
    return text;
}

// The name as it arrives through the Big5 file: characters without a Big5 form become "?".
QString throughBig5(const QString& text) {
    return Big5::toUnicode(Big5::fromUnicode(text));
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("ROZAV.INI"));
    FuzzedDataProvider data(bytes, size);

    // First a section and key of the fuzzer's own, then anything at all.
    const QString section = lineText(fuzzing::consumeText(data, 24), true);
    const QString key = lineText(fuzzing::consumeText(data, 24), true);
    const QString value = lineText(fuzzing::consumeText(data, 200), false);
    const QString otherKey = QString::fromLatin1(kKeys[data.ConsumeIntegralInRange<size_t>(0, 5)]);
    const QByteArray rest = QByteArray::fromStdString(data.ConsumeRemainingBytesAsString());
    const QByteArray known =
        Big5::fromUnicode(QStringLiteral("[%1]\r\n%2=%3\r\n").arg(section, key, value));
    writeFile(path, known + rest);

    if (!section.isEmpty() && !key.isEmpty()) {
        const QString expected = Big5::toUnicode(Big5::fromUnicode(value).left(127));
        const QString read = ReadIni(path, throughBig5(section), throughBig5(key));
        fuzzing::check(read == expected, "the first key of the file reads as written",
                       section + QLatin1Char('|') + key + QLatin1Char('|') + value + " -> " + read);
    }

    writeFile(path, rest);
    const QString read = ReadIni(path, QStringLiteral("PARAM"), otherKey);
    fuzzing::check(Big5::fromUnicode(read).size() <= 127, "a value holds at most 127 bytes", read);
    fuzzing::check(!read.contains(QLatin1Char('\n')), "a value ends with its line", read);
    fuzzing::check(!read.contains(QChar(0)), "a value ends at its first NUL", read);
    return 0;
}
