/*
 * Supplies the chain kit with a ledger held in memory, so that a planted fault can be looked for
 * without a database. Accruals add lines and raise the running total, a payment ties the open
 * lines to one new receipt, and a reversal drops the receipt and opens its lines again. The first
 * check compares the lines with the live receipts, the second their sum with the running total;
 * the fault set in the world bends either the reversal or the second check.
 */
#include "plans/planted_faults.h"

namespace chain_plans {

using namespace testing_support::chains;

namespace {

QString accrue(PlantedLedger& l, Draw& d, int count)
{
    // Whole amounts, cents and, now and then, a half kuruş.
    static const QList<qint64> amounts = {10000, 24000, 50, 12345, 105, 99990};
    QStringList made;
    for (int i = 0; i < count; ++i) {
        const qint64 amount = d.pick(amounts);
        l.lines.insert(l.nextLine, PlantedLedger::Line{amount, 0});
        l.accrued += amount;
        made << QStringLiteral("line %1 of %2").arg(l.nextLine++).arg(amount);
    }
    return "accrued " + made.join(", ");
}

Outcome payAll(PlantedLedger& l)
{
    QList<int> open;
    for (auto it = l.lines.begin(); it != l.lines.end(); ++it)
        if (it->paidBy == 0) open << it.key();
    if (open.isEmpty()) return idle(QStringLiteral("nothing open"));
    // Drawn only once something is open, so an idle payment uses up no receipt number.
    const int receipt = l.nextReceipt++;
    for (int n : open) l.lines[n].paidBy = receipt;
    l.receipts.insert(receipt, open);
    return QStringLiteral("receipt %1 paid %2 lines").arg(receipt).arg(open.size());
}

Outcome reverseOne(PlantedLedger& l, Draw& d)
{
    if (l.receipts.isEmpty()) return idle(QStringLiteral("no receipt to reverse"));
    const QList<int> live = l.receipts.keys();
    const int receipt = d.pick(live);
    QList<int> freed = l.receipts.take(receipt);
    if (l.fault == PlantedFault::ReversalForgetsARow && freed.size() > 1) freed.removeLast();
    for (int n : freed) l.lines[n].paidBy = 0;
    return QStringLiteral("receipt %1 reversed").arg(receipt);
}

QStringList everyPaidLineHasItsReceipt(PlantedLedger& l)
{
    QStringList out;
    for (auto it = l.lines.begin(); it != l.lines.end(); ++it)
        if (it->paidBy != 0 && !l.receipts.value(it->paidBy).contains(it.key()))
            out << QStringLiteral("line %1 paid by receipt %2, which does not carry it").arg(it.key()).arg(it->paidBy);
    return out;
}

QStringList linesAddUpToWhatWasAccrued(PlantedLedger& l)
{
    qint64 sum = 0;
    // Under the fault 12345 counts as 12340 and the sum falls 5 short; 10000 comes through whole,
    // so a chain must accrue 12345 or 105 to show it.
    for (const PlantedLedger::Line& line : l.lines)
        sum += l.fault == PlantedFault::InvariantDropsAKurus ? line.tenthsOfKurus / 10 * 10 : line.tenthsOfKurus;
    if (sum == l.accrued) return {};
    return {QStringLiteral("the lines add up to %1, %2 was accrued").arg(sum).arg(l.accrued)};
}

} // namespace

Plan<PlantedLedger> plantedLedgerPlan(PlantedFault fault)
{
    Plan<PlantedLedger> plan;
    plan.name = QStringLiteral("planted ledger");
    plan.world = [fault] {
        auto l = std::make_unique<PlantedLedger>();
        l->fault = fault;
        return l;
    };
    plan.operations = {
        {QStringLiteral("accrue a line"), [](PlantedLedger& l, Draw& d) { return accrue(l, d, 1); }, 2},
        {QStringLiteral("accrue a voucher"), [](PlantedLedger& l, Draw& d) { return accrue(l, d, d.between(2, 3)); }, 1},
        {QStringLiteral("pay all"), [](PlantedLedger& l, Draw&) { return payAll(l); }, 2},
        {QStringLiteral("reverse"), [](PlantedLedger& l, Draw& d) { return reverseOne(l, d); }, 2},
    };
    plan.invariants = {
        {QStringLiteral("every paid line has its receipt"), everyPaidLineHasItsReceipt},
        {QStringLiteral("the lines add up to what was accrued"), linesAddUpToWhatWasAccrued},
    };
    plan.length = 12;
    plan.chains = 40;
    return plan;
}

} // namespace chain_plans
