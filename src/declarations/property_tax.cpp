/*
 * Computes the property tax and its contribution from a base, with one rounding helper shared by
 * the fresh valuation and the corrected tax. Each step feeds the next, so their order decides the
 * result.
 */
#include "declarations/property_tax.h"

#include "shell/calculations.h"

namespace declarations {

Money heldTaxBase(Money base, Money YUV)
{
    if (base <= Money()) return Money();
    return shell::YUVARLA(base, YUV).roundedToCentsHalfEven();
}

PropertyTax propertyTax(Money base, Money ORAN, const TaxSteps& steps, StoredFigure contributionPercent)
{
    PropertyTax t;
    if (base <= Money()) return t;
    t.taxedBase = steps.VERYUV > Money() ? base.cutToMultipleOf(steps.VERYUV) : base;
    t.THKTUT = shell::YUVARLA(t.taxedBase.perMilleHalfEven(ORAN), steps.YUV).roundedToCentsHalfEven();
    t.KVMAT = t.THKTUT;
    t.KVTUT = contributionOn(t.KVMAT, contributionPercent, steps.YUV);
    // With no steps set, a base of 400 at 1 per mille gives 0.40: THKTUT is lifted to 0.50, KVTUT
    // becomes 0 and KVMAT keeps 0.40, as it was copied before this point.
    if (t.taxedBase > Money() && t.THKTUT < kMinimumTax) {
        t.THKTUT = kMinimumTax;
        t.KVTUT = Money();
        t.minimumCharged = true;
    }
    return t;
}

Money contributionOn(Money tax, StoredFigure percent, Money YUV)
{
    return shell::YUVARLA(percent.percentOf(tax), YUV).roundedToCentsHalfEven();
}

RowContribution correctedContribution(Money VERMAT, Money ORAN, Money THKTUT, const TaxSteps& steps,
                                      StoredFigure percent)
{
    if (THKTUT <= Money()) return {};
    const PropertyTax fresh = propertyTax(VERMAT, ORAN, steps, percent);
    if (fresh.THKTUT == THKTUT) return {fresh.KVMAT, fresh.KVTUT};
    return {THKTUT, contributionOn(THKTUT, percent, steps.YUV)};
}

} // namespace declarations
