#include "ledger/declaration_postings.h"

#include "platform/db/connection.h"

namespace ledger {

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
    header.THKTUR = QStringLiteral("1");
    header.USRNO = voucher.USRNO;
    for (LedgerLine& l : lines) {
        // Only what a declaration decides comes from the caller; the rest is a new open line.
        LedgerLine fresh;
        fresh.HARNO = l.HARNO;
        fresh.YHKOD = l.YHKOD;
        fresh.YIL = l.YIL;
        fresh.DONEM = l.DONEM;
        fresh.VTAR = l.VTAR;
        fresh.TUTAR = l.TUTAR;
        fresh.KDV = l.KDV;
        fresh.ILGNO = l.ILGNO;
        fresh.TAKNO = 1;
        l = fresh;
    }
    return addVoucher(connection, header, lines);
}

DeclarationRepricing repriceDeclarationLines(db::Connection& connection, const VoucherKey& key,
                                             const QList<LinePrice>& prices)
{
    DeclarationRepricing r;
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
    if (!r.notRepriced.isEmpty()) return r;
    r.total = settleVoucherTotal(connection, kRevenueType, key, WhenEmpty::Keep);
    return r;
}

VoucherRemoval removeDeclarationVoucher(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO)
{
    VoucherRemoval r;
    const db::Params voucher{{"ABN", MUKNO}, {"THN", THKFISNO}};
    // The lock: an update that changes nothing still takes the rows for this unit, so a payment
    // written meanwhile elsewhere waits for it or fails it, and the guards read what goes.
    connection.exec("UPDATE TAHAK SET IRSNO=IRSNO WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN",
                    voucher);
    const int locked = connection.exec(
        "UPDATE THKTHS SET THSFISNO=THSFISNO WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN", voucher);
    if (connection
            .scalar("SELECT COUNT(*) SAY FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                    " AND THKFISNO=:THN AND MUKNO=:ABN AND THSFISNO>0",
                    voucher)
            .toLongLong() >= 1) {
        r.outcome = DeclarationVoucherRemoval::Collected;
        return r;
    }
    if (connection
            .scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR
                    " AND TEKSICNO=:TSN AND MUKNO=:ABN AND THKFISNO=:THN AND IRSNO>=1",
                    voucher + db::Params{{"TSN", TEKSICNO}})
            .toLongLong() >= 1) {
        r.outcome = DeclarationVoucherRemoval::Transferred;
        return r;
    }
    r.rows += connection.exec("DELETE FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:ABN AND THKFISNO=:THN",
                              voucher);
    const int lines = connection.exec("DELETE FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                                      " AND MUKNO=:ABN AND THKFISNO=:THN AND " +
                                          openLineSql(),
                                      voucher);
    r.rows += lines;
    if (lines != locked) r.outcome = DeclarationVoucherRemoval::LinesChanged;
    return r;
}

} // namespace ledger
