#include "base/secrets.h"

namespace {

const QString kMask = QStringLiteral("****");

QChar closingOf(QChar open) {
    if (open == QLatin1Char('"') || open == QLatin1Char('\''))
        return open;
    return open == QLatin1Char('{') ? QLatin1Char('}') : QChar();
}

// A value in quotes or braces, read as the connection reads it: the text between the opening
// mark and the first closing one that is not doubled, and what follows that up to the ";".
struct QuotedValue {
    QChar open;
    QChar close; // null when the value is plain
    bool closed = false;
    QString raw;   // between the marks, as written
    QString inner; // between the marks, doubled closing marks single
    QString tail;  // after the closing mark
};

QuotedValue quotedValue(const QString& value) {
    QuotedValue quoted;
    if (value.isEmpty() || (quoted.close = closingOf(value.front())).isNull())
        return quoted;
    quoted.open = value.front();
    qsizetype i = 1;
    for (; i < value.size(); ++i) {
        if (value.at(i) != quoted.close) {
            quoted.inner += value.at(i);
        } else if (i + 1 < value.size() && value.at(i + 1) == quoted.close) {
            quoted.inner += quoted.close;
            ++i;
        } else {
            quoted.closed = true;
            break;
        }
    }
    quoted.raw = value.mid(1, i - 1);
    quoted.tail = quoted.closed ? value.mid(i + 1) : QString();
    return quoted;
}

// A value that is no secret itself, with the secrets inside it masked: "a PWD=x" as much as
// "'DSN=x;PWD=y'".
QString maskedValue(const QString& value) {
    const QuotedValue quoted = quotedValue(value);
    if (quoted.close.isNull())
        return maskSecrets(value);
    const QString tail = maskSecrets(quoted.tail);
    if (maskSecrets(quoted.inner) == quoted.inner)
        return value.chopped(quoted.tail.size()) + tail;
    // Doubled marks inside would move where the parts begin and end: the whole value goes.
    if (quoted.inner != quoted.raw)
        return kMask;
    return quoted.open + maskSecrets(quoted.raw) +
           (quoted.closed ? QString(quoted.close) : QString()) + tail;
}

} // namespace

QList<TextPart> textParts(const QString& text) {
    QList<TextPart> parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype separator = text.indexOf(QLatin1Char(';'), i);
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        if (equals < 0 || (separator >= 0 && separator < equals)) {
            i = separator < 0 ? n : separator + 1;
            continue;
        }
        TextPart part{text.mid(i, equals - i).trimmed(), i, equals + 1, n};
        while (part.value < n && text.at(part.value).isSpace())
            ++part.value;
        qsizetype j = part.value;
        const QChar close = j < n ? closingOf(text.at(j)) : QChar();
        if (!close.isNull()) {
            for (++j; j < n; ++j) {
                if (text.at(j) != close)
                    continue;
                if (j + 1 < n && text.at(j + 1) == close)
                    ++j;
                else
                    break;
            }
        }
        const qsizetype end = j < n ? text.indexOf(QLatin1Char(';'), j) : -1;
        part.end = end < 0 ? n : end;
        parts << part;
        i = part.end + 1;
    }
    return parts;
}

bool isSecretKey(const QString& key) {
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("pwd"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("BatchKeyCode"), Qt::CaseInsensitive);
}

QString maskSecrets(const QString& text) {
    QString masked = text;
    const QList<TextPart> parts = textParts(text);
    // From the last part back, so the places of the earlier ones stay where they were.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        const QString value = text.mid(part->value, part->end - part->value);
        const QString shown = isSecretKey(part->key) ? kMask : maskedValue(value);
        if (shown != value)
            masked.replace(part->value, part->end - part->value, shown);
    }
    return masked;
}
