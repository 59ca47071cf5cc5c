// The declaration run on a city: a large holder (one taxpayer with thousands of buildings on top of
// his share of the city, half of them declared the year before) opens the run, which values every
// undeclared property into GECBEY and builds the accrual grid with the cleaning tax and the
// late-declaration penalties; then a second valuation pass, the same pass aside on a worker's
// connection (as the run's window runs it), grid rebuilds and the close. And
// ordinary taxpayers (about three properties each) open and close the run one after another.
//
// Usage: bench_declaration_run_bench [properties] [large holder's buildings] [ordinary sample]
//        (defaults 200000, 5000, 30)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder).
// Goals: the large holder's opening (with its pass) and a second pass each under 10 s, one grid
// rebuild under 1 s; an ordinary taxpayer's opening under 200 ms.
//
// Then the "Tüm Yıllar" year (2022) of the holder and of a second one alike: the pass and F5
// ("Tüm Yıllar", every year 2022-2025, about 17,500 declarations for a holder of 5,000 buildings)
// in-line as the window ran them before, and aside as it runs them now (declarations::passOnWorker,
// saveOnWorker): the time to the first progress, a "Vazgeç" half way (goal: an answer under
// 200 ms, nothing written) and the whole time against in-line.
//
// Last, the whole run of an ordinary taxpayer as the desks and the year simulator do it (opened,
// the tax year prepared and valued, saved with its voucher, closed), in ms per taxpayer, step by
// step. When the valuation's reference tables were read whole for each run and again for its
// save, the whole run took 221-360 ms (median, 60,000 properties, embedded, Debug build, two
// runs) and the opening with its pass 95-182 ms; the year simulator's runs took 252-270 ms a
// taxpayer at each of two desks on the loopback server. The figures now are printed; what is
// left is mostly the save's commit (docs/deviations/declarations.md keeps the measurements).

#include "city/bench_support.h"
#include "city/declaration_city.h"

#include "declarations/declaration_run.h"
#include "declarations/declaration_run_commands.h"
#include "declarations/declaration_save.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <optional>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace declarations;

using city::seconds;

