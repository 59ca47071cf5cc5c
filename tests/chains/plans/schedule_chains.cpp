/*
 * Runs random chains of clerk's work on a small tax ledger and states what has to hold between the
 * steps. scheduleChainsPlan hands the chain runner a world factory, a list of operations and a
 * list of invariants, and the world carries what they share: connections, rates, settings,
 * snapshots and findings. A step reads the present ledger, draws its choices, calls the
 * application's own guards and saves, and returns text, an idle or refused outcome, or throws
 * StepFailed. A schedule's save leaves its before and after picture in `saved`, which the undo
 * check and the line invariant compare with later. Undo and paging steps put what they find into
 * lists on the world, and the invariants empty those lists. The ledger has to be built and the
 * rates loaded before the two first schedules are saved, because those saves go through the same
 * functions as the steps.
 */
#include "plans/schedule_chains.h"

#include "accounting/accounting_fixture.h"
#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accruals/accrual_dispatch.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_offer.h"
#include "collections/collection_picking.h"
#include "collections/collection_save.h"
#include "collections/late_charge_moments.h"
#include "plans/money_chains.h"
#include "registry/renumbering.h"
#include "rescheduling/instalment_list.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_lists.h"
#include "rescheduling/restructuring_redating.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/schedule_undo.h"
#include "rescheduling/tfrmtaklst.h"
#include "rescheduling/tfrmyaplst.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/table_state.h"
#include "support/test_database.h"
#include "year/year_checks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

namespace chain_plans {

using namespace testing_support::chains;

// Constructor and destructor are defined here, below the includes, where the window and connection
// types the world owns are complete; a unique_ptr cannot destroy a type that is only declared.
ScheduleWorld::ScheduleWorld() = default;
ScheduleWorld::~ScheduleWorld() = default;

namespace {

// A day inside the 7440 restructuring window, before its last day for new ones: the debts of
// 2020 to 2022 fall under the law, those of 2023 only under an instalment plan once due.
const QDate kDay(2023, 5, 15);
// Charges, saves and undos are handed this one fixed moment instead of the wall clock, and it does
// not move on between steps. Late charges therefore come out the same on every replay of a chain.
const QDateTime kNow(kDay, QTime(11, 0));
const QString kYear = QStringLiteral("2023");

// The two keys the guards and saves ask for together. Initialisers such as {14, 104} rely on the
// order of the fields: MUKNO first, TEKSICNO second.
struct Taxpayer {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};

// One ledger line of the world: its voucher, its place and amounts.
struct Line {
    int THKFISNO;
    // Not the taxpayer number itself but his place from 1 to 5. buildLedger adds 10 for MUKNO and
    // 100 for TEKSICNO, so place 1 becomes taxpayer 11 of person 101.
    int MUKNO;
    int HARNO;
    const char* YHKOD;
    const char* YIL;
    int DONEM;
    const char* VTAR;
    double TUTAR;
    double KDV;
    int ICRANO = 0;
};

// Taxpayer 11 (person 101) owes 2021 and 2022 (a half kuruş among them), taxpayer 12 owes 2022 with a credit
// line on the cleaning account larger than its debt there (so that the cash option writes that
// account's instalment below zero) and two lines of 2023 already due, taxpayer 13 owes 2020
// (part of it under enforcement) and a line of 2023 not yet due; taxpayers 14 and 15 owe 2021
// and 2022, and the office has already given them a plan and a 7440 restructuring.
const Line kLines[] = {
    {3001, 1, 5001, "01", "2021", 1, "2021-05-31", 100, 0},
    {3001, 1, 5002, "05", "2021", 2, "2021-11-30", 50, 10},
    {3002, 1, 5003, "01", "2022", 1, "2022-05-31", 120.005, 0},
    {3002, 1, 5004, "01", "2022", 2, "2022-11-30", 120, 0},
    {3003, 2, 5101, "01", "2022", 1, "2022-05-31", 80, 0},
    {3003, 2, 5102, "05", "2022", 2, "2022-11-30", 12.25, 2.45},
    {3003, 2, 5103, "05", "2022", 2, "2022-11-30", -50, 0},
    {3004, 2, 5104, "01", "2023", 1, "2023-03-31", 60, 0},
    {3004, 2, 5105, "05", "2023", 1, "2023-03-31", 5, 1},
    {3005, 3, 5201, "01", "2020", 2, "2020-11-30", 200, 0},
    {3005, 3, 5202, "01", "2020", 2, "2020-11-30", 30, 0, 7},
    {3006, 3, 5203, "01", "2023", 1, "2023-05-31", 75, 0},
    {3007, 4, 5301, "01", "2021", 1, "2021-05-31", 90, 0},
    {3007, 4, 5302, "05", "2022", 1, "2022-05-31", 30, 6},
    {3008, 5, 5401, "01", "2022", 1, "2022-05-31", 150, 0},
    {3008, 5, 5402, "01", "2022", 2, "2022-11-30", 150, 0},
};

// Fills a fresh database: the rows go in under fixed keys, so a second call on the same one would
// meet its own numbers. Voucher headers are derived from kLines rather than typed, so a line added
// to the table changes its voucher's total and date by itself. A new place needs a new person in
// `persons` as well.
void buildLedger(db::Connection& c)
{
    // The account list is replaced, not added to, so the two codes used by kLines, 01 and 05, are
    // the whole of it. Code 05 alone carries KDV settings, which is why only its lines have a KDV
    // amount.
    c.exec("DELETE FROM HESKOD");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2','01','Bina Vergisi','120.05.01','E')");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDV,KDVOR,KDVHES,GEC) VALUES "
           "('2','05','Çevre Temizlik','120.05.05','E',20,'391.05','E')");
    const char* const persons[][3] = {{"101", "AHMET", "YILMAZ"}, {"102", "AYŞE", "ÇELİK"}, {"103", "MEHMET", "KAYA"},
                                      {"104", "FATMA", "ŞAHİN"},  {"105", "İSMAİL", "ÖZTÜRK"}};
    // The numbers have to agree with the offsets used for the lines below: index 0 is person 101
    // and taxpayer 11, index 4 is person 105 and taxpayer 15.
    for (int i = 0; i < 5; ++i) {
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', :A, :N)",
               {{"S", persons[i][0]}, {"A", persons[i][1]}, {"N", persons[i][2]}});
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')",
               {{"M", 11 + i}, {"S", persons[i][0]}});
    }
    // Gathered while the lines go in and used for the TAHAK rows afterwards, keyed by THKFISNO.
    // For voucher 3003 the total is 80 + 14.70 - 50 = 44.70, its credit line included.
    QMap<int, double> totals;
    QMap<int, int> owners;
    QMap<int, int> years;
    for (const Line& l : kLines) {
        // A voucher takes the earliest year among its lines. Voucher 3007 has a line of 2021 and
        // one of 2022, so it is dated 10 January 2021, before either of them falls due.
        years[l.THKFISNO] = years.contains(l.THKFISNO) ? std::min(years[l.THKFISNO], QString(l.YIL).toInt())
                                                       : QString(l.YIL).toInt();
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
               " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO, EICRNO, ETUTAR) VALUES ('2',"
               " :F, :S, :M, :H, :Y, :YIL, :D, :V, :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, :IC, 0, 0)",
               {{"F", l.THKFISNO}, {"S", 100 + l.MUKNO}, {"M", 10 + l.MUKNO}, {"H", l.HARNO}, {"Y", l.YHKOD},
                {"YIL", l.YIL}, {"D", l.DONEM}, {"V", QDate::fromString(l.VTAR, Qt::ISODate)}, {"T", l.TUTAR},
                {"K", l.KDV}, {"IC", l.ICRANO}});
        totals[l.THKFISNO] += l.TUTAR + l.KDV;
        owners[l.THKFISNO] = l.MUKNO;
    }
    // The headers come after the lines because amount, owner and date are known only once all
    // lines of a voucher are read. Their amount equals the sum of TUTAR and KDV of the lines, 160
    // for voucher 3001.
    for (auto it = totals.constBegin(); it != totals.constEnd(); ++it)
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, IRSNO)"
               " VALUES ('2', :F, :S, :M, :D, :SD, 'MEMUR', :A, :T, '1', 0)",
               {{"F", it.key()}, {"S", 100 + owners[it.key()]}, {"M", 10 + owners[it.key()]},
                {"D", QDate(years[it.key()], 1, 10)},
                {"SD", it.key() == 3001 ? QStringLiteral("T") : QStringLiteral("A")},
                {"A", QStringLiteral("FİŞ %1").arg(it.key())}, {"T", it.value()}});
    // One rate from the start of 2020 covers the oldest debt of the world, due on 2020-11-30. The
    // world reloads its rate table after this insert; loaded earlier, it would not hold the row.
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2)");
    // A fresh database may or may not hold a TANIM row already, so the rate is inserted or updated
    // accordingly and a second row is avoided.
    if (c.scalar("SELECT COUNT(*) FROM TANIM").toInt() == 0) c.exec("INSERT INTO TANIM (TECFAIZ) VALUES (18.3)");
    else c.exec("UPDATE TANIM SET TECFAIZ=18.3");
    // The counters are moved past the numbers typed above, or a later save would draw one already
    // taken: vouchers end at 3008 and the counter stands at 6000, lines end at 5402 and the
    // counter stands at 9000.
    for (const auto& [name, value] : {std::pair{"THKFISNO", 6000}, std::pair{"HARNO", 9000}, std::pair{"TAKFISNO", 70},
                                      std::pair{"YFISNO", 40}, std::pair{"MAKNO", 4500}})
        c.exec(c.dialect().setGeneratorStatement(QLatin1String(name), value));
}

// --- what the screens read ---

QList<Taxpayer> taxpayers(db::Connection& c)
{
    QList<Taxpayer> out;
    // Taxpayers without a line are left out, so a step does not land on someone with an empty
    // ledger. The order matters to the draws: pick chooses by position, and an unordered result
    // could give another taxpayer for the same seed.
    auto q = c.prepare("SELECT MUKNO, TEKSICNO FROM MUKELLEF WHERE EXISTS (SELECT 1 FROM THKTHS H WHERE "
                       "H.MUKNO=MUKELLEF.MUKNO) ORDER BY MUKNO");
    q.exec();
    while (q.next()) out << Taxpayer{q.value(0).toLongLong(), q.value(1).toLongLong()};
    return out;
}

