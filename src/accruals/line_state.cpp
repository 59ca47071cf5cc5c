#include "accruals/line_state.h"

#include <algorithm>

namespace accruals {

// Due 10 March: at 00:00 on 11 March the limit is exactly 10 March 00:00, so the line is not yet
// overdue; a minute later it is.
bool overdue(const QDate& VTAR, const QDateTime& now)
{
    if (!VTAR.isValid()) return false;
    return QDateTime(VTAR, QTime(0, 0)) < now.addDays(-1);
}

// The tests run in order of precedence and the first match wins, so reordering them changes what a
// screen shows. A line both paid and in instalments reads "Taksit" for Ledger but "Ödendi" for
// VoucherScreen.
QString lineState(const LedgerLine& line, StateVariant variant, const QDateTime& now)
{
    const bool late = overdue(line.VTAR, now);
    switch (variant) {
    case StateVariant::Ledger:
        if (line.ICRANO > 0) return QStringLiteral("İcra");
        if (line.TAKFISNO > 0) return QStringLiteral("Taksit");
        if (line.THSFISNO > 0) return QStringLiteral("Ödendi");
        if (late) return QStringLiteral("V.Geçmiş");
        return {};
    case StateVariant::VoucherScreen:
        if (line.THSFISNO > 0) return QStringLiteral("Ödendi");
        if (late) return QStringLiteral("V.Geçmiş");
        if (line.TAKFISNO > 0) return QStringLiteral("Taksit");
        return {};
    case StateVariant::Detail:
        if (line.THSFISNO >= 1) return QStringLiteral("Öd.");
        if (late) return QStringLiteral("V.G");
        return {};
    case StateVariant::DetailView:
        if (line.TAKFISNO >= 1) return QStringLiteral("Taksit");
        if (line.THSFISNO >= 1) return QStringLiteral("Ödendi");
        if (late) return QStringLiteral("V.Geçmiş");
        return {};
    }
    return {};
}

QString voucherState(const QList<LedgerLine>& lines, const QDateTime& now)
{
    if (lines.isEmpty()) return {};
    // MAKNO and HARNO break ties, so the chosen line does not depend on the order of the list.
    const auto first = std::min_element(lines.begin(), lines.end(), [](const LedgerLine& a, const LedgerLine& b) {
        if (a.paid() != b.paid()) return !a.paid();
        if (a.MAKNO != b.MAKNO) return a.MAKNO < b.MAKNO;
        return a.HARNO < b.HARNO;
    });
    return lineState(*first, StateVariant::Ledger, now);
}

} // namespace accruals
