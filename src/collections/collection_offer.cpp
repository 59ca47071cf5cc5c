/*
 * Builds the rows in which a taxpayer's open debt is offered for collection, and filters, totals
 * and looks up details for them. readOffer turns the ledger's owed lines into one row per whole
 * voucher and one per single line, each with its charge. A whole-voucher row holds the VAT inside
 * TUTAR, while a single-line row keeps it in KDV; offerTotals adds both fields and so fits either
 * kind. The account names that readOffer and voucherDetail show come from the caller, and
 * accountItems followed by accountNames produces such a table.
 */
#include "collections/collection_offer.h"
#include "common/codes.h"

#include "ledger/owed_today.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace collections {

namespace {

struct OpenLine {
    ledger::LedgerLine line;
    QDate TARIH;
    QString ACIK;
    QString THSDUR;
};

} // namespace

// Row numbers run on from firstKAYNO through the whole vouchers and then the single lines:
// starting at 1 with two whole vouchers, the first single line gets 3. Lines with an empty THSDUR
// enter no row.
QList<OfferRow> readOffer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO, const ChargeContext& context,
                          const QHash<QString, QString>& accountNames, int firstKAYNO)
{
    // The lines the taxpayer owes today, as the ledger's one rule names them (open, outside
    // enforcement, of a collectable voucher, a whole voucher's outside its plan), with their
    // vouchers.
    QList<OpenLine> read;
    for (const ledger::OwedLine& owed : ledger::readOwedLines(connection, TEKSICNO, MUKNO)) {
        OpenLine o;
        ledger::LedgerLine& l = o.line;
        l.HARNO = owed.HARNO;
        l.THKFISNO = owed.THKFISNO;
        l.TEKSICNO = TEKSICNO;
        l.MUKNO = MUKNO;
        l.YHKOD = owed.YHKOD;
        l.YIL = owed.YIL;
        l.DONEM = owed.DONEM;
        l.VTAR = owed.VTAR;
        l.TUTAR = owed.TUTAR;
        l.KDV = owed.KDV;
        l.TAKFISNO = owed.TAKFISNO;
        l.YFISNO = owed.YFISNO;
        o.TARIH = owed.voucherDate;
        o.ACIK = owed.voucherText;
        o.THSDUR = owed.THSDUR;
        read.append(o);
    }

    QList<OfferRow> rows;
    int KAYNO = firstKAYNO;
    // Whole vouchers, in the order of their date and number.
    for (int i = 0; i < read.size();) {
        // A group ends where the voucher number changes, so the lines of one voucher must arrive
        // next to each other; otherwise the voucher would be split over several rows.
        const qint64 voucher = read[i].line.THKFISNO;
        int end = i;
        while (end < read.size() && read[end].line.THKFISNO == voucher) ++end;
        const OpenLine& first = read[i];
        // The first line's THSDUR decides for the whole group, and a non-empty value other than
        // kSingleLine makes it a whole voucher.
        if (!first.THSDUR.isEmpty() && first.THSDUR != kSingleLine) {
            OfferRow row;
            row.TARIH = first.TARIH;
            row.ACIK = first.ACIK;
            row.THKFISNO = voucher;
            row.THSDUR = kWholeVoucher;
            for (int k = i; k < end; ++k) {
                const ledger::LedgerLine& l = read[k].line;
                row.lines.append(l);
                // VAT goes into TUTAR and the row's KDV is not set: lines of 100 + 18 and 50 + 9
                // give 177. Filling KDV as well would make offerTotals count the VAT twice.
                row.TUTAR += l.TUTAR + l.KDV;
                // The charge is worked out line by line, because accounts and due dates can differ
                // within one voucher.
                row.GEC += chargeAt(ChargeMoment::Offer, context, l.YHKOD, l.TUTAR, l.KDV,
                                    chargeDueDate(l.VTAR, first.TARIH), first.TARIH)
                               .amount;
            }
            if (!row.lines.isEmpty()) {
                row.KAYNO = KAYNO++;
                rows.append(row);
            }
        }
        i = end;
    }
    // Single lines, by year and period.
    QList<const OpenLine*> singles;
    // These pointers refer to elements of the list read, so it must not change while they are in
    // use.
    for (const OpenLine& o : read)
        if (o.THSDUR == kSingleLine) singles.append(&o);
    // The year decides before the period, so 2023/4 comes before 2024/1. The stable sort leaves
    // lines equal in both in the ledger's order.
    std::stable_sort(singles.begin(), singles.end(), [](const OpenLine* a, const OpenLine* b) {
        if (a->line.YIL != b->line.YIL) return a->line.YIL < b->line.YIL;
        return a->line.DONEM < b->line.DONEM;
    });
    for (const OpenLine* o : singles) {
        const ledger::LedgerLine& l = o->line;
        OfferRow row;
        row.KAYNO = KAYNO++;
        row.TARIH = o->TARIH;
        // A single line shows its account's name in place of the voucher's text; a code missing
        // from the table gives an empty text.
        row.ACIK = accountNames.value(l.YHKOD);
        row.HARNO = l.HARNO;
        row.THKFISNO = l.THKFISNO;
        row.THSDUR = kSingleLine;
        row.VTAR = l.VTAR;
        row.YIL = l.YIL;
        row.DONEM = l.DONEM;
        row.YHKOD = l.YHKOD;
        row.TUTAR = l.TUTAR;
        row.KDV = l.KDV;
        row.GEC = chargeAt(ChargeMoment::Offer, context, l.YHKOD, l.TUTAR, l.KDV, chargeDueDate(l.VTAR, o->TARIH),
                           o->TARIH)
                      .amount;
        row.lines.append(l);
        rows.append(row);
    }
    return rows;
}

