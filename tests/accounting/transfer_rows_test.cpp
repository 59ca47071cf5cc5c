// The work rows of the two transfer screens, the account mapping, the defaults of "Bilgileri
// Kaydet", the choice lists of the accounting database and the voucher descriptions.

#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "accruals/accrual_dispatch.h"
#include "collections/collection_dispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Columns follow the order TUR, YHKOD, YHADI, HKOD, KDVHES, GECHES. The type "2" rows stand before
// the type "1" rows on purpose: lookups that ignore the type are still expected to find the type
// "1" row, so they cannot depend on the order given here. YHKOD "03" exists under type "2" only.
AccountTable accounts()
{
    // Empty VAT and charge accounts exercise the fallbacks. YHKOD "01" has neither under either
    // type, so its VAT goes to 391 and its charge to 600.05.03.04.01.
    return AccountTable({
        {"2", "01", "Bina Vergisi", "600.05.01", "", ""},
        {"2", "02", "Arsa Vergisi", "120.01.02", "391.02", "600.05.03.04.09"},
        {"2", "03", "Emanet", "800.01", "", ""},
        {"1", "01", "Taksit", "120.09.01", "", ""},
        {"1", "02", "Su Arsa", "600.01.02", "391.99", "600.07"},
    });
}

collections::SummaryRow summary(const char* TUR, const char* YHKOD, const char* past, const char* current,
                                const char* vat, const char* charge)
{
    collections::SummaryRow r;
    r.TUR = TUR;
    r.YHKOD = YHKOD;
    r.GECTHS = lira(past);
    r.YILTHS = lira(current);
    r.KDV = lira(vat);
    r.GEC = lira(charge);
    // The total is derived from the four parts, so a case cannot state a total that disagrees with
    // its own amounts.
    r.TOPTHS = r.GECTHS + r.YILTHS + r.KDV + r.GEC;
    return r;
}

// YIL receives the row kind, not a year: "N" principal, "K" VAT, "G" late charge. DONEM is 0 for
// past years and 1 for the current one. KAYNO and HARNO are left for numbered() to fill.
WorkRow row(const char* TUR, int DONEM, const char* YHKOD, const char* TUTAR, const char* KDV, const char* GEC,
            const char* kind, const char* account)
{
    WorkRow w;
    w.TUR = TUR;
    w.DONEM = DONEM;
    w.YHKOD = YHKOD;
    w.TUTAR = lira(TUTAR);
    w.KDV = lira(KDV);
    w.GEC = lira(GEC);
    w.YIL = kind;
    w.GECSTR = account;
    return w;
}

// Completes the expected rows of a collection transfer. HARNO runs from 1 through the whole list
// and does not restart at each summary row. The list is taken by value, so the caller's rows stay
// unchanged.
QList<WorkRow> numbered(QList<WorkRow> rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].KAYNO = 1;
        rows[i].HARNO = static_cast<int>(i) + 1;
    }
    return rows;
}

TEST(PastYearsAccount, MovesReceivablesAndRevenuesOnly)
{
    // The leading 600 or 120 becomes 121 and the rest is kept. The long code is cut by length and
    // not at a group boundary, so "05.03.04.01.99." keeps its trailing dot.
    const struct {
        const char* HKOD;
        const char* expected;
    } cases[] = {
        {"600.05.01", "121.05.01"},
        {"120.01.02", "121.01.02"},
        {"800.01", "800.01"},
        {"", ""},
        {"600.05.03.04.01.99.88.77.66", "121.05.03.04.01.99."},   // at most 15 characters after "121."
        {"610.01", "610.01"},
    };
    for (const auto& c : cases) EXPECT_EQ(pastYearsAccount(c.HKOD), c.expected) << c.HKOD;
}

