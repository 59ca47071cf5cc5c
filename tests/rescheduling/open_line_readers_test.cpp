// Every reader of the instalment and restructuring screens takes the ledger's one open line
// (THSFISNO 0 or empty, a number below 1 counting as none): the plan's and the restructuring's
// gathering, the new-restructuring guard, the open-debt grid and its totals, the instalment
// list's debt, the due state and the restructuring lists' payment columns.

#include "restructuring_list_fixture.h"

#include "ledger/ledger.h"
#include "rescheduling/instalment_list.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_lists.h"

using namespace rescheduling;
using plan_fixture::Line;
using plan_fixture::addVoucher;
using plan_fixture::kNow;
using plan_fixture::money;

namespace {

class OpenLineReaders : public plan_fixture::PlanTest {};

} // namespace

TEST_F(OpenLineReaders, EveryReaderTakesTheLedgersOpenLine)
{
    struct Case {
        const char* name;
        QVariant THSFISNO;
    };
    const QList<Case> cases = {
        {"0", 0},
        {"empty", plan_fixture::nullInt()},
        {"below 1", -1},
        {"paid", 77},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        ledger::LedgerLine probe;
        probe.THSFISNO = k.THSFISNO.isNull() ? 0 : k.THSFISNO.toLongLong();
        const bool open = ledger::isOpen(probe);
        const Money owed = open ? money("100.00") : Money();

        // Ordinary debt due before the cut-off of law 7440 and before today.
        Line ordinary{5001, 100, 0, QDate(2022, 6, 30)};
        ordinary.THSFISNO = k.THSFISNO;
        addVoucher(c(), 10, {ordinary});
        // A plan's instalment and a restructuring's instalment of the law year, both overdue.
        Line planned{5101, 40, 0, QDate(2023, 8, 31)};
        planned.THSFISNO = k.THSFISNO;
        planned.TAKFISNO = 5;
        addVoucher(c(), 11, {planned});
        restructuring_list_fixture::addRestructuring(
            c(), {9, 20, QDate(2023, 5, 2), {restructuring_list_fixture::Instalment(1, QDate(2023, 7, 31), 60, k.THSFISNO)}});

        // The restructuring's gathering and the plan's.
        RestructuringContext rc;
        rc.rates = &rates;
        rc.now = kNow;
        QList<qint64> gathered;
        for (const WorkingRow& r : gatherRestructuringRows(c(), "2", 101, 1, QDate(2022, 12, 31), 2023, rc))
            gathered << r.HARNO;
        EXPECT_EQ(gathered, open ? QList<qint64>{5001} : QList<qint64>{});
        QList<qint64> plannable;
        for (const GatheredLine& l : gatherOpenLines(c(), "2", 101, 1, context)) plannable << l.HARNO;
        EXPECT_EQ(plannable, open ? QList<qint64>{5001} : QList<qint64>{});

        // The new-restructuring guard.
        const NewRestructuringSums sums = newRestructuringSums(c(), "2", 101, 1, 2023, QDate(2022, 12, 31));
        EXPECT_EQ(sums.coveredDebt, owed);
        EXPECT_EQ(sums.openInstalmentDebt, open ? money("40.00") : Money());
        EXPECT_EQ(sums.unpaidRestructuringOfLawYear, open ? money("60.00") : Money());

        // The open-debt grid, its totals and the due state of the voucher.
        Money grid;
        for (const OpenDebtRow& r : openDebtRows(c(), "2", 101, 1, false, kNow))
            if (r.TAKFISNO == 0 && r.YFISNO == 0) grid += r.TUT;
        EXPECT_EQ(grid, owed);
        QList<qint64> detailed;
        for (const OpenDebtRow& r : openDebtRows(c(), "2", 101, 1, true, kNow)) detailed << r.THKFISNO;
        EXPECT_EQ(detailed.contains(10), open);
        EXPECT_EQ(openDebtTotal(c(), "2", 101, 1), open ? money("200.00") : Money());
        EXPECT_EQ(openDebtTotalWithCharges(c(), "2", 101, 1, rates, {}, kNow) > money("200.00"), open);
        EXPECT_EQ(voucherDueState(c(), "2", 10, 101, kNow), open ? QStringLiteral("V.Geçmiş") : QString());

        // The instalment list's debt of a new plan.
        EXPECT_EQ(plannableDebt(c(), "2", 101, 1), owed + (open ? money("60.00") : Money()));

        // The restructuring lists: the earliest unpaid instalment makes it due for cancellation.
        const RestructuringPayments payments = restructuringPayments(c(), "2", 101, 1, 9, money("60.00"), kNow);
        EXPECT_EQ(payments.DUR, open ? QStringLiteral("İPTAL") : QString());
        QStringList states;
        for (const TaxpayerRestructuringRow& r : taxpayerRestructurings(c(), 101, 1, kNow)) states << r.payments.DUR;
        EXPECT_EQ(states, QStringList{open ? QStringLiteral("İPTAL") : QString()});
    }
}
