#include "ledger/repairs.h"

#include "common/codes.h"
#include "common/money.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace ledger {

namespace {

using sql::firstLine;
using sql::kAmountLimit;
using sql::money;
using sql::moneyOrZero;

// An amount cut to kuruş as the money type does it: read as four decimals, rounded half away
// from zero; empty becomes 0; a value beyond any amount stays as it is.
QString centsOf(const QString& column)
{
    return "CASE WHEN " + column + " IS NULL THEN 0 WHEN ABS(" + column + ") >= " + kAmountLimit + " THEN " + column +
           " ELSE CAST(ROUND(" + money(column) + ", 2) AS DOUBLE PRECISION) END";
}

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
    for (const QString& c : columns) parts << moneyOrZero("H." + c);
    return "(SELECT COALESCE(SUM(" + parts.join(" + ") + "), 0) FROM THKTHS H WHERE " + condition + ")";
}

// A voucher total that differs from the sum of its lines, both read as money of four decimals.
// An empty total counts as 0, as the screens show it.
QString totalDiffers(const QString& total, const QString& sum)
{
    return "(ABS(COALESCE(" + total + ",0)) >= " + kAmountLimit + " OR " + moneyOrZero(total) + " <> " + sum + ")";
}

const QString kAccrualLines = QStringLiteral(
    "H.TUR=TAHAK.TUR AND H.TEKSICNO=TAHAK.TEKSICNO AND H.MUKNO=TAHAK.MUKNO AND H.THKFISNO=TAHAK.THKFISNO");
const QString kCollectionLines = QStringLiteral(
    "H.TUR=TAHSIL.TUR AND H.TEKSICNO=TAHSIL.TEKSICNO AND H.MUKNO=TAHSIL.MUKNO AND H.THSFISNO=TAHSIL.THSFISNO");

// The set of a batched repair: the table is named without an alias, so correlated subqueries
// refer to it by its name (the one form every database type accepts in UPDATE).
QString batchSet(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents:
        return "TUTAR=" + centsOf("TUTAR") + ", KDV=" + centsOf("KDV") + ", GEC=" + centsOf("GEC");
    case BatchedRepair::AccrualTotals:
        return "TUTAR=CAST(" + lineSum({"TUTAR", "KDV"}, kAccrualLines) + " AS DOUBLE PRECISION)";
    case BatchedRepair::CollectionTotals:
        return "TUTAR=CAST(" + lineSum({"TUTAR", "KDV", "GEC"}, kCollectionLines) + " AS DOUBLE PRECISION)";
    }
    throw std::invalid_argument("unknown ledger repair");
}

QString rangeWhere(BatchedRepair repair)
{
    const QString key = batchedRepairKey(repair);
    return "(" + batchedRepairSql(repair) + ") AND " + key + " >= :LO AND " + key + " < :HI";
}

// The texts of the orphan findings, one for the report and the repair alike.
const QString kAccrualWithoutLines = QStringLiteral(
    "TAHAK.TUR=" ZERPA_OWN_TUR " AND NOT EXISTS (SELECT 1 FROM THKTHS H WHERE H.TUR=TAHAK.TUR AND H.MUKNO=TAHAK.MUKNO"
    " AND H.TEKSICNO=TAHAK.TEKSICNO AND H.THKFISNO=TAHAK.THKFISNO AND H.THKFISNO>0)");
const QString kLinesWithoutAccrual = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THKFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHAK T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THKFISNO=THKTHS.THKFISNO)");
const QString kCollectionWithoutLines = QStringLiteral(
    "TAHSIL.TUR=" ZERPA_OWN_TUR " AND TAHSIL.THSFISNO>0 AND TAHSIL.THSTUR='N' AND NOT EXISTS (SELECT 1 FROM THKTHS H"
    " WHERE H.TUR=TAHSIL.TUR AND H.MUKNO=TAHSIL.MUKNO AND H.TEKSICNO=TAHSIL.TEKSICNO"
    " AND H.THSFISNO=TAHSIL.THSFISNO AND H.THSFISNO>0)");
const QString kLinesWithoutCollection = QStringLiteral(
    "THKTHS.TUR=" ZERPA_OWN_TUR " AND THKTHS.THSFISNO>0 AND NOT EXISTS (SELECT 1 FROM TAHSIL T WHERE T.TUR=THKTHS.TUR"
    " AND T.MUKNO=THKTHS.MUKNO AND T.TEKSICNO=THKTHS.TEKSICNO AND T.THSFISNO=THKTHS.THSFISNO)");

QString withoutPerson(const QString& table)
{
    return table + ".TUR=" ZERPA_OWN_TUR " AND " + table +
           ".TEKSICNO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=" + table + ".TEKSICNO)";
}


