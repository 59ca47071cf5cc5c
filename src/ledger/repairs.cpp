/*
 * Finds and repairs ledger rows that contradict each other: amounts not in kuruş, voucher totals
 * that differ from their lines, vouchers and lines without their counterpart, empty periods and
 * years, and archived numbers that clash with live ones. Each finding is kept as one SQL condition
 * used for both counting and changing, so a report and its repair pick rows alike. The batched
 * repairs work on half-open ranges of voucher numbers; totals are set by a single UPDATE, while
 * amounts are rounded voucher by voucher in memory and written back only if the rows are still as
 * read. Missing headers are rebuilt from grouped lines, and a refused row is counted without
 * stopping the rest.
 */
#include "ledger/repairs.h"

#include "common/codes.h"
#include "common/money.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace ledger {

namespace {

using sql::firstLine;
using sql::kAmountLimit;
using sql::money;
using sql::moneyOrZero;

// An empty amount is picked too, and the rounding then stores 0 for it. Of the others, 12.3450 is
// picked because it differs from its value at two decimals, and 12.3000 is not. The text has an OR
// at its top level, so it must be put in parentheses before an AND is added.
QString needsCents(const QString& column)
{
    return column + " IS NULL OR (ABS(" + column + ") < " + kAmountLimit + " AND " + money(column) + " <> ROUND(" +
           money(column) + ", 2))";
}

// The exact sum of the amount columns of the ledger lines that the condition picks (H is the
// ledger), 0 without lines.
QString lineSum(const QStringList& columns, const QString& condition)
{
    QStringList parts;
    // Each column is made 0 when empty before the addition; otherwise one NULL would turn the
    // whole line's sum into NULL and SUM would pass over the line.
    for (const QString& c : columns) parts << moneyOrZero("H." + c);
    return "(SELECT COALESCE(SUM(" + parts.join(" + ") + "), 0) FROM THKTHS H WHERE " + condition + ")";
}

// A voucher total that differs from the sum of its lines, both read as money of four decimals.
// An empty total counts as 0, as the screens show it.
QString totalDiffers(const QString& total, const QString& sum)
{
    // A total at or beyond kAmountLimit counts as different whatever the lines add up to.
    return "(ABS(COALESCE(" + total + ",0)) >= " + kAmountLimit + " OR " + moneyOrZero(total) + " <> " + sum + ")";
}

// Ties lines to an accrual by THKFISNO, while kCollectionLines ties them to a collection by
// THSFISNO. A paid line therefore counts in two totals, one in each table.
const QString kAccrualLines = QStringLiteral(
    "H.TUR=TAHAK.TUR AND H.TEKSICNO=TAHAK.TEKSICNO AND H.MUKNO=TAHAK.MUKNO AND H.THKFISNO=TAHAK.THKFISNO");
const QString kCollectionLines = QStringLiteral(
    "H.TUR=TAHSIL.TUR AND H.TEKSICNO=TAHSIL.TEKSICNO AND H.MUKNO=TAHSIL.MUKNO AND H.THSFISNO=TAHSIL.THSFISNO");

// The set of a batched repair: the table is named without an alias, so correlated subqueries
// refer to it by its name (the one form every database type accepts in UPDATE).
QString batchSet(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents: break;   // a voucher's lines are rounded together (roundVoucherLines)
    case BatchedRepair::AccrualTotals:
        return "TUTAR=CAST(" + lineSum({"TUTAR", "KDV"}, kAccrualLines) + " AS DOUBLE PRECISION)";
    // A collection includes GEC and an accrual does not: a line of 100.00 + 20.00 with GEC 5.00
    // counts 120.00 in its accrual and 125.00 in its collection.
    case BatchedRepair::CollectionTotals:
        return "TUTAR=CAST(" + lineSum({"TUTAR", "KDV", "GEC"}, kCollectionLines) + " AS DOUBLE PRECISION)";
    }
    throw std::invalid_argument("unknown ledger repair");
}

// A line the formatting may round: open, and frozen by nothing but its declaration. On `alias`.
QString roundableSql(const QString& alias)
{
    // The false leaves the declaration out of the test, the same choice lineRuleSql makes for
    // UnfrozenButDeclaration.
    return unfrozenLineSql(alias, false);
}

QString lineNeedsCents(const QString& alias)
{
    // Without an alias the columns stay bare, as the statements that name the table directly need
    // them.
    const QString a = alias.isEmpty() ? QString() : alias + ".";
    return needsCents(a + "TUTAR") + " OR " + needsCents(a + "KDV") + " OR " + needsCents(a + "GEC");
}

