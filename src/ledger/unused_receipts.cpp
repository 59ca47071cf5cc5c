/*
 * Keeps the MAKBOS rows of receipt numbers that no voucher carries: it adds one number, removes
 * one, or fills a whole range the generator skipped. Nothing here opens or commits a transaction,
 * so the rows stand or fall with the caller's unit.
 */
#include "ledger/unused_receipts.h"

#include "platform/db/connection.h"

#include <QSet>

namespace ledger {

void recordUnusedReceipt(db::Connection& c, const UnusedReceipt& u, const QDateTime& now)
{
    // A default UnusedReceipt has MAKNO 0, so a caller without a number leaves no row.
    if (u.MAKNO <= 0) return;
    // A number recorded once keeps its first record: the screen's close after a stopped save
    // records the number the stop already recorded.
    if (c.scalar("SELECT COUNT(*) FROM MAKBOS WHERE MAKNO=:N", {{"N", u.MAKNO}}).toInt() > 0) return;
    c.exec("INSERT INTO MAKBOS (MAKNO, MUKNO, VEZNO, USRNO, KAYTAR, NEDEN) VALUES (:N, :M, :V, :U, :T, :W)",
           {{"N", u.MAKNO}, {"M", u.MUKNO}, {"V", u.VEZNO}, {"U", u.USRNO}, {"T", now}, {"W", u.why.left(40)}});
}

void dropUnusedReceipt(db::Connection& c, qint64 MAKNO)
{
    if (MAKNO > 0) c.exec("DELETE FROM MAKBOS WHERE MAKNO=:N", {{"N", MAKNO}});
}

qint64 recordPassedReceipts(db::Connection& c, qint64 after, qint64 upTo, const QString& why, const QDateTime& now)
{
    // An empty or backward range (after 100, upTo 100) ends here before a query runs.
    if (upTo <= after) return 0;
    const auto numbers = [&](const char* sql) {
        QSet<qint64> out;
        auto q = c.prepare(QString::fromLatin1(sql));
        q.bind("A", after).bind("U", upTo).exec();
        while (q.next()) out.insert(q.value(0).toLongLong());
        return out;
    };
    // Every revenue type's vouchers: the numbers are the office's stationery.
    const QSet<qint64> onVouchers = numbers("SELECT MAKNO FROM TAHSIL WHERE MAKNO>:A AND MAKNO<=:U");
    const QSet<qint64> recorded = numbers("SELECT MAKNO FROM MAKBOS WHERE MAKNO>:A AND MAKNO<=:U");
    // Prepared once and bound again for each number; the taxpayer, desk and user are 0 because
    // nobody drew these numbers.
    db::Query insert(c, "INSERT INTO MAKBOS (MAKNO, MUKNO, VEZNO, USRNO, KAYTAR, NEDEN) VALUES (:N, 0, 0, 0, :T, :W)");
    qint64 made = 0;
    // With after 100 and upTo 104, 101 on a voucher and 103 already recorded, this inserts 102 and
    // 104 and returns 2.
    for (qint64 n = after + 1; n <= upTo; ++n) {
        if (onVouchers.contains(n) || recorded.contains(n)) continue;
        insert.bind("N", n).bind("T", now).bind("W", why.left(40)).exec();
        ++made;
    }
    return made;
}

} // namespace ledger
