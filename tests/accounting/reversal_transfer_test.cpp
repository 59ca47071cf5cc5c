// A cancelled voucher after its transfer: pay, transfer, cancel, pay the freed lines again,
// transfer. The second transfer posts the new voucher and the reversal of the cancelled one, and
// the accounting database then holds on every account exactly what the live vouchers collected
// (the cash kept), in every layout. The transfer's kill table with a reversal in it: a failure at
// any step, a failed reversal write, a process killed between the steps: the reversal is posted
// once, never twice, and never lost (a later transfer posts it).

#include "accounting/accounting_connection.h"
#include "accounting/collection_journal.h"
#include "accounting/posted_accounts.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "collection_transfer_fixture.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_save.h"
#include "shell/global_settings.h"
#include "support/ledger_findings.h"
#include "support/test_database.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace accounting;
using accounting_fixture::lira;
using namespace transfer_fixture;

const QDateTime kNow(kDay, QTime(11, 0));

class CancelledTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainFile = testing_support::freshDatabaseFile();
        main = testing_support::openDatabase(mainFile);
        folder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(folder);
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");
        settings.ETANIM.IZL = "E";
        settings.registry.YIL = "2024";
        buildLedger(*main);
    }

    // A payment of the lines at the desk, with a charge on each.
    qint64 pay(db::Connection& c, const QList<qint64>& HARNOs, const QString& ODTUR, const char* charge)
    {
        collections::CollectionDraft d;
        d.MUKNO = 1;
        d.TEKSICNO = 101;
        d.TARIH = kDay;
        d.dateText = "10.04.2024";
        d.ACIK = "EMLAK TAHSİLATI";
        d.DUZ = "VEZNEDAR";
        d.paymentIndex = collections::paymentTypeIndex(ODTUR);
        d.ODTUR = ODTUR;
        d.numberText = collections::keepsReceiptNumber(ODTUR) ? QString() : QString::number(50 + HARNOs.size());
        for (qint64 HARNO : HARNOs) {
            auto q = c.prepare("SELECT THKFISNO, YIL, DONEM, YHKOD, TUTAR, KDV, VTAR FROM THKTHS WHERE HARNO=:H");
            q.bind("H", HARNO).exec();
            EXPECT_TRUE(q.next());
            collections::PickedRow r;
            r.KAYNO = int(HARNO);
            r.HARNO = HARNO;
            r.THKFISNO = q.value(0).toLongLong();
            r.YIL = q.value(1).toString();
            r.DONEM = q.value(2).toInt();
            r.YHKOD = q.value(3).toString();
            r.TUTAR = Money::fromVariant(q.value(4));
            r.KDV = Money::fromVariant(q.value(5));
            r.VTAR = q.value(6).toDate();
            r.GEC = lira(charge);
            d.picked << r;
        }
        const collections::SaveResult r = collections::KAYITISLEMI(c, settings, d, kNow);
        EXPECT_EQ(r.outcome, collections::SaveOutcome::Saved) << collections::saveMessage(r).toStdString();
        return r.THSFISNO;
    }

    collections::UndoOutcome cancel(db::Connection& c, qint64 THSFISNO)
    {
        collections::UndoRequest u;
        u.TEKSICNO = 101;
        u.MUKNO = 1;
        u.THSFISNO = THSFISNO;
        u.THSTUR = "N";
        u.transferredAcknowledged = true;
        return collections::runCancellation(c, settings, u, kNow).outcome;
    }

    // Pay two lines, post them, cancel that voucher, pay all three lines again by card.
    qint64 upToTheSecondTransfer(CollectionLayout layout)
    {
        const qint64 first = pay(*main, {5001, 5002}, "N", "4.50");
        EXPECT_EQ(transfer(*main, *acc, layout).status, TransferStatus::Posted);
        EXPECT_EQ(cancel(*main, first), collections::UndoOutcome::Done);
        pay(*main, {5001, 5002, 5003}, "K", "2");
        return first;
    }

    // A day of its own: the main database with taxpayer 1's ledger, an empty accounting database.
    void freshDay()
    {
        main = testing_support::openDatabase(testing_support::freshDatabaseFile());
        buildLedger(*main);
        acc = accounting_fixture::openAccounting(accounting_fixture::makeAccountingFolder());
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
    }

    // More lines of taxpayer 1's accrual 3001, of its first period, due at the end of April.
    struct Line {
        qint64 HARNO;
        const char* YHKOD;
        const char* YIL;
        const char* TUTAR;
        const char* KDV;
    };
    QList<qint64> addLines(const QList<Line>& lines)
    {
        QList<qint64> HARNOs;
        for (const Line& l : lines) {
            main->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
                       " GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', 3001,"
                       " 101, 1, :H, :Y, :YIL, 1, '2024-04-30', :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
                       {{"H", l.HARNO}, {"Y", l.YHKOD}, {"YIL", l.YIL}, {"T", lira(l.TUTAR).toVariant()},
                        {"K", lira(l.KDV).toVariant()}});
            HARNOs << l.HARNO;
        }
        return HARNOs;
    }

    // What the accounting database holds per account, over every voucher.
    Nets posted() { return postedNets(*acc); }
    // What the live vouchers collected, posted at once in the layout.
    Nets kept(CollectionLayout layout) { return netsOf(prepare(*main, layout, {}, false).writer->voucher().lines); }
    Money cashKept()
    {
        return Money::fromVariant(main->scalar("SELECT SUM(TUTAR) FROM TAHSIL WHERE TUR='2' AND THSTUR='N'"));
    }
    int reversalsPosted()
    {
        return acc->scalar("SELECT COUNT(*) FROM YEVMIYE WHERE ACIK STARTING WITH 'İPTAL TERS KAYDI'").toInt();
    }
    QVariant reversalStamp(qint64 THSFISNO)
    {
        return main->scalar("SELECT MAX(TERSIRS) FROM TERSKAYIT WHERE THSFISNO=:F", {{"F", THSFISNO}});
    }
    // The books: accounting holds per account what the live vouchers collected, the cash and
    // card accounts the cash kept, and the ledger's own check finds nothing.
    void expectBooksBalance(CollectionLayout layout)
    {
        EXPECT_EQ(testing_support::ledgerFindings(*main).join('\n').toStdString(), "");
        EXPECT_EQ(text(posted()), text(kept(layout)));
        const Nets n = posted();
        const Money taken = (n.count("102.01") ? n.at("102.01") : Money()) + (n.count("108.02") ? n.at("108.02") : Money());
        EXPECT_EQ(taken, cashKept());
    }

    shell::GlobalSettings settings;
    QString mainFile;
    QString folder;
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> acc;
};

} // namespace

