// Writing the journal vouchers through the two-database frame: the collection voucher in each
// layout into the journal and the draft tables, the header and its lookups, the accrual voucher,
// the balance check, and failures injected at the key, a line, the delivery note and the stamps.

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accruals/accrual_dispatch.h"
#include "journal_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Runs collection and accrual vouchers through runTransfer and reads back what both databases
// hold. Work rows are written first, a request is made from them, the writer builds its voucher
// from the request, and a plan says whether it goes to the journal or the drafts and how the
// source vouchers are stamped. Successful runs check lines, header, dispatch row and stamps;
// refused and failed runs check that nothing of the transfer stays behind. Tests that loop over
// cases share one pair of databases, so they reset the stamps or compare with a state taken before
// the transfer.
class JournalWriting : public journal_fixture::JournalDatabases {};

TEST_F(JournalWriting, CollectionVoucherInEachLayoutIntoTheJournalOrTheDrafts)
{
    struct Case {
        CollectionLayout layout;
        bool journal;
        // Whether the header gets a YEVNO from the generator. It is true for the journal in each
        // layout and, among the drafts, for the merged layout only.
        bool YEVNOdrawn;
    };
    const Case cases[] = {
        {CollectionLayout::PerRow, true, true},  {CollectionLayout::PerRow, false, false},
        {CollectionLayout::Grouped, true, true}, {CollectionLayout::Grouped, false, false},
        {CollectionLayout::Merged, true, true},  {CollectionLayout::Merged, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("layout %1 journal %2").arg(int(c.layout)).arg(c.journal).toStdString());
        // Each case starts from open vouchers.
        main().exec("UPDATE TAHSIL SET IRSNO=NULL");
        const collections::CollectionDispatch d = dispatch();
        // The work rows are stored under a scratch number, which is how the request finds them.
        const qint64 scratch = writeWorkRows(d);
        CollectionVoucherWriter writer(request(c.layout, scratch, d));
        // GEN_ID with a step of 0 reads the generator without advancing it, so a drawn number must
        // be exactly this value plus one.
        const qint64 yevnoBefore = acc->scalar("SELECT GEN_ID(GEN_YEVNO,0) FROM RDB$DATABASE").toLongLong();
        // The key serves only to name the tables of the opposite pair, so its KAYNO of 0 plays no
        // part. The counts are taken before the transfer because earlier cases have already left
        // rows in both pairs.
        const int otherHeaders = count(*acc, VoucherKey{0, !c.journal}.headerTable());
        const int otherLines = count(*acc, VoucherKey{0, !c.journal}.lineTable());
        const TransferOutcome out = runTransfer(main(), *acc, plan(d, c.journal), writer);
        ASSERT_EQ(out.status, TransferStatus::Posted) << out.message.toStdString() << out.detail.toStdString();
        const VoucherKey key{out.KAYNO, c.journal};
        const VoucherKey other{out.KAYNO, !c.journal};

        // Compares the stored lines with the voucher the writer built, so this proves faithful
        // storing and not the amounts; the fixture's merged amounts are spelled out in the next
        // test.
        EXPECT_EQ(storedLines(key.lineTable(), out.KAYNO), expectedLines(writer.voucher().lines, "2024"));
        // The other pair of tables is not touched.
        EXPECT_EQ(count(*acc, other.headerTable()), otherHeaders);
        EXPECT_EQ(count(*acc, other.lineTable()), otherLines);
        EXPECT_EQ(acc->scalar("SELECT SUM(BORC)-SUM(ALACAK) FROM " + key.lineTable() + " WHERE KAYNO=:K",
                              {{"K", out.KAYNO}})
                      .toDouble(),
                  0.0);
        // The same columns are read from either header table, so journal and draft headers must
        // both carry them.
        auto h = acc->prepare("SELECT YEVNO,YEVTAR,FISTUR,ACIK,MTUR,CKOD,BRMKOD,TAH,TADSOY,TGOR,HADSOY,HGOR,MYET,"
                              "MYETUNV,YIL FROM " + key.headerTable() + " WHERE KAYNO=:K");
        h.bind("K", out.KAYNO);
        h.exec();
        ASSERT_TRUE(h.next());
        if (c.YEVNOdrawn) {
            EXPECT_EQ(h.value("YEVNO").toLongLong(), yevnoBefore + 1);
            // The writer reports the number it drew, and it has to be the one stored in the
            // header.
            EXPECT_EQ(writer.YEVNO(), yevnoBefore + 1);
        } else {
            EXPECT_EQ(h.value("YEVNO").toLongLong(), 0);
        }
        EXPECT_EQ(h.value("YEVTAR").toDate(), QDate(2024, 3, 4));
        EXPECT_EQ(h.value("FISTUR").toString(), "M");
        EXPECT_EQ(h.value("MTUR").toString(), "T");
        EXPECT_EQ(h.value("ACIK").toString(), "ZERPA TAHSİLAT FİŞİ");
        EXPECT_EQ(h.value("CKOD").toInt(), 3);
        EXPECT_EQ(h.value("BRMKOD").toString(), "46.01");
        // TAH differs between layouts, so it is compared with the writer's voucher instead of a
        // fixed amount.
        EXPECT_EQ(Money::fromVariant(h.value("TAH")), writer.voucher().TAH);
        // These names and titles are looked up, not passed as fixed text: with TANIM emptied, the
        // test of missing lookup rows finds TADSOY, HGOR, MYET and MYETUNV blank.
        EXPECT_EQ(h.value("TADSOY").toString(), "Ayşe Tahakkuk");
        EXPECT_EQ(h.value("TGOR").toString(), "Tahakkuk Şefi");
        EXPECT_EQ(h.value("HADSOY").toString(), "Mehmet Hesap");
        EXPECT_EQ(h.value("HGOR").toString(), "Müdür");
        EXPECT_EQ(h.value("MYET").toString(), "Ali Saymaz");
        EXPECT_EQ(h.value("MYETUNV").toString(), "Muhasebe Müdürü");
        EXPECT_EQ(h.value("YIL").toString(), "2024");
        // The dispatch list keeps the grand total and the journal key.
        EXPECT_EQ(Money::fromVariant(main().scalar("SELECT TUTAR FROM IRSALIYE WHERE IRSNO=:I", {{"I", out.IRSNO}})),
                  lira("118.0049"));
        // A draft must not leave its KAYNO here, as that key belongs to a row of the draft table
        // and not of the journal.
        EXPECT_EQ(main().scalar("SELECT YEVKAYNO FROM IRSALIYE WHERE IRSNO=:I", {{"I", out.IRSNO}}).toLongLong(),
                  c.journal ? out.KAYNO : 0);
        // The dispatch covers two TAHSIL vouchers, and both must be stamped whichever layout or
        // table pair is used.
        EXPECT_EQ(out.stamped, 2);
    }
}

