#pragma once

#include "accruals/accrual_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QVariantList>

namespace accruals {

// "ZERPA TAHAKKUK İRSALİYESİ": the dispatch list's vouchers with "Tahakkuk Dönemi" and
// "Bütçe Yılı" and the summary "TOPLAM".
class TQRTHKLIST2 {
public:
    explicit TQRTHKLIST2(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const QList<DispatchRow>& rows, const DispatchFilter& filter, const QString& budgetYear) const;
    // The layout alone, for rows fed one at a time (a streamed print).
    report::Layout layout(const DispatchFilter& filter, const QString& budgetYear) const;
    // One row's values in the layout's field order.
    static QVariantList values(const DispatchRow& row);
    static QString title() { return QStringLiteral("ZERPA TAHAKKUK İRSALİYESİ"); }
    // "Günlük": the day + " ... "; otherwise the two edits joined by " / ".
    static QString periodText(const DispatchFilter& filter);

private:
    report::HeaderInfo header_;
};

} // namespace accruals
