/*
 * Drives cancelSchedule and convertSchedule over a test database and compares the rows they leave
 * in TAHAK, THKTHS, ESTHK and IZLEM. A typical pass calls SetUp, builds a schedule together with
 * its archive, pays the first instalments, queues the answers to the coming questions, runs the
 * operation and then reads back the shown texts and the tables. Answers have to be queued before
 * the call that asks for them, and because the message list is shared between passes, loops that
 * compare it clear it at the end. Two further tests inject errors at given steps and cover
 * transferred schedules.
 */
#include "schedule_undo_fixture.h"

#include "rescheduling/archive.h"
#include "rescheduling/undo_failures.h"

#include <stdexcept>

using namespace rescheduling;
using namespace undo_fixture;
using plan_fixture::addVoucher;

namespace {

// Supplies the two things that differ between the kinds of schedule, so that one test body can run
// for a plan and for a restructuring by switching a bool.
class ScheduleCancel : public UndoTest {
protected:
    // The schedule number is fixed at 40, the number most tests here hand to makeSchedule; a test
    // that works on another schedule has to overwrite scheduleNo. A restructuring gets the by-law
    // member, for which ticked takes part in the choice of method.
    UndoRow row(bool plan, bool ticked = true)
    {
        return rowOf(plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringByLaw, 40, ticked);
    }
    // The THKTHS column that ties a line to its schedule. It is pasted into the SQL text because a
    // column name cannot be passed as a bound value.
    QString column(bool plan) const { return plan ? "TAKFISNO" : "YFISNO"; }
};

// One payment situation with its expected split of the archive. An archived entry reads voucher
// number, line number, amount and date, then optionally THSDUR, VAT and description.
struct Cancellation {
    const char* name;
    QList<Archived> archive;
    QStringList instalments;   // the first one is paid
    // Per kind: the archived lines the payments cover, and the vouchers that come back as
    // "number|TUTAR".
    QStringList planCovered, planRestored;
    // Kept apart from the plan's lists because a restructuring is covered line by line while a
    // plan covers a voucher whole or not at all, so the same payment can split the archive
    // differently.
    QStringList restructuringCovered, restructuringRestored;
};

const QDate kJan(2022, 1, 1);
const QDate kFeb(2022, 2, 1);
const QDate kMar(2022, 3, 1);

// The archive is walked in date order with a running total, and an entry is covered while that
// total does not exceed the payment. With 150 paid, 100 fits and 100+200=300 does not. With 200
// paid on 100/300/50, the walk ends at 400, so the 50 comes back although 100+50 would have
// fitted. With 80 paid on a voucher of 60+40, a plan covers nothing since 100 is above 80, whereas
// a restructuring covers the line of 60 and restores the 40.
const QList<Cancellation> kCancellations = {
    {"100/200 with 150 paid", {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"150", "180"},
     {"201"}, {"21|200.0000"}, {"201"}, {"21|200.0000"}},
    {"100/200 with 90 paid", {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"90", "240"},
     {}, {"20|100.0000", "21|200.0000"}, {}, {"20|100.0000", "21|200.0000"}},
    {"100/300/50 with 200 paid: the 300 stops the marking",
     {{20, 201, "100", kJan}, {21, 211, "300", kFeb}, {22, 221, "50", kMar}}, {"200", "250"},
     {"201"}, {"21|300.0000", "22|50.0000"}, {"201"}, {"21|300.0000", "22|50.0000"}},
    {"a payment equal to the running total covers", {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"100", "230"},
     {"201"}, {"21|200.0000"}, {"201"}, {"21|200.0000"}},
    {"a restructuring is covered line by line",
     {{20, 201, "60", kJan}, {20, 202, "40", kJan}, {21, 211, "200", kFeb}}, {"80", "250"},
     {}, {"20|100.0000", "21|200.0000"}, {"201"}, {"20|40.0000", "21|200.0000"}},
    {"equal dates go in voucher number order", {{21, 211, "200", kJan}, {20, 201, "100", kJan}}, {"100", "250"},
     {"201"}, {"21|200.0000"}, {"201"}, {"21|200.0000"}},
    {"VAT counts with the amount", {{20, 201, "100", kJan, "T", "20"}, {21, 211, "200", kFeb}}, {"120", "200"},
     {"201"}, {"21|200.0000"}, {"201"}, {"21|200.0000"}},
};

} // namespace