TEST_F(CancelledTransfer, TheNextTransferReversesTheCancelledVoucherInEveryLayout)
{
    for (CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
        SCOPED_TRACE(int(layout));
        freshDay();
        const qint64 cancelled = upToTheSecondTransfer(layout);
        // Before the second transfer accounting still holds the cancelled voucher.
        EXPECT_NE(text(posted()), text(kept(layout)));
        const TransferOutcome second = transfer(*main, *acc, layout);
        ASSERT_EQ(second.status, TransferStatus::Posted) << second.message.toStdString() << second.detail.toStdString();
        EXPECT_EQ(reversalsPosted(), 1);
        EXPECT_EQ(reversalStamp(cancelled).toLongLong(), second.IRSNO);
        expectBooksBalance(layout);
        // The reversal names the voucher and is dated with the transfer.
        auto q = acc->prepare("SELECT ACIK, YEVTAR FROM YEVMIYE WHERE ACIK STARTING WITH 'İPTAL TERS KAYDI'");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), reversalDescription(cancelled, 4501, 0));
        EXPECT_EQ(q.value(1).toDate(), kDay);
        // Nothing is left to transfer, and nothing is reversed twice.
        EXPECT_EQ(transfer(*main, *acc, layout).status, TransferStatus::Refused);
        EXPECT_EQ(reversalsPosted(), 1);
    }
}

