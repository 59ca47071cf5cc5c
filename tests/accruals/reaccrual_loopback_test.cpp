// Two desks on one server database (the private Firebird server on loopback): two re-accruals of
// one taxpayer and year, a reduction of a line another desk pays, two undos of one reduction.
// Never both: one voucher, a line paid or archived, a reduction restored once.

#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "reaccrual_fixture.h"
#include "office/schema.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace accruals;
using namespace ledger_fixture;
using namespace reaccrual_fixture;

const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));

class TwoDesksReaccrual : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("reaccrual");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        addReferenceRows(*a);
        addTaxAccounts(*a, 10);
        useTaxAccounts(settings);
        before = ledgerRows(*a);
    }
    void TearDown() override
    {
        if (!a) return;
        EXPECT_EQ(ledgerProblems(*a, before), QStringList());
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    ReaccrualInput input(db::Connection& c)
    {
        const ReaccrualPeriods p = DONEMKONT(c, 2024, 2);
        ReaccrualInput in;
        in.MUKNO = 1;
        in.slipNo = 500;
        in.taxYear = 2024;
        in.instalments = p.instalments;
        in.firstDueDate = p.firstDueDate;
        in.secondDueDate = p.secondDueDate;
        in.voucherDate = kNow.date();
        in.ACIK = "2024 TAHAKKUK FİŞİ";
        in.consolidated = true;
        return in;
    }
    ReductionListRow onlyListRow(db::Connection& c)
    {
        const QList<ReductionListRow> rows = reductionList(c, {});
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

TEST_F(TwoDesksReaccrual, TwoDesksReaccruingOneTaxpayerGiveOneVoucher)
{
    addDeclaration(*a, {1001, "1", 1, 1, 100});
    addDeclaration(*a, {1002, "2", 1, 1, 50});
    ReaccrualResult second;
    ReaccrualHooks hooks;
    // Desk B saves while desk A's unit is open.
    hooks.afterUnitBegan = [&] { second = saveReaccrual(*b, settings, input(*b), kNow); };
    const ReaccrualResult first = saveReaccrual(*a, settings, input(*a), kNow, hooks);
    ASSERT_EQ(second.outcome, ReaccrualOutcome::Saved) << second.error.toStdString();
    EXPECT_NE(first.outcome, ReaccrualOutcome::Saved);
    // And once more after both ended: nothing is left under the old number.
    EXPECT_EQ(saveReaccrual(*a, settings, input(*a), kNow).outcome, ReaccrualOutcome::NothingToAccrue);

    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND MUKNO=1 AND THKTUR='1'").toInt(), 1);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=:T", {{"T", second.THKFISNO}}).toInt(), 2);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:T", {{"T", second.THKFISNO}}).toInt(), 4);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='BEYAN KAY.'").toInt(), 1);
}

TEST_F(TwoDesksReaccrual, ALineIsPaidOrArchivedNeverBoth)
{
    addVoucher(*a, 1001, {{5001, 100}, {5002, 20}});
    before = ledgerRows(*a);
    auto pay = [](db::Connection& c) {
        db::Transaction unit(c);
        const int rows =
            c.exec("UPDATE THKTHS SET THSFISNO=70, MAKNO=12 WHERE TUR='2' AND HARNO=5001 AND COALESCE(THSFISNO,0)=0");
        unit.commit();
        return rows;
    };
    QList<ReductionOffer> offers = THKDOLDUR(*a, 1, 101);
    ASSERT_EQ(offers.size(), 1);
    toggleTick(offers, 0);
    const ReductionInput in{1, 101, "İTİRAZ", kNow.date(), offers};

    // B pays after A's unit began, before A locked: A's save fails or refuses whole.
    int paid = 0;
    ReductionHooks early;
    early.afterUnitBegan = [&] { paid = pay(*b); };
    const ReductionResult r1 = saveReduction(*a, settings, in, kNow, early);
    EXPECT_EQ(paid, 1);
    EXPECT_NE(r1.outcome, ReductionOutcome::Saved);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM ESTHK").toInt(), 0);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001").toInt(), 2);

    // Free the line again; now A locks first and B tries to pay while A's unit is open.
    {
        db::Transaction unit(*b);
        b->exec("UPDATE THKTHS SET THSFISNO=0, MAKNO=0 WHERE HARNO=5001");
        unit.commit();
    }
    before = ledgerRows(*a);
    int paidLate = -1;
    std::thread desk;
    ReductionHooks late;
    late.afterLock = [&] {
        desk = std::thread([&] {
            // A connection belongs to its thread: desk B opens its own here.
            db::Connection other(params);
            other.open();
            try {
                paidLate = pay(other);
            } catch (const std::exception&) {
                paidLate = 0;   // refused by A's lock
            }
            other.close();
        });
    };
    const ReductionResult r2 = saveReduction(*a, settings, in, kNow, late);
    desk.join();
    ASSERT_EQ(r2.outcome, ReductionOutcome::Saved) << r2.error.toStdString();
    EXPECT_EQ(paidLate, 0);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM ESTHK").toInt(), 2);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001").toInt(), 0);
}