// Checks the whole result of a cancellation against payments: the marked archive, the restored
// vouchers, the reduced schedule, the audit row, and the refusals that follow.
TEST_F(ScheduleCancel, AgainstPaymentsCoversInDateOrderAndRestoresTheRest)
{
    for (const Cancellation& k : kCancellations) {
        for (const bool plan : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (plan ? " (plan)" : " (restructuring)"));
            // The framework runs SetUp once per test, while this loop reuses voucher numbers 20 to
            // 22 and schedule 40 in each pass, so it has to be called again here.
            SetUp();
            makeSchedule(plan, 40, k.archive, k.instalments);
            ASSERT_TRUE(pay(instalmentLines(plan, 40, 1)).saved());
            // The paid amount is what the schedule's own voucher, 5040, must total at the end; for
            // the first case that is 150.
            const Money P = money(k.instalments[0]);
            const UndoRow r = row(plan);
            messages.answer(true);
            const UndoResult result = cancelSchedule(ctx(), r);
            EXPECT_EQ(result.outcome, UndoOutcome::Done) << result.error.toStdString();
            EXPECT_EQ(result.method, UndoMethod::AgainstPayments);
            EXPECT_EQ(messages.texts(), QStringList({plan ? kPlanCancelQuestion : kRestructuringCancelQuestion, kCancelDone}));

            // The covered rows stay in the archive, marked; the others left it.
            EXPECT_EQ(rowsOf(c(), "SELECT HARNO FROM ESTHK WHERE SD=1 ORDER BY HARNO"),
                      plan ? k.planCovered : k.restructuringCovered);
            // The NULL test is needed because SD<>1 is not true for a NULL in SQL, so an archived
            // row left unmarked would otherwise go uncounted.
            EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK WHERE SD IS NULL OR SD<>1"), 0);
            // The uncovered come back under their numbers as unpaid lines with the cancellation's text.
            EXPECT_EQ(rowsOf(c(), "SELECT THKFISNO, TUTAR FROM TAHAK WHERE TUR='2' AND MUKNO=1 AND THKFISNO<5000 "
                                  "ORDER BY THKFISNO"),
                      plan ? k.planRestored : k.restructuringRestored);
            // Schedule vouchers are numbered 5000 plus the schedule number, so a number below 5000
            // picks out the restored ones. Both links must be zero or null, otherwise a restored
            // voucher would still count as part of a schedule.
            EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO<5000 AND TUR='2' AND (ACIK<>:A OR DUZ<>:D OR "
                            "COALESCE(TAKFISNO,0)<>0 OR COALESCE(YFISNO,0)<>0)",
                            {{"A", plan ? "Taksit İptali" : "Yapılandırma İptali"}, {"D", settings.LoggedInUserName}}),
                      0);
            // THSFISNO above zero is how these tests recognise a paid line, so a restored line has
            // to carry zero to be open for payment again.
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO<5000 AND TUR='2' AND (THSFISNO<>0 OR GEC<>0)"),
                      0);
            // An archived line must end up in exactly one place. For 100/300/50 with 200 paid, one
            // line stays in ESTHK and two return to THKTHS, which gives the three that were
            // archived.
            const int restoredLines = count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO<5000 AND TUR='2'");
            const int coveredLines = count("SELECT COUNT(*) FROM ESTHK");
            EXPECT_EQ(restoredLines + coveredLines, k.archive.size());
            // The schedule keeps only its paid instalment and carries exactly it.
            EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE " + column(plan) + "=40"), 1);
            EXPECT_EQ(voucherTotal(5040), P);
            EXPECT_EQ(unbalancedVouchers(), QStringList());
            EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE TUR='S' AND KAYNO2=40 AND ACIK STARTING WITH "
                            "'Mük No:1Abone Adı:AHMET YILMAZ Fiş No:40 Tarih:02.05.2023'"),
                      1);
            // Cancelled once, never again, and not deleted either.
            messages.clear();
            // What is left of the schedule is fully paid, so the refusal comes with kAllPaid and
            // without a question; that is why no answer is queued before this call.
            EXPECT_EQ(cancelSchedule(ctx(), r).outcome, UndoOutcome::Refused);
            messages.answer(true);
            // Deletion asks its question before it looks at the payments, so it needs an answer
            // even though it ends in a refusal.
            EXPECT_EQ(deleteSchedule(ctx(), r).outcome, UndoOutcome::Refused);
            EXPECT_EQ(messages.texts(),
                      QStringList({kAllPaid, plan ? kPlanDeleteQuestion : kRestructuringDeleteQuestion, kSchedulePaid}));
            messages.clear();
        }
    }
}

