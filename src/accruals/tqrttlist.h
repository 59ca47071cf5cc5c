#pragma once

#include "accruals/accrual_lists_collections.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

namespace accruals {

// What the header of both accrual and collection summaries carries: "Çalışma Yılı" (the year
// box's text), "İşlem Tarihi" (today) and the revenue type's text (empty for "Tümü").
struct CollectionReportHeading {
    QString year;
    QDate date;
    QString revenueType;
};

// "TAHAKKUK TAHSİLAT İCMALİ" by month; printed even when empty.
class TQRTTLIST {
public:
    explicit TQRTTLIST(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const QList<MonthRow>& rows, const CollectionReportHeading& heading) const;
    static QString title() { return QStringLiteral("TAHAKKUK TAHSİLAT İCMALİ"); }

private:
    report::HeaderInfo header_;
};

// An amount cell as the reports feed it: empty stays null.
QVariant cellUnits(const std::optional<Money>& cell);

} // namespace accruals
