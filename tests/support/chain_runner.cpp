/*
 * Holds the parts of the chain runner that do not depend on the world's type: a chain's text
 * forms, the settings read from the environment, the check of refusal wording, the counts and the
 * gtest reports. The templates in the header draw, run and shorten chains and call in here around
 * that work. A failing chain leaves through the failure text, whose replay value is what the
 * environment reader parses back into the same steps. Each step's outcome goes into a tally, which
 * is turned into lines when some operation never did its work.
 */
#include "support/chain_runner.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace testing_support::chains {

QString chainCase(const Chain& chain)
{
    QStringList steps;
    for (const Step& s : chain) steps << QStringLiteral("{\"%1\", %2}").arg(s.op).arg(s.seed);
    return "{" + steps.join(", ") + "}";
}

// The inverse of replayFromEnvironment, so an operation's name must hold no ';', which separates
// the steps there.
QString replayValue(const Chain& chain)
{
    QStringList steps;
    for (const Step& s : chain) steps << QStringLiteral("%1@%2").arg(s.op).arg(s.seed);
    return steps.join(';');
}

// Unset or empty gives nullopt, and the caller then draws chains. A value of separators alone,
// such as ";", gives an empty chain instead, which still counts as a replay.
std::optional<Chain> replayFromEnvironment()
{
    const QString value = qEnvironmentVariable("ZERPA_CHAIN_REPLAY");
    if (value.isEmpty()) return std::nullopt;
    Chain chain;
    for (const QString& part : value.split(';', Qt::SkipEmptyParts)) {
        // The last '@' splits the part, so a name may itself contain one: "a@b@12" is operation
        // "a@b" with seed 12.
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
    // `ok` tells a typed 0 from an unset or unreadable value, so 0 is accepted as a seed; the two
    // readers below turn it down.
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
    // failedAt counts from 0, the printed step from 1. A cut-down chain ends at its failing step,
    // so failedAt 2 reads "step 3 of 3"; a given chain keeps its tail and may read "step 3 of 5".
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

// Matching is case-sensitive and on whole words. "Cannot read the column of the table" gives one
// finding, listing Cannot, the, column, table: each word once, in order of appearance.
QStringList refusalWordingFindings(const QString& said)
{
    if (said.trimmed().isEmpty()) return {};
    // The engine's and the driver's own words, and the English a refusal of ours never uses.
    static const QRegularExpression engine(
        QStringLiteral("\\b(SQL|SQLSTATE|SQLCODE|isc_\\w*|gds|Firebird|InterBase|ibase|deadlock|lock conflict|"
                       "lock time-out|update conflicts|concurrent transaction|violation|constraint|exception|"
                       "Dynamic SQL|Unable|Cannot|cannot|failed|error|Error|the|column|table|transaction|"
                       "null|NULL|QIBASE|QSql\\w*)\\b"));
    QStringList out;
    QRegularExpressionMatchIterator it = engine.globalMatch(said);
    QStringList words;
    while (it.hasNext()) {
        const QString w = it.next().captured(1);
        if (!words.contains(w)) words << w;
    }
    if (!words.isEmpty())
        out << QStringLiteral("the refusal reads \"%1\", with the words %2").arg(said.simplified(), words.join(", "));
    return out;
}

// The returned text converts to a Worked outcome even when the main part was refused or idle.
// runChain therefore skips its own wording check and its comparison of rows, which is why the
// wording is checked here.
Outcome afterFirstPart(const QString& first, const Outcome& main)
{
    if (main.kind() == Outcome::Kind::Refused) {
        const QStringList wording = refusalWordingFindings(main.said());
        if (!wording.isEmpty()) throw StepFailed(wording.join(QStringLiteral("; ")));
        return first + QStringLiteral("; refused: ") + main.text();
    }
    return first + QStringLiteral("; ") + main.text();
}

namespace {

// A refusal's or an idle step's text with its numbers blanked, so that one reason is counted once.
QString reasonOf(const QString& text)
{
    // Separators inside a number go with it: "1.250,50" becomes one "#", while "2024-05-01"
    // becomes "###" because each '-' is taken as a sign.
    static const QRegularExpression numbers(QStringLiteral("[-+]?\\d+([.,]\\d+)*"));
    QString out = text;
    out.replace(numbers, QStringLiteral("#"));
    return out.simplified().left(160);
}

} // namespace

void Tally::count(const QString& op, const Outcome& outcome)
{
    OperationCount& c = operations[op];
    switch (outcome.kind()) {
    // Work done needs no reason, so it returns before the text is counted below.
    case Outcome::Kind::Worked: ++c.worked; return;
    case Outcome::Kind::Refused: ++c.refused; break;
    case Outcome::Kind::Idle: ++c.idle; break;
    }
    ++c.why[reasonOf(outcome.text())];
}

void Tally::add(const Tally& other)
{
    chains += other.chains;
    steps += other.steps;
    failures += other.failures;
    seconds += other.seconds;
    for (auto it = other.operations.begin(); it != other.operations.end(); ++it) {
        // operator[] creates a zeroed entry for an operation only `other` has seen, so the sums
        // need no special case.
        OperationCount& c = operations[it.key()];
        c.worked += it->worked;
        c.refused += it->refused;
        c.idle += it->idle;
        for (auto w = it->why.begin(); w != it->why.end(); ++w) c.why[w.key()] += w.value();
    }
}

QStringList Tally::report(const QStringList& operationNames) const
{
    QStringList out;
    for (const QString& name : operationNames) {
        // value() gives zeros for a name never counted, so that operation still gets its line.
        const OperationCount c = operations.value(name);
        QList<QPair<int, QString>> reasons;
        for (auto w = c.why.begin(); w != c.why.end(); ++w) reasons << qMakePair(w.value(), w.key());
        // Only the counts are compared, so reasons with equal counts come in no fixed order, and
        // which of them make the first three may vary.
        std::sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList why;
        for (int i = 0; i < reasons.size() && i < 3; ++i)
            why << QStringLiteral("%1 (%2)").arg(reasons[i].second).arg(reasons[i].first);
        out << QStringLiteral("%1: worked %2, refused %3, idle %4%5")
                   .arg(name)
                   .arg(c.worked)
                   .arg(c.refused)
                   .arg(c.idle)
                   .arg(why.isEmpty() ? QString() : QStringLiteral("; ") + why.join(QStringLiteral("; ")));
    }
    return out;
}

// `counts` covers the plan's whole list of operations, not just the idle ones. ADD_FAILURE marks
// the test failed without leaving the function.
void reportIdleOperations(const QString& planName, const QStringList& idle, const QStringList& counts)
{
    ADD_FAILURE() << QStringLiteral("Chains of \"%1\": never did their work: %2\n  %3")
                         .arg(planName, idle.join(QStringLiteral(", ")), counts.join(QStringLiteral("\n  ")))
                         .toStdString();
}

void printLogWhenAsked(const QStringList& log)
{
    // Any non-empty value turns the log on, "0" included.
    if (qEnvironmentVariableIsEmpty("ZERPA_CHAIN_LOG")) return;
    std::printf("%s\n", ("chain:\n  " + log.join(QStringLiteral("\n  "))).toUtf8().constData());
    std::fflush(stdout);
}

void reportFailure(const QString& planName, const Failure& failure)
{
    ADD_FAILURE() << failure.text(planName).toStdString();
}

} // namespace testing_support::chains