// One line as the formatting reads it: an empty amount is 0 (`empty` says one was); `huge` when an
// amount is beyond any money (its voucher is left to the report).
struct CentsLine {
    qint64 HARNO = 0;
    Money TUTAR, KDV, GEC;
    bool empty = false;
    bool huge = false;
};

// Sets a flag on the line and does not throw, so the rest of the voucher can still be read. The 0
// returned for a huge amount is never stored, because writeRoundedLines gives up such a voucher
// before it rounds.
Money amountOf(const QVariant& v, CentsLine& line)
{
    if (v.isNull()) {
        line.empty = true;
        return Money();
    }
    // Tested as a double before any conversion to Money, so an oversized value never reaches
    // fromVariant; 1e14 itself already counts as huge.
    if (std::abs(v.toDouble()) >= 1e14) {
        line.huge = true;
        return Money();
    }
    return Money::fromVariant(v);
}

// The voucher's lines cut to kuruş, adding up as they did: each but the last rounded, the last
// taking what is left, the amounts and the VAT each on their own.
QList<CentsLine> roundedTogether(const QList<CentsLine>& lines)
{
    QList<CentsLine> out = lines;
    // The sums are taken from the unrounded amounts. Since the voucher's TUTAR and KDV add up to
    // the same as before, rounding does not make its TAHAK total wrong.
    Money tutar, kdv, roundedTutar, roundedKdv;
    for (const CentsLine& l : lines) {
        tutar += l.TUTAR;
        kdv += l.KDV;
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        // GEC is rounded line by line with nothing carried over, so its sum may shift: 0.004 on
        // two lines becomes 0.00 on both. The accrual total does not contain it.
        out[i].GEC = lines[i].GEC.roundedToCents();
        // Amounts of 3.334, 3.333 and 3.333 add up to 10.000. The first two become 3.33 each, and
        // the last takes 10.000 - 6.66 = 3.34, where rounding it alone would have given 3.33 and
        // lost a kuruş.
        if (i + 1 == out.size()) {
            out[i].TUTAR = tutar - roundedTutar;
            out[i].KDV = kdv - roundedKdv;
        } else {
            out[i].TUTAR = lines[i].TUTAR.roundedToCents();
            out[i].KDV = lines[i].KDV.roundedToCents();
            roundedTutar += out[i].TUTAR;
            roundedKdv += out[i].KDV;
        }
    }
    return out;
}

// Writes the lines of one voucher that change; a line no longer roundable or no longer as read
// (another desk paid or changed it meanwhile) fails the batch, so a voucher is rounded whole or
// not at all.
int writeRoundedLines(db::Query& update, const QList<CentsLine>& read)
{
    // One huge amount leaves the whole voucher untouched: it was read as 0, so any sum over the
    // lines would be false.
    for (const CentsLine& l : read)
        if (l.huge) return 0;
    int changed = 0;
    const QList<CentsLine> rounded = roundedTogether(read);
    for (qsizetype i = 0; i < read.size(); ++i) {
        const CentsLine& was = read[i];
        const CentsLine& now = rounded[i];
        // A line that stays the same gets no UPDATE, with one exception: if an amount was empty
        // the line is written even though the numbers agree, which turns the NULL into 0.
        if (now.TUTAR == was.TUTAR && now.KDV == was.KDV && now.GEC == was.GEC && !was.empty) continue;
        // T0, K0 and G0 are the amounts as read. The UPDATE compares them with the stored ones, so
        // a line changed since then matches nothing and is noticed by the row count.
        update.bind({{"T", now.TUTAR.toVariant()}, {"K", now.KDV.toVariant()}, {"G", now.GEC.toVariant()},
                     {"H", was.HARNO}, {"T0", was.TUTAR.toVariant()}, {"K0", was.KDV.toVariant()},
                     {"G0", was.GEC.toVariant()}});
        if (update.exec().rowsAffected() != 1)
            throw db::DbError(QStringLiteral("Hareket %1 okunduktan sonra değişti; fişin satırları yuvarlanmadı.")
                                  .arg(was.HARNO));
        ++changed;
    }
    return changed;
}

