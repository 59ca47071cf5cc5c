/*
 * Keeps an in-memory ledger of type '2' lines and books accruals, receipts, plans, restructurings
 * and reductions onto it, so that its state can be held against the database. Lines enter through
 * add and leave through drop, which keep the line table, the lines per taxpayer, the open counts
 * and the touched set in step; pay, remove and merge change lines in place and adjust those
 * themselves. Steps that take lines out keep copies of them, and the matching undo puts these back
 * as open. Contradictions do not stop the booking: they are collected as findings until
 * takeProblems hands them out. load comes first, and a plan or restructuring is booked after its
 * save, because its new lines are read from the database.
 */
#include "year/year_book.h"

#include "year/year_checks.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace year_sim {

// Expects an empty book: apart from touched_ nothing is reset here, and a second load would count
// the open lines twice.
void Book::load(db::Connection& c)
{
    auto q = c.prepare("SELECT HARNO, MUKNO, TAKFISNO, THKFISNO, TUTAR, KDV, THSFISNO, YHKOD FROM THKTHS WHERE TUR='2'");
    q.exec();
    while (q.next()) {
        BookLine l;
        l.HARNO = q.value(0).toLongLong();
        l.MUKNO = q.value(1).toLongLong();
        l.TAKFISNO = q.value(2).toLongLong();
        l.THKFISNO = q.value(3).toLongLong();
        l.amount = Money::fromVariant(q.value(4)) + Money::fromVariant(q.value(5));
        l.paidBy = q.value(6).toLongLong();
        l.YHKOD = q.value(7).toString().trimmed();
        add(l);
    }
    // add marks each taxpayer as touched; lines that were there before the first posting are not
    // changes, so the marks are dropped.
    touched_.clear();
}

// The open count follows paidBy, so a line being put back must have paidBy cleared before it comes
// here, or it returns as paid.
void Book::add(const BookLine& line)
{
    lines_.insert(line.HARNO, line);
    byTaxpayer_[line.MUKNO].insert(line.HARNO);
    if (line.paidBy == 0) ++openCount_[line.MUKNO];
    touched_.insert(line.MUKNO);
}

// A number the book does not hold is ignored, so undo steps may pass lines that have already gone.
// The erase comes last because the iterator still supplies the taxpayer for the counts and marks.
void Book::drop(qint64 HARNO)
{
    const auto it = lines_.find(HARNO);
    if (it == lines_.end()) return;
    if (it->paidBy == 0) --openCount_[it->MUKNO];
    byTaxpayer_[it->MUKNO].remove(HARNO);
    touched_.insert(it->MUKNO);
    lines_.erase(it);
}

void Book::problem(const QString& check, const QDate& day, qint64 MUKNO, qint64 line, const QString& expected,
                   const QString& found, const QString& text)
{
    problems_ << Finding{check, day, MUKNO, line, expected, found, text};
}

void Book::accrue(qint64 THKFISNO, const QList<BookLine>& lines, const Money& voucherTotal, const QDate& day)
{
    Money sum;
    // Taken by copy so the voucher number can be stamped on the line, whatever number the caller
    // left there.
    for (BookLine l : lines) {
        l.THKFISNO = THKFISNO;
        if (lines_.contains(l.HARNO))
            problem(kOpenLinesCheck, day, l.MUKNO, l.HARNO, "a new line", "a line number already in the ledger",
                    QStringLiteral("voucher %1 wrote a line number another line carries").arg(THKFISNO));
        add(l);
        sum += l.amount;
    }
    // With no lines there is no taxpayer to name in the finding, so an empty voucher is not
    // compared.
    if (sum != voucherTotal && !lines.isEmpty())
        problem(kOpenLinesCheck, day, lines.first().MUKNO, 0, sum.toPlain(2), voucherTotal.toPlain(2),
                QStringLiteral("voucher %1: its lines against the total the run reported").arg(THKFISNO));
}

