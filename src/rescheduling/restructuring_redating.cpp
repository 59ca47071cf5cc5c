/*
 * Gives the instalments of the type "2" restructurings dated inside a fixed window new month-end
 * due dates, as one transaction. The vouchers are read into memory first; then each one's distinct
 * instalment numbers are paired with month ends by position and handed to the ledger's redater. A
 * progress call that returns false rolls back the whole run.
 */
#include "rescheduling/restructuring_redating.h"

#include "ledger/schedules.h"
#include "platform/db/connection.h"

#include <QVariant>
#include <optional>

namespace rescheduling {

QDate redatedDueDate(int index)
{
    // Index 2 gives 1 September 2023 and so 30.09.2023; index 7 crosses the year and ends on
    // 29.02.2024, since the day comes from the month itself.
    const QDate month = QDate(kRedatingFirstDue.year(), kRedatingFirstDue.month(), 1).addMonths(index);
    return QDate(month.year(), month.month(), month.daysInMonth());
}

RedatingOutcome redate7440Instalments(db::Connection& connection, const RedatingHooks& hooks)
{
    struct Voucher {
        qint64 TEKSICNO;
        qint64 MUKNO;
        qint64 YFISNO;
    };
    const QString TUR = QStringLiteral("2");
    RedatingOutcome outcome;
    db::Transaction unit(connection);
    QList<Voucher> vouchers;
    {
        db::Query q(connection, "SELECT T.TEKSICNO,T.MUKNO,T.YFISNO FROM TAHAK T WHERE T.YFISNO>0 AND T.TUR=:TT AND "
                                "T.TARIH BETWEEN :TR1 AND :TR2 ORDER BY T.YFISNO,T.THKFISNO");
        q.bind({{"TT", TUR}, {"TR1", kRedatingFrom}, {"TR2", kRedatingTo}}).exec();
        while (q.next()) vouchers.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    // The instalment numbers in order: the n-th number gets the n-th month end, however many
    // lines (accounts, years) it has.
    db::Query numbers(connection, "SELECT DISTINCT YTAKNO FROM THKTHS WHERE YFISNO=:YFN AND TEKSICNO=:TSN AND "
                                  "MUKNO=:MN AND TUR=:TT ORDER BY YTAKNO");
    ledger::InstalmentRedater redater(connection);
    const int total = vouchers.size();
    int done = 0;
    for (const Voucher& v : vouchers) {
        numbers.bind({{"YFN", v.YFISNO}, {"TSN", v.TEKSICNO}, {"MN", v.MUKNO}, {"TT", TUR}}).exec();
        QList<ledger::InstalmentDate> instalments;
        while (numbers.next()) {
            const QVariant YTAKNO = numbers.value(0);
            // The list size before the append is the number's position: numbers 1 and 3 get
            // 31.07.2023 and 31.08.2023. A null number stays null and still uses up a month.
            instalments.append({YTAKNO.isNull() ? std::nullopt : std::optional<qint64>(YTAKNO.toLongLong()),
                                redatedDueDate(int(instalments.size()))});
        }
        outcome.result.lines +=
            redater.redate(TUR, v.TEKSICNO, v.MUKNO, v.YFISNO, instalments);
        outcome.result.instalments += instalments.size();
        ++outcome.result.restructurings;
        ++done;
        if (hooks.afterEach) hooks.afterEach(done);
        // A stop is honoured even after the last voucher, because the commit comes after the loop.
        if (hooks.progress && !hooks.progress(done, total)) {
            unit.rollback();
            outcome.stopped = true;
            outcome.result = {};
            return outcome;
        }
    }
    unit.commit();
    return outcome;
}

} // namespace rescheduling