// In SQL a NULL first or last name makes the whole joined name NULL, which reads as an empty
// string here.
QString personName(db::Connection& c, qint64 TEKSICNO)
{
    return c.scalar("SELECT TRIM(ADI)||' '||TRIM(SOYADI) FROM SICIL WHERE TEKSICNO=:S", {{"S", TEKSICNO}}).toString();
}

// The taxpayer's ledger as text: his lines and his vouchers, the columns an undo must give back
// (a number stored empty or 0 reads as 0; the vouchers' issuer and user are the undoer's).
QString ledgerText(db::Connection& c, qint64 MUKNO)
{
    QStringList rows;
    // The ORDER BY is what makes two texts comparable: the same rows read in another order would
    // look like a change. COALESCE does the same for a number stored as NULL before and 0
    // afterwards.
    auto lines = c.prepare(
        "SELECT TUR, THKFISNO, TEKSICNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, COALESCE(KDV,0), COALESCE(GEC,0), "
        "COALESCE(THSFISNO,0), COALESCE(MAKNO,0), COALESCE(BELGENO,0), COALESCE(ILGNO,0), COALESCE(TAKFISNO,0), "
        "COALESCE(TAKNO,0), COALESCE(YFISNO,0), COALESCE(YTAKNO,0), COALESCE(ICRANO,0), COALESCE(EICRNO,0), "
        "COALESCE(ETUTAR,0), COALESCE(TEFE,0), COALESCE(KATS,0) FROM THKTHS WHERE MUKNO=:M ORDER BY TUR, THKFISNO, "
        "HARNO");
    lines.bind("M", MUKNO).exec();
    while (lines.next()) {
        QStringList cells;
        // The positions follow the SELECT above, 24 columns counted from 0, so a column added or
        // moved there has to be followed here. TUTAR and KDV go through Money to four decimals,
        // enough to show the half kuruş of 120.005.
        for (int i = 0; i < 24; ++i)
            cells << (i >= 8 && i <= 11 ? Money::fromVariant(lines.value(i)).toPlain(4)
                                        : lines.value(i).toString().trimmed());
        rows << "line " + cells.join('|');
    }
    // IRSNO is among the columns, so a voucher sent to accounting changes this text.
    // checkGivenBack then sees that the taxpayer's ledger moved on after the save and draws no
    // conclusion.
    auto vouchers =
        c.prepare("SELECT TUR, THKFISNO, TEKSICNO, TARIH, THSDUR, TUTAR, THKTUR, COALESCE(IRSNO,0), "
                  "COALESCE(TAKFISNO,0), COALESCE(YFISNO,0) FROM TAHAK WHERE MUKNO=:M ORDER BY TUR, THKFISNO");
    vouchers.bind("M", MUKNO).exec();
    while (vouchers.next()) {
        QStringList cells;
        for (int i = 0; i < 10; ++i)
            cells << (i == 5 ? Money::fromVariant(vouchers.value(i)).toPlain(4)
                             : vouchers.value(i).toString().trimmed());
        rows << "voucher " + cells.join('|');
    }
    // One row per text line, each starting with "line" or "voucher"; checkGivenBack splits on the
    // line break to name the rows that differ.
    return rows.join('\n');
}

// A schedule of the ledger: a plan's or a restructuring's voucher.
struct Schedule {
    bool plan = true;
    qint64 number = 0;   // TAKFISNO or YFISNO
    Taxpayer taxpayer;
    QDate TARIH;
    // Plans and restructurings are numbered by two separate counters that can reach the same
    // value, so the letter keeps plan 75 (P75) apart from restructuring 75 (R75) in `saved`.
    QString key() const { return (plan ? QStringLiteral("P") : QStringLiteral("R")) + QString::number(number); }
};

// A schedule is found through its voucher: a TAHAK row with a plan or restructuring number above
// zero. Once an undo removes that voucher, the schedule drops out of the draws and of
// schedulesKeepTheirLines. The order by THKFISNO keeps the draws repeatable.
QList<Schedule> schedules(db::Connection& c)
{
    QList<Schedule> out;
    auto q = c.prepare("SELECT COALESCE(TAKFISNO,0), COALESCE(YFISNO,0), MUKNO, TEKSICNO, TARIH FROM TAHAK WHERE "
                       "TUR='2' AND (TAKFISNO>0 OR YFISNO>0) ORDER BY THKFISNO");
    q.exec();
    while (q.next()) {
        // The kind decides which of the first two columns holds the number; a voucher with a
        // TAKFISNO counts as a plan whatever its YFISNO says.
        const bool plan = q.value(0).toLongLong() > 0;
        out << Schedule{plan, q.value(plan ? 0 : 1).toLongLong(), {q.value(2).toLongLong(), q.value(3).toLongLong()},
                        q.value(4).toDate()};
    }
    return out;
}

// What a schedule's lines carry: a plan's principal (TUTAR + KDV less its charge and deferral
// parts), a restructuring's total; its line count; its archived line count.
struct Carried {
    Money carried;
    int lines = 0;
    int archived = 0;
};

// Takes three figures that payments leave as they are. For a plan line of TUTAR 100, KDV 10, TEFE
// 3 and KATS 2 it counts 105, the debt without what the plan added; the same line in a
// restructuring would count 110. Both line counts go by the same number column, once on the ledger
// and once in ESTHK.
Carried carriedBy(db::Connection& c, const Schedule& s)
{
    const QString column = s.plan ? QStringLiteral("TAKFISNO") : QStringLiteral("YFISNO");
    const QString amount = s.plan ? QStringLiteral("TUTAR+COALESCE(KDV,0)-COALESCE(TEFE,0)-COALESCE(KATS,0)")
                                  : QStringLiteral("TUTAR+COALESCE(KDV,0)");
    Carried out;
    out.carried = Money::fromVariant(
        c.scalar("SELECT SUM(" + amount + ") FROM THKTHS WHERE TUR='2' AND " + column + "=:N", {{"N", s.number}}));
    out.lines = c.scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND " + column + "=:N", {{"N", s.number}}).toInt();
    out.archived =
        c.scalar("SELECT COUNT(*) FROM ESTHK WHERE TUR='2' AND " + column + "=:N", {{"N", s.number}}).toInt();
    return out;
}

// Keeps what a save left, for the invariants and the undo's check.
void keepSaved(ScheduleWorld& w, const Schedule& s, const QString& before)
{
    // Called after a successful save, with `before` read just ahead of it. It reads through desk
    // A's connection even when desk B made the save, so what it keeps is what was committed. The
    // values are listed in the order of the fields of `saved`: taxpayer, before, after, carried
    // sum, lines, archived lines.
    const Carried carried = carriedBy(*w.main, s);
    w.saved.insert(s.key(), {s.taxpayer.MUKNO, before, ledgerText(*w.main, s.taxpayer.MUKNO), carried.carried,
                             carried.lines, carried.archived});
}

// --- the instalment plan (the plan screen's F5 after "Taksitlendir") ---

rescheduling::ChargeContext planCharges(ScheduleWorld& w)
{
    // The context holds a pointer to the world's rate table, not a copy, so it is made anew for
    // each use and must not outlive the world.
    rescheduling::ChargeContext context;
    context.rates = &w.rates;
    context.settings = w.settings.calculationSettings();
    context.now = kNow;
    return context;
}

// The plan screen as the clerk works it on `desk`: the list's guards ("F2-Taksit Ekle"), the lines
// due by today gathered with their charges, the count, first date and options drawn, the plan
// built and saved. `afterArchive` runs inside the save's unit.
Outcome planFor(ScheduleWorld& w, Draw& draw, db::Connection& desk, const Taxpayer& t,
                const std::function<void()>& afterArchive = {})
{
    const QString what = QStringLiteral("plan of taxpayer %1").arg(t.MUKNO);
    const QString guard = rescheduling::newPlanGuardMessage(desk, QStringLiteral("2"), t.TEKSICNO, t.MUKNO);
    // No debt means there was nothing to do, so the step is idle. Any other guard text is the
    // application saying no to a real request, and is reported as a refusal with its message.
    if (guard == rescheduling::kNoDebt) return idle(what + ": " + guard);
    if (!guard.isEmpty()) return refused(what + ": " + guard, guard);
    rescheduling::PlanSaveInput in;
    in.TEKSICNO = t.TEKSICNO;
    in.MUKNO = t.MUKNO;
    // A generator value is not given back by an early return or a rollback, so plan numbers may
    // have gaps after an idle or refused step. Nothing here may count on them being consecutive.
    in.TAKFISNO = desk.nextGeneratorValue(QStringLiteral("TAKFISNO"));
    // Values in a braced initialiser are evaluated from left to right, so these two draws keep
    // their order and a seed replays the same options. The same pair as function arguments would
    // have no fixed order.
    in.options = rescheduling::PlanOptions{draw.chance(50), draw.chance(50)};
    in.lines = rescheduling::gatherOpenLines(desk, in.TUR, t.TEKSICNO, t.MUKNO, planCharges(w));
    if (in.lines.isEmpty()) return idle(what + ": nothing due by today");
    in.accounts = rescheduling::accountRows(in.lines, rescheduling::kDeferralRate, draw.chance(50));
    // below(6) gives 0 to 5, so a plan has one to six instalments. The first falls thirty days
    // after the chain's day, on 14 June 2023.
    in.N = 1 + draw.below(6);
    in.firstDate = kDay.addDays(30);
    const rescheduling::PlanResult plan =
        rescheduling::buildPlan(in.accounts, {}, in.options, QString::number(in.N), in.firstDate);
    if (!plan.built()) return refused(what + ": " + plan.message, plan.message);
    in.TARIH = kDay;
    in.DUZ = QStringLiteral("MEMUR");
    in.USRNO = w.settings.LoggedInUserNo;
    in.today = kDay;
    in.afterArchive = afterArchive;
    // The screen's second guard compares what is owed with what the built plan adds up to, before
    // anything is written. A plan whose rows lost or gained money to rounding would be stopped
    // here.
    const QString guardF5 = rescheduling::saveGuardMessage(rescheduling::debtTotals(in.accounts),
                                                           rescheduling::planTotals(plan.rows), in.TARIH);
    if (!guardF5.isEmpty()) return refused(what + ": " + guardF5, guardF5);
    // Read after the guards and directly before the save, so that the save is the only change this
    // step makes between the two pictures. A deletion of the plan is later measured against this
    // text.
    const QString before = ledgerText(desk, t.MUKNO);
    // LinesChanged is the save's answer when the debt it finds is no longer the one gathered
    // above. That is a refusal and not a failure, and nothing is kept in `saved` for it.
    const rescheduling::SaveResult r = rescheduling::KAYITISLEMI(desk, in);
    if (r.outcome == rescheduling::SaveOutcome::LinesChanged)
        return refused(what + ": " + rescheduling::kDebtChanged, rescheduling::kDebtChanged);
    keepSaved(w, Schedule{true, in.TAKFISNO, t, kDay}, before);
    return QStringLiteral("%1 over %2 lines in %3 (deferral %4, charge %5): voucher %6, plan %7")
        .arg(what)
        .arg(in.lines.size())
        .arg(in.N)
        .arg(in.options.deferral)
        .arg(in.options.charge)
        .arg(r.THKFISNO)
        .arg(in.TAKFISNO);
}

