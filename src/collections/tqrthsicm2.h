#pragma once

#include "collections/collection_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

#include <QString>

namespace collections {

// What "VEZNE TAHSİLAT İCMAL LİSTESİ" prints: the summary's header and rows and its totals as
// the summary shows them.
struct DispatchSummaryPrint {
    QString QRLabel14;       // the dispatch list's desk combo text
    QString QRLabel16;       // its payment-type combo text
    DispatchHeader header;   // QRACK1 QRDEG1, QRACK2 QRDEG2 (the summary's STAC/STVER)
    QString QRILKTAR;        // first and last voucher date, in "Makbuz Arası" only
    QString QRSONTAR;
    QList<SummaryRow> rows;
    QString QRTAKTUT;
    QString QRGECTOP;
    QString QRYILTOP;
    QString QRkdv;
    QString QRGEC;
    QString QRTHSTOP;
    QString QRIADE;
    // The reversals the transfer carries, after the accounts as negative rows, and their total.
    QList<SummaryRow> reversals;
    QString QRTERS;
    QString QRNET;
    QString QRUSR;           // the chosen user, " " for all
};

// The print of a summary as its screen shows it.
DispatchSummaryPrint dispatchSummaryPrint(const CollectionDispatch& dispatch, const ReceiptRange& range);

// "VEZNE TAHSİLAT İCMAL LİSTESİ": A4 portrait, the standard header with the range lines, desk
// and payment type, one line per account, and the totals at the end. Printed even without rows.
class TQRTHSICM2 {
public:
    explicit TQRTHSICM2(const report::HeaderInfo& header);
    report::PageModel render(const DispatchSummaryPrint& print) const;

    static QString title() { return QStringLiteral("VEZNE TAHSİLAT İCMAL LİSTESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
