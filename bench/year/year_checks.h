#pragma once

// The named checks of the simulated year. Each runs after every simulated day (some only every
// few days on a big city: the database check's report reads the whole ledger) and at the year's
// end over everything, and each finding names the day, the taxpayer, the line (or the voucher,
// the account, the number, as the check concerns) and the two figures that differ.

#include "year/year_simulation.h"

#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "collections/collection_dispatch.h"
#include "collections/collection_save.h"
#include "debts/debt_notices.h"
#include "debts/debt_statement_rows.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>

#include <map>

namespace db { class Connection; }
namespace collections { enum class UndoOutcome; }

namespace year_sim {

class Book;
class ParcelBook;
struct Receipt;

// Every open line's amount is its accrual less its payments: the ledger holds exactly the lines
// of the simulator's book, each at the amount it was accrued, paid by the receipt that paid it.
inline const QString kOpenLinesCheck = QStringLiteral("open lines equal accruals less payments");
// shell::DatabaseCheck::consistencyReport() finds nothing.
inline const QString kConsistencyCheck = QStringLiteral("ledger consistency check clean");
// The day's collection dispatch list holds each receipt of the day at its total.
inline const QString kDispatchCheck = QStringLiteral("dispatch list equals receipts");
// The accounting database holds per account what the live transferred receipts collected
// (cancelled ones reversed), and its cash and card accounts what the desks kept.
inline const QString kAccountingCheck = QStringLiteral("accounting equals transfers less reversals");
// What a morning's debt statement asked for, line by line (per voucher for vouchers paid
// whole), is what the desk then took for it that day.
inline const QString kStatementCheck = QStringLiteral("statement charge equals desk charge");
inline const QString kPaidOnceCheck = QStringLiteral("no line paid twice");
inline const QString kYearOnceCheck = QStringLiteral("no year's tax written twice");
inline const QString kReceiptOnceCheck = QStringLiteral("no receipt number on two vouchers");
inline const QString kReceiptGapsCheck = QStringLiteral("every receipt number gap logged");
// Every line, voucher, receipt, archive row and deposit movement of a taxpayer carries his
// registry number, and none carries a taxpayer number a renumbering took away.
// Each voucher's deposit movements are what the desk left and took with it, and no taxpayer's
// deposit is spent beyond what he left: his balance is never below zero.
inline const QString kDepositOnceCheck = QStringLiteral("no deposit spent twice");
// What a notice states for each year, period and account, its charge and its total, is what the
// desk then took for the taxpayer's lines that day.
inline const QString kNoticeCheck = QStringLiteral("notice charge equals desk charge");
inline const QString kFollowsTaxpayerCheck = QStringLiteral("rows follow their taxpayer's numbers");
// A receipt whose deposit a later voucher spent is neither deleted nor cancelled: the desk's
// attempt is refused as DepositSpent and leaves every row it could change as it was.
inline const QString kSpentDepositKeptCheck = QStringLiteral("spent deposit keeps its receipt");
// What a transfer of collections hands over, as the dispatch list and the summary the accountant
// signs show it (its vouchers less the reversals it carries), is what accounting's bank and card
// accounts received, and the reversals it carries are exactly the transferred vouchers cancelled
// since the last transfer, each at what it had collected.
inline const QString kTransferPaperCheck = QStringLiteral("dispatch lists equal what accounting received");
// A line under enforcement is frozen: no desk, plan, reduction or deletion touches it. It stays in
// the ledger open, at its amount, outside plans, with its enforcement file number, and its ICRA
// row follows the taxpayer. A restructuring alone may take it (its law takes the debt due by the
// cut-off, under enforcement or not): it then leaves the ledger for the restructuring's archive
// with its file number, and is watched no longer.
inline const QString kEnforcementCheck = QStringLiteral("no line under enforcement touched");

// A morning's remaining-debt sheet ("Borç Fişi", the list row's "Toplam Borç") and warning letter
// of one taxpayer charge each line the desk takes outside a plan as the desk then charges it, and
// their totals are the desk's once the lines the desk does not take (under enforcement, and the
// plans' lines, which the papers charge nothing) are set apart.
inline const QString kDebtPapersCheck = QStringLiteral("debt sheet and warning letter charge like the desk");

// A share sale whose seller (and every second time the buyer) declared the sale's year since the
// sale: its reversal is refused, naming the party who declared (the buyer's refusal may come
// first), and changes nothing; and the sold property's declarations of the year that carry tax
// cover its shares exactly once (no share untaxed for the year, none taxed twice).
inline const QString kShareSaleCheck = QStringLiteral("a share sold is taxed once");

// Every parcel a change of hands touched (a sale, share sale, onward sale, reversal, "Kopyala",
// "Taşı") is held exactly once by its open rows, in shares and in taxed areas, and each year's
// declarations of its rows that carry tax cover it at most once and never less than when it was
// first seen: a buyer's or a new holder's run taxes no year its former holder declared, and no
// reversal or sale leaves a share of it untaxed (year_parcels.h).
inline const QString kParcelsCheck = QStringLiteral("each parcel held once and taxed once");

// After a row of a "Tüm Yıllar" run's voucher is re-priced, each year's contribution on the
// voucher is what a fresh save of its declarations as they now stand writes
// (declarations::contributionDifferences).
inline const QString kRepricingCheck = QStringLiteral("each year's contribution is a fresh save's");

// No row names a taxpayer, a person, a type code or a street that is gone: every row of a column
// the catalogue of number columns moves with a taxpayer's or a person's number has its taxpayer
// (of property tax) or its person, and every property its neighbourhood, street and type codes.
// A parent two desks raced for is there exactly when the side that needed it won.
inline const QString kParentsCheck = QStringLiteral("no row whose parent is gone");
// The chains of operations the host adds to the days (Simulation::addDayChain) record their
// findings under checks the host names; this one is for the chains' own checks on the
// simulator's database.
inline const QString kDayChainsCheck = QStringLiteral("the day's chains hold");

// A parent row two desks raced for, as the race's winner left it (year_parent_races.h).
struct RacedParent {
    bool person = false;   // a person (SICIL); else a taxpayer (MUKELLEF)
    qint64 number = 0;
    bool there = false;
    QString race;          // the race, in words
};

// One taxpayer's morning papers, line by line as they list and charge them.
struct DebtPapers {
    struct Line {
        qint64 HARNO = 0;
        qint64 TAKFISNO = 0;
        qint64 ICRANO = 0;
        Money amount;         // TUTAR + KDV
        Money listCharge;     // the remaining-debt list's and its sheet's
        Money letterCharge;   // the warning letter's
    };
    qint64 MUKNO = 0;
    QList<Line> lines;
    bool listed = false;   // the remaining-debt list holds his row
    Money listAmount;      // the row's BAKIYE
    Money listTotal;       // the row's TOPLAM: the sheet's "Toplam Borç"
    Money sheetAmount;     // the sum of the sheet's lines
    Money letterTotal;     // the warning letter's total
};
// What the desk's offer holds for a line and charges for it that day.
struct DeskLine {
    Money amount;
    Money charge;
};

// The day's open dispatch list and summary as they stand before the transfer, and accounting's
// bank and card accounts then.
struct TransferPaper {
    Money listNet;      // the list's vouchers less the reversals it carries
    Money summaryNet;   // the summary's net: what accounting receives
    QList<collections::ReversalRow> reversals;
    Money cashBefore;
};

// What the accounting database's journal holds: each account's net (debit less credit) and the
// journal's debits and credits.
struct AccountingNets {
    std::map<QString, Money> net;
    Money debits;
    Money credits;
};
AccountingNets accountingNets(db::Connection& accounting);

// An account whose net in one book is not its net in the other (an account missing from a book
// stands at 0.00 there), in account order.
struct NetDifference {
    QString account;
    Money posted;
    Money kept;
};
QList<NetDifference> netDifferences(const std::map<QString, Money>& posted, const std::map<QString, Money>& kept);

// The boxes of the day's collection transfer as the accountant leaves them: the merged layout,
// the city's bank, card and unit, the day and its year. The transfer posts with them and the
// accounting check makes again, from the same summary, what they post.
accounting::VoucherRequest dayTransferBoxes(const QDate& day);

// The standing checks of a database no simulator booked (Checks::standing), one line a finding.
QStringList standingFindings(db::Connection& main, qint64 receiptBase, const QDate& day);

class Checks {
public:
    explicit Checks(Book& book);

