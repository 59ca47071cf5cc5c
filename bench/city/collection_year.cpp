/*
 * Fills a working-year database with one year of collection vouchers and the ledger lines they
 * paid. The calendar is reduced in C++ to a few day offsets and voucher counts, which are written
 * as literals into the text of an EXECUTE BLOCK, and the engine then loops over the voucher
 * numbers and derives every column from them. Accounts go in first, then the vouchers chunk by
 * chunk with the indexes off, and the totals are read back at the end. A new database also needs
 * its persons before any of this.
 */
#include "city/collection_year.h"

#include "city/city.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace city {

namespace {

QString n(qint64 v)
{
    return QString::number(v);
}

// The block is made from the year's own numbers only and goes to the engine as it is (its
// variables are marked with ":", which a prepared statement would take for parameters).
void runEngineBlock(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql)) throw db::DbError(q.lastError().text() + "\n" + sql.left(400));
}

} // namespace

CollectionYearCounts addCollectionYear(db::Connection& c, const CollectionYear& y)
{
    {
        db::Transaction unit(c);
        // These codes must match the '0' || (1 + L) that the block writes into YHKOD for line L =
        // 0..3.
        for (const char* code : {"01", "02", "03", "04"})
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :Y, :A, 'H', 0, 'E')",
                   {{"Y", code}, {"A", QStringLiteral("HESAP %1").arg(code)}});
        unit.commit();
    }
    const QDate first(y.year, 1, 1);
    // Both ends count, hence the + 1: 365 + 1 = 366 days for 2024.
    const qint64 days = first.daysTo(QDate(y.year, 12, 31)) + 1;
    const qint64 peakOffset = first.daysTo(y.peakDay);
    // With the defaults, peakOffset is 151, regular 588000 and pivot 588000 * 151 / 365 = 243254.
    // So S below 243254 falls on days 0..150, the next 12000 on day 151, and the rest on days
    // 152..365. This needs peakDay inside the year and peakVouchers no larger than vouchers.
    const qint64 regular = y.vouchers - y.peakVouchers;
    // Vouchers before the busy day share its days evenly, and those after it the rest.
    const qint64 pivot = regular * peakOffset / (days - 1);
    const qint64 dispatchedOffset = first.daysTo(y.dispatchedBefore);

    for (const char* t : {"THKTHS", "TAHSIL"}) setIndexesActive(c, t, false);
    const qint64 chunk = 50000;
    // Each block takes the half-open range from..to and commits on its own; the default 600000
    // vouchers make 12 blocks.
    for (qint64 from = 1; from <= y.vouchers; from += chunk) {
        const qint64 to = std::min(y.vouchers + 1, from + chunk);
        db::Transaction unit(c);
        // H scatters the voucher number over 32 bits and supplies the kind, payment type and
        // amounts. HARNO reserves four numbers per voucher, so it stays unique though some have
        // three lines. The TAHSIL row comes last because TOTAL is summed while the lines are
        // written; kind 'İ' keeps 0. For V = 1, H is 2654435761: R = 61 gives 'N', and the first
        // line is 357.61 plus a GEC of 17.61. The max(1, ...) divisors avoid a division by zero
        // when no regular voucher lies on that side of the busy day.
        runEngineBlock(
            c,
            "EXECUTE BLOCK AS"
            " DECLARE V BIGINT; DECLARE S BIGINT; DECLARE D INTEGER; DECLARE M INTEGER; DECLARE H BIGINT;"
            " DECLARE K VARCHAR(1); DECLARE OT VARCHAR(1); DECLARE R INTEGER; DECLARE L INTEGER; DECLARE LINES INTEGER;"
            " DECLARE RT NUMERIC(18,2); DECLARE KD NUMERIC(18,2); DECLARE GC NUMERIC(18,2); DECLARE TOTAL NUMERIC(18,2);"
            " DECLARE IRS INTEGER; DECLARE DT DATE;"
            " BEGIN V = " + n(from) + "; WHILE (V < " + n(to) + ") DO BEGIN"
            " S = V - 1;"
            " IF (S < " + n(pivot) + ") THEN D = S * " + n(peakOffset) + " / " + n(std::max<qint64>(1, pivot)) + ";"
            " ELSE IF (S < " + n(pivot + y.peakVouchers) + ") THEN D = " + n(peakOffset) + ";"
            " ELSE D = " + n(peakOffset + 1) + " + (S - " + n(pivot + y.peakVouchers) + ") * " +
            n(days - peakOffset - 1) + " / " + n(std::max<qint64>(1, regular - pivot)) + ";"
            " DT = DATEADD(D DAY TO DATE '" + first.toString("yyyy-MM-dd") + "');"
            " M = MOD(V * 7919, " + n(y.persons) + ") + 1;"
            " H = MOD(V * 2654435761, 4294967296);"
            " R = MOD(H, 100); K = 'N'; IF (R < 2) THEN K = 'T'; ELSE IF (R = 2) THEN K = 'İ';"
            " R = MOD(H / 100, 100); OT = 'N';"
            " IF (R >= 99) THEN OT = 'D'; ELSE IF (R >= 98) THEN OT = 'P'; ELSE IF (R >= 96) THEN OT = 'T';"
            " ELSE IF (R >= 93) THEN OT = 'M'; ELSE IF (R >= 85) THEN OT = 'B'; ELSE IF (R >= 60) THEN OT = 'K';"
            " IRS = 0; IF (D < " + n(dispatchedOffset) + ") THEN IRS = 1 + D / 7;"
            " TOTAL = 0;"
            " IF (K = 'N') THEN BEGIN"
            " LINES = 3; IF (MOD(V, 9) < 4) THEN LINES = 4; L = 0;"
            " WHILE (L < LINES) DO BEGIN"
            " RT = MOD(H + L * 977, 50000) / 100.00;"
            " KD = 0; IF (L = 3) THEN KD = ROUND(RT * 0.18, 2);"
            " GC = 0; IF (L = 0) THEN GC = MOD(H, 2000) / 100.00;"
            " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
            " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
            " VALUES ('2', :V, :M, :M, (:V - 1) * 4 + :L + 1, '0' || (1 + :L), " + n(y.year - 8) +
            " + MOD(:H / 7 + :L, 9), 1, :DT, :RT, :KD, :GC, :V, :V, 0, 0, 0, 0, 0, 0, 0);"
            " TOTAL = TOTAL + RT + KD + GC; L = L + 1; END END"
            " ELSE IF (K = 'T') THEN TOTAL = MOD(H, 30000) / 100.00 + 10;"
            " INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, ACIK, VEZNO, SERI, USRNO, TUTAR, MAKNO,"
            " BELGENO, THSTUR, VEZ, IRSNO)"
            " VALUES ('2', :V, :M, :M, :DT, :OT, 'Tahsilat', 1 + MOD(:V, 8), 'A', 1 + MOD(:V * 13, 20), :TOTAL, :V, 0,"
            " :K, 'H', :IRS);"
            " V = V + 1; END END");
        unit.commit();
    }
    for (const char* t : {"THKTHS", "TAHSIL"}) setIndexesActive(c, t, true);

    CollectionYearCounts counts;
    // Counted from the tables, so matching rows that were there before the call are included.
    counts.vouchers = c.scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'").toLongLong();
    counts.normalVouchers = c.scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2' AND THSTUR='N'").toLongLong();
    counts.lines = c.scalar("SELECT COUNT(*) FROM THKTHS WHERE THSFISNO>0").toLongLong();
    return counts;
}

CollectionYearCounts buildCollectionYear(const QString& path, const CollectionYear& year,
                                         const std::function<void(db::Connection&)>& more)
{
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    Shape shape;
    // Payers are drawn from 1..persons, so the registry must hold as many persons as the year
    // expects.
    shape.persons = year.persons;
    Counts counts;
    addPersons(c, shape, counts);
    const CollectionYearCounts made = addCollectionYear(c, year);
    // Runs after the counts are taken, so rows added here are not in the returned figures.
    if (more) more(c);
    c.close();
    return made;
}

} // namespace city
