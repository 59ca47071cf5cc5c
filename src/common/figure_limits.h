#pragma once

#include "common/money.h"

#include <limits>

// The valuation holds the areas, share areas and percents it multiplies by at ten decimals in 64
// bits (declarations::StoredFigure), so the largest figure it can multiply is 922,337,203.6854...
// Whatever may be stored as such a figure is checked against this one limit before it is stored
// (the land-registry import refuses a larger area, in Turkish, instead of a valuation failing on
// it later).
inline constexpr qint64 kFigureScale = 10'000'000'000;   // ten decimals
inline constexpr Money kLargestFigure =
    Money::fromUnits(std::numeric_limits<qint64>::max() / (kFigureScale / Money::kUnitsPerLira));

// The largest area the register takes (m²): the largest figure, to the cent. The land-registry
// import and the property editor refuse a larger one.
inline constexpr Money kLargestArea = Money::fromUnits(kLargestFigure.units() / 100 * 100);

// The largest value per m² the definitions take (a street's, a field-land kind's, a construction
// cost): the valuation multiplies it by an area, and by the largest area the register takes the
// product must still be an amount (1.000.000,00).
inline constexpr Money kLargestUnitValue = Money::fromUnits(
    std::numeric_limits<qint64>::max() / kLargestArea.units() * Money::kUnitsPerLira / 100 * 100);

// Why the definitions refuse a value per m² (the clerk's words, to go under the screen's own
// message), empty when the valuation can multiply it by the largest area the register takes: each
// definitions screen that takes such a value asks this, so the limit stands once.
inline QString unitValueRefusal(Money value)
{
    if (value <= kLargestUnitValue) return {};
    return QStringLiteral("M2 değeri en çok %1 olabilir; daha büyüğü en büyük alanla (%2 m²) çarpılıp "
                          "değerlenemez.")
        .arg(kLargestUnitValue.toDisplay(), kLargestArea.toDisplay());
}
