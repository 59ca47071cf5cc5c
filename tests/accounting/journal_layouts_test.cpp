// The three layouts of the collection voucher and the accrual voucher as pure functions: a table
// of summaries (cash, card, offset, VAT-only and charge-only rows, an instalment total, principal
// on a "3…" account, amounts with third and fourth decimals) × the three layouts, each with its
// exact lines, TAH and delivery amount; every voucher balances and credits the grand total.

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting_fixture.h"
#include "collections/collection_dispatch.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

AccountTable accounts()
{
    return AccountTable({
        {"1", "01", "Taksit", "120.01.09", "", ""},
        {"2", "01", "Bina Vergisi", "600.05.01", "", ""},
        {"2", "02", "Arsa Vergisi", "600.05.02", "391.02", "600.05.03.04.02"},
        {"2", "05", "Emanet", "333.01", "", ""},
    });
}

struct Summary {
    const char* YHKOD;
    const char* GECTHS;
    const char* YILTHS;
    const char* KDV;
    const char* GEC;
};

collections::SummaryRow summaryRow(const Summary& s)
{
    collections::SummaryRow r;
    r.TUR = "2";
    r.YHKOD = s.YHKOD;
    r.GECTHS = lira(s.GECTHS);
    r.YILTHS = lira(s.YILTHS);
    r.KDV = lira(s.KDV);
    r.GEC = lira(s.GEC);
    r.TOPTHS = r.GECTHS + r.YILTHS + r.KDV + r.GEC;
    return r;
}

// "C 600.05.01 100.0000": side, account, amount with four decimals.
QStringList texts(const QList<JournalLine>& lines)
{
    QStringList out;
    for (const JournalLine& l : lines) {
        const bool isDebit = !l.BORC.isZero();
        out << QString("%1 %2 %3").arg(isDebit ? "D" : "C", l.HKOD, (isDebit ? l.BORC : l.ALACAK).toPlain(4));
    }
    return out;
}

// The bank, card, cash and transit lines of a bank amount.
QStringList money(const char* bank, const char* card = nullptr, const char* offset = nullptr)
{
    QStringList out{QString("D 102.01 %1").arg(lira(bank).toPlain(4))};
    if (card) out << QString("D 108.02 %1").arg(lira(card).toPlain(4));
    if (offset) out << QString("D 330.01.01 %1").arg(lira(offset).toPlain(4));
    const QString b = lira(bank).toPlain(4);
    out << "D 100 " + b << "C 100 " + b << "D 108.01 " + b << "C 108.01 " + b;
    return out;
}

QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items) {
        const QStringList parts = QString(i).split(' ');
        out << QString("%1 %2 %3").arg(parts[0], parts[1], lira(parts[2].toLatin1().constData()).toPlain(4));
    }
    return out;
}

struct Expected {
    QStringList lines;
    const char* TAH;
    const char* delivery;
};

struct Case {
    const char* name;
    QList<Summary> rows;
    const char* instalment;
    const char* card;
    const char* offset;
    Expected perRow;
    Expected grouped;
    Expected merged;
};

