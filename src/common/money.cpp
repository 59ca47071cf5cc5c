#include "common/money.h"

#include "platform/report/report_layout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 kMinUnits = std::numeric_limits<qint64>::min();

// Ten-thousandths per lira, as a power of ten, and the scale rates are read at.
constexpr int kMoneyDecimals = 4;
constexpr int kRateDecimals = 10;

constexpr std::array<Wide, 39> makePowersOfTen()
{
    std::array<Wide, 39> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}
constexpr std::array<Wide, 39> kPow10 = makePowersOfTen();

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("Money: amount out of range");
}

qint64 checkedNarrow(Wide value)
{
    if (value > kMaxUnits || value < kMinUnits)
        throwOverflow();
    return static_cast<qint64>(value);
}

// The one rounding rule of the program: numerator / denominator rounded half away from zero.
// The denominator must be positive.
Wide divideRoundingHalfAway(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    // remainder >= denominator / 2, written so that it cannot overflow.
    if (remainder >= denominator - remainder)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// numerator / denominator with an exact half going to the even quotient. The denominator must be
// positive.
Wide divideRoundingHalfEven(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    const Wide rest = denominator - remainder;   // remainder compared with half, without overflow
    if (remainder > rest || (remainder == rest && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

Wide checkedMultiply(Wide a, Wide b)
{
    Wide result;
    if (__builtin_mul_overflow(a, b, &result))
        throwOverflow();
    return result;
}

// value * 10^scale rounded half away from zero, where value is read as the shortest decimal
// that converts back to the same double. Reading the decimal form rather than the binary value
// is what makes 0.025 exactly 25 thousandths and 1234567.8912 exactly its ten-thousandths.
Wide scaledDecimalOf(double value, int scale)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Money: not a finite number");
    if (value == 0)
        return 0;

    // Scientific form: "-d.ddddde-05". At most 17 significant digits.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific);
    const char* p = buffer;
    const char* const end = written.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;

    Wide mantissa = 0;
    int digits = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        mantissa = mantissa * 10 + (*p - '0');
        ++digits;
    }
    int exponent = 0;
    if (p != end) {
        ++p; // 'e'
        if (p != end && *p == '+')
            ++p; // from_chars takes a minus sign but not a plus sign
        std::from_chars(p, end, exponent);
    }

    const int shift = exponent - (digits - 1) + scale;
    Wide result;
    if (shift >= 0) {
        if (shift >= static_cast<int>(kPow10.size()))
            throwOverflow();
        result = checkedMultiply(mantissa, kPow10[shift]);
    } else if (-shift >= static_cast<int>(kPow10.size())) {
        result = 0; // far below half a unit: the mantissa has fewer than 18 digits
    } else {
        result = divideRoundingHalfAway(mantissa, kPow10[-shift]);
    }
    return negative ? -result : result;
}

// The magnitude of a unit count as unsigned, well defined for the most negative value too.
quint64 magnitudeOf(qint64 units)
{
    return units < 0 ? quint64(0) - quint64(units) : quint64(units);
}

void checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > kMoneyDecimals)
        throw std::invalid_argument("Money: decimals must be between 0 and 4");
}

} // namespace

Money Money::fromDouble(double value)
{
    return Money(checkedNarrow(scaledDecimalOf(value, kMoneyDecimals)));
}

double Money::toDouble() const
{
    // Up to 2^53 both operands are exact doubles and the division is correctly rounded, so the
    // result is the double nearest to the amount. Beyond that, go through the decimal text to
    // avoid rounding twice.
    constexpr qint64 kExactInDouble = qint64(1) << 53;
    if (units_ >= -kExactInDouble && units_ <= kExactInDouble)
        return double(units_) / double(kUnitsPerLira);
    const QByteArray text = toPlain(kMoneyDecimals).toLatin1();
    double result = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

Money Money::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Money(checkedNarrow(Wide(value.toLongLong()) * kUnitsPerLira));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Money(checkedNarrow(Wide(value.toULongLong()) * kUnitsPerLira));
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        if (const auto parsed = parse(text))
            return *parsed;
        throw std::invalid_argument("Money: not an amount: " + text.toStdString());
    }
    default:
        throw std::invalid_argument(std::string("Money: cannot read an amount from a ")
                                    + value.typeName());
    }
}

QVariant Money::toVariant() const
{
    return QVariant(toDouble());
}