    // GEN_MAKNO when the desks first open: every number drawn after it is accounted for.
    void setReceiptBase(qint64 value) { receiptBase_ = value; }
    void setFirstDay(const QDate& day) { firstDay_ = day; }

    // After the day: the book against the ledger (the taxpayers touched today, or all when
    // `full`), the database check's report when `full`, accounting, the numbers.
    void everyDay(db::Connection& main, db::Connection& accounting, const QDate& day, bool full);
    void yearEnd(db::Connection& main, db::Connection& accounting, const QDate& day);
    // The checks that read the database alone, with nothing of the book: every row's parent there,
    // the database check's report clean, no year's tax written twice, no receipt number on two
    // vouchers, every receipt number drawn since the base explained. What a chain of operations
    // keeps after every step (tests/chains) as the simulated days keep it.
    void standing(db::Connection& main, const QDate& day);
    // The host's check of the day (`run`: what it found, one line a finding), timed and recorded
    // under `check`.
    void hostCheck(const QString& check, const QDate& day, const std::function<QStringList()>& run);
    // A check the host adds (a day chain's): counted and listed with the simulator's own.
    void addHostCheck(const QString& check);
    qint64 receiptBase() const { return receiptBase_; }
    // Before the transfer: the day's dispatch list against the receipts the book holds.
    void dispatchAgainstReceipts(db::Connection& main, const QDate& day);
    // A statement's rows against the receipt the desk then saved for every line it asked for.
    void statementAgainstDesk(db::Connection& main, const QDate& day, qint64 MUKNO,
                              const QList<debts::StatementRow>& rows, const Receipt& receipt);
    // A notice's content against the receipt the desk then saved for every line it stated.
    void noticeAgainstDesk(db::Connection& main, const QDate& day, const debts::NoticeContent& notice,
                           const Receipt& receipt);
    // A deletion or cancellation (`undo`) of a receipt whose deposit a later voucher spent, as the
    // desk attempted it: its outcome, and the rows it could change read before and after it.
    void spentDepositAttempt(const QDate& day, const Receipt& receipt, const QString& undo,
                             collections::UndoOutcome outcome, const QStringList& before, const QStringList& after);

