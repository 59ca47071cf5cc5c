#include "declarations/stored_figure.h"

#include <QString>

#include <limits>
#include <optional>
#include <stdexcept>

namespace declarations {

namespace {

using Wide = __int128;

Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

qint64 narrow(Wide v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) throw FigureOverflow();
    return qint64(v);
}

// num / den (den > 0) to a whole number, an exact half to the even neighbour.
template <typename T>
T halfEven(T num, T den)
{
    const bool negative = num < 0;
    const T n = negative ? -num : num;
    T q = n / den;
    const T r = n - q * den;
    if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
    return negative ? -q : q;
}

// num / den (den > 0) to a whole number, an exact half away from zero.
Wide halfAway(Wide num, Wide den)
{
    const bool negative = num < 0;
    const Wide n = negative ? -num : num;
    Wide q = n / den;
    if (2 * (n % den) >= den) ++q;
    return negative ? -q : q;
}

// "-12.345", "1.5e-05", "7": the value in ten-billionths, the digits past the tenth rounded half
// away from zero; nothing for text that is not such a number.
std::optional<qint64> parseDecimal(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) negative = t[i++] == QLatin1Char('-');
    Wide digits = 0;
    int fraction = 0;
    int count = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            if (count < 30) {
                digits = digits * 10 + (ch.unicode() - '0');
                if (point) ++fraction;
            } else if (!point) {
                return std::nullopt;
            }
            ++count;
        } else if ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0) return std::nullopt;
    int exponent = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        if (!ok) return std::nullopt;
    } else if (i < t.size()) {
        return std::nullopt;
    }
    // value = digits × 10^(exponent - fraction); scaled = value × 10^10.
    const int shift = StoredFigure::kDecimals + exponent - fraction;
    Wide scaled = shift >= 0 ? digits * power10(shift) : halfAway(digits, power10(-shift));
    if (negative) scaled = -scaled;
    return narrow(scaled);
}

constexpr qint64 kMoneyToFigure = StoredFigure::kScale / Money::kUnitsPerLira;   // 10^6

// units × factor ÷ den in ten-thousandths, half to even; factor and den in ten-billionths. A
// factor of at most four decimals (nearly every figure) gives the same quotient in 64 bits, which
// keeps the bulk valuation as fast as it was with four-decimal figures.
Money productOf(qint64 units, qint64 factor, qint64 den)
{
    if (factor % kMoneyToFigure == 0) {
        qint64 product = 0;
        if (!__builtin_mul_overflow(units, factor / kMoneyToFigure, &product))
            return Money::fromUnits(halfEven<qint64>(product, den / kMoneyToFigure));
    }
    return Money::fromUnits(narrow(halfEven<Wide>(Wide(units) * factor, den)));
}

} // namespace

FigureOverflow::FigureOverflow() : std::overflow_error("Alan veya oran hesaplanamayacak kadar büyük.") {}

StoredFigure StoredFigure::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return StoredFigure(narrow(Wide(value.toLongLong()) * kScale));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d != d) return {};
        return StoredFigure(parseDecimal(QString::number(d, 'g', 15)).value_or(0));
    }
    default: return StoredFigure(parseDecimal(value.toString()).value_or(0));
    }
}

StoredFigure StoredFigure::fromMoney(Money value)
{
    return StoredFigure(narrow(Wide(value.units()) * kMoneyToFigure));
}

Money StoredFigure::toMoney() const
{
    return Money::fromUnits(halfEven<qint64>(scaled_, kMoneyToFigure));
}

Money StoredFigure::wholeHalfEven() const
{
    return Money::fromUnits(halfEven<qint64>(scaled_, kScale) * Money::kUnitsPerLira);
}

StoredFigure StoredFigure::roundedToWholeHalfEven() const
{
    return StoredFigure(narrow(Wide(halfEven<qint64>(scaled_, kScale)) * kScale));
}

Money StoredFigure::times(Money value) const
{
    // units × scaled / 10^10 is the product in ten-thousandths.
    return productOf(value.units(), scaled_, kScale);
}

Money StoredFigure::percentOf(Money value) const
{
    return productOf(value.units(), scaled_, kScale * 100);
}

Money StoredFigure::raise(Money value) const
{
    return productOf(value.units(), narrow(Wide(kScale) * 100 + scaled_), kScale * 100);
}

StoredFigure StoredFigure::operator+(StoredFigure other) const
{
    return StoredFigure(narrow(Wide(scaled_) + other.scaled_));
}

StoredFigure& StoredFigure::operator+=(StoredFigure other)
{
    *this = *this + other;
    return *this;
}

} // namespace declarations