std::optional<Money> Money::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    QStringView body(trimmed);
    bool negative = false;
    if (!body.isEmpty() && (body.front() == u'-' || body.front() == u'+')) {
        negative = body.front() == u'-';
        body = body.mid(1);
    }

    qsizetype dots = 0;
    qsizetype commas = 0;
    for (QChar c : body) {
        if (c == u'.')
            ++dots;
        else if (c == u',')
            ++commas;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
    }

    // Split into the whole part (possibly grouped with dots) and the fraction.
    QStringView whole = body;
    QStringView fraction;
    bool hasSeparator = false;
    if (commas > 1) {
        return std::nullopt;
    } else if (commas == 1) {
        const qsizetype at = body.indexOf(u',');
        whole = body.left(at);
        fraction = body.mid(at + 1);
        hasSeparator = true;
        if (fraction.contains(u'.'))
            return std::nullopt;
    } else if (dots == 1) {
        const qsizetype at = body.indexOf(u'.');
        whole = body.left(at);
        fraction = body.mid(at + 1);
        hasSeparator = true;
    }

    if (whole.contains(u'.')) {
        // Thousands groups: one to three digits, then groups of exactly three.
        const auto groups = whole.split(u'.');
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype size = groups[i].size();
            if (i == 0 ? (size < 1 || size > 3) : size != 3)
                return std::nullopt;
        }
    }
    if (hasSeparator && fraction.isEmpty())
        return std::nullopt;
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    Wide units = 0;
    for (QChar c : whole) {
        if (c == u'.')
            continue;
        units = units * 10 + (c.unicode() - u'0');
        if (units > kMaxUnits)
            return std::nullopt;
    }
    units *= kUnitsPerLira;
    for (qsizetype i = 0; i < fraction.size() && i < kMoneyDecimals; ++i)
        units += (fraction[i].unicode() - u'0') * kPow10[kMoneyDecimals - 1 - i];
    // Half away from zero: only the first dropped digit decides.
    if (fraction.size() > kMoneyDecimals && fraction[kMoneyDecimals] >= u'5')
        units += 1;
    if (units > kMaxUnits)
        return std::nullopt;
    return Money(qint64(negative ? -units : units));
}

Money Money::roundedToCents() const
{
    return roundedTo(2);
}

Money Money::roundedTo(int decimals) const
{
    checkDecimals(decimals);
    const Wide step = kPow10[kMoneyDecimals - decimals];
    return Money(checkedNarrow(divideRoundingHalfAway(units_, step) * step));
}

Money Money::roundedToCentsHalfEven() const
{
    const Wide step = kPow10[kMoneyDecimals - 2];
    return Money(checkedNarrow(divideRoundingHalfEven(units_, step) * step));
}

Money Money::roundedToWholeHalfEven() const
{
    const Wide step = kPow10[kMoneyDecimals];
    return Money(checkedNarrow(divideRoundingHalfEven(units_, step) * step));
}

Money Money::cutToMultipleOf(Money step) const
{
    if (step.units_ <= 0)
        throw std::invalid_argument("Money: the step must be above zero");
    return Money(units_ / step.units_ * step.units_);   // |result| <= |units_|: cannot overflow
}

Money Money::multipliedByHalfEven(Money factor) const
{
    return Money(checkedNarrow(divideRoundingHalfEven(Wide(units_) * factor.units_, kPow10[kMoneyDecimals])));
}

Money Money::percentHalfEven(Money pct) const
{
    return Money(checkedNarrow(divideRoundingHalfEven(Wide(units_) * pct.units_, kPow10[kMoneyDecimals + 2])));
}

Money Money::perMilleHalfEven(Money rate) const
{
    return Money(checkedNarrow(divideRoundingHalfEven(Wide(units_) * rate.units_, kPow10[kMoneyDecimals + 3])));
}

Money Money::multipliedBy(double factor) const
{
    const Wide rate = scaledDecimalOf(factor, kRateDecimals);
    return Money(checkedNarrow(
        divideRoundingHalfAway(checkedMultiply(units_, rate), kPow10[kRateDecimals])));
}

Money Money::percent(double pct) const
{
    const Wide rate = scaledDecimalOf(pct, kRateDecimals);
    return Money(checkedNarrow(
        divideRoundingHalfAway(checkedMultiply(units_, rate), kPow10[kRateDecimals + 2])));
}

Money Money::scaled(qint64 num, qint64 den) const
{
    if (den == 0)
        throw std::invalid_argument("Money: division by zero");
    Wide numerator = Wide(units_) * num; // |product| < 2^126: cannot overflow
    Wide denominator = den;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Money(checkedNarrow(divideRoundingHalfAway(numerator, denominator)));
}

Money Money::operator+(Money other) const
{
    qint64 result;
    if (__builtin_add_overflow(units_, other.units_, &result))
        throwOverflow();
    return Money(result);
}

Money Money::operator-(Money other) const
{
    qint64 result;
    if (__builtin_sub_overflow(units_, other.units_, &result))
        throwOverflow();
    return Money(result);
}

Money Money::operator-() const
{
    return Money() - *this;
}

Money& Money::operator+=(Money other)
{
    return *this = *this + other;
}

Money& Money::operator-=(Money other)
{
    return *this = *this - other;
}

Money Money::operator*(qint64 factor) const
{
    qint64 result;
    if (__builtin_mul_overflow(units_, factor, &result))
        throwOverflow();
    return Money(result);
}

Money Money::abs() const
{
    return units_ < 0 ? -*this : *this;
}

QString Money::toDisplay() const
{
    // One grouping rule for every amount the program shows, on screen or on paper.
    return report::amountText(units_);
}

QString Money::toPlain(int decimals) const
{
    checkDecimals(decimals);
    const qint64 rounded = roundedTo(decimals).units_;
    const quint64 magnitude = magnitudeOf(rounded);

    QString result;
    if (rounded < 0)
        result += u'-';
    result += QString::number(magnitude / kUnitsPerLira);
    if (decimals > 0) {
        const quint64 fraction =
            (magnitude % kUnitsPerLira) / quint64(kPow10[kMoneyDecimals - decimals]);
        result += u'.';
        result += QString::number(fraction).rightJustified(decimals, u'0');
    }
    return result;
}