    // The dispatch list and summary of the day's transfer, read before it runs.
    TransferPaper transferPaper(db::Connection& main, db::Connection& accounting, const QDate& day);
    // After the transfer (and the recovery of one that died): what accounting's bank and card
    // accounts received against the paper, and the paper against the book: `handed` the live
    // receipts not yet transferred, `cancelled` the transferred vouchers cancelled since the last
    // transfer with what each had collected.
    void transferReceived(db::Connection& accounting, const QDate& day, const TransferPaper& paper,
                          const Money& handed, const QMap<qint64, Money>& cancelled);

    // The reversal of share sale SATFISNO tried after the declarations: its problem against the one
    // expected (`buyerDeclared`: the buyer's run followed the sale), the rows it could change read
    // before and after, and the shares of the property the year's taxed declarations cover, as a
    // fraction.
    void shareSaleReversal(const QDate& day, qint64 seller, qint64 SATFISNO, bool buyerDeclared, int problem,
                           const QString& problemText, const QStringList& before, const QStringList& after,
                           qint64 taxedNumerator, qint64 taxedDenominator);
    // A voucher re-priced: what differs from a fresh save, key by key (empty: nothing).
    void repricedVoucher(const QDate& day, qint64 MUKNO, qint64 THKFISNO, const QStringList& differences);
    void debtPapersAgainstDesk(const QDate& day, const DebtPapers& papers, const QHash<qint64, DeskLine>& desk);
    // The parcels the changes of hands touched, read by every day's check and the year's end.
    void followParcels(const ParcelBook* parcels) { parcels_ = parcels; }
    // Parent rows a race day raced for: the next check reads them and the rows under them.
    void raced(const QList<RacedParent>& parents) { raced_ << parents; }
    // Lines the enforcement program put under file ICRANO, as they stood then (HARNO -> TUTAR + KDV).
    void underEnforcement(qint64 MUKNO, qint64 ICRANO, const QHash<qint64, Money>& lines);
    // Lines under enforcement a restructuring took so far.
    int enforcedRestructured() const { return enforcedRestructured_; }