// Checks which of the two methods is chosen, first through cancelsAgainstPayments itself and then
// through the question that cancelSchedule shows.
TEST_F(ScheduleCancel, TheChoiceOfMethodPerMember)
{
    // A plan and a ticked by-law row compare the remaining amount with the archive: 150 is within
    // 300, so the payments are used, while 400 is not and leads to conversion. An unticked by-law
    // row and a taxpayer-centred one also need the paid amount to be within the archive, so 350
    // paid sends them to conversion. Equality passes, as the case of 300 and 300 shows.
    struct Case {
        const char* name;
        ScheduleMember member;
        bool ticked;
        QStringList instalments;   // the first is paid; the archive is 100 + 200
        bool againstPayments;
    };
    // Paid 350 is more than the archive (300), the remaining 150 less.
    const QList<Case> cases = {
        {"plan: the remaining amount decides", ScheduleMember::PlanList, true, {"350", "150"}, true},
        {"by law, Hesap ticked", ScheduleMember::RestructuringByLaw, true, {"350", "150"}, true},
        {"by law, Hesap not ticked: the paid amount counts too", ScheduleMember::RestructuringByLaw, false,
         {"350", "150"}, false},
        {"taxpayer-centred: the paid amount counts too", ScheduleMember::RestructuringTaxpayer, true, {"350", "150"},
         false},
        {"plan: remaining above the archive", ScheduleMember::PlanList, true, {"50", "400"}, false},
        {"by law ticked: remaining above the archive", ScheduleMember::RestructuringByLaw, true, {"50", "400"}, false},
        {"by law not ticked, both covered", ScheduleMember::RestructuringByLaw, false, {"150", "150"}, true},
        {"taxpayer-centred, both covered", ScheduleMember::RestructuringTaxpayer, true, {"300", "300"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        const bool plan = k.member == ScheduleMember::PlanList;
        makeSchedule(plan, 40, {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, k.instalments);
        ASSERT_TRUE(pay(instalmentLines(plan, 40, 1)).saved());
        const UndoRow r = rowOf(k.member, 40, k.ticked);
        // The totals are read after the payment, since the split between paid and remaining is
        // what the choice rests on.
        EXPECT_EQ(cancelsAgainstPayments(r, scheduleTotals(c(), r)), k.againstPayments);
        // No to the question the choice leads to: nothing changes.
        const QStringList before = everything();
        messages.answer(false);
        const UndoResult result = cancelSchedule(ctx(), r);
        EXPECT_EQ(result.outcome, UndoOutcome::Declined);
        // Each method has its own question per kind, so the text shown reveals which way
        // cancelSchedule went without letting it change the ledger.
        const QString question = k.againstPayments ? (plan ? kPlanCancelQuestion : kRestructuringCancelQuestion)
                                                   : (plan ? kPlanConversionQuestion : kRestructuringConversionQuestion);
        EXPECT_EQ(messages.texts(), QStringList({question}));
        // After No to the routine the screen reads again; after No to the conversion it does not.
        EXPECT_EQ(result.requery, k.againstPayments);
        EXPECT_EQ(everything(), before);
        messages.clear();
    }
}

// Covers the checks that come before the two methods are weighed up. A schedule with nothing paid
// or nothing left to pay is refused, and one without an archive can only be offered for
// conversion.
TEST_F(ScheduleCancel, ChecksBeforeTheChoice)
{
    struct Case {
        const char* name;
        QList<Archived> archive;
        int paid;   // instalments paid of two
        QStringList shown;
        // True where a question is reached. The two refusals show a message and stop, so an answer
        // queued for them would stay unused.
        bool answerConversion;
    };
    const QList<Case> cases = {
        {"nothing paid", {{20, 201, "100", kJan}}, 0, {kNothingPaid}, false},
        {"everything paid", {{20, 201, "100", kJan}}, 2, {kAllPaid}, false},
        {"no archive", {}, 1, {kNoArchive, kPlanConversionQuestion}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        makeSchedule(true, 40, k.archive, {"50", "50"});
        if (k.paid > 0) {
            ASSERT_TRUE(pay(instalmentLines(true, 40, k.paid)).saved());
        }
        const QStringList before = everything();
        if (k.answerConversion) messages.answer(false);
        const UndoResult r = cancelSchedule(ctx(), row(true));
        // The cases end differently, by refusal or by a declined conversion, so what they share is
        // checked here: nothing was done and the screen need not read again.
        EXPECT_NE(r.outcome, UndoOutcome::Done);
        EXPECT_FALSE(r.requery);
        EXPECT_EQ(messages.texts(), k.shown);
        EXPECT_EQ(everything(), before);
        messages.clear();
    }
}

TEST_F(ScheduleCancel, AMissingMarkingColumnIsAddedFirst)
{
    // Puts the database into the state of an older file, where ESTHK has no SD column to hold the
    // mark.
    c().exec("ALTER TABLE ESTHK DROP SD");
    // An older file gets the column from the start-up schema step, before any desk works; the
    // cancellation itself changes no schema.
    ensureArchiveColumns(c());
    // 150 paid covers the line of 100 but not 300, so exactly one archived row must remain, and it
    // must carry the mark in the column added above.
    makeSchedule(false, 40, {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"150", "180"});
    ASSERT_TRUE(pay(instalmentLines(false, 40, 1)).saved());
    messages.answer(true);
    const UndoResult r = cancelSchedule(ctx(), row(false));
    EXPECT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
    EXPECT_EQ(rowsOf(c(), "SELECT HARNO, SD FROM ESTHK"), QStringList({"201|1"}));
}

// A voucher that lost some of its lines to a schedule still has its header. The restored lines
// must go under that header, raise its total and leave its own description alone.
TEST_F(ScheduleCancel, ARestoredVoucherJoinsTheHeaderThatStillExists)
{
    for (const QString THSDUR : {"T", "A"}) {
        for (const bool plan : {true, false}) {
            SCOPED_TRACE((THSDUR + (plan ? " plan" : " restructuring")).toStdString());
            SetUp();
            // Voucher 20 kept a later line of 40 when the schedule took its other lines.
            addVoucher(c(), 20, {Line{205, 40, 0, QDate(2024, 12, 31)}}, 1, 101, kJan);
            // The header is given the same THSDUR that the archived lines of voucher 20 carry, so
            // both values go through the same path.
            c().exec("UPDATE TAHAK SET THSDUR=:D WHERE THKFISNO=20", {{"D", THSDUR}});
            // Voucher 21 is dated a month before 20, so the 100 paid covers it and both lines of
            // 20 are left to be restored.
            makeSchedule(plan, 40, {{21, 211, "100", kJan}, {20, 201, "60", kFeb, THSDUR}, {20, 202, "40", kFeb, THSDUR}},
                         {"100", "200"});
            ASSERT_TRUE(pay(instalmentLines(plan, 40, 1)).saved());
            messages.answer(true);
            const UndoResult r = cancelSchedule(ctx(), row(plan));
            ASSERT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
            EXPECT_EQ(rowsOf(c(), "SELECT HARNO FROM THKTHS WHERE THKFISNO=20 ORDER BY HARNO"),
                      QStringList({"201", "202", "205"}));
            // The surviving line of 40 plus the restored 60 and 40 make 140, and the description
            // stays FİŞ 20 instead of the cancellation's text.
            EXPECT_EQ(rowsOf(c(), "SELECT THSDUR, TUTAR, ACIK FROM TAHAK WHERE THKFISNO=20"),
                      QStringList({THSDUR + "|140.0000|FİŞ 20"}));
            EXPECT_EQ(unbalancedVouchers(), QStringList());
        }
    }
}

// Converts a plan of ten instalments after one, two and three payments. Conversion splits the
// schedule: paid lines stay on the old voucher and unpaid ones move to a new one, without using
// the archive.
TEST_F(ScheduleCancel, ConversionOfAPlanWithOneToThreePaid)
{
    for (int paid = 1; paid <= 3; ++paid) {
        SCOPED_TRACE(paid);
        SetUp();
        addVoucher(c(), 10, {Line{101, 700, 0, QDate(2023, 1, 31)}, Line{102, 250, 50, QDate(2023, 2, 28), "05"}});
        const qint64 plan = savePlan(10);
        const qint64 planVoucher = c().scalar("SELECT THKFISNO FROM TAHAK WHERE TAKFISNO=:T", {{"T", plan}}).toLongLong();
        ASSERT_TRUE(pay(instalmentLines(true, plan, paid)).saved());
        const QStringList archiveBefore = archive();
        // Both sums are taken before the conversion, because afterwards the unpaid lines have lost
        // their TAKFISNO and could not be found through the plan any more.
        const Money P = linesTotal("TAKFISNO", plan, " AND THSFISNO>0");
        const Money U = linesTotal("TAKFISNO", plan, " AND THSFISNO=0");
        // An increment of 0 reads the generator without advancing it, so adding 1 predicts the
        // number of the next voucher. This must stay after the plan is saved and paid, as a number
        // drawn in between would spoil the prediction.
        const qint64 V = c().scalar("SELECT GEN_ID(GEN_THKFISNO, 0) FROM RDB$DATABASE").toLongLong() + 1;
        // Called directly, the conversion asks nothing; the question belongs to the cancel and
        // delete paths that lead to it. Hence no answer is queued.
        const UndoResult r = convertSchedule(ctx(), rowOf(ScheduleMember::PlanList, plan));
        ASSERT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
        EXPECT_EQ(messages.texts(), QStringList({kCancelDone}));
        // The plan's voucher keeps its number and its paid lines.
        EXPECT_EQ(rowsOf(c(), "SELECT TAKFISNO, TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", planVoucher}}),
                  QStringList({QString("%1|%2").arg(plan).arg(P.toPlain(4))}));
        // DISTINCT makes this a count of instalments and not of lines, since one instalment can
        // consist of several lines.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT TAKNO) FROM THKTHS WHERE THKFISNO=:F AND TAKFISNO=:T AND THSFISNO>0",
                        {{"F", planVoucher}, {"T", plan}}),
                  paid);
        // Comparing the count of all lines with the count of paid ones proves that no unpaid line
        // stayed behind on the old voucher.
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F", {{"F", planVoucher}}),
                  count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F AND THSFISNO>0", {{"F", planVoucher}}));
        // The new voucher holds the unpaid instalments, due on the plan's date, their numbers kept.
        EXPECT_EQ(rowsOf(c(), "SELECT THSDUR, TARIH, ACIK, TUTAR, COALESCE(TAKFISNO,0), COALESCE(IRSNO,0) FROM TAHAK "
                              "WHERE THKFISNO=:F",
                         {{"F", V}}),
                  QStringList({"A|2024-04-10|Taksit İptali|" + U.toPlain(4) + "|0|0"}));
        EXPECT_EQ(rowsOf(c(), "SELECT DISTINCT TAKNO FROM THKTHS WHERE THKFISNO=:F AND VTAR='2024-04-10' AND "
                              "TAKFISNO=0 AND THSFISNO=0 ORDER BY TAKNO",
                         {{"F", V}})
                      .size(),
                  10 - paid);
        // Unlike a cancellation against payments, the conversion neither marks nor removes
        // archived rows.
        EXPECT_EQ(archive(), archiveBefore);
        EXPECT_EQ(unbalancedVouchers(), QStringList());
        EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='TAKSİT' AND TUR='S' AND ACIK STARTING WITH 'Mük No:1'"),
                  1);
        messages.clear();
    }
}