// Pins the merged layout's amounts by hand. Credits are 100 + 18 = 118; the card takes 18, leaving
// 100 for the bank and for the four transit lines after it. Only the 600 account has an 800
// counterpart, so 800.05.01 and 805 carry 100 and the VAT line adds nothing to them.
TEST_F(JournalWriting, MergedVoucherOfTheFixtureHasItsLinesAndAmounts)
{
    const collections::CollectionDispatch d = dispatch();
    const qint64 scratch = writeWorkRows(d);
    CollectionVoucherWriter writer(request(CollectionLayout::Merged, scratch, d));
    const TransferOutcome out = runTransfer(main(), *acc, plan(d, true), writer);
    ASSERT_EQ(out.status, TransferStatus::Posted);
    // 100.0049 is cut to 100.00; the VAT-only row is credited; the card moves 18 off the bank.
    EXPECT_EQ(storedLines("MUHHAR", out.KAYNO),
              (QStringList{"1 C 600.05.01 100.0000 2024", "2 C 391.02 18.0000 2024", "3 D 102.01 100.0000 2024",
                           "4 D 108.02 18.0000 2024", "5 D 100 100.0000 2024", "6 C 100 100.0000 2024",
                           "7 D 108.01 100.0000 2024", "8 C 108.01 100.0000 2024", "9 C 800.05.01 100.0000 2024",
                           "10 D 805 100.0000 2024"}));
    // TAH is the credited 118 less the 18 paid by card.
    EXPECT_EQ(Money::fromVariant(acc->scalar("SELECT TAH FROM YEVMIYE WHERE KAYNO=:K", {{"K", out.KAYNO}})),
              lira("100"));
}

