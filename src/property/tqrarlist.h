#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "property/property_list_layout.h"

#include <QString>

namespace db { class Connection; }

namespace property {

class ListStatement;

// "ARSA / ARAZİ  LİSTESİ": the plot and field-land list as the window lists it, A4 landscape so that names and places keep their room.
class TQRARLIST {
public:
    TQRARLIST(const report::HeaderInfo& header);
    const PrintedList& list() const { return list_; }
    report::PageModel render(db::Connection& connection, const ListStatement& statement) const;

    static QString title() { return QStringLiteral("ARSA / ARAZİ  LİSTESİ"); }

private:
    PrintedList list_;
};

} // namespace property
