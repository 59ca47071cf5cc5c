/*
 * Writes, re-prices and removes the vouchers that declarations make in TAHAK and THKTHS. New
 * lines, whether of a new voucher or added while re-pricing, pass through the same reset to an
 * open line before they are stored. Re-pricing and removal repeat their line rule in the WHERE
 * clause of the write and compare the affected rows with what they expected. When these differ,
 * part of the work is already written, and the caller has to undo its unit.
 */
#include "ledger/declaration_postings.h"

#include "ledger/voucher_guards.h"
#include "platform/db/connection.h"

namespace ledger {

namespace {

// A declaration's line as the run's voucher writes it: open, without charge, plan, restructuring
// or enforcement, TAKNO 1.
void makeOpenDeclarationLine(LedgerLine& l)
{
    // Values left over in these columns would make lineGuard see a new line as frozen. ILGNO is
    // left as the caller set it, since it links the line to its declaration.
    l.GEC = Money();
    l.THSFISNO = 0;
    l.MAKNO = 0;
    l.BELGENO = 0;
    l.TAKFISNO = 0;
    l.TAKNO = 1;
    l.YFISNO = 0;
    l.YTAKNO = 0;
    l.ICRANO = 0;
}

} // namespace

VoucherHeader addDeclarationVoucher(db::Connection& connection, const DeclarationVoucher& voucher,
                                    QList<LedgerLine>& lines)
{
    VoucherHeader header;
    header.TUR = kRevenueType;
    header.THKFISNO = voucher.THKFISNO;
    header.TEKSICNO = voucher.TEKSICNO;
    header.MUKNO = voucher.MUKNO;
    header.TARIH = voucher.TARIH;
    header.THSDUR = QStringLiteral("A");
    header.DUZ = voucher.DUZ;
    header.ACIK = voucher.ACIK;
    // yearCarriedElsewhere later relies on this "1" to recognise a voucher made by declarations.
    header.THKTUR = QStringLiteral("1");
    header.USRNO = voucher.USRNO;
    // Only what a declaration decides comes from the caller; the rest is a new open line (the
    // key is the header's, set by addVoucher).
    for (LedgerLine& l : lines) makeOpenDeclarationLine(l);
    return addVoucher(connection, header, lines);
}

DeclarationRepricing repriceDeclarationLines(db::Connection& connection, const VoucherKey& key,
                                             const QList<LinePrice>& prices, QList<LedgerLine> added)
{
    DeclarationRepricing r;
    // The rule stands in the UPDATE itself, so it is tested at the moment of writing and not on
    // lines read earlier.
    db::Query update(connection, "UPDATE THKTHS SET TUTAR=:TUT,KDV=:KD WHERE TUR=" ZERPA_OWN_TUR
                                 " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN AND HARNO=:HN AND " +
                                     lineRuleSql(LineRule::UnfrozenButDeclaration));
    for (const LinePrice& p : prices) {
        update.bind({{"TUT", p.TUTAR.toVariant()},
                     {"KD", p.KDV.toVariant()},
                     {"TSN", key.TEKSICNO},
                     {"MUK", key.MUKNO},
                     {"TFN", key.THKFISNO},
                     {"HN", p.HARNO}});
        if (update.exec().rowsAffected() != 1) r.notRepriced.append(p.HARNO);
    }
    // Nothing is inserted and the header keeps its old total once a line was refused.
    if (!r.notRepriced.isEmpty()) return r;
    // `added` is the function's own copy, so the key and the reset values do not reach the
    // caller's list.
    for (LedgerLine& l : added) {
        makeOpenDeclarationLine(l);
        // A new line must not bring along the number of a stored one.
        l.HARNO = 0;
        l.TUR = kRevenueType;
        l.TEKSICNO = key.TEKSICNO;
        l.MUKNO = key.MUKNO;
        l.THKFISNO = key.THKFISNO;
    }
    if (!added.isEmpty()) insertLines(connection, added);
    // The total comes last so that it takes in both the new prices and the added lines.
    r.total = settleVoucherTotal(connection, kRevenueType, key, WhenEmpty::Keep);
    return r;
}

VoucherRemoval removeDeclarationVoucher(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO,
                                        int YIL, const std::function<void()>& afterLock)
{
    VoucherRemoval r;
    const db::Params voucher{{"ABN", MUKNO}, {"THN", THKFISNO}};
    // Returns a copy of r, so whatever was filled in before the refusal, such as `carried`, goes
    // out with it. Every refusal comes before the first DELETE, so rows is still 0.
    const auto refuse = [&r](DeclarationVoucherRemoval outcome) {
        r.outcome = outcome;
        return r;
    };
    // The lock: an update that changes nothing still takes the rows for this unit, so a payment
    // written meanwhile elsewhere waits for it or fails it, and the guards read what goes.
    const int headers = connection.exec(
        "UPDATE TAHAK SET IRSNO=IRSNO WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
    // The number of locked lines is kept, because the DELETE at the end must remove exactly as
    // many.
    const int locked = connection.exec(
        "UPDATE THKTHS SET THSFISNO=THSFISNO WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
    if (afterLock) afterLock();

    // The guards on what was locked.
    QList<LedgerLine> lines;
    bool otherYearLine = false;
    auto q = connection.prepare("SELECT HARNO, THSFISNO, TAKFISNO, YFISNO, ICRANO, YIL FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                                " AND MUKNO=:ABN AND THKFISNO=:THN");
    q.bind(voucher).exec();
    while (q.next()) {
        // Just the columns the guards and the year test need are read. ILGNO is not among them, so
        // a declaration link cannot hold back the removal.
        LedgerLine l;
        l.HARNO = q.value(0).toLongLong();
        l.THSFISNO = q.value(1).toLongLong();
        l.TAKFISNO = q.value(2).toLongLong();
        l.YFISNO = q.value(3).toLongLong();
        l.ICRANO = q.value(4).toLongLong();
        l.YIL = q.value(5).toString().trimmed();
        // The years are compared as text, so a line with an empty year also counts as one of
        // another year.
        if (l.YIL != QString::number(YIL)) otherYearLine = true;
        lines.append(l);
    }
    // Without a matching header MAX gives null, which reads as 0, meaning not transferred.
    const qint64 IRSNO =
        connection
            .scalar("SELECT MAX(IRSNO) FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:ABN AND THKFISNO=:THN",
                    voucher + db::Params{{"TSN", TEKSICNO}})
            .toLongLong();
    switch (voucherGuard(IRSNO, lines)) {
    case VoucherGuard::None: break;
    case VoucherGuard::Collected: return refuse(DeclarationVoucherRemoval::Collected);
    case VoucherGuard::Transferred: return refuse(DeclarationVoucherRemoval::Transferred);
    case VoucherGuard::Instalment: return refuse(DeclarationVoucherRemoval::Instalment);
    case VoucherGuard::Restructured: return refuse(DeclarationVoucherRemoval::Restructured);
    case VoucherGuard::Enforcement: return refuse(DeclarationVoucherRemoval::Enforcement);
    }
    // With neither header nor lines there is nothing to remove, so declarations of other years
    // that still name the voucher do not refuse.
    if (headers + locked > 0) {
        const bool otherYearDeclaration =
            connection
                .scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:ABN AND THKFISNO=:THN AND YIL<>:YL",
                        voucher + db::Params{{"YL", YIL}})
                .toInt() > 0;
        if (otherYearLine || otherYearDeclaration) return refuse(DeclarationVoucherRemoval::OtherYears);
    }
    // Asked even when no row was locked, since a plan may have taken every line and left only the
    // archive to tell.
    r.carried = archivedYear(connection, MUKNO, THKFISNO, YIL);
    if (r.carried.carried()) return refuse(DeclarationVoucherRemoval::Archived);

    r.rows += connection.exec("DELETE FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN",
                              voucher);
    const int removed = connection.exec("DELETE FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                                        " AND MUKNO=:ABN AND THKFISNO=:THN AND " +
                                            openLineSql(),
                                        voucher);
    r.rows += removed;
    // With 5 lines locked and 4 still open, rows counts the header and 4 lines, yet the outcome is
    // LinesChanged and the removal must be undone.
    if (removed != locked) r.outcome = DeclarationVoucherRemoval::LinesChanged;
    return r;
}

} // namespace ledger
