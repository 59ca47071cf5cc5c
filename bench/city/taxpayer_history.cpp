/*
 * Gives each registered taxpayer rows in the history tables, then deletes some taxpayers from the
 * registry and, for part of them, the history too. The inserts run inside the engine, one block
 * and one transaction per range of numbers, with the tables' indexes switched off around them.
 * Filling has to come before retiring, because the blocks read the taxpayers and their persons
 * from MUKELLEF. The counts are taken at different stages, so their place in the sequence matters.
 */
#include "city/taxpayer_history.h"

#include "city/city.h"
#include "city/engine_blocks.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace city {

namespace {

constexpr qint64 kChunk = 50000;

const char* const kTables[] = {"TAKSIT", "IPTAL", "TERKIN", "ICRA", "EBEYAN", "EMANET"};
const char* const kOtherTables[] = {"BEYAN", "ESTHK", "SATIS"};

QString block(const HistoryShape& shape, qint64 from, qint64 to)
{
    // One row per table and round for each taxpayer of the range, each under his person.
    return "EXECUTE BLOCK AS DECLARE M INTEGER; DECLARE T INTEGER; DECLARE I INTEGER; DECLARE K INTEGER;"
           " BEGIN K = 0;"
           " FOR SELECT MUKNO, TEKSICNO FROM MUKELLEF WHERE MUKNO >= " + n(from) + " AND MUKNO < " + n(to) +
           " INTO :M, :T DO BEGIN I = 0; WHILE (I < " + n(shape.rowsPerTaxpayer) + ") DO BEGIN"
           " K = :M * 8 + I;"
           " INSERT INTO TAKSIT (TUR, TEKSICNO, MUKNO, TAKFISNO, TAKNO, TUTAR, GEC, THSFISNO, MAKNO, BELGENO)"
           " VALUES ('2', :T, :M, :K, 1, 100, 0, 0, 0, 0);"
           " INSERT INTO IPTAL (TUR, THKFISNO, TEKSICNO, HARNO, MUKNO, THSFISNO, MAKNO)"
           " VALUES ('2', :K, :T, :K, :M, :K, 1);"
           " INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR)"
           " VALUES ('2', :T, :M, :K, DATE '2020-01-01', 'TERKİN', 'T', 50);"
           " INSERT INTO ICRA (TUR, TEKSICNO, MUKNO) VALUES ('2', :T, :M);"
           " INSERT INTO EBEYAN (MUKNO, BHARNO, EMTUR, YIL) VALUES (:M, :K, '1', 2020);"
           " INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR)"
           " VALUES ('2', :T, :K, :M, DATE '2020-01-01', 1, 'E', 'B', 1, 25);" +
           (shape.everyHistoryTable
                ? QStringLiteral(
                      " INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL) VALUES (:M, :K, '1', :K, 2021);"
                      " INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, TUTAR, KDV)"
                      " VALUES ('2', :T, :M, :K, :K, 10, 0);"
                      " INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO)"
                      " VALUES (:K, 'S', :M, 0, '1', :K);"
                      " INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO)"
                      " VALUES (:K + 4, 'S', 0, :M, '1', :K);")
                : QString()) +
           " I = I + 1; END END END";
}

} // namespace

HistoryCounts addTaxpayerHistory(db::Connection& c, const HistoryShape& shape)
{
    const qint64 highest = c.scalar("SELECT MAX(MUKNO) FROM MUKELLEF").toLongLong();
    // The tables switched off here must be the ones switched on after the loop, under the same
    // flag, or some would keep inactive indexes.
    for (const char* t : kTables) setIndexesActive(c, QString::fromLatin1(t), false);
    if (shape.everyHistoryTable)
        for (const char* t : kOtherTables) setIndexesActive(c, QString::fromLatin1(t), false);
    for (qint64 from = 1; from <= highest; from += kChunk) {
        db::Transaction unit(c);
        // The upper end is exclusive, hence highest + 1: with 120,000 as the highest number the
        // last range is 100,001 to 120,001.
        runBlock(c, block(shape, from, std::min(highest + 1, from + kChunk)));
        unit.commit();
    }
    for (const char* t : kTables) setIndexesActive(c, QString::fromLatin1(t), true);
    if (shape.everyHistoryTable)
        for (const char* t : kOtherTables) setIndexesActive(c, QString::fromLatin1(t), true);

    HistoryCounts counts;
    // Counted before any deletion, so it includes rows of numbers that are freed below.
    counts.rowsPerTable = c.scalar("SELECT COUNT(*) FROM TAKSIT").toLongLong();
    if (shape.retiredEvery > 0) {
        const qint64 every = shape.retiredEvery;
        db::Transaction unit(c);
        // The highest number stays, so the retired numbers are gaps below it.
        counts.retired = c.exec("DELETE FROM MUKELLEF WHERE MOD(MUKNO, " + n(every) + ")=0 AND MUKNO<" + n(highest));
        // One retired number in `freedEvery` was given up whole: nothing carries it any more.
        const qint64 freedEvery = std::max(1, shape.freedEvery);
        // With every = 50 and freedEvery = 2 this is MOD(MUKNO, 100) = 50: numbers 50, 150 and 250
        // lose their rows, while 100 and 200 are retired but keep them.
        const QString freed =
            "MOD(MUKNO, " + n(freedEvery * every) + ")=" + n(every) + " AND MUKNO<" + n(highest);
        for (const char* t : {"TAKSIT", "IPTAL", "TERKIN", "ICRA", "EBEYAN", "EMANET", "ZERPA", "BEYAN"})
            c.exec("DELETE FROM " + QString::fromLatin1(t) + " WHERE " + freed);
        // In these tables only rows of TUR '2' are deleted; rows of another TUR under the same
        // number stay.
        for (const char* t : {"THKTHS", "TAHAK", "TAHSIL", "ESTHK"})
            c.exec("DELETE FROM " + QString::fromLatin1(t) + " WHERE TUR='2' AND " + freed);
        // One matching side is enough to delete a sale. A side holding 0 has remainder 0 and so
        // does not match.
        c.exec("DELETE FROM SATIS WHERE MOD(SMUKNO, " + n(freedEvery * every) + ")=" + n(every) + " OR MOD(AMUKNO, " +
               n(freedEvery * every) + ")=" + n(every));
        unit.commit();
        // Runs after the freed rows are gone, so only kept histories count; DISTINCT because
        // several rounds give a number several rows.
        counts.retiredWithHistory = c.scalar("SELECT COUNT(DISTINCT MUKNO) FROM TAKSIT WHERE MOD(MUKNO, " + n(every) +
                                             ")=0 AND MUKNO<" + n(highest))
                                        .toLongLong();
    }
    return counts;
}

} // namespace city
