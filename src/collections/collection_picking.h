#pragma once

#include "ledger/ledger.h"
#include "collections/collection_offer.h"
#include "collections/late_charge_moments.h"
#include "common/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace collections {

// One line picked for payment.
struct PickedRow {
    int KAYNO = 0;          // the offer row it came from (all lines of a whole voucher share it)
    qint64 HARNO = 0;
    qint64 THKFISNO = 0;
    QDate THKTAR;           // date of the accrual voucher; empty for a line loaded from a saved voucher
    QDate VTAR;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    Money GEC;              // the charge collected with the line

    // "Dönemi": YIL "/" DONEM.
    QString period() const { return YIL + QLatin1Char('/') + QString::number(DONEM); }
    Money total() const { return TUTAR + KDV + GEC; }
    QDate dueDate() const { return chargeDueDate(VTAR, THKTAR); }
};

// A ledger line as it stands among the picked rows: its number, due date, year, period, account
// and amounts; where it came from (KAYNO, THKFISNO, THKTAR) and its charge are the caller's.
PickedRow pickedLine(const ledger::LedgerLine& line);

struct PickedTotals {
    Money amount;       // TUTAR
    Money vat;          // KDV
    Money charge;       // GEC
    Money total;        // " Genel Toplamı": what the save stores as the voucher's TUTAR
    Money discount;     // "G.B.ind": the discounts the picking charges took off
};

// The working rows of one opening of the collection screen: the offered items and the lines
// picked from them. They live in memory and belong to that opening alone: nothing of them is
// written to the database, so two screens never see each other's rows, a cancel or a failed
// save leaves nothing behind, and the save reads them from here.
class CollectionWorkspace {
public:
    // Starts afresh with these offer rows (numbered by readOffer).
    void reset(QList<OfferRow> offer);
    void clear();

    const QList<OfferRow>& offer() const { return offer_; }
    const OfferRow* offerRow(int KAYNO) const;
    // An offer row counts as picked while a picked row carries its KAYNO.
    bool isPicked(int KAYNO) const { return pickedCount_.value(KAYNO) > 0; }
    // The offer list as the grid shows it: not picked, through the filter, by due date (rows
    // without one first), rows of one date in reading order.
    QList<const OfferRow*> visibleOffer(const OfferFilter& filter) const;
    OfferTotals visibleTotals(const OfferFilter& filter) const;

    const QList<PickedRow>& picked() const { return picked_; }
    PickedTotals pickedTotals() const;
    Money discountTotal() const { return discount_; }

    // Picks one offered item (double click): nothing when its TUTAR + KDV is 0 or less or it is
    // already picked; a whole voucher gives one picked row per open line, all with the offer
    // row's KAYNO. The charge is that of the picking moment at the voucher date, its discount
    // goes to the discount total. Returns the rows added.
    int pick(int KAYNO, const QDate& voucherDate, const ChargeContext& context);
    // "Tümünü Aktar": nothing when the current row's TUTAR + KDV is 0 or less; otherwise every
    // row of the filtered list, first to last, as pick() does, zero rows included, except that
    // a whole voucher's lines take their charge when due before the voucher date.
    int pickAll(int currentKAYNO, const OfferFilter& filter, const QDate& voucherDate, const ChargeContext& context);
    // "Kayıt Sil": every picked row of the accrual voucher of the picked row at `index` goes, so
    // its offer rows are offered again. The discount total stays. Returns the rows removed.
    int removeVoucherOf(int index);
    // "Gec.Bed.Hesapla": every picked row's charge anew at the voucher date (0 when not due
    // before now), hand-edited ones too; the discount total stays.
    void recomputeCharges(const QDate& voucherDate, const ChargeContext& context);
    // "Gecikme Bedeli": the charge of one picked row as the dialog returned it.
    void setCharge(int index, Money charge);
    // A saved voucher opened for change: its lines become picked rows after the offer rows'
    // numbers, with the charges collected, THKTAR empty.
    void addSavedLines(const QList<ledger::LedgerLine>& lines);
    // After a save the ledger refused: the offer read again replaces the old one, and the picked
    // lines it still offers stay picked (under its row numbers, with their charges), as do the
    // lines of the voucher being changed; a picked line it no longer offers (paid at another
    // desk meanwhile) is dropped. The discount total stays. Returns the picked rows dropped.
    int refreshOffer(QList<OfferRow> offer);

private:
    void append(const PickedRow& row);
    int pickRow(const OfferRow& row, bool all, const QDate& voucherDate, const ChargeContext& context);

    QList<OfferRow> offer_;
    QHash<int, int> offerIndex_;      // KAYNO -> index in offer_
    QList<PickedRow> picked_;
    QHash<int, int> pickedCount_;     // KAYNO -> picked rows carrying it
    Money discount_;
    int nextKAYNO_ = 1;
};

} // namespace collections
