// The long run of the generated chains: every plan of the test program's catalogue with as many
// chains as asked, printing for each the chains run, the steps, the failures and the time, and
// the first failure cut down to its shortest chain; and for each operation how often it did its work,
// was refused or found nothing to do, with the commonest reasons (an operation that never did its
// work fails the run).
//
// Usage: bench_chains_bench [--chains N] [--seed S] [--plan NAME] [--length L]
//        (defaults 200 chains, seed 1, each plan's own length)
// Plans on two desks need the loopback server (tools/fbserver start DIR && source DIR/env); they
// say so and do nothing without it.

#include "plans/catalogue.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int chains = 200;
    quint64 seed = 1;
    QString only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromUtf8(argv[i]), value = QString::fromUtf8(argv[i + 1]);
        if (key == "--chains") chains = std::max(1, value.toInt());
        else if (key == "--seed") seed = value.toULongLong();
        else if (key == "--plan") only = value;
        else if (key == "--length") qputenv("ZERPA_CHAIN_LENGTH", value.toUtf8());
    }
    int failed = 0;
    print(QStringLiteral("%1 %2 %3 %4 %5").arg("plan", -34).arg("chains", 7).arg("steps", 8).arg("failures", 9).arg("seconds", 9));
    for (const chain_plans::Entry& e : chain_plans::catalogue()) {
        if (!only.isEmpty() && e.name != only) continue;
        testing_support::chains::Tally tally;
        const auto f = e.explore(seed, chains, tally);
        print(QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(e.name, -34)
                  .arg(tally.chains, 7)
                  .arg(tally.steps, 8)
                  .arg(tally.failures, 9)
                  .arg(tally.seconds, 9, 'f', 1));
        for (const QString& line : tally.report(e.operations)) print("    " + line);
        QStringList idle;
        for (const QString& op : e.operations)
            if (tally.operations.value(op).worked == 0) idle << op;
        if (!idle.isEmpty()) {
            ++failed;
            print("  never did their work: " + idle.join(", "));
        }
        if (f) {
            ++failed;
            print(f->text(e.name));
        }
    }
    return failed ? 1 : 0;
}
