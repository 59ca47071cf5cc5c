// The city's year at the office: the year simulator (bench/year/) on the synthetic city, with
// its desks at once on the loopback Firebird server, printing its figures (simulated days per
// minute, payments per second across the desks, the peak memory) and the result of every check.
//
// Usage: bench_year_simulation_bench [taxpayers] [days] [desks] [declaration runs] [earlier lines]
//                                    [run connections] [seed]
//        (defaults 400000, 250, 8, 20000, 2000000, as many as desks: the city's year; on that
//        city the declaration run took 30 % less time on 16 connections than on 8)
// Needs the server: tools/fbserver start DIR Super && source DIR/env first (Super: the desks share
// one cache, as in an office; the figures were taken so); without it, says so and
// ends. The databases go into the server's folder and stay there when a check fails.
// Goal: the city's year in under 1 hour, the simulator's peak memory under 2 GB.

#include "year/year_simulation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

db::ConnectionParams server(const QString& file)
{
    db::ConnectionParams p;
    p.host = qEnvironmentVariable("ZERPA_TEST_FB_HOST");
    p.port = qEnvironmentVariableIntValue("ZERPA_TEST_FB_PORT");
    p.password = qEnvironmentVariable("ZERPA_TEST_FB_PASSWORD");
    p.database = qEnvironmentVariable("ZERPA_TEST_FB_DIR") + "/" + file;
    return p;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QString(argv[1]) == "--dying-transfer")
        return year_sim::runDyingTransfer(server(QString()), QString::fromUtf8(argv[2]));
    if (qEnvironmentVariableIsEmpty("ZERPA_TEST_FB_HOST")) {
        print("year simulation bench: no loopback server (tools/fbserver start DIR && source DIR/env); not run");
        return 0;
    }
    const auto arg = [&](int i, qint64 fallback) { return argc > i ? std::max<qint64>(1, std::atoll(argv[i])) : fallback; };
    year_sim::Size size;
    size.taxpayers = int(arg(1, 400000));
    size.days = int(arg(2, 250));
    size.desks = int(arg(3, 8));
    size.declarationRuns = int(std::min<qint64>(arg(4, 20000), size.taxpayers));
    size.earlierLedgerLines = argc > 5 ? std::atoll(argv[5]) : 2000000;
    size.runConnections = int(arg(6, size.desks));
    // Another seed draws another year's choices on the same city's shape.
    if (argc > 7) size.seed = quint32(std::strtoul(argv[7], nullptr, 10));
    size.firstDay = QDate(2025, 1, 2);
    size.paymentsPerDeskPerDay = std::max(8, size.taxpayers / 250 / size.desks);
    size.statementSample = 20;
    size.noticeSample = 10;
    size.consistencyEveryDays = std::max(1, size.days / 12);   // about monthly on a year
    const QString tag = QString::number(QCoreApplication::applicationPid());
    year_sim::Places places;
    places.main = server("year" + tag + ".fdb");
    places.mainLocalPath = places.main.database;
    places.accounting = server("year" + tag + "acc.fdb");
    const QString self = QCoreApplication::applicationFilePath();
    year_sim::Simulation sim(size, places, [self](const QString& described) {
        QProcess child;
        child.start(self, {"--dying-transfer", described});
        return child.waitForFinished(600000) && child.exitCode() == year_sim::kDyingTransferExit;
    });
    print(QString("year simulation bench: %1 taxpayers, %2 days, %3 desks, %4 declaration runs on %5 connections, "
                  "%6 earlier lines, seed %7")
              .arg(size.taxpayers)
              .arg(size.days)
              .arg(size.desks)
              .arg(size.declarationRuns)
              .arg(size.runConnections)
              .arg(size.earlierLedgerLines)
              .arg(size.seed));
    sim.build(print);
    const bool held = sim.run(print);
    for (const QString& line : sim.summary()) print(line);
    const year_sim::Figures& f = sim.figures();
    const double minutes = (f.buildSeconds + f.runSeconds + f.daysSeconds) / 60.0;
    // The time goal is the city's year's; a smaller run reports its minutes without a verdict.
    const bool cityYear = size.taxpayers >= 400000 && size.days >= 250;
    print(QString("whole run %1 min (goal under 60 for the city's year): %2; peak memory %3 MB (goal under 2048): %4")
              .arg(minutes, 0, 'f', 1)
              .arg(!cityYear ? "a smaller run, no verdict" : minutes < 60 ? "ok" : "MISSED")
              .arg(f.peakMemoryKb / 1024)
              .arg(f.peakMemoryKb < 2048 * 1024 ? "ok" : "MISSED"));
    print(QString("time spent: city %1 s, declaration run %2 s (%3 ms a taxpayer on each connection), desks %4 s, checks %5 s")
              .arg(f.buildSeconds, 0, 'f', 0)
              .arg(f.runSeconds, 0, 'f', 0)
              .arg(f.declarationRuns > 0 ? f.runSeconds * 1000.0 * size.runConnections / f.declarationRuns : 0.0, 0, 'f', 0)
              .arg(f.deskSeconds, 0, 'f', 0)
              .arg(f.checkSeconds, 0, 'f', 0));
    if (held) {
        QFile::remove(places.main.database);
        QFile::remove(places.accounting.database);
    } else {
        print("the databases stay for inspection: " + places.main.database + " and " + places.accounting.database);
    }
    return held ? 0 : 1;
}
