#pragma once

#include "collections/collection_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>
#include <array>

namespace collections {

// What "VEZNE TAHSİLAT İRSALİYESİ" prints besides its rows: the header's range lines, the desk
// and payment type chosen, the seven payment-type slots, the receipt run and its total, and the
// two signatures.
struct DispatchListPrint {
    QString QRLabel14;          // the desk combo's text
    QString QRLabel16;          // the payment-type combo's text
    DispatchHeader header;      // QRACK1 QRDEG1, QRACK2 QRDEG2
    QString QRILKTAR;           // first and last voucher date, in "Makbuz Arası" only
    QString QRSONTAR;
    QList<DispatchListRow> rows;
    std::array<QString, 7> QROTACK;   // slot captions ("Nakit:" ...), empty for absent types
    std::array<QString, 7> QROTTUT;   // slot amounts, "#,0.00"
    QString QRUSR;              // the chosen user, " " for all
    ReceiptRange range;         // QRSER1/QRMAKNO1, QRSER2 (= QRSER1)/QRMAKNO2
    QString QRTUT;              // the list's total, as "TOPLAM" prints it
    QString QRTHS;              // "TAHSİLDAR": the typed name, else the setting THS
    QString QRTHSSEF;           // "TAHSİLAT ŞEFİ"
};

// Everything the report prints for the selection, read in one go: the rows in the list's order,
// the per-type totals, the receipt run. `collector` and `chief` are the two signature edits,
// `THS` the collection officer of the settings.
DispatchListPrint dispatchListPrint(db::Connection& connection, const DispatchSelection& selection,
                                    DispatchOrder order, const QString& collector, const QString& chief,
                                    const QString& THS);

// "VEZNE TAHSİLAT İRSALİYESİ": A4 portrait, the standard header with the range lines, desk and
// payment type, one line per voucher, and at the end the payment-type slots, "TOPLAM", the
// receipt-run sentence and the signatures. Printed even without rows.
class TQRTHSLIST2 {
public:
    explicit TQRTHSLIST2(const report::HeaderInfo& header);
    report::PageModel render(const DispatchListPrint& print) const;

    static QString title() { return QStringLiteral("VEZNE TAHSİLAT İRSALİYESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