QList<Case> cases()
{
    const QStringList cash = L({"C 600.05.01 100"}) + money("100") + L({"C 800.05.01 100", "D 805 100"});
    const QStringList card = L({"C 600.05.01 100"}) + money("70", "30") + L({"C 800.05.01 100", "D 805 100"});
    const QStringList vatOnly =
        L({"C 600.05.01 100", "C 391.02 18"}) + money("118") + L({"C 800.05.01 100", "D 805 100"});
    const QStringList decimalsGrouped =
        L({"C 600.05.01 20.00", "C 121.05.01 10.01", "C 391 1.23", "C 600.05.03.04.01 0.33", "C 600.05.02 5.56"}) +
        money("37.13") + L({"C 800.05.01 20.34", "C 800.05.01 10.01", "C 800.05.02 5.56", "D 805 35.91"});
    const QStringList decimalsMerged =
        L({"C 121.05.01 10.01", "C 600.05.01 20.00", "C 600.05.02 5.56", "C 391 1.23", "C 600.05.03.04.01 0.33"}) +
        money("37.13") +
        L({"C 800.05.01 10.01", "C 800.05.01 20.00", "C 800.05.02 5.56", "C 800.05.03.04.01 0.33", "D 805 35.90"});
    const QStringList decimalsPerRow =
        L({"C 121.05.01 10.005", "C 600.05.01 20.0049", "C 391 1.2345", "C 600.05.03.04.01 0.3333",
           "C 600.05.02 5.5555"}) +
        money("37.1332") +
        L({"C 800.05.01 10.005", "C 800.05.01 20.0049", "C 800.05.03.04.01 0.3333", "C 800.05.02 5.5555",
           "D 805 35.8987"});
    return {
        {"cash only", {{"01", "0", "100", "0", "0"}}, "0", "0", "0",
         {cash, "100", "100"}, {cash, "100", "100"}, {cash, "100", "100"}},
        {"card", {{"01", "0", "100", "0", "0"}}, "0", "30", "0",
         {card, "100", "100"}, {card, "100", "100"}, {card, "70", "70"}},
        {"offset", {{"01", "0", "100", "0", "0"}}, "0", "0", "20",
         {cash, "100", "100"}, {cash, "100", "100"},
         {L({"C 600.05.01 100"}) + money("80", nullptr, "20") + L({"C 800.05.01 100", "D 805 100"}), "100", "100"}},
        {"VAT-only row", {{"01", "0", "100", "0", "0"}, {"02", "0", "0", "18", "0"}}, "0", "0", "0",
         {vatOnly, "118", "118"}, {vatOnly, "118", "118"}, {vatOnly, "118", "118"}},
        {"charge-only row", {{"01", "0", "100", "0", "0"}, {"02", "0", "0", "0", "5"}}, "0", "0", "0",
         {L({"C 600.05.01 100", "C 600.05.03.04.02 5"}) + money("105") +
              L({"C 800.05.01 100", "C 800.05.03.04.02 5", "D 805 105"}),
          "105", "105"},
         {L({"C 600.05.01 100", "C 600.05.03.04.02 5"}) + money("105") +
              L({"C 800.05.01 100", "C 800.05.02 5", "D 805 105"}),
          "105", "105"},
         {L({"C 600.05.01 100", "C 600.05.03.04.02 5"}) + money("105") +
              L({"C 800.05.01 100", "C 800.05.03.04.02 5", "D 805 105"}),
          "105", "105"}},
        {"instalment total", {{"01", "0", "100", "0", "0"}}, "50", "0", "0",
         {L({"C 600.05.01 100", "C 121.01.09 50"}) + money("150") +
              L({"C 800.05.01 100", "C 800.01.09 50", "D 805 150"}),
          "150", "150"},
         {L({"C 121.01.09 50", "C 600.05.01 100"}) + money("150") +
              L({"C 800.01.09 50", "C 800.05.01 100", "D 805 150"}),
          "150", "150"},
         {L({"C 121.01.09 50", "C 600.05.01 100"}) + money("150") +
              L({"C 800.01.09 50", "C 800.05.01 100", "D 805 150"}),
          "150", "150"}},
        {"principal on a 3 account", {{"01", "0", "100", "0", "0"}, {"05", "0", "40", "0", "0"}}, "0", "0", "0",
         {L({"C 600.05.01 100", "C 333.01 40"}) + money("140") + L({"C 800.05.01 100", "D 805 100"}), "140", "140"},
         {L({"C 333.01 40", "C 600.05.01 100"}) + money("140") + L({"C 800.05.01 100", "D 805 100"}), "140", "140"},
         {L({"C 333.01 40", "C 600.05.01 100"}) + money("140") + L({"C 800.05.01 100", "D 805 100"}), "140", "140"}},
        {"third and fourth decimals",
         {{"01", "10.005", "20.0049", "1.2345", "0.3333"}, {"02", "0", "5.5555", "0", "0"}}, "0", "0", "0",
         {decimalsPerRow, "37.1332", "37.1332"}, {decimalsGrouped, "37.13", "37.13"},
         {decimalsMerged, "37.13", "37.13"}},
    };
}

