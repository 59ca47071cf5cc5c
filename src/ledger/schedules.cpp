/*
 * Moves ledger lines into and out of payment plans and restructurings, and keeps voucher totals in
 * step with the lines. filterOf turns a ScheduleKey into one SQL condition for THKTHS and TAHAK
 * and another for the archive ESTHK; the functions that take a key build their statements on
 * these. Removing replaced lines and restoring archived ones both end in settleVoucherTotals,
 * which must run after the line changes. Nothing here begins or commits a transaction, and several
 * functions report a refusal after rows have already changed, so the caller has to examine the
 * result before it commits.
 */
#include "ledger/schedules.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace ledger {

namespace {

using db::number;
using db::text;

// An invalid date becomes a null that still has the date type, so the parameter is bound as an
// empty DATE rather than as an untyped value.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The filters of one saved schedule. The column is one of two fixed names.
struct Filter {
    QString column;          // TAKFISNO or YFISNO
    QString lines;           // its THKTHS and TAHAK rows
    db::Params lineParams;
    QString archive;         // its ESTHK rows
    db::Params archiveParams;
};

// Each condition goes with its own parameter list: `lines` with lineParams, `archive` with
// archiveParams. The lists differ because the archive condition names :TSN only on request.
// Statements that add conditions append their own parameters, so a new name must not clash with
// TT, TSN, MN or NO.
Filter filterOf(const ScheduleKey& key)
{
    Filter f;
    f.column = key.plan() ? QStringLiteral("TAKFISNO") : QStringLiteral("YFISNO");
    // TUR||'' keeps the engine off the indexes that lead with the revenue type alone, which
    // would read every property-tax row of the table; the taxpayer and schedule indexes do.
    f.lines = "TUR||''=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND " + f.column + "=:NO";
    f.lineParams = {{"TT", key.TUR}, {"TSN", key.TEKSICNO}, {"MN", key.MUKNO}, {"NO", key.number}};
    f.archive = "TUR||''=:TT AND MUKNO=:MN AND " + f.column + "=:NO";
    f.archiveParams = {{"TT", key.TUR}, {"MN", key.MUKNO}, {"NO", key.number}};
    // Without this flag the archive condition matches the schedule's rows under whatever TEKSICNO
    // they carry, while the ledger condition is bound to the key's TEKSICNO in either case.
    if (key.archiveByRegistry) {
        f.archive += " AND TEKSICNO=:TSN";
        f.archiveParams.append({"TSN", key.TEKSICNO});
    }
    return f;
}

// Each voucher the removed lines came from carries its remaining lines; an emptied one goes.
void settleVouchers(db::Connection& c, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, LinesReplaced& r)
{
    // The totals are read as parallel to r.vouchers: totals[i] tells what became of r.vouchers[i].
    // The list must therefore not be reordered between the call and the loop.
    const QList<VoucherTotal> totals = settleVoucherTotals(c, TUR, TEKSICNO, MUKNO, r.vouchers, WhenEmpty::Remove);
    for (qsizetype i = 0; i < totals.size(); ++i)
        if (totals[i].removed) r.emptied.append(r.vouchers[i]);
}

// Distinct voucher numbers in order of first appearance: lines of vouchers 7, 9, 7 give 7, 9. A
// voucher is thus settled once, however many of its lines were removed.
QList<qint64> vouchersOf(const QList<ReplacedLine>& lines)
{
    QList<qint64> vouchers;
    for (const ReplacedLine& l : lines)
        if (!vouchers.contains(l.THKFISNO)) vouchers.append(l.THKFISNO);
    return vouchers;
}

// readArchiveRow reads these columns by position, from 0 for TUR to 28 for KATS. Inserting or
// moving a name here means renumbering the reads there.
const QString kArchiveColumns = QStringLiteral(
    "TUR,TEKSICNO,MUKNO,HARNO,THKFISNO,THKTAR,THKTUR,THSDUR,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,ILGNO,YFISNO,"
    "TAKFISNO,ACIK,IRSNO,ISLTUR,ISLTAR,SD,TAKNO,ICRANO,EICRNO,ETUTAR,YTAKNO,TEFE,KATS");

ArchiveRow readArchiveRow(db::Query& q)
{
    ArchiveRow r;
    r.TUR = text(q.value(0));
    r.TEKSICNO = number(q.value(1));
    r.MUKNO = number(q.value(2));
    r.HARNO = number(q.value(3));
    r.THKFISNO = number(q.value(4));
    r.THKTAR = q.value(5).toDate();
    r.THKTUR = text(q.value(6));
    r.THSDUR = text(q.value(7));
    r.VTAR = q.value(8).toDate();
    r.YIL = text(q.value(9));
    r.DONEM = int(number(q.value(10)));
    r.YHKOD = text(q.value(11));
    r.TUTAR = Money::fromVariant(q.value(12));
    r.KDV = Money::fromVariant(q.value(13));
    r.ILGNO = number(q.value(14));
    r.YFISNO = number(q.value(15));
    r.TAKFISNO = number(q.value(16));
    r.ACIK = text(q.value(17));
    r.IRSNO = number(q.value(18));
    r.ISLTUR = text(q.value(19));
    r.ISLTAR = q.value(20).toDate();
    r.SD = int(number(q.value(21)));
    r.TAKNO = int(number(q.value(22)));
    r.ICRANO = number(q.value(23));
    r.EICRNO = number(q.value(24));
    r.ETUTAR = Money::fromVariant(q.value(25));
    r.YTAKNO = number(q.value(26));
    // TEFE and KATS stay unset when the column is null, so that a restore can tell "no value" from
    // zero; the other amounts are converted without this test.
    if (!q.value(27).isNull()) r.TEFE = Money::fromVariant(q.value(27));
    if (!q.value(28).isNull()) r.KATS = Money::fromVariant(q.value(28));
    return r;
}

// The line numbers of `rows` that other lines hold now, asked in runs rather than line by line.
QSet<qint64> takenLineNumbers(db::Connection& c, const QList<ArchiveRow>& rows)
{
    QSet<qint64> taken;
    constexpr int kRun = 100;
    // The statement is built anew for each run because the last one may be shorter: 250 rows are
    // asked as 100, 100 and 50. The search is by HARNO alone, so a number held under another
    // revenue type or taxpayer counts as taken as well.
    for (qsizetype from = 0; from < rows.size(); from += kRun) {
        const qsizetype n = std::min<qsizetype>(kRun, rows.size() - from);
        QStringList marks;
        db::Params p;
        for (qsizetype i = 0; i < n; ++i) {
            marks << QStringLiteral(":H%1").arg(i);
            p.append({QStringLiteral("H%1").arg(i), rows[from + i].HARNO});
        }
        db::Query q(c, "SELECT HARNO FROM THKTHS WHERE HARNO IN (" + marks.join(',') + ")");
        q.bind(p).exec();
        while (q.next()) taken.insert(number(q.value(0)));
    }
    return taken;
}

} // namespace

