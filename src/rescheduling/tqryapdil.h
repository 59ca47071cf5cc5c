#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/tqryaplst.h"

namespace rescheduling {

// The taxpayer's petition for a restructuring: the fixed wording with the law, the cut-off date
// and the debt in its gaps, the six options with the new total in the chosen one's gap, the
// identity block and the debt list by year.
class TQRYAPDIL {
public:
    TQRYAPDIL(const report::HeaderInfo& header, const RestructuringPrintHead& head);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<PetitionDebtRow>& rows) const;
    // The option line as printed: the chosen one carries the amount, the others dots.
    static QString optionLine(int option, int chosen, const QString& amount);

private:
    report::Layout layout_;
    QString kind_;
};

} // namespace rescheduling