QVariant zeroIfNull(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

// Inserts each row with the statement; a row the database refuses (its number taken by another
// voucher, of another revenue type) is counted and the others are still written.
RepairOutcome insertEach(db::Connection& connection, const QString& statement, const QList<db::Params>& rows)
{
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

QString batchedRepairKey(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents: return QStringLiteral("HARNO");
    case BatchedRepair::AccrualTotals: return QStringLiteral("THKFISNO");
    case BatchedRepair::CollectionTotals: return QStringLiteral("THSFISNO");
    }
    throw std::invalid_argument("unknown ledger repair");
}

QString batchedRepairSql(BatchedRepair repair)
{
    switch (repair) {
    case BatchedRepair::LineCents:
        return "TUR=" ZERPA_OWN_TUR " AND (" + needsCents("TUTAR") + " OR " + needsCents("KDV") + " OR " +
               needsCents("GEC") + ")";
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
    return connection.exec("UPDATE " + batchedRepairTable(repair) + " SET " + batchSet(repair) + " WHERE " +
                               rangeWhere(repair),
                           {{"LO", low}, {"HI", high}});
}

qint64 rowsNeedingRepair(db::Connection& connection, BatchedRepair repair, qint64 low, qint64 high)
{
    return connection
        .scalar("SELECT COUNT(*) FROM " + batchedRepairTable(repair) + " WHERE " + rangeWhere(repair),
                {{"LO", low}, {"HI", high}})
        .toLongLong();
}

// --- orphans --------------------------------------------------------------------------------------

QString orphanTable(Orphans orphans)
{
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
    qint64 n = connection.exec("DELETE FROM THKTHS WHERE TUR='' OR TUR IS NULL");
    n += connection.exec("DELETE FROM TAHAK WHERE TUR='' OR TUR IS NULL");
    n += connection.exec("DELETE FROM TAHSIL WHERE TUR='' OR TUR IS NULL");
    return n;
}

RepairOutcome recreateAccrualHeaders(db::Connection& connection)
{
    db::Query groups(connection,
                     "SELECT TUR, TEKSICNO, MUKNO, THKFISNO, MAX(TAKFISNO), MAX(YFISNO), MIN(VTAR), SUM(" +
                         moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + ") FROM THKTHS WHERE " +
                         kLinesWithoutAccrual +
                         " GROUP BY TUR, TEKSICNO, MUKNO, THKFISNO"
                         " HAVING MAX(CASE WHEN THSFISNO>0 THEN 1 ELSE 0 END)=1 ORDER BY THKFISNO");
    groups.exec();
    QList<db::Params> rows;
    while (groups.next()) {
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
    db::Query groups(connection,
                     "SELECT TUR, TEKSICNO, MUKNO, THSFISNO, MAX(MAKNO), MAX(BELGENO), MIN(VTAR), SUM(" +
                         moneyOrZero("TUTAR") + " + " + moneyOrZero("KDV") + " + " + moneyOrZero("GEC") +
                         ") FROM THKTHS WHERE " + kLinesWithoutCollection +
                         " GROUP BY TUR, TEKSICNO, MUKNO, THSFISNO ORDER BY THSFISNO");
    groups.exec();
    QList<db::Params> rows;
    while (groups.next()) {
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

qint64 fillMissingPeriods(db::Connection& connection)
{
    return connection.exec("UPDATE THKTHS SET DONEM=1 WHERE TUR=" ZERPA_OWN_TUR " AND (DONEM IS NULL OR DONEM=0)");
}

namespace {
const QString kEmptyYear = QStringLiteral("TUR=" ZERPA_OWN_TUR " AND (YIL IS NULL OR YIL='')");
}

qint64 fillMissingYears(db::Connection& connection)
{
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
    const QString liveJoin = QStringLiteral(
        "FROM THKTHS H LEFT JOIN TAHAK T ON T.TUR=H.TUR AND T.TEKSICNO=H.TEKSICNO AND T.MUKNO=H.MUKNO"
        " AND T.THKFISNO=H.THKFISNO");
    // The archived rows of one header: every column compared, an empty date only with an empty one.
    const auto sameArchivedHeader = [](bool withVoucher, bool dateKnown) {
        QString s = QStringLiteral("COALESCE(TUR,'')=:TUR AND COALESCE(TEKSICNO,-1)=:TSN AND COALESCE(MUKNO,-1)=:MN");
        if (withVoucher) s += QStringLiteral(" AND COALESCE(THKFISNO,-1)=:TFN");
        s += dateKnown ? QStringLiteral(" AND THKTAR=:TAR") : QStringLiteral(" AND THKTAR IS NULL");
        return s;
    };

    ArchiveCollisions result;
    {
        struct Header {
            qint64 number;
            QString tur;
            qint64 teksicno, mukno;
            QDate date;
        };
        QList<Header> headers;
        db::Query q(connection,
                    "SELECT DISTINCT E.THKFISNO, COALESCE(E.TUR,''), COALESCE(E.TEKSICNO,-1), COALESCE(E.MUKNO,-1),"
                    " E.THKTAR FROM ESTHK E WHERE EXISTS (SELECT 1 " + liveJoin +
                        " WHERE H.THKFISNO=E.THKFISNO AND " + otherHeader + ") ORDER BY 1, 2, 3, 4, 5");
        q.exec();
        while (q.next())
            headers.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                             q.value(3).toLongLong(), q.value(4).toDate()});
        for (const Header& h : headers) {
            const qint64 fresh = freshVoucherNo();
            db::Params p = {{"NEW", fresh}, {"OLD", h.number}, {"TUR", h.tur}, {"TSN", h.teksicno}, {"MN", h.mukno}};
            if (h.date.isValid()) p.append({"TAR", h.date});
            connection.exec("UPDATE ESTHK SET THKFISNO=:NEW WHERE THKFISNO=:OLD AND " +
                                sameArchivedHeader(false, h.date.isValid()),
                            p);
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
            connection.exec("UPDATE ESTHK SET HARNO=:NEW WHERE HARNO=:OLD AND " + sameArchivedHeader(true, l.date.isValid()),
                            p);
            result.lines.append({l.number, fresh});
        }
    }
    return result;
}

} // namespace ledger
