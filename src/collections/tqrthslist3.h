#pragma once

#include "collections/detailed_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/renderer.h"
#include "platform/report/standard_header.h"

namespace collections {

// What "DETAYLI TAHSİLAT İRSALİYESİ" prints besides its rows.
struct DetailedListPrint {
    DispatchHeader header;    // QRACK1 QRDEG1, QRACK2 QRDEG2
    QString deskText;         // "Vezne No:"
    QString paymentTypeText;  // "Tahsil Türü:"
    QList<DetailedListRow> rows;
    QString QRUSR;            // the chosen user, " " for all
    QString THS;              // the collection officer under "TAHSİLDAR"
};

DetailedListPrint detailedListPrint(const DetailedSelection& selection, const QList<DetailedListRow>& rows,
                                    const QString& THS);
// The heads alone, for a print whose rows are fed as they are read.
DetailedListPrint detailedListHeads(const DetailedSelection& selection, const QString& THS);

// "DETAYLI TAHSİLAT İRSALİYESİ": A4 portrait, one line per paid ledger line, "TOPLAM" at the end.
class TQRTHSLIST3 {
public:
    explicit TQRTHSLIST3(const report::HeaderInfo& header);
    // The report's layout over the heads (their rows are not used).
    report::Layout layout(const DetailedListPrint& heads) const;
    // Paper, orientation and title alone: what the printer is set up with.
    static report::Layout frame();
    static void addRow(report::Renderer& renderer, const DetailedListRow& row);
    // The whole document of the heads and their rows.
    report::PageModel render(const DetailedListPrint& print) const;
    static QString title() { return QStringLiteral("DETAYLI TAHSİLAT İRSALİYESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
