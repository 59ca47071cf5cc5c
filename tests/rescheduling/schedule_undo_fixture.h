/*
 * Sets up schedules in a test database, lets tests pay and undo them, and reads the result back as
 * text that can be compared. A schedule comes either from savePlan and saveRestructuring, which
 * gather open lines and run the real saves, or from makeSchedule, which writes the rows directly.
 * pay then collects some of its lines, and rowOf and ctx build the row and the context that an
 * undo takes. The snapshot methods go through rowsOf, so a test can compare the tables before and
 * after as string lists. SetUp must have chosen the law first, because saveRestructuring and rowOf
 * read it.
 */
#pragma once

// What the undo tests of schedules build on: the instalment fixture (10.04.2024 11:00, taxpayer
// 1 = person 101 "AHMET YILMAZ", accounts "01" and "05", a water voucher nothing may touch),
// plans and restructurings saved by their real saves or laid down by hand with their archive,
// payments taken by the collection save, and the whole ledger, archive and audit as text.

#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "restructuring_fixture.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/schedule_undo.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"

#include <QSqlRecord>
#include <QStringList>

namespace undo_fixture {

using plan_fixture::Line;
using plan_fixture::money;
using rescheduling::ScheduleMember;
using rescheduling::UndoRow;

// One line of an old voucher as a schedule's archive keeps it.
struct Archived {
    qint64 THKFISNO;
    qint64 HARNO;
    // Amounts stay text until makeSchedule parses them with money().
    QString TUTAR;
    // makeSchedule sets the archived due date 20 days after this one, so the default gives
    // 30.01.2022.
    QDate THKTAR = QDate(2022, 1, 10);
    QString THSDUR = QStringLiteral("T");
    QString KDV = QStringLiteral("0");
    QString ACIK = QStringLiteral("ESKİ FİŞ");
    qint64 IRSNO = 0;
};

// Rows of a table as text in a fixed order, NULL numbers read as 0, amounts exact.
inline QStringList rowsOf(db::Connection& c, const QString& sql, const db::Params& p = {})
{
    // The order comes only from the caller's ORDER BY, so snapshots that are compared need one.
    // The separator is not escaped; the helpers that split a row again select nothing but numeric
    // columns.
    QStringList rows;
    auto q = c.prepare(sql);
    q.bind(p).exec();
    while (q.next()) {
        QStringList cells;
        const QSqlRecord record = q.raw().record();
        for (int i = 0; i < record.count(); ++i) {
            const QVariant v = q.value(i);
            // Doubles go through Money with four decimals, so the same amount gives the same text
            // on each read.
            if (v.typeId() == QMetaType::Double) cells << Money::fromVariant(v).toPlain(4);
            else cells << v.toString().trimmed();
        }
        rows << cells.join('|');
    }
    return rows;
}

// The connection c() and the gathering contexts come from the base fixtures; the settings, the law
// and the scripted messages are this class's own.
class UndoTest : public restructuring_fixture::RestructuringTest {
protected:
    void SetUp() override
    {
        RestructuringTest::SetUp();
        settings.ETANIM.IZL = "E";
        // The user who undoes (number 9) differs from the one the saves record (MEMUR, number 4),
        // so a test can tell whose name a row carries afterwards.
        settings.LoggedInUserName = "İADE MEMURU";
        settings.LoggedInUserNo = 9;
        // A failure here is fatal, so the test body is skipped instead of running with no law
        // chosen.
        ASSERT_TRUE(rescheduling::chooseLaw(0, law));   // 7440
        settings.CurrentLawNo = law.CurrentLawNo;
    }

    rescheduling::UndoContext ctx(std::function<void(rescheduling::UndoStep)> hook = {})
    {
        // The clock is fixed at kNow, so results do not depend on the day the tests run. Without a
        // hook the context gets an empty function.
        return {c(), settings, plan_fixture::kNow, std::move(hook)};
    }

    // A plan of taxpayer 1 over every open line due by today, in N instalments from 10.05.2024,
    // no deferral and no charge; returns its TAKFISNO.
    qint64 savePlan(int N)
    {
        using namespace rescheduling;
        PlanSaveInput in;
        in.TEKSICNO = 101;
        in.MUKNO = 1;
        // The caller draws the plan's number before the save; it is also what the method returns,
        // even when an expectation below has failed.
        in.TAKFISNO = c().nextGeneratorValue("TAKFISNO");
        in.lines = gatherOpenLines(c(), "2", 101, 1, context);
        in.accounts = accountRows(in.lines, kDeferralRate);
        // accountRows works with kDeferralRate, so its results are cleared here for each account.
        // This has to happen before buildPlan and the save, which both read in.accounts.
        for (AccountRow& a : in.accounts) {
            a.GEC = Money();
            a.TUT1 = Money();
        }
        in.options = {false, false};
        in.N = N;
        in.firstDate = QDate(2024, 5, 10);
        in.TARIH = plan_fixture::kToday;
        in.DUZ = "MEMUR";
        in.USRNO = 4;
        in.today = plan_fixture::kToday;
        // The built plan is not handed to the save. It proves that these inputs form a plan, so a
        // bad input shows its own message here. The instalment count goes in as text here and as a
        // number in in.N; both must come from the same N.
        const PlanResult plan = buildPlan(in.accounts, {}, in.options, QString::number(N), in.firstDate);
        EXPECT_TRUE(plan.built()) << plan.message.toStdString();
        const SaveResult saved = KAYITISLEMI(c(), in);
        EXPECT_EQ(saved.outcome, SaveOutcome::Saved);
        return in.TAKFISNO;
    }

