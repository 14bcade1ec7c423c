#include "vouchers/money.h"

#include <cmath>
#include <limits>

namespace {

Money checked(bool overflowed, qint64 units, const QString& what) {
    if (overflowed)
        throw amountOutOfRange(what);
    return Money::fromMinorUnits(units);
}

} // namespace

Failure amountOutOfRange(const QString& what) {
    return Failure{
        Money::kAmountOutOfRange,
        QStringLiteral("金額超出範圍 (-922337203685477.5808 到 922337203685477.5807): ") + what};
}

Money Money::fromWhole(qint64 whole) {
    qint64 units = 0;
    const bool overflowed = __builtin_mul_overflow(whole, kScale, &units);
    return checked(overflowed, units, QString::number(whole));
}

Money Money::operator+(Money other) const {
    qint64 sum = 0;
    const bool overflowed = __builtin_add_overflow(units, other.units, &sum);
    return checked(overflowed, sum, toString() + QStringLiteral(" + ") + other.toString());
}

Money Money::operator-(Money other) const {
    qint64 difference = 0;
    const bool overflowed = __builtin_sub_overflow(units, other.units, &difference);
    return checked(overflowed, difference, toString() + QStringLiteral(" - ") + other.toString());
}

Money Money::operator-() const {
    qint64 negated = 0;
    const bool overflowed = __builtin_sub_overflow(qint64(0), units, &negated);
    return checked(overflowed, negated, QStringLiteral("-(") + toString() + QLatin1Char(')'));
}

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
    // The negative side of the range reaches one ten-thousandth further than the positive.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (quint64(whole) > (limit - quint64(fraction)) / kScale)
        return std::nullopt;
    const quint64 magnitude = quint64(whole) * kScale + quint64(fraction);
    return Money(negative ? qint64(quint64(0) - magnitude) : qint64(magnitude));
}

std::optional<Money> Money::fromDatabase(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        qint64 units = 0;
        if (__builtin_mul_overflow(value.toLongLong(), kScale, &units))
            return std::nullopt;
        return Money(units);
    }
    case QMetaType::ULongLong: {
        const quint64 whole = value.toULongLong();
        if (whole > quint64(std::numeric_limits<qint64>::max() / kScale))
            return std::nullopt;
        return Money(qint64(whole) * kScale);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // 2^63 is the first ten-thousandth past the range; doubles hold it exactly.
        constexpr double kLimit = 9223372036854775808.0;
        const double number = std::round(value.toDouble() * kScale);
        if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
            return std::nullopt;
        return Money(qint64(number));
    }
    default: {
        // Exact decimals (numeric, money) arrive as text; a driver may add an exponent or more
        // decimals than the column keeps, which the floating reading then rounds.
        if (auto exact = parse(value.toString()))
            return exact;
        // A plain decimal that parse() refused is no amount, or one beyond the range: read as a
        // double it would come back near the limit instead.
        if (!value.toString().contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return std::nullopt;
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

QString amountUnitsSql(const QString& column) {
    return QStringLiteral(" CAST(ROUND(") + column + QStringLiteral(" * 10000, 0) AS BIGINT) ");
}

QString amountUnitsSumSql(const QString& column) {
    return QStringLiteral(" CAST(SUM(") + amountUnitsSql(column) + QStringLiteral(") AS BIGINT) ");
}

Money amountOfUnits(const QVariant& units) {
    if (units.isNull())
        return Money();
    bool ok = false;
    const qint64 number = units.toLongLong(&ok);
    if (!ok)
        throw Failure{-1, QStringLiteral("金額不是整數: ") + units.toString()};
    return Money::fromMinorUnits(number);
}
