#pragma once

#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"
#include "property/property_list_layout.h"

#include <QString>

namespace db { class Connection; }

namespace property {

class ListStatement;

// "BEYAN YAPILMAMIŞ ZERPA LİSTESİ": the open properties without a declaration of the year, with the year under the title, A4 portrait; no summary.
class TQRBYELIST {
public:
    TQRBYELIST(const report::HeaderInfo& header, const QString& year);
    const PrintedList& list() const { return list_; }
    report::PageModel render(db::Connection& connection, const ListStatement& statement) const;

    static QString title() { return QStringLiteral("BEYAN YAPILMAMIŞ ZERPA LİSTESİ"); }

private:
    PrintedList list_;
};

} // namespace property
