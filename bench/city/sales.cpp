/*
 * Writes sale vouchers into SATIS inside the engine, one EXECUTE BLOCK and one transaction per
 * chunk, with the table's indexes off until the last chunk is in. Kind, date, parties and property
 * all follow from the voucher number, so the same shape gives the same rows.
 */
#include "city/sales.h"

#include "city/city.h"
#include "city/engine_blocks.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace city {

namespace {

constexpr qint64 kChunk = 50000;

// Remainders of S choose the form. When K is 0 the buyer is 0 and there is one row. Voucher 10
// gets a second row for property P + 1 as kind '2'; voucher 11 gets one for P + 1 with the next
// taxpayer as buyer, the last wrapping round to 1.
QString salesBlock(const SalesShape& s, qint64 from, qint64 to)
{
    const QString taxpayers = n(std::max(1, s.taxpayers));
    return "EXECUTE BLOCK AS"
           " DECLARE S BIGINT; DECLARE K INTEGER; DECLARE R INTEGER; DECLARE IT VARCHAR(1); DECLARE D DATE;"
           " DECLARE SM INTEGER; DECLARE AM INTEGER; DECLARE P INTEGER;"
           " BEGIN S = " + n(from) + "; WHILE (S < " + n(to) + ") DO BEGIN"
           " D = DATEADD(CAST(MOD(S * 7919, " + n(std::max(1, s.years) * 365) + ") AS INTEGER) DAY TO DATE '" +
           n(s.firstYear) + "-01-01');"
           " K = MOD(S, 20); R = MOD(S, 10);"
           " IT = CASE K WHEN 0 THEN 'Y' WHEN 1 THEN 'H' WHEN 2 THEN 'V' WHEN 3 THEN 'D' ELSE 'S' END;"
           " SM = MOD(S * 2654435761, " + taxpayers + ") + 1;"
           " AM = CASE WHEN K = 0 THEN 0 ELSE MOD(S * 40503, " + taxpayers + ") + 1 END;"
           " P = MOD(S * 104729, " + n(std::max<qint64>(1, s.properties)) + ") + 1;"
           " INSERT INTO SATIS (SATFISNO, ISTUR, YEVNO, ISLTAR, SMUKNO, AMUKNO, ACIK, EMTUR, EMHARNO)"
           " VALUES (:S, :IT, 'Y' || :S, :D, :SM, :AM, 'TAM SATIŞ', '1', :P);"
           " IF (R = 0 AND K <> 0) THEN"
           " INSERT INTO SATIS (SATFISNO, ISTUR, YEVNO, ISLTAR, SMUKNO, AMUKNO, ACIK, EMTUR, EMHARNO)"
           " VALUES (:S, :IT, 'Y' || :S, :D, :SM, :AM, 'TAM SATIŞ', '2', :P + 1);"
           " IF (R = 1 AND K <> 0) THEN"
           " INSERT INTO SATIS (SATFISNO, ISTUR, YEVNO, ISLTAR, SMUKNO, AMUKNO, ACIK, EMTUR, EMHARNO)"
           " VALUES (:S, :IT, 'Y' || :S, :D, :SM, MOD(:AM, " + taxpayers + ") + 1, 'HİSSELİ SATIŞ', '1', :P + 1);"
           " S = S + 1; END END";
}

} // namespace

qint64 addSales(db::Connection& c, const SalesShape& shape)
{
    setIndexesActive(c, "SATIS", false);
    for (qint64 from = 1; from <= shape.sales; from += kChunk) {
        db::Transaction unit(c);
        runBlock(c, salesBlock(shape, from, std::min(shape.sales + 1, from + kChunk)));
        unit.commit();
    }
    setIndexesActive(c, "SATIS", true);
    // Counts rows, not vouchers: in every 20 vouchers those with K = 1, 10 and 11 have two rows,
    // so 1000 sales make 1150 rows.
    return c.scalar("SELECT COUNT(*) FROM SATIS").toLongLong();
}

} // namespace city
