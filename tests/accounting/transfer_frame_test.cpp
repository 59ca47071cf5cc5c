// The transfer frame: the dispatch-list row and the stamps, and one outcome across the two
// databases under injected failures, a killed process, a stale hand-over and two desks at once.

#include "accounting/accounting_connection.h"
#include "accounting/pending_record.h"
#include "accounting/transfer_frame.h"
#include "accounting_fixture.h"
#include "accruals/accrual_dispatch.h"
#include "collections/collection_dispatch.h"

#include "support/test_paths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace accounting;
using accounting_fixture::lira;
using accounting_fixture::Voucher;

// TUR/THSFISNO of the fixture's vouchers; 5 is already in dispatch list 99.
const QList<Voucher> kVouchers = {
    {"2", 1, QDate(2024, 3, 1), "N", 1, 5, "100.00", 10, "N", "E"},
    {"2", 2, QDate(2024, 3, 1), "K", 2, 6, "50.00", 11, "N", ""},     // keyed on our own screen
    {"2", 3, QDate(2024, 3, 2), "N", 1, 5, "30.00", 12, "T", "E"},    // instalment
    {"2", 4, QDate(2024, 3, 2), "N", 1, 5, "0", 13, "İ", "E"},        // cancelled
    {"2", 5, QDate(2024, 3, 3), "N", 1, 5, "70.00", 14, "N", "E", 99},
    {"2", 6, QDate(2023, 12, 30), "N", 1, 5, "20.00", 9, "N", "E"},
    {"1", 7, QDate(2024, 3, 1), "N", 1, 5, "40.00", 15, "N", "E"},
};

// Looks a fixture voucher up by its "TUR/THSFISNO" key, the same form stampedWith returns, so one
// list of keys can both build a hand-over and check the stamps. An unknown key throws, so a
// mistyped one fails the test instead of quietly leaving an amount out of the totals.
const Voucher& voucher(const QString& key)
{
    for (const Voucher& v : kVouchers)
        if (v.TUR + "/" + QString::number(v.THSFISNO) == key) return v;
    throw std::logic_error("no such fixture voucher");
}

// The start and end texts are read according to the mode: dates as dd/MM/yyyy for Daily and
// DateRange, numbers for ReceiptRange and VoucherRange. The defaults of year 2024 and revenue type
// 2 matter to the expected lists: the type keeps 1/7 out, and the year keeps 2/6 out of a receipt
// range.
collections::DispatchSelection selection(collections::DispatchMode mode, const char* start, const char* end)
{
    collections::DispatchSelection s;
    s.mode = mode;
    s.startText = start;
    s.endText = end;
    s.workYear = "2024";
    s.ThsDispatchRevenueType = "2";
    return s;
}

// The hand-over of a summary of exactly these vouchers.
collections::CollectionDispatch handOver(const collections::DispatchSelection& s, const QStringList& keys)
{
    collections::CollectionDispatch d;
    d.selection = s;
    for (const QString& k : keys) {
        const Voucher& v = voucher(k);
        // THSTUR decides which total an amount joins: N goes to TOPTHS, T to the instalments, and
        // the cancelled voucher adds to neither. For 2/1, 2/2, 2/3 and 2/4 this gives TOPTHS 100 +
        // 50 = 150 and instalments 30, so ThsSummaryTotal becomes 180.
        if (v.THSTUR == "N") d.TOPTHS += lira(v.TUTAR);
        if (v.THSTUR == "T") d.ThsInstalmentTotal += lira(v.TUTAR);
    }
    // The list and stored totals are set equal to the sums just built, so the hand-over agrees
    // with itself. A test that wants a mismatch must either name vouchers the selection will not
    // find or alter one of these fields afterwards.
    d.listTotal = d.listStored = d.linesStored = d.TOPTHS;
    d.instalmentStored = d.ThsInstalmentTotal;
    d.ThsSummaryTotal = d.TOPTHS + d.ThsInstalmentTotal;
    return d;
}

// Stands in for the real voucher writer with one header row and one line row under the given
// KAYNO, enough for a test to count both tables. The fail switch makes it throw before anything is
// inserted or after both inserts, so the second case needs the accounting transaction to roll rows
// back.
class RecordingWriter : public VoucherWriter {
public:
    enum Fail { None, BeforeHeader, AfterHeader } fail = None;
    void writeVoucher(db::Connection& acc, const VoucherKey& key) override
    {
        if (fail == BeforeHeader) throw std::runtime_error("voucher refused");
        // The table names come from the key, so the same writer serves a journal voucher and a
        // draft; the tests then look for the row in YEVMIYE or in HYEVMIYE.
        acc.exec("INSERT INTO " + key.headerTable() + "(KAYNO,YEVTAR,FISTUR,ACIK,YIL) VALUES (:K,:T,'T','TEST','2024')",
                 {{"K", key.KAYNO}, {"T", QDate(2024, 3, 4)}});
        acc.exec("INSERT INTO " + key.lineTable() + "(KAYNO,HARNO,HKOD,ALACAK,YIL) VALUES (:K,1,'600.05.01',1,'2024')",
                 {{"K", key.KAYNO}});
        if (fail == AfterHeader) throw std::runtime_error("line refused");
    }
};

// Builds the plan that runTransfer carries out: the dispatch-list row, the journal or draft choice
// and the stamping step. User 6 and the name given here are what the column test expects back in
// USRNO and DUZ.
TransferPlan collectionPlan(const collections::CollectionDispatch& d, bool journal = true)
{
    TransferPlan plan;
    plan.row = collectionDispatchRow(d, 6, "Ayşe Çelik");
    plan.journal = journal;
    // The hand-over is captured by value because callers pass temporaries and the plan outlives
    // them. It also lets one plan be run twice, as the race test does.
    plan.stamp = [d](db::Connection& main, qint64 IRSNO) { return TAHSILYAZ(main, d, IRSNO); };
    return plan;
}