LinesReplaced removeLinesReplacedByPlan(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                        qint64 MUKNO, const QList<ReplacedLine>& lines)
{
    LinesReplaced r;
    r.vouchers = vouchersOf(lines);
    QList<QPair<qint64, qint64>> numbers;
    numbers.reserve(lines.size());
    for (const ReplacedLine& l : lines) numbers.append({l.THKFISNO, l.HARNO});
    // deleteLines applies the Schedulable rule and returns the numbers it did not delete. The
    // vouchers are settled only when the result counts as done; otherwise their totals stay as
    // they were, although some lines may already be gone.
    r.missed = deleteLines(connection, TUR, TEKSICNO, MUKNO, numbers, LineRule::Schedulable);
    if (r.done()) settleVouchers(connection, TUR, TEKSICNO, MUKNO, r);
    return r;
}

// The conditions are tested again in the DELETE itself, so a line that was paid or put into a
// schedule since the list was read is not removed but reported in `missed`. A line due after
// cutOffDate, or without a due date, fails VTAR<=:YST and is missed too. A line listed twice is
// missed the second time, its row being gone.
LinesReplaced removeLinesReplacedByRestructuring(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                                 qint64 MUKNO, const QDate& cutOffDate,
                                                 const QList<ReplacedLine>& lines)
{
    LinesReplaced r;
    r.vouchers = vouchersOf(lines);
    db::Query remove(connection, "DELETE FROM THKTHS WHERE TUR=:TT AND MUKNO=:MN AND TEKSICNO=:TSN AND THKFISNO=:TFN "
                                 "AND HARNO=:HN AND VTAR<=:YST AND " + openLineSql() +
                                     " AND (TAKFISNO=0 OR TAKFISNO IS NULL) AND (YFISNO=0 OR YFISNO IS NULL)");
    for (const ReplacedLine& l : lines) {
        remove.bind({{"TT", TUR},
                     {"MN", MUKNO},
                     {"TSN", TEKSICNO},
                     {"TFN", l.THKFISNO},
                     {"HN", l.HARNO},
                     {"YST", cutOffDate}});
        if (remove.exec().rowsAffected() != 1) r.missed.append(l.HARNO);
    }
    if (r.done()) settleVouchers(connection, TUR, TEKSICNO, MUKNO, r);
    return r;
}

