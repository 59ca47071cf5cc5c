#include "declarations/declaration_run_grid.h"

namespace declarations {

namespace {

// A rate or count as a number with a decimal comma and no needless zeros: "1", "2", "0,75".
QString numberText(Money value)
{
    QString text = value.toPlain(4);
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text.replace('.', ',');
}

} // namespace

QString AccrualGridRow::countText() const
{
    return kind == Kind::Contribution || kind == Kind::CleaningTax ? QString() : QString::number(count);
}

QString AccrualGridRow::baseText() const { return kind == Kind::CleaningTax ? QString() : base.toDisplay(); }

QString AccrualGridRow::rateText() const
{
    if (kind == Kind::CleaningTax) return {};
    if (kind == Kind::Contribution && rate.isZero()) return {};   // no KVOR in the settings
    return numberText(rate);
}

QString AccrualGridRow::taxText() const { return tax.toDisplay(); }

} // namespace declarations
