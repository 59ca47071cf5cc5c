// The valuation of buildings on a city of 800,000 properties: how many buildings one core values
// per second with the reference context (the building list, the value sheets and the declaration
// run read the properties and last year's declarations in bulk and value from memory), and, for
// comparison, the same valuations reading every reference datum by its own statement (without
// the context), and with the property and last year's row read per valuation.
//
// Usage: bench_valuation_bench [properties] [direct sample]   (defaults 800000, 2000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed at
// the end). The goal: at least 50,000 building valuations per second with the context.

#include "city/bench_support.h"
#include "city/properties.h"
#include "city/valuation_inputs.h"

#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace declarations;

namespace {

// Compared at the end with the slower of the two context runs. The ways without the context, and
// those reading the property per valuation, are printed but have no goal.
constexpr double kGoalPerSecond = 50000;
constexpr int kYear = 2025;   // the working year; last year's declarations are those of 2024

// The outcome of one timed pass. valuations counts each call, while ok and tax cover only the
// results with ValuationOk set, so ok below valuations means some buildings could not be valued.
struct Run {
    qint64 valuations = 0;
    double seconds = 0;
    qint64 ok = 0;
    Money tax;
    // A pass with no measured time gives 0 instead of dividing by zero, and 0 misses the goal. For
    // example, 800,000 valuations in 16 s give exactly 50,000 per second, which just meets it.
    double perSecond() const { return seconds > 0 ? valuations / seconds : 0; }
};

// Calls value with 0 to count - 1, one after another on the calling thread. The clock covers all
// that the callable does, including building the input and finding last year's row, as well as the
// summing of the tax here.
template <typename Value>
Run timed(qint64 count, Value&& value)
{
    Run r;
    QElapsedTimer clock;
    clock.start();
    for (qint64 i = 0; i < count; ++i) {
        const Valuation v = value(i);
        if (v.ValuationOk) {
            ++r.ok;
            r.tax += v.THKTUT;
        }
    }
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.valuations = count;
    return r;
}

void print(const char* what, const Run& r)
{
    std::printf("%-64s %9lld %9.3f s %11.0f /s  ok %lld, tax %s\n", what, static_cast<long long>(r.valuations),
                r.seconds, r.perSecond(), static_cast<long long>(r.ok), r.tax.toDisplay().toUtf8().constData());
}

} // namespace