TEST_F(JournalWriting, MissingLookupRowsGiveEmptyValuesAndTheTransferGoesOn)
{
    const collections::CollectionDispatch d = dispatch();
    const qint64 scratch = writeWorkRows(d);
    CollectionVoucherRequest r = request(CollectionLayout::Grouped, scratch, d);
    // The voucher is of 2024, so a unit known only in 2023 is not found and BRMKOD stays empty.
    r.unitText = "Eski Birim";                 // a unit of 2023 only
    r.currentAccountText = "Bilinmeyen Cari";  // no CARI row
    // The code is the part before the colon, as in "102.77:YOK BANKASI"; a text without a colon
    // gives an empty code.
    r.input.bankAccount = bankCodeOf("HALK BANKASI");   // no ":"
    // The request holds the bank account in two places, and both have to carry the same code.
    r.bankAccount = r.input.bankAccount;
    // Without this no TESMUZ row is written, and the checks on the note at the end would have
    // nothing to read.
    r.deliveryNote = true;
    // Removes the row the signatories are looked up in, before the writer is made and the transfer
    // runs.
    acc->exec("DELETE FROM TANIM");
    CollectionVoucherWriter writer(r);
    const TransferOutcome out = runTransfer(main(), *acc, plan(d, true), writer);
    ASSERT_EQ(out.status, TransferStatus::Posted) << out.detail.toStdString();
    auto h = acc->prepare("SELECT CKOD,BRMKOD,TADSOY,HGOR,MYET,MYETUNV FROM YEVMIYE WHERE KAYNO=:K");
    h.bind("K", out.KAYNO);
    h.exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value("CKOD").toInt(), 0);
    // Comparing a QString with "" accepts a null column as well as an empty one; the accrual test
    // uses isNull where the difference matters.
    EXPECT_EQ(h.value("BRMKOD").toString(), "");
    EXPECT_EQ(h.value("TADSOY").toString(), "");
    EXPECT_EQ(h.value("HGOR").toString(), "");
    EXPECT_EQ(h.value("MYET").toString(), "");
    EXPECT_EQ(h.value("MYETUNV").toString(), "");
    // The bank line has an empty account; the note has no bank and counts as bank 0.
    EXPECT_EQ(storedLines("MUHHAR", out.KAYNO).filter(" D  ").size(), 1);
    EXPECT_TRUE(acc->scalar("SELECT BANKOD FROM TESMUZ WHERE KAYNO=:K", {{"K", out.KAYNO}}).isNull());
    // The first note counted under bank 0 gets number 1, so a missing bank still has a running
    // number.
    EXPECT_EQ(acc->scalar("SELECT SIRNO FROM TESMUZ WHERE KAYNO=:K", {{"K", out.KAYNO}}).toInt(), 1);
    EXPECT_EQ(acc->scalar("SELECT BANKA FROM TESMUZ WHERE KAYNO=:K", {{"K", out.KAYNO}}).toString(), "");
}