class TransferTest : public ::testing::Test {
protected:
    // Gives each test its own main database and accounting folder, with the vouchers loaded into
    // the main one. The path and the folder are kept so that a test can open further attachments
    // to the same data.
    void SetUp() override
    {
        mainFile = testing_support::freshDatabaseFile();
        main = testing_support::openDatabase(mainFile);
        folder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(folder);
        for (const Voucher& v : kVouchers) accounting_fixture::addVoucher(*main, v);
    }
    // Returns the keys of the collection vouchers carrying this dispatch number. They come sorted
    // by TUR and then THSFISNO, so an expected list must be written in that order, with 1/7 ahead
    // of 2/1, for a plain comparison to hold.
    QStringList stampedWith(qint64 IRSNO)
    {
        QStringList out;
        auto q = main->prepare("SELECT TUR, THSFISNO FROM TAHSIL WHERE IRSNO=:I ORDER BY TUR, THSFISNO");
        q.bind("I", IRSNO);
        q.exec();
        while (q.next()) out << q.value(0).toString() + "/" + q.value(1).toString();
        return out;
    }
    // Reads the first value of a query as an int, so it serves for a single stored number as well
    // as for a COUNT.
    int count(db::Connection& c, const QString& sql, const db::Params& p = {}) { return c.scalar(sql, p).toInt(); }
    // Both sides written, or neither; the earlier dispatch list untouched.
    void expectOneOutcome(qint64 IRSNO, qint64 KAYNO, bool written)
    {
        // The pending record must be gone whichever way the transfer ended; one that remains means
        // the two databases are not settled yet.
        EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 0);
        EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=:I", {{"I", IRSNO}}), written ? 1 : 0);
        EXPECT_EQ(stampedWith(IRSNO).isEmpty(), !written);
        // Looks in the journal tables YEVMIYE and MUHHAR, so the written case holds for plans made
        // with journal set, not for drafts.
        EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM YEVMIYE WHERE KAYNO=:K", {{"K", KAYNO}}), written ? 1 : 0);
        EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM MUHHAR WHERE KAYNO=:K", {{"K", KAYNO}}), written ? 1 : 0);
        EXPECT_EQ(stampedWith(99), QStringList{"2/5"});
    }
    // Path of the database opened in SetUp. It is not updated when a test points main at another
    // fresh database, so a second attachment opened from it meets the same data only in tests that
    // keep the original main.
    QString mainFile;
    QString folder;
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> acc;
};

TEST_F(TransferTest, StampsExactlyTheHandedOverVouchers)
{
    using M = collections::DispatchMode;
    struct Case {
        const char* name;
        collections::DispatchSelection sel;
        // Serves twice: the hand-over is built from these vouchers, and the stamps are compared
        // with them afterwards. If the stamp step selected vouchers with other totals, the
        // transfer would be refused and the Posted assertion would fail first.
        QStringList expected;
    };
    QList<Case> cases;
    cases.append({"day", selection(M::Daily, "01/03/2024", ""), {"2/1", "2/2"}});
    auto later = selection(M::Daily, "01/03/2024", "");
    // Adding the later days brings in 2/3 and 2/4 of 2 March. 2/5 of 3 March also falls in the
    // period but stays out because it already carries dispatch number 99.
    later.laterDaysIncluded = true;
    cases.append({"day and later: instalment and cancelled too", later, {"2/1", "2/2", "2/3", "2/4"}});
    cases.append({"date range", selection(M::DateRange, "01/03/2024", "02/03/2024"), {"2/1", "2/2", "2/3", "2/4"}});
    // An end text of "//" is a date field left blank and means no upper bound, so the result
    // equals that of the closed range to 2 March.
    cases.append({"date range open end", selection(M::DateRange, "01/03/2024", "//"), {"2/1", "2/2", "2/3", "2/4"}});
    // Receipts 9 to 12 cover 10, 11 and 12 of 2024. Voucher 2/6 has receipt 9 but is dated 2023,
    // so the working year leaves it out; 2/4 with receipt 13 lies above the range.
    cases.append({"receipts of the year", selection(M::ReceiptRange, "9", "12"), {"2/1", "2/2", "2/3"}});
    auto allYears = selection(M::ReceiptRange, "9", "");
    allYears.allYears = true;
    cases.append({"receipts upwards, all years", allYears, {"2/1", "2/2", "2/3", "2/4", "2/6"}});
    // An end of 0 counts as no end, like an empty text. Taken as a real bound, 9 to 0 would select
    // nothing.
    allYears.endText = "0";
    cases.append({"receipts to 0, all years", allYears, {"2/1", "2/2", "2/3", "2/4", "2/6"}});
    cases.append({"vouchers", selection(M::VoucherRange, "1", "3"), {"2/1", "2/2", "2/3"}});
    auto card = later;
    card.paymentType = "K";
    cases.append({"payment type", card, {"2/2"}});
    auto desk = later;
    desk.deskChosen = true;
    desk.ThsDispatchDeskNo = 2;
    desk.desksInUse = true;
    cases.append({"desk with VEZNE E", desk, {"2/2"}});
    // The desk number 2 is still set here, yet all four vouchers are expected: without desks in
    // use the desk choice must not narrow the selection.
    desk.desksInUse = false;
    cases.append({"desk without desks in use", desk, {"2/1", "2/2", "2/3", "2/4"}});
    auto user = later;
    user.userChosen = true;
    user.ThsDispatchUserNo = 6;
    cases.append({"user", user, {"2/2"}});
    auto all = selection(M::Daily, "01/03/2024", "");
    // Revenue type 0 lifts the restriction to one type, so 1/7 of the same day joins the two
    // vouchers of type 2.
    all.ThsDispatchRevenueType = "0";
    cases.append({"every revenue type", all, {"1/7", "2/1", "2/2"}});

    for (const Case& c : cases) {
        // Each case needs unstamped vouchers, since those stamped by the case before would no
        // longer be found. The accounting side is shared by all cases and simply gathers one
        // voucher per transfer.
        main = testing_support::openFreshDatabase();
        for (const Voucher& v : kVouchers) accounting_fixture::addVoucher(*main, v);
        RecordingWriter writer;
        const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(handOver(c.sel, c.expected)), writer);
        ASSERT_EQ(out.status, TransferStatus::Posted) << c.name << " " << out.message.toStdString();
        EXPECT_EQ(stampedWith(out.IRSNO), c.expected) << c.name;
        // The count is of vouchers stamped, not of amounts, so the cancelled voucher with amount 0
        // is included.
        EXPECT_EQ(out.stamped, c.expected.size()) << c.name;
        EXPECT_EQ(stampedWith(99), QStringList{"2/5"}) << c.name;
    }
}

