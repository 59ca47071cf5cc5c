/*
 * Compares what a simulated year left in the databases with what the simulator's Book says should
 * be there, and records the disagreements as findings. everyDay, yearEnd and standing run groups
 * of checks over the tables, while others, such as statementAgainstDesk and shareSaleReversal, are
 * handed papers or row snapshots by the caller. A check counts its run through ran() and reports
 * through fail(), which counts the failure and keeps its text if it is among the first. Where a
 * check takes a list of taxpayers, an empty list means everyone. Two things carry over between
 * calls: the cached day postings of accountingBooks, and the TransferPaper, which must be taken
 * before the transfer that transferReceived then judges.
 */
#include "year/year_checks.h"
#include "year/year_parcels.h"
#include "collections/collection_numbers.h"

#include "year/year_book.h"

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting/transfer_rows.h"
#include "city/accounting_inputs.h"
#include "accruals/accrual_dispatch.h"
#include "collections/collection_deletion.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_voucher.h"
#include "platform/db/connection.h"
#include "property/sales_list.h"
#include "office/database_check.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace year_sim {

namespace {

// A check stops naming its findings after a few: the first ones tell what broke.
constexpr int kFindingsPerCheck = 5;

// The order here is the order in which tallies() lists the checks. A built-in check missing from
// this list would still count its runs and failures, but tallies() would not show it.
const QStringList& checkNames()
{
    // Built once, on the first call, and shared by all Checks objects.
    static const QStringList names = {kOpenLinesCheck, kConsistencyCheck,  kDispatchCheck,
                                      kAccountingCheck, kStatementCheck,   kPaidOnceCheck,
                                      kYearOnceCheck,  kReceiptOnceCheck, kReceiptGapsCheck,
                                      kDepositOnceCheck, kNoticeCheck, kFollowsTaxpayerCheck,
                                      kSpentDepositKeptCheck, kTransferPaperCheck, kEnforcementCheck,
                                      kDebtPapersCheck, kShareSaleCheck, kRepricingCheck, kParentsCheck,
                                      kParcelsCheck, kDayChainsCheck};
    return names;
}

// One stored ledger line as openLines needs it. The amount is TUTAR and KDV added together,
// because the book's line amount is compared with that sum.
struct DbLine {
    qint64 MUKNO = 0;
    Money amount;
    qint64 THSFISNO = 0;
};

// Selects from one day to another, both written as day/month/year text. The work year comes from
// the end day, so the range is meant to stay within one year. openOnly is off because the caller
// wants the whole period's collections, not just the open ones.
collections::DispatchSelection rangeOf(const QDate& from, const QDate& to)
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::DateRange;
    s.startText = from.toString("dd/MM/yyyy");
    s.endText = to.toString("dd/MM/yyyy");
    s.workYear = QString::number(to.year());
    s.ThsDispatchRevenueType = "2";
    s.openOnly = false;
    return s;
}

// The one-day counterpart of rangeOf. openOnly is off by default here; transferPaper switches it
// on for itself after the call.
collections::DispatchSelection dayOf(const QDate& day)
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = day.toString("dd/MM/yyyy");
    s.workYear = QString::number(day.year());
    s.ThsDispatchRevenueType = "2";
    s.openOnly = false;
    return s;
}

} // namespace

// Gives each built-in check its named tally at the start, so a check that did not run still
// appears in tallies() under its name.
Checks::Checks(Book& book) : book_(book)
{
    for (const QString& name : checkNames()) tallies_[name].name = name;
}

// Built-in checks come first in their fixed order, then the host's checks in the order they were
// added. A tally whose name is in neither list is left out.
QList<CheckTally> Checks::tallies() const
{
    QList<CheckTally> out;
    for (const QString& name : checkNames()) out << tallies_.value(name);
    for (const QString& name : hostChecks_) out << tallies_.value(name);
    return out;
}

// Registers a check whose code lives with the caller. A name that is already known is ignored,
// which keeps it from being listed twice and leaves its counts as they are. Call this before
// hostCheck, since hostCheck does not add the name to the list.
void Checks::addHostCheck(const QString& check)
{
    if (checkNames().contains(check) || hostChecks_.contains(check)) return;
    hostChecks_ << check;
    tallies_[check].name = check;
}

// Counts the run and hands back a Run tied to the check's tally. The checks keep it in a local
// until they return, so its lifetime spans the work being measured; dropping the result at once
// would end it before the check began.
Checks::Run Checks::ran(const QString& check)
{
    CheckTally& t = tallies_[check];
    ++t.runs;
    return Run(t);
}

// Every failure is counted, but the text is kept for the first five of each check over the life of
// this object, not per day. With 7 failures of one check the tally says 7 and findings_ holds 5.
// The line argument carries whatever number identifies the fault: a ledger line, a voucher, a
// declaration or a receipt number.
void Checks::fail(const QString& check, const QDate& day, qint64 taxpayer, qint64 line, const QString& expected,
                  const QString& found, const QString& text)
{
    CheckTally& t = tallies_[check];
    ++t.failures;
    if (t.failures <= kFindingsPerCheck) findings_ << Finding{check, day, taxpayer, line, expected, found, text};
}

// Each text the callback returns becomes one finding without taxpayer, line or expected value; an
// empty list means the check passed.
void Checks::hostCheck(const QString& check, const QDate& day, const std::function<QStringList()>& run)
{
    // The inner scope ends the Run as soon as the callback returns, so recording the findings is
    // not part of it. The list is declared outside the scope because it is still needed
    // afterwards.
    QStringList found;
    {
        const Run timed = ran(check);
        found = run();
    }
    for (const QString& text : found) fail(check, day, 0, 0, QString(), QString(), text);
}

// Faults the book noticed by itself while recording are passed on through fail, so they count in
// the same tally and under the same limit of texts as the faults found in the database. Their own
// day is kept, not the day of the check.
void Checks::bookProblems(const QString& check)
{
    for (const Finding& f : book_.takeProblems(check)) fail(check, f.day, f.taxpayer, f.line, f.expected, f.found, f.text);
}

void Checks::everyDay(db::Connection& main, db::Connection& accounting, const QDate& day, bool full)
{
    // Taken once and shared by the checks below, so all of them judge the same set of taxpayers.
    // An empty list means everyone to openLines, followsTaxpayer and yearOnce, so a day that
    // touched nobody is read in full by them.
    const QSet<qint64> touched = book_.takeTouched();
    const QList<qint64> some(touched.begin(), touched.end());
    // Ordinary days read only what today touched; the full days (and the year's end) read the
    // whole ledger and every day's collections afresh, so a fault the day's scope missed is named
    // there at the latest.
    openLines(main, day, full ? QList<qint64>() : some);
    // Only the taxpayers touched today: every row is read at the year's end.
    followsTaxpayer(main, day, some);
    // The report takes no list of taxpayers and cannot be narrowed to today's, so it is left to
    // the full days.
    if (full) consistency(main, day);
    // On ordinary days the accounting comparison still covers the whole period; what full changes
    // is whether the expected postings are read afresh or put together from the cached days.
    accountingBooks(main, accounting, day, full);
    // Looks at today's receipts; yearEnd goes over all live receipts again.
    paidOnce(main, day, false);
    yearOnce(main, day, full ? QList<qint64>() : some);
    receiptOnce(main, day);
    receiptGaps(main, day);
    depositOnce(main, day);
    enforcedLines(main, day);
    parentsKept(main, day, full, some);
    parcelsHeld(main, day);
}

// The same checks as a full day, with two of them widened: followsTaxpayer gets an empty list and
// so reads all rows, and paidOnce goes through the live receipts of all days.
void Checks::yearEnd(db::Connection& main, db::Connection& accounting, const QDate& day)
{
    // The result is dropped on purpose: the checks below get an empty list and read everyone, so
    // today's set has no use here.
    book_.takeTouched();
    openLines(main, day, {});
    followsTaxpayer(main, day, {});
    consistency(main, day);
    accountingBooks(main, accounting, day, true);
    paidOnce(main, day, true);
    yearOnce(main, day, {});
    receiptOnce(main, day);
    receiptGaps(main, day);
    depositOnce(main, day);
    enforcedLines(main, day);
    parentsKept(main, day, true, {});
    parcelsHeld(main, day);
}

// A smaller group for a database that has no simulated year behind it, as standingFindings uses it
// with an empty Book. openLines has no place here: with no booked lines it would name each stored
// line as one that no posting accrued.
void Checks::standing(db::Connection& main, const QDate& day)
{
    consistency(main, day);
    yearOnce(main, day, {});
    receiptOnce(main, day);
    receiptGaps(main, day);
    parentsKept(main, day, true, {});
}

