#pragma once

#include "accruals/accrual_layouts.h"
#include "accruals/voucher_entry.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>

namespace accruals {

// The accrual list of one taxpayer ("Tahakkuk Listesi"): the standard header, the taxpayer
// labels ("QRABNO", "QRADSOY", "QRADRES"), one row per voucher by date ("THKFISNO", "TARIH",
// "ACIK", "TUTAR", "ODENDI" = "Ödendi" when a line is collected) and the three totals "QRTHK",
// "QRODEN", "QRKAL" that the list screen hands in.
class TQRTHKBYAZ {
public:
    explicit TQRTHKBYAZ(const report::HeaderInfo& header);
    report::PageModel render(const TaxpayerPanel& panel, const QList<AccrualListRow>& rows,
                             const TaxpayerTotals& totals) const;
    static QString title() { return QStringLiteral("TAHAKKUK LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace accruals
