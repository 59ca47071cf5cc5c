#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/instalment_list.h"

#include <QList>
#include <QString>

namespace rescheduling {

// What the payment table prints about its plan, as the payment state screen shows it.
struct PaymentTableHead {
    QString TUR = QStringLiteral("2");
    qint64 MUKNO = 0;
    QString BILGI;
    QDate TARIH;
    qint64 TAKFISNO = 0;
    QString borcToplami;     // the three labels' texts
    QString odenenTaksit;
    QString kalanTaksit;
    QString userFullName;    // "User:"
};

// The payment table of one plan: A4 portrait, the standard header, the plan's fields, one line
// per instalment, due date and payment date, "TOPLAM" with the sums and "User:" with the user.
class TQRTAKYAZ {
public:
    TQRTAKYAZ(const report::HeaderInfo& header, const PaymentTableHead& head);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<PaymentStateRow>& rows) const;
    // "ZERPA TAKSİT LİSTESİ" for property tax.
    static QString title(const QString& TUR);

private:
    report::Layout layout_;
};

} // namespace rescheduling