// Reads the whole journal and nets it per account as debit less credit, so an account with more
// credits comes out negative. For example, debits of 100 and credits of 350 on one account give
// -250. The two grand totals are kept beside the nets because equal totals are a check of their
// own in accountingBooks.
AccountingNets accountingNets(db::Connection& accounting)
{
    AccountingNets out;
    auto q = accounting.prepare("SELECT HKOD, BORC, ALACAK FROM MUHHAR");
    q.exec();
    while (q.next()) {
        const Money d = Money::fromVariant(q.value(1)), c = Money::fromVariant(q.value(2));
        // Codes are trimmed so that padded and unpadded spellings of one account fall into a
        // single net.
        out.net[q.value(0).toString().trimmed()] += d - c;
        out.debits += d;
        out.credits += c;
    }
    return out;
}

// Walks the union of both account sets and counts an absent account as zero. With posted A=100,
// B=0 and kept A=90, C=5 the result is A (100, 90) and C (0, 5); B is not named, because zero
// equals absent. Results come in order of account code.
QList<NetDifference> netDifferences(const std::map<QString, Money>& posted, const std::map<QString, Money>& kept)
{
    std::set<QString> accounts;
    for (const auto& [a, v] : posted) accounts.insert(a);
    for (const auto& [a, v] : kept) accounts.insert(a);
    QList<NetDifference> out;
    // Accounts from both sides are needed: going through posted alone would miss an amount that
    // was expected and not posted at all.
    for (const QString& a : accounts) {
        const Money p = posted.count(a) ? posted.at(a) : Money();
        const Money k = kept.count(a) ? kept.at(a) : Money();
        if (p != k) out.append({a, p, k});
    }
    return out;
}

// Runs the standing checks on a database without a simulated year and returns the findings as
// text. At most five texts per check come back, since they pass through fail.
QStringList standingFindings(db::Connection& main, qint64 receiptBase, const QDate& day)
{
    Book book;
    Checks checks(book);
    // Must be set before standing() runs, because receiptGaps reads it.
    checks.setReceiptBase(receiptBase);
    checks.standing(main, day);
    QStringList out;
    for (const Finding& f : checks.findings()) out << f.describe();
    return out;
}

// --- every open line's amount is its accrual less its payments ---

void Checks::openLines(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers)
{
    // Matches booked lines with stored ones by HARNO in three steps: read the stored lines,
    // compare each booked line and take its match out of the map, then report what is left in the
    // map as lines the book does not know. Both sides must cover the same taxpayers, or lines
    // outside the smaller set would be reported as missing or surplus.
    const Run run = ran(kOpenLinesCheck);
    bookProblems(kOpenLinesCheck);
    QHash<qint64, DbLine> stored;
    const QString select = QStringLiteral("SELECT HARNO, MUKNO, TUTAR, KDV, THSFISNO FROM THKTHS WHERE TUR='2'");
    const auto read = [&stored](db::Query& q) {
        while (q.next())
            stored.insert(q.value(0).toLongLong(),
                          DbLine{q.value(1).toLongLong(), Money::fromVariant(q.value(2)) + Money::fromVariant(q.value(3)),
                                 q.value(4).toLongLong()});
    };
    QList<qint64> booked;
    // No list means the whole ledger, so the booked side is the whole book as well.
    if (taxpayers.isEmpty()) {
        auto q = main.prepare(select);
        q.exec();
        read(q);
        booked = book_.lines().keys();
    } else {
        auto q = main.prepare(select + " AND MUKNO=:M");
        // One prepared statement is bound again for each taxpayer. The stored rows and the booked
        // lines of the same taxpayer are gathered together, which keeps the two sides equal in
        // scope.
        for (qint64 M : taxpayers) {
            q.bind("M", M).exec();
            read(q);
            booked << book_.linesOf(M);
        }
    }
    for (qint64 HARNO : booked) {
        const BookLine& b = book_.lines()[HARNO];
        const auto it = stored.constFind(HARNO);
        // A line that is gone has nothing more to compare, so the loop moves on. In a narrowed run
        // this also covers a line now stored under a taxpayer outside the list, since that row was
        // not read.
        if (it == stored.constEnd()) {
            fail(kOpenLinesCheck, day, b.MUKNO, HARNO, b.amount.toPlain(2), QStringLiteral("no line"),
                 QStringLiteral("a line of voucher %1 is gone from the ledger").arg(b.THKFISNO));
            continue;
        }
        // The three comparisons are independent, so one line can give up to three findings. In a
        // narrowed run this one can be met only when both taxpayers are in the list.
        if (it->MUKNO != b.MUKNO)
            fail(kOpenLinesCheck, day, b.MUKNO, HARNO, QStringLiteral("taxpayer %1").arg(b.MUKNO),
                 QStringLiteral("taxpayer %1").arg(it->MUKNO), QStringLiteral("the line is under another taxpayer"));
        if (it->amount != b.amount)
            fail(kOpenLinesCheck, day, b.MUKNO, HARNO, b.amount.toPlain(2), it->amount.toPlain(2),
                 QStringLiteral("the line's amount is not what was accrued"));
        // Zero on either side means open. So this catches a line that was paid and is still open,
        // one closed without a receipt in the book, and one closed by another receipt.
        if (it->THSFISNO != b.paidBy)
            fail(kOpenLinesCheck, day, b.MUKNO, HARNO, QStringLiteral("paid by %1").arg(b.paidBy),
                 QStringLiteral("paid by %1").arg(it->THSFISNO),
                 QStringLiteral("the line's payment is not the receipt that paid it (0: open)"));
        // Taken out once judged, so that the loop below sees just the stored lines without a
        // booked one.
        stored.remove(HARNO);
    }
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        fail(kOpenLinesCheck, day, it->MUKNO, it.key(), QStringLiteral("no line"), it->amount.toPlain(2),
             QStringLiteral("a line no posting of the year accrued"));
}

// --- deposits ---

void Checks::depositOnce(db::Connection& main, const QDate& day)
{
    // Adds up the stored deposit movements per voucher and compares them with what the book says
    // that receipt left and took. After that it checks that no taxpayer has used more deposit than
    // he left.
    const Run run = ran(kDepositOnceCheck);
    struct Movements {
        qint64 MUKNO = 0;
        Money in, used;
    };
    QHash<qint64, Movements> stored;   // by the voucher (ILGNO)
    {
        auto q = main.prepare("SELECT ILGNO, MUKNO, ISTUR, TUTAR FROM EMANET WHERE TUR='2'");
        q.exec();
        while (q.next()) {
            Movements& m = stored[q.value(0).toLongLong()];
            m.MUKNO = q.value(1).toLongLong();
            const QString kind = q.value(2).toString().trimmed();
            const Money amount = Money::fromVariant(q.value(3));
            // E adds to what was left and K to what was used; a row of another kind enters neither
            // sum, and so neither comparison.
            if (kind == QLatin1String("E")) m.in += amount;
            else if (kind == QLatin1String("K")) m.used += amount;
        }
    }
    // Built from the stored movements and not from the book, so an overdrawn balance is found even
    // when each voucher agrees with its receipt. For example, 100 left on one voucher and 60 and
    // 50 used on two later ones gives -10, which is reported.
    QHash<qint64, Money> balance;
    // All receipts of the book are compared, live or not, so the book's deposit figures must match
    // the table for cancelled receipts too.
    for (const Receipt& r : book_.receipts()) {
        // take() returns zero sums for a voucher without movements, which is right for a receipt
        // that touched no deposit. It also removes the entry, so what remains afterwards belongs
        // to no receipt.
        const Movements m = stored.take(r.THSFISNO);
        if (m.in != r.depositIn || m.used != r.depositUsed)
            fail(kDepositOnceCheck, day, r.MUKNO, r.THSFISNO,
                 QStringLiteral("in %1, used %2").arg(r.depositIn.toPlain(2), r.depositUsed.toPlain(2)),
                 QStringLiteral("in %1, used %2").arg(m.in.toPlain(2), m.used.toPlain(2)),
                 QStringLiteral("voucher %1: its deposit movements against what the desk left and took")
                     .arg(r.THSFISNO));
        balance[r.MUKNO] += m.in - m.used;
    }
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        fail(kDepositOnceCheck, day, it->MUKNO, it.key(), QStringLiteral("no movement"),
             QStringLiteral("in %1, used %2").arg(it->in.toPlain(2), it->used.toPlain(2)),
             QStringLiteral("deposit movements of voucher %1, which no desk saved").arg(it.key()));
        // Movements without a receipt still count towards the balance, because they are in the
        // table all the same.
        balance[it->MUKNO] += it->in - it->used;
    }
    for (auto it = balance.constBegin(); it != balance.constEnd(); ++it)
        if (it.value() < Money())
            fail(kDepositOnceCheck, day, it.key(), 0, QStringLiteral("0.00 or more"), it.value().toPlain(2),
                 QStringLiteral("the taxpayer's deposit balance: more was taken than he left"));
}