// The range includes low and excludes high, so batches of 0 to 1000 and 1000 to 2000 share no
// voucher. Because it cuts by voucher number and not by line number, the roundable lines of a
// voucher are read in the same batch.
int roundVoucherLines(db::Connection& connection, qint64 low, qint64 high)
{
    // The lines of every voucher in the range that has a roundable line not in kuruş.
    db::Query q(connection,
                "SELECT H.TEKSICNO, H.MUKNO, H.THKFISNO, H.HARNO, H.TUTAR, H.KDV, H.GEC FROM THKTHS H WHERE H.TUR=" ZERPA_OWN_TUR
                " AND H.THKFISNO >= :LO AND H.THKFISNO < :HI AND " + roundableSql("H") +
                    " AND EXISTS (SELECT 1 FROM THKTHS X WHERE X.TUR=H.TUR AND X.TEKSICNO=H.TEKSICNO AND X.MUKNO=H.MUKNO"
                    " AND X.THKFISNO=H.THKFISNO AND " + roundableSql("X") + " AND (" + lineNeedsCents("X") + "))"
                    " ORDER BY H.TEKSICNO, H.MUKNO, H.THKFISNO, H.HARNO");
    q.bind("LO", low).bind("HI", high).exec();
    // Amounts are compared as decimals with four places, since stored doubles need not be equal
    // bit for bit. moneyOrZero lets an empty column match the 0 it was read as. The roundable
    // condition is repeated here because a line may have been paid or planned after the read.
    db::Query update(connection, "UPDATE THKTHS SET TUTAR=:T, KDV=:K, GEC=:G WHERE TUR=" ZERPA_OWN_TUR " AND HARNO=:H AND " +
                                     roundableSql({}) + " AND " + moneyOrZero("TUTAR") + "=CAST(:T0 AS NUMERIC(18,4)) AND " +
                                     moneyOrZero("KDV") + "=CAST(:K0 AS NUMERIC(18,4)) AND " + moneyOrZero("GEC") +
                                     "=CAST(:G0 AS NUMERIC(18,4))");
    int changed = 0;
    QString voucher;
    QList<CentsLine> lines;
    while (q.next()) {
        const QString key = q.value(0).toString() + '/' + q.value(1).toString() + '/' + q.value(2).toString();
        // Relies on the query's sort order: the rows of a voucher arrive together, so a new key
        // means that the previous voucher is complete. HARNO comes last in that order and decides
        // which line takes the remainder.
        if (key != voucher) {
            // On the first row the list is still empty; nothing is written then and 0 is added.
            changed += writeRoundedLines(update, lines);
            lines.clear();
            voucher = key;
        }
        CentsLine l;
        l.HARNO = q.value(3).toLongLong();
        l.TUTAR = amountOf(q.value(4), l);
        l.KDV = amountOf(q.value(5), l);
        l.GEC = amountOf(q.value(6), l);
        lines << l;
    }
    // The last voucher has no following row to trigger its write, so it is written after the loop.
    // Without this, a range holding a single voucher would change nothing.
    changed += writeRoundedLines(update, lines);
    return changed;
}

// The parentheses make the range apply to the whole condition, whatever operators it contains. The
// placeholders LO and HI are bound by repairBatch and rowsNeedingRepair.
QString rangeWhere(BatchedRepair repair)
{
    const QString key = batchedRepairKey(repair);
    return "(" + batchedRepairSql(repair) + ") AND " + key + " >= :LO AND " + key + " < :HI";
}

// The texts of the orphan findings, one for the report and the repair alike.
const QString kAccrualWithoutLines = QStringLiteral(
    "TAHAK.TUR=" ZERPA_OWN_TUR " AND NOT EXISTS (SELECT 1 FROM THKTHS H WHERE H.TUR=TAHAK.TUR AND H.MUKNO=TAHAK.MUKNO"
    " AND H.TEKSICNO=TAHAK.TEKSICNO AND H.THKFISNO=TAHAK.THKFISNO AND H.THKFISNO>0)");
// A line whose THKFISNO is 0 or empty names no voucher that could be missing, so the > 0 test
// leaves it out.
const QString kLinesWithoutAccrual = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THKFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHAK T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THKFISNO=THKTHS.THKFISNO)");
// Restricted to THSTUR 'N', as the CollectionTotals repair is, so collections of another kind are
// not reported for having no lines.
const QString kCollectionWithoutLines = QStringLiteral(
    "TAHSIL.TUR=" ZERPA_OWN_TUR " AND TAHSIL.THSFISNO>0 AND TAHSIL.THSTUR='N' AND NOT EXISTS (SELECT 1 FROM THKTHS H"
    " WHERE H.TUR=TAHSIL.TUR AND H.MUKNO=TAHSIL.MUKNO AND H.TEKSICNO=TAHSIL.TEKSICNO"
    " AND H.THSFISNO=TAHSIL.THSFISNO AND H.THSFISNO>0)");
