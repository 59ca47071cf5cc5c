/*
 * Turns amounts into display text.
 */
#include "declarations/valuation_figures.h"

namespace declarations {

QString shownAmount(Money amount) { return amount.toDisplay(); }

QString shownPlainNumber(Money amount)
{
    QString text = amount.toPlain(4);
    // Zeros are cut only after a decimal point: "100" stays whole, "2.5000" becomes "2.5".
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text.replace('.', ',');
}

} // namespace declarations