TEST_F(TransferTest, StaleHandOverIsRefusedAndNothingWritten)
{
    auto s = selection(collections::DispatchMode::Daily, "01/03/2024", "");
    s.laterDaysIncluded = true;
    const QString mismatchText = "DİKKAT! İrsaliye ile İcmal Birbirini tutmamaktadır..";
    const QList<std::pair<collections::CollectionDispatch, QString>> stale = [&] {
        QList<std::pair<collections::CollectionDispatch, QString>> out;
        // The hand-over claims 100 + 50 + 70 = 220 in TOPTHS, while the vouchers still open add up
        // to 150.
        out << std::pair{handOver(s, {"2/1", "2/2", "2/3", "2/4", "2/5"}), mismatchText};   // 2/5 went out meanwhile
        // TOPTHS is 150 on both sides here; just the instalment total differs, 0 handed over
        // against 30 in the database. It shows that the instalments are compared in their own
        // right.
        out << std::pair{handOver(s, {"2/1", "2/2", "2/4"}), mismatchText};   // an instalment came in after the summary
        auto mismatch = handOver(s, {"2/1", "2/2", "2/3", "2/4"});
        // The vouchers match the database, but listTotal is now 151 against a TOPTHS of 150, so
        // the refusal has to come from the hand-over disagreeing with itself.
        mismatch.listTotal += lira("1");                            // the summary's own warning
        out << std::pair{mismatch, mismatchText};
        // Nothing to send: said so, not as a mismatch.
        out << std::pair{handOver(selection(collections::DispatchMode::Daily, "01/04/2024", ""), {}),
                         QString("Aktarılacak kayıt bulunamadı.")};
        // A summary of vouchers that are not there any more is still a mismatch.
        out << std::pair{handOver(selection(collections::DispatchMode::Daily, "01/04/2024", ""), {"2/1"}), mismatchText};
        return out;
    }();
    // All cases run on the same database on purpose. A refusal must leave it as it was, and a
    // stamp left behind by one case would change what the next one meets.
    for (const auto& [d, text] : stale) {
        RecordingWriter writer;
        const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(d), writer);
        EXPECT_EQ(out.status, TransferStatus::Refused);
        EXPECT_EQ(out.message, text);
        expectOneOutcome(out.IRSNO, out.KAYNO, false);
    }
    // Searches for stamps under any number other than 99, which also catches one written under a
    // number that differs from the reported IRSNO.
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHSIL WHERE IRSNO IS NOT NULL AND IRSNO<>99"), 0);
}

