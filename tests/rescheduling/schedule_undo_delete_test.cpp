/*
 * Checks that deleteSchedule brings the ledger back to what it was before the schedule was made,
 * and that refusals, declined questions and failures leave the tables alone. The round trips
 * snapshot the ledger, save a plan or restructuring over a set of vouchers, delete it and compare.
 * Other tests lay a schedule down with makeSchedule to control the archived rows exactly. As in
 * the cancellation tests, answers are queued before the call and SetUp is run again for each case.
 */
#include "schedule_undo_fixture.h"

#include "rescheduling/archive.h"

using namespace rescheduling;
using namespace undo_fixture;
using plan_fixture::addVoucher;

namespace {

class ScheduleDelete : public UndoTest {};

const QDate kOverdue(2022, 6, 30);   // taken by a plan and by a 7440 restructuring
const QDate kLater(2024, 12, 31);    // taken by neither

// A voucher as the round trips need it: its lines plus the two header values that vary, THSDUR and
// IRSNO. An IRSNO of 0 stands for a voucher that was not transferred.
struct Voucher {
    qint64 THKFISNO;
    QString THSDUR;
    QList<Line> lines;
    qint64 IRSNO = 0;
};

void addVouchers(db::Connection& c, const QList<Voucher>& vouchers)
{
    for (const Voucher& v : vouchers) {
        addVoucher(c, v.THKFISNO, v.lines, 1, 101, QDate(2022, 1, 10), v.IRSNO);
        // addVoucher is given no THSDUR, so the header is corrected afterwards. This must happen
        // before the snapshot is taken, or the restored value would be compared with the wrong
        // one.
        c.exec("UPDATE TAHAK SET THSDUR=:D WHERE THKFISNO=:F", {{"D", v.THSDUR}, {"F", v.THKFISNO}});
    }
}

// Shortens the case tables, with the due date deciding whether a schedule takes the line. A
// nonzero ICRANO puts the line under enforcement.
Line line(qint64 HARNO, double TUTAR, const QDate& VTAR, double KDV = 0, const QVariant& ICRANO = 0)
{
    Line l{HARNO, TUTAR, KDV, VTAR};
    l.ICRANO = ICRANO;
    // A line gets its YHKOD only together with VAT; without VAT it keeps the default.
    if (KDV != 0) l.YHKOD = "05";
    return l;
}

struct RoundTrip {
    const char* name;
    QList<Voucher> vouchers;
};

// Each entry is a shape of voucher that must survive the trip. Where no line is left behind the
// header has to be made anew, and where a later line stays, as with 122, 132 and 133, the restored
// lines have to rejoin the existing header. The others check that enforcement and transfer numbers
// come back too.
const QList<RoundTrip> kRoundTrips = {
    {"T and A vouchers taken whole",
     {{10, "T", {line(101, 100, kOverdue), line(102, 50, kOverdue, 10)}},
      {11, "A", {line(111, 70, kOverdue), line(112, 30.55, kOverdue.addMonths(-1))}}}},
    {"a T voucher whose overdue line alone was taken", {{12, "T", {line(121, 80, kOverdue), line(122, 40, kLater)}}}},
    {"an A voucher keeping later lines",
     {{13, "A", {line(131, 60, kOverdue), line(132, 60, kLater), line(133, 60, kLater.addMonths(1))}}}},
    {"a line under enforcement", {{14, "T", {line(141, 90, kOverdue, 0, 77), line(142, 20, kOverdue)}}}},
    {"a transferred voucher", {{15, "T", {line(151, 45, kOverdue), line(152, 5, kOverdue, 1)}, 4711}}},
};

} // namespace

