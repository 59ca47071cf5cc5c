#pragma once

#include "common/money.h"
#include "declarations/stored_figure.h"

namespace declarations {

// The property tax on a base: the one rule of the valuation, of the save's field-land relief and
// of the declaration run grid's preview after a declared-value edit, so the grid shows what the
// save charges.

// The smallest tax charged on a base above 0.
inline const Money kMinimumTax = Money::fromUnits(Money::kUnitsPerLira / 2);   // 0.50

// The steps of the settings: VERYUV cuts the base down to a whole multiple of itself before the
// tax is taken (0 = none); YUV is the step YUVARLA rounds amounts up to (0 = none).
struct TaxSteps {
    Money VERYUV;
    Money YUV;
};

struct PropertyTax {
    Money taxedBase;      // the base cut down to a whole multiple of VERYUV
    Money THKTUT;         // the tax, at least kMinimumTax on a taxed base above 0
    Money KVMAT;          // the contribution's base: the tax before the minimum
    Money KVTUT;          // the contribution; 0 when the minimum was charged
    bool minimumCharged = false;
};

// A base as the valuation holds it before its tax: below 0 it is 0, above 0 YUVARLA's step, then
// to the cent (an exact half to the even cent).
Money heldTaxBase(Money base, Money YUV);

// The tax on a base (held as above) at ORAN per mille: the base cut down to a whole multiple of
// VERYUV, its ORAN per mille held at four decimals (halves to even), YUVARLA's step, then to the
// cent (halves to even); at least 0.50 when the taxed base is above 0. The contribution is
// `contributionPercent` of the tax before the minimum, YUVARLA's step, to the cent; none when the
// minimum was charged.
PropertyTax propertyTax(Money base, Money ORAN, const TaxSteps& steps, StoredFigure contributionPercent = {});

// The contribution on a tax: `percent` of it, YUVARLA's step, to the cent (halves to even). What
// the valuation charges on its tax, and what the re-pricing charges on a corrected tax.
Money contributionOn(Money tax, StoredFigure percent, Money YUV);

// The contribution of a declaration whose tax was corrected, as a fresh save of the row as it now
// stands writes it: when the tax is what the row's rate gives on its base, the tax rule's (none
// on the 0.50 minimum, its base the tax before the minimum); a tax typed by hand carries its
// percent, and is its own base.
struct RowContribution {
    Money KVMAT;
    Money KVTUT;
};
RowContribution correctedContribution(Money VERMAT, Money ORAN, Money THKTUT, const TaxSteps& steps,
                                      StoredFigure percent);

} // namespace declarations
