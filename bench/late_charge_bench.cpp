// The late-payment charge of a city's open ledger lines, as a notice run computes it: the
// accounts and rates are read once, then one charge per line.
#include "shell/calculations.h"

#include <benchmark/benchmark.h>

#include <QVector>

namespace {

// Times shell::GECIKMEBEDELI over a generated ledger. The lines, the rate cache and the settings
// are built before the timed loop, so a pass measures just the charge calls and their sum. The
// seed and the dates are fixed, so runs work on the same input.
struct Line {
    QString yhkod;
    Money amount;
    QDate due;
};

QVector<Line> cityLines(int count)
{
    static const QString accounts[] = {"01", "02", "03", "04", "05", "06"};
    QVector<Line> lines;
    lines.reserve(count);
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // Unsigned overflow wraps, so the sequence repeats on each run; one value picks account,
        // due date and amount.
        seed = seed * 1664525u + 1013904223u;
        // Offsets 0 to 3649 end at 27 May 2025, so each line is overdue on the calculation date.
        const QDate due = QDate(2015, 5, 31).addDays(int(seed % 3650));
        lines.append({accounts[seed % 6], Money::fromUnits(qint64(seed % 50000000)), due});
    }
    return lines;
}

shell::RateCache cityRates()
{
    shell::RateCache cache;
    QVector<shell::RateCache::Account> accounts;
    for (const char* code : {"01", "02", "03", "04", "05", "06"})
        accounts.append({"2", code, false, 0, true});
    cache.setAccounts(accounts);
    QVector<shell::RateCache::Rate> rates;
    // Two rates a year in date order, starting before the earliest due date; 2026 gets 1.9 in
    // January and 2.5 in July.
    for (int y = 2010; y <= 2026; ++y) {
        rates.append({QDate(y, 1, 1), 1.4 + (y % 5) * 0.5});
        rates.append({QDate(y, 7, 1), 2.0 + (y % 3) * 0.5});
    }
    cache.setRates(rates);
    return cache;
}

void BM_LateChargeNoticeRun(benchmark::State& state)
{
    const QVector<Line> lines = cityLines(int(state.range(0)));
    const shell::RateCache cache = cityRates();
    shell::CalculationSettings settings;
    settings.GBIND = 10;
    settings.GYUV = Money::fromUnits(5000);
    const QDate calculation(2026, 12, 14);
    const QDateTime fixedNow(calculation, QTime(10, 0));
    // A fixed time keeps the wall clock out of the result.
    const shell::Clock clock = [fixedNow] { return fixedNow; };
    for (auto _ : state) {
        Money total;
        for (const Line& l : lines) {
            Money discount;
            total += shell::GECIKMEBEDELI(cache, settings, l.yhkod, discount, l.amount, l.due, calculation, clock);
        }
        // Without this use of the sum the compiler could drop the loop's work.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

} // namespace

BENCHMARK(BM_LateChargeNoticeRun)->Arg(1500000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