TEST_F(TransferTest, DispatchListRowColumnByColumn)
{
    using M = collections::DispatchMode;
    struct Case {
        collections::DispatchSelection sel;
        QStringList vouchers;
        bool journal;
        const char* AKPAR;
        QDate TAR1, TAR2;
        int NO1, NO2;
    };
    // AKPAR follows the mode, 1 for a day up to 4 for a voucher range. The first two modes fill
    // the date columns and the other two the number columns. An open end leaves TAR2 NULL, or NO2
    // at 0, as in the range from receipt 11 upwards.
    const QList<Case> cases = {
        {selection(M::Daily, "01/03/2024", ""), {"2/1", "2/2"}, true, "1", QDate(2024, 3, 1), QDate(), 0, 0},
        {selection(M::DateRange, "01/03/2024", "02/03/2024"), {"2/1", "2/2", "2/3", "2/4"}, false, "2",
         QDate(2024, 3, 1), QDate(2024, 3, 2), 0, 0},
        {selection(M::DateRange, "02/03/2024", "//"), {"2/3", "2/4"}, true, "2", QDate(2024, 3, 2), QDate(), 0, 0},
        {selection(M::ReceiptRange, "11", ""), {"2/2", "2/3", "2/4"}, true, "3", QDate(), QDate(), 11, 0},
        {selection(M::VoucherRange, "1", "2"), {"2/1", "2/2"}, true, "4", QDate(), QDate(), 1, 2},
    };
    for (const Case& c : cases) {
        main = testing_support::openFreshDatabase();
        for (const Voucher& v : kVouchers) accounting_fixture::addVoucher(*main, v);
        RecordingWriter writer;
        const auto d = handOver(c.sel, c.vouchers);
        const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(d, c.journal), writer);
        ASSERT_EQ(out.status, TransferStatus::Posted) << c.AKPAR;
        auto q = main->prepare("SELECT YIL,TUR,IRTUR,AKPAR,TAR1,TAR2,NO1,NO2,TUTAR,YEVKAYNO,USRNO,DUZ,KAYTAR "
                               "FROM IRSALIYE WHERE IRSNO=:I");
        q.bind("I", out.IRSNO);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("YIL").toString(), "2024");
        EXPECT_EQ(q.value("TUR").toString(), "2");
        EXPECT_EQ(q.value("IRTUR").toString(), "2");
        EXPECT_EQ(q.value("AKPAR").toString(), c.AKPAR);
        // Whether the column is NULL is checked apart from its value, so a date stored where the
        // selection had no bound fails the test even though the comparison below is skipped.
        EXPECT_EQ(q.value("TAR1").isNull(), !c.TAR1.isValid()) << c.AKPAR;
        EXPECT_EQ(q.value("TAR2").isNull(), !c.TAR2.isValid()) << c.AKPAR;
        if (c.TAR1.isValid()) {
            EXPECT_EQ(q.value("TAR1").toDate(), c.TAR1);
        }
        if (c.TAR2.isValid()) {
            EXPECT_EQ(q.value("TAR2").toDate(), c.TAR2);
        }
        // toInt turns NULL into 0 as well, so an unset bound passes in either form.
        EXPECT_EQ(q.value("NO1").toInt(), c.NO1);
        EXPECT_EQ(q.value("NO2").toInt(), c.NO2);
        EXPECT_EQ(Money::fromVariant(q.value("TUTAR")), d.CollectionGrandTotal());
        // A dispatch-list row refers to its voucher by YEVKAYNO for a journal posting alone; for a
        // draft the column must read as 0 although a KAYNO was drawn and used.
        EXPECT_EQ(q.value("YEVKAYNO").toLongLong(), c.journal ? out.KAYNO : 0);
        EXPECT_EQ(q.value("USRNO").toInt(), 6);
        EXPECT_EQ(q.value("DUZ").toString(), "Ayşe Çelik");
        EXPECT_FALSE(q.value("KAYTAR").isNull());
        // A draft goes to the draft pair under its own key.
        const QString header = c.journal ? "YEVMIYE" : "HYEVMIYE";
        EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM " + header + " WHERE KAYNO=:K", {{"K", out.KAYNO}}), 1);
    }
}

TEST_F(TransferTest, FailuresLeaveBothSidesWrittenOrNeither)
{
    struct Case {
        const char* name;
        // The step at which the hook throws. Empty means that the hook stays quiet and the
        // failure, if there is one, comes from the writer.
        std::optional<TransferStep> failAt;
        RecordingWriter::Fail writerFail;
        TransferStatus status;
        bool written;
    };
    // The accounting commit is the turning point. A throw at a step before it ends as Failed with
    // nothing kept on either side; a throw right after it still ends as Posted, because the
    // voucher can no longer be taken back and the main side has to follow it.
    const QList<Case> cases = {
        {"after the numbers", TransferStep::NumbersDrawn, RecordingWriter::None, TransferStatus::Failed, false},
        {"before the record is locked", TransferStep::PendingWritten, RecordingWriter::None, TransferStatus::Failed,
         false},
        {"before posting", TransferStep::PendingCommitted, RecordingWriter::None, TransferStatus::Failed, false},
        {"writer fails at once", std::nullopt, RecordingWriter::BeforeHeader, TransferStatus::Failed, false},
        {"writer fails half-way", std::nullopt, RecordingWriter::AfterHeader, TransferStatus::Failed, false},
        {"inside the accounting transaction", TransferStep::VoucherWritten, RecordingWriter::None,
         TransferStatus::Failed, false},
        {"after the accounting commit", TransferStep::AccountingCommitted, RecordingWriter::None,
         TransferStatus::Posted, true},
    };
    auto s = selection(collections::DispatchMode::Daily, "01/03/2024", "");
    for (const Case& c : cases) {
        main = testing_support::openFreshDatabase();
        for (const Voucher& v : kVouchers) accounting_fixture::addVoucher(*main, v);
        RecordingWriter writer;
        writer.fail = c.writerFail;
        const auto hook = [&c](TransferStep step) {
            if (c.failAt && step == *c.failAt) throw std::runtime_error("injected");
        };
        const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(handOver(s, {"2/1", "2/2"})), writer, hook);
        EXPECT_EQ(out.status, c.status) << c.name;
        const RecoveryResult r = recoverTransfers(*main, *acc);
        // All three counters must be 0: the transfer has cleaned up after its own failure before
        // returning. Without this check the recovery could do the repair and hide that the
        // transfer had left something behind.
        EXPECT_EQ(r.completed + r.undone + r.running, 0) << c.name;
        SCOPED_TRACE(c.name);
        expectOneOutcome(out.IRSNO, out.KAYNO, c.written);
        if (c.written) {
            EXPECT_EQ(stampedWith(out.IRSNO), (QStringList{"2/1", "2/2"}));
        }
    }
}

