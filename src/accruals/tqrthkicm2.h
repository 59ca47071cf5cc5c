#pragma once

#include "accruals/accrual_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

namespace accruals {

// "ZERPA TAHAKKUK  İCMAL LİSTESİ": the dispatch summary by account with "Tahakkuk Tarihi" (the
// heading's two values) and "Tahakkuk Yılı", and the three totals under "TOPLAM".
class TQRTHKICM2 {
public:
    explicit TQRTHKICM2(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const DispatchSummary& summary, const DispatchHeading& heading, const QString& year) const;
    static QString title() { return QStringLiteral("ZERPA TAHAKKUK  İCMAL LİSTESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace accruals