// Only paid lines can be found here, because an open line has no THSFISNO above 0.
const QString kLinesWithoutCollection = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THSFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHSIL T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THSFISNO=THKTHS.THSFISNO)");

// The test for NULL is needed: an empty TEKSICNO equals nothing in SICIL, so NOT EXISTS would hold
// and every such row would be counted, and also deleted by deleteOrphans.
QString withoutPerson(const QString& table)
{
    return table + ".TUR=" ZERPA_OWN_TUR " AND " + table +
           ".TEKSICNO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=" + table + ".TEKSICNO)";
}


// MAX over lines that all have the column empty gives NULL; the rebuilt headers store 0 in that
// case.
QVariant zeroIfNull(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

// Inserts each row with the statement; a row the database refuses (its number taken by another
// voucher, of another revenue type) is counted and the others are still written.
RepairOutcome insertEach(db::Connection& connection, const QString& statement, const QList<db::Params>& rows)
{
    // With five rows of which two are refused, changed is 3 and failed is 2. Only the first
    // refusal's text is kept, cut to its first line; an exception other than db::DbError still
    // ends the run.
    RepairOutcome made;
    for (const db::Params& p : rows) {
        try {
            made.changed += connection.exec(statement, p);
        } catch (const db::DbError& e) {
            ++made.failed;
            if (made.firstError.isEmpty()) made.firstError = firstLine(e.message());
        }
    }
    return made;
}

} // namespace

// --- set-based repairs --------------------------------------------------------------------------

QString batchedRepairTable(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents: return QStringLiteral("THKTHS");
    case BatchedRepair::AccrualTotals: return QStringLiteral("TAHAK");
    case BatchedRepair::CollectionTotals: return QStringLiteral("TAHSIL");
    }
    throw std::invalid_argument("unknown ledger repair");
}

// The column that low and high cut into batches. For LineCents this is the line's voucher number
// and not HARNO, since cutting by HARNO could split a voucher between two batches.
QString batchedRepairKey(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents: return QStringLiteral("THKFISNO");
    case BatchedRepair::AccrualTotals: return QStringLiteral("THKFISNO");
    case BatchedRepair::CollectionTotals: return QStringLiteral("THSFISNO");
    }
    throw std::invalid_argument("unknown ledger repair");
}

// The condition without its range, with bare column names for use on the table from
// batchedRepairTable. A header with a total but no lines is picked by the totals repairs too: its
// line sum is 0, so an accrual of 50.00 without lines is set to 0.
QString batchedRepairSql(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents:
        return "TUR=" ZERPA_OWN_TUR " AND " + roundableSql({}) + " AND (" + lineNeedsCents({}) + ")";
    case BatchedRepair::AccrualTotals:
        return "TUR=" ZERPA_OWN_TUR " AND " + totalDiffers("TUTAR", lineSum({"TUTAR", "KDV"}, kAccrualLines));
    case BatchedRepair::CollectionTotals:
        return "TUR=" ZERPA_OWN_TUR " AND THSTUR='N' AND " +
               totalDiffers("TUTAR", lineSum({"TUTAR", "KDV", "GEC"}, kCollectionLines));
    }
    throw std::invalid_argument("unknown ledger repair");
}

int repairBatch(db::Connection& connection, BatchedRepair repair, qint64 low, qint64 high)
{
    // Rounding has to see a voucher's lines together, which one set-based UPDATE cannot do;
    // batchSet therefore has no SET text for LineCents and would throw.
    if (repair == BatchedRepair::LineCents) return roundVoucherLines(connection, low, high);
    return connection.exec("UPDATE " + batchedRepairTable(repair) + " SET " + batchSet(repair) + " WHERE " +
                               rangeWhere(repair),
                           {{"LO", low}, {"HI", high}});
}

qint64 rowsNeedingRepair(db::Connection& connection, BatchedRepair repair, qint64 low, qint64 high)
{
    // For LineCents this counts single lines that need rounding, while repairBatch may also change
    // other lines of the same voucher, so the two numbers can differ.
    return connection
        .scalar("SELECT COUNT(*) FROM " + batchedRepairTable(repair) + " WHERE " + rangeWhere(repair),
                {{"LO", low}, {"HI", high}})
        .toLongLong();
}

