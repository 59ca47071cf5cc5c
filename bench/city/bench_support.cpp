/*
 * Chooses a benchmark's database file, times its steps and prints the figures against their goals.
 * The time() overloads all end in the one that keeps the first run apart from the rest, and row()
 * prints the resulting Timing in the layout setRowStyle() left in a shared static. Memory figures
 * are read from Linux's /proc/self/status; resetPeak() has to come before a step whose own peak is
 * wanted.
 */
#include "city/bench_support.h"

#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace city {

BenchFile::BenchFile(const QString& fileName, bool mayReuse) : BenchFile(fileName, mayReuse ? Reuse::Asked : Reuse::Never)
{
}

BenchFile::BenchFile(const QString& fileName, Reuse reuse)
{
    // An empty setting is no folder: the file would land in the root folder.
    folder_ = qEnvironmentVariableIsEmpty("ZERPA_BENCH_DIR") ? temporary_.path() : qEnvironmentVariable("ZERPA_BENCH_DIR");
    // folder_ has to be set by now, as sibling() builds the path from it.
    path_ = sibling(fileName);
    kept_ = reuse == Reuse::Kept && qEnvironmentVariableIsSet("ZERPA_BENCH_KEEP");
    const bool asked = reuse == Reuse::Asked && qEnvironmentVariable("ZERPA_BENCH_REUSE") == QLatin1String("1");
    // Asking is not enough: without a file from an earlier run reused() is false, and the database
    // has to be built.
    reused_ = (asked || kept_) && QFile::exists(path_);
    if (!reused_) QFile::remove(path_);
}

Timing time(int repeats, const std::function<void(int)>& prepare, const std::function<void(int)>& run)
{
    Timing t;
    std::vector<double> runs;
    // The `<=` gives the extra cold run: with repeats = 4 there are five runs, and run 0 goes to
    // t.first alone.
    for (int i = 0; i <= repeats; ++i) {
        if (prepare) prepare(i);
        QElapsedTimer clock;
        clock.start();
        run(i);
        const double ms = msSince(clock);
        if (i == 0) t.first = ms;
        else runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    // For an even count this is the upper of the two middle runs: of four sorted runs, the third.
    // With no repeats all three figures are the first run's.
    t.median = runs.empty() ? t.first : runs[runs.size() / 2];
    t.slowest = runs.empty() ? t.first : runs.back();
    return t;
}

Timing time(int repeats, const std::function<void(int)>& run)
{
    return time(repeats, {}, run);
}

Timing time(int repeats, const std::function<void()>& run)
{
    return time(repeats, {}, [&](int) { run(); });
}

namespace {

RowStyle& rowStyle()
{
    // Made on first use, so rows printed before setRowStyle() get the defaults of RowStyle.
    static RowStyle style;
    return style;
}

} // namespace

void setRowStyle(RowStyle style) { rowStyle() = style; }

void row(const char* what, const Timing& t, double goal)
{
    const double held = rowStyle().firstCounts ? std::max(t.first, t.slowest) : t.slowest;
    // A figure equal to the goal is over it here, while verdict() lets equality pass.
    row(QString::fromUtf8(what), t, goal <= 0 ? QString() : (held < goal ? "within goal" : "OVER GOAL"));
}

void row(const QString& what, const Timing& t, const QString& note)
{
    const RowStyle& s = rowStyle();
    std::printf("%-*s %9.*f %9.*f %9.*f  %s\n", s.width, what.toUtf8().constData(), s.decimals, t.first, s.decimals,
                t.median, s.decimals, t.slowest, note.toUtf8().constData());
    // A long run's rows show as they come.
    std::fflush(stdout);
}

void verdict(const char* what, double value, double goal, bool above)
{
    const bool ok = above ? value >= goal : value <= goal;
    std::printf("%-*s %12.1f  (goal %s %.0f) %s\n", rowStyle().verdictWidth, what, value, above ? ">=" : "<=", goal,
                ok ? "within goal" : "OVER GOAL");
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "unexpected result: %s\n", what);
        std::abort();
    }
}

double peakMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The kernel writes kB: "VmHWM: 2048 kB" loses its six-character key, is trimmed and split to
    // 2048, and returns 2 MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

namespace {

double fromStatus(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

double highWaterMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::max(fromStatus("VmHWM:"), usage.ru_maxrss / 1024.0);
}

double residentMegabytes() { return fromStatus("VmRSS:"); }

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    // Writing 5 sets VmHWM back to the present resident size; where the file cannot be opened the
    // old peak stays.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

double seconds(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double worstOf(int runs, const std::function<void(int)>& step)
{
    double worst = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        worst = std::max(worst, seconds(t));
    }
    return worst;
}

bool measured(const char* what, double value, double limit)
{
    std::printf("  %-52s %8.3f s   goal %5.3f s  %s\n", what, value, limit, value < limit ? "ok" : "MISSED");
    return value < limit;
}

} // namespace city
