#pragma once

#include "collections/receipt_print.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

namespace collections {

// "ZERPA TAHSİLAT FİŞİ": the receipt on plain paper. A4 portrait; the page header (logo,
// institution, title, the taxpayer and the voucher) on every page, one boxed row per picked
// line, and once at the end the "TOPLAM" row with the voucher's totals and "User:" with the
// user. Printed even without lines. Named items: "QRABNO", "QRADSOY", "QRMES", "QRADRES",
// "QRTAR", "QRNO", "QRTUT", "QRKDV", "QRGEC", "QRTOPLAM", "lbluser".
class TQRTHSYAZ {
public:
    explicit TQRTHSYAZ(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const ReceiptData& data) const;

    static QString title() { return QStringLiteral("ZERPA TAHSİLAT FİŞİ"); }

private:
    report::Layout layout_;
};

} // namespace collections