// Draws the taxpayer from the ledger as the given desk sees it, so that the same step serves desk
// A, desk B and the killed saves.
Outcome planOn(ScheduleWorld& w, Draw& draw, db::Connection& desk, const std::function<void()>& afterArchive = {})
{
    const QList<Taxpayer> list = taxpayers(desk);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    return planFor(w, draw, desk, draw.pick(list), afterArchive);
}

Outcome planInstalments(ScheduleWorld& w, Draw& draw)
{
    return planOn(w, draw, *w.main);
}

// --- the restructuring (the restructuring screen's F5 under 7440) ---

rescheduling::RestructuringContext restructuringCharges(ScheduleWorld& w)
{
    rescheduling::RestructuringContext context;
    context.rates = &w.rates;
    context.settings = w.settings.calculationSettings();
    context.now = kNow;
    return context;
}

// "Yeni İşlem (F2)" of the list by law, then the screen's option (cash now and then) and F5.
Outcome restructureFor(ScheduleWorld& w, Draw& draw, db::Connection& desk, const Taxpayer& t,
                       const std::function<void()>& afterArchive = {})
{
    // Entry 0 is the law the whole chain works under. restructuringFilter asks for the same entry,
    // and the two have to stay alike, or the list window would show another law's restructurings
    // than the ones saved here.
    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    const QString what = QStringLiteral("7440 restructuring of taxpayer %1").arg(t.MUKNO);
    const rescheduling::NewRestructuringSums sums = rescheduling::newRestructuringSums(
        desk, QStringLiteral("2"), t.TEKSICNO, t.MUKNO, law.CurrentLawYear, law.CurrentLawCutOffDate);
    // Written as "not above zero" so that a credit balance is idle as well as a zero one. Debts
    // after the law's cut-off do not help: a taxpayer left with those alone has nothing to
    // restructure.
    if (!(sums.coveredDebt > Money()))
        return idle(what + ": " + rescheduling::newRestructuringTexts(false).noDebt);
    rescheduling::RestructuringSaveInput in;
    in.TEKSICNO = t.TEKSICNO;
    in.MUKNO = t.MUKNO;
    in.lawNo = law.CurrentLawNo;
    in.cutOffDate = law.CurrentLawCutOffDate;
    in.lawYear = law.CurrentLawYear;
    in.context = restructuringCharges(w);
    in.now = kNow;
    in.rows = rescheduling::gatherRestructuringRows(desk, in.TUR, t.TEKSICNO, t.MUKNO, in.cutOffDate, in.lawYear,
                                                    in.context);
    rescheduling::sortForList(in.rows);
    // The cash option is drawn on purpose in four of ten cases, since it is the one that can write
    // an instalment below zero. Otherwise the index runs from 1 to the last one: with five
    // options, below(4) gives 0 to 3 and the index 1 to 4.
    in.option = draw.chance(40) ? rescheduling::kCashOption
                                : 1 + draw.below(int(rescheduling::paymentOptions().size()) - 1);
    // The option has to be applied before the guard and the save, which both work from the rows it
    // has filled.
    rescheduling::applyOption(in.rows, in.option);
    const QString guard = rescheduling::restructuringSaveGuard(in.rows);
    if (!guard.isEmpty()) return refused(what + ": " + guard, guard);
    in.firstDate = *rescheduling::firstDueDate(QStringLiteral("31"), QString::number(law.CurrentLawFirstMonth),
                                               QString::number(law.CurrentLawYear));
    in.TARIH = kDay;
    in.DUZ = QStringLiteral("MEMUR");
    in.USRNO = w.settings.LoggedInUserNo;
    in.STBILGI = personName(desk, t.TEKSICNO);
    in.STABNO = QString::number(t.MUKNO);
    in.ETAR = kDay.toString(QStringLiteral("dd.MM.yyyy"));
    in.settings = &w.settings;
    in.afterArchive = afterArchive;
    // As in planFor, the picture is taken after the guard and directly before the save, for the
    // check a later deletion makes.
    const QString before = ledgerText(desk, t.MUKNO);
    const rescheduling::RestructuringSaveResult r = rescheduling::saveRestructuring(desk, in);
    if (r.outcome == rescheduling::RestructuringOutcome::LinesChanged) {
        const QString said = rescheduling::restructuringChangedMessage(r);
        return refused(what + ": " + said, said);
    }
    keepSaved(w, Schedule{false, r.YFISNO, t, kDay}, before);
    // At most four amounts go into the step's text, enough to see how the option split the total
    // without a long instalment list burying the rest of the line.
    QStringList amounts;
    auto q = desk.prepare("SELECT TUTAR FROM THKTHS WHERE TUR='2' AND YFISNO=:Y ORDER BY YTAKNO, HARNO");
    q.bind("Y", r.YFISNO).exec();
    while (q.next() && amounts.size() < 4) amounts << Money::fromVariant(q.value(0)).toPlain(2);
    return QStringLiteral("%1 over %2 rows, option %3: voucher %4, restructuring %5 of %6 (lines %7...)")
        .arg(what)
        .arg(in.rows.size())
        .arg(rescheduling::paymentOptions().at(in.option).item)
        .arg(r.THKFISNO)
        .arg(r.YFISNO)
        .arg(r.total.toPlain(2), amounts.join(' '));
}

Outcome restructureOn(ScheduleWorld& w, Draw& draw, db::Connection& desk,
                      const std::function<void()>& afterArchive = {})
{
    const QList<Taxpayer> list = taxpayers(desk);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    return restructureFor(w, draw, desk, draw.pick(list), afterArchive);
}

Outcome restructure(ScheduleWorld& w, Draw& draw)
{
    return restructureOn(w, draw, *w.main);
}

// --- payments at the desk ---

collections::ChargeContext deskCharges(ScheduleWorld& w)
{
    // The clock is a function here, as the cashier's screen asks for the time when it needs it; it
    // answers kNow, so the charge on a picked row agrees with the moment given to the save. Left
    // on the real clock, the charges would grow from one day's run to the next.
    collections::ChargeContext context;
    context.rates = w.rates;
    context.settings = w.settings.calculationSettings();
    context.clock = [] { return kNow; };
    context.chargeAtPicking = true;
    return context;
}

// The collection screen's voucher of the day for a taxpayer, in cash until the cashier chooses.
collections::CollectionDraft cashDraft(const Taxpayer& t)
{
    // A draft without picked rows, totals or document number; the caller adds the rows and totals
    // before saving. pay() also redraws the payment type and numbers the document where the type
    // asks for it, while payFirstInstalment keeps cash.
    collections::CollectionDraft d;
    d.MUKNO = t.MUKNO;
    d.TEKSICNO = t.TEKSICNO;
    d.TARIH = kDay;
    d.dateText = kDay.toString(QStringLiteral("dd/MM/yyyy"));
    d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    d.DUZ = QStringLiteral("VEZNEDAR");
    d.VEZNO = 1;
    d.SERI = QStringLiteral("A");
    d.ODTUR = QStringLiteral("N");
    d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
    return d;
}

