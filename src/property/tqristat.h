#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QString>

namespace property {

struct PropertyStatistics;

// "ZERPA İSTATİSTİK BİLGİLERİ": the ten register figures in a framed box of two columns (items
// named "STMUKSAY", "STZERPA", "STBINA", "STARSA", "STARAZI", "STKAL", "STASAN", "STBINAM2",
// "STARSAM2", "STARAZIM2"), then "MAHALLE İSTATİSTİKLERİ" with one line per neighbourhood and
// its four counts, and the user at the end; A4 portrait.
class TQRISTAT {
public:
    TQRISTAT(const report::HeaderInfo& header, const PropertyStatistics& statistics);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const PropertyStatistics& statistics) const;

    static QString title() { return QStringLiteral("ZERPA İSTATİSTİK BİLGİLERİ"); }

private:
    report::Layout layout_;
};

} // namespace property
