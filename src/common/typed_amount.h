#pragma once

#include "common/money.h"

#include <QString>

#include <optional>

// How a number a clerk types into a box is read: Turkish typing, one rule for every box where an
// amount, a rate or a figure is typed.
//
// - A comma is the decimal separator, written at most once: "1250,5" is 1250.50.
// - A dot only separates thousands, so it stands between groups of three digits before the comma:
//   "1.250" is one thousand two hundred fifty, "1.250,50" is 1250.50. A dot anywhere else
//   ("12.5", "1.25", "1,250.5") is refused, never taken for a decimal point: one reading of
//   "1.250" for every clerk, whatever keyboard habit he brings.
// - Digits after the comma: at most the box's own count (two for money, so "12,345" is refused
//   rather than rounded: three digits after a comma are far more often a thousands group typed
//   the English way than half a kuruş).
// - A leading minus only where the box takes negative values; no other sign, blank, letter or
//   symbol inside.
// - Not more than the box's own limit (for money 999.999.999.999,99).
// - Blanks around the text are ignored; blank text reads as 0 with `blank` set, and the box
//   decides whether an empty box is allowed.
//
// Every refusal carries a Turkish sentence saying why, for the window to show under its own
// message.
//
// Money::parse stays the reader of amounts the program itself wrote (files, database text), where
// a single dot is the decimal point.

// The largest amount a money box takes.
inline constexpr Money kLargestTypedAmount = Money::fromUnits(9'999'999'999'999'900);   // 999.999.999.999,99

struct TypedAmountRule {
    int decimals = 2;                    // most digits after the comma
    bool negativeAllowed = false;
    Money largest = kLargestTypedAmount; // the largest value (and the smallest negative one) taken
};

// A rate or a figure: four decimals (what Money and the rate columns hold) and its own limit.
inline TypedAmountRule typedRateRule(Money largest, bool negativeAllowed = false)
{
    return TypedAmountRule{4, negativeAllowed, largest};
}

// What a window says above the reason when it has no words of its own for a bad amount.
inline const QString kBadTypedAmountMessage = QStringLiteral("DİKKAT! Tutar Hatalı..");

struct TypedAmount {
    std::optional<Money> value;   // the number read (0 for blank text); nullopt when refused
    bool blank = false;           // the text was empty or only blanks
    QString plain;                // the number as plain decimal text with a dot ("-1250.5", "0")
    QString refusal;              // why the text is not a number of the box; empty when read
    explicit operator bool() const { return value.has_value(); }
    // The window's own message with the reason under it.
    QString message(const QString& headline = kBadTypedAmountMessage) const { return headline + "\n" + refusal; }
};

TypedAmount readTypedAmount(const QString& text, const TypedAmountRule& rule = {});

// The form a box shows a value in to be edited, which readTypedAmount reads back as the same
// value: no grouping, a decimal comma, `decimals` digits after it and up to `atMost` where the
// value has them ("1250,50"; with 2 and 4: "1250,5025").
QString typedAmountText(Money value, int decimals = 2, int atMost = 0);