int redateRestructuringInstalments(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                   qint64 YFISNO, const QList<InstalmentDate>& instalments)
{
    // Returning here spares preparing a statement that would not be run.
    if (instalments.isEmpty()) return 0;
    return InstalmentRedater(connection).redate(TUR, TEKSICNO, MUKNO, YFISNO, instalments);
}

// The statement is prepared once and kept, so a caller that redates many schedules can reuse one
// object instead of preparing it for each.
InstalmentRedater::InstalmentRedater(db::Connection& connection)
    : statement_(std::make_unique<db::Query>(connection, "UPDATE THKTHS SET DONEM=:DN,VTAR=:VT,YIL=:YL WHERE YFISNO=:YFN "
                                                         "AND TEKSICNO=:TSN AND MUKNO=:MN AND YTAKNO=:YTN AND TUR=:TT"))
{
}

// Defined here, where db::Query is a complete type, because destroying the unique_ptr needs its
// destructor.
InstalmentRedater::~InstalmentRedater() = default;

// Period and year are derived from the new due date, so the three columns cannot disagree: 15
// March 2025 gives DONEM 3 and YIL "2025". Returns the number of lines changed over all
// instalments, which can exceed the number of instalments when several lines share a YTAKNO.
int InstalmentRedater::redate(const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO,
                              const QList<InstalmentDate>& instalments)
{
    db::Query& update = *statement_;
    int lines = 0;
    for (const InstalmentDate& i : instalments) {
        update.bind({{"DN", i.due.month()},
                     {"VT", i.due},
                     {"YL", QString::number(i.due.year())},
                     {"YFN", YFISNO},
                     {"TSN", TEKSICNO},
                     {"MN", MUKNO},
                     {"YTN", i.YTAKNO ? QVariant(*i.YTAKNO) : QVariant(QMetaType(QMetaType::LongLong))},
                     {"TT", TUR}});
        lines += update.exec().rowsAffected();
    }
    return lines;
}

// The amount of a line is TUTAR plus KDV, 100.00 and 20.00 giving 120.00, and it counts as paid
// when THSFISNO is above 0. With `lock` the rows are read with the dialect's lock suffix, the
// lines first and then the voucher.
QList<ScheduleLine> scheduleLines(db::Connection& connection, const ScheduleKey& key, bool lock)
{
    const Filter f = filterOf(key);
    const QString suffix = lock ? connection.dialect().lockSuffix() : QString();
    QList<ScheduleLine> lines;
    db::Query q(connection, "SELECT HARNO,THSFISNO,TUTAR,KDV FROM THKTHS WHERE " + f.lines + suffix);
    q.bind(f.lineParams).exec();
    while (q.next())
        lines.append({number(q.value(0)), number(q.value(1)) > 0,
                      Money::fromVariant(q.value(2)) + Money::fromVariant(q.value(3))});
    if (lock) {
        // The voucher rows are read for their lock and their values dropped. The empty loop still
        // fetches to the end, since an engine that locks rows as they are fetched would leave an
        // unread one unlocked.
        db::Query v(connection, "SELECT THKFISNO FROM TAHAK WHERE " + f.lines + suffix);
        v.bind(f.lineParams).exec();
        while (v.next()) {
        }
    }
    return lines;
}