// The collection screen: the taxpayer's offer (his instalments and restructured lines among it),
// some rows picked (or, `all`, "Tümünü Aktar" from the first row), a payment type, F5.
Outcome pay(ScheduleWorld& w, Draw& draw, bool all)
{
    const QList<Taxpayer> list = taxpayers(*w.main);
    if (list.isEmpty()) return idle(QStringLiteral("no taxpayer"));
    const Taxpayer t = draw.pick(list);
    const collections::ChargeContext charges = deskCharges(w);
    collections::CollectionWorkspace desk;
    // The offer is read anew for each step, so instalments written by an earlier step, and lines
    // paid since, are already taken into account.
    desk.reset(collections::readOffer(*w.main, t.MUKNO, t.TEKSICNO, charges,
                                      collections::accountNames(collections::accountItems(*w.main))));
    if (desk.offer().isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing").arg(t.MUKNO));
    if (all) {
        // The cashier stands on a row the taxpayer owes (on a credit "Tümünü Aktar" takes nothing).
        QList<int> owed;
        // Taxpayer 12 shows why: his cleaning account has a credit of 50, and standing on that row
        // would pick nothing. The starting row is therefore drawn among those above zero, and with
        // none the step is idle.
        for (const collections::OfferRow& row : desk.offer())
            if (row.amount() > Money()) owed << row.KAYNO;
        if (owed.isEmpty()) return idle(QStringLiteral("taxpayer %1 owes nothing but credits").arg(t.MUKNO));
        desk.pickAll(draw.pick(owed), {}, kDay, charges);
    } else {
        // Each row has an even chance, so a payment may take a credit along or leave gaps between
        // instalments. When no row came up, one is drawn below so that the voucher is not saved
        // empty.
        for (const collections::OfferRow& row : desk.offer())
            if (draw.chance(50)) desk.pick(row.KAYNO, kDay, charges);
        if (desk.picked().isEmpty()) desk.pick(draw.pick(desk.offer()).KAYNO, kDay, charges);
    }
    // One letter per payment type, drawn by position; the index is looked up from the letter
    // afterwards, so the draft's two fields cannot disagree.
    static const QString kTypes = QStringLiteral("NBMKTPD");
    collections::CollectionDraft d = cashDraft(t);
    d.ODTUR = QString(kTypes.at(draw.below(int(kTypes.size()))));
    d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
    // Types that do not keep the receipt number get a document number of their own, counted up on
    // the world so that two payments of one chain do not share it.
    if (!collections::keepsReceiptNumber(d.ODTUR)) d.numberText = QString::number(w.nextDocument++);
    d.picked = desk.picked();
    d.totals = desk.pickedTotals();
    const collections::SaveResult r = collections::KAYITISLEMI(*w.main, w.settings, d, kNow);
    const QString what = QStringLiteral("taxpayer %1 pays %2 lines of %3 by %4")
                             .arg(t.MUKNO)
                             .arg(d.picked.size())
                             .arg(d.totals.total.toPlain(2), d.ODTUR);
    // Three ends are kept apart: a failed save breaks the chain, a save that was turned down is a
    // refusal with the cashier's message, and anything else is a voucher.
    if (r.outcome == collections::SaveOutcome::Failed) throw StepFailed(what + ": the save failed: " + r.error);
    if (!r.saved()) return refused(what + ": " + collections::saveMessage(r), collections::saveMessage(r));
    return what + QStringLiteral(": voucher %1 number %2").arg(r.THSFISNO).arg(r.number);
}

struct Payment {
    qint64 THSFISNO = 0;
    Taxpayer taxpayer;
    qint64 MAKNO = 0;
    Money TUTAR;
    QString VEZ;
    QString THSTUR;
    qint64 IRSNO = 0;
};

// Vouchers of another THSTUR are left out, so undoPayment works on these alone. Ordered by number
// for the sake of repeatable draws.
QList<Payment> payments(db::Connection& c)
{
    QList<Payment> out;
    auto q = c.prepare("SELECT THSFISNO, MUKNO, TEKSICNO, MAKNO, TUTAR, VEZ, THSTUR, COALESCE(IRSNO,0) FROM TAHSIL "
                       "WHERE TUR='2' AND THSTUR='N' ORDER BY THSFISNO");
    q.exec();
    while (q.next())
        out << Payment{q.value(0).toLongLong(), {q.value(1).toLongLong(), q.value(2).toLongLong()},
                       q.value(3).toLongLong(), Money::fromVariant(q.value(4)), q.value(5).toString().trimmed(),
                       q.value(6).toString().trimmed(), q.value(7).toLongLong()};
    return out;
}

// The collection list's "F10-Sil" or "İptal" of a voucher, asked and confirmed.
Outcome undoPayment(ScheduleWorld& w, Draw& draw, bool cancel)
{
    const QList<Payment> list = payments(*w.main);
    if (list.isEmpty()) return idle(QStringLiteral("no payment"));
    const Payment p = draw.pick(list);
    collections::UndoRequest u;
    u.TEKSICNO = p.taxpayer.TEKSICNO;
    u.MUKNO = p.taxpayer.MUKNO;
    u.THSFISNO = p.THSFISNO;
    u.MAKNO = p.MAKNO;
    // The payments of a chain are dated kDay by cashDraft, so the day is given here without
    // reading it from the voucher.
    u.TARIH = kDay;
    u.TUTAR = p.TUTAR;
    u.VEZ = p.VEZ;
    u.THSTUR = p.THSTUR;
    u.place = collections::UndoPlace::List;
    // The answer to the question about a voucher already sent to accounting is given in advance.
    // Payments sent by "send the day's collections" can thus reach the check and the undo instead
    // of stopping at the question.
    u.transferredAcknowledged = true;
    const QString what = QStringLiteral("%1 of payment %2").arg(cancel ? "cancellation" : "deletion").arg(p.THSFISNO);
    // The check comes first and may end the step with its own message, as on the screen. The run
    // below still has its own say, since its outcome can be a refusal too.
    const collections::UndoCheck check = cancel ? collections::checkCancellation(*w.main, w.settings, u)
                                                : collections::checkDeletion(*w.main, w.settings, u);
    if (!check.mayGoOn()) return refused(what + ": " + check.message, check.message);
    // Deletion and cancellation return different types; outcome and message are lifted out of both
    // so that the endings are judged once.
    collections::UndoOutcome outcome;
    QString message;
    if (cancel) {
        const collections::UndoResult r = collections::runCancellation(*w.main, w.settings, u, kNow);
        outcome = r.outcome;
        message = r.message;
    } else {
        const collections::DeletionResult r = collections::runDeletion(*w.main, w.settings, u, kNow);
        outcome = r.outcome;
        message = r.message;
    }
    if (outcome == collections::UndoOutcome::Failed) throw StepFailed(what + " failed: " + message);
    if (outcome != collections::UndoOutcome::Done) return refused(what + ": " + message, message);
    return what + ": done";
}

// --- undoing a schedule (the three lists' "Sil (F10)", "İptal" and the conversion) ---

// The list row a command works on: a plan of the instalment list, a restructuring of the list by
// law or of the taxpayer-centred screen.
rescheduling::UndoRow undoRowOf(db::Connection& c, const Schedule& s, Draw& draw)
{
    // The chance is drawn for a restructuring alone: a plan has a single list it can be undone
    // from and uses up no draw. Adding a draw for plans would change what existing seeds replay.
    rescheduling::UndoRow r;
    r.member = s.plan              ? rescheduling::ScheduleMember::PlanList
               : draw.chance(50)   ? rescheduling::ScheduleMember::RestructuringByLaw
                                   : rescheduling::ScheduleMember::RestructuringTaxpayer;
    r.TUR = QStringLiteral("2");
    r.TEKSICNO = s.taxpayer.TEKSICNO;
    r.MUKNO = s.taxpayer.MUKNO;
    r.scheduleNo = s.number;
    r.TARIH = s.TARIH;
    r.name = personName(c, s.taxpayer.TEKSICNO);
    // The amount as the list shows it, with charge and deferral parts left in, so for a plan it
    // can be higher than the principal carriedBy works out.
    r.amount = Money::fromVariant(
        c.scalar(QStringLiteral("SELECT SUM(TUTAR+COALESCE(KDV,0)) FROM THKTHS WHERE TUR='2' AND %1=:N")
                     .arg(s.plan ? "TAKFISNO" : "YFISNO"),
                 {{"N", s.number}}));
    r.accountTicked = true;
    // The law number belongs to the list by law; a row from the other two lists goes without it.
    if (r.member == rescheduling::ScheduleMember::RestructuringByLaw) r.CurrentLawNo = QStringLiteral("7440");
    return r;
}

// An engine run as its command ends: done, refused saying why, or a failure the chain reports.
Outcome undoOutcome(const QString& what, const rescheduling::UndoRun& run)
{
    // Refused by the application and declined at its question both leave the step as a refusal.
    // Failed leaves the switch and is thrown below with the engine's error, because a chain must
    // not go on as if the undo had merely been turned down.
    switch (run.result.outcome) {
    case rescheduling::UndoOutcome::Done: return what + ": done";
    case rescheduling::UndoOutcome::Refused:
    case rescheduling::UndoOutcome::Declined: return refused(what + ": " + run.text, run.text);
    case rescheduling::UndoOutcome::Failed: break;
    }
    throw StepFailed(what + " failed: " + run.text + " (" + run.result.error + ")");
}

// The deletion gave back the rows as they were before the schedule, when nothing else of its
// taxpayer changed since its save.
void checkGivenBack(ScheduleWorld& w, db::Connection& desk, const Schedule& s, const QString& beforeUndo)
{
    // Three cases end the check without a verdict: the schedule was not saved in this chain, its
    // taxpayer has another number since, by renumbering or merging, or his ledger differs from
    // what the save left. A single paid instalment changes a line's THSFISNO, which is enough for
    // the last. What remains is a save followed directly by its deletion, where the two pictures
    // must be equal.
    const auto saved = w.saved.constFind(s.key());
    if (saved == w.saved.constEnd() || saved->MUKNO != s.taxpayer.MUKNO || saved->after != beforeUndo) return;
    const QString now = ledgerText(desk, s.taxpayer.MUKNO);
    if (now == saved->before) return;
    // Whole ledgers would be too long to read in a finding, so it names only rows missing from one
    // side. A row with one changed column appears twice, once as lost and once as added.
    const QStringList was = saved->before.split('\n'), is = now.split('\n');
    QStringList lost, added;
    for (const QString& row : was)
        if (!is.contains(row)) lost << row;
    for (const QString& row : is)
        if (!was.contains(row)) added << row;
    // Kept on the world instead of thrown: the deletion itself went through, and the invariant for
    // undos reports the finding after the step.
    w.undoFindings << QStringLiteral(
                          "the deletion of %1 did not give back the rows as they were before it; before: %2; "
                          "after: %3")
                          .arg(s.key(), lost.join(" / "), added.join(" / "));
}

Outcome deleteScheduleOn(ScheduleWorld& w, Draw& draw, db::Connection& desk,
                         const std::function<void(rescheduling::UndoStep)>& hook = {})
{
    const QList<Schedule> list = schedules(desk);
    if (list.isEmpty()) return idle(QStringLiteral("no schedule"));
    const Schedule s = draw.pick(list);
    const rescheduling::UndoRow row = undoRowOf(desk, s, draw);
    const QString what = QStringLiteral("deletion of %1").arg(s.key());
    if (const auto stop = rescheduling::undoRefusal(row)) return undoOutcome(what, *stop);
    // Read before the run, since checkGivenBack needs the ledger as the deletion found it to tell
    // whether anything changed since the save.
    const QString before = ledgerText(desk, s.taxpayer.MUKNO);
    // The hook travels in the context and is called at each stage the engine reports; killedInUndo
    // uses it to stop desk B at a chosen one. Ordinary steps leave it empty.
    const rescheduling::UndoContext context{desk, w.settings, kNow, hook};
    const rescheduling::UndoRun run = rescheduling::runScheduleDeletion(context, row);
    if (run.offerConversion) {
        // No archive to put back: the command offers the conversion, and the clerk says Yes.
        return undoOutcome(what + ": " + run.text + "; converted",
                           rescheduling::runScheduleConversion(context, row, nullptr));
    }
    // A conversion returns above and does not come here: it makes a new voucher of what is unpaid
    // and gives no archived rows back, so the comparison would not apply.
    if (run.result.outcome == rescheduling::UndoOutcome::Done) checkGivenBack(w, desk, s, before);
    return undoOutcome(what, run);
}

Outcome deleteSchedule(ScheduleWorld& w, Draw& draw)
{
    return deleteScheduleOn(w, draw, *w.main);
}

// "Taksil İptali" / "Yapılandırma İptali": the choice of method on what was paid, its question
// answered Yes, the cancellation against the payments or the conversion.
int paidLines(db::Connection& c, const Schedule& s);

// A schedule with a paid instalment, as the clerk cancels one, now and then any schedule.
QList<Schedule> partlyPaid(db::Connection& c, Draw& draw)
{
    // One draw in five takes the whole list, so that schedules with nothing paid meet the
    // cancellation as well. The whole list is also the answer when nothing is paid yet, and
    // cancelScheduleOn can then have an instalment paid first.
    const QList<Schedule> all = schedules(c);
    if (draw.chance(20)) return all;
    QList<Schedule> paid;
    for (const Schedule& s : all)
        if (paidLines(c, s) > 0) paid << s;
    return paid.isEmpty() ? all : paid;
}

// Counts lines with no collection voucher and an amount above zero. A cash restructuring can leave
// an instalment below zero, which is open but is nothing a cashier could take, so it does not
// count.
int unpaidLines(db::Connection& c, const Schedule& s)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND %1=:N AND COALESCE(THSFISNO,0)=0 "
                                   "AND TUTAR+COALESCE(KDV,0)>0")
                        .arg(s.plan ? "TAKFISNO" : "YFISNO"),
                    {{"N", s.number}})
        .toInt();
}

