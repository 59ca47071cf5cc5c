/*
 * Moves lines between an offered list and a picked list held in memory, pricing a late charge for
 * each line as it is picked. Offer rows stay where they are; a count of picked rows per KAYNO
 * hides or shows them, so every change to the picked list must keep that count in step. An offer
 * is loaded by reset before saved lines are added, because reset empties both lists. Picking adds
 * to a running discount that later removals and recomputed charges leave alone.
 */
#include "collections/collection_picking.h"

#include <algorithm>

namespace collections {

PickedRow pickedLine(const ledger::LedgerLine& l)
{
    PickedRow p;
    p.HARNO = l.HARNO;
    p.VTAR = l.VTAR;
    p.YIL = l.YIL;
    p.DONEM = l.DONEM;
    p.YHKOD = l.YHKOD;
    p.TUTAR = l.TUTAR;
    p.KDV = l.KDV;
    return p;
}

void CollectionWorkspace::reset(QList<OfferRow> offer)
{
    clear();
    offer_ = std::move(offer);
    for (int i = 0; i < offer_.size(); ++i) {
        offerIndex_.insert(offer_[i].KAYNO, i);
        // Ends one past the highest offered number, whatever the row order: offer rows 1 to 12
        // leave 13 for the first saved line.
        nextKAYNO_ = std::max(nextKAYNO_, offer_[i].KAYNO + 1);
    }
}

void CollectionWorkspace::clear()
{
    offer_.clear();
    offerIndex_.clear();
    picked_.clear();
    pickedCount_.clear();
    discount_ = Money();
    nextKAYNO_ = 1;
}

const OfferRow* CollectionWorkspace::offerRow(int KAYNO) const
{
    const auto it = offerIndex_.constFind(KAYNO);
    // The pointer goes into offer_, so it must not be kept across reset, clear or refreshOffer.
    return it == offerIndex_.constEnd() ? nullptr : &offer_[it.value()];
}

QList<const OfferRow*> CollectionWorkspace::visibleOffer(const OfferFilter& filter) const
{
    QList<const OfferRow*> rows;
    rows.reserve(offer_.size());
    for (const OfferRow& r : offer_)
        if (!isPicked(r.KAYNO) && filter.accepts(r)) rows.append(&r);
    std::stable_sort(rows.begin(), rows.end(), [](const OfferRow* a, const OfferRow* b) {
        if (a->VTAR.isValid() != b->VTAR.isValid()) return !a->VTAR.isValid();
        return a->VTAR < b->VTAR;
    });
    return rows;
}

OfferTotals CollectionWorkspace::visibleTotals(const OfferFilter& filter) const
{
    return offerTotals(visibleOffer(filter));
}

PickedTotals CollectionWorkspace::pickedTotals() const
{
    PickedTotals t;
    for (const PickedRow& p : picked_) {
        t.amount += p.TUTAR;
        t.vat += p.KDV;
        t.charge += p.GEC;
    }
    // The discount is reported beside the total and does not enter it: 100 + 18 VAT + 5 charge
    // gives 123 with any discount.
    t.total = t.amount + t.vat + t.charge;
    t.discount = discount_;
    return t;
}

void CollectionWorkspace::append(const PickedRow& row)
{
    picked_.append(row);
    ++pickedCount_[row.KAYNO];
}

int CollectionWorkspace::pickRow(const OfferRow& row, bool all, const QDate& voucherDate, const ChargeContext& context)
{
    int added = 0;
    for (const ledger::LedgerLine& l : row.lines) {
        PickedRow p = pickedLine(l);
        p.KAYNO = row.KAYNO;
        p.THKFISNO = row.THKFISNO;
        // Set before the charge is worked out, because dueDate() reads THKTAR as well as VTAR.
        p.THKTAR = row.TARIH;
        const ChargeMoment moment =
            all && row.wholeVoucher() ? ChargeMoment::PickAllVoucherLine : ChargeMoment::Picking;
        const Charge charge = chargeAt(moment, context, l.YHKOD, l.TUTAR, l.KDV, p.dueDate(), voucherDate);
        p.GEC = charge.amount;
        discount_ += charge.discount;
        append(p);
        ++added;
    }
    return added;
}

int CollectionWorkspace::pick(int KAYNO, const QDate& voucherDate, const ChargeContext& context)
{
    const OfferRow* row = offerRow(KAYNO);
    if (!row || isPicked(KAYNO) || row->amount() <= Money()) return 0;
    return pickRow(*row, false, voucherDate, context);
}

int CollectionWorkspace::pickAll(int currentKAYNO, const OfferFilter& filter, const QDate& voucherDate,
                                 const ChargeContext& context)
{
    const OfferRow* current = offerRow(currentKAYNO);
    if (!current || current->amount() <= Money()) return 0;
    int added = 0;
    // The list is built once, before the first pick, so rows becoming picked during the loop do
    // not disturb it; its pointers hold because pickRow leaves offer_ alone.
    for (const OfferRow* row : visibleOffer(filter)) added += pickRow(*row, true, voucherDate, context);
    return added;
}

int CollectionWorkspace::removeVoucherOf(int index)
{
    if (index < 0 || index >= picked_.size()) return 0;
    const qint64 voucher = picked_[index].THKFISNO;
    int removed = 0;
    // Runs backwards so that removeAt shifts only rows already examined. A voucher's lines may
    // carry different KAYNOs, so each removal lowers its own row's count.
    for (int i = int(picked_.size()) - 1; i >= 0; --i) {
        if (picked_[i].THKFISNO != voucher) continue;
        if (--pickedCount_[picked_[i].KAYNO] <= 0) pickedCount_.remove(picked_[i].KAYNO);
        picked_.removeAt(i);
        ++removed;
    }
    return removed;
}

void CollectionWorkspace::recomputeCharges(const QDate& voucherDate, const ChargeContext& context)
{
    for (PickedRow& p : picked_)
        p.GEC = chargeAt(ChargeMoment::Recompute, context, p.YHKOD, p.TUTAR, p.KDV, p.dueDate(), voucherDate).amount;
}

void CollectionWorkspace::setCharge(int index, Money charge)
{
    if (index >= 0 && index < picked_.size()) picked_[index].GEC = charge;
}

void CollectionWorkspace::addSavedLines(const QList<ledger::LedgerLine>& lines)
{
    for (const ledger::LedgerLine& l : lines) {
        PickedRow p = pickedLine(l);
        // A number outside offerIndex_ is how refreshOffer later recognises a saved line.
        p.KAYNO = nextKAYNO_++;
        p.THKFISNO = l.THKFISNO;
        p.GEC = l.GEC;
        append(p);
    }
}

int CollectionWorkspace::refreshOffer(QList<OfferRow> offer)
{
    // Copied first, since reset wipes the picked rows, the old index and the discount.
    const QList<PickedRow> before = picked_;
    const QHash<int, int> oldOffer = offerIndex_;
    const Money discount = discount_;
    reset(std::move(offer));
    discount_ = discount;
    QHash<QPair<qint64, qint64>, int> offered;   // (THKFISNO, HARNO) -> the new offer row's KAYNO
    for (const OfferRow& row : offer_)
        for (const ledger::LedgerLine& l : row.lines) offered.insert({l.THKFISNO, l.HARNO}, row.KAYNO);
    int dropped = 0;
    for (PickedRow p : before) {
        if (!oldOffer.contains(p.KAYNO)) {
            // A line of the voucher being changed: it is this voucher's, not offered.
            p.KAYNO = nextKAYNO_++;
            append(p);
            continue;
        }
        // Matched by voucher and line because numbering may shift: a line picked from row 7 and
        // now offered in row 5 takes KAYNO 5.
        const auto it = offered.constFind({p.THKFISNO, p.HARNO});
        if (it == offered.constEnd()) {
            ++dropped;
            continue;
        }
        p.KAYNO = it.value();
        append(p);
    }
    return dropped;
}

} // namespace collections
