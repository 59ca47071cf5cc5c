#include "plans/check_chains.h"

#include "common/money.h"
#include "ledger/postings.h"
#include "office/database_check.h"
#include "support/table_state.h"

#include <QHash>
#include <QSqlRecord>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

// The tables a run of the check may not change at all on a ledger the program made.
const QStringList kWholeTables = {QStringLiteral("TAHAK"), QStringLiteral("TAHSIL"), QStringLiteral("ESTHK"),
                                  QStringLiteral("EMANET"), QStringLiteral("IRSALIYE")};

// The ledger's lines: those a repair may round (open and frozen by nothing but a declaration)
// by their amounts, the others whole.
struct LinesState {
    QStringList whole;                       // every column of a line no repair may touch
    QHash<qint64, QPair<Money, Money>> open; // HARNO -> TUTAR, KDV of a line a repair may round
    QHash<qint64, QString> openRest;         // HARNO -> the line's other columns and its voucher
};

LinesState linesState(db::Connection& c)
{
    LinesState s;
    const QString roundable = ledger::lineRuleSql(ledger::LineRule::UnfrozenButDeclaration, QStringLiteral("H"));
    db::Query q = c.prepare(QStringLiteral("SELECT H.*, CASE WHEN ") + roundable +
                            QStringLiteral(" THEN 1 ELSE 0 END AS ZRP_OPEN FROM THKTHS H"));
    q.exec();
    while (q.next()) {
        const QSqlRecord r = q.raw().record();
        const bool open = q.value(QStringLiteral("ZRP_OPEN")).toInt() == 1;
        const qint64 HARNO = q.value(QStringLiteral("HARNO")).toLongLong();
        QStringList cells;
        for (int i = 0; i < r.count(); ++i) {
            const QString name = r.fieldName(i);
            if (name == QLatin1String("ZRP_OPEN")) continue;
            if (open && (name == QLatin1String("TUTAR") || name == QLatin1String("KDV"))) continue;
            const QVariant v = r.value(i);
            cells << name + "=" + (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        if (open) {
            s.open.insert(HARNO, {Money::fromVariant(q.value(QStringLiteral("TUTAR"))),
                                  Money::fromVariant(q.value(QStringLiteral("KDV")))});
            s.openRest.insert(HARNO, cells.join('|'));
        } else {
            s.whole << QStringLiteral("THKTHS: ") + cells.join('|');
        }
    }
    s.whole.sort();
    return s;
}

// A voucher's key as the open lines' rest of columns names it (TUR, TEKSICNO, MUKNO, THKFISNO).
QString voucherOf(db::Connection& c, qint64 HARNO)
{
    auto q = c.prepare(QStringLiteral("SELECT TUR, TEKSICNO, MUKNO, THKFISNO FROM THKTHS WHERE HARNO=:H"));
    q.bind("H", HARNO).exec();
    if (!q.next()) return QStringLiteral("?");
    return QStringLiteral("%1/%2/%3/%4")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
}

struct AmountsState {
    QString tables;
    LinesState lines;
};

AmountsState amountsState(db::Connection& c)
{
    return {testing_support::tablesState(c, kWholeTables), linesState(c)};
}

QStringList amountsChanged(db::Connection& c, const AmountsState& before, const AmountsState& after)
{
    QStringList out = testing_support::tablesStateDifferences(before.tables, after.tables);
    const QString wholeBefore = before.lines.whole.join('\n'), wholeAfter = after.lines.whole.join('\n');
    if (wholeBefore != wholeAfter) out << testing_support::tablesStateDifferences(wholeBefore, wholeAfter);
    // The open lines: the same lines, each moved by less than a kuruş, and each voucher's adding
    // up as before on its amounts and on its VAT.
    QHash<QString, QPair<Money, Money>> sumBefore, sumAfter;
    for (auto it = before.lines.open.constBegin(); it != before.lines.open.constEnd(); ++it) {
        const qint64 HARNO = it.key();
        if (!after.lines.open.contains(HARNO)) {
            out << QStringLiteral("open line %1 is gone or no longer open").arg(HARNO);
            continue;
        }
        if (after.lines.openRest.value(HARNO) != before.lines.openRest.value(HARNO))
            out << QStringLiteral("open line %1: %2 became %3")
                       .arg(HARNO)
                       .arg(before.lines.openRest.value(HARNO), after.lines.openRest.value(HARNO));
        const QPair<Money, Money> was = it.value(), now = after.lines.open.value(HARNO);
        const Money kurus = Money::fromUnits(100);
        if ((was.first - now.first).abs() >= kurus || (was.second - now.second).abs() >= kurus)
            out << QStringLiteral("open line %1: %2 + %3 VAT became %4 + %5")
                       .arg(HARNO)
                       .arg(was.first.toPlain(4), was.second.toPlain(4), now.first.toPlain(4), now.second.toPlain(4));
        const QString voucher = voucherOf(c, HARNO);
        sumBefore[voucher].first += was.first;
        sumBefore[voucher].second += was.second;
        sumAfter[voucher].first += now.first;
        sumAfter[voucher].second += now.second;
    }
    for (auto it = after.lines.open.constBegin(); it != after.lines.open.constEnd(); ++it)
        if (!before.lines.open.contains(it.key())) out << QStringLiteral("line %1 became open").arg(it.key());
    for (auto it = sumBefore.constBegin(); it != sumBefore.constEnd(); ++it)
        if (sumAfter.value(it.key()) != it.value())
            out << QStringLiteral("voucher %1's open lines held %2 + %3 VAT, now %4 + %5")
                       .arg(it.key())
                       .arg(it->first.toPlain(4), it->second.toPlain(4), sumAfter.value(it.key()).first.toPlain(4),
                            sumAfter.value(it.key()).second.toPlain(4));
    return out;
}

// What the last run of the check changed, by the world's database (unique to each world).
QHash<QString, QStringList>& lastRunChanges()
{
    static QHash<QString, QStringList> changes;
    return changes;
}

QString worldKey(MoneyWorld& w)
{
    return w.main->params().host + QLatin1Char(':') + w.main->params().database;
}

Outcome runEveryRepair(MoneyWorld& w, Draw& draw)
{
    db::Connection& c = *w.main;
    const AmountsState before = amountsState(c);
    QStringList log;
    shell::CheckHooks hooks;
    hooks.log = [&log](const QString& line) { log << line; };
    hooks.ask = [](const QString&) { return true; };   // every question answered "Evet"
    shell::DatabaseCheck check(c, hooks);
    // Batches of a line or two as well as the window's: a range that fails is split.
    check.setBatchSpan(draw.pick(QList<qint64>{1, 3, 50000}));
    check.resyncGenerators();
    check.completeShareRatios();
    check.recomputeAreas();
    const shell::RepairCount formatted = check.formatLedgerAmounts();
    const shell::RepairCount accruals = check.repairAccrualTotals();
    const shell::RepairCount collections = check.repairCollectionTotals();
    const bool scratch = check.resetScratchTables();
    check.consistencyReport();
    check.repairOrphans();
    check.renumberArchiveCollisions();
    check.renumberPropertySequence();
    check.completeRights();
    check.checkIndexes();
    lastRunChanges().insert(worldKey(w), amountsChanged(c, before, amountsState(c)));
    return QStringLiteral("the check ran every repair: %1 lines formatted, %2 accrual and %3 collection totals set, "
                          "scratch %4, %5 log lines")
        .arg(formatted.changed)
        .arg(accruals.changed)
        .arg(collections.changed)
        .arg(scratch ? QStringLiteral("emptied") : QStringLiteral("kept (other desks)"))
        .arg(log.size());
}

} // namespace

Operation<MoneyWorld> databaseCheckOperation()
{
    return {QStringLiteral("the database check's repairs"), runEveryRepair, 1};
}

Invariant<MoneyWorld> repairsChangeNoAmount()
{
    return {QStringLiteral("on a ledger the program made, a repair changes no amount"),
            [](MoneyWorld& w) { return lastRunChanges().take(worldKey(w)); }};
}

} // namespace chain_plans