void Book::reprice(qint64 THKFISNO, const QList<BookLine>& lines, const Money& voucherTotal, const QDate& day)
{
    QSet<qint64> now;
    Money sum;
    for (const BookLine& l : lines) {
        now.insert(l.HARNO);
        sum += l.amount;
        const auto it = lines_.find(l.HARNO);
        if (it == lines_.end()) {
            add(l);
        } else if (it->amount != l.amount) {
            it->amount = l.amount;
            touched_.insert(it->MUKNO);
        }
    }
    QList<qint64> gone;
    // Matches by voucher number alone, so plan lines under this voucher must be in the list too,
    // or they are dropped. An empty list drops the whole voucher. The numbers are gathered first
    // because drop erases from the table being walked.
    for (const BookLine& l : lines_)
        if (l.THKFISNO == THKFISNO && !now.contains(l.HARNO)) gone << l.HARNO;
    for (qint64 HARNO : gone) drop(HARNO);
    if (sum != voucherTotal && !lines.isEmpty())
        problem(kOpenLinesCheck, day, lines.first().MUKNO, 0, sum.toPlain(2), voucherTotal.toPlain(2),
                QStringLiteral("voucher %1: its re-priced lines against the total the re-pricing reported").arg(THKFISNO));
}

// Books what it can: an unknown or already paid line is noted and skipped, while a differing
// amount is noted and the line is still marked paid. The receipt is stored with its full list,
// skipped lines included.
void Book::pay(const Receipt& receipt)
{
    for (const ReceiptLine& r : receipt.lines) {
        const auto it = lines_.find(r.HARNO);
        if (it == lines_.end()) {
            problem(kPaidOnceCheck, receipt.day, receipt.MUKNO, r.HARNO, "a line of the ledger", "no such line",
                    QStringLiteral("receipt %1 paid a line the book does not hold").arg(receipt.THSFISNO));
            continue;
        }
        if (it->paidBy != 0) {
            problem(kPaidOnceCheck, receipt.day, receipt.MUKNO, r.HARNO, QStringLiteral("open"),
                    QStringLiteral("paid by receipt %1").arg(it->paidBy),
                    QStringLiteral("receipt %1 paid the line again").arg(receipt.THSFISNO));
            continue;
        }
        if (it->amount != r.amount)
            problem(kOpenLinesCheck, receipt.day, receipt.MUKNO, r.HARNO, it->amount.toPlain(2), r.amount.toPlain(2),
                    QStringLiteral("the desk was offered the line at another amount than accrued"));
        it->paidBy = receipt.THSFISNO;
        --openCount_[it->MUKNO];
        touched_.insert(it->MUKNO);
    }
    receipts_.insert(receipt.THSFISNO, receipt);
}

void Book::remove(qint64 THSFISNO, bool cancelled)
{
    const auto r = receipts_.find(THSFISNO);
    if (r == receipts_.end()) return;
    for (const ReceiptLine& l : r->lines) {
        const auto it = lines_.find(l.HARNO);
        if (it == lines_.end() || it->paidBy != THSFISNO) continue;
        it->paidBy = 0;
        ++openCount_[it->MUKNO];
        touched_.insert(it->MUKNO);
    }
    // Deleted or cancelled, the voucher's deposit movements go with it.
    r->depositIn = Money();
    r->depositUsed = Money();
    // A cancelled receipt stays in receipts_, and depositBalance sums receipts without looking at
    // live, so the deposit amounts must be zero by now.
    if (cancelled) {
        r->live = false;
        r->cancelled = true;
        r->total = Money();
    } else {
        receipts_.erase(r);
    }
}

// The day itself is included, and cancelled receipts are marked as well.
void Book::transferredUpTo(const QDate& day)
{
    for (Receipt& r : receipts_)
        if (r.day <= day) r.transferred = true;
}

// Adds the amounts as they stand at this call to the running totals, so sending a voucher in two
// calls counts it twice. A voucher whose lines all carry a plan number adds nothing and is
// reported as having none known.
void Book::accrualsTransferred(const QDate& day, const QList<qint64>& vouchers)
{
    const QSet<qint64> sent(vouchers.begin(), vouchers.end());
    QSet<qint64> known;
    for (const BookLine& l : lines_) {
        if (!sent.contains(l.THKFISNO) || l.TAKFISNO != 0) continue;
        accrualsTransferred_[l.YHKOD] += l.amount;
        known.insert(l.THKFISNO);
    }
    for (qint64 v : vouchers)
        if (!known.contains(v))
            problem(kAccountingCheck, day, 0, v, QStringLiteral("a voucher with lines"), QStringLiteral("none known"),
                    QStringLiteral("accrual voucher %1 went to accounting without a line the year accrued").arg(v));
}

