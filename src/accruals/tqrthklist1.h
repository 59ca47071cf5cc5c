#pragma once

#include "accruals/accrual_lists.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QVariantList>

namespace accruals {

// "ZERPA VERGİSİ  TAHAKKUK LİSTESİ": the taxpayer list with the texts of its period and year
// boxes.
class TQRTHKLIST1 {
public:
    explicit TQRTHKLIST1(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const QList<TaxpayerAccrualRow>& rows, const QString& period, const QString& year) const;
    // The layout alone, for rows fed one at a time (a streamed print).
    report::Layout layout(const QString& period, const QString& year) const;
    // One row's values in the layout's field order.
    static QVariantList values(const TaxpayerAccrualRow& row);
    static QString title() { return QStringLiteral("ZERPA VERGİSİ  TAHAKKUK LİSTESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace accruals