// The same split for a restructuring with two instalments paid, followed by a second attempt on
// what is left.
TEST_F(ScheduleCancel, ConversionOfARestructuring)
{
    addVoucher(c(), 10, {Line{101, 700, 0, QDate(2022, 1, 31)}, Line{102, 250, 50, QDate(2022, 2, 28), "05"}});
    const qint64 no = saveRestructuring(1, QDate(2023, 5, 2));
    const qint64 voucher = c().scalar("SELECT THKFISNO FROM TAHAK WHERE YFISNO=:Y", {{"Y", no}}).toLongLong();
    ASSERT_TRUE(pay(instalmentLines(false, no, 2)).saved());
    const Money P = linesTotal("YFISNO", no, " AND THSFISNO>0");
    const Money U = linesTotal("YFISNO", no, " AND THSFISNO=0");
    const qint64 V = c().scalar("SELECT GEN_ID(GEN_THKFISNO, 0) FROM RDB$DATABASE").toLongLong() + 1;
    UndoRow r = rowOf(ScheduleMember::RestructuringTaxpayer, no);
    const UndoResult result = convertSchedule(ctx(), r);
    ASSERT_EQ(result.outcome, UndoOutcome::Done) << result.error.toStdString();
    // The header loses its link to the restructuring, whereas a converted plan's header keeps
    // TAKFISNO.
    EXPECT_EQ(rowsOf(c(), "SELECT COALESCE(YFISNO,0), TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", voucher}}),
              QStringList({"0|" + P.toPlain(4)}));
    // The paid lines do keep their YFISNO, so they can still be traced to the restructuring
    // although the header no longer names it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F AND YFISNO=:Y AND THSFISNO>0",
                    {{"F", voucher}, {"Y", no}}),
              count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F", {{"F", voucher}}));
    EXPECT_EQ(rowsOf(c(), "SELECT THSDUR, TARIH, ACIK, TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", V}}),
              QStringList({"A|2023-05-02|Yapılandırma İptali|" + U.toPlain(4)}));
    // Instalments 1 and 2 are paid, so the moved lines must carry numbers from 3 upwards: they are
    // not renumbered from 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F AND YFISNO=0 AND VTAR='2023-05-02' AND YTAKNO>2",
                    {{"F", V}}),
              count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F", {{"F", V}}));
    EXPECT_EQ(unbalancedVouchers(), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='YP:7440' AND ACIK STARTING WITH 'Mük No:1Abone Adı:AHMET '"),
              1);

    // Nothing unpaid is left: a second conversion is refused.
    messages.clear();
    r.TARIH = QDate(2023, 5, 2);
    // Taken after the first conversion, so the comparison shows that the refused second one
    // changed nothing further.
    const QStringList before = everything();
    EXPECT_EQ(convertSchedule(ctx(), r).outcome, UndoOutcome::Refused);
    EXPECT_EQ(messages.texts(), QStringList({kAllPaid}));
    EXPECT_EQ(everything(), before);
}