// Swaps old lines for new ones; p.MUKNO must be set, since it selects the rows and is stamped on
// the new lines. A paid line is noted but still replaced. The column name is joined into the SQL
// because a bound parameter cannot stand for a column; the callers pass fixed names.
Money Book::replaceLines(db::Connection& c, const QDate& day, PlanRecord& p, const QString& column, qint64 number,
                         const QList<qint64>& replaced)
{
    for (qint64 HARNO : replaced) {
        const auto it = lines_.constFind(HARNO);
        if (it == lines_.constEnd()) {
            problem(kOpenLinesCheck, day, p.MUKNO, HARNO, "an open line", "no such line",
                    QStringLiteral("%1 %2 replaced a line the book does not hold").arg(column).arg(number));
            continue;
        }
        if (it->paidBy != 0)
            problem(kPaidOnceCheck, day, p.MUKNO, HARNO, "open", QStringLiteral("paid by receipt %1").arg(it->paidBy),
                    QStringLiteral("%1 %2 took a paid line").arg(column).arg(number));
        // The copy must be taken before drop, which erases the line the iterator points to; the
        // undo restores from this copy.
        p.replaced << *it;
        drop(HARNO);
    }
    // The schedule's lines as the ledger holds them now: read, not written, by the simulator.
    auto q = c.prepare("SELECT HARNO, THKFISNO, TUTAR, KDV, YHKOD, TAKFISNO FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND " +
                       column + "=:T");
    q.bind("M", p.MUKNO).bind("T", number).exec();
    Money total;
    while (q.next()) {
        BookLine l;
        l.HARNO = q.value(0).toLongLong();
        l.MUKNO = p.MUKNO;
        l.TAKFISNO = q.value(5).toLongLong();
        l.THKFISNO = q.value(1).toLongLong();
        l.amount = Money::fromVariant(q.value(2)) + Money::fromVariant(q.value(3));
        l.YHKOD = q.value(4).toString().trimmed();
        total += l.amount;
        p.planLines << l.HARNO;
        // THSFISNO is not read, so the new lines enter the book as open.
        add(l);
    }
    return total;
}

void Book::schedule(db::Connection& c, const QDate& day, qint64 MUKNO, qint64 TAKFISNO, const QList<qint64>& replaced,
                    const Money& replacedTotal)
{
    PlanRecord p;
    p.TAKFISNO = TAKFISNO;
    p.MUKNO = MUKNO;
    p.day = day;
    const Money planTotal = replaceLines(c, day, p, QStringLiteral("TAKFISNO"), TAKFISNO, replaced);
    p.total = planTotal;
    // A plan only spreads the debt: 300 replaced by three lines of 100 agrees, while lines adding
    // up to 290 give a finding.
    if (planTotal != replacedTotal)
        problem(kOpenLinesCheck, day, MUKNO, 0, replacedTotal.toPlain(2), planTotal.toPlain(2),
                QStringLiteral("plan %1 carries another amount than the debt it replaced").arg(TAKFISNO));
    plans_.insert(TAKFISNO, p);
}

// Plan lines go out whether paid or not, and the replaced lines return from the stored copies, not
// from the database. An unknown plan number changes nothing.
void Book::unschedule(qint64 TAKFISNO)
{
    const auto it = plans_.find(TAKFISNO);
    if (it == plans_.end()) return;
    for (qint64 HARNO : it->planLines) drop(HARNO);
    for (BookLine l : it->replaced) {
        l.paidBy = 0;
        add(l);
    }
    plans_.erase(it);
}

