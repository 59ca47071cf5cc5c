#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "property/property_list_layout.h"

#include <QString>

namespace db { class Connection; }

namespace property {

class ListStatement;

// "ZERPA TAPU LİSTESİ": the title-deed list as the window lists it, A4 landscape, with the work year under the title.
class TQRTAPULIST {
public:
    TQRTAPULIST(const report::HeaderInfo& header, const QString& year);
    const PrintedList& list() const { return list_; }
    report::PageModel render(db::Connection& connection, const ListStatement& statement) const;

    static QString title() { return QStringLiteral("ZERPA TAPU LİSTESİ"); }

private:
    PrintedList list_;
};

} // namespace property
