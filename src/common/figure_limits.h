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