void Book::restructure(db::Connection& c, const QDate& day, qint64 MUKNO, qint64 YFISNO, const QList<qint64>& replaced,
                       const Money& total)
{
    PlanRecord p;
    // The record's TAKFISNO field holds the YFISNO here; a separate table keeps the two number
    // ranges from colliding.
    p.TAKFISNO = YFISNO;
    p.MUKNO = MUKNO;
    p.day = day;
    p.total = replaceLines(c, day, p, QStringLiteral("YFISNO"), YFISNO, replaced);
    // A restructuring carries the new amounts of its law, not the debt it replaced: its lines
    // must carry what its save reported.
    if (p.total != total)
        problem(kOpenLinesCheck, day, MUKNO, 0, total.toPlain(2), p.total.toPlain(2),
                QStringLiteral("restructuring %1: its lines against the total its save reported").arg(YFISNO));
    restructurings_.insert(YFISNO, p);
}

void Book::unrestructure(qint64 YFISNO)
{
    const auto it = restructurings_.find(YFISNO);
    if (it == restructurings_.end()) return;
    for (qint64 HARNO : it->planLines) drop(HARNO);
    for (BookLine l : it->replaced) {
        l.paidBy = 0;
        add(l);
    }
    restructurings_.erase(it);
}

// The pointer leads into the table, so it must not be kept across a step that adds or removes
// restructurings. Null means no such number is in force.
const PlanRecord* Book::restructuring(qint64 YFISNO) const
{
    const auto it = restructurings_.constFind(YFISNO);
    return it == restructurings_.constEnd() ? nullptr : &*it;
}

void Book::reduce(const QDate& day, qint64 MUKNO, qint64 THKFISNO, const QList<qint64>& lines, const Money& total)
{
    ReductionRecord r;
    r.THKFISNO = THKFISNO;
    r.MUKNO = MUKNO;
    Money sum;
    for (qint64 HARNO : lines) {
        const auto it = lines_.constFind(HARNO);
        // No finding is made for an unknown line here; its missing amount shows up in the
        // comparison with the reported total below.
        if (it == lines_.constEnd()) continue;
        if (it->paidBy != 0)
            problem(kPaidOnceCheck, day, MUKNO, HARNO, "open", QStringLiteral("paid by receipt %1").arg(it->paidBy),
                    QStringLiteral("a reduction took a paid line"));
        r.removed << *it;
        sum += it->amount;
        drop(HARNO);
    }
    if (sum != total)
        problem(kOpenLinesCheck, day, MUKNO, 0, sum.toPlain(2), total.toPlain(2),
                QStringLiteral("the reduction of voucher %1 reported another total than its lines").arg(THKFISNO));
    // Appends to an earlier reduction of the same voucher, so one unreduce restores the lines of
    // both.
    reductions_[THKFISNO].THKFISNO = THKFISNO;
    reductions_[THKFISNO].MUKNO = MUKNO;
    reductions_[THKFISNO].removed << r.removed;
}

void Book::unreduce(qint64 THKFISNO)
{
    const auto it = reductions_.find(THKFISNO);
    if (it == reductions_.end()) return;
    for (BookLine l : it->removed) {
        l.paidBy = 0;
        add(l);
    }
    reductions_.erase(it);
}

void Book::merge(qint64 source, qint64 target)
{
    const qint64 targetRegistry = registryOf(target);
    // take empties the source's entry while its numbers are walked. The lookup below relies on
    // these numbers all being in lines_, since operator[] would otherwise create a blank line.
    for (qint64 HARNO : byTaxpayer_.take(source)) {
        BookLine& l = lines_[HARNO];
        l.MUKNO = target;
        byTaxpayer_[target].insert(HARNO);
    }
    openCount_[target] += openCount_.take(source);
    for (Receipt& r : receipts_)
        if (r.MUKNO == source) {
            r.MUKNO = target;
            r.TEKSICNO = targetRegistry;
        }
    // The stored copies must change owner too, or undoing a plan or reduction after the merge
    // would put lines back under the source.
    for (QHash<qint64, PlanRecord>* schedules : {&plans_, &restructurings_})
        for (PlanRecord& p : *schedules)
            if (p.MUKNO == source) {
                p.MUKNO = target;
                for (BookLine& l : p.replaced) l.MUKNO = target;
            }
    for (ReductionRecord& r : reductions_)
        if (r.MUKNO == source) {
            r.MUKNO = target;
            for (BookLine& l : r.removed) l.MUKNO = target;
        }
    touched_.insert(source);
    touched_.insert(target);
}