namespace {

constexpr int kYear = 2025;   // the working year; the city's declarations are those of 2024
constexpr double kLargeGoal = 10.0;
constexpr double kGridGoal = 1.0;
constexpr double kOrdinaryGoal = 0.2;

const char* verdict(double value, double goal) { return value < goal ? "ok" : "MISSED"; }

// The general declaration year of the period 2022-2025, where the run offers "Tüm Yıllar".
constexpr int kGeneralYear = 2022;
const QDateTime kNow(QDate(kYear, 3, 2), QTime(10, 0));
const QDate kVoucherDate(kYear, 9, 15);
// Goal: "Vazgeç" to an answering window, as the lists' (read_cancel_bench).
constexpr double kStopGoalMs = 200;

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// What the window's thread saw of work aside: its looks at the counts (every 25 ms), the first
// look and the first with a count, and a "Vazgeç" once half is done (when asked).
struct Watch {
    QElapsedTimer clock;
    bool stopHalfWay = false;
    int looks = 0;
    double firstLook = -1, firstCount = -1, stoppedAt = -1;
    progress::Report report()
    {
        clock.start();
        return [this](qint64 done, qint64 total) {
            ++looks;
            const double ms = msSince(clock);
            if (firstLook < 0) firstLook = ms;
            if (total > 0 && firstCount < 0) firstCount = ms;
            if (stopHalfWay && total > 0 && done * 2 >= total) {
                if (stoppedAt < 0) stoppedAt = ms;
                return false;
            }
            return true;
        };
    }
};

qint64 countOf(db::Connection& c, const char* sql, qint64 taxpayer)
{
    return c.scalar(QString::fromLatin1(sql), {{"MN", taxpayer}}).toLongLong();
}

// The "Tüm Yıllar" year of a large holder, the pass and F5: in-line for `inLineHolder` (the
// window's thread held all along, as the window ran them before) and aside for `asideHolder` (as
// the window runs them now: the pass on a worker's connection, F5 too), each stopped half way
// once (nothing written) and then let run whole.
bool allYears(db::Connection& c, const shell::GlobalSettings& settings, qint64 inLineHolder, qint64 asideHolder)
{
    const shell::Clock clock = [] { return kNow; };
    std::printf("\"Tüm Yıllar\" (%d) of a large holder: the pass and F5 (the voucher %s)\n", kGeneralYear,
                kVoucherDate.toString("dd.MM.yyyy").toUtf8().constData());

    // In-line: the window's thread does the work; its first progress is the pass's own first report.
    double inLinePass = 0, inLineFirst = -1, inLineSave = 0, inLineSaveFirst = -1;
    qint64 inLineRows = 0, inLineDeclarations = 0;
    {
        DeclarationRun run(c, settings, inLineHolder, clock);
        run.open();
        QElapsedTimer t;
        t.start();
        run.prepareYear(kGeneralYear, [&](int, int) {
            if (inLineFirst < 0) inLineFirst = msSince(t);
            return true;
        });
        inLineRows = run.rows().size();
        inLinePass = seconds(t);
        city::check(run.allYearsChoice() != AllYearsChoice::Hidden, "no \"Tüm Yıllar\" in the general year");
        run.setAllYearsChoice(AllYearsChoice::AllYears);
        RunSaveHooks hooks;
        t.restart();
        hooks.progress = [&](int, int) {
            if (inLineSaveFirst < 0) inLineSaveFirst = msSince(t);
            return true;
        };
        const RunSaveResult r = saveDeclarationRun(c, settings, saveInputOf(run, kVoucherDate), kNow, hooks);
        inLineSave = seconds(t);
        inLineDeclarations = r.BHARNOs.size();
        city::check(r.outcome == RunSaveOutcome::Saved, "the in-line F5 was not saved");
        run.close();
    }

    // Aside.
    Watch passStop, passWhole, saveStop, saveWhole;
    double passStopAnswer = 0, asidePass = 0, saveStopAnswer = 0, asideSave = 0, saveStopGone = 0;
    qint64 asideRows = 0, asideDeclarations = 0;
    {
        DeclarationRun run(c, settings, asideHolder, clock);
        run.start();
        run.setUpYear(kYear);
        city::check(passOnWorker(c.params(), run, kYear).has_value(), "the opening's pass aside stopped");

        passStop.stopHalfWay = true;
        const bool passStopped = !passOnWorker(c.params(), run, kGeneralYear, passStop.report()).has_value();
        passStopAnswer = msSince(passStop.clock) - passStop.stoppedAt;
        city::check(passStopped && run.taxYear() == kYear, "the pass aside was not stopped");

        const std::optional<PassResult> pass = passOnWorker(c.params(), run, kGeneralYear, passWhole.report());
        asidePass = msSince(passWhole.clock) / 1000;
        city::check(pass.has_value() && run.taxYear() == kGeneralYear, "the pass aside did not end");
        asideRows = pass ? pass->rows.size() : 0;
        run.setAllYearsChoice(AllYearsChoice::AllYears);

        const RunSaveInput input = saveInputOf(run, kVoucherDate);
        const qint64 declaredBefore = countOf(c, "SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:MN", asideHolder);
        saveStop.stopHalfWay = true;
        const RunSaveResult stopped = saveOnWorker(c.params(), settings, input, kNow, saveStop.report());
        saveStopAnswer = msSince(saveStop.clock) - saveStop.stoppedAt;
        city::check(stopped.outcome == RunSaveOutcome::Cancelled &&
                             countOf(c, "SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:MN", asideHolder) == declaredBefore,
                         "F5 aside stopped half way wrote declarations");

        // The stopped save's thread ends on its own and rolls its unit back as its connection
        // closes; the next save is made once it is gone.
        QElapsedTimer gone;
        gone.start();
        while (c.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND "
                        "MON$SYSTEM_FLAG=0")
                       .toInt() > 0 &&
               gone.elapsed() < 60000)
            QThread::msleep(10);
        saveStopGone = msSince(saveStop.clock) - saveStop.stoppedAt;
        const RunSaveResult saved = saveOnWorker(c.params(), settings, input, kNow, saveWhole.report());
        asideSave = msSince(saveWhole.clock) / 1000;
        asideDeclarations = saved.BHARNOs.size();
        city::check(saved.outcome == RunSaveOutcome::Saved, "F5 aside was not saved");
        run.close();
    }

