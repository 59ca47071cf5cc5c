#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "shell/report_kit.h"

#include <QList>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declaration_screens {

// The taxpayer's property-tax vouchers by date, each "Ödendi" when one of its lines is paid.
QList<shell::TaxpayerAccrualListForm::Row> taxpayerAccrualRows(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO);

// "ZERPA TAHAKKUK LİSTESİ": the standard header with the taxpayer's number, name and address, one
// line per voucher (date, number, description, amount, "Ödendi"), and on every page the totals of
// accrued, paid and remaining amounts with the note that no late charge was computed. Items are
// named "QRABNO", "QRADSOY", "QRADRES", "TARIH", "THKFISNO", "ACIK", "TUTAR", "DUR", "QRTHK",
// "QRODEN", "QRKAL".
class TQRTHKBYAZ {
public:
    explicit TQRTHKBYAZ(const report::HeaderInfo& header);
    report::PageModel render(const shell::TaxpayerAccrualListForm& form) const;

    static QString title() { return QStringLiteral("ZERPA TAHAKKUK LİSTESİ"); }
    static QString note() { return QStringLiteral("Kalan borç için gecikme bedeli hesaplanmamıştır.."); }
    // Registers the layout with the report kit under its name.
    static void registerLayout(const shell::GlobalSettings& settings);

private:
    report::HeaderInfo header_;
};

} // namespace declaration_screens
