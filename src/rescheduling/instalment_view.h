#pragma once

#include "rescheduling/instalment_plan.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace rescheduling {

// A saved plan shown again (the instalment screen's view): its voucher, its instalments read
// from the ledger, and the lines it replaced rebuilt from the archive with their charges as of
// now and a deferral at TECFAIZ per thousand, without the charges.
struct PlanView {
    bool found = false;
    QDate TARIH;              // "Fiş Tarihi"
    QString DUZ;              // "Düzenleyen"
    QDate firstDate;          // "İlk Taksit Tarihi": the earliest due date
    int count = 0;            // "Taksit Sayısı": the highest instalment number
    QList<PlanRow> rows;      // one per instalment number and due date; TUTAR the principal part
    QList<GatheredLine> lines;
    QList<AccountRow> accounts;
    Money deferralRate;
};

// TANIM.TECFAIZ / 1000, held at four decimals (an exact half to the even ten-thousandth).
Money viewDeferralRate(db::Connection& connection);

PlanView loadPlanView(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                      qint64 TAKFISNO, const ChargeContext& context);

} // namespace rescheduling
