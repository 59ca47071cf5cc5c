#pragma once

// The simulator's own book of the ledger: every line it knows (what its posting accrued, which
// receipt paid it), every receipt the desks saved, and what each plan and reduction took out.
// It is built only from what the postings returned (the declaration run's lines, a receipt's
// picked lines, a reduction's ticked lines, a plan's replaced lines) and from the plan's new
// lines as the ledger holds them after its save; the checks hold the database against it.
//
// A contradiction seen while booking (a line paid by two live receipts, a plan that carries
// another amount than the debt it replaced) is kept as a problem for the check it belongs to.

#include "common/money.h"
#include "year/year_simulation.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>

namespace db { class Connection; }

namespace year_sim {

struct BookLine {
    qint64 HARNO = 0;
    qint64 MUKNO = 0;
    qint64 TAKFISNO = 0;   // the plan that made the line, 0 for an accrual's
    qint64 THKFISNO = 0;
    Money amount;          // TUTAR + KDV as accrued
    qint64 paidBy = 0;     // THSFISNO of the live receipt that paid it
    QString YHKOD;         // the revenue account
};

struct ReceiptLine {
    qint64 HARNO = 0;
    qint64 THKFISNO = 0;
    Money amount;          // TUTAR + KDV as picked
    Money charge;          // GEC the desk took
};

struct Receipt {
    qint64 THSFISNO = 0;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ODTUR;
    qint64 number = 0;     // receipt or document number
    Money total;           // as the save reported it
    int desk = 0;
    QDate day;
    QList<ReceiptLine> lines;
    Money depositIn;       // put on deposit with the voucher ("E")
    Money depositUsed;     // the voucher's total taken from the deposit ("K")
    bool live = true;
    bool cancelled = false;
    bool transferred = false;
};

struct PlanRecord {
    qint64 TAKFISNO = 0;
    qint64 MUKNO = 0;
    QDate day;
    Money total;
    QList<BookLine> replaced;
    QList<qint64> planLines;
};

struct ReductionRecord {
    qint64 THKFISNO = 0;
    qint64 MUKNO = 0;
    QList<BookLine> removed;
};

class Book {
public:
    // The lines the city already holds (earlier years), read once before the first posting.
    void load(db::Connection& c);

    void accrue(qint64 THKFISNO, const QList<BookLine>& lines, const Money& voucherTotal, const QDate& day);
    void pay(const Receipt& receipt);
    // A voucher's lines re-priced: `lines` as the ledger holds them now (amounts changed, lines
    // added or gone); `voucherTotal` as the re-pricing reported it.
    void reprice(qint64 THKFISNO, const QList<BookLine>& lines, const Money& voucherTotal, const QDate& day);
    // A receipt deleted (gone) or cancelled (kept with nothing on it): its lines are open again.
    void remove(qint64 THSFISNO, bool cancelled);
    void transferredUpTo(const QDate& day);
    // Accrual vouchers sent to accounting: what their lines outside plans carry now, by revenue
    // account, is what accounting must hold for them.
    void accrualsTransferred(const QDate& day, const QList<qint64>& vouchers);
    const QHash<QString, Money>& accrualsTransferred() const { return accrualsTransferred_; }
    // A plan replaced `replaced` with the lines the ledger now holds under TAKFISNO.
    void schedule(db::Connection& c, const QDate& day, qint64 MUKNO, qint64 TAKFISNO, const QList<qint64>& replaced,
                  const Money& replacedTotal);
    void unschedule(qint64 TAKFISNO);
    // A restructuring replaced `replaced` with the lines the ledger now holds under YFISNO,
    // `total` as its save reported.
    void restructure(db::Connection& c, const QDate& day, qint64 MUKNO, qint64 YFISNO, const QList<qint64>& replaced,
                     const Money& total);
    void unrestructure(qint64 YFISNO);
    const PlanRecord* restructuring(qint64 YFISNO) const;
    void reduce(const QDate& day, qint64 MUKNO, qint64 THKFISNO, const QList<qint64>& lines, const Money& total);
    void unreduce(qint64 THKFISNO);
    // A taxpayer merged into another: every line, receipt, plan and reduction of the source is
    // the target's now, under the target's registry number.
    void merge(qint64 source, qint64 target);
    // A taxpayer given a new, unused number: everything of the old number is the new one's; the
    // old number carries nothing any more.
    void renumber(qint64 oldMUKNO, qint64 newMUKNO);
    // A person given a new registry number: every taxpayer and receipt under the old one moves.
    void changeRegistry(qint64 oldNo, qint64 newNo, const QList<qint64>& taxpayers);
    // The registry number a taxpayer's rows carry (the city makes each person one taxpayer of the
    // same number; a registry-number change or a merge parts them).
    qint64 registryOf(qint64 MUKNO) const { return registry_.value(MUKNO, MUKNO); }
    // Taxpayer numbers a renumbering took away: no row may carry them any more.
    const QSet<qint64>& retired() const { return retired_; }
    // Taxpayers with plans or restructurings in force.
    QList<qint64> planHolders() const;

    QList<qint64> taxpayersWithOpenLines() const;
    // What a taxpayer has on deposit: what his live vouchers put there less what they took.
    Money depositBalance(qint64 MUKNO) const;
    // Taxpayers with money on deposit.
    QList<qint64> depositHolders() const;
    // Live receipts of `day` not yet transferred, or (earlier) of days before it already transferred.
    QList<qint64> liveReceipts(const QDate& day, bool earlier) const;
    Receipt receipt(qint64 THSFISNO) const { return receipts_.value(THSFISNO); }
    const QHash<qint64, Receipt>& receipts() const { return receipts_; }
    const PlanRecord* plan(qint64 TAKFISNO) const;
    qint64 reducedTaxpayer(qint64 THKFISNO) const { return reductions_.value(THKFISNO).MUKNO; }

    const QHash<qint64, BookLine>& lines() const { return lines_; }
    QList<qint64> linesOf(qint64 MUKNO) const { return byTaxpayer_.value(MUKNO).values(); }
    // Taxpayers whose lines changed since the last call, or whom a step named.
    QSet<qint64> takeTouched();
    // A taxpayer whose declarations changed without a line of his (a sale's seller and buyer).
    void touch(qint64 MUKNO) { touched_.insert(MUKNO); }
    // Problems seen while booking, by the check they belong to; taken once.
    QList<Finding> takeProblems(const QString& check);

private:
    // The replaced lines out, the schedule's lines (`column` = its number) read in; the new
    // lines' total.
    Money replaceLines(db::Connection& c, const QDate& day, PlanRecord& p, const QString& column, qint64 number,
                       const QList<qint64>& replaced);
    void add(const BookLine& line);
    void drop(qint64 HARNO);
    void problem(const QString& check, const QDate& day, qint64 MUKNO, qint64 line, const QString& expected,
                 const QString& found, const QString& text);

    QHash<qint64, BookLine> lines_;
    QHash<qint64, QSet<qint64>> byTaxpayer_;
    QHash<qint64, int> openCount_;
    QHash<qint64, Receipt> receipts_;
    QHash<qint64, PlanRecord> plans_;
    QHash<qint64, PlanRecord> restructurings_;   // by YFISNO
    QHash<qint64, ReductionRecord> reductions_;
    QSet<qint64> touched_;
    QList<Finding> problems_;
    QHash<qint64, qint64> registry_;   // MUKNO -> TEKSICNO where they differ
    QSet<qint64> retired_;
    QHash<QString, Money> accrualsTransferred_;   // by YHKOD
};

} // namespace year_sim
