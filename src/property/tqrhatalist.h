#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "property/property_list_layout.h"

#include <QString>

namespace db { class Connection; }

namespace property {

class ListStatement;

// "ZERPA HATA  LİSTESİ": every property that misses data the valuation needs, with the items it misses (HATA), A4 landscape for the long texts; no summary.
class TQRHATALIST {
public:
    TQRHATALIST(const report::HeaderInfo& header);
    const PrintedList& list() const { return list_; }
    // Every row of the statement with its error text for the calendar year `currentYear`.
    report::PageModel render(db::Connection& connection, const ListStatement& statement, int currentYear) const;

    static QString title() { return QStringLiteral("ZERPA HATA  LİSTESİ"); }

private:
    PrintedList list_;
};

} // namespace property
