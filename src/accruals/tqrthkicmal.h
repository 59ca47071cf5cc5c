#pragma once

#include "accruals/accrual_lists.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

namespace accruals {

// "ZERPA VERGİSİ TAHAKKUK İCMALİ": the summary by account with its accounting code, the
// period and year texts, and under "TOPLAM" the text of the summary's total label.
class TQRTHKICMAL {
public:
    explicit TQRTHKICMAL(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const QList<AccountSummaryRow>& rows, const QString& STDON, const QString& STYIL,
                             const QString& totalText) const;
    static QString title() { return QStringLiteral("ZERPA VERGİSİ TAHAKKUK İCMALİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace accruals