TEST_F(TwoDesksReaccrual, TwoDesksUndoingOneReductionRestoreItOnce)
{
    addVoucher(*a, 1001, {{5001, 100}, {5002, 20}});
    before = ledgerRows(*a);
    QList<ReductionOffer> offers = THKDOLDUR(*a, 1, 101);
    toggleTick(offers, 0);
    ASSERT_EQ(saveReduction(*a, settings, {1, 101, "İTİRAZ", kNow.date(), offers}, kNow).outcome, ReductionOutcome::Saved);
    const ReductionListRow rowA = onlyListRow(*a);
    const ReductionListRow rowB = onlyListRow(*b);

    // B undoes while A's undo is under way: A fails whole and is told why.
    UndoResult second;
    const UndoResult first = undoReduction(*a, settings, rowA, kNow, [&] { second = undoReduction(*b, settings, rowB, kNow); });
    ASSERT_EQ(second.outcome, UndoOutcome::Restored) << second.error.toStdString();
    EXPECT_TRUE(first.outcome == UndoOutcome::Failed || first.outcome == UndoOutcome::NotFound ||
                first.outcome == UndoOutcome::AlreadyInLedger);
    if (first.outcome == UndoOutcome::Failed) {
        EXPECT_FALSE(first.error.isEmpty());
    }
    // Afterwards the row is gone: a stale list is told so.
    EXPECT_EQ(undoReduction(*a, settings, rowA, kNow).outcome, UndoOutcome::NotFound);

    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=1001").toInt(), 2);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1001").toInt(), 1);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM ESTHK").toInt(), 0);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='AZALTAN' AND TUR='S'").toInt(), 1);
}

} // namespace

namespace {

// Taxpayer 1's 2024 declarations re-accrued by desk A, then that voucher reduced whole, so that
// it is gone from the ledger and its year's tax lies in the reduction's archive.
class TwoDesksCarriedYear : public TwoDesksReaccrual {
protected:
    void SetUp() override
    {
        TwoDesksReaccrual::SetUp();
        if (!a) return;
        addDeclaration(*a, {1001, "1", 1, 1, 100});
        addDeclaration(*a, {1002, "2", 1, 1, 50});
        const ReaccrualResult r = saveReaccrual(*a, settings, input(*a), kNow);
        ASSERT_EQ(r.outcome, ReaccrualOutcome::Saved) << r.error.toStdString();
        voucher = r.THKFISNO;
        once = owed();
        ASSERT_GT(once, Money());
        QList<ReductionOffer> offers = THKDOLDUR(*a, 1, 101);
        tickAll(offers, true);
        ASSERT_EQ(saveReduction(*a, settings, {1, 101, "İTİRAZ", kNow.date(), offers}, kNow).outcome,
                  ReductionOutcome::Saved);
        ASSERT_EQ(a->scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:T", {{"T", voucher}}).toInt(), 0);
        before = ledgerRows(*a);
    }
    // What taxpayer 1 owes in property tax.
    Money owed()
    {
        return Money::fromVariant(a->scalar("SELECT SUM(TUTAR+KDV) FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND "
                                            "COALESCE(THSFISNO,0)=0"));
    }
    ReaccrualInput again(db::Connection& c)
    {
        ReaccrualInput in = input(c);
        in.slipNo = voucher;
        return in;
    }
    int vouchers() { return a->scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND MUKNO=1").toInt(); }

    qint64 voucher = 0;
    Money once;
};

// Desk A re-accrues the reduced year while desk B undoes the reduction: the undo puts the year
// back and the re-accrual writes nothing.
TEST_F(TwoDesksCarriedYear, AReaccrualWhileTheOtherDeskUndoesTheReductionWritesNothing)
{
    UndoResult undone;
    ReaccrualHooks hooks;
    hooks.afterUnitBegan = [&] { undone = undoReduction(*b, settings, onlyListRow(*b), kNow); };
    const ReaccrualResult r = saveReaccrual(*a, settings, again(*a), kNow, hooks);
    ASSERT_EQ(undone.outcome, UndoOutcome::Restored) << undone.error.toStdString();
    EXPECT_NE(r.outcome, ReaccrualOutcome::Saved);
    EXPECT_EQ(owed(), once);
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=:T", {{"T", voucher}}).toInt(), 2);
}

// Desk A undoes the reduction while desk B re-accrues the year: the year is still carried by the
// reduction's archive, so the re-accrual is refused and says where; the undo goes through.
TEST_F(TwoDesksCarriedYear, AnUndoWhileTheOtherDeskReaccruesPutsTheYearBackOnce)
{
    ReaccrualResult r;
    const UndoResult undone = undoReduction(*a, settings, onlyListRow(*a), kNow,
                                            [&] { r = saveReaccrual(*b, settings, again(*b), kNow); });
    ASSERT_EQ(undone.outcome, UndoOutcome::Restored) << undone.error.toStdString();
    EXPECT_EQ(r.outcome, ReaccrualOutcome::YearCarried);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(owed(), once);
    EXPECT_EQ(vouchers(), 1);
}

} // namespace