// Takes three accounts through the accrual voucher: a full receivable code, a revenue code that
// must be left out, and a code too short to have a part after "120.". Both table pairs are run
// with the same expected lines.
TEST_F(JournalWriting, AccrualVoucherInTheJournalAndTheDrafts)
{
    main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','03','Alacak','120.01.03')");
    // "1204" begins with 120 and so is booked, but nothing follows its fourth character, which
    // leaves the bare "600." as its credit account.
    main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','04','Kısa','1204')");
    // The voucher's total covers all three of its lines: 118 + 40 + 3.5 = 161.5. The hand-over
    // total has to match it.
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',901,1,1,:T,161.5)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,1,'03','2024',100,18)");
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,2,'01','2024',40,0)");
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,3,'04','2024',3.5,0)");
    QList<accruals::DispatchSummaryRow> rows;
    // The summary must agree with the THKTHS lines above, account by account; a hand-over that
    // does not match the vouchers is refused.
    rows << accruals::DispatchSummaryRow{"2", "03", "Alacak", "120.01.03", lira("100"), lira("18")}
         << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "600.05.01", lira("40"), lira("0")}
         << accruals::DispatchSummaryRow{"2", "04", "Kısa", "1204", lira("3.5"), lira("0")};
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;

    for (const bool journal : {true, false}) {
        SCOPED_TRACE(journal ? "journal" : "drafts");
        // The first pass stamped the accrual as sent, so it is reopened before the drafts are
        // tried.
        main().exec("UPDATE TAHAK SET IRSNO=NULL");
        WorkRowSet set(main());
        set.write(accrualWorkRows(rows));
        AccrualVoucherRequest r;
        r.rows = readWorkRows(main(), set.ScratchNo());
        // Read after the two accounts were added above, so the writer knows their codes.
        r.accounts = AccountTable::load(main());
        r.YEVTAR = QDate(2024, 3, 5);
        r.ACIK = "ZERPA TAHAKKUK FİŞİ";
        r.unitText = "Mali Hizmetler";
        r.currentAccountText = "Belediye Veznesi";
        // Set apart from workingYear so that a mix-up shows: the header and the lines must carry
        // 2023, not 2024.
        r.year = "2023";   // "İşlem Yılı:" changed by the user
        r.workingYear = "2024";
        AccrualVoucherWriter writer(r);
        TransferPlan p;
        // The dispatch row takes the whole 161.5, although the voucher itself books only 121.5 of
        // it.
        p.row = accrualDispatchRow(f, lira("161.5"), r.year, 5, "TAHAKKUKÇU");
        p.journal = journal;
        // Called by runTransfer with the dispatch number it drew. The filter and the rows are
        // captured by value, so the plan does not depend on the locals.
        p.stamp = [f, rows](db::Connection& c, qint64 IRSNO) {
            return TAHAKYAZ(c, f, AccrualHandOver{rows, lira("161.5")}, IRSNO);
        };
        const qint64 yevno = acc->scalar("SELECT GEN_ID(GEN_YEVNO,0) FROM RDB$DATABASE").toLongLong();
        const TransferOutcome out = runTransfer(main(), *acc, p, writer);
        ASSERT_EQ(out.status, TransferStatus::Posted) << out.detail.toStdString();
        const VoucherKey key{out.KAYNO, journal};
        // "120" debits first, then the "600." credits in the same order; the 600 code gets none.
        EXPECT_EQ(storedLines(key.lineTable(), out.KAYNO),
                  (QStringList{"1 D 120.01.03 118.0000 2023", "2 D 1204 3.5000 2023", "3 C 600.01.03 118.0000 2023",
                               "4 C 600. 3.5000 2023"}));
        auto h = acc->prepare("SELECT YEVNO,TAH,YIL,BRMKOD,CKOD,TADSOY,MYET,MYETUNV,FISTUR,MTUR FROM " +
                              key.headerTable() + " WHERE KAYNO=:K");
        h.bind("K", out.KAYNO);
        h.exec();
        ASSERT_TRUE(h.next());
        // A draft of an accrual gets no number, unlike a merged collection draft.
        EXPECT_EQ(h.value("YEVNO").toLongLong(), journal ? yevno + 1 : 0);
        // The sum of the booked debits, 118 + 3.5; the 40 of the revenue code is not in it.
        EXPECT_EQ(Money::fromVariant(h.value("TAH")), lira("121.5"));
        EXPECT_EQ(h.value("YIL").toString(), "2023");
        EXPECT_EQ(h.value("BRMKOD").toString(), "46.01");
        EXPECT_EQ(h.value("CKOD").toInt(), 3);
        EXPECT_TRUE(h.value("TADSOY").isNull());   // no signatories on accrual vouchers
        EXPECT_EQ(h.value("MYET").toString(), "Ali Saymaz");
        EXPECT_EQ(h.value("MYETUNV").toString(), "Muhasebe Müdürü");
        EXPECT_EQ(h.value("FISTUR").toString(), "M");
        EXPECT_EQ(h.value("MTUR").toString(), "T");
        // The accrual is stamped with the dispatch number for drafts as well as for the journal.
        EXPECT_EQ(main().scalar("SELECT IRSNO FROM TAHAK WHERE THKFISNO=901").toLongLong(), out.IRSNO);
    }
}