    // A restructuring of taxpayer 1 under 7440 with the option's instalments; returns YFISNO.
    qint64 saveRestructuring(int option = 2, const QDate& TARIH = plan_fixture::kToday)
    {
        using namespace rescheduling;
        RestructuringSaveInput in;
        in.TEKSICNO = 101;
        in.MUKNO = 1;
        in.lawNo = law.CurrentLawNo;
        in.cutOffDate = law.CurrentLawCutOffDate;
        in.lawYear = law.CurrentLawYear;
        in.rows = gatherRestructuringRows(c(), "2", 101, 1, in.cutOffDate, in.lawYear, rcontext);
        // The option changes the gathered rows in place, so it must follow the gathering, and
        // in.option must name the same option.
        applyOption(in.rows, option);
        in.option = option;
        // Fixed whatever TARIH is, and earlier than kNow, so the first instalment is already past
        // due when the undo runs.
        in.firstDate = QDate(2023, 7, 31);
        in.TARIH = TARIH;
        in.DUZ = "MEMUR";
        in.USRNO = 4;
        in.now = plan_fixture::kNow;
        in.context = rcontext;
        // The qualifier is needed: inside this class the bare name finds this method, which hides
        // the namespace's function.
        const RestructuringSaveResult saved = rescheduling::saveRestructuring(c(), in);
        EXPECT_EQ(saved.outcome, RestructuringOutcome::Saved);
        return saved.YFISNO;
    }

