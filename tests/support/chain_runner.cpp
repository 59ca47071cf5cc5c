#include "support/chain_runner.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testing_support::chains {

QString chainCase(const Chain& chain)
{
    QStringList steps;
    for (const Step& s : chain) steps << QStringLiteral("{\"%1\", %2}").arg(s.op).arg(s.seed);
    return "{" + steps.join(", ") + "}";
}

QString replayValue(const Chain& chain)
{
    QStringList steps;
    for (const Step& s : chain) steps << QStringLiteral("%1@%2").arg(s.op).arg(s.seed);
    return steps.join(';');
}

std::optional<Chain> replayFromEnvironment()
{
    const QString value = qEnvironmentVariable("ZERPA_CHAIN_REPLAY");
    if (value.isEmpty()) return std::nullopt;
    Chain chain;
    for (const QString& part : value.split(';', Qt::SkipEmptyParts)) {
        const qsizetype at = part.lastIndexOf('@');
        if (at < 0) {
            chain << Step{part, 0};
            continue;
        }
        chain << Step{part.left(at), part.mid(at + 1).toULongLong()};
    }
    return chain;
}

quint64 firstSeedFromEnvironment(quint64 fallback)
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("ZERPA_CHAIN_SEED").toULongLong(&ok);
    return ok ? seed : fallback;
}

int chainCountFromEnvironment(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariable("ZERPA_CHAINS").toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

int chainLengthFromEnvironment(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariable("ZERPA_CHAIN_LENGTH").toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QString Failure::text(const QString& planName) const
{
    QStringList out;
    out << QStringLiteral("Chains of \"%1\": invariant \"%2\" broke after step %3 of %4%5")
               .arg(planName, invariant)
               .arg(failedAt + 1)
               .arg(chain.size())
               .arg(seed ? QStringLiteral(" (drawn from seed %1, cut down in %2 runs)").arg(seed).arg(runsToShrink)
                         : QString());
    for (const QString& f : findings) out << "  finding: " + f;
    out << "  steps:";
    for (const QString& l : log) out << "    " + l;
    out << "  table case: " + chainCase(chain);
    out << QStringLiteral("  replay: ZERPA_CHAIN_REPLAY='%1' <test program> --gtest_filter=<this test>")
               .arg(replayValue(chain));
    return out.join('\n');
}

void printLogWhenAsked(const QStringList& log)
{
    if (qEnvironmentVariableIsEmpty("ZERPA_CHAIN_LOG")) return;
    std::printf("%s\n", ("chain:\n  " + log.join(QStringLiteral("\n  "))).toUtf8().constData());
    std::fflush(stdout);
}

void reportFailure(const QString& planName, const Failure& failure)
{
    ADD_FAILURE() << failure.text(planName).toStdString();
}

} // namespace testing_support::chains