// Accruals whose accounts carry no receivable code (a revenue "600.05.01" typed as the code) make
// a voucher of no line: the transfer is refused as nothing to transfer, the accruals stay unsent
// and nothing is numbered or posted, whoever runs it (the window names those accounts first).
TEST_F(JournalWriting, AnAccrualVoucherOfNoLineIsRefusedAndStampsNothing)
{
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',902,1,1,:T,40)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',902,1,1,1,'01','2024',40,0)");
    QList<accruals::DispatchSummaryRow> rows;
    // The only row carries a revenue code, so nothing is left to debit or credit.
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "600.05.01", lira("40"), lira("0")};
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    WorkRowSet set(main());
    set.write(accrualWorkRows(rows));
    AccrualVoucherRequest r;
    r.rows = readWorkRows(main(), set.ScratchNo());
    r.accounts = AccountTable::load(main());
    r.YEVTAR = QDate(2024, 3, 5);
    r.ACIK = "ZERPA TAHAKKUK FİŞİ";
    r.unitText = "Mali Hizmetler";
    r.currentAccountText = "Belediye Veznesi";
    r.year = r.workingYear = "2024";
    AccrualVoucherWriter writer(r);
    // The writer has its voucher before the transfer starts. If it held a line, the refusal below
    // would not be the one under test.
    ASSERT_TRUE(writer.voucher().lines.isEmpty());
    // The journal flag is left at its default. The next test leaves it so too and finds its lines
    // in MUHHAR, the journal's line table.
    TransferPlan p;
    p.row = accrualDispatchRow(f, lira("40"), r.year, 5, "TAHAKKUKÇU");
    p.stamp = [f, rows](db::Connection& c, qint64 IRSNO) { return TAHAKYAZ(c, f, AccrualHandOver{rows, lira("40")}, IRSNO); };
    const TransferOutcome out = runTransfer(main(), *acc, p, writer);
    EXPECT_EQ(out.status, TransferStatus::Refused);
    EXPECT_EQ(out.message, kNothingToTransferMessage);
    // An accrual counts as unsent whether its IRSNO is null or 0, hence the COALESCE.
    EXPECT_EQ(main().scalar("SELECT COUNT(*) FROM TAHAK WHERE COALESCE(IRSNO,0)>0").toInt(), 0);
    EXPECT_EQ(main().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 0);
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 0);
    // The draft headers are counted too, so the voucher cannot have landed in the other pair of
    // tables.
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM HYEVMIYE").toInt(), 0);
}