// Another desk's recovery settled the pending record between the stamps' commit and its lock:
// the voucher is not written (it would be posted with nothing stamped), the clerk is told so,
// and the stamps and the dispatch-list row are gone.
TEST_F(TransferTest, APendingRecordSettledMeanwhileStopsTheTransfer)
{
    auto s = selection(collections::DispatchMode::Daily, "01/03/2024", "");
    // A second attachment to the same file, so its delete is another user's work and not part of
    // any transaction on main.
    auto otherDesk = testing_support::openDatabase(mainFile);
    RecordingWriter writer;
    QStringList stampedWhenSettled;
    const auto hook = [&](TransferStep step) {
        // At this step the stamps and the pending record are committed and visible to others, but
        // the record is not locked yet, so the other desk can still delete it. One step later the
        // interference would no longer hit that gap.
        if (step != TransferStep::PendingWritten) return;
        const qint64 IRSNO = otherDesk->scalar("SELECT IRSNO FROM IRSBEKLE").toLongLong();
        stampedWhenSettled = stampedWith(IRSNO);
        otherDesk->exec("DELETE FROM IRSBEKLE WHERE IRSNO=:I", {{"I", IRSNO}});
    };
    const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(handOver(s, {"2/1", "2/2"})), writer, hook);
    // Shows that the stamps were really in place when the record vanished. The hook removes the
    // pending record and nothing else, so their absence at the end is the transfer's own undoing.
    EXPECT_EQ(stampedWhenSettled, (QStringList{"2/1", "2/2"}));
    EXPECT_EQ(out.status, TransferStatus::Failed);
    EXPECT_EQ(out.message, kPendingRecordLostMessage);
    // Counts the whole table, so a voucher written under another KAYNO would be noticed too.
    EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM YEVMIYE"), 0);
    expectOneOutcome(out.IRSNO, out.KAYNO, false);
}

TEST_F(TransferTest, RecoverySettlesDeadTransfersAndLeavesRunningOnes)
{
    auto s = selection(collections::DispatchMode::Daily, "01/03/2024", "");
    s.laterDaysIncluded = true;
    // Step (1) of two transfers as a dead process left them: one voucher reached accounting, one did not.
    const auto plan1 = collectionPlan(handOver(selection(collections::DispatchMode::Daily, "01/03/2024", ""),
                                               {"2/1", "2/2"}));
    {
        // Stamps, dispatch-list rows and pending records are committed together, because that is
        // the state a transfer leaves when it dies between its first commit and the voucher. The
        // negative BAGNO values match no live attachment, which marks both transfers as dead.
        db::Transaction unit(*main);
        plan1.stamp(*main, 501);
        main->exec("INSERT INTO IRSALIYE(IRSNO,IRTUR) VALUES (501,'2')");
        main->exec("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO) VALUES (501,'2',7001,'Y',-5)");
        main->exec("UPDATE TAHSIL SET IRSNO=502 WHERE TUR='2' AND THSFISNO IN (3,4)");
        main->exec("INSERT INTO IRSALIYE(IRSNO,IRTUR) VALUES (502,'2')");
        main->exec("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO) VALUES (502,'2',7002,'H',-6)");
        unit.commit();
    }
    // This row alone separates the two dead transfers: 7001 exists in accounting, so 501 is to be
    // completed, while 7002 does not, so 502 is to be undone.
    acc->exec("INSERT INTO YEVMIYE(KAYNO) VALUES (7001)");
    // A third one whose transfer still runs on another attachment.
    auto other = testing_support::openDatabase(mainFile);
    // CURRENT_CONNECTION is Firebird's id of the asking attachment, and RDB$DATABASE has a single
    // row to select it from. Stored as BAGNO, it makes the third record belong to a connection
    // that is still open.
    const qint64 otherId = other->scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    main->exec("INSERT INTO IRSALIYE(IRSNO,IRTUR) VALUES (503,'2')");
    main->exec("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO) VALUES (503,'2',7003,'Y',:B)", {{"B", otherId}});

    const RecoveryResult r = recoverTransfers(*main, *acc);
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(r.undone, 1);
    EXPECT_EQ(r.running, 1);
    EXPECT_EQ(stampedWith(501), (QStringList{"2/1", "2/2"}));
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=501"), 1);
    EXPECT_TRUE(stampedWith(502).isEmpty());
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=502"), 0);
    // The record left is that of 503. Settling it now would pull the work away from a transfer
    // that may still write its voucher.
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 1);
    EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM YEVMIYE"), 1);   // nothing deleted in accounting
    EXPECT_EQ(stampedWith(99), QStringList{"2/5"});
    // Once that attachment is gone its record is settled too.
    other->close();
    other.reset();
    const RecoveryResult again = recoverTransfers(*main, *acc);
    EXPECT_EQ(again.undone, 1);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 0);
}

TEST_F(TransferTest, ProcessKilledBetweenTheStepsIsSettledByRecovery)
{
    for (const char* step : {"pending", "committed"}) {
        main = testing_support::openDatabase(testing_support::freshDatabaseFile());
        const QString file = main->params().database;
        for (const Voucher& v : kVouchers) accounting_fixture::addVoucher(*main, v);
        // Both databases are let go before the child starts and opened again once it has ended, so
        // the state examined afterwards is what the dead process left on disk.
        main->close();
        acc->close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Main file, accounting folder and step travel in one variable, joined by a bar. The child
        // splits them in this order, so both ends must change together.
        env.insert("ZERPA_TRANSFER_CHILD", file + "|" + folder + "|" + step);
        child.setProcessEnvironment(env);
        child.start(testing_support::executablePath(), {"--gtest_filter=TransferChild.DiesMidTransfer"});
        ASSERT_TRUE(child.waitForFinished(120000));
        // 42 is the code the child exits with at the requested step. An exit code of 1 means that
        // the transfer returned without stopping there, and 0 would mean that the child test was
        // skipped.
        EXPECT_EQ(child.exitCode(), 42) << child.readAllStandardOutput().toStdString();
        main = testing_support::openDatabase(file);
        acc = accounting_fixture::openAccounting(folder);
        ASSERT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 1) << step;
        // The child's outcome died with it, so the dispatch and voucher numbers are taken from the
        // pending record. They must be read before the recovery, which deletes that record.
        const qint64 IRSNO = main->scalar("SELECT IRSNO FROM IRSBEKLE").toLongLong();
        const qint64 KAYNO = main->scalar("SELECT KAYNO FROM IRSBEKLE").toLongLong();
        const RecoveryResult r = recoverTransfers(*main, *acc);
        const bool written = QString(step) == "committed";
        EXPECT_EQ(r.completed, written ? 1 : 0) << step;
        EXPECT_EQ(r.undone, written ? 0 : 1) << step;
        SCOPED_TRACE(step);
        expectOneOutcome(IRSNO, KAYNO, written);
    }
}

