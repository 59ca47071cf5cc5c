#pragma once

// What every benchmark program does around its measurements: where its database file lives,
// how a step is timed and its figure held against the goal, the process's peak memory, and the
// stop on a result that cannot be right (a benchmark that measured the wrong thing is worse than
// none).

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace city {

// The folder of a benchmark's database file: ZERPA_BENCH_DIR, or a temporary folder removed at
// the end. The file is removed first, unless `mayReuse` and ZERPA_BENCH_REUSE=1 ask to use again
// a city an earlier run left there.
class BenchFile {
public:
    explicit BenchFile(const QString& fileName, bool mayReuse = false);
    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    // A file of the same folder (a PDF the benchmark writes).
    QString sibling(const QString& fileName) const { return folder_ + QLatin1Char('/') + fileName; }
    bool reused() const { return reused_; }

private:
    QTemporaryDir temporary_;
    QString folder_;
    QString path_;
    bool reused_ = false;
};

struct Timing {
    double first = 0;     // ms; the first run warms the database's cache
    double median = 0;    // ms, of the runs after the first
    double slowest = 0;   // ms, of the runs after the first
};

// `repeats` + 1 runs of `run(i)`, each after `prepare(i)` (not timed) where one is given.
Timing time(int repeats, const std::function<void(int)>& prepare, const std::function<void(int)>& run);
Timing time(int repeats, const std::function<void()>& run);

// A row "what  first  median  slowest  verdict"; the goal (ms) is held against the slowest run
// after the first; a goal of 0 or less prints no verdict.
void row(const char* what, const Timing& t, double goal);

// A figure against its goal: at least `goal` when `above`, else at most.
void verdict(const char* what, double value, double goal, bool above);

// Stops the program on a result that cannot be right.
void check(bool ok, const char* what);

// The process's peak resident memory, in MB (0 where it cannot be read).
double peakMegabytes();

double seconds(const QElapsedTimer& t);
double msSince(const QElapsedTimer& t);

// The worst of `runs` timings of `step(i)` in seconds, the first (cold) one included.
double worstOf(int runs, const std::function<void(int)>& step);

// "  what  value s   goal  limit s  ok|MISSED"; true when within the goal.
bool measured(const char* what, double value, double limit);

} // namespace city