// A line counts as paid by its collection voucher number alone, whatever its amount, so a credit
// taken along in a payment counts too.
int paidLines(db::Connection& c, const Schedule& s)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND %1=:N AND THSFISNO>0")
                        .arg(s.plan ? "TAKFISNO" : "YFISNO"),
                    {{"N", s.number}})
        .toInt();
}

// The cashier takes the schedule's first instalment still owed (a line above zero), in cash.
QString payFirstInstalment(ScheduleWorld& w, db::Connection& desk, const Schedule& s)
{
    // The earliest due date comes first and the line number settles a tie, so the choice does not
    // depend on how the rows are stored. With no such line the number is 0, no row of the offer is
    // picked, and the text below says so.
    const qint64 HARNO =
        desk.scalar(
                QStringLiteral("SELECT FIRST 1 HARNO FROM THKTHS WHERE TUR='2' AND %1=:N AND COALESCE(THSFISNO,0)=0 "
                               "AND TUTAR+COALESCE(KDV,0)>0 ORDER BY VTAR, HARNO")
                    .arg(s.plan ? "TAKFISNO" : "YFISNO"),
                {{"N", s.number}})
            .toLongLong();
    const collections::ChargeContext charges = deskCharges(w);
    collections::CollectionWorkspace cashier;
    cashier.reset(collections::readOffer(desk, s.taxpayer.MUKNO, s.taxpayer.TEKSICNO, charges,
                                         collections::accountNames(collections::accountItems(desk))));
    // The offer is searched by ledger line because its own row number, which pick needs, is given
    // out when the offer is read. The loop does not stop at the first match, so further rows of
    // the same line are picked with it.
    for (const collections::OfferRow& row : cashier.offer())
        if (row.HARNO == HARNO) cashier.pick(row.KAYNO, kDay, charges);
    if (cashier.picked().isEmpty()) return QStringLiteral("no instalment of %1 to pay").arg(s.key());
    collections::CollectionDraft d = cashDraft(s.taxpayer);
    d.picked = cashier.picked();
    d.totals = cashier.pickedTotals();
    // A save that did not go through is put into words and not thrown: the payment is only the
    // step's first part, and the cancellation after it then meets an unpaid schedule and gives its
    // own answer.
    const collections::SaveResult r = collections::KAYITISLEMI(desk, w.settings, d, kNow);
    return QStringLiteral("its instalment line %1 paid first: %2")
        .arg(HARNO)
        .arg(r.saved() ? QStringLiteral("voucher %1").arg(r.THSFISNO) : collections::saveMessage(r));
}

Outcome cancelScheduleOn(ScheduleWorld& w, Draw& draw, db::Connection& desk,
                         const std::function<void(rescheduling::UndoStep)>& hook = {}, bool payFirst = true)
{
    const QList<Schedule> list = partlyPaid(desk, draw);
    if (list.isEmpty()) return idle(QStringLiteral("no schedule"));
    // The payment below is made only with nothing paid and more than one line unpaid. Of two open
    // instalments one is then paid and one is left to cancel; with a single one the payment would
    // settle the schedule and leave no remainder.
    const Schedule s = draw.pick(list);
    // A schedule nothing of which is paid is cancelled by its deletion: the clerk cancels one
    // whose first instalment the cashier has taken, here as a part of the step.
    const QString first = payFirst && paidLines(desk, s) == 0 && unpaidLines(desk, s) > 1 && draw.chance(70)
                              ? payFirstInstalment(w, desk, s)
                              : QString();
    // Built after the payment above, so that the row describes the ledger as the cancellation will
    // find it.
    const rescheduling::UndoRow row = undoRowOf(desk, s, draw);
    const QString what = QStringLiteral("cancellation of %1").arg(s.key());
    // Wrapped in a function because it has several ways out, and each has to be joined to the text
    // of the payment made before it. Without that payment its outcome is returned as it is.
    const auto main = [&]() -> Outcome {
        if (const auto stop = rescheduling::undoRefusal(row)) return undoOutcome(what, *stop);
        const rescheduling::UndoContext context{desk, w.settings, kNow, hook};
        // The choice is made on what has been paid and comes back as a stop, a cancellation
        // against the payments, or a conversion. Its totals are handed on to the run, so the run
        // works from the sums the clerk was asked about.
        const rescheduling::CancelChoice choice = rescheduling::chooseCancellation(context, row);
        if (choice.stop) return undoOutcome(what, *choice.stop);
        if (choice.method == rescheduling::UndoMethod::AgainstPayments)
            return undoOutcome(what + " against payments",
                               rescheduling::runScheduleCancellation(context, row, choice.totals));
        // The totals go along by pointer here. The conversion offered after a deletion, and the
        // conversion command itself, pass nullptr because no question with sums came before them.
        return undoOutcome(what + " by conversion", rescheduling::runScheduleConversion(context, row, &choice.totals));
    };
    return first.isEmpty() ? main() : afterFirstPart(first, main());
}

Outcome cancelSchedule(ScheduleWorld& w, Draw& draw)
{
    return cancelScheduleOn(w, draw, *w.main);
}

// The unpaid instalments turned into an ordinary voucher, as the conversion command runs it.
Outcome convertSchedule(ScheduleWorld& w, Draw& draw)
{
    const QList<Schedule> list = schedules(*w.main);
    if (list.isEmpty()) return idle(QStringLiteral("no schedule"));
    const Schedule s = draw.pick(list);
    const rescheduling::UndoRow row = undoRowOf(*w.main, s, draw);
    const QString what = QStringLiteral("conversion of %1").arg(s.key());
    // The refusal is asked before the engine starts, as in deletion and cancellation, so a row the
    // command does not accept never opens a unit.
    if (const auto stop = rescheduling::undoRefusal(row)) return undoOutcome(what, *stop);
    return undoOutcome(what, rescheduling::runScheduleConversion({*w.main, w.settings, kNow, {}}, row, nullptr));
}

// "7440 Taksit Tarihi Güncelle" of the list by law.
Outcome redate(ScheduleWorld& w, Draw&)
{
    // Works on the whole ledger and draws nothing. Amounts are expected to stay as they are, which
    // schedulesKeepTheirLines verifies after the step.
    const rescheduling::RedatingOutcome out = rescheduling::redate7440Instalments(*w.main);
    if (out.result.restructurings == 0) return idle(QStringLiteral("no 7440 restructuring to re-date"));
    return QStringLiteral("re-dated %1 restructurings, %2 instalments, %3 lines")
        .arg(out.result.restructurings)
        .arg(out.result.instalments)
        .arg(out.result.lines);
}

// --- the transfers to accounting ---

struct CollectionTransfer {
    // Kept together because the run needs all three at once. The writer sits behind a pointer so
    // that the bundle can be returned from the function that fills it.
    collections::CollectionDispatch dispatch;
    std::unique_ptr<accounting::CollectionVoucherWriter> writer;
    accounting::TransferPlan plan;
};

// The collection summary of the day as the transfer window reads it on `desk`, and its F5.
CollectionTransfer collectionTransferOf(db::Connection& desk)
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = kDay.toString(QStringLiteral("dd/MM/yyyy"));
    s.workYear = kYear;
    s.ThsDispatchRevenueType = QStringLiteral("2");
    s.openOnly = true;
    CollectionTransfer t;
    t.dispatch = collections::collectionSummary(desk, s);
    // The totals by payment type come from a second query and are put into the dispatch before the
    // voucher request and the plan's row are made from it; set later, those would have been built
    // without them.
    collections::setPaymentTypes(t.dispatch, collections::dispatchTypeTotals(desk, s));
    accounting::VoucherRequest boxes;
    boxes.YEVTAR = kDay;
    boxes.ACIK = QStringLiteral("ZERPA TAHSİLATI");
    boxes.unitText = QStringLiteral("Mali Hizmetler");
    boxes.bankText = QStringLiteral("102.01:HALK BANKASI");
    boxes.cardAccount = QStringLiteral("108.02");
    boxes.year = kYear;
    t.writer = std::make_unique<accounting::CollectionVoucherWriter>(
        accounting::collectionVoucherRequest(t.dispatch, accounting::AccountTable::load(desk), boxes));
    t.plan.row = accounting::collectionDispatchRow(t.dispatch, 1, QStringLiteral("VEZNEDAR"));
    t.plan.journal = true;
    // The stamp runs long after this function has returned, so it carries its own copy of the
    // dispatch. A reference to t.dispatch could point at an object that has since been moved or
    // gone.
    const collections::CollectionDispatch dispatch = t.dispatch;
    t.plan.stamp = [dispatch](db::Connection& m, qint64 IRSNO) { return accounting::TAHSILYAZ(m, dispatch, IRSNO); };
    return t;
}

