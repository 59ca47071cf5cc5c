#pragma once

#include "ledger/ledger.h"

#include <QList>
#include <QString>

// Whether a whole accrual voucher may be removed. The frozen-line rule (ledger.h) judges one
// line; a voucher goes only when none of its lines is frozen, and the voucher deletions have
// always asked in their own order and said it in their own words. The accrual voucher deletion
// (the detail and the list layouts) and the year delete of the declaration work screens ask here,
// so both refuse the same vouchers.
namespace ledger {

// In the order asked, the first that holds wins: a collected line, the voucher transferred to
// accounting, a line in an instalment plan, a restructured line, a line under enforcement.
enum class VoucherGuard { None, Collected, Transferred, Instalment, Restructured, Enforcement };

VoucherGuard voucherGuard(const VoucherHeader& header, const QList<LedgerLine>& lines);
// The same without a header (a voucher whose header is gone): its dispatch-list number.
VoucherGuard voucherGuard(qint64 voucherIRSNO, const QList<LedgerLine>& lines);

// The deletion's message of a guard ("DİKKAT! Taksitlendirme Yapılmıştır. Silemezsiniz.."); empty
// for None.
QString voucherGuardMessage(VoucherGuard guard);

} // namespace ledger
