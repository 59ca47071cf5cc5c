#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "rescheduling/tqryaplst.h"

namespace rescheduling {

// The simulated payment schedule of a restructuring: one line per instalment, "TOPLAM" with the
// restructured total, "User:" with the user.
class TQRYAPTBL {
public:
    TQRYAPTBL(const report::HeaderInfo& header, const RestructuringPrintHead& head);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<ScheduleRow>& rows) const;

private:
    report::Layout layout_;
};

} // namespace rescheduling