QList<UnroundedLine> linesLeftUnrounded(db::Connection& connection)
{
    // The lines that LineCents passes over: not in kuruş, but held by the frozen-line rule. MAX
    // gives one IRSNO even if several headers carry the same key; without a header it is NULL,
    // which is read as 0.
    db::Query q(connection,
                "SELECT H.TEKSICNO, H.MUKNO, H.THKFISNO, H.HARNO, H.YIL, H.DONEM, H.TUTAR, H.KDV, H.GEC, H.THSFISNO, H.YFISNO,"
                " H.TAKFISNO, H.ICRANO, (SELECT MAX(V.IRSNO) FROM TAHAK V WHERE V.TUR=H.TUR AND V.TEKSICNO=H.TEKSICNO"
                " AND V.MUKNO=H.MUKNO AND V.THKFISNO=H.THKFISNO) FROM THKTHS H WHERE H.TUR=" ZERPA_OWN_TUR " AND NOT (" +
                    roundableSql("H") + ") AND (" + lineNeedsCents("H") + ") ORDER BY H.MUKNO, H.THKFISNO, H.HARNO");
    q.exec();
    QList<UnroundedLine> out;
    while (q.next()) {
        UnroundedLine u;
        u.TEKSICNO = q.value(0).toLongLong();
        u.MUKNO = q.value(1).toLongLong();
        u.THKFISNO = q.value(2).toLongLong();
        u.HARNO = q.value(3).toLongLong();
        u.YIL = q.value(4).toString().trimmed();
        u.DONEM = q.value(5).toInt();
        u.TUTAR = Money::fromVariant(q.value(6));
        u.KDV = Money::fromVariant(q.value(7));
        u.GEC = Money::fromVariant(q.value(8));
        // Why, by the frozen-line rule (the declaration that made a line does not freeze it here).
        LedgerLine line;
        line.HARNO = u.HARNO;
        line.THSFISNO = q.value(9).toLongLong();
        line.YFISNO = q.value(10).toLongLong();
        line.TAKFISNO = q.value(11).toLongLong();
        line.ICRANO = q.value(12).toLongLong();
        u.why = lineGuard(line, q.value(13).toLongLong());
        out << u;
    }
    return out;
}

// --- orphans --------------------------------------------------------------------------------------

QString orphanTable(Orphans orphans)
{
    // orphanSql writes its columns with the table's name in front, so both functions must name the
    // same table for each finding or the statement fails.
    switch (orphans) {
    case Orphans::AccrualsWithoutLines:
    case Orphans::AccrualsWithoutPerson: return QStringLiteral("TAHAK");
    case Orphans::CollectionsWithoutLines:
    case Orphans::CollectionsWithoutPerson: return QStringLiteral("TAHSIL");
    case Orphans::LinesWithoutAccrual:
    case Orphans::OpenLinesWithoutAccrual:
    case Orphans::PaidLinesWithoutAccrual:
    case Orphans::LinesWithoutCollection:
    case Orphans::LinesWithoutPerson: return QStringLiteral("THKTHS");
    }
    throw std::invalid_argument("unknown ledger finding");
}

// OpenLinesWithoutAccrual and PaidLinesWithoutAccrual split the lines of LinesWithoutAccrual by
// THSFISNO: an empty or 0 number goes to the first, a number such as 57 to the second.
QString orphanSql(Orphans orphans)
{
    switch (orphans) {
    case Orphans::AccrualsWithoutLines: return kAccrualWithoutLines;
    case Orphans::LinesWithoutAccrual: return kLinesWithoutAccrual;
    // An open line has no collection voucher: THSFISNO empty or 0.
    case Orphans::OpenLinesWithoutAccrual: return kLinesWithoutAccrual + " AND COALESCE(THKTHS.THSFISNO,0)=0";
    case Orphans::PaidLinesWithoutAccrual: return kLinesWithoutAccrual + " AND THKTHS.THSFISNO>0";
    case Orphans::CollectionsWithoutLines: return kCollectionWithoutLines;
    case Orphans::LinesWithoutCollection: return kLinesWithoutCollection;
    case Orphans::AccrualsWithoutPerson: return withoutPerson(QStringLiteral("TAHAK"));
    case Orphans::CollectionsWithoutPerson: return withoutPerson(QStringLiteral("TAHSIL"));
    case Orphans::LinesWithoutPerson: return withoutPerson(QStringLiteral("THKTHS"));
    }
    throw std::invalid_argument("unknown ledger finding");
}

