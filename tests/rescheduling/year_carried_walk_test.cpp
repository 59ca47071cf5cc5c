// A year's tax is written once. One declaration fixture (two buildings of taxpayer 1 declared
// for 2022, voucher 500 of 200.00 in four lines) is taken out of the ledger in each way the
// office has (a plan, a restructuring, a reduction, a reduction undone, a plain deletion), then
// the writers that re-create or restore debt are tried on it in the dangerous order: re-accrual
// first, then the undo of what took the voucher. Whatever the way, the taxpayer owes the year's
// 200.00 once at the end, and the ledger consistency check finds nothing.

#include "schedule_undo_fixture.h"

#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "accruals/voucher_deletion.h"
#include "ledger/carried_years.h"
#include "ledger/declaration_postings.h"
#include "rescheduling/schedule_undo_years.h"
#include "support/ledger_findings.h"

#include <functional>

namespace {

using namespace undo_fixture;

const qint64 kVoucher = 500;
const QDateTime kNow = plan_fixture::kNow;

enum class Way { Plan, Restructuring, Reduction, ReductionUndone, PlainDeletion };
enum class Undo { None, Schedule, Reduction };

class YearCarriedWalk : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        settings.ETANIM.BN = "01";
        settings.ETANIM.KDVSEK = "H";
        // Two buildings declared for 2022 under voucher 500, as the declaration run writes them:
        // one tax line per declaration and instalment, linked to the declaration.
        for (const qint64 BHARNO : {11, 12})
            c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, BFISNO, EMTUR, EMHARNO, YIL, THKFISNO, ORAN, VERMAT, THKTUT) "
                     "VALUES (1, :B, 7, '1', :B, 2022, :T, 2, 50000, 100)",
                     {{"B", BHARNO}, {"T", kVoucher}});
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO)"
                 " VALUES ('2', :T, 101, 1, '2022-03-01', 'A', 'MEMUR', '2022 TAHAKKUK FİŞİ', 200, '1', 4, 0)",
                 {{"T", kVoucher}});
        qint64 HARNO = 601;
        for (const qint64 BHARNO : {11, 12})
            for (const int k : {1, 2})
                c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV,"
                         " GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :T,"
                         " 101, 1, :H, '01', '2022', :K, :V, 50, 0, 0, 0, 0, 0, :I, 0, 1, 0, 0, 0)",
                         {{"T", kVoucher},
                          {"H", HARNO++},
                          {"K", k},
                          {"V", k == 1 ? QDate(2022, 5, 31) : QDate(2022, 11, 30)},
                          {"I", BHARNO}});
    }

    // What taxpayer 1 owes in property tax: every line, in or out of a schedule.
    Money owed() { return linesTotal("MUKNO", 1, " AND " + ledger::openLineSql()); }

    QStringList findings() { return testing_support::ledgerFindings(c()); }

    qint64 scheduleNo = 0;

    // The ways the voucher leaves the ledger; returns which undo puts it back.
    Undo takeAway(Way way)
    {
        switch (way) {
        case Way::Plan: scheduleNo = savePlan(2); return Undo::Schedule;
        case Way::Restructuring: scheduleNo = saveRestructuring(); return Undo::Schedule;
        case Way::Reduction: reduce(); return Undo::Reduction;
        case Way::ReductionUndone:
            reduce();
            EXPECT_EQ(undoReduction().outcome, accruals::UndoOutcome::Restored);
            return Undo::Reduction;
        case Way::PlainDeletion: {
            accruals::DeletionRequest request;
            request.key = {101, 1, kVoucher};
            request.place = accruals::DeletionPlace::List0;
            EXPECT_EQ(accruals::executeDeletion(c(), settings, request, true, kNow), accruals::DeletionOutcome::Deleted);
            return Undo::Reduction;
        }
        }
        return Undo::None;
    }

    void reduce()
    {
        accruals::ReductionInput in;
        in.MUKNO = 1;
        in.TEKSICNO = 101;
        in.ACIK = "TERKİN";
        in.ISLTAR = plan_fixture::kToday;
        in.offers = accruals::THKDOLDUR(c(), 1, 101);
        accruals::tickAll(in.offers, true);
        ASSERT_EQ(accruals::saveReduction(c(), settings, in, kNow).outcome, accruals::ReductionOutcome::Saved);
    }

    accruals::UndoResult undoReduction()
    {
        accruals::ReductionListFilter filter;
        const QList<accruals::ReductionListRow> rows = accruals::reductionList(c(), filter);
        for (const accruals::ReductionListRow& row : rows)
            if (row.THKFISNO == kVoucher) return accruals::undoReduction(c(), settings, row, kNow);
        return {accruals::UndoOutcome::NotFound, 0, {}, {}};
    }

    accruals::ReaccrualResult reaccrue(const accruals::ReaccrualHooks& hooks = {})
    {
        accruals::ReaccrualInput in;
        in.MUKNO = 1;
        in.slipNo = kVoucher;
        in.taxYear = 2022;
        in.instalments = 2;
        in.firstDueDate = QDate(2022, 5, 31);
        in.secondDueDate = QDate(2022, 11, 30);
        in.voucherDate = plan_fixture::kToday;
        in.ACIK = "2022 TAHAKKUK FİŞİ";
        in.DUZ = "MEMUR";
        return accruals::saveReaccrual(c(), settings, in, kNow, hooks);
    }

    // The undo of the way, as its screen runs it; the text it would show.
    QString undo(Undo kind, Way way)
    {
        if (kind == Undo::Schedule) {
            const ScheduleMember member = way == Way::Plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringByLaw;
            const rescheduling::UndoRun run = rescheduling::runScheduleDeletion(ctx(), rowOf(member, scheduleNo));
            return run.result.outcome == rescheduling::UndoOutcome::Done ? QStringLiteral("Done") : run.text;
        }
        const accruals::UndoResult r = undoReduction();
        switch (r.outcome) {
        case accruals::UndoOutcome::Restored: return QStringLiteral("Done");
        case accruals::UndoOutcome::NotFound: return accruals::kUndoNotFoundMessage;
        default: return r.message.isEmpty() ? r.error : r.message;
        }
    }

    // The re-accrual the office's earlier program would have written over a voucher that a plan
    // or a reduction emptied: the year's declarations moved to voucher 700 with its lines.
    void earlierProgramsReaccrual()
    {
        c().exec("UPDATE BEYAN SET THKFISNO=700 WHERE MUKNO=1 AND THKFISNO=:T", {{"T", kVoucher}});
        db::Transaction unit(c());
        ledger::DeclarationVoucher v;
        v.THKFISNO = 700;
        v.TEKSICNO = 101;
        v.MUKNO = 1;
        v.TARIH = plan_fixture::kToday;
        v.ACIK = "2022 TAHAKKUK FİŞİ";
        QList<ledger::LedgerLine> lines;
        for (const qint64 BHARNO : {11, 12})
            for (const int k : {1, 2}) {
                ledger::LedgerLine l;
                l.YHKOD = "01";
                l.YIL = "2022";
                l.DONEM = k;
                l.VTAR = k == 1 ? QDate(2022, 5, 31) : QDate(2022, 11, 30);
                l.TUTAR = money("50");
                l.ILGNO = BHARNO;
                lines << l;
            }
        ledger::addDeclarationVoucher(c(), v, lines);
        unit.commit();
    }
};

