#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "shell/report_kit.h"

namespace shell { class GlobalSettings; }

namespace accruals {

// "ZERPA VERGİSİ TAHAKKUK FİŞİ": the accrual voucher of a declaration on one A4 page, framed,
// every value a label. Each print is made from the one value it is given, so nothing of an
// earlier print shows. QRImage2 is an empty frame of its size until the office supplies a
// picture for it.
class TQRTHKFIS {
public:
    explicit TQRTHKFIS(const report::HeaderInfo& header) : header_(header) {}
    report::PageModel render(const shell::AccrualVoucherForm& form) const;
    static QString title() { return QStringLiteral("ZERPA VERGİSİ TAHAKKUK FİŞİ"); }

    // Makes the layout reachable by name through the shell's report kit; the institution, logo
    // and user come from the settings at each print.
    static void registerLayout(const shell::GlobalSettings& settings);

private:
    report::HeaderInfo header_;
};

} // namespace accruals