// The working year's last day: a voucher cancelled after the day's last transfer, and no new
// collection ever comes. A transfer of the reversal alone takes it back at once: accounting then
// holds the cash kept (nothing), the reversal is posted once, and a transfer with nothing at all
// says so instead of the mismatch message.
// The rounding of a voucher's share of a transfer (ledger::voucherShares): vouchers whose lines
// carry half a kuruş, sent together, then one of them cancelled and its reversal sent. Each
// voucher's share is rounded on its own and the transfer posts their sum, so the reversal takes
// back exactly what was posted for its voucher and accounting is left holding, to the kuruş, the
// shares of the vouchers still standing, in each layout. Rounded over the vouchers' sum, two
// vouchers of x.005 posted 0.01 less than their two shares, and a reversal left accounting 0.01
// off.
TEST_F(CancelledTransfer, HalfKurusSharesAreReversedToTheKurus)
{
    struct Voucher {
        QList<qint64> HARNOs;
        const char* ODTUR;
    };
    struct Case {
        const char* name;
        QList<Line> lines;
        QList<Voucher> vouchers;
        int cancelled;           // which voucher is cancelled after the first transfer
        const char* revenue01;   // what 600.05.01 holds at the end (a credit: negative)
        const char* revenue05;   // ... 600.05.05
        const char* bank;        // ... the bank account 102.01
        const char* card;        // ... the card account 108.02
        CollectionLayout layout;
    };
    const QList<Case> cases = {
        {"two vouchers of .005, the first reversed",
         {{6001, "01", "2024", "10.005", "0"}, {6002, "01", "2024", "20.005", "0"}},
         {{{6001}, "N"}, {{6002}, "N"}},
         0, "-20.01", "0", "20.01", "0", CollectionLayout::PerRow},
        {"three vouchers of .005, the middle one reversed",
         {{6001, "01", "2024", "10.005", "0"}, {6002, "01", "2024", "20.005", "0"}, {6003, "01", "2024", "30.005", "0"}},
         {{{6001}, "N"}, {{6002}, "N"}, {{6003}, "N"}},
         1, "-40.02", "0", "40.02", "0", CollectionLayout::Grouped},
        {"mixed signs: a voucher of +.005 and -.005 on two accounts, reversed",
         {{6001, "01", "2024", "10.005", "0"}, {6002, "05", "2024", "-5.005", "0"}, {6003, "01", "2024", "20.005", "0"}},
         {{{6001, 6002}, "N"}, {{6003}, "N"}},
         0, "-20.01", "0", "20.01", "0", CollectionLayout::Merged},
        {"a card voucher and a cash voucher of .005, the card one reversed",
         {{6001, "01", "2024", "80.005", "0"}, {6002, "01", "2024", "185.505", "0"}},
         {{{6001}, "K"}, {{6002}, "N"}},
         0, "-185.51", "0", "185.51", "0", CollectionLayout::Merged},
        {"a card voucher and a cash voucher of .005, the cash one reversed",
         {{6001, "01", "2024", "80.005", "0"}, {6002, "01", "2024", "185.505", "0"}},
         {{{6001}, "K"}, {{6002}, "N"}},
         1, "-80.01", "0", "0", "80.01", CollectionLayout::Grouped},
    };
    const auto net = [](const Nets& n, const char* account) {
        return (n.count(account) ? n.at(account) : Money()).toPlain(2).toStdString();
    };
    const auto amount = [](const char* text) { return lira(text).toPlain(2).toStdString(); };
    for (const Case& cs : cases) {
        SCOPED_TRACE(std::string(cs.name) + ", layout " + std::to_string(int(cs.layout)));
        freshDay();
        addLines(cs.lines);
        QList<qint64> numbers;
        for (const Voucher& v : cs.vouchers) numbers << pay(*main, v.HARNOs, v.ODTUR, "0");
        const TransferOutcome together = transfer(*main, *acc, cs.layout);
        ASSERT_EQ(together.status, TransferStatus::Posted) << together.message.toStdString();
        ASSERT_EQ(cancel(*main, numbers[cs.cancelled]), collections::UndoOutcome::Done);
        const TransferOutcome reversal = transfer(*main, *acc, cs.layout);
        ASSERT_EQ(reversal.status, TransferStatus::Posted) << reversal.message.toStdString();
        EXPECT_EQ(reversalsPosted(), 1);
        const Nets n = posted();
        EXPECT_EQ(net(n, "600.05.01"), amount(cs.revenue01)) << text(n).toStdString();
        EXPECT_EQ(net(n, "600.05.05"), amount(cs.revenue05)) << text(n).toStdString();
        EXPECT_EQ(net(n, "102.01"), amount(cs.bank)) << text(n).toStdString();
        EXPECT_EQ(net(n, "108.02"), amount(cs.card)) << text(n).toStdString();
        // Every account as the standing vouchers post it sent at once, the budget mirror too.
        EXPECT_EQ(text(n).toStdString(), text(kept(cs.layout)).toStdString());
    }
}

// One voucher whose lines carry half kuruşes in more than one part of its share (a year before
// the working year and the working year, two revenue accounts, a line's VAT, the late charge the
// desk adds): the desk takes the voucher's total, rounded to kuruş, and the transfer must post to
// the cash account what the desk took. Each part rounded on its own posts 0.01 more per pair of
// halves.
TEST_F(CancelledTransfer, AVouchersHalfKurusPartsPostWhatItsReceiptTook)
{
    struct Case {
        const char* name;
        QList<Line> lines;
        const char* charge;   // the late charge the desk adds to each line
    };
    const QList<Case> cases = {
        {"a year before the working year and the working year", {{6001, "01", "2023", "10.005", "0"}, {6002, "01", "2024", "20.005", "0"}}, "0"},
        {"two revenue accounts", {{6001, "01", "2024", "10.005", "0"}, {6002, "05", "2024", "20.005", "0"}}, "0"},
        {"a line and its VAT", {{6001, "05", "2024", "10.005", "2.005"}}, "0"},
        {"a line and its late charge", {{6001, "01", "2024", "10.005", "0"}}, "0.005"},
    };
    for (const Case& cs : cases) {
        for (CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
            SCOPED_TRACE(std::string(cs.name) + ", layout " + std::to_string(int(layout)));
            freshDay();
            pay(*main, addLines(cs.lines), "N", cs.charge);
            const TransferOutcome sent = transfer(*main, *acc, layout);
            ASSERT_EQ(sent.status, TransferStatus::Posted) << sent.message.toStdString();
            const Nets n = posted();
            const Money cash = n.count("102.01") ? n.at("102.01") : Money();
            EXPECT_EQ(cash.toPlain(2).toStdString(), cashKept().roundedToCents().toPlain(2).toStdString()) << text(n).toStdString();
        }
    }
}