// --- a spent deposit keeps its receipt ---

namespace {

// Turns an undo's outcome into the wording used in findings. The switch has no default branch, so
// a compiler that warns about unhandled enum values can point to a newly added outcome.
QString outcomeName(collections::UndoOutcome o)
{
    using collections::UndoOutcome;
    switch (o) {
    case UndoOutcome::Nothing: return QStringLiteral("nothing done");
    case UndoOutcome::NoRight: return QStringLiteral("refused: no right");
    case UndoOutcome::DeskVoucher: return QStringLiteral("refused: desk voucher");
    case UndoOutcome::Transferred: return QStringLiteral("refused: transferred");
    case UndoOutcome::AlreadyCancelled: return QStringLiteral("refused: already cancelled");
    case UndoOutcome::NotConfirmed: return QStringLiteral("not confirmed");
    case UndoOutcome::Done: return QStringLiteral("done");
    case UndoOutcome::Failed: return QStringLiteral("failed");
    case UndoOutcome::TransferredMeanwhile: return QStringLiteral("refused: transferred meanwhile");
    case UndoOutcome::DepositSpent: return QStringLiteral("refused: deposit spent");
    }
    // Reached for a value the switch does not name; the number is shown so that the finding still
    // says what came back.
    return QStringLiteral("outcome %1").arg(int(o));
}

} // namespace

// Judges an undo the caller has already tried on a receipt whose deposit a later voucher spent. It
// must have been refused for exactly that reason, and the refusal must have left the rows alone.
// The two snapshots have to be taken in the same row order, since they are compared position by
// position.
void Checks::spentDepositAttempt(const QDate& day, const Receipt& receipt, const QString& undo,
                                 collections::UndoOutcome outcome, const QStringList& before, const QStringList& after)
{
    const Run run = ran(kSpentDepositKeptCheck);
    // A refusal for another reason fails as well. The rows are not compared then, because an undo
    // that went through changes them anyway and would only repeat the same fault.
    if (outcome != collections::UndoOutcome::DepositSpent) {
        fail(kSpentDepositKeptCheck, day, receipt.MUKNO, receipt.THSFISNO,
             outcomeName(collections::UndoOutcome::DepositSpent), outcomeName(outcome),
             QStringLiteral("%1 of voucher %2, whose deposit of %3 a later voucher spent")
                 .arg(undo)
                 .arg(receipt.THSFISNO)
                 .arg((receipt.depositIn - receipt.depositUsed).toPlain(2)));
        return;
    }
    // Runs to the longer of the two lists. value(i) past the end gives an empty string, which is
    // shown as "no row", so added and removed rows are both caught.
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString was = before.value(i), is = after.value(i);
        if (was == is) continue;
        fail(kSpentDepositKeptCheck, day, receipt.MUKNO, receipt.THSFISNO, was.isEmpty() ? QStringLiteral("no row") : was,
             is.isEmpty() ? QStringLiteral("no row") : is,
             QStringLiteral("a row the refused %1 of voucher %2 changed").arg(undo).arg(receipt.THSFISNO));
        // Stops at the first difference: one row added or removed shifts all rows after it, and
        // each of them would look changed.
        return;
    }
}

// --- rows follow their taxpayer's numbers ---

void Checks::followsTaxpayer(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers)
{
    // Rows in these tables carry both MUKNO and TEKSICNO, and the pair must be the one the book
    // holds now. Grouping by the pair gives one finding per wrong pair with its row count: 12 rows
    // under the right registry number and 3 under an old one give a single finding for the 3.
    const Run run = ran(kFollowsTaxpayerCheck);
    static const QStringList tables = {QStringLiteral("THKTHS"), QStringLiteral("TAHAK"), QStringLiteral("TAHSIL"),
                                       QStringLiteral("ESTHK"), QStringLiteral("EMANET"), QStringLiteral("ICRA")};
    for (const QString& table : tables) {
        // The table name is joined into the text because SQL cannot take it as a bound value; it
        // comes from the fixed list above.
        const QString select = "SELECT MUKNO, TEKSICNO, COUNT(*) FROM " + table + " WHERE TUR='2'";
        const auto judge = [&](db::Query& q) {
            while (q.next()) {
                const qint64 M = q.value(0).toLongLong(), T = q.value(1).toLongLong();
                const QString rows = QStringLiteral("%1 rows").arg(q.value(2).toLongLong());
                // Tested first, because a number that was taken away may have no rows at all,
                // whatever registry number they carry.
                if (book_.retired().contains(M))
                    fail(kFollowsTaxpayerCheck, day, M, 0, QStringLiteral("no rows"), rows,
                         QStringLiteral("%1 still carries a taxpayer number a renumbering took away").arg(table));
                else if (T != book_.registryOf(M))
                    fail(kFollowsTaxpayerCheck, day, M, 0, QStringLiteral("registry %1").arg(book_.registryOf(M)),
                         QStringLiteral("registry %1 on %2").arg(T).arg(rows),
                         QStringLiteral("%1 rows of the taxpayer under another registry number").arg(table));
            }
        };
        if (taxpayers.isEmpty()) {
            auto q = main.prepare(select + " GROUP BY MUKNO, TEKSICNO");
            q.exec();
            judge(q);
            continue;
        }
        // Rows are looked up by the numbers in the list, so rows left under a retired number are
        // seen here when that number is itself in the list, and otherwise when all rows are read.
        auto q = main.prepare(select + " AND MUKNO=:M GROUP BY MUKNO, TEKSICNO");
        for (qint64 M : taxpayers) {
            q.bind("M", M).exec();
            judge(q);
        }
    }
}

// --- the database check's consistency report ---

void Checks::consistency(db::Connection& main, const QDate& day)
{
    // Runs the program's own consistency report and turns each line of it that is not decoration
    // into a finding. The lines are gathered first and recorded once the report has ended.
    const Run run = ran(kConsistencyCheck);
    QStringList found;
    shell::CheckHooks hooks;
    hooks.log = [&found](const QString& line) {
        // Drops the work notice, the end line and the lines that start with a dash. Whatever else
        // the report logs counts as a fault, so a new harmless line in the report has to be
        // excluded here too.
        if (line == shell::kCheckLongWork || line == shell::kCheckReportEnd || line.startsWith(QLatin1Char('-'))) return;
        found << line;
    };
    // The report's progress is of no use here, so the hook does nothing.
    hooks.progress = [](qint64, qint64) {};
    shell::DatabaseCheck(main, hooks).consistencyReport();
    for (const QString& line : found)
        fail(kConsistencyCheck, day, 0, 0, QStringLiteral("no finding"), line, QStringLiteral("the report's line"));
}

// --- the dispatch list against the receipts ---

void Checks::dispatchAgainstReceipts(db::Connection& main, const QDate& day)
{
    // Compares the dispatch list of one day with the book's receipts of that day in both
    // directions, by voucher number, and then compares three totals: the receipts, the list's own
    // total and the sum of its rows.
    const Run run = ran(kDispatchCheck);
    QHash<qint64, Receipt> expected;
    for (const Receipt& r : book_.receipts())
        if (r.day == day) expected.insert(r.THSFISNO, r);
    const collections::DispatchSelection s = dayOf(day);
    Money listed;
    for (const collections::DispatchListRow& row :
         collections::dispatchList(main, s, collections::DispatchOrder::VoucherNo)) {
        // Added before the row is judged, so a row without a receipt also counts in the sum, as it
        // would for a reader of the list.
        listed += row.taken();
        const auto it = expected.constFind(row.THSFISNO);
        if (it == expected.constEnd()) {
            fail(kDispatchCheck, day, row.MUKNO, row.THSFISNO, QStringLiteral("no receipt"), row.TOPTHS.toPlain(2),
                 QStringLiteral("the list holds a voucher no desk saved today"));
            continue;
        }
        if (row.TOPTHS != it->total)
            fail(kDispatchCheck, day, row.MUKNO, row.THSFISNO, it->total.toPlain(2), row.TOPTHS.toPlain(2),
                 QStringLiteral("the listed total of the receipt is not what the desk saved"));
        // Removing the match does two things: what stays in the map was not listed, and a voucher
        // listed a second time finds no receipt and is reported.
        expected.remove(row.THSFISNO);
    }
    for (const Receipt& r : expected)
        fail(kDispatchCheck, day, r.MUKNO, r.THSFISNO, r.total.toPlain(2), QStringLiteral("not listed"),
             QStringLiteral("a receipt of the day is missing from the list"));
    // takenAmount brings each receipt to the same footing as row.taken() on the list's side,
    // whereas the comparison row by row above uses the plain totals.
    Money saved;
    for (const Receipt& r : book_.receipts())
        if (r.day == day) saved += ledger::takenAmount(r.total);
    const Money total = collections::dispatchTotal(main, s);
    // For example, receipts of 300, a list total of 300 and rows that add up to 280 give one
    // finding that shows both of the list's figures, so one can see which of them is off.
    if (total != saved || listed != saved)
        fail(kDispatchCheck, day, 0, 0, saved.toPlain(2), total.toPlain(2) + " / " + listed.toPlain(2),
             QStringLiteral("the list's total (and the sum of its rows) against the receipts of the day"));
}