Outcome transferOutcome(const QString& what, const accounting::TransferOutcome& out)
{
    // A failed transfer breaks the chain with its technical detail, while a refusal ends the step
    // in an ordinary way with the message the clerk would read.
    if (out.status == accounting::TransferStatus::Posted) return what + QStringLiteral(": posted %1").arg(out.IRSNO);
    if (out.status == accounting::TransferStatus::Refused) return refused(what + ": " + out.message, out.message);
    throw StepFailed(what + " failed: " + out.message + " " + out.detail);
}

Outcome transferCollections(ScheduleWorld& w, Draw&)
{
    // The selection asks for open vouchers of the day, so what an earlier transfer stamped is not
    // sent again, and a second transfer with no payment in between finds no rows.
    CollectionTransfer t = collectionTransferOf(*w.main);
    if (t.dispatch.rows.isEmpty()) return idle(QStringLiteral("no collection of the day to send"));
    return transferOutcome(QStringLiteral("the day's collections (%1 vouchers)").arg(t.dispatch.rows.size()),
                           accounting::runTransfer(*w.main, *w.accounting, t.plan, *t.writer));
}

// The accrual summary's "Muhasebeye Aktar" over every open voucher up to the day: the schedules'
// vouchers go with the others.
Outcome transferAccruals(ScheduleWorld& w, Draw&)
{
    accruals::DispatchFilter f;
    f.revenueType = QStringLiteral("2");
    f.workingYear = kYear.toInt();
    f.openOnly = true;
    f.reportType = accruals::DispatchReportType::DateRange;
    // The range begins before the oldest voucher of the world, dated 10 January 2020, and ends on
    // the chain's day, on which the schedules' own vouchers are dated. No voucher falls outside
    // it.
    f.firstDate = QDate(2019, 1, 1);
    f.lastDate = kDay;
    f.text1 = f.firstDate.toString(QStringLiteral("dd.MM.yyyy"));
    f.text2 = kDay.toString(QStringLiteral("dd.MM.yyyy"));
    const accruals::DispatchSummary summary = accruals::dispatchSummary(*w.main, f);
    if (summary.rows.isEmpty()) return idle(QStringLiteral("no accrual voucher to send"));
    // Held in a variable because the request boxes below take its address; it has to live until
    // the writer has been built and run.
    const accounting::AccountTable accounts = accounting::AccountTable::load(*w.main);
    // The summary is written as work rows first, and the voucher request then finds them by the
    // scratch number. Built before the write, the request would have no rows to read. The set
    // stays in scope until the transfer has ended.
    accounting::WorkRowSet rows(*w.main);
    rows.write(accounting::accrualWorkRows(summary.rows));
    accounting::VoucherRequest boxes;
    boxes.kind = accounting::DispatchKind::Accrual;
    boxes.scratchNo = rows.ScratchNo();
    boxes.YEVTAR = kDay;
    boxes.ACIK = QStringLiteral("ZERPA TAHAKKUK FİŞİ");
    boxes.unitText = QStringLiteral("Mali Hizmetler");
    boxes.year = kYear;
    boxes.accounts = &accounts;
    accounting::AccrualVoucherWriter writer(accounting::accrualVoucherRequest(*w.main, boxes, kYear));
    // The plan receives the same filter and the summary's own hand-over, so the vouchers it marks
    // as sent are those whose amounts were summed above.
    accounting::TransferPlan plan = accounting::accrualTransferPlan(
        f, accounting::handOverOf(summary), kYear, w.settings.LoggedInUserNo, QStringLiteral("TAHAKKUKÇU"));
    plan.journal = true;
    return transferOutcome(QStringLiteral("the accrual vouchers (%1 accounts, %2)")
                               .arg(summary.rows.size())
                               .arg(summary.ThkSummaryTotal.toPlain(2)),
                           accounting::runTransfer(*w.main, *w.accounting, plan, writer));
}

// --- two desks: a program killed inside its unit, another desk's work between two pages ---

// The tables a schedule's or a payment's unit writes, as they stand.
const QStringList kScheduleTables = {"THKTHS", "TAHAK", "ESTHK", "TAHSIL", "EMANET", "IZLEM", "IRSALIYE", "IRSBEKLE"};

// Desk B runs `work` with `kill` to call where it must die; B's program is then started again.
// It did its work when it was killed and its unit left nothing behind; a work that ended before
// it reached the place says what it came to.
Outcome killedInside(ScheduleWorld& w, const QString& where,
                     const std::function<Outcome(const std::function<void()>& kill)>& work)
{
    // Read through desk A, whose connection outlives the kill, so the picture shows committed rows
    // and not what desk B has in progress.
    const QString before = testing_support::tablesState(*w.main, kScheduleTables);
    bool killed = false;
    // The hook may be called again while the work winds down, so a second call does nothing. The
    // flag is set after the kill: if killB itself throws, the error counts as a real one and is
    // passed on.
    const std::function<void()> kill = [&] {
        if (killed) return;
        w.desks->killB();
        killed = true;
    };
    std::optional<Outcome> out;
    // After the kill, the work usually ends in an exception from its dead connection, and that one
    // is dropped. An exception without a kill is a real failure and goes on to the runner.
    try {
        out = work(kill);
    } catch (const std::exception&) {
        // What a dead program does after its death is no one's concern.
        if (!killed) throw;
    }
    // Without a kill there was no exception either, or it would have been rethrown, so the work
    // did return an outcome and it can be read here.
    if (!killed) return *out;
    // Desk B is started again before the verdict, so the steps that follow find a working second
    // desk even after an unclean end is reported.
    w.desks->restartB();
    const QString after = testing_support::tablesState(*w.main, kScheduleTables);
    if (after != before)
        throw StepFailed(QStringLiteral("desk B killed %1 left rows behind: ").arg(where) +
                         testing_support::tablesStateDifferences(before, after).join(" / "));
    return QStringLiteral("desk B killed %1: nothing left of its unit").arg(where);
}

Outcome killedInPlanSave(ScheduleWorld& w, Draw& draw)
{
    // The hook runs inside the save's unit, after the old lines went into ESTHK and before the
    // unit is closed, when the ledger is half rewritten. A server that rolls the unit back leaves
    // neither archive rows nor plan lines.
    return killedInside(w, QStringLiteral("inside a plan's save, its lines archived"),
                        [&](const std::function<void()>& kill) { return planOn(w, draw, w.desks->b(), kill); });
}

Outcome killedInRestructuringSave(ScheduleWorld& w, Draw& draw)
{
    return killedInside(w, QStringLiteral("inside a restructuring's save, its lines archived"),
                        [&](const std::function<void()>& kill) { return restructureOn(w, draw, w.desks->b(), kill); });
}

Outcome killedInUndo(ScheduleWorld& w, Draw& draw)
{
    static const QList<rescheduling::UndoStep> kSteps = {
        rescheduling::UndoStep::UnitStarted,     rescheduling::UndoStep::Guarded, rescheduling::UndoStep::Marked,
        rescheduling::UndoStep::Restored,        rescheduling::UndoStep::ScheduleRemoved,
        rescheduling::UndoStep::ArchiveRemoved,  rescheduling::UndoStep::Audited};
    // Stage and kind are drawn before the work starts, so the step's name tells where desk B was
    // meant to die even if the undo ends earlier. In that case the step reports what the undo came
    // to.
    const rescheduling::UndoStep at = draw.pick(kSteps);
    const bool deletion = draw.chance(50);
    return killedInside(
        w, QStringLiteral("inside a schedule's %1 at step %2").arg(deletion ? "deletion" : "cancellation").arg(int(at)),
        [&](const std::function<void()>& kill) {
            const auto hook = [&, at](rescheduling::UndoStep step) {
                if (step == at) kill();
            };
            // The cancellation is told not to pay an instalment first. That payment would be a
            // finished unit of its own and would survive the kill, and the table comparison would
            // take its rows for leftovers.
            return deletion ? deleteScheduleOn(w, draw, w.desks->b(), hook)
                            : cancelScheduleOn(w, draw, w.desks->b(), hook, false);
        });
}

// Desk B's transfer of the day, killed inside its first unit with the vouchers stamped.
Outcome killedInTransfer(ScheduleWorld& w, Draw&)
{
    // killedInside compares tables of the main database alone. The journal is in a second
    // database, so its two tables are pictured here and compared after the kill.
    const QString accountingBefore = testing_support::tablesState(*w.accounting, {"MUHHAR", "YEVMIYE"});
    const Outcome out =
        killedInside(w, QStringLiteral("inside a transfer's first unit, its vouchers stamped"),
                     [&](const std::function<void()>& kill) -> Outcome {
                         CollectionTransfer t = collectionTransferOf(w.desks->b());
                         if (t.dispatch.rows.isEmpty()) return idle(QStringLiteral("no collection of the day to send"));
                         // The original stamp is copied before the member is replaced; calling
                         // t.plan.stamp from inside the new one would call itself without end.
                         const auto stamp = t.plan.stamp;
                         t.plan.stamp = [stamp, kill](db::Connection& m, qint64 IRSNO) {
                             // Stamp first, kill second: the vouchers then carry their transfer
                             // number inside an open unit, and the rollback has something to take
                             // back.
                             const int stamped = stamp(m, IRSNO);
                             kill();
                             return stamped;
                         };
                         // Desk B opens its own connection to accounting, as a second program
                         // would. Desk A's connection is used for the comparison alone.
                         std::unique_ptr<db::Connection> acc = accounting_fixture::openAccounting(w.accountingFolder);
                         return transferOutcome(QStringLiteral("desk B's transfer"),
                                                accounting::runTransfer(w.desks->b(), *acc, t.plan, *t.writer));
                     });
    if (out.worked() && testing_support::tablesState(*w.accounting, {"MUHHAR", "YEVMIYE"}) != accountingBefore)
        throw StepFailed(QStringLiteral("the killed transfer left a journal voucher in accounting"));
    return out;
}

// --- the schedule lists, read page by page in their windows ---