// A voucher sent by a transfer made before the transfer kept its rounding (the lines as summed,
// each group rounded by the layout), then cancelled and its reversal sent alone: the reversal takes
// back exactly what that transfer posted, so accounting is left holding nothing, on the accounts
// kept with the transfer or, for a transfer older than them, on those of the day (unchanged here).
// Built from the voucher's shares instead, each case left a kuruş on the accounts (a line of
// 10.005 with 2.005 VAT was posted as 10.01 and 2.01 and taken back as 12.01).
TEST_F(CancelledTransfer, AVoucherSentBeforeTheSharesIsTakenBackAsItWasPosted)
{
    struct Case {
        const char* name;
        QList<Line> lines;
        const char* charge;   // the late charge the desk adds to each line
        const char* ODTUR;
    };
    const QList<Case> cases = {
        {"a line and its VAT", {{6001, "05", "2024", "10.005", "2.005"}}, "0", "N"},
        {"a line and its VAT paid by card", {{6001, "05", "2024", "10.005", "2.005"}}, "0", "K"},
        {"a line and its late charge", {{6001, "01", "2024", "10.005", "0"}}, "0.005", "N"},
        {"two revenue accounts", {{6001, "01", "2024", "10.005", "0"}, {6002, "05", "2024", "20.005", "0"}}, "0", "N"},
        {"a year before the working year and the working year",
         {{6001, "01", "2023", "10.005", "0"}, {6002, "01", "2024", "20.005", "0"}}, "0", "N"},
    };
    for (const Case& cs : cases) {
        for (CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
            // A transfer older than its kept accounts: in one layout.
            for (const bool accountsKept : {true, false}) {
                if (!accountsKept && layout != CollectionLayout::Merged) continue;
                SCOPED_TRACE(std::string(cs.name) + ", layout " + std::to_string(int(layout)) +
                             (accountsKept ? ", its accounts kept" : ", no accounts kept"));
                freshDay();
                const qint64 voucher = pay(*main, addLines(cs.lines), cs.ODTUR, cs.charge);
                const TransferOutcome sent = transfer(*main, *acc, layout);
                ASSERT_EQ(sent.status, TransferStatus::Posted) << sent.message.toStdString();
                SentWith with;
                with.accounts = AccountTable::load(*main);
                const std::map<qint64, Nets> old =
                    madeBeforeTheSharesWereKept(*main, *acc, sent.IRSNO, layout, with, accountsKept);
                ASSERT_EQ(text(posted()).toStdString(), text(old.at(voucher)).toStdString());
                ASSERT_EQ(cancel(*main, voucher), collections::UndoOutcome::Done);
                const TransferOutcome reversal = transfer(*main, *acc, layout);
                ASSERT_EQ(reversal.status, TransferStatus::Posted) << reversal.message.toStdString();
                EXPECT_EQ(reversalsPosted(), 1);
                EXPECT_EQ(text(posted()).toStdString(), "") << "posted before: " << text(old.at(voucher)).toStdString();
            }
        }
    }
}

// The schema step on a database whose transfers were kept before it: IRSHES gains its rounding
// column, a transfer kept before reads as one that posted the lines as summed, a transfer kept
// now as one that posted its vouchers' shares, and the step run again changes nothing.
TEST_F(CancelledTransfer, TheRoundingStepAddsItsColumnAndATransferKeptBeforeReadsAsBefore)
{
    main->exec("ALTER TABLE IRSHES DROP PAYYUV");
    main->exec("INSERT INTO IRSHES (IRSNO, BANKHES, KARTHES) VALUES (7, '102.01', '108.02')");
    ensurePostedRoundingColumn(*main);
    ensurePostedRoundingColumn(*main);
    const std::optional<PostedAccounts> before = postedAccounts(*main, 7);
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(before->sharesPosted);
    keepPostedAccounts(*main, 8, {"102.01", "108.02", AccountTable::load(*main)});
    const std::optional<PostedAccounts> now = postedAccounts(*main, 8);
    ASSERT_TRUE(now.has_value());
    EXPECT_TRUE(now->sharesPosted);
}