qint64 countOrphans(db::Connection& connection, Orphans orphans)
{
    return connection.scalar("SELECT COUNT(*) FROM " + orphanTable(orphans) + " WHERE " + orphanSql(orphans))
        .toLongLong();
}

qint64 deleteOrphans(db::Connection& connection, Orphans orphans)
{
    switch (orphans) {
    // LinesWithoutAccrual is refused as well because it contains paid lines; the open ones are
    // deleted by asking for OpenLinesWithoutAccrual. The exception comes before any SQL is run.
    case Orphans::LinesWithoutAccrual:
    case Orphans::PaidLinesWithoutAccrual:
    case Orphans::LinesWithoutCollection:
        throw std::invalid_argument("paid ledger lines are not deleted by the orphan repair");
    default: break;
    }
    return connection.exec("DELETE FROM " + orphanTable(orphans) + " WHERE " + orphanSql(orphans));
}

qint64 deleteRowsWithoutRevenueType(db::Connection& connection)
{
    // Both tests are needed, because TUR='' is not true for a NULL. The result adds up the rows of
    // all three tables.
    qint64 n = connection.exec("DELETE FROM THKTHS WHERE TUR='' OR TUR IS NULL");
    n += connection.exec("DELETE FROM TAHAK WHERE TUR='' OR TUR IS NULL");
    n += connection.exec("DELETE FROM TAHSIL WHERE TUR='' OR TUR IS NULL");
    return n;
}

RepairOutcome recreateAccrualHeaders(db::Connection& connection)
{
    // One row for each voucher whose header is missing. The HAVING keeps vouchers with at least
    // one paid line: THSFISNO values of 0, 0 and 57 give a maximum of 1, while a voucher of open
    // lines only gives 0 and is not rebuilt.
    db::Query groups(connection,
                     "SELECT TUR, TEKSICNO, MUKNO, THKFISNO, MAX(TAKFISNO), MAX(YFISNO), MIN(VTAR), SUM(" +
                         moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + ") FROM THKTHS WHERE " +
                         kLinesWithoutAccrual +
                         " GROUP BY TUR, TEKSICNO, MUKNO, THKFISNO"
                         " HAVING MAX(CASE WHEN THSFISNO>0 THEN 1 ELSE 0 END)=1 ORDER BY THKFISNO");
    groups.exec();
    // The groups are all collected before the first insert, so the query is not still looking for
    // missing headers while new ones are being added.
    QList<db::Params> rows;
    while (groups.next()) {
        // X0 to X15 follow the column list of the INSERT and not the order of the SELECT: TEKSICNO
        // is value 1 but goes to X0, and TUR is value 0 but goes to X2. Moving a column in either
        // list means renumbering here.
        rows.append({{"X0", groups.value(1)},
                     {"X1", groups.value(3)},
                     {"X2", groups.value(0)},
                     {"X3", QStringLiteral("T")},
                     {"X4", groups.value(6)},
                     {"X5", groups.value(2)},
                     {"X6", QStringLiteral("Dosya Kontrol ile Açılan")},
                     {"X7", Money::fromVariant(groups.value(7)).toVariant()},
                     {"X8", QStringLiteral("0")},
                     {"X9", 0},
                     {"X10", zeroIfNull(groups.value(5))},
                     {"X11", 0},
                     {"X12", 0},
                     {"X13", 0},
                     {"X14", zeroIfNull(groups.value(4))},
                     {"X15", QString()}});
    }
    return insertEach(connection,
                      "INSERT INTO TAHAK(TEKSICNO,THKFISNO,TUR,THSDUR,TARIH,MUKNO,ACIK,TUTAR,THKTUR,USRNO,YFISNO,BKAYNO,"
                      "IRSNO,FATNO,TAKFISNO,DUZ) VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,"
                      ":X15)",
                      rows);
}

