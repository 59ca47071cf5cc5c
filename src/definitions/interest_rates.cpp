/*
 * Describes the rate table to the reference grids: two fields, the order by date, and a check that
 * compares dates only among the rows held in memory.
 */
#include "definitions/interest_rates.h"

#include <QDate>

namespace definitions {

ReferenceTable interestRatesTable()
{
    ReferenceTable t;
    t.table = "FAIZ";
    t.fields << makeField("TAR", QStringLiteral("Başlangıç Tarihi"), FieldKind::Date);
    t.fields << makeField("ORAN", QStringLiteral("Faiz Oranı(%)"), FieldKind::Rate);
    t.orderBy = "TAR";
    t.beforePost = [](db::Connection&, const ReferenceRows& rows, const RowValues& row, bool) {
        if (row[0].isNull() || row[1].isNull()) return PostCheck::silent();
        // The row being posted is itself among the rows, so the current one is skipped.
        for (int r = 0; r < rows.size(); ++r)
            if (r != rows.current() && rows.row(r)[0].toDate() == row[0].toDate())
                return PostCheck::warn(kDuplicateRateDateMessage);
        return PostCheck::pass();
    };
    return t;
}

} // namespace definitions
