#pragma once

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"
#include "platform/report/page_model.h"

namespace declaration_screens {

// "ZERPA VERGİ  LİSTESİ": the declarations of a range of years, A4 landscape. Every page carries
// the logo, institution, title, the taxpayer block with "Vergi Yılı :" (the screen's tax year)
// and "Tarihi :", and the column headings; one line per declaration by year, kind and property,
// its "Arsa Birim Değ." the unit value of the start of the row's own period raised up to the
// row's year. No totals; the summary holds "User:" and the signature.
class TQRHESYAZ2 {
public:
    TQRHESYAZ2(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear, const QDate& today,
               const SheetSignature& signature);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<CalculationRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA VERGİ  LİSTESİ"); }
    static QStringList columnTitles();

private:
    report::Layout layout_;
};

} // namespace declaration_screens