RepairOutcome recreateCollectionHeaders(db::Connection& connection)
{
    // No HAVING is needed as for the accruals, because kLinesWithoutCollection already asks for
    // THSFISNO above 0, which makes each line a paid one. GEC belongs to the sum here, so the
    // rebuilt total agrees with what CollectionTotals expects.
    db::Query groups(connection,
                     "SELECT TUR, TEKSICNO, MUKNO, THSFISNO, MAX(MAKNO), MAX(BELGENO), MIN(VTAR), SUM(" +
                         moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + " + " + moneyOrZero("GEC") +
                         ") FROM THKTHS WHERE " + kLinesWithoutCollection +
                         " GROUP BY TUR, TEKSICNO, MUKNO, THSFISNO ORDER BY THSFISNO");
    groups.exec();
    QList<db::Params> rows;
    while (groups.next()) {
        // THSTUR is stored as 'N', so the new header falls under the CollectionTotals and
        // CollectionsWithoutLines checks from then on. MAKNO and BELGENO are the highest found on
        // the lines, or 0 where none has one.
        rows.append({{"X0", groups.value(1)},
                     {"X1", groups.value(3)},
                     {"X2", groups.value(0)},
                     {"X3", QString()},
                     {"X4", groups.value(6)},
                     {"X5", groups.value(2)},
                     {"X6", QStringLiteral("Dosya Kontrol ile Açıldı")},
                     {"X7", Money::fromVariant(groups.value(7)).toVariant()},
                     {"X8", QString()},
                     {"X9", 0},
                     {"X10", zeroIfNull(groups.value(4))},
                     {"X11", 0},
                     {"X12", 0},
                     {"X13", zeroIfNull(groups.value(5))},
                     {"X14", QString()},
                     {"X15", QStringLiteral("N")},
                     {"X16", QString()}});
    }
    return insertEach(connection,
                      "INSERT INTO TAHSIL(TEKSICNO,THSFISNO,TUR,SERI,TARIH,MUKNO,ACIK,TUTAR,ODTUR,USRNO,MAKNO,VEZNO,IRSNO,"
                      "BELGENO,DUZ,THSTUR,VEZ) VALUES(:X0,:X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,"
                      ":X15,:X16)",
                      rows);
}

// Lines that already have a period are left alone, so a second run changes nothing.
qint64 fillMissingPeriods(db::Connection& connection)
{
    return connection.exec("UPDATE THKTHS SET DONEM=1 WHERE TUR=" ZERPA_OWN_TUR " AND (DONEM IS NULL OR DONEM=0)");
}

namespace {
// Shared by the repair and the count, so linesWithoutYear counts by the same test that
// fillMissingYears starts from.
const QString kEmptyYear = QStringLiteral("TUR=" ZERPA_OWN_TUR " AND (YIL IS NULL OR YIL='')");
}

qint64 fillMissingYears(db::Connection& connection)
{
    // The year comes from VTAR through the dialect's own expression. A line without VTAR has
    // nothing to take it from and stays empty, so linesWithoutYear still counts it afterwards.
    return connection.exec("UPDATE THKTHS SET YIL=" + connection.dialect().yearOf("VTAR") + " WHERE " + kEmptyYear +
                           " AND VTAR IS NOT NULL");
}

qint64 linesWithoutYear(db::Connection& connection)
{
    return connection.scalar("SELECT COUNT(*) FROM THKTHS WHERE " + kEmptyYear).toLongLong();
}

// --- archive number collisions ------------------------------------------------------------------

