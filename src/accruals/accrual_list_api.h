#pragma once

#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_layouts.h"
#include "accruals/accrual_lists.h"

#include <QString>

namespace accruals {

// How the accrual lists open the windows they show on top of themselves: each is the registered
// window, shown modally through runAccrualDialog and kept as it is for its next opening; each
// returns false, having shown nothing, when its window is not registered.

// "TAHAKKUK İCMALİ" of the list by taxpayer (TFRMTHKICMAL): the list's filter and the texts its
// period, year and month boxes show.
struct TaxpayerListSummaryRequest {
    TaxpayerListFilter filter;
    QString period;
    QString year;
    QString month;
};
bool openTaxpayerListSummary(const TaxpayerListSummaryRequest& request);

// "TAHAKKUK İCMALİ" of the dispatch list (TFRMTHKICM2): the list's filter and the text of its
// user box.
struct DispatchSummaryRequest {
    DispatchFilter filter;
    QString userText;
};
bool openDispatchSummary(const DispatchSummaryRequest& request);

// "TAHAKKUK KONTROLÜ" (TFRMTHKKONT) over the vouchers layout 0's filter shows.
bool openAccrualCheck(const Layout0Filter& examined);

// Layout 1 or 2 (TFRMTHKLST1, TFRMTHKLST2) on top of the layout shown, THKFRM left as it is.
bool openLayoutOnTop(int layout);

} // namespace accruals
