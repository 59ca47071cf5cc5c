#pragma once

// The collection day of the transfer walks: taxpayer 1's ledger, the day's summary as the
// collection screens read it, its hand-over to accounting and what accounting holds per account.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "collections/collection_dispatch.h"
#include "ledger/transfer_stamps.h"

#include <map>
#include <memory>

namespace transfer_fixture {

using namespace accounting;

inline const QDate kDay(2024, 4, 10);

// Net per account (debit less credit) of the money lines of vouchers; zero sums left out.
using Nets = std::map<QString, Money>;

inline Nets netsOf(const QList<JournalLine>& lines)
{
    Nets n;
    for (const JournalLine& l : lines) n[l.HKOD] += l.BORC - l.ALACAK;
    for (auto it = n.begin(); it != n.end();) it = it->second.isZero() ? n.erase(it) : std::next(it);
    return n;
}

inline QString text(const Nets& n)
{
    QStringList out;
    for (const auto& [account, net] : n) out << account + "=" + net.toPlain(2);
    return out.join(' ');
}

// Taxpayer 1 owes a past year's 100.00 on "01", 200.00 + 40.00 VAT on "05" and 35.00 on "01".
inline void buildLedger(db::Connection& c)
{
    c.exec("DELETE FROM HESKOD");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2','01','Bina Vergisi','600.05.01','E')");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDVHES,GEC) VALUES "
           "('2','05','Çevre Temizlik','600.05.05','391.05','E')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES"
           " ('2', 3001, 101, 1, '2023-01-10', 'A', 375, '1', 0)");
    const struct {
        int HARNO;
        const char* YHKOD;
        const char* YIL;
        double TUTAR;
        double KDV;
    } lines[] = {{5001, "01", "2023", 100, 0}, {5002, "05", "2024", 200, 40}, {5003, "01", "2024", 35, 0}};
    for (const auto& l : lines)
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
               " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', 3001, 101, 1,"
               " :H, :Y, :YIL, 1, '2024-03-31', :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
               {{"H", l.HARNO}, {"Y", l.YHKOD}, {"YIL", l.YIL}, {"T", l.TUTAR}, {"K", l.KDV}});
    c.exec(c.dialect().setGeneratorStatement("MAKNO", 4500));
}

inline collections::DispatchSelection selection(bool openOnly = true)
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = "10/04/2024";
    s.workYear = "2024";
    s.ThsDispatchRevenueType = "2";
    s.openOnly = openOnly;
    return s;
}

// The transfer screen's boxes as the accountant fills them in for the day, in the given layout.
inline VoucherRequest boxes(CollectionLayout layout)
{
    VoucherRequest b;
    b.YEVTAR = kDay;
    b.ACIK = "ZERPA TAHSİLATI";
    b.unitText = "Mali Hizmetler";
    b.bankText = "102.01:HALK BANKASI";
    b.cardAccount = "108.02";
    b.year = "2024";
    accounting_fixture::tickLayout(b, layout);
    return b;
}

// The summary's hand-over and the voucher the screen would write for it.
struct Transfer {
    collections::CollectionDispatch dispatch;
    std::unique_ptr<CollectionVoucherWriter> writer;
};
// ... of the selection `s` (a cashier's list, another day).
inline Transfer prepareSelection(db::Connection& c, CollectionLayout layout, const collections::DispatchSelection& s,
                                 const WriteHook& hook = {})
{
    Transfer t;
    t.dispatch = collections::collectionSummary(c, s);
    collections::setPaymentTypes(t.dispatch, collections::dispatchTypeTotals(c, s));
    t.writer = std::make_unique<CollectionVoucherWriter>(
        collectionVoucherRequest(t.dispatch, AccountTable::load(c), boxes(layout)), hook);
    return t;
}

inline Transfer prepare(db::Connection& c, CollectionLayout layout, const WriteHook& hook = {}, bool openOnly = true)
{
    return prepareSelection(c, layout, selection(openOnly), hook);
}