ArchiveCollisions renumberArchiveCollisions(db::Connection& connection, const std::function<qint64()>& freshVoucherNo,
                                            const std::function<qint64()>& freshLineNo)
{
    // A live line belongs to another voucher than the archived row when the revenue type, the
    // person or the taxpayer differ, or when both voucher dates are known and differ.
    const QString otherHeader = QStringLiteral(
        "(H.TUR<>COALESCE(E.TUR,'') OR H.TEKSICNO<>COALESCE(E.TEKSICNO,-1) OR H.MUKNO<>COALESCE(E.MUKNO,-1)"
        " OR (T.TARIH IS NOT NULL AND E.THKTAR IS NOT NULL AND T.TARIH<>E.THKTAR))");
    // The LEFT JOIN keeps live lines that have no header. Their T.TARIH is NULL, so the date test
    // is passed over and only the revenue type, person and taxpayer can tell them apart.
    const QString liveJoin = QStringLiteral(
        "FROM THKTHS H LEFT JOIN TAHAK T ON T.TUR=H.TUR AND T.TEKSICNO=H.TEKSICNO AND T.MUKNO=H.MUKNO"
        " AND T.THKFISNO=H.THKFISNO");
    // The archived rows of one header: every column compared, an empty date only with an empty one.
    const auto sameArchivedHeader = [](bool withVoucher, bool dateKnown) {
        // The replacements for NULL ('' and -1) must be the same as in the SELECT DISTINCT queries
        // below: a row read with TEKSICNO -1 is found again only if the UPDATE turns its NULL into
        // -1 as well.
        QString s = QStringLiteral("COALESCE(TUR,'')=:TUR AND COALESCE(TEKSICNO,-1)=:TSN AND COALESCE(MUKNO,-1)=:MN");
        if (withVoucher) s += QStringLiteral(" AND COALESCE(THKFISNO,-1)=:TFN");
        s += dateKnown ? QStringLiteral(" AND THKTAR=:TAR") : QStringLiteral(" AND THKTAR IS NULL");
        return s;
    };

    ArchiveCollisions result;
    {
        // Voucher numbers are settled before line numbers, because the second pass compares and
        // binds the archive's THKFISNO and has to read it after this pass has changed it.
        struct Header {
            qint64 number;
            QString tur;
            qint64 teksicno, mukno;
            QDate date;
        };
        QList<Header> headers;
        // DISTINCT gives one entry for each archived header, so all rows of that header move to
        // the same new number. If number 500 is archived for two taxpayers and a live 500 belongs
        // to a third, two entries come back and each gets its own.
        db::Query q(connection,
                    "SELECT DISTINCT E.THKFISNO, COALESCE(E.TUR,''), COALESCE(E.TEKSICNO,-1), COALESCE(E.MUKNO,-1),"
                    " E.THKTAR FROM ESTHK E WHERE EXISTS (SELECT 1 " + liveJoin +
                        " WHERE H.THKFISNO=E.THKFISNO AND " + otherHeader + ") ORDER BY 1, 2, 3, 4, 5");
        q.exec();
        // The list is read to its end before the first UPDATE, since the updates change the table
        // this query reads.
        while (q.next())
            headers.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                             q.value(3).toLongLong(), q.value(4).toDate()});
        for (const Header& h : headers) {
            // Must return a number used neither by the live ledger nor by the archive, or the move
            // would create a new clash.
            const qint64 fresh = freshVoucherNo();
            db::Params p = {{"NEW", fresh}, {"OLD", h.number}, {"TUR", h.tur}, {"TSN", h.teksicno}, {"MN", h.mukno}};
            // TAR is added only when the condition contains it; for an empty date the condition
            // says IS NULL and has no such placeholder.
            if (h.date.isValid()) p.append({"TAR", h.date});
            connection.exec("UPDATE ESTHK SET THKFISNO=:NEW WHERE THKFISNO=:OLD AND " +
                                sameArchivedHeader(false, h.date.isValid()),
                            p);
            // An old number may appear in several pairs with different new ones, so the result
            // cannot be read as a map by old number.
            result.vouchers.append({h.number, fresh});
        }
    }
    {
        struct Line {
            qint64 number;
            QString tur;
            qint64 teksicno, mukno, voucher;
            QDate date;
        };
        QList<Line> lines;
        // Wider than the first pass: a live line with the same HARNO clashes as soon as its
        // voucher number differs, even if revenue type, person, taxpayer and date all agree.
        db::Query q(connection,
                    "SELECT DISTINCT E.HARNO, COALESCE(E.TUR,''), COALESCE(E.TEKSICNO,-1), COALESCE(E.MUKNO,-1),"
                    " COALESCE(E.THKFISNO,-1), E.THKTAR FROM ESTHK E WHERE EXISTS (SELECT 1 " + liveJoin +
                        " WHERE H.HARNO=E.HARNO AND (H.THKFISNO<>COALESCE(E.THKFISNO,-1) OR " + otherHeader +
                        ")) ORDER BY 1, 2, 3, 4, 5, 6");
        q.exec();
        while (q.next())
            lines.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                           q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toDate()});
        for (const Line& l : lines) {
            const qint64 fresh = freshLineNo();
            db::Params p = {{"NEW", fresh}, {"OLD", l.number}, {"TUR", l.tur},
                            {"TSN", l.teksicno}, {"MN", l.mukno}, {"TFN", l.voucher}};
            if (l.date.isValid()) p.append({"TAR", l.date});
            // The voucher number is part of the match here, so archived rows sharing a HARNO under
            // different vouchers get separate new numbers, while rows of the same voucher and
            // header keep sharing one.
            connection.exec("UPDATE ESTHK SET HARNO=:NEW WHERE HARNO=:OLD AND " + sameArchivedHeader(true, l.date.isValid()),
                            p);
            result.lines.append({l.number, fresh});
        }
    }
    return result;
}

} // namespace ledger