// Another desk changes the account table after the accrual screen read it (F5's check passed):
// the transfer posts only when the voucher made from the table as its unit reads it is the one the
// window made; a moved receivable code is refused with nothing stamped, numbered or posted, while a
// change that moves none of the voucher's lines (a name, another account) goes through.
TEST_F(JournalWriting, AnAccrualTransferRefusesAnAccountMovedSinceTheScreenReadTheTable)
{
    main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','03','Alacak','120.01.03')");
    // Not used by the rows handed over; it is there so that one case can move an account the
    // voucher does not touch.
    main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','05','Başka','120.01.05')");
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',903,1,1,:T,118)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',903,1,1,1,'03','2024',100,18)");
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "03", "Alacak", "120.01.03", lira("100"), lira("18")};
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    struct Case {
        const char* name;
        const char* change;   // desk B's change after the screen read the table
        // True where the change leaves the voucher's lines as they were. Moving, retyping or
        // deleting the row's own code alters them, while a new name or a change to account 05 does
        // not.
        bool posted;
    };
    const Case cases[] = {
        {"the row's receivable code moved", "UPDATE HESKOD SET HKOD='120.02.03' WHERE YHKOD='03'", false},
        {"the row's code made a revenue code", "UPDATE HESKOD SET HKOD='600.05.03' WHERE YHKOD='03'", false},
        {"the row's account deleted", "DELETE FROM HESKOD WHERE YHKOD='03'", false},
        {"only the account's name", "UPDATE HESKOD SET YHADI='Alacak Yeni' WHERE YHKOD='03'", true},
        {"another account moved", "UPDATE HESKOD SET HKOD='120.09.05' WHERE YHKOD='05'", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WorkRowSet set(main());
        set.write(accrualWorkRows(rows));
        AccrualVoucherRequest r;
        r.rows = readWorkRows(main(), set.ScratchNo());
        // This is the table as the screen read it; the writer makes its voucher from this copy.
        r.accounts = AccountTable::load(main());
        r.YEVTAR = QDate(2024, 3, 5);
        r.ACIK = "ZERPA TAHAKKUK FİŞİ";
        r.unitText = "Mali Hizmetler";
        r.currentAccountText = "Belediye Veznesi";
        r.year = r.workingYear = "2024";
        AccrualVoucherWriter writer(r);
        // Has to come after the table is read and the writer is made, and before the transfer. Any
        // earlier and the writer would already know the new code, leaving no difference to detect.
        main().exec(k.change);
        TransferPlan p;
        p.row = accrualDispatchRow(f, lira("118"), r.year, 5, "TAHAKKUKÇU");
        p.stamp = [f, rows](db::Connection& c, qint64 IRSNO) {
            return TAHAKYAZ(c, f, AccrualHandOver{rows, lira("118")}, IRSNO);
        };
        // Vouchers posted by earlier cases stay in YEVMIYE, so a refusal is checked against this
        // count and not against zero.
        const int vouchers = acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
        const TransferOutcome out = runTransfer(main(), *acc, p, writer);
        if (k.posted) {
            EXPECT_EQ(out.status, TransferStatus::Posted) << out.message.toStdString() << out.detail.toStdString();
            // Also shows that the lines come out with the codes the screen read, 120.01.03 and the
            // 600.01.03 derived from it.
            EXPECT_EQ(storedLines("MUHHAR", out.KAYNO),
                      (QStringList{"1 D 120.01.03 118.0000 2024", "2 C 600.01.03 118.0000 2024"}));
        } else {
            EXPECT_EQ(out.status, TransferStatus::Refused);
            EXPECT_EQ(out.message, kAccountsChangedMessage);
            EXPECT_EQ(main().scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=903 AND COALESCE(IRSNO,0)>0").toInt(), 0);
            EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), vouchers);
        }
        // The next case starts from the table and the voucher as they were.
        main().exec("UPDATE TAHAK SET IRSNO=NULL");
        main().exec("DELETE FROM IRSALIYE");
        // Both accounts are deleted and added again instead of updated, which also restores the
        // one that a case deleted.
        main().exec("DELETE FROM HESKOD WHERE YHKOD IN ('03','05')");
        main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','03','Alacak','120.01.03')");
        main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','05','Başka','120.01.05')");
    }
}