// Builds the city and its valuation inputs, loads settings, properties and last year's rows, times
// six ways of valuing, then compares the results of two of them. The exit code is 0 only if no
// compared result differs and the goal is met.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    // atoi gives 0 for text that is not a number, so such an argument ends up as the lower limit
    // of 1000, not as the default.
    shape.properties = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 800000;
    const qint64 sample = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;
    // Must be the year that readPreviousDeclarations asks for below, otherwise the revaluation
    // runs would find no rows of last year.
    shape.declarationYear = kYear - 1;
    shape.declarationYears = 1;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));
    const QString& path = file.path();

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(path, shape);
    db::ConnectionParams params;
    params.database = path;
    db::Connection c(params);
    c.open();
    city::ValuationInputsShape inputs;
    // Taken from the city's own shape so that the inputs are laid out over the same neighbourhoods
    // and streets as the properties.
    inputs.neighbourhoods = shape.neighbourhoods;
    inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    inputs.lastYear = kYear;
    city::addValuationInputs(c, inputs);
    std::printf("valuation bench: %lld properties (%lld buildings), %lld declarations of %d, made in %.1f s\n",
                static_cast<long long>(counts.properties), static_cast<long long>(counts.buildings),
                static_cast<long long>(counts.declarations), kYear - 1, made.nsecsElapsed() / 1e9);

    shell::GlobalSettings settings;
    // The year and the stored settings are in place before ValuationSettings::of is called, both
    // for the context and for the direct way, so the two value under the same settings.
    settings.registry.YIL = QString::number(kYear);
    settings.TANIMOKU(c);

    // The bulk reading and the loading of the context have their own clocks; neither is part of
    // the rates per second.
    QElapsedTimer reading;
    reading.start();
    const std::vector<ValuedProperty> buildings = readOpenValuedProperties(c, PropertyKind::Building);
    const auto lastYear = readPreviousDeclarations(c, PropertyKind::Building, kYear - 1);
    const double readSeconds = reading.nsecsElapsed() / 1e9;
    QElapsedTimer loading;
    loading.start();
    ValuationContext context(c, ValuationSettings::of(settings));
    const double contextSeconds = loading.nsecsElapsed() / 1e9;
    std::printf("open buildings read in bulk: %zu with %lld rows of %d in %.2f s; context loaded in %.3f s\n\n",
                buildings.size(), static_cast<long long>(lastYear.size()), kYear - 1, readSeconds, contextSeconds);

    auto inputOf = [](const ValuedProperty& p, bool general) {
        ValuationInput in;
        in.MUKNO = p.MUKNO;
        in.EMHARNO = p.EMHARNO;
        in.year = kYear;
        in.generalDeclarationYear = general;
        return in;
    };
    // Finds last year's row by taxpayer and property number together. A building without such a
    // row gives nullopt, which is an ordinary case and not an error.
    auto lastOf = [&](const ValuedProperty& p) -> std::optional<PreviousDeclaration> {
        const auto it = lastYear.constFind({p.MUKNO, p.EMHARNO});
        if (it == lastYear.constEnd()) return std::nullopt;
        return *it;
    };
    const qint64 all = qint64(buildings.size());
    // Never more than there are buildings. With 600,000 buildings and a sample of 2000 the stride
    // is 300, and the last index is 1999 * 300 = 599,700, inside the list. With no buildings the
    // sampled loops run zero times, so the stride's division by zero is never reached.
    const qint64 some = std::min(sample, all);
    // The sample is spread over the whole city.
    auto sampled = [&](qint64 i) -> const ValuedProperty& { return buildings[size_t(i * (all / some))]; };

    std::printf("%-64s %9s %11s %14s\n", "way", "valued", "time", "rate");
    const Run generalWith = timed(all, [&](qint64 i) {
        return context.value(buildings[size_t(i)], lastOf(buildings[size_t(i)]), inputOf(buildings[size_t(i)], true));
    });
    print("context, rows in memory, general declaration year", generalWith);
    const Run revalueWith = timed(all, [&](qint64 i) {
        return context.value(buildings[size_t(i)], lastOf(buildings[size_t(i)]), inputOf(buildings[size_t(i)], false));
    });
    print("context, rows in memory, revaluation of last year", revalueWith);

    ReadsReferencesDirectly direct(c);
    const ValuationSettings valuationSettings = ValuationSettings::of(settings);
    const Run generalWithout = timed(some, [&](qint64 i) {
        const ValuedProperty& p = sampled(i);
        // The lookup is passed as a callable, so the search happens when valueProperty calls it;
        // context.value is given the row already found.
        const PreviousLookup previous = [&] { return lastOf(p); };
        return valueProperty(direct, valuationSettings, p, previous, inputOf(p, true));
    });
    print("no context (a statement per datum), rows in memory, general year", generalWithout);
    const Run revalueWithout = timed(some, [&](qint64 i) {
        const ValuedProperty& p = sampled(i);
        const PreviousLookup previous = [&] { return lastOf(p); };
        return valueProperty(direct, valuationSettings, p, previous, inputOf(p, false));
    });
    print("no context (a statement per datum), rows in memory, revaluation", revalueWithout);
    const Run contextReads = timed(some, [&](qint64 i) {
        return valueProperty(context, PropertyKind::Building, inputOf(sampled(i), true));
    });
    print("context, property read per valuation, general year", contextReads);
    const Run directReads = timed(some, [&](qint64 i) {
        return valueProperty(c, settings, PropertyKind::Building, inputOf(sampled(i), true));
    });
    print("no context, property read per valuation, general year", directReads);

    // The two ways must agree; a difference is a fault, not a figure.
    qint64 differences = 0;
    // Runs outside the timed passes, over the same sample. Each building is compared in both
    // modes, so a sample of 2000 makes 4000 comparisons.
    for (qint64 i = 0; i < some; ++i) {
        const ValuedProperty& p = sampled(i);
        for (bool general : {true, false}) {
            const PreviousLookup previous = [&] { return lastOf(p); };
            if (context.value(p, lastOf(p), inputOf(p, general)) !=
                valueProperty(direct, valuationSettings, p, previous, inputOf(p, general)))
                ++differences;
        }
    }
    std::printf("\nresults with and without the context differ in %lld of %lld sampled valuations\n",
                static_cast<long long>(differences), static_cast<long long>(2 * some));
    // Both kinds of year must reach the goal: 90,000 and 48,000 per second count as 48,000 and
    // miss it.
    const double slower = std::min(generalWith.perSecond(), revalueWith.perSecond());
    std::printf("goal: %.0f building valuations per second with the context: %s (%.0f /s)\n", kGoalPerSecond,
                slower >= kGoalPerSecond ? "met" : "NOT met", slower);
    c.close();
    return differences == 0 && slower >= kGoalPerSecond ? 0 : 1;
}
