#pragma once

#include "platform/db/held_snapshot.h"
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

// The plan list and the restructuring list read their count of rows, their pages and the places
// they look up from one snapshot (db::HeldSnapshot) taken when they are queried and held until the
// next query or the window's closing. `query` starts it on the desk's database: a first page that
// fails lets the snapshot go and leaves the list complete (empty; it reads nothing further until
// queried anew), and the failure goes on to the window's error path.
template <class Read>
void queryInSnapshot(db::HeldSnapshot& snapshot, db::Connection& desk, bool& complete, Read readFirstPage)
{
    complete = false;
    try {
        snapshot.take(desk);
        readFirstPage();
    } catch (...) {
        snapshot.release();
        complete = true;
        throw;
    }
}

// A later page, read from the snapshot while one is held: `read` gets its connection. A page that
// fails (the server ended the snapshot's attachment) lets it go and the list reads nothing more
// until it is queried anew; the rows shown stay, and the command or scroll that asked says why.
template <class Read>
void readFromSnapshot(db::HeldSnapshot& snapshot, bool& complete, Read read)
{
    if (complete) return;
    db::Connection* connection = snapshot.connection();
    if (!connection) {
        // Let go (the window closed): nothing more is read until the list is queried anew.
        complete = true;
        return;
    }
    try {
        read(*connection);
    } catch (...) {
        snapshot.release();
        complete = true;
        throw;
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
