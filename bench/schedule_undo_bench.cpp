// Undoing restructurings on a city's ledger: how long "Sil (F10)" takes to delete a
// restructuring of 2,000 archived lines and 480 instalment lines (lock and guards, 2,000 lines
// and 200 vouchers restored, the instalments, voucher and archive deleted, the audit row), and
// how long "Yapılandırma İptali" takes to cancel one against payments (the checks and the
// choice, then under lock the marking, the uncovered lines restored, the unpaid instalments
// deleted, the voucher re-totalled, the archive trimmed, the audit row).
//
// Usage: bench_schedule_undo_bench [city ledger lines] [repeats]   (defaults 1000000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder);
// ZERPA_BENCH_STEPS prints when each step of the unit was reached. The goals: each under 1 s.

#include "city/city.h"

#include "platform/db/connection.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/schedule_undo.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "shell/schema.h"
#include "shell/scripted_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Timing {
    double first = 0;
    double median = 0;
    double slowest = 0;
};

Timing time(int repeats, const std::function<void(int)>& prepare, const std::function<void(int)>& run)
{
    Timing t;
    std::vector<double> runs;
    for (int i = 0; i <= repeats; ++i) {
        if (prepare) prepare(i);
        QElapsedTimer clock;
        clock.start();
        run(i);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i == 0) t.first = ms;
        else runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    t.median = runs.empty() ? t.first : runs[runs.size() / 2];
    t.slowest = runs.empty() ? t.first : runs.back();
    return t;
}

void row(const char* what, const Timing& t, double goal)
{
    std::printf("%-56s %9.2f %9.2f %9.2f  %s\n", what, t.first, t.median, t.slowest,
                t.slowest < goal ? "within goal" : "OVER GOAL");
}

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
constexpr int kOpenLines = 2000;
constexpr int kAccounts = 10;

