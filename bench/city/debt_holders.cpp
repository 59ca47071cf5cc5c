/*
 * Adds one body holding many taxpayer numbers, then its unpaid vouchers in bulk. The person,
 * address and taxpayer rows are committed first. After that, blocks run by the engine write lines
 * and vouchers in ranges, one transaction per range. Each figure follows from the voucher's index,
 * so equal input gives equal rows. The generators are raised last, from the counts actually
 * written.
 */
#include "city/debt_holders.h"

#include "city/engine_blocks.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <algorithm>

namespace city {

qint64 addPublicBody(db::Connection& c, const PublicBody& b)
{
    {
        // The braces end this unit before the loop below opens its own on the same connection.
        db::Transaction unit(c);
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM, MESKOD) VALUES (:P, 'K', 'KARAYOLLARI BÖLGE MÜDÜRLÜĞÜ', 0)",
               {{"P", b.registry}});
        c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI) VALUES (:P, 'MERKEZ', 'İSTASYON CADDESİ', '1')",
               {{"P", b.registry}});
        for (int t = 0; t < b.taxpayers; ++t)
            c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO) VALUES (:M, :P, 'N', 1)",
                   {{"M", b.firstTaxpayer + t}, {"P", b.registry}});
        unit.commit();
    }
    const int lpv = 4;
    // Rounds up to whole vouchers: 20001 lines asked give 5001 vouchers and 20004 lines, which is
    // why the return value is recomputed from the vouchers.
    const qint64 vouchers = (b.lines + lpv - 1) / lpv;
    const qint64 chunk = 5000;
    for (qint64 from = 0; from < vouchers; from += chunk) {
        const qint64 to = std::min(vouchers, from + chunk);
        db::Transaction unit(c);
        runBlock(c,
                 "EXECUTE BLOCK AS"
                 " DECLARE I INTEGER; DECLARE V INTEGER; DECLARE L INTEGER; DECLARE HN INTEGER; DECLARE Y INTEGER;"
                 " DECLARE M INTEGER; DECLARE RT NUMERIC(18,2); DECLARE TOTAL NUMERIC(18,2);"
                 " BEGIN I = " + n(from) + "; WHILE (I < " + n(to) + ") DO BEGIN"
                 " V = " + n(b.firstVoucher) + " + I; Y = " + n(b.firstYear) + " + MOD(:I, " + n(b.years) + ");"
                 " M = " + n(b.firstTaxpayer) + " + MOD(:I, " + n(b.taxpayers) + ");"
                 " TOTAL = 0; L = 0;"
                 " WHILE (L < " + n(lpv) + ") DO BEGIN"
                 " HN = " + n(b.firstLine) + " + I * " + n(lpv) + " + L;"
                 " RT = MOD(:HN * 37, 90000) / 100.00 + 1;"
                 " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                 " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO)"
                 " VALUES ('2', :V, " + n(b.registry) + ", :M, :HN, '0' || (1 + MOD(:L, 2)), :Y,"
                 " 1 + MOD(:L / 2, 2), CAST(:Y || CASE WHEN MOD(:L / 2, 2) = 0 THEN '-05-31' ELSE '-11-30' END AS DATE),"
                 " :RT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);"
                 " TOTAL = TOTAL + RT; L = L + 1; END"
                 " INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO,"
                 " IRSNO, TAKFISNO, YFISNO, BKAYNO, FATNO) VALUES ('2', :V, " + n(b.registry) + ", :M,"
                 " DATEADD(MOD(:I, 300) DAY TO CAST(:Y || '-01-02' AS DATE)), 'T', 'MEMUR', 'EMLAK VERGİSİ', :TOTAL,"
                 " '1', 1, 0, 0, 0, 0, 0);"
                 " I = I + 1; END END");
        unit.commit();
    }
    const qint64 lines = vouchers * lpv;
    for (const auto& [generator, last] : {std::pair{QStringLiteral("THKFISNO"), b.firstVoucher + vouchers},
                                          std::pair{QStringLiteral("HARNO"), b.firstLine + lines}}) {
        // Raises a generator only when it is behind, so numbers already handed out by a larger
        // ledger are not issued again.
        const qint64 current = c.scalar(c.dialect().currentGeneratorValueQuery(generator)).toLongLong();
        if (current < last) c.exec(c.dialect().setGeneratorStatement(generator, last));
    }
    return lines;
}

} // namespace city