QString rowText(const rescheduling::PlanListRow& r)
{
    // The taxpayer number has to stay the third cell here and in the overload below:
    // pagedWhileDeskBWorks cuts it out of the text by that position. It stands before the name, so
    // a separator inside a name could not shift it.
    return QStringList{QString::number(r.TAKFISNO), QString::number(r.THKFISNO), QString::number(r.MUKNO),
                       QString::number(r.TEKSICNO), r.BILGI(), QString::number(r.TAKSAY), r.BORC.toPlain(2),
                       r.ODENEN.toPlain(2), r.EHDUR}
        .join('|');
}

QString rowText(const rescheduling::RestructuringListRow& r)
{
    return QStringList{QString::number(r.YFISNO), QString::number(r.THKFISNO), QString::number(r.MUKNO),
                       QString::number(r.TEKSICNO), r.BILGI(), r.TUTAR.toPlain(2), QString::number(r.TSAY)}
        .join('|');
}

template <class Row>
QStringList rowTexts(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows) out << rowText(r);
    return out;
}

// The two list windows of the desk, two rows a page, on a connection of their own to the desk's
// database; made once for the chain.
void openListWindows(ScheduleWorld& w)
{
    // The windows are made at the first use and kept, so later calls return at once and the
    // invariant can ask for them after each step.
    if (w.listDesk) return;
    testing_support::ensureQApplication();
    w.listDesk = std::make_unique<shell::TDM>();
    // With a connection of its own, the window can keep a read open from one page to the next
    // while the chain goes on working on the main one. The connection is adopted before the
    // windows are made, since both are built on this desk.
    auto own = std::make_unique<db::Connection>(w.main->params());
    own->open();
    w.listDesk->adoptMainConnection(std::move(own));
    w.planList = std::make_unique<rescheduling::TFRMTAKLST>(*w.listDesk, w.settings);
    // Two rows a page make even a list of three rows need a second fetch; the few schedules of a
    // chain might otherwise all fit on the first page, and paging would go unexercised.
    w.planList->pageRows = 2;
    // Year and month are put back so that the window asks for the unrestricted list. planFilter
    // sets nothing but the order, and the two can only be compared if both leave the rest open.
    w.planList->EDYIL->clear();
    w.planList->CbAy->setCurrentIndex(0);
    w.restructuringList = std::make_unique<rescheduling::TFRMYAPLST>(*w.listDesk, w.settings);
    // The clock is set before the window is activated, so that whatever the window works out from
    // the time agrees with the kNow given to restructuringStatement.
    w.restructuringList->setClock([] { return kNow; });
    w.restructuringList->pageRows = 2;
    w.restructuringList->FormActivate();
}

// The order numbers are those of the window's radio buttons, which startList checks by the same
// number: 1 is by taxpayer, anything else by plan number.
rescheduling::PlanListFilter planFilter(int order)
{
    rescheduling::PlanListFilter f;
    f.order = order == 1 ? rescheduling::PlanListOrder::TaxpayerNumber : rescheduling::PlanListOrder::PlanNumber;
    return f;
}

rescheduling::RestructuringListFilter restructuringFilter(int order)
{
    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    // Numbered as in the window's own button group, and not as in the plan list: the taxpayer
    // number is order 0 here and order 1 there.
    const auto listOrder = order == 0   ? rescheduling::RestructuringListOrder::TaxpayerNo
                           : order == 1 ? rescheduling::RestructuringListOrder::RegistryNo
                                        : rescheduling::RestructuringListOrder::RestructuringNo;
    return rescheduling::listFilterFor(law, QStringLiteral("2"), 0, listOrder, false);
}

// The one statement each list stands for, now.
QStringList planStatement(ScheduleWorld& w, int order)
{
    // The list in one reading, through the main connection; it serves as the measure for what the
    // window shows after its pages are put together.
    return rowTexts(rescheduling::planList(*w.main, planFilter(order)));
}

QStringList restructuringStatement(ScheduleWorld& w, int order)
{
    return rowTexts(rescheduling::restructuringListPage(*w.main, restructuringFilter(order), kNow, 0));
}

// A list window queried in `order`: its first page shown.
void startList(ScheduleWorld& w, bool plans, int order)
{
    openListWindows(w);
    if (plans) {
        // The order has to be chosen before the query, which reads it from the buttons. The query
        // shows the first page, and the remaining rows wait for readListToTheEnd.
        w.planList->Siralama->button(order)->setChecked(true);
        w.planList->SORGULA();
    } else {
        w.restructuringList->Siralama->button(order)->setChecked(true);
        w.restructuringList->SORGULA();
    }
}

QStringList readListToTheEnd(ScheduleWorld& w, bool plans)
{
    if (plans) {
        w.planList->readAll();
        return rowTexts(w.planList->rows());
    }
    w.restructuringList->readAll();
    return rowTexts(w.restructuringList->rows());
}

QString firstDifference(const QStringList& shown, const QStringList& statement)
{
    // Compares the common length first. If those rows agree, one list is merely longer, and the
    // two counts say so, for instance 3 rows shown against 4.
    for (int i = 0; i < std::min(shown.size(), statement.size()); ++i)
        if (shown[i] != statement[i])
            return QStringLiteral("row %1 shown \"%2\", the one statement \"%3\"").arg(i).arg(shown[i], statement[i]);
    return QStringLiteral("%1 rows shown, the one statement %2").arg(shown.size()).arg(statement.size());
}

// Every order of both lists, queried and read page by page, against its one statement.
QStringList listsGiveTheirStatement(ScheduleWorld& w)
{
    // Queries all five orders anew at each call, so every step's effect on the lists is seen. A
    // row lost or repeated at a page border shows up here as a difference.
    QStringList out;
    for (int order : {0, 1}) {
        startList(w, true, order);
        const QStringList shown = readListToTheEnd(w, true), statement = planStatement(w, order);
        if (shown != statement)
            out << QStringLiteral("the plan list in order %1: ").arg(order) + firstDifference(shown, statement);
    }
    for (int order : {0, 1, 2}) {
        startList(w, false, order);
        const QStringList shown = readListToTheEnd(w, false), statement = restructuringStatement(w, order);
        if (shown != statement)
            out << QStringLiteral("the restructuring list in order %1: ").arg(order) +
                       firstDifference(shown, statement);
    }
    return out;
}

// Desk A shows the first page (one row) of a schedule list by taxpayer number; desk B renumbers
// the taxpayer A has shown past every other, renumbers one A has not reached below every other,
// merges the one A has shown into the last, or saves a plan; desk A reads on to the end. It must
// show the list as it was when it was queried.
Outcome pagedWhileDeskBWorks(ScheduleWorld& w, Draw& draw)
{
    // Both lists are taken by taxpayer number, order 1 for plans and order 0 for restructurings,
    // because this is the key desk B changes while desk A is reading.
    const bool plans = draw.chance(50);
    const QStringList before = plans ? planStatement(w, 1) : restructuringStatement(w, 0);
    // With one row the first page would already hold the whole list, and desk B's work could not
    // fall between two pages.
    if (before.size() < 2) return idle(QStringLiteral("fewer than two rows in the list"));
    openListWindows(w);
    w.planList->pageRows = w.restructuringList->pageRows = 1;
    // The query comes before desk B's work: desk A has then shown one row and at least one is
    // still to be read. `before` describes this moment and is what the finished reading must
    // equal.
    startList(w, plans, plans ? 1 : 0);
    const auto taxpayerOf = [&](int row) { return before.at(row).section('|', 2, 2).toLongLong(); };
    // Asked on desk B's connection when the number is used, so it is the registry number B itself
    // would see.
    const auto registryOf = [&](qint64 MUKNO) {
        return w.desks->b().scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M", {{"M", MUKNO}}).toLongLong();
    };
    db::Connection& b = w.desks->b();
    const int what = draw.below(4);
    QString did;
    if (what < 2) {
        const qint64 moved = what == 0 ? taxpayerOf(0) : taxpayerOf(int(before.size()) - 1);
        const qint64 lowest = b.scalar("SELECT MIN(MUKNO) FROM MUKELLEF").toLongLong();
        const qint64 highest = b.scalar("SELECT MAX(MUKNO) FROM MUKELLEF").toLongLong();
        // Upwards, with 15 as the highest number, the new one lies between 16 and 65. Downwards,
        // with 11 as the lowest, min(10, 5) = 5 allows 10 down to 6; with 3 as the lowest, min(2,
        // 5) = 2 allows 2 or 1. A lowest number of 1 leaves nothing above zero, and the step ends
        // idle below.
        const qint64 to =
            what == 0 ? highest + 1 + draw.below(50) : lowest - 1 - draw.below(int(std::min<qint64>(lowest - 1, 5)));
        if (to <= 0) return idle(QStringLiteral("no number below every taxpayer's"));
        const registry::RenumberProblem p =
            registry::renumberTaxpayer(b, moved, registryOf(moved), to, w.settings, kNow);
        // The result code goes into the text and does not end the step. Whether the renumbering
        // went through or was turned down, desk A's list must read the same.
        did = QStringLiteral("renumbered taxpayer %1 to %2 (%3)").arg(moved).arg(to).arg(int(p));
    } else if (what == 2) {
        // A taxpayer with several schedules can fill both ends of the list; merging him into
        // himself makes no sense, so the step is idle then.
        const qint64 source = taxpayerOf(0), target = taxpayerOf(int(before.size()) - 1);
        if (source == target) return idle(QStringLiteral("the list holds one taxpayer"));
        const registry::RenumberProblem p =
            registry::mergeTaxpayer(b, source, registryOf(source), target, w.settings, kNow);
        did = QStringLiteral("merged taxpayer %1 into %2 (%3)").arg(source).arg(target).arg(int(p));
    } else {
        did = QStringLiteral("saved: ") + planOn(w, draw, b).text();
    }
    const QStringList read = readListToTheEnd(w, plans);
    w.planList->pageRows = w.restructuringList->pageRows = 2;
    // Put on the world like the undo findings and reported by the list invariant, so that the
    // step's text, which says what desk B did, is still recorded.
    if (read != before)
        w.listFindings
            << QStringLiteral("the %1 list read while desk B %2: ").arg(plans ? "plan" : "restructuring", did) +
                   firstDifference(read, before);
    return QStringLiteral("desk A paged the %1 list (%2 rows) while desk B %3")
        .arg(plans ? "plan" : "restructuring")
        .arg(before.size())
        .arg(did);
}