// Sorted by voucher date, then voucher and line number, so that the rows of a voucher with one
// date stand together and a restore walks them in a repeatable order.
QList<ArchiveRow> scheduleArchiveRows(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    db::Query q(connection, "SELECT " + kArchiveColumns + " FROM ESTHK WHERE " + f.archive +
                                " ORDER BY THKTAR, THKFISNO, HARNO");
    q.bind(f.archiveParams).exec();
    QList<ArchiveRow> rows;
    while (q.next()) rows.append(readArchiveRow(q));
    return rows;
}

// Adds the amounts row by row as Money instead of asking the database for a SUM. Rows already
// marked as covered (SD=1) are included.
ArchiveSum scheduleArchiveSum(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    ArchiveSum sum;
    db::Query a(connection, "SELECT TUTAR,KDV FROM ESTHK WHERE " + f.archive);
    a.bind(f.archiveParams).exec();
    while (a.next()) {
        ++sum.count;
        sum.total += Money::fromVariant(a.value(0)) + Money::fromVariant(a.value(1));
    }
    return sum;
}

// An empty TARIH comes back as an invalid QDate, so the caller should test isValid().
QDate scheduleVoucherDate(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    return connection.scalar("SELECT TARIH FROM TAHAK WHERE " + f.lines, f.lineParams).toDate();
}

// Walks the archived vouchers and queues headers and lines, then writes them together and settles
// the vouchers that were joined. A voucher joins an existing header when type, registry and
// taxpayer all match the key; if the number is free, a header is made under it. The archive rows
// themselves are not deleted or marked here.
ArchiveRestore restoreArchivedLines(db::Connection& connection, const ScheduleKey& key,
                                    const QList<ArchiveRow>& rows, const QString& DUZ, int USRNO,
                                    const std::function<QString(const ArchivedVoucher&)>& description)
{
    db::Connection& c = connection;
    ArchiveRestore result;
    // A restructuring may draw a new number where the old one is in use; a plan keeps its numbers.
    // If voucher 500 now belongs to another taxpayer, a restructuring restores it as, say, 9001
    // with its lines under 9001, while a plan stops with a failure.
    const bool drawNew = !key.plan();
    db::Query findVoucher(c, "SELECT TUR,TEKSICNO,MUKNO FROM TAHAK WHERE THKFISNO=:F");

    const QSet<qint64> takenLines = drawNew ? takenLineNumbers(c, rows) : QSet<qint64>();
    // Written together after the walk, each kind with one prepared statement.
    QList<VoucherHeader> headers;
    QList<LedgerLine> restored;
    QList<LineExtras> extras;
    for (const ArchivedVoucher& g : archivedVouchers(rows)) {
        qint64 N = g.THKFISNO;
        bool join = false;
        findVoucher.bind("F", N).exec();
        // Must be tested before the query result: headers are inserted after the walk, so the
        // database does not know this number yet, and a second header would be queued under it.
        if (result.added.contains(N)) {
            // A header this walk made under a number drawn for an earlier voucher: not yet
            // written, but ours.
            join = true;
        } else if (findVoucher.next()) {
            if (text(findVoucher.value(0)) == key.TUR && number(findVoucher.value(1)) == key.TEKSICNO &&
                number(findVoucher.value(2)) == key.MUKNO)
                join = true;
            else if (drawNew)
                N = c.nextGeneratorValue(QStringLiteral("THKFISNO"));
            else {
                // The inserts come after the walk, so this return leaves the ledger unwritten,
                // even if earlier vouchers were already queued.
                result.failure = QStringLiteral("voucher number %1 belongs to another voucher").arg(N);
                return result;
            }
        }
        if (!join) {
            VoucherHeader h;
            h.TUR = key.TUR;
            h.THKFISNO = N;
            h.TEKSICNO = key.TEKSICNO;
            h.MUKNO = key.MUKNO;
            h.TARIH = g.THKTAR;
            // "A" is kept and any other archived state, empty included, becomes "T".
            h.THSDUR = g.THSDUR == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("T");
            h.DUZ = DUZ;
            h.ACIK = description(g);
            h.TUTAR = g.total();
            h.THKTUR = g.THKTUR;
            h.USRNO = USRNO;
            h.IRSNO = g.IRSNO;
            headers.append(h);
            result.added.append(N);
        }
        for (const ArchiveRow& r : g.rows) {
            qint64 H = r.HARNO;
            // Checked against the numbers read before the walk. A plan leaves takenLines empty and
            // keeps HARNO as archived.
            if (drawNew && takenLines.contains(H)) H = c.nextGeneratorValue(QStringLiteral("HARNO"));
            LedgerLine l;
            l.TUR = key.TUR;
            l.THKFISNO = N;
            l.TEKSICNO = key.TEKSICNO;
            l.HARNO = H;
            l.MUKNO = key.MUKNO;
            l.VTAR = r.VTAR;
            l.YIL = r.YIL;
            l.DONEM = r.DONEM;
            l.YHKOD = r.YHKOD;
            l.TUTAR = r.TUTAR;
            l.KDV = r.KDV;
            l.ILGNO = r.ILGNO;
            l.TAKNO = r.TAKNO;
            l.ICRANO = r.ICRANO;
            l.YTAKNO = r.YTAKNO;
            // Unpaid, out of every schedule, with the enforcement data it was archived with and
            // what it carried of an earlier schedule.
            restored.append(l);
            // Appended in step with `restored`, so that extras[i] belongs to restored[i]; skipping
            // one of the two would shift the values onto other lines.
            extras.append({r.TEFE, r.KATS, r.EICRNO, r.ETUTAR});
            ++result.lines;
        }
        // Listed once, even if several archived vouchers join the same number, so the total is
        // settled once.
        if (join && !result.joined.contains(N)) result.joined.append(N);
    }
    // Both inserts must precede the settling below: a joined voucher can be one of these queued
    // headers, whose TUTAR so far covers just the first archived voucher that used it.
    insertVoucherHeaders(c, headers);
    insertLines(c, restored, extras);
    // A header that took lines back carries exactly the sum of all its lines.
    const QList<VoucherTotal> totals =
        settleVoucherTotals(c, key.TUR, key.TEKSICNO, key.MUKNO, result.joined, WhenEmpty::Keep);
    // By now the headers and lines are written, so unlike the failure during the walk this one
    // leaves changes that the caller has to roll back.
    for (qsizetype i = 0; i < totals.size(); ++i) {
        if (totals[i].missing) {
            result.failure = QStringLiteral("the total of restored voucher %1 was not set").arg(result.joined[i]);
            return result;
        }
    }
    return result;
}

