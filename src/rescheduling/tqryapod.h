#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/restructuring_calc.h"

namespace rescheduling {

// What the payment state prints about its restructuring, as the screen shows it.
struct PaymentStateHead {
    QString TUR = QStringLiteral("2");
    QString STKAN;          // law number + " S.K. ÖDEME LİSTESİ"
    qint64 MUKNO = 0;
    QString BILGI;
    QDate TARIH;
    QString DUZ;
    QString STTOPLAM, STODEN, STKALAN;
    bool noteShown = false;
    QString userFullName;
};

inline const QString kLateNote = QStringLiteral("Not:Ödemeler Zamanında Yapılmamıştır.");

// The payment state of a restructuring: one line per instalment and payment date, the totals
// as the screen shows them, the note only when the screen shows it.
class TQRYAPOD {
public:
    TQRYAPOD(const report::HeaderInfo& header, const PaymentStateHead& head);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<RestructuringPaymentRow>& rows) const;
    static QString title(const QString& TUR, const QString& STKAN);

private:
    report::Layout layout_;
};

} // namespace rescheduling