// Runs the round trip for a plan and expects the full ledger, descriptions included, to match the
// snapshot.
TEST_F(ScheduleDelete, APlanSavedAndDeletedLeavesTheLedgerAsBefore)
{
    for (const RoundTrip& k : kRoundTrips) {
        SCOPED_TRACE(k.name);
        SetUp();
        addVouchers(c(), k.vouchers);
        const QStringList before = ledger();
        const qint64 plan = savePlan(3);
        // Without this and the archive check below, a plan that took nothing would pass the final
        // comparison without having tested the restore.
        ASSERT_NE(ledger(), before);
        ASSERT_GT(count("SELECT COUNT(*) FROM ESTHK"), 0);
        messages.answer(true);
        const UndoResult r = deleteSchedule(ctx(), rowOf(ScheduleMember::PlanList, plan));
        EXPECT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO=:T", {{"T", plan}}), 0);
        // The restored vouchers carry the restorer; the audit row names the plan.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND DUZ=:D AND USRNO=9",
                        {{"D", settings.LoggedInUserName}}),
                  count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND DUZ<>'MEMUR'"));
        EXPECT_EQ(audit().size(), 1);
        EXPECT_TRUE(audit().value(0).contains(QString("|TAKSİT|S|1|%1").arg(plan))) << audit().value(0).toStdString();
        // A deletion shows its question and no closing message, unlike a cancellation, which ends
        // with kCancelDone.
        EXPECT_EQ(messages.texts(), QStringList({kPlanDeleteQuestion}));
        messages.clear();
    }
}

// The round trip for a restructuring, deleted once as a by-law row and once as a taxpayer-centred
// one. Both use the same saved data and differ in the audit text they must leave.
TEST_F(ScheduleDelete, ARestructuringSavedAndDeletedLeavesTheLedgerAsBefore)
{
    for (const RoundTrip& k : kRoundTrips) {
        for (const ScheduleMember member : {ScheduleMember::RestructuringByLaw, ScheduleMember::RestructuringTaxpayer}) {
            SCOPED_TRACE(std::string(k.name) + (member == ScheduleMember::RestructuringByLaw ? " by law" : " taxpayer"));
            SetUp();
            addVouchers(c(), k.vouchers);
            const QStringList before = ledger(false);
            // Descriptions need a check of their own, because a header made anew does not get its
            // old text back. The number and text of the headers still standing before the save are
            // noted here for that purpose.
            const QStringList surviving =
                rowsOf(c(), "SELECT THKFISNO, ACIK FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO");
            const qint64 no = saveRestructuring(2, QDate(2023, 5, 2));
            ASSERT_GT(count("SELECT COUNT(*) FROM ESTHK WHERE YFISNO=:Y", {{"Y", no}}), 0);
            messages.answer(true);
            const UndoResult r = deleteSchedule(ctx(), rowOf(member, no));
            EXPECT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
            EXPECT_EQ(ledger(false), before);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ESTHK"), 0);
            // A voucher that survived keeps its description; one made anew carries the archived
            // "… SK.Yapılandırma".
            for (const QString& v : rowsOf(c(), "SELECT THKFISNO, ACIK FROM TAHAK WHERE TUR='2' ORDER BY THKFISNO")) {
                // The comparison is on number and text together, so a surviving header whose
                // description was altered is not skipped and fails the check below.
                if (surviving.contains(v)) continue;
                EXPECT_TRUE(v.endsWith("|7440 SK.Yapılandırma")) << v.toStdString();
            }
            ASSERT_EQ(audit().size(), 1);
            const QString prefix = member == ScheduleMember::RestructuringByLaw ? "Abone No:1Abone Adı:AHMET YILMAZ"
                                                                                 : "Mükellef No:1Abone Adı:AHMET";
            EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE TUR='S' AND BOLUM='YP:7440' AND KAYNO2=:Y AND "
                            "ACIK STARTING WITH :P",
                            {{"Y", no}, {"P", prefix}}),
                      1)
                << audit().join("\n").toStdString();
            messages.clear();
        }
    }
}

