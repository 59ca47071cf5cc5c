#pragma once

#include "platform/db/keyset.h"

#include <QList>
#include <QStringList>

namespace rescheduling {

// The plan list and the restructuring list read their rows a page at a time, as the grid
// scrolls down. A row looked for (a plan just saved, a taxpayer searched) may not be read yet:
// this finds the first row that `matches` among those read, reading page after page (`readPage`,
// which appends to `rows` and sets `complete` after the last page) until it is found or the list
// is complete. Returns its index, or -1.
template <class Row, class Matches, class ReadPage>
int findRowReading(const QList<Row>& rows, const bool& complete, Matches matches, ReadPage readPage)
{
    for (;;) {
        for (int i = 0; i < rows.size(); ++i)
            if (matches(rows[i])) return i;
        if (complete) return -1;
        readPage();
    }
}

// The ORDER BY of a list's keys, every key ascending or every key descending: the order its pages'
// keyset (db::Keyset::row, Greater or Less) goes on in.
inline QString orderByOf(const QList<db::OrderKey>& keys, bool descending = false)
{
    QStringList parts;
    for (const db::OrderKey& k : keys) parts << (descending ? k.expression + QStringLiteral(" DESC") : k.expression);
    return parts.join(QLatin1Char(','));
}

} // namespace rescheduling