// Breaks the transfer at six points, one per pass, and expects the same footprint each time.
// Nothing is reset between passes, so each pass also relies on the one before having left the
// collection vouchers open.
TEST_F(JournalWriting, FailuresAtTheKeyALineTheNoteOrTheStampsLeaveBothDatabasesAsBefore)
{
    enum class At { Key, Line, Header, Note, Stamps, Unbalanced };
    for (const At at : {At::Key, At::Line, At::Header, At::Note, At::Stamps, At::Unbalanced}) {
        SCOPED_TRACE(int(at));
        const collections::CollectionDispatch d = dispatch();
        const qint64 scratch = writeWorkRows(d);
        // Taken after the work rows are written, so that they belong to the state before the
        // transfer and do not count as a change.
        const QStringList before = footprint();
        CollectionVoucherRequest r = request(CollectionLayout::Merged, scratch, d);
        // Needed for the note's step to be reached at all; without it the case At::Note would have
        // nothing to fail.
        r.deliveryNote = true;
        const WriteHook hook = [at](WriteStep step, int HARNO) {
            if (at == At::Line && step == WriteStep::Line && HARNO == 3) throw std::runtime_error("line 3 refused");
            if (at == At::Header && step == WriteStep::Header) throw std::runtime_error("header refused");
            if (at == At::Note && step == WriteStep::DeliveryNote) throw std::runtime_error("note refused");
        };
        CollectionVoucherWriter writer(r, hook);
        TransferPlan p = plan(d, true);
        if (at == At::Stamps)
            p.stamp = [d](db::Connection& c, qint64 IRSNO) -> int {
                // The stamps are really written before the throw, so there is something to undo in
                // the main database. The lambda states its int result because it has no return
                // statement to deduce it from.
                TAHSILYAZ(c, d, IRSNO);
                throw std::runtime_error("stamp refused");
            };
        // Stays empty in the other cases. It belongs to the transfer frame, while the hook above
        // belongs to the voucher writer.
        TransferHook frameHook;
        if (at == At::Key)
            frameHook = [](TransferStep s) {
                // Fails once the numbers are drawn, the earliest of the failure points here.
                if (s == TransferStep::NumbersDrawn) throw std::runtime_error("no key");
            };
        // A writer whose lines do not balance is refused before it writes anything.
        class Unbalanced : public VoucherWriter {
        public:
            void writeVoucher(db::Connection& a, const VoucherKey& key) override
            {
                VoucherHeader h;
                h.YIL = "2024";
                // The lines differ by one cent, 10 against 9.99.
                writeJournalVoucher(a, key, h, {{"102.01", lira("10"), Money()}, {"600.05.01", Money(), lira("9.99")}});
            }
        } unbalanced;
        // Both branches must have the same type to yield a reference; the cast to the base class
        // lets the other writer convert to it as well.
        VoucherWriter& used = at == At::Unbalanced ? static_cast<VoucherWriter&>(unbalanced) : writer;
        const TransferOutcome out = runTransfer(main(), *acc, p, used, frameHook);
        EXPECT_EQ(out.status, TransferStatus::Failed);
        EXPECT_EQ(out.message, kTransferFailedMessage);
        // Covers both databases at once, so a commit in only one of them would show here.
        EXPECT_EQ(footprint(), before);
        if (at == At::Unbalanced) {
            EXPECT_EQ(out.detail, kUnbalancedVoucherMessage);
        }
        // The text of the thrown error must reach the outcome unchanged, while the message stays
        // the general one.
        if (at == At::Note) {
            EXPECT_EQ(out.detail, "note refused");
        }
    }
}

TEST_F(JournalWriting, ErrorTextNeverCarriesTheDatabasePlaceOrPassword)
{
    const collections::CollectionDispatch d = dispatch();
    const qint64 scratch = writeWorkRows(d);
    CollectionVoucherRequest r = request(CollectionLayout::PerRow, scratch, d);
    // A card account longer than the column fails its line in the database.
    r.input.cardAccount = QString(40, '9');
    CollectionVoucherWriter writer(r);
    const QStringList before = footprint();
    const TransferOutcome out = runTransfer(main(), *acc, plan(d, true), writer);
    EXPECT_EQ(out.status, TransferStatus::Failed);
    EXPECT_EQ(footprint(), before);
    // An empty text would pass the checks below without proving anything.
    EXPECT_FALSE(out.detail.isEmpty());
    EXPECT_FALSE(out.detail.contains(folder));
    EXPECT_FALSE(out.detail.contains("QUENTOR.GDB"));
    // An empty password is skipped: a QString contains the empty string whatever its text, so the
    // check would fail for no reason.
    if (!acc->params().password.isEmpty()) {
        EXPECT_FALSE(out.detail.contains(acc->params().password));
    }
    // The failing statement is an insert, so its SQL must not show up in the text given to the
    // user.
    EXPECT_FALSE(out.detail.contains("INSERT"));
}

} // namespace
