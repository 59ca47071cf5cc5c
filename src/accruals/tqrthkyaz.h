#pragma once

#include "accruals/ledger.h"
#include "accruals/voucher_entry.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QHash>
#include <span>
#include <QList>
#include <QString>

namespace report { struct ListColumn; }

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

// The sheet both voucher prints share (the voucher's "ZERPA TAHAKKUK LİSTESİ" and the
// taxpayer's "ZERPA BORÇ LİSTESİ"): A4 portrait under the standard header with `title`, the
// taxpayer's labels each with its parameter beside it, and one row of `columns` per line. Each
// print adds its column headings and its total.
report::Layout voucherSheet(const report::HeaderInfo& header, const QString& title,
                            std::span<const char* const> labels, std::span<const char* const> params,
                            std::span<const report::ListColumn> columns);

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
