#pragma once

#include "accruals/tqrttlist.h"

namespace accruals {

// "TAHAKKUK TAHSİLAT İCMALİ" by revenue account, with "Kalan Tahakkuk"; printed even when empty.
class TQRTTLIST1 {
public:
    explicit TQRTTLIST1(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const QList<AccountRow>& rows, const CollectionReportHeading& heading) const;
    static QString title() { return QStringLiteral("TAHAKKUK TAHSİLAT İCMALİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace accruals
