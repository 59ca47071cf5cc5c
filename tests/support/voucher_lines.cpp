/*
 * Reads one voucher's rows and flattens each into a string, so two readings compare as plain
 * lists.
 */
#include "support/voucher_lines.h"

#include "common/money.h"
#include "platform/db/connection.h"

namespace testing_support {

QStringList accrualVoucherLines(db::Connection& c, qint64 THKFISNO)
{
    QStringList out;
    // Without ORDER BY the database may return unchanged rows in another order, and equal vouchers
    // would compare as different.
    auto q = c.prepare("SELECT HARNO, YHKOD, ILGNO, TUTAR, KDV FROM THKTHS WHERE TUR='2' AND THKFISNO=:T ORDER BY HARNO");
    q.bind("T", THKFISNO).exec();
    // A voucher with no matching rows gives an empty list.
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toString())
                   .arg(q.value(2).toLongLong())
                   .arg(Money::fromVariant(q.value(3)).toPlain(2), Money::fromVariant(q.value(4)).toPlain(2));
    return out;
}

} // namespace testing_support