// Paid lines of the schedule stay; the return value is the number of open lines removed.
int removeOpenScheduleLines(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    return connection.exec("DELETE FROM THKTHS WHERE " + f.lines + " AND " + openLineSql(), f.lineParams);
}

// Does not look whether lines still refer to the voucher, so the caller must have moved or removed
// them, or mean to keep them without it.
int removeScheduleVoucher(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    return connection.exec("DELETE FROM TAHAK WHERE " + f.lines, f.lineParams);
}

// Writes the total as given, without comparing it with the lines. A result of 0 means that no
// voucher matched the key.
int setScheduleVoucherTotal(db::Connection& connection, const ScheduleKey& key, const Money& total)
{
    const Filter f = filterOf(key);
    return connection.exec("UPDATE TAHAK SET TUTAR=:TUT WHERE " + f.lines,
                           f.lineParams + db::Params{{"TUT", total.toVariant()}});
}

// SD=1 is the mark that removeUncoveredScheduleArchive spares. The update does not test the old
// value, so repeating it leaves the same state.
int markArchivedVoucherCovered(db::Connection& connection, const ScheduleKey& key, qint64 THKFISNO)
{
    const Filter f = filterOf(key);
    return connection.exec("UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN",
                           f.archiveParams + db::Params{{"TFN", THKFISNO}});
}

int markArchivedLineCovered(db::Connection& connection, const ScheduleKey& key, qint64 THKFISNO, qint64 HARNO)
{
    const Filter f = filterOf(key);
    return connection.exec("UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN AND HARNO=:HN",
                           f.archiveParams + db::Params{{"TFN", THKFISNO}, {"HN", HARNO}});
}

// One prepared statement serves the whole list. No counts come back, so a number without archived
// rows passes unnoticed; use markArchivedVoucherCovered where that matters.
void markArchivedVouchersCovered(db::Connection& connection, const ScheduleKey& key, const QList<qint64>& THKFISNOs)
{
    if (THKFISNOs.isEmpty()) return;
    const Filter f = filterOf(key);
    db::Query mark(connection, "UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN");
    for (qint64 THKFISNO : THKFISNOs) mark.bind(f.archiveParams).bind("TFN", THKFISNO).exec();
}

