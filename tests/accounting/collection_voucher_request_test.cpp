// The collection voucher's request from what the transfer screen has (the summary handed over, its
// work rows, the account table, its boxes): the one function the screen, the chains, the year
// simulator, the benchmarks and the fixtures build it with.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "city/accounting_inputs.h"
#include "collections/collection_dispatch.h"

#include <functional>
#include <gtest/gtest.h>

using namespace accounting;

namespace {

Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

AccountTable accounts()
{
    return AccountTable({{"2", "01", "ARSA VERGİSİ", "600.05.01", "391.05", "600.05.03.04.01"},
                         {"2", "02", "BİNA VERGİSİ", "600.05.02", "", ""},
                         {"2", "99", "TAKSİT", "120.99", "", ""}});
}

// A day's summary: two accounts, an instalment collection, card and offset vouchers whose shares
// (what they post, each rounded to kuruş on its own) differ from the list's totals as stored.
collections::CollectionDispatch summary()
{
    collections::CollectionDispatch d;
    d.selection.workYear = "2024";
    collections::SummaryRow a;
    a.TUR = "2";
    a.YHKOD = "01";
    a.GECTHS = lira("40");
    a.YILTHS = lira("160.01");
    a.KDV = lira("18");
    a.GEC = lira("2.50");
    a.TOPTHS = lira("220.51");
    collections::SummaryRow b;
    b.TUR = "2";
    b.YHKOD = "02";
    b.YILTHS = lira("185.51");
    b.TOPTHS = b.YILTHS;
    d.rows << a << b;
    d.ThsInstalmentTotal = lira("240");
    d.typeTotals.ThsCardTotal = lira("80.005");   // as stored
    d.typeTotals.ThsOffsetTotal = lira("185.505");
    d.posted.ThsCardTotal = lira("80.01");       // each voucher's share
    d.posted.ThsOffsetTotal = lira("185.51");
    return d;
}

// The day's boxes, with the delivery note ticked and a text of the accountant's own.
VoucherRequest boxes()
{
    VoucherRequest b = city::collectionVoucherBoxes(QDate(2024, 4, 10));
    b.scratchNo = 7;
    b.ACIK = "ZERPA TAHSİLATI (10/04/2024)";
    b.deliveryNote = true;
    return b;
}

Money debitOn(const CollectionVoucher& v, const QString& HKOD)
{
    Money m;
    for (const JournalLine& l : v.lines)
        if (l.HKOD == HKOD) m += l.BORC;
    return m;
}

} // namespace

