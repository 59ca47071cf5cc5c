#pragma once

#include "debts/remaining_debts.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"

#include <QDate>
#include <QString>

namespace debts {

struct DebtSummaryReportHeads {
    QString institution;   // KURUM
    QDate printDate;
    QString personText;    // QRGTUR
    QString yearsText;     // QRYIL
    QString periodText;    // QRDON
    QString totalText;     // QRTHK: the screen's total as shown ("0" under an amount range)
    QString user;          // LUSRACK
};

// "ZERPA BORÇ  İCMALİ": the summary by account, one line per account and the screen's total.
// A4 portrait, printed also when empty.
class TQRBORCICM1 {
public:
    explicit TQRBORCICM1(const DebtSummaryReportHeads& heads);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<DebtSummaryRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA BORÇ  İCMALİ"); }

private:
    report::Layout layout_;
};

} // namespace debts
