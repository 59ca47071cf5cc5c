/*
 * Reduces the stored declarations to one row per taxpayer, year and voucher, turns each row into
 * the key a delete is given, and lets the chain's draw pick one.
 */
#include "plans/declared_groups.h"

#include "platform/db/connection.h"

namespace chain_plans {

std::optional<declaration_screens::YearGroupToDelete> drawYearGroup(db::Connection& c,
                                                                   testing_support::chains::Draw& d)
{
    QList<declaration_screens::YearGroupToDelete> groups;
    // COALESCE puts rows without a voucher into group 0. The fixed order keeps a repeated draw on
    // the same group.
    auto q = c.prepare("SELECT B.MUKNO, B.YIL, COALESCE(B.THKFISNO,0), MIN(B.EMHARNO), MIN(M.TEKSICNO) FROM BEYAN B"
                       " LEFT JOIN MUKELLEF M ON M.MUKNO=B.MUKNO GROUP BY B.MUKNO, B.YIL, COALESCE(B.THKFISNO,0)"
                       " ORDER BY 1, 2, 3");
    q.exec();
    while (q.next()) {
        declaration_screens::YearGroupToDelete g;
        g.MUKNO = q.value(0).toLongLong();
        g.YIL = q.value(1).toInt();
        g.THKFISNO = q.value(2).toLongLong();
        g.EMHARNO = q.value(3).toLongLong();
        g.TEKSICNO = q.value(4).toLongLong();
        groups << g;
    }
    if (groups.isEmpty()) return std::nullopt;
    return d.pick(groups);
}

} // namespace chain_plans