TEST(CollectionWorkRows, TableOfSummaryRows)
{
    // Each summary row yields up to four rows in the order past, current, VAT, charge, and a zero
    // amount yields none. The first principal row repeats VAT and charge in KDV and GEC, while the
    // K and G rows hold them as TUTAR. In the first case the TUTAR values 100+50+18+7 already make
    // 175, so adding KDV and GEC would count 25 twice.
    const struct {
        const char* name;
        QList<collections::SummaryRow> rows;
        // One amount for the whole transfer, not per summary row. When it is not zero it adds a
        // last row, which goes to a 121 account although its DONEM is 1: 120.09.01 becomes
        // 121.09.01.
        const char* instalment;
        QList<WorkRow> expected;
    } cases[] = {
        {"past and current with VAT and charge: the past row carries them",
         {summary("2", "01", "100", "50", "18", "7")},
         "0",
         {row("2", 0, "01", "100", "18", "7", "N", "121.05.01"), row("2", 1, "01", "50", "0", "0", "N", "600.05.01"),
          row("2", 1, "01", "18", "0", "0", "K", "391"), row("2", 1, "01", "7", "0", "0", "G", "600.05.03.04.01")}},
        // VAT and charge accounts come from the account's first row in any revenue type ("1" here).
        {"current only: the current row carries them",
         {summary("2", "02", "0", "40", "4", "2")},
         "0",
         {row("2", 1, "02", "40", "4", "2", "N", "120.01.02"), row("2", 1, "02", "4", "0", "0", "K", "391.99"),
          row("2", 1, "02", "2", "0", "0", "G", "600.07")}},
        {"past on 120 and 800",
         {summary("2", "02", "10", "0", "0", "0"), summary("2", "03", "5", "0", "0", "0")},
         "0",
         {row("2", 0, "02", "10", "0", "0", "N", "121.01.02"), row("2", 0, "03", "5", "0", "0", "N", "800.01")}},
        {"VAT only and charge only: no principal row",
         {summary("2", "01", "0", "0", "3", "0"), summary("2", "02", "0", "0", "0", "6")},
         "0",
         {row("2", 1, "01", "3", "0", "0", "K", "391"), row("2", 1, "02", "6", "0", "0", "G", "600.07")}},
        // A day whose credit lines on an account outweigh its debts: the account's row below zero
        // is written (the layouts debit it), never left for the bank line to carry.
        {"a principal below zero is a row of its own and carries its charge",
         {summary("2", "02", "0", "-1", "0", "6"), summary("2", "03", "-2.50", "0", "-0.45", "0")},
         "0",
         {row("2", 1, "02", "-1", "0", "6", "N", "120.01.02"), row("2", 1, "02", "6", "0", "0", "G", "600.07"),
          row("2", 0, "03", "-2.50", "-0.45", "0", "N", "800.01"), row("2", 1, "03", "-0.45", "0", "0", "K", "391")}},
        {"instalment row on type 1 account 01",
         {summary("2", "03", "0", "9", "0", "0")},
         "25.50",
         {row("2", 1, "03", "9", "0", "0", "N", "800.01"), row("1", 1, "01", "25.50", "0", "0", "N", "121.09.01")}},
        {"account without HESKOD row", {summary("2", "77", "0", "1", "0", "0")}, "0",
         {row("2", 1, "77", "1", "0", "0", "N", "")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collectionWorkRows(c.rows, lira(c.instalment), accounts()), numbered(c.expected)) << c.name;
}

TEST(CollectionWorkRows, LineTexts)
{
    // A principal line takes the account name under the row's own type, hence "Arsa Vergisi" and
    // not the "Su Arsa" of type "1". VAT and charge lines have fixed texts. GECSTR is empty in
    // these rows, so the text cannot come from it.
    const AccountTable a = accounts();
    EXPECT_EQ(collectionLineText(row("2", 1, "02", "1", "0", "0", "N", ""), a), "Arsa Vergisi");
    EXPECT_EQ(collectionLineText(row("2", 1, "02", "1", "0", "0", "K", ""), a), "Hesaplanan Kdv Tutarı");
    EXPECT_EQ(collectionLineText(row("2", 1, "02", "1", "0", "0", "G", ""), a), "Gecikme Zammı");
}

TEST(AccrualWorkRows, OneRowPerSummaryRowWithItsAccountingCode)
{
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "600.05.01", lira("100"), lira("18")};
    rows << accruals::DispatchSummaryRow{"2", "02", "Arsa Vergisi", "120.01.02", lira("40.25"), lira("0")};
    // A row with neither name nor accounting code must still produce a work row.
    rows << accruals::DispatchSummaryRow{"5", "02", "", "", lira("3"), lira("0")};
    const QList<WorkRow> work = accrualWorkRows(rows);
    ASSERT_EQ(work.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Accrual rows keep KAYNO 0, where collection rows carry 1.
        EXPECT_EQ(work[i].KAYNO, 0);
        EXPECT_EQ(work[i].HARNO, i + 1);
        // VAT gets no field or row of its own here; it is folded into TUTAR through TOPTHK(), as
        // 100 + 18 = 118 in the first row.
        EXPECT_EQ(work[i].KDV, Money());
        EXPECT_EQ(work[i].YHKOD, rows[i].YHKOD);
        EXPECT_EQ(work[i].TUTAR, rows[i].TOPTHK());
    }
    const QList<AccrualGridLine> grid = accrualGridLines(work, accounts());
    // The first HESKOD row of the account in any revenue type: both are found under type "1".
    EXPECT_EQ(grid[0].MUHKOD, "120.09.01");
    // The grid takes name and code from the account table, not from the summary row, which said
    // "Bina Vergisi". Collection line texts differ, since they respect the revenue type.
    EXPECT_EQ(grid[0].YHADI, "Taksit");
    EXPECT_EQ(grid[1].MUHKOD, "600.01.02");
    EXPECT_EQ(grid[1].YHADI, "Su Arsa");
    EXPECT_EQ(grid[0].TUTAR, lira("118"));
}

TEST(WorkRowSet, WritesOncePerOpeningReadsBackAndClears)
{
    auto main = testing_support::openFreshDatabase();
    // Leaves only the two accounts inserted below, so the lookups cannot hit rows that came with
    // the fresh database.
    main->exec("DELETE FROM HESKOD");
    // Covers a NULL and an empty account column, and is inserted before type "1" so that insertion
    // order cannot decide which type counts as first.
    main->exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDVHES,GECHES) VALUES ('2','01','Bina','600.05.01',NULL,'')");
    main->exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDVHES,GECHES) VALUES ('1','01','Kira','600.09','391.5','')");
    const AccountTable loaded = AccountTable::load(*main);
    const QList<WorkRow> rows =
        collectionWorkRows({summary("2", "01", "10", "20", "3", "1")}, lira("0"), loaded);
    // Index 2 is the VAT row, because past 10 and current 20 come first and the charge 1 follows.
    EXPECT_EQ(rows[2].GECSTR, "391.5");   // VAT account by YHKOD alone, the first type's

    // Declared outside the block because the number is still needed to count rows after the set is
    // gone.
    qint64 number = 0;
    {
        // The inner block ends the set's lifetime before the last count; its destruction is what
        // deletes the rows.
        WorkRowSet set(*main);
        set.write(rows);
        number = set.ScratchNo();
        EXPECT_GT(number, 0);
        // Writing again must replace the rows under the same number. Appending would leave eight
        // rows instead of four and double the amounts.
        set.write(rows);   // a second activation of the same opening
        EXPECT_EQ(set.ScratchNo(), number);
        EXPECT_EQ(set.read(), rows);
        EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM GECTHS WHERE USRNO=:U", {{"U", number}}).toInt(), rows.size());
    }
    // Closing the screen deletes its rows.
    EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM GECTHS WHERE USRNO=:U", {{"U", number}}).toInt(), 0);
}

