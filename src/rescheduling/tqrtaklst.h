#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/instalment_list.h"

#include <QList>
#include <QString>

namespace rescheduling {

// The print of the instalment list: A4 portrait, the standard header with the title, one line
// per plan voucher and "TOPLAM" with the sums of "Borç Tutarı", "Ödeme Tutarı" and "Kalan Borç".
class TQRTAKLST {
public:
    TQRTAKLST(const report::HeaderInfo& header, const QString& TUR);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<PlanListRow>& rows) const;
    // "ZERPA BORÇLARI TAKSİT LİSTESİ" for property tax.
    static QString title(const QString& TUR);

private:
    report::Layout layout_;
};

} // namespace rescheduling
