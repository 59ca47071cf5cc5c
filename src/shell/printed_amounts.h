#pragma once

#include "common/money.h"

#include <QString>

namespace shell {

// An amount in Turkish words as receipts print it: lira words, ".TL ", kuruş words, ".KR".
// The text is the amount with a decimal comma and two decimals, without grouping ("1234,50",
// ",75"); at most twelve whole digits are read. An amount of 10^12 or more and a negative amount
// are refused with std::invalid_argument: their words would name a different amount.
QString AmountInWords(const QString& amountText);
QString AmountInWords(Money amount);

// The amount right-aligned with thousands dots in a field of `width` characters, followed by
// ",NN": "1234567,5" in 12 → "   1.234.567,50". An empty text gives "0"; a text that is no
// amount raises std::invalid_argument. Whole parts wider than the field widen it rather than
// lose digits.
QString FormatAmountRight(const QString& amountText, int width);

} // namespace shell