QString wayName(Way way)
{
    switch (way) {
    case Way::Plan: return "plan";
    case Way::Restructuring: return "restructuring";
    case Way::Reduction: return "reduction";
    case Way::ReductionUndone: return "reduction + undo";
    case Way::PlainDeletion: return "plain deletion";
    }
    return {};
}

TEST_F(YearCarriedWalk, EveryWayTheVoucherLeftThenReaccrualThenUndo)
{
    struct Case {
        Way way;
        // The re-accrual's outcome and, when refused for a carried year, what carries it (the
        // plan's or restructuring's number, or the reduced voucher's).
        accruals::ReaccrualOutcome reaccrual;
        ledger::YearCarrier carrier;
        // What the undo of the way shows ("Done" when it ran).
        QString undoText;
    };
    using ledger::YearCarrier;
    const Case cases[] = {
        {Way::Plan, accruals::ReaccrualOutcome::YearCarried, YearCarrier::Plan, "Done"},
        {Way::Restructuring, accruals::ReaccrualOutcome::YearCarried, YearCarrier::Restructuring, "Done"},
        {Way::Reduction, accruals::ReaccrualOutcome::YearCarried, YearCarrier::Reduction, "Done"},
        {Way::ReductionUndone, accruals::ReaccrualOutcome::VoucherExists, YearCarrier::None,
         accruals::kUndoNotFoundMessage},
        {Way::PlainDeletion, accruals::ReaccrualOutcome::Saved, YearCarrier::None, accruals::kUndoNotFoundMessage},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(wayName(k.way).toStdString());
        TearDown();
        SetUp();
        ASSERT_EQ(owed(), money("200"));
        ASSERT_EQ(findings(), QStringList());
        const Undo kind = takeAway(k.way);
        const Money afterWay = owed();

        const accruals::ReaccrualResult r = reaccrue();
        EXPECT_EQ(r.outcome, k.reaccrual) << r.error.toStdString();
        if (k.carrier != YearCarrier::None) {
            const qint64 number = k.carrier == YearCarrier::Reduction ? kVoucher : scheduleNo;
            EXPECT_EQ(r.message, accruals::kReaccrualYearCarriedMessage.arg(ledger::carrierText({k.carrier, number})));
        }
        // A refused re-accrual writes nothing: the declarations keep their voucher number.
        if (k.reaccrual != accruals::ReaccrualOutcome::Saved) {
            EXPECT_EQ(owed(), afterWay);
            EXPECT_EQ(count("SELECT COUNT(*) FROM BEYAN WHERE THKFISNO=:T", {{"T", kVoucher}}), 2);
        }
        EXPECT_EQ(findings(), QStringList());

        EXPECT_EQ(undo(kind, k.way), k.undoText);
        EXPECT_EQ(owed(), money("200"));
        EXPECT_EQ(unbalancedVouchers(), QStringList());
        EXPECT_EQ(findings(), QStringList());
    }
}