// Each case changes the screen's boxes (or the rows it hands over) and names what the request
// must then hold; the voucher built from it is checked on its bank and card lines as well.
TEST(CollectionVoucherRequest, IsMadeFromTheSummaryTheRowsAndTheBoxesAsTheScreenHasThem)
{
    struct Case {
        const char* name;
        std::function<void(VoucherRequest&)> set;
        bool rowsGiven;                 // the screen's own work rows rather than the summary's
        CollectionLayout layout;
        const char* bankAccount;
        Money cardLine;                 // the card debit of the voucher built from the request
    };
    const QList<Case> cases = {
        {"both layout boxes ticked: merged", [](VoucherRequest&) {}, false, CollectionLayout::Merged, "102.01",
         lira("80.01")},
        {"grouped without merging", [](VoucherRequest& b) { b.merged = false; }, false, CollectionLayout::Grouped,
         "102.01", lira("80.01")},
        {"not grouped: per row, merged ticked or not", [](VoucherRequest& b) { b.grouped = false; }, false,
         CollectionLayout::PerRow, "102.01", lira("80.01")},
        {"not grouped, not merged", [](VoucherRequest& b) { b.grouped = b.merged = false; }, false,
         CollectionLayout::PerRow, "102.01", lira("80.01")},
        {"a bank entry whose name holds a colon", [](VoucherRequest& b) { b.bankText = "102.02:ZİRAAT: MERKEZ"; },
         false, CollectionLayout::Merged, "102.02", lira("80.01")},
        {"no bank chosen", [](VoucherRequest& b) { b.bankText.clear(); }, false, CollectionLayout::Merged, "",
         lira("80.01")},
        {"a bank typed without its entry's colon is no entry", [](VoucherRequest& b) { b.bankText = "102.01"; },
         false, CollectionLayout::Merged, "", lira("80.01")},
        {"another card account typed", [](VoucherRequest& b) { b.cardAccount = "108.03"; }, false,
         CollectionLayout::Merged, "102.01", Money()},
        {"the screen's own rows of its opening", [](VoucherRequest&) {}, true, CollectionLayout::Merged, "102.01",
         lira("80.01")},
    };
    const collections::CollectionDispatch d = summary();
    const AccountTable table = accounts();
    const QList<WorkRow> made = collectionWorkRows(d.rows, d.CollectionInstalmentTotal(), table);
    ASSERT_FALSE(made.isEmpty());
    // The rows the screen wrote at its opening, read back: here the summary's without its
    // instalment row, so that taking them as given is told apart from making them again.
    const QList<WorkRow> screenRows = made.mid(0, made.size() - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherRequest b = boxes();
        c.set(b);
        const CollectionVoucherRequest r =
            c.rowsGiven ? collectionVoucherRequest(d, screenRows, table, b) : collectionVoucherRequest(d, table, b);
        EXPECT_EQ(r.input.rows, c.rowsGiven ? screenRows : made);
        EXPECT_EQ(r.input.accounts.entries(), table.entries());
        EXPECT_EQ(r.layout, c.layout);
        EXPECT_EQ(r.input.bankAccount, c.bankAccount);
        EXPECT_EQ(r.bankAccount, c.bankAccount);
        EXPECT_EQ(r.input.cardAccount, b.cardAccount);
        // What the card and offset vouchers post, never the list's totals as stored.
        EXPECT_EQ(r.input.cardTotal, lira("80.01"));
        EXPECT_EQ(r.input.offsetTotal, lira("185.51"));
        EXPECT_EQ(r.YEVTAR, QDate(2024, 4, 10));
        EXPECT_EQ(r.ACIK, "ZERPA TAHSİLATI (10/04/2024)");
        EXPECT_EQ(r.unitText, "Mali Hizmetler");
        EXPECT_EQ(r.currentAccountText, "Belediye Veznesi");
        EXPECT_EQ(r.year, "2024");
        EXPECT_TRUE(r.deliveryNote);
        const CollectionVoucherWriter writer(r);
        EXPECT_TRUE(writer.voucher().balanced());
        EXPECT_EQ(debitOn(writer.voucher(), "108.02"), c.cardLine);
        if (QString(c.bankAccount).isEmpty()) continue;
        EXPECT_EQ(debitOn(writer.voucher(), c.bankAccount), writer.voucher().bankAmount);
        EXPECT_GT(writer.voucher().bankAmount, Money());
    }
}

// The delivery note's box and a summary with nothing of card or offset.
TEST(CollectionVoucherRequest, TakesTheDeliveryNoteBoxAndNoCardLineWithoutCardVouchers)
{
    collections::CollectionDispatch d = summary();
    d.posted = {};
    VoucherRequest b = boxes();
    b.deliveryNote = false;
    const CollectionVoucherRequest r = collectionVoucherRequest(d, accounts(), b);
    EXPECT_FALSE(r.deliveryNote);
    EXPECT_EQ(r.input.cardTotal, Money());
    EXPECT_EQ(r.input.offsetTotal, Money());
    const CollectionVoucherWriter writer(r);
    EXPECT_EQ(debitOn(writer.voucher(), "108.02"), Money());
    EXPECT_EQ(writer.voucher().bankAmount, writer.voucher().revenueCredits);
}
