#pragma once

// The year rules of the work screen's two valuation commands, without widgets.

#include <QtGlobal>

namespace db { class Connection; }

namespace declaration_screens {

// The taxpayer's latest declared year, 0 when he has none.
int latestDeclaredYear(db::Connection& c, qint64 MUKNO);

// True when the latest declared year M lies at least two years before the working year Y
// (M >= 1 and M < Y - 1): the run warns and shows its label, "Vergi Hesapla" asks.
bool previousYearMissing(int latestYear, int workingYear);

// The tax year "Vergi Hesapla" values: the first undeclared year when the clerk answered yes to
// the question, the working year otherwise (and whenever no question was asked).
int valuationTaxYear(int latestYear, int workingYear, bool answeredYes);

} // namespace declaration_screens
