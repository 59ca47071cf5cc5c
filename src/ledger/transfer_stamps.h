#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

// The dispatch-list number (IRSNO) on the ledger's vouchers: the mark that a voucher went to
// accounting in a dispatch list. A stamped voucher is never stamped again, and its lines are
// frozen (ledger.h, LineGuard::Transferred). The transfer stamps first, in the unit that writes
// its dispatch-list row and its pending record, and takes the stamps off again when its
// accounting voucher did not get written (at once, or later by the recovery of a dead transfer).
// These run inside the caller's unit and return the vouchers they changed: the caller compares
// that with what it read in the same unit and undoes its unit on a difference.
namespace ledger {

enum class StampedVouchers {
    Accrual,     // TAHAK
    Collection,  // TAHSIL
};
QString stampedTable(StampedVouchers vouchers);

// A voucher not sent yet: no dispatch-list number (IRSNO empty or 0), on `alias` (empty for the
// bare table). The same text in the caller's read and in the stamp picks the same vouchers.
QString unstampedVoucherSql(const QString& alias = {});

// The vouchers a dispatch list covers, as its caller selects them.
struct VoucherSelection {
    QString alias;      // how `condition` names the voucher table; empty: by its own name
    QString condition;  // further terms, each led by " AND "; empty: every voucher not sent yet
    QList<QPair<QString, QVariant>> params;  // the values `condition` binds (never IRSNO)
};

// The statement stampVouchers runs (told to the accrual lists' statement log).
QString stampStatement(StampedVouchers vouchers, const VoucherSelection& selection);
// Stamps IRSNO on the selected vouchers that are not sent yet; a voucher that went out in a
// dispatch list keeps its number. Returns the vouchers stamped.
int stampVouchers(db::Connection& connection, StampedVouchers vouchers, const VoucherSelection& selection,
                  qint64 IRSNO);

// Takes the stamps of the dispatch lists `IRSNOs` off again: their vouchers are not sent any
// more. The numbers go in batches of 500 per statement. Returns the vouchers reopened.
int removeStamps(db::Connection& connection, StampedVouchers vouchers, const QList<qint64>& IRSNOs);

} // namespace ledger