// Run only as the child of the test above: a transfer that dies at the step it is told.
TEST(TransferChild, DiesMidTransfer)
{
    const QString listed = qEnvironmentVariable("ZERPA_TRANSFER_CHILD");
    // In an ordinary run of the whole suite the variable is not set and the test steps aside;
    // otherwise its _Exit would end the entire test program.
    if (listed.isEmpty()) GTEST_SKIP() << "run by ProcessKilledBetweenTheStepsIsSettledByRecovery";
    const QStringList parts = listed.split('|');
    auto main = testing_support::openDatabase(parts[0]);
    auto acc = accounting_fixture::openAccounting(parts[1]);
    const TransferStep dieAt =
        parts[2] == "pending" ? TransferStep::PendingCommitted : TransferStep::AccountingCommitted;
    auto s = selection(collections::DispatchMode::Daily, "01/03/2024", "");
    RecordingWriter writer;
    runTransfer(*main, *acc, collectionPlan(handOver(s, {"2/1", "2/2"})), writer, [dieAt](TransferStep step) {
        // _Exit ends the process without running destructors or exit handlers, so no connection or
        // transaction object gets the chance to roll back or tidy up. Throwing here would test the
        // error handling instead of a sudden death.
        if (step == dieAt) std::_Exit(42);
    });
    std::_Exit(1);
}

TEST_F(TransferTest, TwoDesksTransferringOneSelection)
{
    const auto d = handOver(selection(collections::DispatchMode::Daily, "01/03/2024", ""), {"2/1", "2/2"});
    std::atomic<int> ready{0};
    TransferOutcome outcomes[2];
    auto desk = [&](int i) {
        // Each thread opens its own pair of connections and has its own writer, as two desks
        // would. The threads share the hand-over, which they just read, and write to separate
        // slots of outcomes.
        auto m = testing_support::openDatabase(mainFile);
        auto a = accounting_fixture::openAccounting(folder);
        RecordingWriter writer;
        // Counted up once the connections are open. Each thread then waits for the other, so the
        // slow opening is over and both transfers start close together, which makes them likely to
        // overlap.
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        outcomes[i] = runTransfer(*m, *a, collectionPlan(d), writer);
    };
    std::thread t1(desk, 0);
    std::thread t2(desk, 1);
    t1.join();
    t2.join();
    const int posted = (outcomes[0].status == TransferStatus::Posted) + (outcomes[1].status == TransferStatus::Posted);
    const int refused = (outcomes[0].status == TransferStatus::Refused) + (outcomes[1].status == TransferStatus::Refused);
    EXPECT_EQ(posted, 1);
    // The loser must be refused and not merely fail, even when it ran into the winner's
    // uncommitted work rather than into finished stamps.
    EXPECT_EQ(refused, 1);
    const TransferOutcome& won = outcomes[0].status == TransferStatus::Posted ? outcomes[0] : outcomes[1];
    const TransferOutcome& lost = outcomes[0].status == TransferStatus::Posted ? outcomes[1] : outcomes[0];
    expectOneOutcome(won.IRSNO, won.KAYNO, true);
    expectOneOutcome(lost.IRSNO, lost.KAYNO, false);
    // Whichever moment the loser met the winner's work at: told the other desk sent them.
    EXPECT_EQ(lost.message, kSentElsewhereMessage);
    EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM YEVMIYE"), 1);
}

// Two accountants read the same summary and both press "F5-Aktar"; the second finds the vouchers
// sent by the first. It is told that another user has just sent them, not that the list and the
// summary differ, and nothing of it is written: the collection transfer and the accrual transfer
// alike.
TEST_F(TransferTest, TheLoserOfATransferRaceIsToldTheOtherSentThemOnEitherTransfer)
{
    // One accrual of 118, whose single line below holds 100 principal and 18 VAT. The summary has
    // to arrive at the same 118 before the race begins.
    main->exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR,USRNO) VALUES ('2',801,1,801,:T,118,5)",
               {{"T", QDate(2024, 3, 1)}});
    main->exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES"
               " ('2',801,1,801,801,'01','2024',100,18)");
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.reportType = accruals::DispatchReportType::Daily;
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    const AccrualHandOver accrued = handOverOf(accruals::dispatchSummary(*main, f));
    ASSERT_EQ(accrued.total, lira("118"));
    TransferPlan accrual;
    accrual.row = accrualDispatchRow(f, accrued.total, "2024", 6, "Ayşe Çelik");
    // Filter and hand-over are copied into the step, so the second run compares with exactly what
    // the first one did, just as two users holding the same summary would.
    accrual.stamp = [f, accrued](db::Connection& m, qint64 IRSNO) { return TAHAKYAZ(m, f, accrued, IRSNO); };
    struct Case {
        const char* name;
        TransferPlan plan;
    };
    const QList<Case> cases = {
        {"collections", collectionPlan(handOver(selection(collections::DispatchMode::Daily, "01/03/2024", ""),
                                                {"2/1", "2/2"}))},
        {"accruals", accrual},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingWriter writer;
        const TransferOutcome won = runTransfer(*main, *acc, k.plan, writer);
        ASSERT_EQ(won.status, TransferStatus::Posted) << won.message.toStdString();
        // Taken after the winner has posted, because the accounting database already holds the
        // voucher of the case before. The loser must leave this number unchanged.
        const int posted = count(*acc, "SELECT COUNT(*) FROM YEVMIYE");
        const TransferOutcome lost = runTransfer(*main, *acc, k.plan, writer);
        EXPECT_EQ(lost.status, TransferStatus::Refused);
        EXPECT_EQ(lost.message, kSentElsewhereMessage);
        EXPECT_EQ(count(*acc, "SELECT COUNT(*) FROM YEVMIYE"), posted);
        EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=:I", {{"I", lost.IRSNO}}), 0);
        EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 0);
    }
}