    std::printf("  in-line: %lld rows, %lld declarations; aside: %lld rows, %lld declarations\n",
                static_cast<long long>(inLineRows), static_cast<long long>(inLineDeclarations),
                static_cast<long long>(asideRows), static_cast<long long>(asideDeclarations));
    std::printf("  %-44s %8.3f s   (first progress at %.0f ms; the window held all along)\n", "the pass in-line",
                inLinePass, inLineFirst);
    std::printf("  %-44s %8.3f s   (first look %.1f ms, first count %.1f ms, %d looks)\n", "the pass aside", asidePass,
                passWhole.firstLook, passWhole.firstCount, passWhole.looks);
    std::printf("  %-44s %8.1f ms  goal %5.0f ms  %s   (stopped at %.0f ms)\n", "the pass aside: Vazgeç to the answer",
                passStopAnswer, kStopGoalMs, verdict(passStopAnswer, kStopGoalMs), passStop.stoppedAt);
    std::printf("  %-44s %8.3f s   (first progress at %.0f ms; the window held all along)\n", "F5 in-line", inLineSave,
                inLineSaveFirst);
    std::printf("  %-44s %8.3f s   (first look %.1f ms, first count %.1f ms, %d looks)\n", "F5 aside", asideSave,
                saveWhole.firstLook, saveWhole.firstCount, saveWhole.looks);
    std::printf("  %-44s %8.1f ms  goal %5.0f ms  %s   (stopped at %.0f ms)\n", "F5 aside: Vazgeç to the answer",
                saveStopAnswer, kStopGoalMs, verdict(saveStopAnswer, kStopGoalMs), saveStop.stoppedAt);
    std::printf("  %-44s %8.1f ms\n", "F5 aside: Vazgeç until its connection is gone", saveStopGone);
    std::printf("  %-44s %8.3f s in-line, %.3f s aside\n\n", "the pass and F5", inLinePass + inLineSave,
                asidePass + asideSave);
    return passStopAnswer < kStopGoalMs && saveStopAnswer < kStopGoalMs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    const int holderBuildings = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
    const int ordinarySample = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    shape.taxpayers = int(std::max<qint64>(10, shape.properties / 3));   // about three properties each
    shape.declarationYear = kYear - 1;
    shape.declarationYears = 1;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(file.path(), shape);
    db::ConnectionParams params;
    params.database = file.path();
    db::Connection c(params);
    c.open();
    city::addDeclarationInputs(c, shape, kYear);
    const city::LargeHolderShape holder = city::addLargeHolderTo(c, shape, 1, holderBuildings, kYear - 1);
    // A second holder alike, for the "Tüm Yıllar" year aside (the first one's is saved in-line):
    // the city's last taxpayer, whom no ordinary sample below meets.
    const city::LargeHolderShape twin = city::addLargeHolderTo(c, shape, shape.taxpayers, holderBuildings, kYear - 1,
                                                               holder.firstPropertyNo + holderBuildings);
    std::printf("declaration run bench: %lld properties of %d taxpayers, %lld declarations of %d, a holder of %d "
                "more buildings; made in %.1f s\n\n",
                static_cast<long long>(counts.properties), shape.taxpayers, static_cast<long long>(counts.declarations),
                kYear - 1, holderBuildings, seconds(made));

    shell::GlobalSettings settings;
    settings.registry.YIL = QString::number(kYear);
    settings.TANIMOKU(c);

    // --- the large holder ---
    bool ok = true;
    {
        DeclarationRun run(c, settings, holder.taxpayerNo);
        int reports = 0;
        QElapsedTimer t;
        t.start();
        run.open([&](int, int) {
            ++reports;
            return true;
        });
        const double open = seconds(t);
        const auto rows = run.rows();
        const qint64 failed = std::count_if(rows.begin(), rows.end(), [](const RunPropertyRow& r) { return !r.selected(); });
        std::printf("large holder: %lld rows (%lld failed), %d progress reports, grid %lld rows, total %s, "
                    "%lld extra lines\n",
                    static_cast<long long>(rows.size()), static_cast<long long>(failed), reports,
                    static_cast<long long>(run.grid().rows.size()), run.grid().shownTotalText().toUtf8().constData(),
                    static_cast<long long>(run.lines().size()));
        std::printf("  %-44s %8.3f s   goal %5.1f s  %s\n", "opening with the valuation pass", open, kLargeGoal,
                    verdict(open, kLargeGoal));
        ok = ok && open < kLargeGoal;

        t.restart();
        run.valuationPass();
        const double pass = seconds(t);
        std::printf("  %-44s %8.3f s   goal %5.1f s  %s\n", "second valuation pass (with its grid)", pass, kLargeGoal,
                    verdict(pass, kLargeGoal));
        ok = ok && pass < kLargeGoal;

        // The same pass as the run's window runs it: on a worker's connection of its own, in one
        // unit there, the run taking the rows (the window's thread only looks at the counts).
        // What the window did in-line before: the pass, then its rows read to be shown.
        t.restart();
        const QList<RunPropertyRow> inLine = run.rows();
        const double rowsRead = seconds(t);
        std::printf("  %-44s %8.3f s   (the rows read %.3f s)\n", "second pass in-line with its rows read", pass + rowsRead,
                    rowsRead);
        t.restart();
        int looks = 0;
        const std::optional<PassResult> aside = passOnWorker(c.params(), run, kYear, [&](qint64, qint64) {
            ++looks;
            return true;
        });
        const double asidePass = seconds(t);
        const bool same = aside && aside->rows == inLine;
        std::printf("  %-44s %8.3f s   goal %5.1f s  %s   (%d looks, rows %s)\n", "the pass aside (worker connection)",
                    asidePass, kLargeGoal, verdict(asidePass, kLargeGoal), looks, same ? "as in-line" : "DIFFER");
        ok = ok && same && asidePass < kLargeGoal;

        double worst = 0, sum = 0;
        const int rebuilds = 10;
        for (int i = 0; i < rebuilds; ++i) {
            t.restart();
            run.rebuildGrid();
            const double s = seconds(t);
            worst = std::max(worst, s);
            sum += s;
        }
        std::printf("  %-44s %8.3f s   goal %5.1f s  %s   (mean %.3f s of %d)\n", "grid rebuild, worst", worst, kGridGoal,
                    verdict(worst, kGridGoal), sum / rebuilds, rebuilds);
        ok = ok && worst < kGridGoal;

        t.restart();
        run.close();
        std::printf("  %-44s %8.3f s\n\n", "close", seconds(t));
    }

