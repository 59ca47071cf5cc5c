#pragma once

#include "collections/collection_check.h"
#include "collections/collection_dispatch.h"
#include "collections/detailed_dispatch.h"

#include <QList>

namespace collections {

// How the collection lists open the windows they show on top of themselves, and how the transfer
// to accounting reaches the dispatch summary. Each window is the registered one, shown modally
// through runCollectionDialog and kept as it is for its next opening; each opener returns false,
// having shown nothing, when its window is not registered.

// "TAHSİLAT KONTROLÜ" (TFRMTHSKONT) over the rows the opening list shows, first to last.
bool openCollectionCheck(const QList<CheckedVoucher>& rows);

// "TAHSİLAT İCMALİ" (TFRMTHSICM2) of the dispatch list's selection, with the payment types'
// totals and the receipt range read for it.
struct DispatchSummaryOpening {
    DispatchSelection selection;
    QList<PaymentTypeTotal> typeTotals;
    ReceiptRange range;
};
bool openDispatchSummary(const DispatchSummaryOpening& opening);

// "Muhasebeye Aktar" of the dispatch summary on or off: off once its dispatch list went to
// accounting, on again when the list becomes active. A summary not yet opened has nothing to
// switch and is not made for it.
void setDispatchSummaryTransfer(bool enabled);

// "AYRINTILI TAHSİLAT İCMALİ" (TFRMTHSICM3) of the detailed list's selection.
bool openDetailedSummary(const DetailedSelection& selection);

} // namespace collections
