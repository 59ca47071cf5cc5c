#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "property/listed_row.h"

#include <QList>
#include <QString>

namespace property {

// "PAFTA  LİSTESİ": the rows of the parcel search as printed. A4 landscape, the standard header
// (institution, logo, date, page number), the column titles on every page, one line per
// property with its running number. Items of the rows are named "SIRA", "MUKNO", "ADSOY",
// "MAHALLE", "CADDE", "PAFTA", "ADA", "PARSEL", "CILT", "SAYFA", "YUZOLC".
class TQRPAFLIST {
public:
    explicit TQRPAFLIST(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<ListedRow>& rows) const;

    static QString title() { return QStringLiteral("PAFTA  LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace property
