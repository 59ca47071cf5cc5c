#pragma once

#include "common/figure_limits.h"
#include "common/money.h"

#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <stdexcept>

namespace declarations {

// A figure, or a product of one, beyond the 64 bits it is held in. Its text is the clerk's:
// "Alan veya oran hesaplanamayacak kadar büyük."
class FigureOverflow : public std::overflow_error {
public:
    FigureOverflow();
};

// An area, a share area or a percent that the valuation multiplies by, held at the precision it
// is stored with. Money keeps four decimals, but the DOUBLE columns of areas and percents migrated
// from the office's earlier program may carry more (12.34567 m2, a rate of 2.12345 %); cutting them
// to four decimals before multiplying moves results by a kuruş. Such a figure is held exactly to
// ten decimals, the products and percentages are computed exactly, and only their results are
// held at four decimals with an exact half going to the even ten-thousandth, as every product of
// the valuation is.
class StoredFigure {
public:
    static constexpr int kDecimals = 10;
    static constexpr qint64 kScale = kFigureScale;   // the largest figure is kLargestFigure

    constexpr StoredFigure() = default;
    // A DOUBLE as its shortest decimal form (15 significant digits, as it was typed or migrated),
    // then to ten decimals (an eleventh digit rounded half away from zero); integers exactly;
    // text as a decimal number; null or unreadable as 0.
    static StoredFigure fromVariant(const QVariant& value);
    static StoredFigure fromMoney(Money value);
    static constexpr StoredFigure fromScaled(qint64 tenBillionths) { return StoredFigure(tenBillionths); }
    constexpr qint64 scaled() const { return scaled_; }

    // Four decimals, an exact half to the even ten-thousandth (what a Money column would hold).
    Money toMoney() const;
    // A whole number, an exact half to the even number (the field-land area).
    StoredFigure roundedToWholeHalfEven() const;
    // The same as an amount: the largest figures round up to a whole number beyond the largest
    // figure (922,337,203.68 to 922,337,204), which an amount still holds.
    Money wholeHalfEven() const;

    // value × this, exact, held at four decimals half to even.
    Money times(Money value) const;
    // value × this ÷ 100, exact, held at four decimals half to even.
    Money percentOf(Money value) const;
    // value + value × this ÷ 100 in one step, exact, held at four decimals half to even: a value
    // raised by this percent and then held as a currency value.
    Money raise(Money value) const;

    StoredFigure operator+(StoredFigure other) const;
    StoredFigure& operator+=(StoredFigure other);
    friend constexpr auto operator<=>(StoredFigure, StoredFigure) = default;
    friend constexpr bool operator==(StoredFigure, StoredFigure) = default;
    constexpr bool isZero() const { return scaled_ == 0; }

private:
    constexpr explicit StoredFigure(qint64 scaled) : scaled_(scaled) {}
    qint64 scaled_ = 0;
};

} // namespace declarations