// Goes through the ways a deletion can end without being carried out and checks for each the texts
// shown, the outcome, whether the screen reads again, and that the tables are unchanged.
TEST_F(ScheduleDelete, GuardsAndAnswersLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        bool plan;
        // Runs after the schedule is saved and before the snapshot, so the change it makes counts
        // as part of the starting state. It may be empty and is tested before being called.
        std::function<void(qint64)> prepare;
        QList<bool> answers;
        QStringList shown;
        UndoOutcome outcome;
        // Reading again is expected after No to the delete question and after a failure, but not
        // after a refusal or after No to the conversion.
        bool requery;
    };
    const QList<Case> cases = {
        {"a paid instalment, plan", true,
         [this](qint64 no) { ASSERT_TRUE(pay(instalmentLines(true, no, 1)).saved()); }, {true},
         {kPlanDeleteQuestion, kSchedulePaid}, UndoOutcome::Refused, false},
        {"a paid instalment, restructuring", false,
         [this](qint64 no) { ASSERT_TRUE(pay(instalmentLines(false, no, 1)).saved()); }, {true},
         {kRestructuringDeleteQuestion, kSchedulePaid}, UndoOutcome::Refused, false},
        {"No to the question", true, {}, {false}, {kPlanDeleteQuestion}, UndoOutcome::Declined, true},
        {"no archive, No to the conversion", true,
         [this](qint64) { c().exec("DELETE FROM ESTHK"); }, {true, false},
         {kPlanDeleteQuestion, kNoArchive, kPlanConversionQuestion}, UndoOutcome::Declined, false},
        {"no archive, No to the conversion, restructuring", false,
         [this](qint64) { c().exec("DELETE FROM ESTHK"); }, {true, false},
         {kRestructuringDeleteQuestion, kNoArchive, kRestructuringConversionQuestion}, UndoOutcome::Declined, false},
        {"a plan's archived voucher number held by another voucher", true,
         [this](qint64) {
             // Gives number 10 to another taxpayer while the plan's archive still holds it. A
             // plan's vouchers must return under their own numbers, so the deletion fails as a
             // whole instead of choosing a new one.
             c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR) VALUES ('2', 10, 102, "
                        "2, '2024-01-01', 'T', 0)");
         },
         {true}, {kPlanDeleteQuestion}, UndoOutcome::Failed, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        addVouchers(c(), {{10, "T", {line(101, 100, kOverdue), line(102, 50, kOverdue)}}});
        const qint64 no = k.plan ? savePlan(4) : saveRestructuring(2, QDate(2023, 5, 2));
        if (k.prepare) k.prepare(no);
        const QStringList before = everything();
        for (bool a : k.answers) messages.answer(a);
        const UndoResult r =
            deleteSchedule(ctx(), rowOf(k.plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringByLaw, no));
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.requery, k.requery);
        QStringList shown = messages.texts();
        // A failure adds a message that begins with kDeleteFailed and continues with a reason. It
        // is checked by its beginning and taken off, so that the rest can be compared with the
        // expected list.
        if (k.outcome == UndoOutcome::Failed) {
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown.takeLast().startsWith(kDeleteFailed));
        }
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(everything(), before);
        // An answer left over would mean that an expected question was not asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        messages.clear();
    }
}

// Where a plan fails, a restructuring goes on: a voucher or line number that is taken is replaced
// by the next one from its generator, and a number that is still free is kept.
TEST_F(ScheduleDelete, ARestructuringNumberHeldByAnotherVoucherIsDrawnAnew)
{
    addVouchers(c(), {{10, "T", {line(101, 100, kOverdue), line(102, 50, kOverdue)}},
                      {11, "A", {line(111, 70, kOverdue)}}});
    const qint64 no = saveRestructuring(2, QDate(2023, 5, 2));
    // Meanwhile voucher number 10 and line number 111 went to another taxpayer's rows.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR) VALUES ('2', 10, 102, 2, "
             "'2024-01-01', 'T', 5)");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, TUTAR, KDV, THSFISNO) VALUES ('2', 10, 102, 2, "
             "111, 5, 0, 0)");
    // Both generators are read without being advanced, after the save and before the deletion, so
    // these are the numbers the restore will draw.
    const qint64 nextVoucher = c().scalar("SELECT GEN_ID(GEN_THKFISNO, 0) FROM RDB$DATABASE").toLongLong() + 1;
    const qint64 nextLine = c().scalar("SELECT GEN_ID(GEN_HARNO, 0) FROM RDB$DATABASE").toLongLong() + 1;
    messages.answer(true);
    ASSERT_EQ(deleteSchedule(ctx(), rowOf(ScheduleMember::RestructuringByLaw, no)).outcome, UndoOutcome::Done);
    // Voucher 10 comes back as the next voucher number with its own lines and numbers.
    EXPECT_EQ(rowsOf(c(), "SELECT H.HARNO, H.TUTAR, T.THSDUR, T.TARIH FROM THKTHS H JOIN TAHAK T ON T.THKFISNO=H.THKFISNO "
                          "WHERE T.THKFISNO=:F ORDER BY H.HARNO",
                     {{"F", nextVoucher}}),
              QStringList({"101|100.0000|T|2022-01-10", "102|50.0000|T|2022-01-10"}));
    // Line 111 comes back under voucher 11 with the next line number.
    EXPECT_EQ(rowsOf(c(), "SELECT HARNO, TUTAR FROM THKTHS WHERE TUR='2' AND MUKNO=1 AND THKFISNO=11"),
              QStringList({QString("%1|70.0000").arg(nextLine)}));
    // Voucher 11 was free and keeps its number although its line had to be renumbered; its total
    // is still the 70 of that one line.
    EXPECT_EQ(voucherTotal(11), money("70"));
    EXPECT_EQ(voucherTotal(10), money("5"));   // the other taxpayer's voucher is untouched
    EXPECT_EQ(unbalancedVouchers(), QStringList());
}