// Throws at one step at a time and expects the database to look exactly as before the call, which
// holds only if the whole operation is one unit that is rolled back.
TEST_F(ScheduleCancel, AnErrorAtAnyStepLeavesEverythingAsBefore)
{
    enum class Command { Delete, Convert, Cancel };
    struct Case {
        Command command;
        // Lists just the steps the command passes through; a step it does not reach would never
        // fire the hook. Conversion has no Marked, Restored or ArchiveRemoved, and Marked belongs
        // to cancellation alone.
        QList<UndoStep> steps;
        QString message;
    };
    const QList<Case> cases = {
        {Command::Delete,
         {UndoStep::UnitStarted, UndoStep::Guarded, UndoStep::Restored, UndoStep::ScheduleRemoved,
          UndoStep::ArchiveRemoved, UndoStep::Audited},
         kDeleteFailed},
        {Command::Convert, {UndoStep::UnitStarted, UndoStep::Guarded, UndoStep::ScheduleRemoved, UndoStep::Audited},
         kCancelFailed},
        {Command::Cancel,
         {UndoStep::UnitStarted, UndoStep::Guarded, UndoStep::Marked, UndoStep::Restored, UndoStep::ScheduleRemoved,
          UndoStep::ArchiveRemoved, UndoStep::Audited},
         kCancelFailed},
    };
    for (const Case& k : cases) {
        for (const bool plan : {true, false}) {
            for (const UndoStep failing : k.steps) {
                SCOPED_TRACE(QString("command %1, %2, step %3")
                                 .arg(int(k.command))
                                 .arg(plan ? "plan" : "restructuring")
                                 .arg(int(failing))
                                 .toStdString());
                SetUp();
                // Voucher 20 survives with a later line, so a restore also raises a header.
                addVoucher(c(), 20, {Line{205, 40, 0, QDate(2024, 12, 31)}}, 1, 101, kJan);
                makeSchedule(plan, 40, {{20, 201, "100", kJan}, {21, 211, "200", kFeb}}, {"150", "180"});
                // The commands need opposite starting points: cancellation refuses a schedule with
                // nothing paid, and deletion refuses one with a paid instalment.
                if (k.command == Command::Cancel) {
                    ASSERT_TRUE(pay(instalmentLines(plan, 40, 1)).saved());
                }
                const QStringList before = everything();
                if (k.command != Command::Convert) messages.answer(true);
                bool reached = false;
                // The hook is called with each step as it is reached and throws at the chosen one,
                // so the work of the earlier steps is already in the open transaction when the
                // error strikes.
                const auto hook = [&](UndoStep s) {
                    if (s != failing) return;
                    reached = true;
                    throw std::runtime_error("injected");
                };
                const UndoRow r = row(plan);
                const UndoResult result = k.command == Command::Delete    ? deleteSchedule(ctx(hook), r)
                                          : k.command == Command::Convert ? convertSchedule(ctx(hook), r)
                                                                          : cancelSchedule(ctx(hook), r);
                EXPECT_TRUE(reached);
                EXPECT_EQ(result.outcome, UndoOutcome::Failed);
                EXPECT_TRUE(messages.last().startsWith(k.message)) << messages.last().toStdString();
                // The clerk reads the reason in Turkish; the error itself stays for the log.
                EXPECT_EQ(messages.last(), k.message + "\n" + kUndoUnexpected);
                EXPECT_TRUE(result.error.contains("injected"));
                EXPECT_EQ(everything(), before);
                messages.clear();
            }
        }
    }
}