// Data the office's earlier program left: a re-accrual written while a plan or a reduction held
// the voucher's lines. The undo then finds the year carried by the re-accrual's voucher and puts
// nothing back.
TEST_F(YearCarriedWalk, AnUndoAfterTheEarlierProgramsReaccrualPutsNothingBack)
{
    const QString carriedBy = QStringLiteral("700 Nolu Tahakkuk Fişinde");
    for (const Way way : {Way::Plan, Way::Restructuring, Way::Reduction}) {
        SCOPED_TRACE(wayName(way).toStdString());
        TearDown();
        SetUp();
        const Undo kind = takeAway(way);
        earlierProgramsReaccrual();
        const Money before = owed();
        const QStringList archiveBefore = archive();
        const QString expected = kind == Undo::Schedule ? rescheduling::kScheduleYearCarried.arg(carriedBy)
                                                        : accruals::kUndoYearCarriedMessage.arg(carriedBy);
        EXPECT_EQ(undo(kind, way), expected);
        EXPECT_EQ(owed(), before);
        EXPECT_EQ(archive(), archiveBefore);
        EXPECT_EQ(findings(), QStringList());
    }
}

// Two desks: while one undoes the reduction, the other's re-accrual has begun its unit. Whichever
// commits, the year is charged once.
TEST_F(YearCarriedWalk, AReaccrualBegunWhileAnotherDeskUndoesTheReductionIsRefused)
{
    reduce();
    auto other = testing_support::openDatabase(file);
    accruals::ReaccrualHooks hooks;
    hooks.afterUnitBegan = [&] {
        accruals::ReductionListFilter filter;
        for (const accruals::ReductionListRow& row : accruals::reductionList(*other, filter))
            if (row.THKFISNO == kVoucher) {
                EXPECT_EQ(accruals::undoReduction(*other, settings, row, kNow).outcome, accruals::UndoOutcome::Restored);
            }
    };
    const accruals::ReaccrualResult r = reaccrue(hooks);
    EXPECT_NE(r.outcome, accruals::ReaccrualOutcome::Saved);
    EXPECT_EQ(owed(), money("200"));
    EXPECT_EQ(findings(), QStringList());
}

} // namespace