TEST(TransferDefaults, SavedInTheirOwnUnitAndReadBack)
{
    auto main = testing_support::openFreshDatabase();
    TransferDefaults d;
    d.BRMKOD = "46.01";
    // Only the part before the colon is stored, here "102.01.03".
    d.BANKOD = bankCodeOf("102.01.03:ZİRAAT");
    d.CKOD = 17;
    d.KREDI = "108.01";
    d.TESYAZ = true;
    d.MUHFIS = false;
    saveTransferDefaults(*main, d);
    // The save has to end its own transaction, leaving none open on the connection.
    EXPECT_FALSE(main->inTransaction());
    const TransferDefaults back = readTransferDefaults(*main);
    EXPECT_EQ(back.BRMKOD, "46.01");
    EXPECT_EQ(back.BANKOD, "102.01.03");
    EXPECT_EQ(back.CKOD, 17);
    EXPECT_EQ(back.KREDI, "108.01");
    EXPECT_TRUE(back.TESYAZ);
    EXPECT_FALSE(back.MUHFIS);
    // Flags are stored as letters, "E" for true and "Y" for false, so "Y" must not be read as yes.
    EXPECT_EQ(main->scalar("SELECT MUHFIS FROM TANIM").toString(), "Y");
    EXPECT_EQ(main->scalar("SELECT TESYAZ FROM TANIM").toString(), "E");
    // Without a colon, or with nothing before it, there is no code and the result is empty.
    EXPECT_EQ(bankCodeOf("ZİRAAT"), "");
    EXPECT_EQ(bankCodeOf(":X"), "");
    // An empty bank code must overwrite the saved "102.01.03" and not be skipped as missing.
    d.BANKOD = bankCodeOf("ZİRAAT");
    d.MUHFIS = true;
    saveTransferDefaults(*main, d);
    EXPECT_EQ(readTransferDefaults(*main).BANKOD, "");
    EXPECT_TRUE(readTransferDefaults(*main).MUHFIS);
}

