#pragma once

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"
#include "platform/report/page_model.h"

namespace declaration_screens {

// "ZERPA VERGİ DEĞERİ": the calculation sheet of one tax year, A4 landscape. Every page carries
// the logo, the institution and the title and, with the covering letter, "Konu :", "Sayı :", the
// addressee and the sentence that hands the list over (the header is 260 pixels high with the
// letter, 90 without). The first page carries the taxpayer block and the column headings. One
// line per declaration; the summary holds "User:", the totals of HESM2, VERMAT, VERMAT1 and
// THKTUT, and the signature. "Borç Toplamı" stays empty with a total of 0,00. Detail items are
// named after their fields, totals "TOP<field>".
class TQRHESYAZ {
public:
    TQRHESYAZ(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear, const QDate& today,
              const CoveringLetter& letter, const SheetSignature& signature);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<CalculationRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA VERGİ DEĞERİ"); }
    static QStringList columnTitles();
    // The page header's height in millimetres: 260 pixels with the letter, 90 without.
    static double headerHeightMm(bool letter);

private:
    report::Layout layout_;
};

} // namespace declaration_screens
