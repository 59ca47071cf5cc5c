/*
 * Writes one person with a long ledger, partly paid, for reading a single holder's many vouchers.
 * The person, taxpayer and address are committed first, then engine blocks add vouchers in ranges,
 * each range its own transaction. The holder's number serves as both registry and taxpayer number.
 * At the end the generators are brought past the numbers used.
 */
#include "city/ledgers.h"

#include "city/engine_blocks.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace city {

qint64 addHolderLedger(db::Connection& c, const HolderLedger& g)
{
    {
        db::Transaction unit(c);
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO, MESKOD) VALUES (:P, 'G', 'ÇOK', 'FİŞLİ', "
               "'19999999990', 0)",
               {{"P", g.holder}});
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO) VALUES (:P, :P, 'N', 1)", {{"P", g.holder}});
        c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI) VALUES (:P, 'MERKEZ', 'UZUN CADDE', '1')",
               {{"P", g.holder}});
        unit.commit();
    }
    // At least one line per voucher, which also keeps the division below from dividing by zero.
    const int lpv = std::max(1, g.linesPerVoucher);
    // Bounds a transaction by lines rather than vouchers: 30 lines each give 666 vouchers, or
    // 19980 lines. A voucher of more than 20000 lines still gets a range of one.
    const qint64 chunk = std::max<qint64>(1, 20000 / lpv);
    for (qint64 from = 0; from < g.vouchers; from += chunk) {
        const qint64 to = std::min<qint64>(g.vouchers, from + chunk);
        db::Transaction unit(c);
        // Whether a voucher is paid depends on I * 31 modulo 100, which meets each remainder once
        // in 100 vouchers. So paidPercent 30 pays exactly 30 of every full hundred, scattered:
        // indexes 0 and 4 (remainders 0 and 24) but not 1 to 3 (31, 62, 93). All lines of a paid
        // voucher carry the same number, 700000000 + I. Every fourth line adds 18 percent VAT, and
        // TOTAL includes it.
        runBlock(c,
                 "EXECUTE BLOCK AS"
                 " DECLARE I INTEGER; DECLARE V INTEGER; DECLARE L INTEGER; DECLARE HN INTEGER; DECLARE Y INTEGER;"
                 " DECLARE RT NUMERIC(18,2); DECLARE KD NUMERIC(18,2); DECLARE TOTAL NUMERIC(18,2); DECLARE THS INTEGER;"
                 " BEGIN I = " + n(from) + "; WHILE (I < " + n(to) + ") DO BEGIN"
                 " V = " + n(g.firstVoucher) + " + I; Y = " + n(g.firstYear) + " + MOD(:I, " + n(g.years) + ");"
                 " THS = 0; IF (MOD(:I * 31, 100) < " + n(g.paidPercent) + ") THEN THS = 700000000 + I;"
                 " TOTAL = 0; L = 0;"
                 " WHILE (L < " + n(lpv) + ") DO BEGIN"
                 " HN = " + n(g.firstLine) + " + I * " + n(lpv) + " + L;"
                 " RT = MOD(:HN * 37, 90000) / 100.00 + 1; KD = 0; IF (MOD(:L, 4) = 3) THEN KD = ROUND(RT * 0.18, 2);"
                 " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                 " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
                 " VALUES ('2', :V, " + n(g.holder) + ", " + n(g.holder) + ", :HN, '0' || (1 + MOD(:L, 2)), :Y,"
                 " 1 + MOD(:L / 2, 2), CAST(:Y || CASE WHEN MOD(:L / 2, 2) = 0 THEN '-05-31' ELSE '-11-30' END AS DATE),"
                 " :RT, :KD, 0, :THS, :THS, 0, 0, 0, 1, 0, 0, 0);"
                 " TOTAL = TOTAL + RT + KD; L = L + 1; END"
                 " INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO,"
                 " IRSNO, TAKFISNO, YFISNO, BKAYNO, FATNO) VALUES ('2', :V, " + n(g.holder) + ", " + n(g.holder) +
                 ", DATEADD(MOD(:I, 300) DAY TO CAST(:Y || '-01-02' AS DATE)), 'T', 'MEMUR', 'EL TAHAKKUKU', :TOTAL,"
                 " '2', 1, 0, 0, 0, 0, 0);"
                 " I = I + 1; END END");
        unit.commit();
    }
    // Widened before multiplying, so a large ledger does not overflow int.
    const qint64 lines = qint64(g.vouchers) * lpv;
    for (const auto& [generator, last] :
         {std::pair{QStringLiteral("THKFISNO"), g.firstVoucher + g.vouchers},
          std::pair{QStringLiteral("HARNO"), g.firstLine + lines}}) {
        const qint64 current = c.scalar(c.dialect().currentGeneratorValueQuery(generator)).toLongLong();
        // A generator already further on is left alone.
        if (current < last) c.exec(c.dialect().setGeneratorStatement(generator, last));
    }
    return lines;
}

} // namespace city