    const QList<Finding>& findings() const { return findings_; }
    QList<CheckTally> tallies() const;

private:
    void openLines(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers);
    void consistency(db::Connection& main, const QDate& day);
    // `full`: the year's collections read at once; else day by day, each day read again only when
    // its live receipts changed.
    void accountingBooks(db::Connection& main, db::Connection& accounting, const QDate& day, bool full);
    using Postings = std::map<QString, Money>;
    // What the transfer posts, by account, for the live receipts `s` selects.
    Postings collectionPostings(db::Connection& main, const collections::DispatchSelection& s,
                                const accounting::AccountTable& accounts) const;
    void paidOnce(db::Connection& main, const QDate& day, bool all);
    // `taxpayers` empty: every declaration.
    void yearOnce(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers);
    void receiptOnce(db::Connection& main, const QDate& day);
    void receiptGaps(db::Connection& main, const QDate& day);
    void depositOnce(db::Connection& main, const QDate& day);
    // `taxpayers` empty: every taxpayer.
    void followsTaxpayer(db::Connection& main, const QDate& day, const QList<qint64>& taxpayers);
    void bookProblems(const QString& check);
    void enforcedLines(db::Connection& main, const QDate& day);
    // `all`: every row; else the rows of `taxpayers`, their persons and what was raced for
    // (year_parents_check.cpp).
    void parentsKept(db::Connection& main, const QDate& day, bool all, const QList<qint64>& taxpayers);
    void parcelsHeld(db::Connection& main, const QDate& day);

    // One run of a check: counted at once, its time added to the check's when it ends.
    class Run {
    public:
        explicit Run(CheckTally& tally) : tally_(tally) { timer_.start(); }
        Run(const Run&) = delete;
        ~Run() { tally_.seconds += timer_.nsecsElapsed() / 1e9; }

    private:
        CheckTally& tally_;
        QElapsedTimer timer_;
    };
    [[nodiscard]] Run ran(const QString& check);
    void fail(const QString& check, const QDate& day, qint64 taxpayer, qint64 line, const QString& expected,
              const QString& found, const QString& text);

    Book& book_;
    qint64 receiptBase_ = 0;
    QDate firstDay_;
    // A day's live receipts as the book holds them: when these change, the day is read again.
    struct DaySign {
        int receipts = 0;
        qint64 vouchers = 0;   // the sum of their numbers
        Money total;
        bool operator==(const DaySign& o) const
        {
            return receipts == o.receipts && vouchers == o.vouchers && total == o.total;
        }
    };
    struct DayPostings {
        DaySign sign;
        Postings postings;
    };
    QHash<QDate, DayPostings> dayPostings_;
    struct Enforced {
        qint64 MUKNO = 0;   // when the book has the line no more (a restructuring took it)
        qint64 ICRANO = 0;
        Money amount;
    };
    QHash<qint64, Enforced> enforced_;   // by HARNO
    int enforcedRestructured_ = 0;
    QList<RacedParent> raced_;
    const ParcelBook* parcels_ = nullptr;
    QList<Finding> findings_;
    QMap<QString, CheckTally> tallies_;
    QStringList hostChecks_;   // the host's checks beyond the simulator's own names
};

} // namespace year_sim