    // --- the "Tüm Yıllar" year of the two holders: the pass and F5 ---
    ok = allYears(c, settings, holder.taxpayerNo, twin.taxpayerNo) && ok;

    // --- ordinary taxpayers ---
    std::vector<double> times;
    qint64 properties = 0;
    for (int i = 0; i < ordinarySample; ++i) {
        const int taxpayer = 2 + i * std::max(1, (shape.taxpayers - 2) / ordinarySample);
        DeclarationRun run(c, settings, taxpayer);
        QElapsedTimer t;
        t.start();
        run.open();
        times.push_back(seconds(t));
        properties += run.rows().size();
        run.close();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf("ordinary taxpayers: %d opened, %.1f rows each\n", ordinarySample, double(properties) / ordinarySample);
    std::printf("  %-44s %8.3f s   goal %5.1f s  %s   (median %.3f s)\n", "opening, worst", worst, kOrdinaryGoal,
                verdict(worst, kOrdinaryGoal), median);
    ok = ok && worst < kOrdinaryGoal;

    // --- ordinary taxpayers, the whole run with its save ---
    {
        const QDateTime now(QDate(kYear, 3, 2), QTime(10, 0));
        std::vector<double> whole;
        // The steps of each run, ms: opening, preparing the year, the valuation pass with its grid,
        // the save, the close.
        const char* stepNames[] = {"opening", "the year prepared", "valuation pass with its grid", "save", "close"};
        std::vector<double> steps[5];
        int saved = 0;
        for (int i = 0; i < ordinarySample; ++i) {
            // Others than the sample above, each declared once.
            const int taxpayer = 3 + i * std::max(1, (shape.taxpayers - 3) / ordinarySample);
            QElapsedTimer t, step;
            t.start();
            step.start();
            const auto lap = [&](int k) {
                steps[k].push_back(step.nsecsElapsed() / 1e6);
                step.restart();
            };
            DeclarationRun run(c, settings, taxpayer, [now] { return now; });
            run.start();
            lap(0);
            run.setUpYear(kYear);
            lap(1);
            run.valuationPass();
            lap(2);
            const RunSaveResult r = saveDeclarationRun(c, settings, saveInputOf(run, now.date()), now);
            lap(3);
            run.close();
            lap(4);
            whole.push_back(seconds(t) * 1000);
            if (r.outcome == RunSaveOutcome::Saved) ++saved;
        }
        std::sort(whole.begin(), whole.end());
        double sum = 0;
        for (double ms : whole) sum += ms;
        std::printf("ordinary taxpayers, the whole run with its save: %d run, %d saved\n", ordinarySample, saved);
        std::printf("  %-44s %8.1f ms  (mean %.1f ms, worst %.1f ms)\n", "per taxpayer, median", whole[whole.size() / 2],
                    sum / whole.size(), whole.back());
        for (int k = 0; k < 5; ++k) {
            std::sort(steps[k].begin(), steps[k].end());
            double stepSum = 0;
            for (double ms : steps[k]) stepSum += ms;
            std::printf("    %-42s %8.1f ms  (mean %.1f ms)\n", stepNames[k], steps[k][steps[k].size() / 2],
                        stepSum / steps[k].size());
        }
        std::printf("  before the reference tables were read a slice at a time: 221-360 ms per taxpayer (median,\n"
                    "  60,000 properties, Debug build), the opening with its pass 95-182 ms\n");
        city::check(saved > 0, "no ordinary run was saved");
    }

    c.close();
    std::printf("\n%s\n", ok ? "every goal met" : "SOME GOAL MISSED");
    return ok ? 0 : 1;
}
