#pragma once

#include "declaration_screens/form_rows.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <optional>

namespace declaration_screens {

// "ZERPA ARKA BEYAN BİLDİRİMİ" (BİNA): the market-value sheet, the back page of the building
// declaration, one A4 page per building. Rows 1 to 15 are those of the building form, 16 and 17
// the declaration's BEYAN and MUAFTUT, 19 to 27 the minimum-value computation from the
// declaration of the year (all empty without one). Value labels are named "E1_<row>"
// ("E1_5_2" for the title-deed sub-rows), the property number "E1_H"; the taxpayer labels QRKUR,
// TCKNO, SICNO, SOYAD, ADI, BABA, ANA, DYER, EMAH, ECAD, EKNO, EIL and LBLUSER.
class TQRRAYIC {
public:
    TQRRAYIC(const report::HeaderInfo& header, const std::optional<FormTaxpayer>& taxpayer);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<property::ListedRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA ARKA BEYAN BİLDİRİMİ"); }
    // The values of one building's page by row key.
    static QHash<QString, QString> pageValues(const property::ListedRow& row);

private:
    report::Layout layout_;
    QStringList rowKeys_;
};

} // namespace declaration_screens