TEST(CollectionLayouts, TableOfSummariesGivesTheExactLinesOfEachLayout)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QList<collections::SummaryRow> rows;
        Money grandTotal = lira(c.instalment);
        for (const Summary& s : c.rows) {
            rows << summaryRow(s);
            grandTotal += rows.last().TOPTHS;
        }
        CollectionVoucherInput in;
        in.accounts = accounts();
        in.rows = collectionWorkRows(rows, lira(c.instalment), in.accounts);
        in.bankAccount = "102.01";
        in.cardAccount = "108.02";
        in.cardTotal = lira(c.card);
        in.offsetTotal = lira(c.offset);
        const std::pair<CollectionLayout, const Expected*> layouts[] = {
            {CollectionLayout::PerRow, &c.perRow},
            {CollectionLayout::Grouped, &c.grouped},
            {CollectionLayout::Merged, &c.merged},
        };
        for (const auto& [layout, expected] : layouts) {
            SCOPED_TRACE(static_cast<int>(layout));
            const CollectionVoucher v = collectionVoucher(layout, in);
            EXPECT_EQ(texts(v.lines), expected->lines);
            EXPECT_EQ(v.TAH, lira(expected->TAH));
            EXPECT_EQ(v.deliveryAmount, lira(expected->delivery));
            EXPECT_EQ(v.debitTotal(), v.creditTotal());
            // Every collected amount is credited once: the per-row layout exactly, the others
            // after each line is cut to cents.
            EXPECT_EQ(v.revenueCredits,
                      layout == CollectionLayout::PerRow ? grandTotal : grandTotal.roundedToCents());
        }
    }
}

