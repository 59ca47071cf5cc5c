#pragma once

#include "collections/collection_dispatch.h"
#include "platform/report/page_model.h"
#include "platform/report/renderer.h"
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
    QString QRTHS;              // "TAHSİLDAR": the typed name, else the setting THS
    QString QRTHSSEF;           // "TAHSİLAT ŞEFİ"
    // The reversals the transfer of an open list carries: printed after the vouchers as negative
    // rows, with their own total and what accounting receives (only when there are any).
    QList<ReversalRow> reversals;
};

// Everything the report prints for the selection but its rows: the per-type totals, the
// receipt run, the signatures. `collector` and `chief` are the two signature edits, `THS` the
// collection officer of the settings.
DispatchListPrint dispatchListHeads(db::Connection& connection, const DispatchSelection& selection,
                                    const QString& collector, const QString& chief, const QString& THS);
// The heads and the rows in the list's order, read in one go.
DispatchListPrint dispatchListPrint(db::Connection& connection, const DispatchSelection& selection,
                                    DispatchOrder order, const QString& collector, const QString& chief,
                                    const QString& THS);

// "VEZNE TAHSİLAT İRSALİYESİ": A4 portrait, the standard header with the range lines, desk and
// payment type, one line per voucher, and at the end the payment-type slots, "TOPLAM", the
// receipt-run sentence and the signatures. Printed even without rows. "TOPLAM" and the total of
// the receipt sentence are the sum of the printed vouchers, so the rows may be fed one at a time
// as they are read (the heads do not hold them); the reversals follow them as negative rows, with
// "İPTAL TERS KAYITLARI" (their sum) and "MUHASEBEYE AKTARILAN" (the sum of every row).
class TQRTHSLIST2 {
public:
    explicit TQRTHSLIST2(const report::HeaderInfo& header);
    // The report's layout over the heads (their rows are not used).
    report::Layout layout(const DispatchListPrint& heads) const;
    // Paper, orientation and title alone: what the printer is set up with.
    static report::Layout frame();
    static void addRow(report::Renderer& renderer, const DispatchListRow& row);
    // A cancelled voucher's reversal, after the vouchers: its number, payer and amount taken back.
    static void addReversalRow(report::Renderer& renderer, const ReversalRow& row);
    // The whole document of the heads and their rows.
    report::PageModel render(const DispatchListPrint& print) const;

    static QString title() { return QStringLiteral("VEZNE TAHSİLAT İRSALİYESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
