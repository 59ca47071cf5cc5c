#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "property/property_list_layout.h"

#include <QString>

#include <functional>

namespace db { class Connection; }

namespace property {

class ListStatement;

// "BİNA  LİSTESİ": the building list as the window lists it, A4 landscape, with the tax year under the title and the minimum value of each building in "Asgari Beyan" (ASGARI) when the valuation gives one.
class TQRBINALIST {
public:
    TQRBINALIST(const report::HeaderInfo& header, const QString& year);
    const PrintedList& list() const { return list_; }
    // Every row of the statement; ASGARI of each line from the valuation of `taxYear` (the year
    // the heading prints), empty while no valuation is registered.
    report::PageModel render(db::Connection& connection, const ListStatement& statement, int taxYear) const;
    // What render does to each row: ASGARI from the valuation of `taxYear`; nothing while no
    // valuation is registered. For a print streamed a page at a time.
    std::function<void(ListRow&)> rowCompleter(db::Connection& connection, int taxYear) const;

    static QString title() { return QStringLiteral("BİNA  LİSTESİ"); }

private:
    PrintedList list_;
};

} // namespace property