// A value in IRSNO marks a schedule as transferred, and that must block neither operation.
// Schedule 40 is unpaid and gets deleted, schedule 41 has one payment and gets cancelled.
TEST_F(ScheduleCancel, TransferredSchedulesAreDeletedAndCancelledAllTheSame)
{
    for (const bool plan : {true, false}) {
        SCOPED_TRACE(plan ? "plan" : "restructuring");
        SetUp();
        makeSchedule(plan, 40, {{20, 201, "100", kJan}}, {"50", "50"});
        makeSchedule(plan, 41, {{21, 211, "100", kJan}, {22, 221, "200", kFeb}}, {"150", "180"});
        c().exec("UPDATE TAHAK SET IRSNO=99 WHERE THKFISNO IN (5040, 5041)");
        ASSERT_TRUE(pay(instalmentLines(plan, 41, 1)).saved());
        messages.answer(true);
        EXPECT_EQ(deleteSchedule(ctx(), row(plan)).outcome, UndoOutcome::Done);
        messages.answer(true);
        UndoRow cancelled = row(plan);
        // The helper fills in number 40, which was deleted just above.
        cancelled.scheduleNo = 41;
        EXPECT_EQ(cancelSchedule(ctx(), cancelled).outcome, UndoOutcome::Done);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=5040"), 0);
        // The 150 paid on schedule 41 covers voucher 21 but not 22, since 100+200 is above it. The
        // schedule's voucher keeps its transfer number and totals the 150, and voucher 20 returns
        // through the deletion of schedule 40.
        EXPECT_EQ(rowsOf(c(), "SELECT IRSNO, TUTAR FROM TAHAK WHERE THKFISNO=5041"), QStringList({"99|150.0000"}));
        EXPECT_EQ(rowsOf(c(), "SELECT THKFISNO FROM TAHAK WHERE TUR='2' AND THKFISNO<5000 ORDER BY THKFISNO"),
                  QStringList({"20", "22"}));
        EXPECT_EQ(unbalancedVouchers(), QStringList());
    }
}