TEST_F(CancelledTransfer, ACancellationAfterTheLastTransferIsReversedByATransferOfItsReversalAlone)
{
    for (CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Grouped, CollectionLayout::Merged}) {
        SCOPED_TRACE(int(layout));
        freshDay();
        // Nothing at all to send yet.
        const TransferOutcome none = transfer(*main, *acc, layout);
        EXPECT_EQ(none.status, TransferStatus::Refused);
        EXPECT_EQ(none.message, kNothingToTransferMessage);
        const qint64 first = pay(*main, {5001, 5002}, "N", "4.50");
        ASSERT_EQ(transfer(*main, *acc, layout).status, TransferStatus::Posted);
        ASSERT_EQ(cancel(*main, first), collections::UndoOutcome::Done);
        const int vouchersBefore = acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
        // The summary of the day hands over no voucher and the one reversal it carries.
        const collections::CollectionDispatch handed = prepare(*main, layout).dispatch;
        EXPECT_TRUE(handed.rows.isEmpty());
        ASSERT_EQ(handed.reversals.size(), 1);
        EXPECT_EQ(handed.reversals[0].THSFISNO, first);
        // What the voucher posted: its two lines with their VAT and charges.
        const Money postedBefore = lira("349.00");
        EXPECT_EQ(handed.reversals[0].TOPTHS, postedBefore);
        EXPECT_EQ(handed.ThsReversalTotal, postedBefore);
        EXPECT_EQ(handed.ThsNetTotal, -postedBefore);

        const TransferOutcome alone = transfer(*main, *acc, layout);
        ASSERT_EQ(alone.status, TransferStatus::Posted) << alone.message.toStdString() << alone.detail.toStdString();
        EXPECT_EQ(alone.stamped, 0);
        EXPECT_EQ(reversalStamp(first).toLongLong(), alone.IRSNO);
        // The reversal alone, under the transfer's key, so that a recovery finds it posted.
        EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), vouchersBefore + 1);
        EXPECT_EQ(reversalsPosted(), 1);
        EXPECT_EQ(acc->scalar("SELECT ACIK FROM YEVMIYE WHERE KAYNO=:K", {{"K", alone.KAYNO}}).toString(),
                  reversalDescription(first, 4501, 0));
        EXPECT_EQ(main->scalar("SELECT YEVKAYNO FROM IRSALIYE WHERE IRSNO=:I", {{"I", alone.IRSNO}}).toLongLong(),
                  alone.KAYNO);
        EXPECT_EQ(cashKept(), Money());
        expectBooksBalance(layout);
        EXPECT_TRUE(posted().empty()) << text(posted()).toStdString();
        // Nothing is left, and nothing is reversed twice.
        const TransferOutcome after = transfer(*main, *acc, layout);
        EXPECT_EQ(after.status, TransferStatus::Refused);
        EXPECT_EQ(after.message, kNothingToTransferMessage);
        EXPECT_EQ(reversalsPosted(), 1);
    }
}

// A reversal waiting that the summary did not show (a receipt cancelled after the summary was
// read) is not posted behind the paper's back: the transfer is refused and changes nothing.
TEST_F(CancelledTransfer, AReversalTheSummaryDidNotShowRefusesTheTransfer)
{
    const qint64 first = pay(*main, {5001}, "N", "0");
    ASSERT_EQ(transfer(*main, *acc, CollectionLayout::Merged).status, TransferStatus::Posted);
    pay(*main, {5002}, "N", "0");
    Transfer t = prepare(*main, CollectionLayout::Merged);
    ASSERT_TRUE(t.dispatch.reversals.isEmpty());
    ASSERT_EQ(cancel(*main, first), collections::UndoOutcome::Done);
    TransferPlan plan;
    plan.row = collectionDispatchRow(t.dispatch, 5, "VEZNEDAR");
    const collections::CollectionDispatch d = t.dispatch;
    plan.stamp = [d](db::Connection& m, qint64 IRSNO) { return TAHSILYAZ(m, d, IRSNO); };
    const TransferOutcome out = runTransfer(*main, *acc, plan, *t.writer);
    EXPECT_EQ(out.status, TransferStatus::Refused);
    EXPECT_EQ(out.message, kTransferMismatchMessage);
    EXPECT_EQ(reversalsPosted(), 0);
    EXPECT_TRUE(reversalStamp(first).isNull());
    EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM TAHSIL WHERE IRSNO>0").toInt(), 1);
    // Read again, the summary shows it and the transfer posts both.
    EXPECT_EQ(transfer(*main, *acc, CollectionLayout::Merged).status, TransferStatus::Posted);
    EXPECT_EQ(reversalsPosted(), 1);
    expectBooksBalance(CollectionLayout::Merged);
}

