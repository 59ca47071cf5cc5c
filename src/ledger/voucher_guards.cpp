/*
 * Judges whether an accrual voucher may be deleted, from its dispatch-list number and its lines,
 * and words the refusal. Both overloads end in one chain of tests, so a voucher gets the same
 * answer with or without its header.
 */
#include "ledger/voucher_guards.h"

#include <algorithm>

namespace ledger {

VoucherGuard voucherGuard(const VoucherHeader& header, const QList<LedgerLine>& lines)
{
    return voucherGuard(header.IRSNO, lines);
}

VoucherGuard voucherGuard(qint64 voucherIRSNO, const QList<LedgerLine>& lines)
{
    const auto any = [&](auto test) { return std::any_of(lines.begin(), lines.end(), test); };
    // The order decides the message: a voucher with IRSNO 12 and one collected line gives
    // Collected, not Transferred. With no lines, only Transferred or None can result.
    if (any([](const LedgerLine& l) { return l.THSFISNO > 0; })) return VoucherGuard::Collected;
    if (voucherIRSNO > 0) return VoucherGuard::Transferred;
    if (any([](const LedgerLine& l) { return l.TAKFISNO > 0; })) return VoucherGuard::Instalment;
    if (any([](const LedgerLine& l) { return l.YFISNO > 0; })) return VoucherGuard::Restructured;
    if (any([](const LedgerLine& l) { return l.ICRANO > 0; })) return VoucherGuard::Enforcement;
    return VoucherGuard::None;
}

QString voucherGuardMessage(VoucherGuard guard)
{
    switch (guard) {
    case VoucherGuard::None: return {};
    case VoucherGuard::Collected: return QStringLiteral("DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
    case VoucherGuard::Transferred: return QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz..");
    case VoucherGuard::Instalment: return QStringLiteral("DİKKAT! Taksitlendirme Yapılmıştır. Silemezsiniz..");
    // These two cases take the single line's deletion message, so voucher and line refuse in the
    // same words.
    case VoucherGuard::Restructured: return lineGuardMessage(LineGuard::Restructured, LineAction::Delete);
    case VoucherGuard::Enforcement: return lineGuardMessage(LineGuard::Enforcement, LineAction::Delete);
    }
    return {};
}

} // namespace ledger