// An archived description of blanks is replaced by a text that depends on the member. A plan
// leaves it empty, and a restructuring names its law together with the cancellation.
TEST_F(ScheduleDelete, BlankDescriptionsPerMember)
{
    struct Case {
        ScheduleMember member;
        QDate TARIH;   // the restructuring's date (the taxpayer-centred screen takes its law from it)
        QString expected;
    };
    // For the taxpayer-centred member the date picks the law: 1 July 2021 gives 7326, while 1
    // March 2023 falls in no window and leaves 7440.
    const QList<Case> cases = {
        {ScheduleMember::PlanList, QDate(2023, 5, 2), ""},
        {ScheduleMember::RestructuringByLaw, QDate(2023, 5, 2), "7440 Yapılandırma İptali"},
        {ScheduleMember::RestructuringTaxpayer, QDate(2021, 7, 1), "7326 Yapılandırma İptali"},
        // No window holds the date: the law in use stays.
        {ScheduleMember::RestructuringTaxpayer, QDate(2023, 3, 1), "7440 Yapılandırma İptali"},
    };
    for (const Case& k : cases) {
        SetUp();
        const bool plan = k.member == ScheduleMember::PlanList;
        // The two blanks at the end of the archived entry are the description under test; the last
        // argument is the schedule's date.
        makeSchedule(plan, 40, {{20, 201, "100", QDate(2022, 1, 10), "T", "0", "  "}}, {"50", "50"}, k.TARIH);
        messages.answer(true);
        const UndoResult r = deleteSchedule(ctx(), rowOf(k.member, 40));
        ASSERT_EQ(r.outcome, UndoOutcome::Done) << r.error.toStdString();
        EXPECT_EQ(c().scalar("SELECT ACIK FROM TAHAK WHERE THKFISNO=20").toString(), k.expected);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=20 AND HARNO=201 AND TUTAR=100 AND THSFISNO=0"), 1);
        // Counting the taxpayer's lines and headers without naming a voucher also proves that the
        // schedule's own rows are gone, since one restored line and one header are all that may
        // remain.
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND MUKNO=1"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE TUR='2' AND MUKNO=1"), 1);
    }
}

// Checks the exact audit text per member and its limit of 150 characters. The amount in it,
// 100.00, is the sum of the two instalments of 50.
TEST_F(ScheduleDelete, AuditTextsPerMemberAreCutAt150)
{
    // The name has 18 characters, repeated ten times to 180, which is above the limit by itself.
    // After the 20 characters of the prefix, 130 characters of it fit.
    const QString longName = QString("ÇOK UZUN BİR İSİM ").repeated(10);
    struct Case {
        ScheduleMember member;
        QString name;
        QString acik;
        QString bolum;
    };
    const QList<Case> cases = {
        {ScheduleMember::PlanList, "AHMET YILMAZ", "Abone No:1Abone Adı:AHMET YILMAZ Fiş No:40 Tarih:02.05.2023 Tutar:100.00",
         "TAKSİT"},
        {ScheduleMember::RestructuringByLaw, "AHMET YILMAZ",
         "Abone No:1Abone Adı:AHMET YILMAZ Fiş No:40 Tarih:02.05.2023 Tutar:100.00", "YP:7440"},
        {ScheduleMember::RestructuringTaxpayer, "AHMET", "Mükellef No:1Abone Adı:AHMET Fiş No:40 Tarih:02.05.2023 Tutar:100.00",
         "YP:7440"},
        {ScheduleMember::PlanList, longName, ("Abone No:1Abone Adı:" + longName).left(150), "TAKSİT"},
    };
    for (const Case& k : cases) {
        SetUp();
        makeSchedule(k.member == ScheduleMember::PlanList, 40, {{20, 201, "100"}}, {"50", "50"});
        UndoRow row = rowOf(k.member, 40);
        row.name = k.name;
        messages.answer(true);
        ASSERT_EQ(deleteSchedule(ctx(), row).outcome, UndoOutcome::Done);
        // The cut can fall right after a word: 130 characters are seven repeats and "ÇOK " with
        // its blank, so the expected text is trimmed before it is compared.
        EXPECT_EQ(audit().join('\n').toStdString(), (k.acik.trimmed() + "|" + k.bolum + "|S|1|40").toStdString());
    }
}

