/*
 * Turns ledger lines into picked rows, with one prepared query run once per line number;
 * pickedLines then replaces the number and the charge that pickedRowOf set.
 */
#include "city/picked_lines.h"

#include "platform/db/connection.h"

#include <cstdlib>

namespace city {

collections::PickedRow pickedRowOf(db::Query& q)
{
    // The value indexes follow the order of kPickedColumns; change both together.
    collections::PickedRow r;
    r.HARNO = q.value(0).toLongLong();
    r.KAYNO = int(r.HARNO);
    r.THKFISNO = q.value(1).toLongLong();
    r.VTAR = q.value(2).toDate();
    r.YIL = q.value(3).toString();
    r.DONEM = q.value(4).toInt();
    r.YHKOD = q.value(5).toString();
    r.TUTAR = Money::fromVariant(q.value(6));
    r.KDV = Money::fromVariant(q.value(7));
    r.GEC = Money::fromVariant(q.value(8));
    return r;
}

QList<collections::PickedRow> pickedLines(db::Connection& c, qint64 firstHARNO, int count)
{
    QList<collections::PickedRow> rows;
    auto q = c.prepare(QStringLiteral("SELECT %1 FROM THKTHS WHERE HARNO=:H").arg(QLatin1String(kPickedColumns)));
    for (qint64 h = firstHARNO; h < firstHARNO + count; ++h) {
        q.bind("H", h).exec();
        if (!q.next()) std::abort();
        collections::PickedRow r = pickedRowOf(q);
        // The row is not in the list yet, so the first one gets 0 + 1.
        r.KAYNO = int(rows.size() + 1);
        r.GEC = Money::fromUnits(12500);
        rows << r;
    }
    return rows;
}

} // namespace city