// The accrual stamp compares what it meets with what the summary handed over per account and
// kind, as the voucher will post it: a line changed since, its principal moved into VAT or onto
// another account with the total as it was, refuses the transfer and stamps nothing.
TEST_F(TransferTest, AnAccrualHandOverWhoseAccountsOrKindsChangedWithTheTotalKeptIsRefused)
{
    main->exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR,USRNO) VALUES ('2',811,1,811,:T,118,5)",
               {{"T", QDate(2024, 3, 1)}});
    main->exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES"
               " ('2',811,1,811,811,'01','2024',100,18)");
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.reportType = accruals::DispatchReportType::Daily;
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    f.openOnly = true;
    struct Case {
        const char* name;
        const char* change;   // another desk's change after the summary was read
        bool posted;
    };
    // The first case updates nothing and serves as the control: it must post. In the second, 90 +
    // 28 is still 118, and in the third only the account code changes, so a check of the total
    // alone would let both through.
    const QList<Case> cases = {
        {"nothing changed", "UPDATE THKTHS SET TUTAR=TUTAR WHERE HARNO=811", true},
        {"principal moved into VAT", "UPDATE THKTHS SET TUTAR=90, KDV=28 WHERE HARNO=811", false},
        {"the line moved onto another account", "UPDATE THKTHS SET YHKOD='05' WHERE HARNO=811", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Puts the accrual back to open, 100 + 18 on account 01, since the control case has
        // stamped it and the others alter its line.
        main->exec("UPDATE TAHAK SET IRSNO=NULL WHERE THKFISNO=811");
        main->exec("UPDATE THKTHS SET TUTAR=100, KDV=18, YHKOD='01' WHERE HARNO=811");
        // The summary has to be read before the change is made; read afterwards, it would already
        // agree with the database and nothing would be refused.
        const AccrualHandOver shown = handOverOf(accruals::dispatchSummary(*main, f));
        ASSERT_EQ(shown.total, lira("118"));
        main->exec(k.change);
        TransferPlan p;
        p.row = accrualDispatchRow(f, shown.total, "2024", 6, "Ayşe Çelik");
        p.stamp = [f, shown](db::Connection& m, qint64 IRSNO) { return TAHAKYAZ(m, f, shown, IRSNO); };
        RecordingWriter writer;
        const TransferOutcome out = runTransfer(*main, *acc, p, writer);
        EXPECT_EQ(out.status == TransferStatus::Posted, k.posted) << out.message.toStdString();
        EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=811 AND IRSNO IS NOT NULL"), k.posted ? 1 : 0);
    }
}