// --- the invariants ---

// A live schedule keeps what its save wrote on its lines (payments, transfers and re-dating
// change no amount), until an undo of it takes lines away or marks its archive.
QStringList schedulesKeepTheirLines(ScheduleWorld& w)
{
    QStringList out;
    for (const Schedule& s : schedules(*w.main)) {
        const auto saved = w.saved.constFind(s.key());
        // A schedule without an entry in `saved` has no measure to compare with and is passed
        // over.
        if (saved == w.saved.constEnd()) continue;
        const Carried now = carriedBy(*w.main, s);
        // An undo that left the schedule in place shows in one of the two counts, and from then on
        // its sum may rightly differ. With both counts as saved, a changed sum means a step
        // altered an amount it had no business with.
        if (now.lines != saved->lines || now.archived != saved->archived) continue;
        if (now.carried != saved->carried)
            out << QStringLiteral("%1 carries %2 on its %3 lines, its save wrote %4")
                       .arg(s.key(), now.carried.toPlain(4))
                       .arg(now.lines)
                       .arg(saved->carried.toPlain(4));
    }
    return out;
}

// No line is both on the ledger and in the archive of a schedule that replaced it and has not
// given it back (a row marked covered, SD 1, is kept for a cancellation against payments).
QStringList noLineTwice(ScheduleWorld& w)
{
    QStringList out;
    // An empty SD counts as 0 and is checked. The line is matched by TUR, voucher and line number,
    // the key under which a restored row goes back on the ledger.
    auto q = w.main->prepare("SELECT E.THKFISNO, E.HARNO, COALESCE(E.TAKFISNO,0), COALESCE(E.YFISNO,0) FROM ESTHK E "
                             "WHERE E.TUR='2' AND COALESCE(E.SD,0)<>1 AND EXISTS (SELECT 1 FROM THKTHS H WHERE "
                             "H.TUR=E.TUR AND H.THKFISNO=E.THKFISNO AND H.HARNO=E.HARNO)");
    q.exec();
    while (q.next())
        out << QStringLiteral("line %1/%2 is on the ledger and in the archive of plan %3 / restructuring %4")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toLongLong())
                   .arg(q.value(2).toLongLong())
                   .arg(q.value(3).toLongLong());
    return out;
}

// Every journal voucher in accounting balances by itself, and no transfer is left pending.
QStringList journalsBalance(ScheduleWorld& w)
{
    QStringList out;
    // Each voucher is summed by itself, since two wrong ones could cancel each other out in a
    // grand total. The sums are compared as Money, not as floating point, so binary remainders do
    // not pass for an imbalance.
    auto q = w.accounting->prepare("SELECT KAYNO, SUM(BORC), SUM(ALACAK) FROM MUHHAR GROUP BY KAYNO");
    q.exec();
    while (q.next())
        if (Money::fromVariant(q.value(1)) != Money::fromVariant(q.value(2)))
            out << QStringLiteral("journal voucher %1: debits %2, credits %3")
                       .arg(q.value(0).toLongLong())
                       .arg(Money::fromVariant(q.value(1)).toPlain(2), Money::fromVariant(q.value(2)).toPlain(2));
    // A transfer spans two databases and notes itself in IRSBEKLE while under way. Between steps
    // nothing is under way, so any row there belongs to a transfer that did not finish.
    const int pending = w.main->scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt();
    if (pending > 0) out << QStringLiteral("%1 transfers pending").arg(pending);
    return out;
}

// What the steps found, handed over once.
QStringList takeFindings(QStringList& findings)
{
    // The swap leaves the world's list empty, so a finding is charged to the step that caused it
    // and not again to each later one.
    QStringList out;
    out.swap(findings);
    return out;
}

} // namespace

Plan<ScheduleWorld> scheduleChainsPlan(ScheduleDesks desks)
{
    Plan<ScheduleWorld> plan;
    const bool two = desks == ScheduleDesks::Two;
    plan.name = QStringLiteral("schedule chains%1").arg(two ? " at two desks" : "");
    // The factory runs after this function has returned, perhaps several times, so it takes `two`
    // by value. Each call builds a new database and world, and no chain inherits rows from
    // another.
    plan.world = [two] {
        auto w = std::make_unique<ScheduleWorld>();
        if (two) {
            w->desks = std::make_unique<testing_support::TwoDesks>();
            if (!w->desks->open(QStringLiteral("schedulechains")))
                throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
            // `main` is a plain pointer to a connection owned elsewhere: by the two desks here, by
            // ownDatabase in the other branch. The steps use it without knowing which.
            w->main = &w->desks->a();
        } else {
            w->ownDatabase = testing_support::openFreshDatabase();
            w->main = w->ownDatabase.get();
        }
        buildLedger(*w->main);
        // Follows buildLedger, which writes the rate, and precedes the first schedules, whose
        // charges need it.
        w->rates.reload(*w->main);
        w->accountingFolder = accounting_fixture::makeAccountingFolder();
        w->accounting = accounting_fixture::openAccounting(w->accountingFolder);
        w->settings.registry.YIL = kYear;
        w->settings.ETANIM.IZL = QStringLiteral("E");
        w->settings.ETANIM.MAKDUR = QStringLiteral("E");
        w->settings.LoggedInUserNo = 4;
        w->settings.LoggedInUserName = QStringLiteral("MEMUR");
        w->settings.RevenueTypeFilter = QStringLiteral("2");
        // GEN_ID with a step of 0 reads the counter without moving it. Taken before the chain's
        // first payment, it gives the checks on receipt numbers the point to count from.
        w->receiptBase = w->main->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
        // The schedules the office made before the chain's day, through the screens' own saves.
        Draw made(1);
        // The fixed seed gives each chain the same two first schedules, whatever the chain's own
        // seed. They also fill `saved`, so the very first step can already be a deletion that is
        // checked. Anything but a success stops the chain here, since later steps count on
        // schedules being there.
        if (!planFor(*w, made, *w->main, {14, 104}).worked() || !restructureFor(*w, made, *w->main, {15, 105}).worked())
            throw StepFailed(QStringLiteral("the world's first schedules were not saved"));
        return w;
    };
    // Tables named beside the operations, in the form plan.tablesState takes. `undo` is `ledger`
    // with IZLEM added, and the restructuring uses it as well as the undo operations.
    const QStringList ledger = {"THKTHS", "TAHAK", "ESTHK"};
    const QStringList undo = {"THKTHS", "TAHAK", "ESTHK", "IZLEM"};
    const QStringList desk = {"TAHSIL", "THKTHS", "EMANET", "IZLEM"};
    const QStringList sent = {"TAHSIL", "TAHAK", "IRSALIYE", "IRSBEKLE"};
    plan.operations = {
        {QStringLiteral("plan instalments"), planInstalments, 3, ledger},
        {QStringLiteral("restructure under 7440"), restructure, 3, undo},
        {QStringLiteral("pay at the desk"), [](ScheduleWorld& w, Draw& d) { return pay(w, d, false); }, 4, desk},
        {QStringLiteral("pay every row at once"), [](ScheduleWorld& w, Draw& d) { return pay(w, d, true); }, 1, desk},
        {QStringLiteral("delete a payment"), [](ScheduleWorld& w, Draw& d) { return undoPayment(w, d, false); }, 1,
         desk},
        {QStringLiteral("cancel a payment"), [](ScheduleWorld& w, Draw& d) { return undoPayment(w, d, true); }, 1,
         desk},
        {QStringLiteral("delete a schedule"), deleteSchedule, 2, undo},
        {QStringLiteral("cancel a schedule"), cancelSchedule, 2, undo},
        {QStringLiteral("convert a schedule"), convertSchedule, 1, undo},
        {QStringLiteral("re-date the 7440 instalments"), redate, 1, ledger},
        {QStringLiteral("send the day's collections"), transferCollections, 2, sent},
        {QStringLiteral("send the accrual vouchers"), transferAccruals, 1, sent},
    };
    // These operations reach for the world's second desk, which exists only when the world was
    // opened with two; in a world with one database they would follow an empty pointer.
    if (two)
        plan.operations << Operation<ScheduleWorld>{QStringLiteral("desk B killed inside a plan's save"),
                                                    killedInPlanSave, 1}
                        << Operation<ScheduleWorld>{QStringLiteral("desk B killed inside a restructuring's save"),
                                                    killedInRestructuringSave, 1}
                        << Operation<ScheduleWorld>{QStringLiteral("desk B killed inside an undo"), killedInUndo, 2}
                        << Operation<ScheduleWorld>{QStringLiteral("desk B killed inside a transfer's unit"),
                                                    killedInTransfer, 1}
                        << Operation<ScheduleWorld>{QStringLiteral("desk A pages a list while desk B works"),
                                                    pagedWhileDeskBWorks, 2};
    // Most of these query the database afresh. The undo and list entries also hand over what the
    // steps noted, and a finding of the paging step comes ahead of the fresh comparison of the
    // lists.
    plan.invariants = {
        {QStringLiteral("the year's standing checks"),
         [](ScheduleWorld& w) { return year_sim::standingFindings(*w.main, w.receiptBase, kDay); }},
        {QStringLiteral("deposits and receipt numbers hold"),
         [](ScheduleWorld& w) { return moneyStandingFindings(*w.main, w.receiptBase); }},
        {QStringLiteral("every journal voucher balances by itself, none pending"), journalsBalance},
        {QStringLiteral("a live schedule keeps what its save wrote"), schedulesKeepTheirLines},
        {QStringLiteral("no line both on the ledger and in a schedule's archive"), noLineTwice},
        {QStringLiteral("an undo gives back exactly the rows as they were before"),
         [](ScheduleWorld& w) { return takeFindings(w.undoFindings); }},
        {QStringLiteral("every list paged during the chain equals its one statement"),
         [](ScheduleWorld& w) { return takeFindings(w.listFindings) + listsGiveTheirStatement(w); }},
    };
    // Reads through desk A, so the text shows committed rows, whichever desk took the step.
    plan.tablesState = [](ScheduleWorld& w, const QStringList& tables) {
        return testing_support::tablesState(*w.main, tables);
    };
    plan.length = 12;
    plan.chains = two ? 4 : 6;
    plan.shrinkRuns = 60;
    return plan;
}

} // namespace chain_plans
