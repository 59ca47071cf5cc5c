#pragma once

#include "accruals/ledger.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace accruals {

// The state word of a ledger line. The ledger's own order (enforcement, instalment, paid,
// overdue) is what the voucher lists show; the voucher screen and the two detail screens show
// fewer states with their own precedence.
enum class StateVariant {
    Ledger,        // "İcra", "Taksit", "Ödendi", "V.Geçmiş", empty
    VoucherScreen, // TFRMTAHAK: "Ödendi" over "Taksit"; "V.Geçmiş" only unpaid; no enforcement
    Detail,        // TFRMTHKDET: "Öd." paid, "V.G" overdue
    DetailView,    // TFRMTHKDET1: "Taksit", "Ödendi", "V.Geçmiş"
};

// Overdue from the day after the due date on: the due date is earlier than `now` less one day.
// A line without a due date is never overdue.
bool overdue(const QDate& VTAR, const QDateTime& now);

// The one evaluator every screen asks; `now` is passed in, never read here.
QString lineState(const LedgerLine& line, StateVariant variant, const QDateTime& now);

// The state a voucher list shows for a whole voucher: the ledger state of the line that comes
// first with unpaid lines before paid ones, then by receipt number and line number, so
// "Ödendi" means that no line is left unpaid. Empty for a voucher without lines.
QString voucherState(const QList<LedgerLine>& lines, const QDateTime& now);

} // namespace accruals