// "F5-Aktar" of the summary `d`: its dispatch-list row and its stamps.
inline TransferPlan planOf(const collections::CollectionDispatch& d)
{
    TransferPlan plan;
    plan.row = collectionDispatchRow(d, 5, "VEZNEDAR");
    plan.journal = true;
    plan.stamp = [d](db::Connection& m, qint64 IRSNO) { return TAHSILYAZ(m, d, IRSNO); };
    return plan;
}

inline TransferOutcome transfer(db::Connection& c, db::Connection& a, CollectionLayout layout, const TransferHook& step = {},
                         const WriteHook& write = {})
{
    Transfer t = prepare(c, layout, write);
    return runTransfer(c, a, planOf(t.dispatch), *t.writer, step);
}

// What the accounting database holds per account (debit less credit), over every voucher; zero
// sums left out.
inline Nets postedNets(db::Connection& acc)
{
    Nets n;
    auto q = acc.prepare("SELECT HKOD, BORC, ALACAK FROM MUHHAR");
    q.exec();
    while (q.next()) n[q.value(0).toString()] += Money::fromVariant(q.value(1)) - Money::fromVariant(q.value(2));
    for (auto it = n.begin(); it != n.end();) it = it->second.isZero() ? n.erase(it) : std::next(it);
    return n;
}

// What the accounts held when the transfer was made: the window's bank and card accounts and the
// account table.
struct SentWith {
    QString bankAccount = QStringLiteral("102.01");
    QString cardAccount = QStringLiteral("108.02");
    AccountTable accounts;
};

