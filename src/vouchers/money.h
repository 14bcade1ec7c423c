#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// An amount of money as the voucher table keeps it: a whole number of ten-thousandths, the four
// decimals of the money columns on every database kind. Sums are exact whatever the count.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromMinorUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 whole) { return Money(whole * kScale); }

    // A decimal text ("-12", "3.5", " 0.1250 "): an optional sign, digits with at most one
    // decimal point; decimals past the fourth round half away from zero. None for anything else.
    static std::optional<Money> parse(const QString& text);
    // A value as the database gives it: integers and exact decimal texts as they are, a floating
    // value rounded to the nearest ten-thousandth; none for a null or a value that is no number.
    static std::optional<Money> fromDatabase(const QVariant& value);

    qint64 minorUnits() const { return units; }

    // Plain decimal text without grouping or exponent, trailing decimal zeros dropped: "12",
    // "-0.5", "3.125". This is how a grid shows an amount and how a statement sends it.
    QString toString() const;

    constexpr Money operator+(Money other) const { return Money(units + other.units); }
    constexpr Money operator-(Money other) const { return Money(units - other.units); }
    constexpr Money operator-() const { return Money(-units); }
    Money& operator+=(Money other) {
        units += other.units;
        return *this;
    }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units)
        : units(units) {}
    qint64 units = 0;
};