// A card or offset total below zero (credit lines taken by card or offset, a restructuring's
// instalment of its cash option) is a credit on its account, so the voucher balances in every
// layout; above zero it stays the debit the layouts write. Before, the line was written only above
// zero while the bank amount took the total all the same: every transfer of that day failed with
// "Fişin borç ve alacak toplamları birbirini tutmuyor".
TEST(CollectionLayouts, ACardOrOffsetTotalBelowZeroIsACreditOnItsAccountAndTheVoucherBalances)
{
    struct Case {
        const char* name;
        const char* card;
        const char* offset;
        QStringList cardLines;     // the lines on 108.02, every layout
        QStringList offsetLines;   // the lines on 330.01.01, merged layout (the others have none)
    };
    const QList<Case> cases = {
        {"a card total below zero", "-38.10", "0", {"C 108.02 38.1000"}, {}},
        {"an offset total below zero", "0", "-12.40", {}, {"C 330.01.01 12.4000"}},
        {"both below zero", "-38.10", "-12.40", {"C 108.02 38.1000"}, {"C 330.01.01 12.4000"}},
        {"both above zero, as written", "25", "10", {"D 108.02 25.0000"}, {"D 330.01.01 10.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionVoucherInput in;
        in.accounts = accounts();
        // The day's collections net of the credit lines: 100.00 in cash and the card and offset
        // vouchers' totals.
        const Money collected = lira("100") + lira(c.card) + lira(c.offset);
        in.rows = collectionWorkRows({summaryRow({"01", "0", qPrintable(collected.toPlain(2)), "0", "0"})}, Money(),
                                     in.accounts);
        in.bankAccount = "102.01";
        in.cardAccount = "108.02";
        in.cardTotal = lira(c.card);
        in.offsetTotal = lira(c.offset);
        for (const CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
            SCOPED_TRACE(static_cast<int>(layout));
            const CollectionVoucher v = collectionVoucher(layout, in);
            EXPECT_EQ(v.debitTotal(), v.creditTotal());
            QStringList card, offset;
            for (const QString& line : texts(v.lines)) {
                if (line.contains(" 108.02 ")) card << line;
                if (line.contains(" 330.01.01 ")) offset << line;
            }
            EXPECT_EQ(card, c.cardLines);
            EXPECT_EQ(offset, layout == CollectionLayout::Merged ? c.offsetLines : QStringList());
            for (const JournalLine& l : v.lines) {
                if (l.HKOD != "108.02" && l.HKOD != "330.01.01") continue;
                EXPECT_GE(l.BORC, Money());
                EXPECT_GE(l.ALACAK, Money());
            }
        }
    }
}

// A day whose credit lines on an account outweigh its debts there (a taxpayer's credit line on
// the building tax taken with his land tax, in cash): the building tax account is debited what
// the desk gave back, its budget mirror too, and the bank carries what the drawer holds. Before,
// the account's row below zero was left out of the work rows and the bank line carried it: 50.00
// on the bank for a drawer of 33.82, the building tax never reduced.
TEST(CollectionLayouts, AnAccountBelowZeroIsDebitedAndTheBankCarriesWhatTheDeskTook)
{
    CollectionVoucherInput in;
    in.accounts = accounts();
    in.rows = collectionWorkRows({summaryRow({"01", "0", "-16.18", "0", "0"}), summaryRow({"02", "0", "40", "10", "0"})},
                                 Money(), in.accounts);
    in.bankAccount = "102.01";
    in.cardAccount = "108.02";
    for (const CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const CollectionVoucher v = collectionVoucher(layout, in);
        EXPECT_EQ(v.debitTotal(), v.creditTotal());
        const QStringList lines = texts(v.lines);
        EXPECT_TRUE(lines.contains("D 102.01 33.8200")) << lines.join(", ").toStdString();
        EXPECT_TRUE(lines.contains("D 600.05.01 16.1800")) << lines.join(", ").toStdString();
        EXPECT_TRUE(lines.contains("D 800.05.01 16.1800")) << lines.join(", ").toStdString();
        for (const JournalLine& l : v.lines) {
            EXPECT_GE(l.BORC, Money()) << l.HKOD.toStdString();
            EXPECT_GE(l.ALACAK, Money()) << l.HKOD.toStdString();
        }
    }
}

TEST(CollectionLayouts, BoxesChooseTheLayoutAndTheJournalNumber)
{
    EXPECT_EQ(collectionLayout(false, true), CollectionLayout::PerRow);
    EXPECT_EQ(collectionLayout(false, false), CollectionLayout::PerRow);
    EXPECT_EQ(collectionLayout(true, false), CollectionLayout::Grouped);
    EXPECT_EQ(collectionLayout(true, true), CollectionLayout::Merged);
    EXPECT_TRUE(drawsJournalNumber(CollectionLayout::PerRow, true));
    EXPECT_FALSE(drawsJournalNumber(CollectionLayout::PerRow, false));
    EXPECT_FALSE(drawsJournalNumber(CollectionLayout::Grouped, false));
    EXPECT_TRUE(drawsJournalNumber(CollectionLayout::Merged, false));
    // At most 15 characters from the 5th on.
    EXPECT_EQ(budgetAccount("600.05.03.04.01.99.88.77"), "800.05.03.04.01.99.");
    EXPECT_EQ(budgetAccount("600"), "800.");
}

TEST(AccrualLayout, ReceivablesDebitedThenRevenuesCreditedInTheSameOrder)
{
    const AccountTable table({
        {"2", "01", "Bina Vergisi", "120.01.01", "", ""},
        {"2", "02", "Arsa Vergisi", "120.01.02", "", ""},
        {"2", "03", "ÇTV", "600.05.07", "", ""},    // a 600 code: no line
        {"2", "04", "Kısa", "1201", "", ""},        // under five characters: credit "600."
        {"4", "05", "İlan", "120.04", "", ""},
        {"2", "05", "İlan", "600.09", "", ""},      // the first row of the account counts: TUR "2"
    });
    QList<WorkRow> rows;
    const char* amounts[][2] = {{"02", "118.0049"}, {"03", "18"}, {"01", "50.5"}, {"04", "7"}, {"05", "9"}};
    for (const auto& a : amounts) {
        WorkRow r;
        r.YHKOD = a[0];
        r.TUTAR = lira(a[1]);
        rows << r;
    }
    const JournalVoucher v = accrualVoucher(rows, table);
    EXPECT_EQ(texts(v.lines), (QStringList{"D 120.01.02 118.0049", "D 120.01.01 50.5000", "D 1201 7.0000",
                                           "C 600.01.02 118.0049", "C 600.01.01 50.5000", "C 600. 7.0000"}));
    EXPECT_EQ(v.TAH, lira("175.5049"));
    EXPECT_EQ(v.debitTotal(), v.creditTotal());
    EXPECT_TRUE(accrualVoucher({}, table).lines.isEmpty());
}

} // namespace