// With nothing archived there is nothing to restore, so a confirmed deletion goes on to offer a
// conversion. As no instalment is paid, the whole schedule moves to the new voucher.
TEST_F(ScheduleDelete, AnUnpaidScheduleWithoutArchiveIsConvertedWhole)
{
    for (const bool plan : {true, false}) {
        SetUp();
        makeSchedule(plan, 40, {}, {"30", "30", "40"});
        const qint64 next = c().scalar("SELECT GEN_ID(GEN_THKFISNO, 0) FROM RDB$DATABASE").toLongLong() + 1;
        // Two questions follow each other here, the one for the deletion and then the one for the
        // conversion, and each needs its own Yes.
        messages.answer(true);
        messages.answer(true);
        const UndoResult r =
            deleteSchedule(ctx(), rowOf(plan ? ScheduleMember::PlanList : ScheduleMember::RestructuringByLaw, 40));
        EXPECT_EQ(r.outcome, UndoOutcome::Done);
        // The result reports the method actually used, although the caller asked for a deletion.
        EXPECT_EQ(r.method, UndoMethod::Conversion);
        EXPECT_FALSE(r.requery);
        EXPECT_EQ(messages.last(), kCancelDone);
        // Every line moved to the new voucher, due on the schedule's date; the emptied schedule
        // voucher is gone, so nothing empty stays listed.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=5040"), 0);
        EXPECT_EQ(rowsOf(c(), "SELECT THSDUR, TARIH, ACIK, TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", next}}),
                  QStringList({QString("A|2023-05-02|%1|100.0000").arg(plan ? "Taksit İptali" : "Yapılandırma İptali")}));
        // The three instalments of 30, 30 and 40 stay separate lines. Both links must be cleared,
        // or the lines would still count as part of the schedule.
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=:F AND VTAR='2023-05-02' AND COALESCE(TAKFISNO,0)=0 "
                        "AND COALESCE(YFISNO,0)=0",
                        {{"F", next}}),
                  3);
        EXPECT_EQ(unbalancedVouchers(), QStringList());
    }
}

// A row whose TUR is not the one these schedules use is turned away by all three operations,
// whatever member it comes from.
TEST_F(ScheduleDelete, AnotherRevenueTypeIsNeverTouched)
{
    makeSchedule(true, 40, {{20, 201, "100"}}, {"50", "50"});
    const QStringList before = everything();
    for (const ScheduleMember member :
         {ScheduleMember::PlanList, ScheduleMember::RestructuringByLaw, ScheduleMember::RestructuringTaxpayer}) {
        // The row names a schedule that does exist, so the refusal can only come from TUR and not
        // from a missing number.
        UndoRow row = rowOf(ScheduleMember::PlanList, 40);
        row.member = member;
        row.TUR = "1";
        EXPECT_EQ(deleteSchedule(ctx(), row).outcome, UndoOutcome::Refused);
        EXPECT_EQ(cancelSchedule(ctx(), row).outcome, UndoOutcome::Refused);
        EXPECT_EQ(convertSchedule(ctx(), row).outcome, UndoOutcome::Refused);
    }
    // Three members times three operations give nine messages and no question among them, which is
    // why no answers are queued.
    EXPECT_EQ(messages.texts(), QStringList(9, kOtherRevenueType));
    EXPECT_EQ(everything(), before);
}