QList<qint64> markArchivedLinesCovered(db::Connection& connection, const ScheduleKey& key,
                                       const QList<QPair<qint64, qint64>>& lines)
{
    QList<qint64> missed;
    if (lines.isEmpty()) return missed;
    const Filter f = filterOf(key);
    db::Query mark(connection, "UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN AND HARNO=:HN");
    for (const auto& [THKFISNO, HARNO] : lines) {
        mark.bind(f.archiveParams).bind("TFN", THKFISNO).bind("HN", HARNO);
        // Exactly one row must match. A line that is not in the archive, or whose numbers fit
        // several rows, is reported by its HARNO; in the second case those rows have been marked
        // nevertheless.
        if (mark.exec().rowsAffected() != 1) missed.append(HARNO);
    }
    return missed;
}

int removeScheduleArchive(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    return connection.exec("DELETE FROM ESTHK WHERE " + f.archive, f.archiveParams);
}

int removeUncoveredScheduleArchive(db::Connection& connection, const ScheduleKey& key)
{
    const Filter f = filterOf(key);
    // The null test is needed because SD<>1 is unknown, not true, for an empty SD, and such rows
    // would otherwise stay behind.
    return connection.exec("DELETE FROM ESTHK WHERE " + f.archive + " AND (SD<>1 OR SD IS NULL)", f.archiveParams);
}

// Splits a schedule into its paid part, which stays under the old voucher, and its open lines,
// which move to a new one. With 200.00 paid and five open lines of 500.00 together, the old
// voucher's total becomes 200.00 and the new one's 500.00. Both amounts and openCount come from
// the caller and must describe the same lines; scheduleLines with `lock` can supply them.
ScheduleConversion convertScheduleToVoucher(db::Connection& connection, const ScheduleKey& key, const QDate& TARIH,
                                            int openCount, const Money& open, bool anyPaid, const Money& paid,
                                            const QString& DUZ, int USRNO, const QString& ACIK)
{
    const Filter f = filterOf(key);
    ScheduleConversion result;
    const qint64 V = connection.nextGeneratorValue(QStringLiteral("THKFISNO"));
    if (anyPaid)
        connection.exec("UPDATE TAHAK SET YFISNO=0,TUTAR=:TUT WHERE " + f.lines,
                        f.lineParams + db::Params{{"TUT", paid.toVariant()}});
    else
        removeScheduleVoucher(connection, key);
    // Moved lines get the new voucher number and TARIH as their due date, and leave the schedule
    // as its column becomes 0. An invalid TARIH empties their due date.
    result.moved = connection.exec("UPDATE THKTHS SET THKFISNO=:V,VTAR=:VT," + f.column + "=0 WHERE " + f.lines +
                                       " AND " + openLineSql(),
                                   f.lineParams + db::Params{{"V", V}, {"VT", dateOrNull(TARIH)}});
    // With openCount 5 and four lines moved, `moved` returns 4 and no new voucher is inserted. The
    // old voucher and those four lines have already changed, so the caller must compare the counts
    // and roll back.
    if (result.moved != openCount) return result;
    // The new voucher names no dispatch list and, of the two schedule columns, clears the one
    // it came from; the other stays empty as an ordinary voucher's does.
    connection.exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,THSDUR,TARIH,MUKNO,DUZ,ACIK,TUTAR,THKTUR,USRNO," +
                        f.column + ") VALUES(:TUR,:TFN,:TSN,'A',:TAR,:ABNO,:DUZ,:ACK,:TUT,'',:USR,0)",
                    {{"TUR", key.TUR},
                     {"TFN", V},
                     {"TSN", key.TEKSICNO},
                     {"TAR", dateOrNull(TARIH)},
                     {"ABNO", key.MUKNO},
                     {"DUZ", issuerText(DUZ)},
                     {"ACK", descriptionText(ACIK)},
                     {"TUT", open.toVariant()},
                     {"USR", USRNO}});
    // Set last, so that the number is handed out only once the voucher exists.
    result.THKFISNO = V;
    return result;
}

} // namespace ledger