// --- each year's contribution after a re-pricing ---

void Checks::repricedVoucher(const QDate& day, qint64 MUKNO, qint64 THKFISNO, const QStringList& differences)
{
    // The caller compares the re-priced lines with a fresh save and passes the differences; here
    // they are only recorded. The call is needed with an empty list too, because it counts as a
    // run that passed.
    const Run run = ran(kRepricingCheck);
    for (const QString& d : differences)
        fail(kRepricingCheck, day, MUKNO, THKFISNO, QStringLiteral("what a fresh save writes"), d,
             QStringLiteral("voucher %1: a year's contribution lines after the re-pricing (year/ILGNO: found <> "
                            "fresh)")
                 .arg(THKFISNO));
}

// --- a share sale's reversal after the declarations ---

void Checks::shareSaleReversal(const QDate& day, qint64 seller, qint64 SATFISNO, bool buyerDeclared, int problem,
                               const QString& problemText, const QStringList& before, const QStringList& after,
                               qint64 taxedNumerator, qint64 taxedDenominator)
{
    // Judges three things that do not depend on each other: whether the reversal was accepted or
    // refused as it should be, whether it left the rows of the snapshots as they were, and whether
    // the year's taxed declarations cover the sold property exactly once.
    const Run run = ran(kShareSaleCheck);
    using property::ReversalProblem;
    const auto p = ReversalProblem(problem);
    // Once the buyer has declared, only the refusal that names this reason will do; otherwise the
    // reversal has to go through without a problem.
    const bool expected = buyerDeclared ? p == ReversalProblem::BuyerDeclared : p == ReversalProblem::None;
    if (!expected)
        fail(kShareSaleCheck, day, seller, SATFISNO,
             buyerDeclared ? QStringLiteral("refused: the buyer declared since the sale") : QStringLiteral("reversed"),
             problemText.isEmpty() ? QStringLiteral("reversed") : problemText,
             QStringLiteral("the reversal of share sale %1 after the declarations of its year").arg(SATFISNO));
    // Applies to a refused and to a completed reversal alike, so before and after must be
    // snapshots that are meant to be equal in both cases. As in spentDepositAttempt, a missing row
    // shows as "no row" and the first difference ends the loop.
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString was = before.value(i), is = after.value(i);
        if (was == is) continue;
        fail(kShareSaleCheck, day, seller, SATFISNO, was.isEmpty() ? QStringLiteral("no row") : was,
             is.isEmpty() ? QStringLiteral("no row") : is,
             QStringLiteral("a row the reversal of share sale %1 changed").arg(SATFISNO));
        // A break and not a return, because the shares below are still to be checked.
        break;
    }
    // The fraction must equal one: 4/4 passes, 3/4 leaves a quarter untaxed and 5/4 taxes a
    // quarter twice. The test for a zero denominator is needed because 0/0 would otherwise pass as
    // equal.
    if (taxedNumerator != taxedDenominator || taxedDenominator == 0)
        fail(kShareSaleCheck, day, seller, SATFISNO, QStringLiteral("1/1"),
             QStringLiteral("%1/%2").arg(taxedNumerator).arg(taxedDenominator),
             QStringLiteral("the shares of the sold property the year's taxed declarations cover (less: a share "
                            "untaxed; more: a share taxed twice)"));
}

// --- the debt sheet and the warning letter against the desk ---

void Checks::debtPapersAgainstDesk(const QDate& day, const DebtPapers& papers, const QHash<qint64, DeskLine>& desk)
{
    // Sets two papers, the debt sheet and the warning letter, against the lines the desk would
    // take from the same taxpayer, first line by line and then by total. The desk's map is keyed
    // by HARNO.
    const Run run = ran(kDebtPapersCheck);
    const qint64 M = papers.MUKNO;
    // Without a list row there are no figures to compare, so one finding stands for the whole
    // taxpayer.
    if (!papers.listed) {
        fail(kDebtPapersCheck, day, M, 0, QStringLiteral("a row"), QStringLiteral("none"),
             QStringLiteral("the remaining-debt list holds no row of a taxpayer with open lines"));
        return;
    }
    // The lines the desk does not take (under enforcement, held by a plan) apart on both sides;
    // every line it takes, a plan line of a voucher paid line by line among them, compared.
    Money deskTotal, listApart, letterApart;
    for (const DeskLine& d : desk) deskTotal += d.amount + d.charge;
    QSet<qint64> listed;
    for (const DebtPapers::Line& l : papers.lines) {
        listed.insert(l.HARNO);
        const auto it = desk.constFind(l.HARNO);
        // Lines the desk does not take are no fault; their sums are set aside and taken off the
        // paper's total below. Each paper has its own sum because the two state their own charge
        // for the line. A list total of 500 with 120 set aside must meet a desk total of 380.
        if (it == desk.constEnd()) {
            listApart += l.amount + l.listCharge;
            letterApart += l.amount + l.letterCharge;
            continue;
        }
        if (l.amount != it->amount)
            fail(kDebtPapersCheck, day, M, l.HARNO, it->amount.toPlain(2), l.amount.toPlain(2),
                 QStringLiteral("the line's amount on the papers against the desk's"));
        if (l.listCharge != it->charge)
            fail(kDebtPapersCheck, day, M, l.HARNO, it->charge.toPlain(2), l.listCharge.toPlain(2),
                 QStringLiteral("the debt sheet's charge of the line against the desk's"));
        if (l.letterCharge != it->charge)
            fail(kDebtPapersCheck, day, M, l.HARNO, it->charge.toPlain(2), l.letterCharge.toPlain(2),
                 QStringLiteral("the warning letter's charge of the line against the desk's"));
    }
    // The other direction: a line the desk takes must have been seen among the papers' lines.
    for (auto it = desk.constBegin(); it != desk.constEnd(); ++it)
        if (!listed.contains(it.key()))
            fail(kDebtPapersCheck, day, M, it.key(), QStringLiteral("listed"), QStringLiteral("not listed"),
                 QStringLiteral("a line the desk takes is on neither paper"));
    // The sheet's amount and its list row's amount come from the papers alone, so this can fail
    // even when each line agrees with the desk.
    if (papers.sheetAmount != papers.listAmount)
        fail(kDebtPapersCheck, day, M, 0, papers.listAmount.toPlain(2), papers.sheetAmount.toPlain(2),
             QStringLiteral("the debt sheet's lines against its list row's amount"));
    const Money deskOwn = deskTotal;
    // The totals are compared although the lines already were, since a printed total can be wrong
    // while all its lines are right.
    if (papers.listTotal - listApart != deskOwn)
        fail(kDebtPapersCheck, day, M, 0, deskOwn.toPlain(2), (papers.listTotal - listApart).toPlain(2),
             QStringLiteral("the debt sheet's \"Toplam Borç\" (%1, of which %2 on lines the desk does not take) "
                            "against the desk's")
                 .arg(papers.listTotal.toPlain(2), listApart.toPlain(2)));
    if (papers.letterTotal - letterApart != deskOwn)
        fail(kDebtPapersCheck, day, M, 0, deskOwn.toPlain(2), (papers.letterTotal - letterApart).toPlain(2),
             QStringLiteral("the warning letter's total (%1, of which %2 on lines the desk does not take) "
                            "against the desk's")
                 .arg(papers.letterTotal.toPlain(2), letterApart.toPlain(2)));
}

// --- lines under enforcement stay as the enforcement program left them ---

