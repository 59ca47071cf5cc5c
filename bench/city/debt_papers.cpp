#include "city/debt_papers.h"

#include "platform/db/connection.h"
#include "shell/schema.h"

namespace city {

void buildDebtPaperCity(const db::ConnectionParams& params, const Shape& shape)
{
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
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2006-03-01', 2.5)");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2023-11-16', 4.5)");
    unit.commit();
    c.close();
}

} // namespace city