// Any sequence of the desk's and the accountant's steps, ending with a transfer: P pays every
// open line (cash and card in turn), T transfers (a reversal due goes with it, alone when no
// voucher is new; with nothing at all it is refused), C cancels the newest live voucher, c the
// oldest. Afterwards accounting holds per account what the live vouchers collected.
TEST_F(CancelledTransfer, AnySequenceOfPayTransferCancelLeavesAccountingHoldingTheCashKept)
{
    struct Case {
        const char* steps;
        int reversals;
    };
    const QList<Case> cases = {
        {"PTCPT", 1},     // the cashier's round
        {"PTCPTCPT", 2},  // twice
        {"PCPT", 0},      // cancelled before its transfer: nothing to reverse
        {"PTCT", 1},      // the day's last transfer, then a cancellation: the reversal goes alone
        {"PTCTPT", 1},    // ... and a later day's transfer finds it already posted
        {"PTCPTcPT", 2},  // the older of the live vouchers, itself a second payment, cancelled
    };
    for (const CollectionLayout layout : {CollectionLayout::PerRow, CollectionLayout::Merged}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(QString("%1 in layout %2").arg(k.steps).arg(int(layout)).toStdString());
            main = testing_support::openDatabase(testing_support::freshDatabaseFile());
            buildLedger(*main);
            acc = accounting_fixture::openAccounting(accounting_fixture::makeAccountingFolder());
            acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
            int payments = 0;
            for (const char step : QByteArray(k.steps)) {
                if (step == 'P') {
                    QList<qint64> open;
                    auto q = main->prepare("SELECT HARNO FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0 ORDER BY HARNO");
                    q.exec();
                    while (q.next()) open << q.value(0).toLongLong();
                    ASSERT_FALSE(open.isEmpty());
                    const bool cash = ++payments % 2 == 1;
                    pay(*main, open, cash ? "N" : "K", cash ? "4.50" : "2");
                } else if (step == 'T') {
                    const TransferStatus status = transfer(*main, *acc, layout).status;
                    EXPECT_TRUE(status == TransferStatus::Posted || status == TransferStatus::Refused) << int(status);
                } else {
                    const qint64 THSFISNO =
                        main->scalar(QString("SELECT %1(THSFISNO) FROM TAHSIL WHERE TUR='2' AND THSTUR='N'")
                                         .arg(step == 'C' ? "MAX" : "MIN"))
                            .toLongLong();
                    ASSERT_GT(THSFISNO, 0);
                    EXPECT_EQ(cancel(*main, THSFISNO), collections::UndoOutcome::Done);
                }
            }
            EXPECT_EQ(reversalsPosted(), k.reversals);
            expectBooksBalance(layout);
        }
    }
}

TEST_F(CancelledTransfer, KillTableWithAReversalPostsItOnceNeverTwiceNeverLost)
{
    struct Case {
        const char* name;
        std::optional<TransferStep> failAt;
        bool failReversalHeader = false;   // the reversal's header write fails
        TransferStatus status;
    };
    const QList<Case> cases = {
        {"after the numbers", TransferStep::NumbersDrawn, false, TransferStatus::Failed},
        {"before posting", TransferStep::PendingCommitted, false, TransferStatus::Failed},
        {"the reversal's header refused", std::nullopt, true, TransferStatus::Failed},
        {"inside the accounting transaction", TransferStep::VoucherWritten, false, TransferStatus::Failed},
        {"after the accounting commit", TransferStep::AccountingCommitted, false, TransferStatus::Posted},
    };
    // With a new voucher beside the reversal, and the reversal alone (no collection after the
    // cancellation): the reversal is then the transfer's only voucher and its first header.
    for (const bool alone : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (alone ? ", the reversal alone" : ", with a new voucher"));
            main = testing_support::openDatabase(testing_support::freshDatabaseFile());
            buildLedger(*main);
            acc = accounting_fixture::openAccounting(accounting_fixture::makeAccountingFolder());
            qint64 cancelled = 0;
            if (alone) {
                cancelled = pay(*main, {5001, 5002}, "N", "4.50");
                EXPECT_EQ(transfer(*main, *acc, CollectionLayout::Merged).status, TransferStatus::Posted);
                EXPECT_EQ(cancel(*main, cancelled), collections::UndoOutcome::Done);
            } else {
                cancelled = upToTheSecondTransfer(CollectionLayout::Merged);
            }
            const int vouchersBefore = acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
            const int reversalHeader = alone ? 1 : 2;
            int headers = 0;
            const TransferOutcome out = transfer(
                *main, *acc, CollectionLayout::Merged,
                [&k](TransferStep s) {
                    if (k.failAt && s == *k.failAt) throw std::runtime_error("injected");
                },
                [&](WriteStep s, int) {
                    if (s == WriteStep::Header && ++headers == reversalHeader && k.failReversalHeader)
                        throw std::runtime_error("refused");
                });
            EXPECT_EQ(out.status, k.status);
            const RecoveryResult r = recoverTransfers(*main, *acc);
            EXPECT_EQ(r.completed + r.undone + r.running, 0);
            EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt(), 0);
            const bool posted = k.status == TransferStatus::Posted;
            EXPECT_EQ(reversalsPosted(), posted ? 1 : 0);
            EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(),
                      vouchersBefore + (posted ? (alone ? 1 : 2) : 0));
            if (posted) EXPECT_EQ(reversalStamp(cancelled).toLongLong(), out.IRSNO);
            else EXPECT_TRUE(reversalStamp(cancelled).isNull() || reversalStamp(cancelled).toLongLong() == 0);
            // A later transfer posts what is still due, and nothing twice.
            const TransferOutcome again = transfer(*main, *acc, CollectionLayout::Merged);
            EXPECT_EQ(again.status, posted ? TransferStatus::Refused : TransferStatus::Posted);
            EXPECT_EQ(reversalsPosted(), 1);
            expectBooksBalance(CollectionLayout::Merged);
        }
    }
}

