#pragma once

#include "accruals/accrual_detail.h"
#include "accruals/voucher_entry.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>

namespace accruals {

// "ZERPA BORÇ LİSTESİ": a taxpayer's unpaid lines. The standard header, the taxpayer labels,
// one row per line ("THKFISNO", "TARIH", "YHADI", "DON", "VTAR", "TOPLAM"), the summary "TOPLAM"
// (item "QRTOPLAM") with the exact sum of the rows and the fixed note (item "QRNOT").
class TQRTHKTOPYAZ {
public:
    explicit TQRTHKTOPYAZ(const report::HeaderInfo& header);
    report::PageModel render(const TaxpayerPanel& panel, const QList<UnpaidLine>& lines) const;
    static QString title() { return QStringLiteral("ZERPA BORÇ LİSTESİ"); }
    static QString note() { return QStringLiteral("Borç toplamı için gecikme bedeli hesaplanmamıştır.."); }

private:
    report::Layout layout_;
};

} // namespace accruals
