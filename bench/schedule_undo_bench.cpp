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

#include "city/bench_support.h"
#include "city/schedule_debts.h"

#include "platform/db/connection.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/schedule_undo.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::row;
using city::time;
using city::Timing;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
// The shape of every holder's open debt, as the city makes it.
const int kOpenLines = city::ScheduleCityShape{}.openLines;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    const city::BenchFile file(QStringLiteral("schedule_undo_bench.fdb"));

    QElapsedTimer building;
    building.start();
    city::ScheduleCityShape cityShape;
    cityShape.ledgerLines = cityLines;
    cityShape.holders = 2 * (repeats + 1);
    cityShape.firstDue = QDate(2012, 1, 31);
    cityShape.dueMonths = 130;
    cityShape.reduction = [](int) { return QVariant(0); };
    const city::ScheduleCity city = city::buildScheduleCity(file.path(), cityShape);
    db::Connection& c = *city.connection;
    const std::vector<qint64>& holders = city.holders;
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

    std::printf("%-58s %9s %9s %9s\n", "ms", "first", "median", "slowest");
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