// A taxpayer of the city with 2,000 open lines due over the last years: 200 vouchers of 10
// lines, one line per account.
void addOpenDebt(db::Connection& c, qint64 holder, qint64 firstVoucher, qint64 firstLine)
{
    db::Transaction unit(c);
    auto line = c.prepare("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, "
                          "KDV, GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES "
                          "('2', :F, :H, :H2, :N, :Y, :YIL, 1, :V, :T, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)");
    auto voucher = c.prepare("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, "
                             "IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :H, :H2, :T, 'A', 'BENCH', :TT, '2', 0, 0, 0)");
    qint64 harno = firstLine;
    for (int v = 0; v < kOpenLines / kAccounts; ++v) {
        const QDate due = QDate(2012, 1, 31).addMonths(v % 130);
        for (int a = 0; a < kAccounts; ++a) {
            line.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"N", harno++},
                       {"Y", QStringLiteral("%1").arg(a + 1, 2, 10, QLatin1Char('0'))},
                       {"YIL", QString::number(due.year())}, {"V", due}, {"T", 100.0 + a + v % 7 * 0.25}});
            line.exec();
        }
        voucher.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"T", due.addDays(-30)}, {"TT", 0.0}});
        voucher.exec();
    }
    unit.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir tmp;
    const QString folder = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") ? qEnvironmentVariable("ZERPA_BENCH_DIR") : tmp.path();
    const QString path = folder + "/schedule_undo_bench.fdb";
    QFile::remove(path);

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    city::Counts counts;
    city::addPersons(c, shape, counts);
    city::addLedger(c, shape, counts);
    {
        db::Transaction unit(c);
        for (int a = 1; a <= kAccounts; ++a)
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC, YOR) VALUES ('2', :Y, :A, 'H', 0, 'E', 0)",
                   {{"Y", QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'))}, {"A", QStringLiteral("HESAP %1").arg(a)}});
        for (int y = 2010; y <= 2026; ++y)
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 1, 1)}, {"O", 1.4 + (y % 5) * 0.5}});
        unit.commit();
    }
    // Two holders per run: one restructuring to delete, one to cancel.
    std::vector<qint64> holders;
    qint64 nextVoucher = shape.vouchers() + 1;
    qint64 nextLine = shape.ledgerLines + 1;
    for (int i = 0; i < 2 * (repeats + 1); ++i) {
        holders.push_back(shape.persons - i);
        addOpenDebt(c, holders.back(), nextVoucher, nextLine);
        nextVoucher += kOpenLines / kAccounts;
        nextLine += kOpenLines;
    }
    {
        db::Transaction unit(c);
        c.exec(c.dialect().setGeneratorStatement("THKFISNO", nextVoucher + 10));
        c.exec(c.dialect().setGeneratorStatement("HARNO", nextLine + 10));
        unit.commit();
    }
    std::printf("city: %lld ledger lines, %d holders of %d open lines (built in %.1f s)\n",
                static_cast<long long>(cityLines), 2 * (repeats + 1), kOpenLines, building.elapsed() / 1000.0);

    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    shell::RateCache rates(c);
    rescheduling::RestructuringContext context;
    context.rates = &rates;
    context.now = kNow;
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = "E";
    settings.LoggedInUserName = "BENCH";
    shell::ScriptedMessages messages;

    // A 48-instalment restructuring of the holder's 2,000 lines; its number.
    const auto restructure = [&](qint64 holder) {
        rescheduling::RestructuringSaveInput input;
        input.TEKSICNO = holder;
        input.MUKNO = holder;
        input.lawNo = law.CurrentLawNo;
        input.cutOffDate = law.CurrentLawCutOffDate;
        input.lawYear = law.CurrentLawYear;
        input.rows = rescheduling::gatherRestructuringRows(c, "2", holder, holder, law.CurrentLawCutOffDate,
                                                           law.CurrentLawYear, context);
        rescheduling::applyOption(input.rows, 5);
        input.option = 5;
        input.firstDate = QDate(2023, 7, 31);
        input.TARIH = QDate(2023, 5, 2);
        input.DUZ = "BENCH";
        input.now = kNow;
        input.context = context;
        const auto saved = rescheduling::saveRestructuring(c, input);
        if (saved.outcome != rescheduling::RestructuringOutcome::Saved) std::abort();
        // In the office a restructuring is undone weeks after its save, long after the engine
        // collected the versions of the lines the save removed; reading them once here does that
        // collection before the clock runs.
        for (const char* table : {"THKTHS", "TAHAK"})
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MUKNO=:M").arg(table), {{"M", holder}});
        return saved.YFISNO;
    };
    const auto rowOf = [&](qint64 holder, qint64 YFISNO) {
        rescheduling::UndoRow r;
        r.member = rescheduling::ScheduleMember::RestructuringByLaw;
        r.TUR = "2";
        r.TEKSICNO = holder;
        r.MUKNO = holder;
        r.scheduleNo = YFISNO;
        r.TARIH = QDate(2023, 5, 2);
        r.name = "BENCH";
        r.accountTicked = true;
        r.CurrentLawNo = law.CurrentLawNo;
        return r;
    };
    QElapsedTimer stepClock;
    const bool traceSteps = qEnvironmentVariableIsSet("ZERPA_BENCH_STEPS");
    const rescheduling::UndoContext undo{c, settings, kNow, [&](rescheduling::UndoStep s) {
                                             if (traceSteps)
                                                 std::printf("  step %d at %.1f ms\n", int(s), stepClock.nsecsElapsed() / 1e6);
                                         }};

    std::printf("%-56s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    rescheduling::UndoRow target;
    const Timing deleting = time(
        repeats, [&](int i) { target = rowOf(holders[2 * i], restructure(holders[2 * i])); },
        [&](int) {
            messages.answer(true);
            stepClock.start();
            if (rescheduling::deleteSchedule(undo, target).outcome != rescheduling::UndoOutcome::Done) std::abort();
        });
    row("delete: 2,000 archived lines back, 480 instalments gone", deleting, 1000);

    const Timing cancelling = time(
        repeats,
        [&](int i) {
            const qint64 holder = holders[2 * i + 1];
            target = rowOf(holder, restructure(holder));
            // The instalments are scaled to the archived debt, so that the archive reaches what
            // is left once half of them are paid: the payments then cover about half of the
            // archived lines and the other half comes back.
            const Money archived = rescheduling::scheduleTotals(c, target).archived;
            db::Transaction unit(c);
            c.exec("UPDATE THKTHS SET TUTAR=:T, KDV=0 WHERE TUR='2' AND YFISNO=:Y",
                   {{"T", archived.scaled(1, 480).roundedToCents().toVariant()}, {"Y", target.scheduleNo}});
            c.exec("UPDATE THKTHS SET THSFISNO=1 WHERE TUR='2' AND YFISNO=:Y AND YTAKNO<=24", {{"Y", target.scheduleNo}});
            unit.commit();
            if (!rescheduling::cancelsAgainstPayments(target, rescheduling::scheduleTotals(c, target))) std::abort();
        },
        [&](int) {
            messages.answer(true);
            stepClock.start();
            if (rescheduling::cancelSchedule(undo, target).outcome != rescheduling::UndoOutcome::Done) std::abort();
        });
    row("cancel against payments: 2,000 archived, 480 instalments", cancelling, 1000);
    const int restored = c.scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND COALESCE(YFISNO,0)=0",
                                  {{"M", target.MUKNO}})
                             .toInt();
    std::printf("last cancellation: %d of %d archived lines restored\n", restored, kOpenLines);
    c.close();
    return 0;
}