    // A schedule laid down by hand as the saves leave it: its voucher (5000 + number), one line
    // per instalment amount (HARNO 6000 + 10 × number + instalment), and its archive rows.
    void makeSchedule(bool plan, qint64 no, const QList<Archived>& archive, const QStringList& instalments,
                      const QDate& TARIH = QDate(2023, 5, 2))
    {
        Money total;
        // Each due date is counted from 30.06.2023 and not from the previous one, so a short month
        // does not shift the later ones: the ninth falls on 29.02.2024, the tenth on 30.03.2024.
        // Lines start unpaid, with THSFISNO 0.
        for (int i = 0; i < instalments.size(); ++i) {
            total += money(instalments[i]);
            c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                     "GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO, TEFE, KATS) VALUES "
                     "('2', :F, 101, 1, :H, '01', '2023', :D, :V, :T, 0, 0, 0, 0, 0, 0, :TK, :N, :YF, :YN, 0, 0, 0)",
                     {{"F", 5000 + no},
                      {"H", 6000 + 10 * no + i + 1},
                      {"D", i + 1},
                      {"V", QDate(2023, 6, 30).addMonths(i)},
                      {"T", money(instalments[i]).toVariant()},
                      {"TK", plan ? no : 0},
                      {"N", i + 1},
                      {"YF", plan ? 0 : no},
                      {"YN", plan ? 0 : i + 1}});
        }
        // The voucher follows its lines because it carries their sum, which keeps it balanced for
        // unbalancedVouchers. The schedule number goes into TAKFISNO for a plan and YFISNO for a
        // restructuring, with 0 in the other.
        c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, "
                 "TAKFISNO, YFISNO, IRSNO) VALUES ('2', :F, 101, 1, :TR, 'A', 'MEMUR', :A, :T, :K, 4, :TK, :YF, 0)",
                 {{"F", 5000 + no},
                  {"TR", TARIH},
                  {"A", plan ? QStringLiteral("TAKSİTLENDİRME") : QStringLiteral("7440 S.K. YAPILANDIRMA")},
                  {"T", total.toVariant()},
                  {"K", plan ? QString() : QStringLiteral("6")},
                  {"TK", plan ? no : 0},
                  {"YF", plan ? 0 : no}});
        // The archive is independent of the instalments: its amounts need not add up to theirs,
        // and an empty list leaves the schedule without archive rows. A restructuring's rows hold
        // NULL in TAKFISNO, not 0, so a condition TAKFISNO=0 does not match them.
        for (const Archived& a : archive)
            c().exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, THKTUR, THSDUR, VTAR, YIL, DONEM, "
                     "YHKOD, TUTAR, KDV, ILGNO, YFISNO, TAKFISNO, ACIK, IRSNO, ISLTUR, ISLTAR, TAKNO, ICRANO, EICRNO, "
                     "ETUTAR) VALUES ('2', 101, 1, :H, :F, :TR, '1', :SD, :V, '2022', 1, '01', :T, :K, 0, :YF, :TK, :A, "
                     ":I, :IT, '2023-05-02', 1, 0, 0, 0)",
                     {{"H", a.HARNO},
                      {"F", a.THKFISNO},
                      {"TR", a.THKTAR},
                      {"SD", a.THSDUR},
                      {"V", a.THKTAR.addDays(20)},
                      {"T", money(a.TUTAR).toVariant()},
                      {"K", money(a.KDV).toVariant()},
                      {"YF", plan ? 0 : no},
                      {"TK", plan ? QVariant(no) : QVariant(QMetaType(QMetaType::Int))},
                      {"A", a.ACIK},
                      {"I", a.IRSNO},
                      {"IT", plan ? QStringLiteral("2") : QStringLiteral("3")}});
    }

    UndoRow rowOf(ScheduleMember member, qint64 no, bool ticked = true)
    {
        // Date and amount are read from the tables, so the schedule must exist before this is
        // called, and a payment or undo made later is not reflected in the row.
        UndoRow r;
        r.member = member;
        r.TUR = "2";
        r.TEKSICNO = 101;
        r.MUKNO = 1;
        r.scheduleNo = no;
        const QString column = member == ScheduleMember::PlanList ? "TAKFISNO" : "YFISNO";
        r.TARIH = c().scalar("SELECT TARIH FROM TAHAK WHERE TUR='2' AND " + column + "=:N", {{"N", no}}).toDate();
        r.name = member == ScheduleMember::RestructuringTaxpayer ? "AHMET" : "AHMET YILMAZ";
        // With no extra condition the amount covers paid and unpaid lines alike.
        r.amount = linesTotal(column, no, "");
        r.accountTicked = ticked;
        // Only the list by law passes a law number; the other members leave it empty.
        r.CurrentLawNo = member == ScheduleMember::RestructuringByLaw ? law.CurrentLawNo : QString();
        return r;
    }

    Money linesTotal(const QString& column, qint64 no, const QString& extra)
    {
        // `extra` is appended straight after the parameter, so it must begin with a space, as in "
        // AND THSFISNO=0" for the unpaid part. Lines of equal amounts stay separate rows and are
        // each counted; no lines give zero.
        Money sum;
        for (const QString& v : rowsOf(c(), "SELECT TUTAR, KDV FROM THKTHS WHERE TUR='2' AND " + column + "=:N" + extra,
                                       {{"N", no}})) {
            const QStringList parts = v.split('|');
            sum += money(parts[0]) + money(parts[1]);
        }
        return sum;
    }

    // The lines of the schedule's instalments 1..k, in instalment order.
    QList<qint64> instalmentLines(bool plan, qint64 no, int k)
    {
        QList<qint64> lines;
        // Sorting by HARNO gives instalment order because makeSchedule numbers its lines upwards:
        // for schedule 3 and k = 2 the result is 6031, 6032. Paid lines are included, and a k past
        // the last instalment returns them all.
        const QString sql = plan ? "SELECT HARNO FROM THKTHS WHERE TUR='2' AND TAKFISNO=:N AND TAKNO<=:K ORDER BY HARNO"
                                 : "SELECT HARNO FROM THKTHS WHERE TUR='2' AND YFISNO=:N AND YTAKNO<=:K ORDER BY HARNO";
        for (const QString& h : rowsOf(c(), sql, {{"N", no}, {"K", k}})) lines << h.toLongLong();
        return lines;
    }

    // The desk collects the lines in cash through the collection save.
    collections::SaveResult pay(db::Connection& desk, const QList<qint64>& HARNOs)
    {
        collections::CollectionDraft d;
        d.isNew = true;
        d.MUKNO = 1;
        d.TEKSICNO = 101;
        d.TARIH = QDate(2024, 4, 10);
        // The text, TARIH and the time passed to the save must name the same day; 10:00 lies an
        // hour before the fixture's 11:00.
        d.dateText = "10/04/2024";
        d.ACIK = "EMLAK TAHSİLATI";
        d.DUZ = "VEZNEDAR";
        d.VEZNO = 3;
        d.SERI = "A";
        d.paymentIndex = 0;
        d.ODTUR = collections::paymentTypeLetter(0);
        for (qint64 H : HARNOs) {
            // Read through `desk` and not c(), so a test can pay over a second connection with the
            // lines as that connection sees them.
            auto q = desk.prepare("SELECT THKFISNO, VTAR, YIL, DONEM, YHKOD, TUTAR, KDV FROM THKTHS WHERE HARNO=:H");
            q.bind("H", H).exec();
            // A line this connection does not find is left out silently, so the draft can hold
            // fewer rows than asked for, or none.
            if (!q.next()) continue;
            collections::PickedRow r;
            // The line number doubles as the row's KAYNO, so it has to fit an int.
            r.KAYNO = int(H);
            r.HARNO = H;
            r.THKFISNO = q.value(0).toLongLong();
            r.VTAR = q.value(1).toDate();
            r.YIL = q.value(2).toString();
            r.DONEM = q.value(3).toInt();
            r.YHKOD = q.value(4).toString();
            r.TUTAR = Money::fromVariant(q.value(5));
            r.KDV = Money::fromVariant(q.value(6));
            d.picked << r;
        }
        // Fresh settings keep the login and law set up for the undo out of the collection.
        shell::GlobalSettings desksSettings;
        return collections::KAYITISLEMI(desk, desksSettings, d, QDateTime(QDate(2024, 4, 10), QTime(10, 0)));
    }
    collections::SaveResult pay(const QList<qint64>& HARNOs) { return pay(c(), HARNOs); }

    // Taxpayer 1's vouchers and every ledger line, the columns a restore must bring back; DUZ and
    // USRNO are the restorer's, ACIK only where `withText`.
    QStringList ledger(bool withText = true)
    {
        // Neither query has a WHERE, so a change to another taxpayer's rows shows up too. COALESCE
        // makes NULL and 0 read alike, so a restore may write either one.
        QStringList rows = rowsOf(
            c(), QString("SELECT TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, %1 TUTAR, THKTUR, COALESCE(IRSNO,0), "
                         "COALESCE(TAKFISNO,0), COALESCE(YFISNO,0), BKAYNO, FATNO FROM TAHAK ORDER BY THKFISNO, TUR")
                     .arg(withText ? "ACIK," : ""));
        rows << rowsOf(c(), "SELECT TUR, HARNO, THKFISNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                            "COALESCE(GEC,0), COALESCE(THSFISNO,0), COALESCE(MAKNO,0), COALESCE(BELGENO,0), "
                            "COALESCE(ILGNO,0), COALESCE(TAKFISNO,0), COALESCE(TAKNO,0), COALESCE(YFISNO,0), "
                            "COALESCE(YTAKNO,0), TEFE, KATS, COALESCE(ICRANO,0), COALESCE(EICRNO,0), "
                            "COALESCE(ETUTAR,0) FROM THKTHS ORDER BY HARNO, TUR");
        return rows;
    }
    QStringList archive()
    {
        // Takes every column, so a change to any field of an archived row shows in a comparison.
        return rowsOf(c(), "SELECT * FROM ESTHK ORDER BY HARNO, THKFISNO, YFISNO, TAKFISNO");
    }
    QStringList audit() { return rowsOf(c(), "SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM ORDER BY 1"); }
    QStringList payments() { return rowsOf(c(), "SELECT * FROM TAHSIL ORDER BY THSFISNO"); }
    // Everything an undo may change, as text.
    QStringList everything() { return ledger() + archive() + audit() + payments(); }

    int count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toInt(); }
    Money voucherTotal(qint64 THKFISNO)
    {
        // The total stored on the voucher itself; linesTotal adds up the lines instead.
        return Money::fromVariant(c().scalar("SELECT TUTAR FROM TAHAK WHERE THKFISNO=:F", {{"F", THKFISNO}}));
    }
    // Every voucher of taxpayer 1 carries exactly the sum of its lines.
    QStringList unbalancedVouchers()
    {
        QStringList bad;
        // The search starts from the vouchers: one without lines sums to zero and is listed unless
        // its total is zero, while a line without a voucher is not noticed.
        for (const QString& v : rowsOf(c(), "SELECT THKFISNO, TUTAR FROM TAHAK WHERE TUR='2' AND MUKNO=1")) {
            const QStringList parts = v.split('|');
            Money sum;
            for (const QString& l : rowsOf(c(), "SELECT TUTAR, KDV FROM THKTHS WHERE TUR='2' AND THKFISNO=:F",
                                           {{"F", parts[0].toLongLong()}})) {
                const QStringList a = l.split('|');
                sum += money(a[0]) + money(a[1]);
            }
            // Compared exactly, with no tolerance; a voucher of 300 whose lines hold 250 is listed
            // with both amounts.
            if (sum != money(parts[1])) bad << v + " lines " + sum.toPlain(4);
        }
        return bad;
    }


    shell::GlobalSettings settings;
    // Filled by chooseLaw in SetUp; its number is copied to settings.CurrentLawNo, and the two
    // must stay equal.
    rescheduling::LawInUse law;
    shell::ScriptedMessages messages;
};

} // namespace undo_fixture