void Checks::underEnforcement(qint64 MUKNO, qint64 ICRANO, const QHash<qint64, Money>& lines)
{
    // Remembers each line as the enforcement program left it: taxpayer, file number and amount.
    // Registering a line again replaces the earlier entry, so the latest state is the one
    // enforcedLines holds it to.
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it)
        enforced_.insert(it.key(), Enforced{MUKNO, ICRANO, it.value()});
}

void Checks::enforcedLines(db::Connection& main, const QDate& day)
{
    // Goes through the remembered lines by taxpayer and requires each to be open, on the same file
    // and of the same amount. The one accepted way out is a restructuring, after which the line is
    // no longer watched.
    const Run run = ran(kEnforcementCheck);
    // Read by the taxpayer each line belongs to now (merges and renumberings move them): the
    // enforced taxpayers only, every day.
    QHash<qint64, QList<qint64>> byTaxpayer;
    for (auto it = enforced_.begin(); it != enforced_.end(); ++it) {
        // The new taxpayer is written back into enforced_, so a line that later leaves the book is
        // still looked for under its last known taxpayer.
        if (book_.lines().contains(it.key())) it->MUKNO = book_.lines()[it.key()].MUKNO;
        byTaxpayer[it->MUKNO] << it.key();
    }
    // Finds the archived copy of a line that a restructuring took; YFISNO above zero sets these
    // apart from other archive rows.
    auto archived = main.prepare("SELECT YFISNO, ICRANO FROM ESTHK WHERE TUR='2' AND HARNO=:H AND YFISNO>0");
    auto q = main.prepare("SELECT HARNO, TUTAR, KDV, THSFISNO, TAKFISNO, YFISNO, ICRANO FROM THKTHS WHERE TUR='2' AND"
                          " MUKNO=:M AND ICRANO>0");
    auto files = main.prepare("SELECT COUNT(*) FROM ICRA WHERE TUR='2' AND MUKNO=:M AND TEKSICNO=:T");
    for (auto t = byTaxpayer.constBegin(); t != byTaxpayer.constEnd(); ++t) {
        const qint64 M = t.key();
        struct Stored {
            Money amount;
            qint64 THSFISNO = 0, TAKFISNO = 0, YFISNO = 0, ICRANO = 0;
        };
        QHash<qint64, Stored> stored;
        // The query asks for ICRANO above zero, so a line that is still in the ledger but lost its
        // file number is absent from this map and is treated like one that is gone.
        q.bind("M", M).exec();
        while (q.next())
            stored.insert(q.value(0).toLongLong(),
                          Stored{Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2)), q.value(3).toLongLong(),
                                 q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong()});
        bool held = false;   // a line of the taxpayer still under enforcement
        for (qint64 HARNO : t.value()) {
            const Enforced& e = enforced_[HARNO];
            const auto it = stored.constFind(HARNO);
            const QString was = QStringLiteral("open, file %1, %2").arg(e.ICRANO).arg(e.amount.toPlain(2));
            if (it == stored.constEnd()) {
                archived.bind("H", HARNO).exec();
                // The archived row must carry the same file number. A restructured line under
                // another file, or under none, is reported as lost.
                if (archived.next() && archived.value(1).toLongLong() == e.ICRANO) {
                    ++enforcedRestructured_;
                    // The reference e points into enforced_ and must not be used after this
                    // removal. The loop itself walks the list in byTaxpayer, so removing from
                    // enforced_ does not disturb it.
                    enforced_.remove(HARNO);
                    continue;
                }
                fail(kEnforcementCheck, day, M, HARNO, was, QStringLiteral("no line under enforcement"),
                     QStringLiteral("a line under enforcement is gone from the ledger or lost its file number"));
                continue;
            }
            held = true;
            const QString is = QStringLiteral("paid by %1, plan %2, restructuring %3, file %4, %5")
                                   .arg(it->THSFISNO)
                                   .arg(it->TAKFISNO)
                                   .arg(it->YFISNO)
                                   .arg(it->ICRANO)
                                   .arg(it->amount.toPlain(2));
            // Any trace of a payment, a plan or a restructuring on the line counts as a change,
            // even when the amount is still right. The finding shows all five values, so one text
            // covers whichever of them moved.
            if (it->THSFISNO > 0 || it->TAKFISNO > 0 || it->YFISNO > 0 || it->ICRANO != e.ICRANO || it->amount != e.amount)
                fail(kEnforcementCheck, day, M, HARNO, was, is, QStringLiteral("a line under enforcement was changed"));
        }
        // With no line left under enforcement the taxpayer needs no ICRA row.
        if (!held) continue;
        // Looked up by both of the taxpayer's present numbers, so an enforcement row left behind
        // under an old registry number does not count.
        files.bind("M", M).bind("T", book_.registryOf(M)).exec();
        if (!files.next() || files.value(0).toLongLong() == 0)
            fail(kEnforcementCheck, day, M, 0, QStringLiteral("an ICRA row"), QStringLiteral("none"),
                 QStringLiteral("the taxpayer's lines are under enforcement but no enforcement row names him"));
    }
}

// --- the transfer's paper against what accounting received ---

namespace {

// What accounting's bank and card accounts hold: the money the desks handed over.
Money cashHeld(db::Connection& acc)
{
    // The result is debit less credit, so it goes up as money is received. transferPaper and
    // transferReceived each read it, and the difference between the two readings is what one
    // transfer brought.
    auto q = acc.prepare("SELECT HKOD, SUM(BORC), SUM(ALACAK) FROM MUHHAR GROUP BY HKOD");
    q.exec();
    Money held;
    while (q.next()) {
        const QString account = q.value(0).toString().trimmed();
        if (account == city::kBankAccount || account == city::kCardAccount)
            held += Money::fromVariant(q.value(1)) - Money::fromVariant(q.value(2));
    }
    return held;
}

} // namespace

// Takes down what the papers say just before a day's transfer. It has to be called before the
// transfer posts anything: the selection lists open vouchers, and cashBefore is the balance from
// which transferReceived measures.
TransferPaper Checks::transferPaper(db::Connection& main, db::Connection& acc, const QDate& day)
{
    collections::DispatchSelection s = dayOf(day);
    // dayOf leaves this off; the paper of a transfer shows what is still to be handed over.
    s.openOnly = true;
    TransferPaper paper;
    for (const collections::DispatchListRow& row : collections::dispatchList(main, s, collections::DispatchOrder::VoucherNo))
        paper.listNet += row.TOPTHS;
    paper.reversals = collections::dispatchReversals(main, s);
    // Reversals are added, not subtracted, so shown() has to carry the minus sign for the net to
    // match the receipts less the cancelled vouchers in transferReceived.
    for (const collections::ReversalRow& r : paper.reversals) paper.listNet += r.shown();
    paper.summaryNet = collections::collectionSummary(main, s).ThsNetTotal;
    paper.cashBefore = cashHeld(acc);
    return paper;
}

// Judges the transfer after it was posted. handed is the sum of the receipts given over, and
// cancelled holds, by voucher number, what each transferred and since cancelled voucher had
// collected. First the paper is checked against these two, then accounting's money against the
// paper.
void Checks::transferReceived(db::Connection& acc, const QDate& day, const TransferPaper& paper, const Money& handed,
                              const QMap<qint64, Money>& cancelled)
{
    const Run run = ran(kTransferPaperCheck);
    // A copy from which the listed reversals are struck off. What remains was not listed, and a
    // reversal listed twice finds nothing the second time and is reported.
    QMap<qint64, Money> waiting = cancelled;
    Money reversed;
    for (const collections::ReversalRow& r : paper.reversals) {
        const auto it = waiting.constFind(r.THSFISNO);
        if (it == waiting.constEnd()) {
            fail(kTransferPaperCheck, day, r.MUKNO, r.THSFISNO, QStringLiteral("no reversal"), r.TOPTHS.toPlain(2),
                 QStringLiteral("the list carries a reversal of a voucher nobody cancelled since the last transfer"));
            continue;
        }
        if (r.TOPTHS != *it)
            fail(kTransferPaperCheck, day, r.MUKNO, r.THSFISNO, it->toPlain(2), r.TOPTHS.toPlain(2),
                 QStringLiteral("the reversal of voucher %1 against what it had collected").arg(r.THSFISNO));
        // Adds the amount the caller expects and not the one on the list, so the net below does
        // not depend on the paper it is compared with. This and the comparison above must come
        // before the removal, which ends the use of the iterator.
        reversed += *it;
        waiting.remove(r.THSFISNO);
    }
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        fail(kTransferPaperCheck, day, 0, it.key(), it->toPlain(2), QStringLiteral("not listed"),
             QStringLiteral("a transferred voucher cancelled since the last transfer is not among the list's reversals"));
        // A reversal the list forgot still lowers the net. With 1000 handed over and a cancelled
        // voucher of 150 the net is 850; a list without the reversal shows 1000 and fails here as
        // well as on its own line.
        reversed += *it;
    }
    const Money net = handed - reversed;
    if (paper.listNet != net || paper.summaryNet != net)
        fail(kTransferPaperCheck, day, 0, 0, net.toPlain(2), paper.listNet.toPlain(2) + " / " + paper.summaryNet.toPlain(2),
             QStringLiteral("the dispatch list's and the summary's net against the receipts handed over less the "
                            "cancelled vouchers' reversals"));
    // Compared with the paper's net and not with the one worked out above, so a wrong paper and a
    // wrong posting are told apart: if accounting received exactly what a wrong paper says, only
    // the comparison above fails.
    const Money received = cashHeld(acc) - paper.cashBefore;
    if (received != paper.summaryNet)
        fail(kTransferPaperCheck, day, 0, 0, paper.summaryNet.toPlain(2), received.toPlain(2),
             QStringLiteral("what accounting's bank and card accounts received against the signed paper's net"));
}