// The new number must have nothing of its own, because the receipts found under it are all
// restamped. Renumbering 10, whose registry number is 10, to 50: merge stamps the receipts with
// 50, the default for a taxpayer without an entry, then the entry 50 to 10 is stored and the
// receipts are set back to 10. The old registry number is therefore read before merge.
void Book::renumber(qint64 oldMUKNO, qint64 newMUKNO)
{
    const qint64 registry = registryOf(oldMUKNO);
    merge(oldMUKNO, newMUKNO);
    registry_.remove(oldMUKNO);
    if (registry != newMUKNO) registry_.insert(newMUKNO, registry);
    for (Receipt& r : receipts_)
        if (r.MUKNO == newMUKNO) r.TEKSICNO = registry;
    retired_.insert(oldMUKNO);
}

void Book::changeRegistry(qint64 oldNo, qint64 newNo, const QList<qint64>& taxpayers)
{
    for (qint64 M : taxpayers)
        if (registryOf(M) == oldNo) {
            // registry_ holds just the numbers that differ. Changing 10 to 50 stores an entry for
            // taxpayer 10 but removes the one for taxpayer 50, as registryOf falls back to the
            // taxpayer's own number.
            if (M == newNo) registry_.remove(M);
            else registry_.insert(M, newNo);
            touched_.insert(M);
        }
    for (Receipt& r : receipts_)
        if (r.TEKSICNO == oldNo) r.TEKSICNO = newNo;
}

// A taxpayer appears once per plan or restructuring, so the list can repeat a number. It is sorted
// because a QHash has no fixed order.
QList<qint64> Book::planHolders() const
{
    QList<qint64> out;
    for (const PlanRecord& p : plans_) out << p.MUKNO;
    for (const PlanRecord& p : restructurings_) out << p.MUKNO;
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> Book::taxpayersWithOpenLines() const
{
    QList<qint64> out;
    // Counts that have fallen to zero keep their entry, hence the test.
    for (auto it = openCount_.constBegin(); it != openCount_.constEnd(); ++it)
        if (it.value() > 0) out << it.key();
    std::sort(out.begin(), out.end());
    return out;
}

Money Book::depositBalance(qint64 MUKNO) const
{
    Money balance;
    for (const Receipt& r : receipts_)
        if (r.MUKNO == MUKNO) balance += r.depositIn - r.depositUsed;
    return balance;
}

// Same sum as depositBalance, made for all holders in one pass; a balance of zero or below is left
// out.
QList<qint64> Book::depositHolders() const
{
    QHash<qint64, Money> balance;
    for (const Receipt& r : receipts_)
        if (r.depositIn > Money() || r.depositUsed > Money()) balance[r.MUKNO] += r.depositIn - r.depositUsed;
    QList<qint64> out;
    for (auto it = balance.constBegin(); it != balance.constEnd(); ++it)
        if (it.value() > Money()) out << it.key();
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> Book::liveReceipts(const QDate& day, bool earlier) const
{
    QList<qint64> out;
    for (const Receipt& r : receipts_) {
        if (!r.live) continue;
        // For day 10, the plain call gives receipts of day 10 not yet transferred, and the earlier
        // call gives those up to day 9 that are. One of day 9 still waiting is in neither list.
        if (earlier ? (r.day < day && r.transferred) : (r.day == day && !r.transferred)) out << r.THSFISNO;
    }
    std::sort(out.begin(), out.end());
    return out;
}

const PlanRecord* Book::plan(qint64 TAKFISNO) const
{
    const auto it = plans_.constFind(TAKFISNO);
    return it == plans_.constEnd() ? nullptr : &*it;
}

// The swap hands over the marks and leaves the set empty, so the next call reports later changes
// only.
QSet<qint64> Book::takeTouched()
{
    QSet<qint64> t;
    t.swap(touched_);
    return t;
}

// Findings of other checks stay behind in their order until their own check asks.
QList<Finding> Book::takeProblems(const QString& check)
{
    QList<Finding> out, rest;
    for (const Finding& f : problems_) (f.check == check ? out : rest) << f;
    problems_ = rest;
    return out;
}

} // namespace year_sim
