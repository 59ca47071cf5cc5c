#pragma once

#include "ledger/archive.h"
#include "ledger/postings.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

// The ledger's writes of the schedules: an instalment plan (TAKFISNO) or a restructuring
// (YFISNO) takes lines out of the ledger into its archive and puts its own voucher in their
// place; undoing one puts the archived lines back, removes its unpaid lines and its archive, or
// turns its unpaid instalments into an ordinary voucher. Everything here runs inside the
// caller's unit of work (the caller locks, checks and writes its audit record there) and
// reports what it could not do instead of passing over it; the caller rolls its unit back then.
namespace ledger {

// --- a new schedule ---

// A stored line the schedule replaces, as the caller locked it.
struct ReplacedLine {
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
};

// What the removal of the replaced lines came to.
struct LinesReplaced {
    QList<qint64> missed;          // lines not removed: paid, scheduled or gone meanwhile
    QList<qint64> vouchers;        // the vouchers lines were taken from, in the order first met
    QList<qint64> emptied;         // of those, the ones left without lines and removed
    bool done() const { return missed.isEmpty(); }
};

// The lines a new instalment plan replaces leave the ledger, each only while it is still open and
// in no plan, no restructuring and not under enforcement (LineRule::Schedulable), each exactly
// once. When every line went, each voucher they came from carries exactly its remaining lines,
// and one left without lines is removed; when one did not, nothing further is written and the
// caller undoes its unit. The archive rows and the plan's voucher are the caller's (see
// writeInstalmentArchive, addVoucher).
LinesReplaced removeLinesReplacedByPlan(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                        qint64 MUKNO, const QList<ReplacedLine>& lines);

// The same for a restructuring: a line goes only while it is open (THSFISNO 0 or empty), in no
// plan and no restructuring, and due on or before the law's cut-off date; a line under
// enforcement or on a transferred voucher is restructured like any other.
LinesReplaced removeLinesReplacedByRestructuring(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                                 qint64 MUKNO, const QDate& cutOffDate,
                                                 const QList<ReplacedLine>& lines);


// "7440 Taksit Tarihi Güncelle": every line of each instalment (YTAKNO) of a restructuring
// falls due on the instalment's new date (DONEM its month, YIL its year). Paid instalments are
// re-dated too: the date is the schedule's, not the payment's. An empty YTAKNO names no line.
// Returns the lines changed.
struct InstalmentDate {
    std::optional<qint64> YTAKNO;
    QDate due;
};
int redateRestructuringInstalments(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                   qint64 YFISNO, const QList<InstalmentDate>& instalments);

// The same re-dating over one prepared statement, for a caller that re-dates many
// restructurings in one unit of work (the 7440 run): each call changes what
// redateRestructuringInstalments changes and returns the same count.
class InstalmentRedater {
public:
    explicit InstalmentRedater(db::Connection& connection);
    ~InstalmentRedater();
    InstalmentRedater(const InstalmentRedater&) = delete;
    InstalmentRedater& operator=(const InstalmentRedater&) = delete;
    int redate(const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO,
               const QList<InstalmentDate>& instalments);

private:
    std::unique_ptr<db::Query> statement_;
};

// --- a schedule already saved ---

enum class ScheduleKind { Plan, Restructuring };

// One saved schedule of a taxpayer: its lines and voucher carry `number` in TAKFISNO (a plan)
// or YFISNO (a restructuring); so do its archive rows, which are those of the registry number
// too where `archiveByRegistry`, else those of every registry number of the taxpayer.
struct ScheduleKey {
    ScheduleKind kind = ScheduleKind::Plan;
    QString TUR = kRevenueType;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 number = 0;
    bool archiveByRegistry = true;
    bool plan() const { return kind == ScheduleKind::Plan; }
};

// A line of the schedule as the undo weighs it.
struct ScheduleLine {
    qint64 HARNO = 0;
    bool paid = false;   // THSFISNO > 0
    Money total;         // TUTAR + KDV
};
// The schedule's lines. With `lock` they and the schedule's voucher are locked for the rest of
// the caller's unit, so that no desk pays, moves or deletes them until it ends.
QList<ScheduleLine> scheduleLines(db::Connection& connection, const ScheduleKey& key, bool lock);
// The schedule's archive rows in the order a cancellation sets payments against them: voucher
// date, voucher number, line number.
QList<ArchiveRow> scheduleArchiveRows(db::Connection& connection, const ScheduleKey& key);
// The count and TUTAR + KDV of the schedule's archive rows, read with the columns every
// archive has.
struct ArchiveSum {
    int count = 0;
    Money total;
};
ArchiveSum scheduleArchiveSum(db::Connection& connection, const ScheduleKey& key);
// The date of the schedule's voucher; invalid when the voucher is gone.
QDate scheduleVoucherDate(db::Connection& connection, const ScheduleKey& key);

// What a restore put back, or why it stopped.
struct ArchiveRestore {
    int lines = 0;                 // lines put back
    QList<qint64> added;           // vouchers given their header again (perhaps under a new number)
    QList<qint64> joined;          // vouchers that still existed and took their lines back
    QString failure;               // for the log; not empty: it stopped there, the caller undoes its unit
    bool done() const { return failure.isEmpty(); }
};

// Puts archived lines of the schedule back into the ledger, voucher by voucher (the groups of
// archivedVouchers). A voucher of the taxpayer that still exists takes its lines back (whatever
// its THSDUR) and then carries exactly the sum of all its lines; any other gets its header again
// (THSDUR "A" stays, anything else becomes "T"; DUZ and USRNO the restorer's; ACIK from
// `description`; IRSNO the archived one; no plan, no restructuring) under its own number. A
// number that another taxpayer's voucher holds now stops a plan's restore; a restructuring's
// voucher then takes the next voucher number, and a line whose number another line holds the
// next line number. Every restored line is open with GEC 0, in no schedule, and keeps its due
// date, period, account, amounts, link, instalment number and enforcement columns; TEFE and
// KATS stay empty. The archive rows themselves stay (see removeScheduleArchive).
ArchiveRestore restoreArchivedLines(db::Connection& connection, const ScheduleKey& key,
                                    const QList<ArchiveRow>& rows, const QString& DUZ, int USRNO,
                                    const std::function<QString(const ArchivedVoucher&)>& description);

// Removes the schedule's open lines (THSFISNO 0 or empty); the paid ones stay. Returns how many
// went: the caller compares it with the open lines it locked.
int removeOpenScheduleLines(db::Connection& connection, const ScheduleKey& key);
// Removes the schedule's voucher header(s); returns the rows removed.
int removeScheduleVoucher(db::Connection& connection, const ScheduleKey& key);
// The schedule's voucher carries `total` (what its remaining, paid lines add up to); returns the
// headers set (0: the voucher is missing).
int setScheduleVoucherTotal(db::Connection& connection, const ScheduleKey& key, const Money& total);

// The archive rows a cancellation found covered by the payments are marked (SD=1) and stay as
// the record of what was paid: every row of one archived voucher (a plan covers whole vouchers),
// or one archived line (a restructuring covers line by line). Returns the rows marked.
int markArchivedVoucherCovered(db::Connection& connection, const ScheduleKey& key, qint64 THKFISNO);
int markArchivedLineCovered(db::Connection& connection, const ScheduleKey& key, qint64 THKFISNO, qint64 HARNO);
// The same for many, with one prepared statement: the vouchers' rows, and the lines (voucher,
// line number) of which it returns those not marked exactly once.
void markArchivedVouchersCovered(db::Connection& connection, const ScheduleKey& key, const QList<qint64>& THKFISNOs);
QList<qint64> markArchivedLinesCovered(db::Connection& connection, const ScheduleKey& key,
                                       const QList<QPair<qint64, qint64>>& lines);
// Removes the schedule's archive rows: all of them, or only those not marked covered. Returns
// the rows removed: the caller compares it with the rows it restored.
int removeScheduleArchive(db::Connection& connection, const ScheduleKey& key);
int removeUncoveredScheduleArchive(db::Connection& connection, const ScheduleKey& key);

// What the conversion of a schedule came to.
struct ScheduleConversion {
    qint64 THKFISNO = 0;   // the new ordinary voucher; 0 when the lines did not match
    int moved = 0;         // open lines moved into it
    bool done() const { return THKFISNO > 0; }
};
// TAKIPTALX / YAPIPTALX: the schedule's open lines (`openCount` of them, TUTAR + KDV `open`, as
// the caller locked them) move into one new ordinary voucher (THSDUR "A", dated and due on
// `TARIH`, ACIK `ACIK`, DUZ and USRNO the clerk's, TUTAR their sum) and leave the schedule. The
// schedule's voucher keeps its paid lines and carries `paid` (its YFISNO cleared), or is
// removed when `anyPaid` is false, for an empty schedule voucher would stay listed for ever.
// When the open lines moved are not exactly `openCount`, no new voucher is written and THKFISNO
// comes back 0: the caller undoes its unit.
ScheduleConversion convertScheduleToVoucher(db::Connection& connection, const ScheduleKey& key, const QDate& TARIH,
                                            int openCount, const Money& open, bool anyPaid, const Money& paid,
                                            const QString& DUZ, int USRNO, const QString& ACIK);

} // namespace ledger