TEST_F(CancelledTransfer, AVoucherCancelledWhileItsTransferWasPendingIsForgottenWhenThatTransferIsUndone)
{
    const qint64 first = pay(*main, {5001, 5002}, "N", "4.50");
    // The transfer dies after its first step; meanwhile the voucher, stamped, is cancelled.
    const TransferOutcome dead = transfer(*main, *acc, CollectionLayout::Merged, [&](TransferStep s) {
        if (s != TransferStep::PendingCommitted) return;
        auto other = testing_support::openDatabase(mainFile);
        EXPECT_EQ(cancel(*other, first), collections::UndoOutcome::Done);
        throw std::runtime_error("injected");
    });
    // The undo meets the cancelled voucher's newer version: the recovery settles it.
    EXPECT_TRUE(dead.status == TransferStatus::Failed || dead.status == TransferStatus::Unresolved);
    recoverTransfers(*main, *acc);
    EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt(), 0);
    // Nothing was posted, so nothing may be reversed.
    EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM TERSKAYIT").toInt(), 0);
    pay(*main, {5001, 5002, 5003}, "K", "2");
    EXPECT_EQ(transfer(*main, *acc, CollectionLayout::Merged).status, TransferStatus::Posted);
    EXPECT_EQ(reversalsPosted(), 0);
    expectBooksBalance(CollectionLayout::Merged);
}

TEST_F(CancelledTransfer, ProcessKilledBetweenTheStepsWithAReversal)
{
    for (const bool alone : {false, true})
    for (const char* step : {"pending", "committed"}) {
        SCOPED_TRACE(std::string(step) + (alone ? ", the reversal alone" : ", with a new voucher"));
        main = testing_support::openDatabase(testing_support::freshDatabaseFile());
        const QString file = main->params().database;
        buildLedger(*main);
        const QString accFolder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(accFolder);
        qint64 cancelled = 0;
        if (alone) {
            cancelled = pay(*main, {5001, 5002}, "N", "4.50");
            EXPECT_EQ(transfer(*main, *acc, CollectionLayout::Merged).status, TransferStatus::Posted);
            EXPECT_EQ(cancel(*main, cancelled), collections::UndoOutcome::Done);
        } else {
            cancelled = upToTheSecondTransfer(CollectionLayout::Merged);
        }
        main->close();
        acc->close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZERPA_REVERSAL_CHILD", file + "|" + accFolder + "|" + step);
        child.setProcessEnvironment(env);
        child.start(testing_support::executablePath(), {"--gtest_filter=ReversalChild.DiesMidTransfer"});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), 42) << child.readAllStandardOutput().toStdString();
        main = testing_support::openDatabase(file);
        acc = accounting_fixture::openAccounting(accFolder);
        ASSERT_EQ(main->scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt(), 1);
        const RecoveryResult r = recoverTransfers(*main, *acc);
        const bool written = QString(step) == "committed";
        EXPECT_EQ(r.completed, written ? 1 : 0);
        EXPECT_EQ(r.undone, written ? 0 : 1);
        EXPECT_EQ(reversalsPosted(), written ? 1 : 0);
        EXPECT_EQ(reversalStamp(cancelled).isNull() || reversalStamp(cancelled).toLongLong() == 0, !written);
        transfer(*main, *acc, CollectionLayout::Merged);
        EXPECT_EQ(reversalsPosted(), 1);
        expectBooksBalance(CollectionLayout::Merged);
    }
}