// The transfer IRSNO made as the program made it before it kept its rounding: accounting holds,
// for each voucher it sent, what that transfer posted for the voucher sent alone (its lines
// summed per account as its summary read them, each group rounded by the layout), made here as
// that transfer made it, not through the reversal; nothing of the rounding is kept with it, and
// with `accountsKept` false nor its accounts (a transfer older than them). Rewrites the
// transfer's journal voucher so; returns what it then posts per voucher, per account.
inline std::map<qint64, Nets> madeBeforeTheSharesWereKept(db::Connection& main, db::Connection& acc, qint64 IRSNO,
                                                          CollectionLayout layout, const SentWith& with,
                                                          bool accountsKept = true)
{
    const QString year = main.scalar("SELECT YIL FROM IRSALIYE WHERE IRSNO=:I", {{"I", IRSNO}}).toString().trimmed();
    const qint64 KAYNO = main.scalar("SELECT YEVKAYNO FROM IRSALIYE WHERE IRSNO=:I", {{"I", IRSNO}}).toLongLong();
    std::map<qint64, QList<ledger::CancelledPosting>> rows;
    std::map<qint64, Money> stored;   // each voucher's total as the desk stored it
    auto q = main.prepare("SELECT V.THSFISNO, V.TEKSICNO, V.MUKNO, V.MAKNO, V.BELGENO, V.ODTUR, V.THSTUR, L.THKFISNO,"
                          " L.HARNO, L.YIL, L.DONEM, L.YHKOD, L.TUTAR, L.KDV, L.GEC, V.TUTAR FROM TAHSIL V JOIN THKTHS L ON"
                          " L.TUR=V.TUR AND L.THSFISNO=V.THSFISNO AND L.MUKNO=V.MUKNO WHERE V.TUR='2' AND V.IRSNO=:I"
                          " ORDER BY V.THSFISNO, L.HARNO");
    q.bind("I", IRSNO).exec();
    while (q.next()) {
        ledger::CancelledPosting p;
        p.TUR = QStringLiteral("2");
        p.THSFISNO = q.value(0).toLongLong();
        p.SIRA = int(rows[p.THSFISNO].size()) + 1;
        p.TEKSICNO = q.value(1).toLongLong();
        p.MUKNO = q.value(2).toLongLong();
        p.MAKNO = q.value(3).toLongLong();
        p.BELGENO = q.value(4).toLongLong();
        p.ODTUR = q.value(5).toString().trimmed();
        p.THSTUR = q.value(6).toString().trimmed();
        p.IRSNO = IRSNO;
        p.IRSYIL = year;
        p.THKFISNO = q.value(7).toLongLong();
        p.HARNO = q.value(8).toLongLong();
        p.YIL = q.value(9).toString().trimmed();
        p.DONEM = q.value(10).toInt();
        p.YHKOD = q.value(11).toString().trimmed();
        p.TUTAR = Money::fromVariant(q.value(12));
        p.KDV = Money::fromVariant(q.value(13));
        p.GEC = Money::fromVariant(q.value(14));
        rows[p.THSFISNO].append(p);
        stored[p.THSFISNO] = Money::fromVariant(q.value(15));
    }
    // The transfer's voucher written again as that transfer wrote it: each voucher's summary rows
    // as that summary read them (its lines summed per revenue account, nothing rounded), the card
    // or offset total the voucher's stored total, the layout rounding what it writes, and the
    // amounts handed to accounting as the writer hands them, so the database keeps them as it kept
    // that transfer's; what each voucher posted, read back.
    // A transfer of reversals alone has no voucher of its own: its key is its first reversal's.
    if (rows.empty()) return {};
    acc.exec("DELETE FROM MUHHAR WHERE KAYNO=:K", {{"K", KAYNO}});
    auto insert = acc.prepare("INSERT INTO MUHHAR (KAYNO,HARNO,HKOD,BORC,ALACAK,YIL) VALUES (:K,:H,:A,:B,:C,:Y)");
    std::map<qint64, Nets> out;
    int HARNO = 0;
    for (const auto& [THSFISNO, lines] : rows) {
        std::map<std::pair<QString, QString>, collections::SummaryRow> sums;
        for (const ledger::CancelledPosting& p : lines) {
            collections::SummaryRow& r = sums[{p.TUR, p.YHKOD}];
            r.TUR = p.TUR;
            r.YHKOD = p.YHKOD;
            if (p.YIL < year) r.GECTHS += p.TUTAR;
            r.KDV += p.KDV;
            r.GEC += p.GEC;
            r.TOPTHS += p.TUTAR + p.KDV + p.GEC;
        }
        QList<collections::SummaryRow> summary;
        for (auto& [key, r] : sums) {
            r.YILTHS = r.TOPTHS - r.GECTHS - r.KDV - r.GEC;
            summary.append(r);
        }
        CollectionVoucherInput input;
        input.rows = collectionWorkRows(summary, Money(), with.accounts);
        input.accounts = with.accounts;
        input.bankAccount = with.bankAccount;
        input.cardAccount = with.cardAccount;
        if (lines.first().ODTUR == QLatin1String("K")) input.cardTotal = stored.at(THSFISNO);
        if (lines.first().ODTUR == QLatin1String("M")) input.offsetTotal = stored.at(THSFISNO);
        const int first = HARNO + 1;
        for (const JournalLine& l : collectionVoucher(layout, input).lines)
            insert.bind({{"K", KAYNO}, {"H", ++HARNO}, {"A", l.HKOD}, {"B", l.BORC.toVariant()},
                         {"C", l.ALACAK.toVariant()}, {"Y", year}})
                .exec();
        Nets& n = out[THSFISNO];
        auto read = acc.prepare("SELECT HKOD, BORC, ALACAK FROM MUHHAR WHERE KAYNO=:K AND HARNO BETWEEN :F AND :L");
        read.bind({{"K", KAYNO}, {"F", first}, {"L", HARNO}}).exec();
        while (read.next())
            n[read.value(0).toString()] += Money::fromVariant(read.value(1)) - Money::fromVariant(read.value(2));
        for (auto it = n.begin(); it != n.end();) it = it->second.isZero() ? n.erase(it) : std::next(it);
    }
    if (accountsKept) {
        main.exec("UPDATE IRSHES SET PAYYUV=NULL WHERE IRSNO=:I", {{"I", IRSNO}});
    } else {
        main.exec("DELETE FROM IRSHESKOD WHERE IRSNO=:I", {{"I", IRSNO}});
        main.exec("DELETE FROM IRSHES WHERE IRSNO=:I", {{"I", IRSNO}});
    }
    return out;
}

} // namespace transfer_fixture
