#pragma once

#include "common/money.h"

#include <QString>

namespace declarations {

// How the valuation's figures are written wherever they are shown or printed: its windows, the
// declaration run's grid and the printed forms.

// "#,0.00": 1.234.567,89.
QString shownAmount(Money amount);
// A plain number: as many decimals as it has, decimal comma: "1234,5", "2".
QString shownPlainNumber(Money amount);

} // namespace declarations
