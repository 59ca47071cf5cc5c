#pragma once

// The collection day of the transfer walks: taxpayer 1's ledger, the day's summary as the
// collection screens read it, its hand-over to accounting and what accounting holds per account.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "collections/collection_dispatch.h"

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

} // namespace transfer_fixture