// Run only as the child of the test above: the second transfer, dying at the step it is told.
TEST(ReversalChild, DiesMidTransfer)
{
    const QString listed = qEnvironmentVariable("ZERPA_REVERSAL_CHILD");
    if (listed.isEmpty()) GTEST_SKIP() << "run by ProcessKilledBetweenTheStepsWithAReversal";
    const QStringList parts = listed.split('|');
    auto main = testing_support::openDatabase(parts[0]);
    auto acc = accounting_fixture::openAccounting(parts[1]);
    const TransferStep dieAt =
        parts[2] == "pending" ? TransferStep::PendingCommitted : TransferStep::AccountingCommitted;
    transfer(*main, *acc, CollectionLayout::Merged, [dieAt](TransferStep step) {
        if (step == dieAt) std::_Exit(42);
    });
    std::_Exit(1);
}

namespace {

// Two accountants send the day's lists of two cashiers at once: each list holds its own cashier's
// vouchers only, so neither transfer takes anything from the other and both post. Desk A has
// stamped its vouchers when desk B's whole transfer runs and commits; then desk A goes on. Neither
// may be refused, and neither told that the other sent its vouchers.
TEST_F(CancelledTransfer, TwoCashiersListsSentAtOnceFromTwoDesksBothPost)
{
    const auto prepareFor = [](db::Connection& c, int userNo) {
        collections::DispatchSelection s = selection();
        s.userChosen = true;
        s.ThsDispatchUserNo = userNo;
        s.userText = QString::number(userNo);
        return prepareSelection(c, CollectionLayout::Merged, s);
    };
    settings.LoggedInUserNo = 1;
    pay(*main, {5001}, "N", "0");
    settings.LoggedInUserNo = 2;
    pay(*main, {5003}, "N", "0");
    std::unique_ptr<db::Connection> deskB = testing_support::openDatabase(mainFile);
    Transfer a = prepareFor(*main, 1);
    Transfer b = prepareFor(*deskB, 2);
    ASSERT_EQ(a.dispatch.rows.size(), 1);
    ASSERT_EQ(b.dispatch.rows.size(), 1);
    const TransferPlan planB = planOf(b.dispatch);
    TransferOutcome outB;
    TransferPlan planA = planOf(a.dispatch);
    const auto stampA = planA.stamp;
    planA.stamp = [&, stampA](db::Connection& m, qint64 IRSNO) {
        const int stamped = stampA(m, IRSNO);
        outB = runTransfer(*deskB, *acc, planB, *b.writer);
        return stamped;
    };
    const TransferOutcome outA = runTransfer(*main, *acc, planA, *a.writer);
    EXPECT_EQ(outB.status, TransferStatus::Posted) << outB.message.toStdString() << outB.detail.toStdString();
    EXPECT_EQ(outA.status, TransferStatus::Posted) << outA.message.toStdString() << outA.detail.toStdString();
    EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2' AND COALESCE(IRSNO,0)=0").toInt(), 0);
    deskB.reset();
    EXPECT_EQ(testing_support::ledgerFindings(*main).join('\n').toStdString(), "");
}

// Two accountants read the same summary; one sends it. The other's transfer is told that the
// vouchers or reversals were just sent by another user, not that the list and the summary
// differ, and changes nothing.
TEST_F(CancelledTransfer, TheLoserOfATransferRaceIsToldTheOtherSentThem)
{
    const auto runPrepared = [this](Transfer& t) { return runTransfer(*main, *acc, planOf(t.dispatch), *t.writer); };
    // The vouchers of the day, then (cancelled after they went) their reversal.
    const qint64 first = pay(*main, {5001}, "N", "0");
    for (const bool reversals : {false, true}) {
        SCOPED_TRACE(reversals ? "reversals" : "vouchers");
        if (reversals) {
            ASSERT_EQ(cancel(*main, first), collections::UndoOutcome::Done);
        }
        Transfer winner = prepare(*main, CollectionLayout::Merged);
        Transfer loser = prepare(*main, CollectionLayout::Merged);
        ASSERT_EQ(runPrepared(winner).status, TransferStatus::Posted);
        const int postedBefore = acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt();
        const TransferOutcome lost = runPrepared(loser);
        EXPECT_EQ(lost.status, TransferStatus::Refused);
        EXPECT_EQ(lost.message, kSentElsewhereMessage);
        EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), postedBefore);
        EXPECT_EQ(main->scalar("SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=:I", {{"I", lost.IRSNO}}).toInt(), 0);
    }
}

} // namespace
