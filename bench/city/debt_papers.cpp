/*
 * Builds a working-year database holding streets, persons and a ledger but no properties, or hands
 * back the parameters of one that already exists. The revenue accounts and rates go in last, in a
 * unit of their own.
 */
#include "city/debt_papers.h"

#include "platform/db/connection.h"
#include "office/schema.h"

#include <QElapsedTimer>

#include <cstdio>

namespace city {

void buildDebtPaperCity(const db::ConnectionParams& params, const Shape& shape)
{
    // The database has to exist before the connection below can open it; the same Counts then
    // passes through all three fill steps.
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    Counts counts;
    addStreets(c, shape, counts);
    addPersons(c, shape, counts);
    addLedger(c, shape, counts);
    db::Transaction unit(c);
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'E', 20, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '03', 'ÇEVRE VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '04', 'HARÇ', 'H', 0, 'H')");
    // Two rates with different start dates, so a debt running across 2023-11-16 meets both.
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2006-03-01', 2.5)");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2023-11-16', 4.5)");
    unit.commit();
    c.close();
}

db::ConnectionParams debtPaperCity(const BenchFile& file, qint64 lines, int taxpayers, int paidPercent)
{
    db::ConnectionParams params;
    params.database = file.path();
    // A reused file returns here, before any building or printing; lines, taxpayers and
    // paidPercent then have no effect.
    if (file.reused()) return params;
    QElapsedTimer building;
    building.start();
    Shape shape;
    shape.persons = taxpayers;
    shape.properties = 0;
    shape.ledgerLines = lines;
    shape.paidPercent = paidPercent;
    buildDebtPaperCity(params, shape);
    std::printf("city: %lld ledger lines, %d taxpayers (built in %.1f s)\n", static_cast<long long>(lines), taxpayers,
                building.elapsed() / 1000.0);
    return params;
}

} // namespace city