// --- accounting against the transfers ---

accounting::VoucherRequest dayTransferBoxes(const QDate& day)
{
    // The entries for the collection voucher of a day's transfer. collectionPostings rebuilds its
    // voucher with these, so a change to the accounts, the bank text or the grouping here also
    // changes what accountingBooks expects to find posted.
    accounting::VoucherRequest boxes;
    boxes.kind = accounting::DispatchKind::Collection;
    boxes.YEVTAR = day;
    boxes.ACIK = QStringLiteral("ZERPA TAHSİLATI");
    boxes.unitText = city::kAccountingUnitName;
    boxes.bankText = city::kBankBoxEntry;
    boxes.cardAccount = city::kCardAccount;
    boxes.year = QString::number(day.year());
    boxes.grouped = true;
    boxes.merged = true;
    return boxes;
}

// Works out what the collections of a selection should have posted, as debit less credit per
// account, the same sign as in accountingNets. It builds the voucher in memory and returns the
// nets; the journal is not involved.
Checks::Postings Checks::collectionPostings(db::Connection& main, const collections::DispatchSelection& s,
                                            const accounting::AccountTable& accounts) const
{
    // The payment types must be set on the summary before the request is built from it, because
    // the request takes the finished dispatch.
    collections::CollectionDispatch dispatch = collections::collectionSummary(main, s);
    collections::setPaymentTypes(dispatch, collections::dispatchTypeTotals(main, s));
    // The voucher the day's transfer posts.
    const accounting::CollectionVoucherRequest r =
        accounting::collectionVoucherRequest(dispatch, accounts, dayTransferBoxes(firstDay_));
    // Only accounts and amounts are taken from the voucher's lines. The boxes are given firstDay_
    // whatever selection is asked for, and lines of the same account are added up.
    Postings out;
    for (const accounting::JournalLine& l : accounting::collectionVoucher(r.layout, r.input).lines)
        out[l.HKOD.trimmed()] += l.BORC - l.ALACAK;
    return out;
}

void Checks::accountingBooks(db::Connection& main, db::Connection& acc, const QDate& day, bool full)
{
    // Builds the nets the accounts ought to show from the live collections and the accrual
    // vouchers sent, and compares them with the journal account by account. Two further
    // comparisons, for revenue and for cash, use the book's own figures, so that a fault shared by
    // the journal and the rebuilt vouchers can still show.
    const Run run = ran(kAccountingCheck);
    bookProblems(kAccountingCheck);
    const AccountingNets journal = accountingNets(acc);
    const std::map<QString, Money>& posted = journal.net;
    std::map<QString, Money> kept;
    // Tested by itself, because nets per account do not show directly that the journal as a whole
    // is out of balance.
    if (journal.debits != journal.credits)
        fail(kAccountingCheck, day, 0, 0, journal.debits.toPlain(2), journal.credits.toPlain(2),
             QStringLiteral("the accounting database's debits against its credits"));
    const accounting::AccountTable table = accounting::AccountTable::load(main);
    if (full) {
        // What the live receipts of the year collected, posted at once in the transfer's layout.
        kept = collectionPostings(main, rangeOf(firstDay_, day), table);
        // The cache is emptied, so the next ordinary day reads all its days again instead of
        // trusting postings from before the full reading.
        dayPostings_.clear();
    } else {
        // The same, day by day: a day's postings are read again when its live receipts changed
        // (a deletion or cancellation of an earlier day) or it is today.
        QHash<QDate, DaySign> signs;
        for (const Receipt& r : book_.receipts())
            if (r.live) {
                DaySign& d = signs[r.day];
                ++d.receipts;
                d.vouchers += r.THSFISNO;
                d.total += r.total;
            }
        // Days that no longer have a live receipt are dropped. Otherwise their old postings would
        // still be added below, although nothing of them is left.
        for (auto it = dayPostings_.begin(); it != dayPostings_.end();)
            it = signs.contains(it.key()) ? std::next(it) : dayPostings_.erase(it);
        for (auto it = signs.constBegin(); it != signs.constEnd(); ++it) {
            const auto cached = dayPostings_.constFind(it.key());
            // Today is read again even when its sign is unchanged; an earlier day is read when it
            // is new to the cache or its sign differs.
            if (it.key() == day || cached == dayPostings_.constEnd() || !(cached->sign == it.value()))
                dayPostings_[it.key()] = DayPostings{it.value(), collectionPostings(main, dayOf(it.key()), table)};
        }
        for (const DayPostings& d : dayPostings_)
            for (const auto& [a, v] : d.postings) kept[a] += v;
    }
    // And what the accrual vouchers sent carried, posted at once in the accrual voucher's layout.
    QList<accruals::DispatchSummaryRow> accrued;
    // The book holds these amounts by account, and each account becomes one summary row of the
    // accrual voucher.
    for (auto it = book_.accrualsTransferred().constBegin(); it != book_.accrualsTransferred().constEnd(); ++it)
        accrued << accruals::DispatchSummaryRow{QStringLiteral("2"), it.key(), QString(), QString(), it.value(), Money()};
    // Added to the collections' nets and not kept apart, because both kinds of voucher can post to
    // the same account.
    for (const accounting::JournalLine& l :
         accounting::accrualVoucher(accounting::accrualWorkRows(accrued), table).lines)
        kept[l.HKOD.trimmed()] += l.BORC - l.ALACAK;
    // An account posted but not expected, or expected but not posted, is named as well, since
    // netDifferences counts the absent side as zero.
    for (const NetDifference& d : netDifferences(posted, kept))
        fail(kAccountingCheck, day, 0, 0, d.kept.toPlain(2), d.posted.toPlain(2),
             QStringLiteral("account %1: posted net against what the live receipts collected").arg(d.account));
    // The revenue accounts hold what the accrual vouchers sent carried, as the book accrued it:
    // only an accrual's transfer credits "600.05.<account>" (a collection credits the receivable).
    for (auto it = book_.accrualsTransferred().constBegin(); it != book_.accrualsTransferred().constEnd(); ++it) {
        const QString account = QStringLiteral("600.05.") + it.key();
        // The net is debit less credit, so it is turned round to give what was credited: a net of
        // -250 reads as 250. An account without postings counts as zero and fails if the book sent
        // anything to it.
        const Money credited = posted.count(account) ? Money() - posted.at(account) : Money();
        if (credited != it.value())
            fail(kAccountingCheck, day, 0, 0, it.value().toPlain(2), credited.toPlain(2),
                 QStringLiteral("account %1: credited against what the accrual vouchers sent carried").arg(account));
    }
    // The cash and card accounts hold what the desks kept: the simulator's own receipts.
    Money taken;
    // Receipts that were not transferred are left out, because their money has not reached
    // accounting yet; so are those no longer live.
    for (const Receipt& r : book_.receipts())
        if (r.live && r.transferred) taken += r.total;
    const Money cash = (posted.count(city::kBankAccount) ? posted.at(city::kBankAccount) : Money()) +
                       (posted.count(city::kCardAccount) ? posted.at(city::kCardAccount) : Money());
    if (cash != taken)
        fail(kAccountingCheck, day, 0, 0, taken.toPlain(2), cash.toPlain(2),
             QStringLiteral("the bank and card accounts against the receipts the desks kept"));
}

// --- the statement against the desk ---

