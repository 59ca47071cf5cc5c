// The single-taxpayer declaration work screen on a city: what the screen reads when the navigator
// moves to the next or the prior taxpayer, when a number is typed, and when the owner of 5,000
// buildings is shown (header, property list with its owner's declarations, year groups, totals,
// counts and the declaration strip of the first group).
//
// Usage: bench_single_work_screen_bench [taxpayers] [properties] [large owner's buildings]
//        (defaults 500000, 800000, 5000: three declared years; every second building of the large
//        owner is declared)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder).
// Goals: next, prior and a typed number each under 100 ms with lists and counts; the owner of
// 5,000 buildings under 1 s.

#include "city/bench_support.h"
#include "city/declaration_city.h"

#include "declaration_screens/single_work_screen.h"
#include "platform/db/connection.h"
#include "property/taxpayer_properties.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace declaration_screens;

using city::seconds;
using city::worstOf;
using city::measured;

namespace {

constexpr double kMoveGoal = 0.100;
constexpr double kLargeOwnerGoal = 1.0;
constexpr int kWorkingYear = 2024;

// GUNCELLE: the header, the lists and the counts of the shown taxpayer, with the strip of the
// first year group as the screen selects it. Returns the rows read.
qint64 showTaxpayer(db::Connection& c, const std::optional<NavigatorRow>& row)
{
    if (!row) return 0;
    qint64 rows = 0;
    property::readTaxpayerPanel(c, row->MUKNO, row->TEKSICNO);
    rows += readSinglePropertyList(c, row->MUKNO, kWorkingYear).size();
    const QList<KindYearGroup> groups = readKindYearGroups(c, row->MUKNO);
    rows += groups.size();
    readSingleTotals(c, row->MUKNO, kWorkingYear);
    if (!groups.isEmpty()) declarationCounters(c, row->MUKNO, groups.first().YIL);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    shape.taxpayers = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 500000;
    shape.properties = argc > 2 ? std::max<qint64>(1000, std::atoll(argv[2])) : 800000;
    const int ownerBuildings = argc > 3 ? std::max(10, std::atoi(argv[3])) : 5000;
    shape.declarationYear = kWorkingYear;
    shape.declarationYears = 3;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(file.path(), shape);
    db::ConnectionParams params;
    params.database = file.path();
    db::Connection c(params);
    c.open();
    city::addLargeHolderTo(c, shape, 2, ownerBuildings, kWorkingYear);
    std::printf("single-taxpayer work screen bench: %d taxpayers, %lld properties, %lld declarations, an owner of "
                "%d more buildings; made in %.1f s\n\n",
                shape.taxpayers, static_cast<long long>(counts.properties),
                static_cast<long long>(counts.declarations), ownerBuildings, seconds(made));

    bool ok = true;
    std::printf("navigator (worst of 10, each with the taxpayer's lists and counts):\n");
    const int step = std::max(3, shape.taxpayers / 10);
    // Ordinary taxpayers spread over the city (the large owner, number 2, is shown apart below).
    auto from = [&](int i) { return NavigatorRow{10 + qint64(i) * step, 0}; };
    ok &= measured("next taxpayer", worstOf(10, [&](int i) {
                     showTaxpayer(c, navigate(c, from(i), NavigatorMove::Next));
                 }),
                 kMoveGoal);
    ok &= measured("prior taxpayer", worstOf(10, [&](int i) {
                     showTaxpayer(c, navigate(c, from(i), NavigatorMove::Prior));
                 }),
                 kMoveGoal);
    ok &= measured("typed taxpayer number", worstOf(10, [&](int i) {
                     showTaxpayer(c, taxpayerOrFirst(c, from(i).MUKNO));
                 }),
                 kMoveGoal);
    ok &= measured("first and last taxpayer", worstOf(10, [&](int i) {
                     showTaxpayer(c, navigate(c, std::nullopt, i % 2 ? NavigatorMove::Last : NavigatorMove::First));
                 }),
                 kMoveGoal);

    // Where an ordinary taxpayer's time goes: shown for information.
    const qint64 middle = shape.taxpayers / 2;
    std::printf("  an ordinary taxpayer, by part (worst of 10):\n");
    auto ordinary = [&](const char* what, const std::function<void()>& run) {
        std::printf("    %-50s %8.3f s\n", what, worstOf(10, [&](int) { run(); }));
    };
    ordinary("next above a number", [&] { taxpayerAfter(c, middle); });
    ordinary("next below a number", [&] { taxpayerBefore(c, middle); });
    ordinary("highest number", [&] { highestTaxpayer(c); });
    ordinary("header", [&] { property::readTaxpayerPanel(c, middle, middle); });
    ordinary("property list", [&] { readSinglePropertyList(c, middle, kWorkingYear); });
    ordinary("year groups", [&] { readKindYearGroups(c, middle); });
    ordinary("totals and counts", [&] { readSingleTotals(c, middle, kWorkingYear); });
    ordinary("declaration strip", [&] { declarationCounters(c, middle, kWorkingYear); });

    std::printf("\nthe owner of %d buildings (worst of 5):\n", ownerBuildings);
    qint64 rows = 0;
    ok &= measured("shown with lists and counts", worstOf(5, [&](int) { rows = showTaxpayer(c, taxpayerNumbered(c, 2)); }),
                 kLargeOwnerGoal);
    std::printf("    %lld rows listed; by part:\n", static_cast<long long>(rows));
    auto part = [&](const char* what, const std::function<void()>& run) {
        QElapsedTimer t;
        t.start();
        run();
        std::printf("    %-50s %8.3f s\n", what, seconds(t));
    };
    part("header", [&] { property::readTaxpayerPanel(c, 2, 2); });
    part("property list", [&] { readSinglePropertyList(c, 2, kWorkingYear); });
    QList<KindYearGroup> groups;
    part("year groups", [&] { groups = readKindYearGroups(c, 2); });
    part("totals and counts", [&] { readSingleTotals(c, 2, kWorkingYear); });
    if (!groups.isEmpty()) part("declaration strip", [&] { declarationCounters(c, 2, groups.first().YIL); });
    return ok ? 0 : 1;
}
