#pragma once

#include "base/failure.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// An amount of money as the voucher table keeps it: a whole number of ten-thousandths, the four
// decimals of the money columns on every database kind. Sums are exact whatever the count.
//
// The range is that of SQL Server's money column, -922337203685477.5808 to 922337203685477.5807,
// which is exactly what 64 bits of ten-thousandths hold. Nothing leaves it quietly: a text or
// database value beyond it is no amount, and an operation whose result would lie beyond it throws
// Failure (kAmountOutOfRange) instead of wrapping round to another number.
class Money {
public:
    static constexpr qint64 kScale = 10000;
    static constexpr int kAmountOutOfRange = -6; // the number Visual Basic gives an overflow

    constexpr Money() = default;
    static constexpr Money fromMinorUnits(qint64 units) { return Money(units); }
    // Throws Failure when `whole` lies beyond the range.
    static Money fromWhole(qint64 whole);

    // A decimal text ("-12", "3.5", " 0.1250 "): an optional sign, digits with at most one
    // decimal point; decimals past the fourth round half away from zero. None for anything else,
    // and for a number beyond the range.
    static std::optional<Money> parse(const QString& text);
    // A value as the database gives it: integers and exact decimal texts as they are, a floating
    // value rounded to the nearest ten-thousandth; none for a null, a value that is no number or
    // one beyond the range.
    static std::optional<Money> fromDatabase(const QVariant& value);

    qint64 minorUnits() const { return units; }

    // Plain decimal text without grouping or exponent, trailing decimal zeros dropped: "12",
    // "-0.5", "3.125". This is how a grid shows an amount and how a statement sends it.
    QString toString() const;

    // Each throws Failure when the result lies beyond the range.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money& operator+=(Money other) { return *this = *this + other; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units)
        : units(units) {}
    qint64 units = 0;
};

// What an amount beyond the range is refused with.
Failure amountOutOfRange(const QString& what);

// An amount column as whole ten-thousandths, and its sum so: every kind (SQLite's REAL, the
// servers' money and numeric) hands such a value over as an exact integer.
QString amountUnitsSql(const QString& column);
QString amountUnitsSumSql(const QString& column);
// The amount of such a value; a null (the sum of no rows) is 0. Throws Failure for a value that
// is no whole number.
Money amountOfUnits(const QVariant& units);