void Checks::statementAgainstDesk(db::Connection& main, const QDate& day, qint64 MUKNO,
                                  const QList<debts::StatementRow>& rows, const Receipt& receipt)
{
    // Compares a statement printed for a taxpayer with the receipt saved when he paid it. Rows of
    // kind Line are matched one to one by HARNO, the other rows stand for what is left of their
    // voucher, and at the end the grand total is set against the receipt.
    const Run run = ran(kStatementCheck);
    // What the desk took, as stored on the lines it paid.
    QHash<qint64, ledger::LedgerLine> taken;
    QHash<qint64, Money> chargeByVoucher, amountByVoucher;
    // Each collected line is kept by itself and also added to its voucher's sums, because it is
    // not known yet whether the statement names it singly or inside a voucher row.
    for (const ledger::LedgerLine& l : collections::collectedLines(main, receipt.TEKSICNO, MUKNO, receipt.THSFISNO)) {
        taken.insert(l.HARNO, l);
        chargeByVoucher[l.THKFISNO] += l.GEC;
        amountByVoucher[l.THKFISNO] += l.TUTAR + l.KDV;
    }
    QHash<qint64, Money> statedCharge, statedAmount;
    for (const debts::StatementRow& row : rows) {
        if (row.kind == debts::StatementRow::Kind::Line) {
            // A line the desk did not take counts as zero, so a statement that asked for it fails.
            const auto it = taken.constFind(row.HARNO);
            const Money charge = it == taken.constEnd() ? Money() : it->GEC;
            const Money amount = it == taken.constEnd() ? Money() : it->TUTAR + it->KDV;
            if (row.GEC != charge)
                fail(kStatementCheck, day, MUKNO, row.HARNO, row.GEC.toPlain(2), charge.toPlain(2),
                     QStringLiteral("the statement's charge of the line against the desk's"));
            if (row.OWED != amount)
                fail(kStatementCheck, day, MUKNO, row.HARNO, row.OWED.toPlain(2), amount.toPlain(2),
                     QStringLiteral("what the statement asked for the line against what the desk took"));
            // What a Line row has accounted for is taken off its voucher, leaving the part the
            // voucher's other rows must explain. If the desk took lines of 100, 60 and 40 and the
            // statement names the 100 singly, 100 remains and the voucher row has to state 100.
            chargeByVoucher[row.THKFISNO] -= charge;
            amountByVoucher[row.THKFISNO] -= amount;
            continue;
        }
        statedCharge[row.THKFISNO] += row.GEC;
        statedAmount[row.THKFISNO] += row.OWED;
    }
    // The vouchers of both sides are needed, so that one only stated and one only paid are both
    // judged. The charge maps are enough to collect them, because each amount map is filled for
    // the same vouchers in the same places.
    QSet<qint64> vouchers;
    for (auto it = chargeByVoucher.constBegin(); it != chargeByVoucher.constEnd(); ++it) vouchers.insert(it.key());
    for (auto it = statedCharge.constBegin(); it != statedCharge.constEnd(); ++it) vouchers.insert(it.key());
    for (qint64 v : vouchers) {
        if (statedCharge.value(v) != chargeByVoucher.value(v))
            fail(kStatementCheck, day, MUKNO, v, statedCharge.value(v).toPlain(2), chargeByVoucher.value(v).toPlain(2),
                 QStringLiteral("voucher %1: the statement's charge against the desk's").arg(v));
        if (statedAmount.value(v) != amountByVoucher.value(v))
            fail(kStatementCheck, day, MUKNO, v, statedAmount.value(v).toPlain(2), amountByVoucher.value(v).toPlain(2),
                 QStringLiteral("voucher %1: what the statement asked for against what the desk took").arg(v));
    }
    // Can fail when all lines agree, for instance when the receipt holds something the statement's
    // rows do not.
    const Money grand = debts::statementTotals(rows).grand;
    if (grand != receipt.total)
        fail(kStatementCheck, day, MUKNO, 0, grand.toPlain(2), receipt.total.toPlain(2),
             QStringLiteral("the statement's \"Toplam Borç\" against the receipt the desk saved"));
}

// --- the notice against the desk ---

void Checks::noticeAgainstDesk(db::Connection& main, const QDate& day, const debts::NoticeContent& notice,
                               const Receipt& receipt)
{
    // Compares a notice with the receipt that paid it. The notice's lines carry no ledger line
    // number, so both sides are summed under a common key and the sums are compared; charges are
    // not part of those sums and are compared once, as a whole.
    const Run run = ran(kNoticeCheck);
    // The detailed notice states a line per ledger line, by the year of its voucher's date, its
    // period and its account: what the desk took is summed under the same keys.
    using Key = std::tuple<QString, int, QString>;
    // Summing makes the order and the splitting of lines irrelevant: 50 and 30 taken under one
    // year, period and account must meet 80 stated under the same key, in however many lines.
    std::map<Key, Money> stated, taken;
    for (const debts::NoticeLine& l : notice.lines) stated[Key{l.year, l.DONEM, l.YHKOD.trimmed()}] += l.amount;
    auto voucherDate = main.prepare("SELECT TARIH FROM TAHAK WHERE TUR='2' AND THKFISNO=:F");
    Money charge, amount;
    for (const ledger::LedgerLine& l :
         collections::collectedLines(main, receipt.TEKSICNO, notice.MUKNO, receipt.THSFISNO)) {
        voucherDate.bind("F", l.THKFISNO).exec();
        // A voucher that is not found, or has no valid date, gives an empty year. The amount is
        // still counted, under a key that matches only a notice line with an empty year, so it is
        // not lost without a finding.
        const QDate TARIH = voucherDate.next() ? voucherDate.value(0).toDate() : QDate();
        taken[Key{TARIH.isValid() ? QString::number(TARIH.year()) : QString(), l.DONEM, l.YHKOD.trimmed()}] +=
            l.TUTAR + l.KDV;
        charge += l.GEC;
        amount += l.TUTAR + l.KDV;
    }
    // The union of the keys of both sides; the bool has no meaning of its own. A key found on one
    // side is compared with zero on the other.
    std::map<Key, bool> keys;
    for (const auto& [k, v] : stated) keys[k] = true;
    for (const auto& [k, v] : taken) keys[k] = true;
    for (const auto& [k, seen] : keys) {
        const Money s = stated.count(k) ? stated.at(k) : Money();
        const Money t = taken.count(k) ? taken.at(k) : Money();
        if (s != t)
            fail(kNoticeCheck, day, notice.MUKNO, 0, s.toPlain(2), t.toPlain(2),
                 QStringLiteral("%1/%2 account %3: what the notice states against what the desk took")
                     .arg(std::get<0>(k))
                     .arg(std::get<1>(k))
                     .arg(std::get<2>(k)));
    }
    // Together with the two below this checks the open amount, the charge and their sum
    // separately, so a finding shows which of the printed figures is off.
    if (notice.openTotal != amount)
        fail(kNoticeCheck, day, notice.MUKNO, 0, notice.openTotal.toPlain(2), amount.toPlain(2),
             QStringLiteral("the notice's open total against what the desk took"));
    if (notice.charge != charge)
        fail(kNoticeCheck, day, notice.MUKNO, 0, notice.charge.toPlain(2), charge.toPlain(2),
             QStringLiteral("the notice's late charge against the desk's"));
    if (notice.grandTotal() != receipt.total)
        fail(kNoticeCheck, day, notice.MUKNO, 0, notice.grandTotal().toPlain(2), receipt.total.toPlain(2),
             QStringLiteral("the notice's total with its charge against the receipt the desk saved"));
}

// --- no line paid twice ---

void Checks::paidOnce(db::Connection& main, const QDate& day, bool all)
{
    // For each live receipt, reads the ledger lines that carry its number under its taxpayer and
    // requires their amounts and charges to add up to its total. A receipt with no lines sums to
    // zero and fails unless its total is zero.
    const Run run = ran(kPaidOnceCheck);
    bookProblems(kPaidOnceCheck);
    // Each live receipt carries exactly its lines: their amounts and charges are its total, and
    // no line counts in two receipts.
    auto q = main.prepare("SELECT HARNO, TUTAR, KDV, GEC FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND THSFISNO=:F");
    // Shared by all the receipts of one call, so with all off it compares today's receipts among
    // themselves.
    QSet<qint64> seen;
    for (const Receipt& r : book_.receipts()) {
        // Receipts that are no longer live are skipped, since their lines are expected to have
        // been released.
        if (!r.live || (!all && r.day != day)) continue;
        q.bind("M", r.MUKNO).bind("F", r.THSFISNO).exec();
        Money sum;
        while (q.next()) {
            const qint64 HARNO = q.value(0).toLongLong();
            if (seen.contains(HARNO))
                fail(kPaidOnceCheck, day, r.MUKNO, HARNO, QStringLiteral("one receipt"), QStringLiteral("two"),
                     QStringLiteral("the line counts in two receipts"));
            seen.insert(HARNO);
            sum += Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2)) + Money::fromVariant(q.value(3));
        }
        if (sum != r.total)
            fail(kPaidOnceCheck, day, r.MUKNO, r.THSFISNO, r.total.toPlain(2), sum.toPlain(2),
                 QStringLiteral("receipt %1: its total against the lines it carries").arg(r.THSFISNO));
    }
}

