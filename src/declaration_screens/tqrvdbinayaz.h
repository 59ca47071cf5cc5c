#pragma once

#include "declaration_screens/form_rows.h"
#include "declaration_screens/value_sheets.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QDate>

#include <optional>

namespace declaration_screens {

// "ZERPA VERGİ  BİLGİLER": the tax-value sheet of a taxpayer's buildings, A4 landscape. Every
// page carries the logo, the institution, the taxpayer block, "Vergi Yılı :" and "Tarihi :" and
// the column titles; one line per building with its valuation ("HATA!" where the valuation
// failed), then "User:" and the totals of the base and the tax. "Borç Toplamı" stays empty.
// Detail items are named after their columns (MAHALLE ... VERTUT); the totals "TOPVERMAT" and
// "TOPVERTUT".
class TQRVDBINAYAZ {
public:
    TQRVDBINAYAZ(const report::HeaderInfo& header, const std::optional<FormTaxpayer>& taxpayer, int year,
                 const QDate& today);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const TaxValueSheet& sheet) const;

    static QString title() { return QStringLiteral("ZERPA VERGİ  BİLGİLER"); }
    // The column titles, left to right.
    static QStringList columnTitles();

private:
    report::Layout layout_;
};

} // namespace declaration_screens
