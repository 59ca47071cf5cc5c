#pragma once

#include "collections/detailed_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

namespace collections {

// What "ZERPA TAHSİLAT İCMAL LİSTESİ" prints: the summary's panel, the list's desk and payment
// type, the rows and the totals as the screen shows them.
struct DetailedSummaryPrint {
    DispatchHeader header;    // QRACK1 QRDEG1, QRACK2 QRDEG2 from STAC1/STVER1, STAC2/STVER2
    QString deskText;
    QString paymentTypeText;
    DetailedSummary summary;
    QString QRUSR;
};

DetailedSummaryPrint detailedSummaryPrint(const DetailedSelection& selection, const DetailedSummary& summary);

class TQRTHSICM3 {
public:
    explicit TQRTHSICM3(const report::HeaderInfo& header);
    report::PageModel render(const DetailedSummaryPrint& print) const;
    static QString title() { return QStringLiteral("ZERPA TAHSİLAT İCMAL LİSTESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