TEST(TransferChoices, ListsOfTheWorkingYearAndTheDefaultEntry)
{
    const QString folder = accounting_fixture::makeAccountingFolder();
    auto acc = accounting_fixture::openAccounting(folder);
    // Units are inserted in reverse of the expected order, and the 2023 rows must be filtered out,
    // so the result shows both sorting and the year filter.
    acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.02','Zabıta')");
    acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
    acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2023','46.09','Eski Birim')");
    acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKA) VALUES ('2024','102.01.02','HALK')");
    acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKA) VALUES ('2023','102.09','ESKI')");
    acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (5,'Vergi Dairesi')");
    acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye')");
    const QList<Choice> units = unitChoices(*acc, "2024");
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].text, "Mali Hizmetler");
    // The result is a list position, ready for a selection: the match if there is one, 0 when the
    // code is unknown, and -1 when the list is empty.
    EXPECT_EQ(defaultIndex(units, "46.02"), 1);
    EXPECT_EQ(defaultIndex(units, "99"), 0);
    EXPECT_EQ(defaultIndex({}, "99"), -1);
    const QList<Choice> banks = bankChoices(*acc, "2024");
    ASSERT_EQ(banks.size(), 1);
    EXPECT_EQ(banks[0].text, "102.01.02:HALK");
    // The displayed text must survive the round trip, since the code to save is cut back out of
    // it.
    EXPECT_EQ(bankCodeOf(banks[0].text), "102.01.02");
    // Current accounts take no year, unlike units and banks. Their numeric CKOD is matched as
    // text, so "5" finds the second entry.
    const QList<Choice> current = currentAccountChoices(*acc);
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current[0].text, "Belediye");
    EXPECT_EQ(defaultIndex(current, "5"), 1);
}

TEST(TransferDescriptions, ByRevenueTypeAndMode)
{
    collections::DispatchSelection s;
    s.ThsDispatchRevenueType = "2";
    s.mode = collections::DispatchMode::Daily;
    s.startText = "01/03/2024";
    s.endText = "05/03/2024";
    // Daily mode uses the start date alone; the end date set above is ignored.
    EXPECT_EQ(collectionDescription(s), "ZERPA TAHSİLATI (01/03/2024)");
    s.mode = collections::DispatchMode::DateRange;
    EXPECT_EQ(collectionDescription(s), "ZERPA TAHSİLATI (01/03/2024/05/03/2024)");
    // The same selection object is reused, so fields not reassigned carry over; the voucher case
    // below still starts at "10".
    s.ThsDispatchRevenueType = "0";
    s.mode = collections::DispatchMode::ReceiptRange;
    s.startText = "10";
    // An open end leaves the slash in place, giving "10/".
    s.endText = "";
    EXPECT_EQ(collectionDescription(s), "ZUVEN TAHSİLATI (Mak:10/)");
    s.ThsDispatchRevenueType = "7";
    s.mode = collections::DispatchMode::VoucherRange;
    s.endText = "20";
    EXPECT_EQ(collectionDescription(s), "SULAMA SUYU TAHSİLATI (Fiş:10/20)");
    // An empty type and "0" both give the general text, whereas for collections "0" has a title of
    // its own.
    EXPECT_EQ(accrualDescription(""), "TAHAKKUK AKTARMA FİŞİ");
    EXPECT_EQ(accrualDescription("0"), "TAHAKKUK AKTARMA FİŞİ");
    EXPECT_EQ(accrualDescription("4"), "İLAN REKLAM TAHAKKUK FİŞİ");
    EXPECT_EQ(accrualDescription("5"), "Ç.T.V. TAHAKKUK FİŞİ");
}

} // namespace
