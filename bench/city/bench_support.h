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
    // When a city an earlier run left in the folder is used again.
    enum class Reuse {
        Never,
        Asked,   // ZERPA_BENCH_REUSE=1
        Kept,    // ZERPA_BENCH_KEEP set: the file is also kept at the end (kept() says so)
    };
    explicit BenchFile(const QString& fileName, bool mayReuse = false);
    BenchFile(const QString& fileName, Reuse reuse);
    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    // A file of the same folder (a PDF the benchmark writes).
    QString sibling(const QString& fileName) const { return folder_ + QLatin1Char('/') + fileName; }
    bool reused() const { return reused_; }
    // Whether the run leaves its file for the next (Reuse::Kept and ZERPA_BENCH_KEEP set).
    bool kept() const { return kept_; }

private:
    QTemporaryDir temporary_;
    QString folder_;
    QString path_;
    bool reused_ = false;
    bool kept_ = false;
};

struct Timing {
    double first = 0;     // ms; the first run warms the database's cache
    double median = 0;    // ms, of the runs after the first
    double slowest = 0;   // ms, of the runs after the first
};

// `repeats` + 1 runs of `run(i)`, each after `prepare(i)` (not timed) where one is given.
Timing time(int repeats, const std::function<void(int)>& prepare, const std::function<void(int)>& run);
Timing time(int repeats, const std::function<void(int)>& run);
Timing time(int repeats, const std::function<void()>& run);

// How a benchmark lays out its rows: the width of the caption column and the decimals of the
// figures of row(), the caption width of verdict(), and whether a goal holds against the first
// (cold) run too. Each program keeps the layout its readers know: it sets its own once, at its
// start.
struct RowStyle {
    int width = 58;
    int decimals = 2;
    int verdictWidth = 62;
    bool firstCounts = false;
};
void setRowStyle(RowStyle style);

// A row "what  first  median  slowest  verdict"; the goal (ms) is held against the slowest run
// after the first (and the first, where the style says so); a goal of 0 or less prints no verdict.
void row(const char* what, const Timing& t, double goal);
// A row "what  first  median  slowest  note".
void row(const QString& what, const Timing& t, const QString& note = {});

// A figure against its goal: at least `goal` when `above`, else at most.
void verdict(const char* what, double value, double goal, bool above);

// Stops the program on a result that cannot be right.
void check(bool ok, const char* what);

// The process's peak resident memory, in MB (0 where it cannot be read).
double peakMegabytes();
// The greater of the peak since the last resetPeak() and the peak the kernel keeps for the
// process's whole life; and the present size, in MB (Linux).
double highWaterMegabytes();
double residentMegabytes();
// Starts the high-water mark again from the present size, so that a step's own peak can be read.
void resetPeak();

double seconds(const QElapsedTimer& t);
double msSince(const QElapsedTimer& t);

// The worst of `runs` timings of `step(i)` in seconds, the first (cold) one included.
double worstOf(int runs, const std::function<void(int)>& step);

// "  what  value s   goal  limit s  ok|MISSED"; true when within the goal.
bool measured(const char* what, double value, double limit);

} // namespace city