TEST_F(TransferTest, AccrualStampLeavesScheduleVouchersOpen)
{
    // The number fis also serves as MUKNO and HARNO, which keeps the rows of different accruals
    // apart. A 0 for IRSNO or TAKFISNO is stored as NULL, meaning not sent out and not part of a
    // plan, and the header amount is principal plus VAT.
    const auto addAccrual = [&](int fis, int IRSNO, int TAKFISNO, const char* amount, const char* vat) {
        main->exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR,USRNO,IRSNO,TAKFISNO)"
                   " VALUES ('2',:F,1,:F,:T,:A,5,:I,:TK)",
                   {{"F", fis}, {"T", QDate(2024, 3, 1)}, {"A", (lira(amount) + lira(vat)).toVariant()},
                    {"I", IRSNO ? QVariant(IRSNO) : QVariant()}, {"TK", TAKFISNO ? QVariant(TAKFISNO) : QVariant()}});
        main->exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV,TAKFISNO)"
                   " VALUES ('2',:F,1,:F,:F,'01','2024',:A,:V,:TK)",
                   {{"F", fis}, {"A", lira(amount).toVariant()}, {"V", lira(vat).toVariant()},
                    {"TK", TAKFISNO ? QVariant(TAKFISNO) : QVariant()}});
    };
    addAccrual(801, 0, 0, "100", "18");
    addAccrual(802, 0, 0, "10", "0");
    addAccrual(803, 0, 44, "55", "0");    // an instalment plan's voucher
    addAccrual(804, 77, 0, "60", "0");    // already sent out
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.reportType = accruals::DispatchReportType::Daily;
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    // The stamp step gets f, where openOnly is not set here, although the summaries are read with
    // it set. Leaving out plan vouchers and those already sent is therefore up to the stamping
    // itself. f is taken by reference, so a later change to it reaches plans built after that.
    const auto plan = [&](const AccrualHandOver& handed) {
        TransferPlan p;
        p.row = accrualDispatchRow(f, handed.total, "2024", 6, "Ayşe Çelik");
        p.stamp = [f, handed](db::Connection& m, qint64 IRSNO) { return TAHAKYAZ(m, f, handed, IRSNO); };
        return p;
    };
    accruals::DispatchFilter open = f;
    open.openOnly = true;
    const AccrualHandOver shown = handOverOf(accruals::dispatchSummary(*main, open));
    // 100 + 18 + 10 = 128; the plan's 55 and the 60 already sent out are not part of it.
    ASSERT_EQ(shown.total, lira("128"));
    RecordingWriter writer;
    AccrualHandOver stale = shown;
    stale.total = lira("100");
    // The first row is lowered by the same 28 as the total, so the stale hand-over still adds up
    // in itself. The refusal can then come only from comparing it with the database.
    stale.rows.first().TUTAR = stale.rows.first().TUTAR - lira("28");
    const TransferOutcome staleOut = runTransfer(*main, *acc, plan(stale), writer);
    EXPECT_EQ(staleOut.status, TransferStatus::Refused);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE"), 0);

    const TransferOutcome out = runTransfer(*main, *acc, plan(shown), writer);
    ASSERT_EQ(out.status, TransferStatus::Posted) << out.message.toStdString();
    EXPECT_EQ(out.stamped, 2);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHAK WHERE IRSNO=:I", {{"I", out.IRSNO}}), 2);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=803 AND IRSNO IS NULL"), 1);
    // The accrual sent earlier keeps its number 77 and is not taken over by the new dispatch list.
    EXPECT_EQ(count(*main, "SELECT IRSNO FROM TAHAK WHERE THKFISNO=804"), 77);
    auto q = main->prepare("SELECT IRTUR,AKPAR,TUR,TAR1,TAR2,NO1,NO2,TUTAR FROM IRSALIYE WHERE IRSNO=:I");
    q.bind("I", out.IRSNO);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("IRTUR").toString(), "1");
    EXPECT_EQ(q.value("AKPAR").toString(), "1");
    EXPECT_EQ(q.value("TAR1").toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(q.value("TAR2").isNull());
    EXPECT_EQ(Money::fromVariant(q.value("TUTAR")), lira("128"));
    // A failure after step (1) reopens exactly this transfer's stamps.
    addAccrual(805, 0, 0, "5", "0");
    writer.fail = RecordingWriter::BeforeHeader;
    const TransferOutcome failed = runTransfer(*main, *acc, plan(handOverOf(accruals::dispatchSummary(*main, open))), writer);
    EXPECT_EQ(failed.status, TransferStatus::Failed);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=805 AND IRSNO IS NULL"), 1);
    // Undoing the failed transfer must go by its own dispatch number; the two accruals posted
    // before keep theirs.
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM TAHAK WHERE IRSNO=:I", {{"I", out.IRSNO}}), 2);
    // A day with nothing left to send says so.
    f.firstDate = QDate(2024, 3, 9);
    // The writer works again, so the refusal that follows is due to the empty day and not to an
    // injected failure.
    writer.fail = RecordingWriter::None;
    const TransferOutcome none = runTransfer(*main, *acc, plan(AccrualHandOver{}), writer);
    EXPECT_EQ(none.status, TransferStatus::Refused);
    EXPECT_EQ(none.message, kNothingToTransferMessage);
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSALIYE WHERE IRSNO=:I", {{"I", none.IRSNO}}), 0);
}

} // namespace

namespace {

// Runs a full transfer on the newly made table, which shows that its columns suffice for writing,
// locking and removing a pending record, not merely that the table exists.
TEST_F(TransferTest, ADatabaseWithoutThePendingTableGetsIt)
{
    main->exec("DROP TABLE IRSBEKLE");
    accounting::ensurePendingTable(*main);
    accounting::ensurePendingTable(*main);   // a second call finds it
    RecordingWriter writer;
    const auto d = handOver(selection(collections::DispatchMode::Daily, "01/03/2024", ""), {"2/1", "2/2"});
    const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(d), writer);
    EXPECT_EQ(out.status, TransferStatus::Posted);
    expectOneOutcome(out.IRSNO, out.KAYNO, true);
}

} // namespace

namespace {

TEST_F(TransferTest, AccountingLostAtTheCommitLeavesTheRecordForTheRecovery)
{
    RecordingWriter writer;
    const auto d = handOver(selection(collections::DispatchMode::Daily, "01/03/2024", ""), {"2/1", "2/2"});
    const TransferOutcome out = runTransfer(*main, *acc, collectionPlan(d), writer, [this](TransferStep step) {
        // Closing here leaves the voucher rows inserted but uncommitted. The transfer can then no
        // longer ask accounting whether the voucher exists, so it must report Unresolved instead
        // of guessing Failed or Posted.
        if (step == TransferStep::VoucherWritten) acc->close();   // the link goes before the commit
    });
    EXPECT_EQ(out.status, TransferStatus::Unresolved);
    EXPECT_EQ(out.message, kTransferUnresolvedMessage);
    // The pending record and the stamps have to stay together: the record holds the numbers by
    // which the recovery can look for the voucher, and open vouchers could be sent a second time.
    EXPECT_EQ(count(*main, "SELECT COUNT(*) FROM IRSBEKLE"), 1);
    EXPECT_EQ(stampedWith(out.IRSNO), (QStringList{"2/1", "2/2"}));
    // Back on line, the recovery finds no voucher and undoes the stamps and the row.
    acc = accounting_fixture::openAccounting(folder);
    const RecoveryResult r = recoverTransfers(*main, *acc);
    EXPECT_EQ(r.undone, 1);
    expectOneOutcome(out.IRSNO, out.KAYNO, false);
}

} // namespace
