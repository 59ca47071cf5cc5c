#pragma once

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"
#include "platform/report/page_model.h"

namespace declaration_screens {

// "ZERPA VERGİ  BİLGİLER": the four years of the general declaration period side by side for each
// marked property of the tax year, A4 landscape. Every page carries the logo, institution, title,
// the taxpayer block ("Doğum yeri /Tarihi"), "Vergi Yılı :", "Tarihi :" and the headings; the
// four year headings are B .. B+3 over "Beyan Değeri" (recomputed years) or "Vergi Matrahı"
// (stored bases), and the tax year stands over "Vergi Tutarı". The summary holds the totals of
// HESM2, VERMAT1 .. VERMAT4 and THKTUT, "User:" and the signature.
class TQRHESYAZ1 {
public:
    TQRHESYAZ1(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear, int periodStartYear,
               bool recompute, const QDate& today, const SheetSignature& signature);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const PeriodSheet& sheet) const;

    static QString title() { return QStringLiteral("ZERPA VERGİ  BİLGİLER"); }
    // The caption under each year: "Beyan Değeri" when the years are recomputed, else "Vergi Matrahı".
    static QString valueCaption(bool recompute);

private:
    report::Layout layout_;
};

} // namespace declaration_screens