// --- a year's tax once per declaration ---

void Checks::yearOnce(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers)
{
    // Looks for two kinds of doubling: the same year, account and period written twice for one
    // declaration, and one property taxed by several declarations of the same year.
    const Run run = ran(kYearOnceCheck);
    // The year's tax of a declaration is carried once: by its lines, or by the archive rows of a
    // plan or a reduction that took them (and that an undo puts back). A consolidated
    // contribution line is linked to its save's number, not to a declaration's (the save stored
    // its shape, BEYAN.KVSEKIL "T"): the two numbers come from two generators and may meet.
    const QString notTheSaves = QStringLiteral(
        " AND (L.YHKOD<>(SELECT MAX(KV) FROM ETANIM) OR NOT EXISTS (SELECT 1 FROM BEYAN B WHERE B.MUKNO=L.MUKNO"
        " AND B.THKFISNO=L.THKFISNO AND B.BFISNO=L.ILGNO AND B.KVSEKIL='T'))");
    // UNION ALL is essential, since a plain UNION would fold equal rows together. A line that
    // stands in the ledger and again in the archive then counts 2 and is reported. The first
    // placeholder takes the taxpayer filter and the second the exclusion above, and each is filled
    // in both halves.
    const QString lines = QStringLiteral(
        "SELECT MAX(MUKNO), ILGNO, YIL, YHKOD, DONEM, COUNT(*) FROM (SELECT MUKNO, ILGNO, YIL, YHKOD, DONEM FROM"
        " THKTHS L WHERE TUR='2' AND ILGNO>0%1%2 UNION ALL SELECT MUKNO, ILGNO, YIL, YHKOD, DONEM FROM ESTHK L WHERE"
        " TUR='2' AND ILGNO>0%1%2) GROUP BY ILGNO, YIL, YHKOD, DONEM HAVING COUNT(*)>1");
    // The finding's line number is the declaration's number (ILGNO) here, because several ledger
    // lines share the fault.
    const auto twiceWritten = [&](db::Query& q) {
        while (q.next())
            fail(kYearOnceCheck, day, q.value(0).toLongLong(), q.value(1).toLongLong(), QStringLiteral("1"),
                 q.value(5).toString(),
                 QStringLiteral("declaration %1: lines of year %2, account %3, period %4")
                     .arg(q.value(1).toLongLong())
                     .arg(q.value(2).toString(), q.value(3).toString())
                     .arg(q.value(4).toInt()));
    };
    // A property sold in the year has the buyer's declaration of the year too, taxed from the
    // next year (0.00): only declarations that carry tax count.
    // A sale's seller and buyer are both touched: their property is named once.
    QSet<QPair<qint64, QString>> named;
    // Used for the full and the narrowed query, which return the same four columns. The narrowed
    // one gives a row for each declaration the taxpayer has on the property, so the set also
    // removes those repeats.
    const auto twiceTaxed = [&](db::Query& q) {
        while (q.next())
            if (!named.contains({q.value(1).toLongLong(), q.value(2).toString()})) {
                named.insert({q.value(1).toLongLong(), q.value(2).toString()});
                fail(kYearOnceCheck, day, q.value(0).toLongLong(), 0, QStringLiteral("1"), q.value(3).toString(),
                     QStringLiteral("property %1 taxed by more than one declaration of %2")
                         .arg(q.value(1).toLongLong())
                         .arg(q.value(2).toString()));
            }
    };
    if (taxpayers.isEmpty()) {
        // Groups without regard to the taxpayer, so equal lines of one declaration are found even
        // if they stand under two taxpayers. The narrowed query below sees the lines of one
        // taxpayer at a time.
        auto q = main.prepare(lines.arg(QString(), notTheSaves));
        q.exec();
        twiceWritten(q);
        auto d = main.prepare("SELECT MAX(MUKNO), EMHARNO, YIL, COUNT(*) FROM BEYAN WHERE THKTUT>0 GROUP BY EMHARNO,"
                              " YIL HAVING COUNT(*)>1");
        d.exec();
        twiceTaxed(d);
        return;
    }
    // The taxpayers touched today: their declarations' lines, and the properties they declare.
    auto q = main.prepare(lines.arg(QStringLiteral(" AND MUKNO=:M"), notTheSaves));
    // From the taxpayer's own declarations (by taxpayer, then by property): a form that starts
    // from every declaration would read them all for each taxpayer.
    auto d = main.prepare("SELECT MUKNO, EMHARNO, YIL, N FROM (SELECT (SELECT MAX(C.MUKNO) FROM BEYAN C WHERE"
                          " C.EMHARNO=B.EMHARNO AND C.YIL=B.YIL AND C.THKTUT>0) AS MUKNO, B.EMHARNO, B.YIL, (SELECT"
                          " COUNT(*) FROM BEYAN C WHERE C.EMHARNO=B.EMHARNO AND C.YIL=B.YIL AND C.THKTUT>0) AS N"
                          " FROM BEYAN B WHERE B.MUKNO=:M AND B.THKTUT>0) WHERE N>1");
    // The property query counts the declarations of all taxpayers, not just those of M, so a
    // second declaration by someone outside the list is still noticed.
    for (qint64 M : taxpayers) {
        q.bind("M", M).exec();
        twiceWritten(q);
        d.bind("M", M).exec();
        twiceTaxed(d);
    }
}

// --- each parcel held once and taxed once ---

void Checks::parcelsHeld(db::Connection& main, const QDate& day)
{
    // Without a parcel book the check does not apply. Returning before ran() leaves its run count
    // untouched, so the tally does not claim a check that was not made.
    if (!parcels_) return;
    const Run run = ran(kParcelsCheck);
    // The parcel book compares itself with the database and returns finished texts; they name the
    // parcel and its fault, so no taxpayer or line is given.
    for (const QString& finding : parcels_->findings(main))
        fail(kParcelsCheck, day, 0, 0, QStringLiteral("held and taxed once"), QString(), finding);
}

// --- receipt numbers ---

void Checks::receiptOnce(db::Connection& main, const QDate& day)
{
    const Run run = ran(kReceiptOnceCheck);
    // Vouchers with MAKNO zero are left out, or all of those without a number would count as
    // sharing one. For number 15 on vouchers 301, 307 and 310 the finding says 3 were found and
    // names the lowest and the highest, 301 and 310.
    auto q = main.prepare("SELECT MAKNO, COUNT(*), MIN(THSFISNO), MAX(THSFISNO), MAX(MUKNO) FROM TAHSIL WHERE TUR='2' AND"
                          " MAKNO>0 GROUP BY MAKNO HAVING COUNT(*)>1");
    q.exec();
    while (q.next())
        fail(kReceiptOnceCheck, day, q.value(4).toLongLong(), q.value(0).toLongLong(), QStringLiteral("1"),
             q.value(1).toString(),
             QStringLiteral("receipt number %1 on vouchers %2 and %3")
                 .arg(q.value(0).toLongLong())
                 .arg(q.value(2).toLongLong())
                 .arg(q.value(3).toLongLong()));
}

void Checks::receiptGaps(db::Connection& main, const QDate& day)
{
    // Needs the receipt base from setReceiptBase, which tells the gap check where to start. The
    // finding's line number is the receipt number in both loops.
    const Run run = ran(kReceiptGapsCheck);
    // The office's own gap check: on a voucher, recorded as unused, or wound back.
    const collections::ReceiptGaps gaps = collections::receiptNumberGaps(main, receiptBase_);
    // The opposite fault to a gap: the number was declared unused and yet a voucher carries it.
    for (qint64 n : gaps.recordedButUsed)
        fail(kReceiptGapsCheck, day, 0, n, QStringLiteral("unused"), QStringLiteral("on a voucher"),
             QStringLiteral("a number recorded as unused is on a voucher"));
    for (qint64 n : gaps.unexplained)
        fail(kReceiptGapsCheck, day, 0, n, QStringLiteral("on a voucher or recorded unused"), QStringLiteral("neither"),
             QStringLiteral("receipt number %1 left a gap nobody recorded").arg(n));
}

} // namespace year_sim
