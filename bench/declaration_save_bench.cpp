// F5 of the declaration run on a city: a large holder (one taxpayer with thousands of buildings
// on top of his share of the city, half of them declared the year before) opens the run for the
// working year, and F5 saves every valued building as a declaration and writes the accrual
// voucher with two instalments (tax lines, cleaning tax, late-declaration penalties) in one
// unit of work with its audit row.
//
// Usage: bench_declaration_save_bench [properties] [large holder's buildings]
//        (defaults 60000, 5000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder).
// Goal: F5 for the holder of 5,000 buildings under 15 s.

#include "city/bench_support.h"
#include "city/declaration_city.h"

#include "declarations/declaration_run.h"
#include "declarations/declaration_run_commands.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace declarations;

using city::seconds;

namespace {

constexpr int kYear = 2025;   // the working year; the city's declarations are those of 2024
constexpr double kGoal = 15.0;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 60000;
    const int holderBuildings = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
    shape.taxpayers = int(std::max<qint64>(10, shape.properties / 3));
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
    std::printf("declaration save bench: %lld properties of %d taxpayers, a holder of %d more buildings; made in "
                "%.1f s\n\n",
                static_cast<long long>(counts.properties), shape.taxpayers, holderBuildings, seconds(made));

    shell::GlobalSettings settings;
    settings.registry.YIL = QString::number(kYear);
    settings.TANIMOKU(c);
    settings.ETANIM.IZL = "E";

    shell::ScriptedMessages messages;   // the question of F5 is answered Yes
    DeclarationRun run(c, settings, holder.taxpayerNo);
    QElapsedTimer t;
    t.start();
    run.open();
    const double opened = seconds(t);
    run.readDueDates(2);
    const auto rows = run.rows();
    const qint64 selected = std::count_if(rows.begin(), rows.end(), [](const RunPropertyRow& r) { return r.selected(); });

    messages.answer(true);
    t.restart();
    const F5Result f5 = runF5(run, QStringLiteral("15.09.2025"));
    const double saved = seconds(t);
    run.close();

    const bool ok = f5.outcome == F5Outcome::Saved && saved < kGoal;
    std::printf("large holder: opened in %.3f s with %lld rows (%lld selected)\n", opened,
                static_cast<long long>(rows.size()), static_cast<long long>(selected));
    std::printf("  F5: %lld declarations, %lld voucher lines, total %s\n",
                static_cast<long long>(f5.save.BHARNOs.size()), static_cast<long long>(f5.save.lines.size()),
                f5.save.voucherTotal.toDisplay().toUtf8().constData());
    if (f5.outcome != F5Outcome::Saved) std::printf("  not saved: %s\n", messages.last().toUtf8().constData());
    std::printf("  %-44s %8.3f s   goal %5.1f s  %s\n", "F5 (declarations, voucher, audit)", saved, kGoal,
                saved < kGoal ? "ok" : "MISSED");
    c.close();
    std::printf("\n%s\n", ok ? "every goal met" : "SOME GOAL MISSED");
    return ok ? 0 : 1;
}
