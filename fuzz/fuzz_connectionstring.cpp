// Connection strings from the settings file (GCNT) and a typed password added to them.
// Any text: splitting, masking and mapping end normally or with the one error type, and a
// string that splits keeps its parts when masked: passwords show "****", the rest is unchanged.
// A string built of parts splits back into them, and its masked form holds no piece of a
// password.
#include "base/failure.h"
#include "base/secrets.h"
#include "db/connectionstring.h"
#include "fuzzing.h"

namespace {

const char* const kKeys[] = {"Provider", "Data Source", "Initial Catalog", "User ID",
                             "Password", "PWD",         "Location",        "Extended Properties",
                             "Port",     "Driver"};
const char* const kProviders[] = {
    "SQLOLEDB", "MSDASQL", "PostgreSQL OLE DB Provider", "SQLite", "Microsoft.Jet.OLEDB.4.0",
    "MSDAORA"};
// Blanks a key may carry around it in a hand-written string.
const char16_t kBlanks[] = {u' ', u'\t', u'\u00A0', u'\u3000'};
// Put between every two characters of a built password and found nowhere else: a masked string
// holding it shows a piece of a password.
const QChar kMark(0xE000);

QString padding(FuzzedDataProvider& data) {
    QString blanks;
    for (int n = data.ConsumeIntegralInRange(0, 2); n > 0; --n)
        blanks += QChar(kBlanks[data.ConsumeIntegralInRange<size_t>(0, 3)]);
    return blanks;
}

// Letters of the key in any case, as people write them; "s" also as the long s, which the
// key comparison folds to "s".
QString anyCase(FuzzedDataProvider& data, const QString& key) {
    QString written = key;
    for (QChar& c : written) {
        if (!data.ConsumeBool())
            continue;
        if (c == QLatin1Char('s') && data.ConsumeBool())
            c = QChar(0x017F);
        else
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return written;
}

QString marked(const QString& password) {
    QString text;
    for (const QChar c : password)
        text += QString(c) + kMark;
    return text;
}

QList<ConnectionPart> splitOrFail(const QString& text, const char* property, const QString& shown) {
    try {
        return splitConnectionString(text);
    } catch (const Failure& failure) {
        fuzzing::check(false, property, shown + " -> " + failure.message);
    }
    return {};
}

// A string that splits: masking and leaving the passwords out keep every other part as it is.
void checkMasking(const QString& text) {
    QList<ConnectionPart> parts;
    try {
        parts = splitConnectionString(text);
    } catch (const Failure&) {
        return;
    }
    const QString masked = maskSecrets(text);
    const QList<ConnectionPart> maskedParts =
        splitOrFail(masked, "the masked string splits", text + " -> " + masked);
    fuzzing::check(maskedParts.size() == parts.size(), "masking keeps every part",
                   text + " -> " + masked);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        fuzzing::check(maskedParts[i].key == parts[i].key, "masking keeps every key",
                       text + " -> " + masked);
        // A value holding secrets of its own (Extended Properties) has them masked, or is
        // masked whole; every other value is as it was.
        const QString& value = parts[i].value;
        const bool holdsSecrets = maskSecrets(value) != value;
        const QString expected = isSecretKey(parts[i].key) ? QStringLiteral("****") : value;
        fuzzing::check(
            holdsSecrets ? maskedParts[i].value != value : maskedParts[i].value == expected,
            "a password shows as ****, every other value as it is", text + " -> " + masked);
    }

    const QString kept = withoutPassword(text);
    const QList<ConnectionPart> keptParts =
        splitOrFail(kept, "the string without passwords splits", text + " -> " + kept);
    qsizetype next = 0;
    for (const ConnectionPart& part : parts) {
        if (isSecretKey(part.key))
            continue;
        fuzzing::check(next < keptParts.size() && keptParts[next].key == part.key &&
                           keptParts[next].value == part.value,
                       "leaving out the passwords keeps every other part", text + " -> " + kept);
        ++next;
    }
    fuzzing::check(next == keptParts.size(), "no password part is left", text + " -> " + kept);
}

void checkAnyText(const QString& text) {
    checkMasking(text);
    try {
        mapConnectionString(text, 10);
    } catch (const Failure&) {
    }
}

void checkBuiltString(FuzzedDataProvider& data) {
    QList<ConnectionPart> parts{
        {QStringLiteral("Provider"),
         QString::fromLatin1(kProviders[data.ConsumeIntegralInRange<size_t>(0, 5)])}};
    QString text = QStringLiteral("Provider=") + parts.first().value;
    for (int n = data.ConsumeIntegralInRange(0, 6); n > 0; --n) {
        const QString key = QString::fromLatin1(kKeys[data.ConsumeIntegralInRange<size_t>(0, 9)]);
        QString value = fuzzing::consumeText(data, 40).remove(kMark);
        if (isSecretKey(key))
            value = marked(value);
        text += QLatin1Char(';') + padding(data) + anyCase(data, key) + padding(data) +
                QLatin1Char('=') + connectionStringValue(value);
        parts << ConnectionPart{key, value};
    }
    if (data.ConsumeBool())
        text += QLatin1Char(';');

    const QList<ConnectionPart> split = splitOrFail(text, "a string built of parts splits", text);
    fuzzing::check(split.size() == parts.size(), "a string splits into the parts it was built of",
                   text);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        fuzzing::check(split[i].key.compare(parts[i].key, Qt::CaseInsensitive) == 0,
                       "each key comes back", text);
        fuzzing::check(split[i].value == parts[i].value, "each value comes back", text);
    }
    checkMasking(text);
    const QString masked = maskSecrets(text);
    fuzzing::check(!masked.contains(kMark), "no piece of a password is shown",
                   text + " -> " + masked);
    fuzzing::check(!withoutPassword(text).contains(kMark), "no piece of a password is kept", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool())
        checkBuiltString(data);
    else
        checkAnyText(fuzzing::text(data.ConsumeRemainingBytesAsString()));
    return 0;
}
