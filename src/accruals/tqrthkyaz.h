#pragma once

#include "accruals/ledger.h"
#include "accruals/voucher_entry.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QHash>
#include <QList>
#include <QString>

namespace accruals {

// What the voucher print shows: the taxpayer and voucher as on the screen, its lines and the
// voucher total as the screen shows it.
struct VoucherPrint {
    TaxpayerPanel panel;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QList<LedgerLine> lines;
    QHash<QString, QString> accountNames;   // YHKOD -> YHADI
    Money total;
};

// "ZERPA TAHAKKUK LİSTESİ": one voucher with its lines. The standard header (institution, user,
// logo), the taxpayer and voucher labels, one row per line ("YHKOD", "YHADI", "VTAR", "DONEM",
// "TUTAR") and the summary "TOPLAM" (item "QRTOPLAM") with the voucher total.
class TQRTHKYAZ {
public:
    explicit TQRTHKYAZ(const report::HeaderInfo& header);
    report::PageModel render(const VoucherPrint& voucher) const;
    static QString title() { return QStringLiteral("ZERPA TAHAKKUK LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace accruals
