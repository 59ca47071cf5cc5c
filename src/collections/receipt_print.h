#pragma once

#include "collections/collection_picking.h"
#include "common/money.h"
#include "platform/report/stationery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Connection; }
namespace definitions { struct StationeryLayout; }

namespace collections {

// One picked line as the receipt prints it (a GECTHS row of the screen's scratch number).
struct ReceiptLine {
    qint64 THKFISNO = 0;
    int YIL = 0;
    int DONEM = 0;
    QString YHKOD;
    QString HESAD;      // the account name of YHKOD
    Money TUTAR;
    Money KDV;
    Money GEC;
    Money TOPLAM() const { return TUTAR + KDV + GEC; }
};

// What a receipt prints: the collection screen's boxes after the save, as shown, the voucher's
// totals as money and the picked lines in the screen's order. Every receipt form reads only this,
// so the forms do not depend on the screen.
struct ReceiptData {
    QString EMAKNO;     // receipt or document number
    QString ETAR;       // voucher date as typed
    QString EFISNO;     // voucher number
    QString ESERI;      // receipt series
    QString EVNO;       // cashier desk
    QString EDUZ;       // issuer
    QString STMUKNO;    // taxpayer number as shown
    QString STBILGI;    // name
    QString STADR;      // address
    QString STMES;      // occupation
    QString STTHK;      // remaining debt as shown
    qint64 InputTaxpayerNo = 0;
    qint64 InputRegistryNo = 0;
    Money lineTotal;
    Money vatTotal;
    Money chargeTotal;
    Money grandTotal() const { return lineTotal + vatTotal + chargeTotal; }
    QList<ReceiptLine> lines;
    QString periodName; // DONEM name of the last line's period (layouts "0" and "1")
};

// The picked rows as receipt lines, in their order, with the account names of revenue type "2".
QList<ReceiptLine> receiptLinesOf(db::Connection& connection, const QList<PickedRow>& picked);
// The name of a period of revenue type "2"; empty when there is none.
QString receiptPeriodName(db::Connection& connection, int DONEM);

// The totals of the lines: line amounts, VAT and charges.
void setTotalsFromLines(ReceiptData& data);

// An amount as the receipts print it: right-aligned in `width` characters with two decimals.
QString receiptAmount(Money amount, int width = 8);
// The amount in words of the amount formatted with "#.00" (",75", "1234,50").
QString receiptWords(Money amount);
// "Kdv Tutarı:1.234,56 Gecikme Bedeli:3,00": the combined VAT and charge text; empty when both are 0.
QString combinedVatChargeText(Money vat, Money charge);

// The distinct periods of the lines as "year/period", newest first.
QStringList receiptPeriods(const QList<ReceiptLine>& lines);

// One print job of a receipt: its font and its sheets.
using ReceiptJob = report::StationeryDocument;

// FATURAYAZ with BASYAZ and SONYAZ: the receipt from the stationery layout row, one job; with
// YAZSEK "2" the two copies go into that one job, the second ARALIK rows lower. `grouped` is
// "Grup Yazdır.".
ReceiptJob formReceipt(const definitions::StationeryLayout& layout, const ReceiptData& data, bool grouped);

} // namespace collections
