#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/restructuring_calc.h"

#include <QList>
#include <QString>

namespace rescheduling {

// What the restructuring screen's printouts take from it, as it shows it at that moment.
struct RestructuringPrintHead {
    QString TUR = QStringLiteral("2");
    QString lawNo;
    QDate cutOffDate;
    QString STABNO, STBILGI, STMAH, STCAD, STAPT, STKD, STTCK;
    QString ETAR, EDUZ;
    QString optionItem;     // "24 Eşit Taksit"
    int option = kCashOption;
    bool cash = true;
    QString STKAT, STYAPTUT, STTAKTUT;
    WorkingTotals totals;
    QString userFullName;   // "Kull:" / "User:"
    QString institution;
    QDate today;
};

// The detail list of a restructuring ("F7-Fiş Yazdır"): one line per working row, "Genel
// Toplam", the option and its amounts (left empty for cash), issuer and user.
class TQRYAPLST {
public:
    TQRYAPLST(const report::HeaderInfo& header, const RestructuringPrintHead& head);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<WorkingRow>& rows) const;
    static QString title(const QString& TUR, const QString& lawNo);

private:
    report::Layout layout_;
    bool cash_ = true;
};

} // namespace rescheduling
