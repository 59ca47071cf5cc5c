// Undoing schedules, the cases a second reading of the engine found: what the cancel command
// chose before its question must still hold inside the unit that carries it out.

#include "schedule_undo_fixture.h"

#include "rescheduling/undo_failures.h"

using namespace rescheduling;
using namespace undo_fixture;

namespace {

class ScheduleUndoReview : public UndoTest {};

const QDate kJan(2022, 1, 1);
const QDate kFeb(2022, 2, 1);

} // namespace

// The archive holds 100 + 200; of the instalments 50, 150 and 250 the first is paid, so 400
// remain and the cancel command offers the conversion. When the last instalment is paid while
// the clerk answers, 150 remain: the cancellation against payments would now be the method, so
// the conversion rolls back whole instead of running on what changed.
TEST_F(ScheduleUndoReview, AConversionChosenByTheCancelCommandChecksItsChoiceAgain)
{
    struct Case {
        const char* name;
        ScheduleMember member;
        bool paidMeanwhile;
    };
    const QList<Case> cases = {
        {"plan, nothing changed", ScheduleMember::PlanList, false},
        {"plan, paid meanwhile", ScheduleMember::PlanList, true},
        {"by law, nothing changed", ScheduleMember::RestructuringByLaw, false},
        {"by law, paid meanwhile", ScheduleMember::RestructuringByLaw, true},
        {"taxpayer-centred, paid meanwhile", ScheduleMember::RestructuringTaxpayer, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        const bool plan = k.member == ScheduleMember::PlanList;
        makeSchedule(plan, 40, {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"50", "150", "250"});
        ASSERT_TRUE(pay(instalmentLines(plan, 40, 1)).saved());
        const UndoRow r = rowOf(k.member, 40);
        ASSERT_FALSE(cancelsAgainstPayments(r, scheduleTotals(c(), r)));
        const qint64 last = instalmentLines(plan, 40, 3).last();
        const QStringList before = everything();
        // The desk's payment, taken as the clerk's unit begins (it goes with that unit's fate).
        const auto hook = [&](UndoStep s) {
            if (k.paidMeanwhile && s == UndoStep::UnitStarted)
                c().exec("UPDATE THKTHS SET THSFISNO=777, MAKNO=1, BELGENO=1 WHERE HARNO=:H", {{"H", last}});
        };
        messages.answer(true);
        const UndoResult result = cancelSchedule(ctx(hook), r);
        const QString question = plan ? kPlanConversionQuestion : kRestructuringConversionQuestion;
        if (k.paidMeanwhile) {
            EXPECT_EQ(result.outcome, UndoOutcome::Failed);
            ASSERT_EQ(messages.texts().size(), 2);
            EXPECT_EQ(messages.texts().first(), question);
            EXPECT_TRUE(messages.last().startsWith(kCancelFailed)) << messages.last().toStdString();
            // The reason is the clerk's, in Turkish; the engine's own words go to the log.
            EXPECT_EQ(messages.last(), kCancelFailed + "\n" + kUndoScheduleChanged);
            EXPECT_EQ(result.error, "the schedule changed after its checks");
            EXPECT_EQ(everything(), before);
        } else {
            EXPECT_EQ(result.outcome, UndoOutcome::Done) << result.error.toStdString();
            EXPECT_EQ(result.method, UndoMethod::Conversion);
            EXPECT_EQ(messages.texts(), QStringList({question, kCancelDone}));
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND THKFISNO=5040"), 1);
            EXPECT_EQ(voucherTotal(5040), money("50"));
            EXPECT_EQ(unbalancedVouchers(), QStringList());
        }
        messages.clear();
    }
}
