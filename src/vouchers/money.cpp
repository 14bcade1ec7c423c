#include "vouchers/money.h"

#include <cmath>
#include <limits>

std::optional<Money> Money::parse(const QString& input) {
    const QString text = input.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        negative = text[at++] == QLatin1Char('-');
    qint64 whole = 0;
    qint64 fraction = 0;
    int decimals = -1; // -1 until the decimal point
    int digits = 0;
    bool roundUp = false; // the first decimal past the fourth is 5 or more
    for (; at < text.size(); ++at) {
        const QChar ch = text[at];
        if (ch == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        const int digit = ch.unicode() - '0';
        ++digits;
        if (decimals < 0) {
            if (whole > (std::numeric_limits<qint64>::max() / kScale - digit) / 10)
                return std::nullopt;
            whole = whole * 10 + digit;
        } else if (++decimals <= 4) {
            fraction = fraction * 10 + digit;
        } else if (decimals == 5) {
            roundUp = digit >= 5; // finer than the money columns keep: rounded, as they round
        }
    }
    if (digits == 0)
        return std::nullopt;
    for (int d = qMax(decimals, 0); d < 4; ++d)
        fraction *= 10;
    fraction += roundUp ? 1 : 0;
    if (whole > (std::numeric_limits<qint64>::max() - fraction) / kScale)
        return std::nullopt;
    const qint64 units = whole * kScale + fraction;
    return Money(negative ? -units : units);
}

std::optional<Money> Money::fromDatabase(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromWhole(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble() * kScale;
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return Money(qint64(std::llround(number)));
    }
    default: {
        // Exact decimals (numeric, money) arrive as text; a driver may add an exponent or more
        // decimals than the column keeps, which the floating reading then rounds.
        if (auto exact = parse(value.toString()))
            return exact;
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? fromDatabase(number) : std::nullopt;
    }
    }
}

QString Money::toString() const {
    const bool negative = units < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString text = QString::number(magnitude / kScale);
    quint64 fraction = magnitude % kScale;
    if (fraction != 0) {
        QString decimals = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return negative ? QLatin1Char('-') + text : text;
}
