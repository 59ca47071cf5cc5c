#include "ledger/transfer_stamps.h"

#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace ledger {

QString stampedTable(StampedVouchers vouchers)
{
    switch (vouchers) {
    case StampedVouchers::Accrual: return QStringLiteral("TAHAK");
    case StampedVouchers::Collection: return QStringLiteral("TAHSIL");
    }
    throw std::invalid_argument("unknown voucher table");
}

QString unstampedVoucherSql(const QString& alias)
{
    const QString column = alias.isEmpty() ? QStringLiteral("IRSNO") : alias + QStringLiteral(".IRSNO");
    return "(" + column + " IS NULL OR " + column + "=0)";
}

QString stampStatement(StampedVouchers vouchers, const VoucherSelection& selection)
{
    QString table = stampedTable(vouchers);
    if (!selection.alias.isEmpty()) table += ' ' + selection.alias;
    return "UPDATE " + table + " SET IRSNO=:IRSNO WHERE " + unstampedVoucherSql(selection.alias) + selection.condition;
}

int stampVouchers(db::Connection& connection, StampedVouchers vouchers, const VoucherSelection& selection,
                  qint64 IRSNO)
{
    auto q = connection.prepare(stampStatement(vouchers, selection));
    q.bind(QStringLiteral("IRSNO"), IRSNO);
    q.bind(selection.params);
    q.exec();
    return q.rowsAffected();
}

int removeStamps(db::Connection& connection, StampedVouchers vouchers, const QList<qint64>& IRSNOs)
{
    constexpr qsizetype kBatch = 500;
    int reopened = 0;
    for (qsizetype from = 0; from < IRSNOs.size(); from += kBatch) {
        QStringList names;
        db::Params params;
        for (qsizetype i = from; i < std::min(IRSNOs.size(), from + kBatch); ++i) {
            names << QStringLiteral(":N%1").arg(i - from);
            params.append({QStringLiteral("N%1").arg(i - from), IRSNOs[i]});
        }
        reopened += connection.exec("UPDATE " + stampedTable(vouchers) + " SET IRSNO=NULL WHERE IRSNO IN (" +
                                        names.join(',') + ")",
                                    params);
    }
    return reopened;
}

} // namespace ledger