bool OfferFilter::accepts(const OfferRow& row) const
{
    if (!active()) return true;
    // A whole voucher can mix accounts and periods and its row names neither, so an active filter
    // leaves it out.
    if (row.wholeVoucher()) return false;
    if (!YHKOD.isEmpty() && row.YHKOD != YHKOD) return false;
    // An unset DONEM accepts every period, whereas a set value filters even when it is 0.
    if (DONEM && row.DONEM != *DONEM) return false;
    return true;
}

OfferTotals offerTotals(const QList<const OfferRow*>& rows)
{
    OfferTotals t;
    Money amounts;
    Money vat;
    for (const OfferRow* r : rows) {
        amounts += r->TUTAR;
        vat += r->KDV;
        t.charge += r->GEC;
    }
    // Rows of 177 with no KDV and of 100 + 18, with charges of 3 and 2, give an amount of 295, a
    // charge of 5 and a debt of 300.
    t.amount = amounts + vat;
    t.debt = t.amount + t.charge;
    return t;
}

QList<AccountItem> accountItems(db::Connection& connection)
{
    QList<AccountItem> items;
    auto q = connection.prepare("SELECT YHKOD, YHADI FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " ORDER BY YHKOD");
    q.exec();
    while (q.next()) items.append({q.value(0).toString(), q.value(1).toString()});
    return items;
}

QHash<QString, QString> accountNames(const QList<AccountItem>& accounts)
{
    QHash<QString, QString> names;
    // If a code occurs twice, insert replaces the earlier name with the later one.
    for (const AccountItem& a : accounts) names.insert(a.YHKOD, a.YHADI);
    return names;
}

QList<PeriodItem> periodItems(db::Connection& connection)
{
    QList<PeriodItem> items;
    auto q = connection.prepare("SELECT DON, DONEM FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " ORDER BY DON");
    q.exec();
    while (q.next()) items.append({q.value(0).toInt(), q.value(1).toString()});
    return items;
}

QList<VoucherDetailLine> voucherDetail(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, qint64 THKFISNO,
                                       const QHash<QString, QString>& accountNames)
{
    QList<VoucherDetailLine> lines;
    // Sorted here, not by the engine: an ORDER BY HARNO lets the optimizer walk the whole
    // line-number index of the ledger instead of the voucher's few lines.
    auto q = connection.prepare("SELECT HARNO, YIL, DONEM, YHKOD, TUTAR, KDV FROM THKTHS"
                                " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");
    q.bind("TSN", TEKSICNO).bind("MUK", MUKNO).bind("TFN", THKFISNO).exec();
    while (q.next()) {
        VoucherDetailLine l;
        l.HARNO = q.value(0).toLongLong();
        l.period = q.value(1).toString() + QLatin1Char('/') + QString::number(q.value(2).toInt());
        l.YHADI = accountNames.value(q.value(3).toString());
        l.TUTAR = Money::fromVariant(q.value(4));
        l.KDV = Money::fromVariant(q.value(5));
        lines.append(l);
    }
    std::sort(lines.begin(), lines.end(),
              [](const VoucherDetailLine& a, const VoucherDetailLine& b) { return a.HARNO < b.HARNO; });
    return lines;
}

// Follows a single line to its declaration through ILGNO and takes the property's type and number
// from there. A whole voucher has no one line to follow, so it gives nothing, as does a missing
// record at either step.
std::optional<PropertyView> propertyOfOfferRow(db::Connection& connection, qint64 MUKNO, const OfferRow& row)
{
    if (row.wholeVoucher() || row.HARNO <= 0) return std::nullopt;
    auto line = connection.prepare(
        "SELECT ILGNO FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MUK AND THKFISNO=:TFN AND HARNO=:HN");
    line.bind("MUK", MUKNO).bind("TFN", row.THKFISNO).bind("HN", row.HARNO).exec();
    if (!line.next()) return std::nullopt;
    // NULL converts to 0, so a line without a declaration number ends at the next test.
    const qint64 ILGNO = line.value(0).toLongLong();
    if (ILGNO <= 0) return std::nullopt;
    auto declaration = connection.prepare(
        "SELECT EMTUR, EMHARNO FROM BEYAN WHERE MUKNO=:MUK AND BHARNO=:BH AND TTUR='A'");
    declaration.bind("MUK", MUKNO).bind("BH", ILGNO).exec();
    if (!declaration.next()) return std::nullopt;
    PropertyView view;
    view.MUKNO = MUKNO;
    view.EMTUR = declaration.value(0).toString().trimmed();
    view.EMHARNO = declaration.value(1).toLongLong();
    bool ok = false;
    // The year comes from the offered row, not the declaration; text that is no number yields no
    // view instead of year 0.
    view.year = row.YIL.trimmed().toInt(&ok);
    if (view.EMHARNO <= 0 || !ok) return std::nullopt;
    return view;
}

} // namespace collections
