#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>

namespace registry {

struct TaxpayerListRow;

// "MÜKELLEF LİSTESİ": the taxpayer list as the filterable list shows it, filtered and ordered
// the same way. A4 portrait, the standard header with the page number, the column titles on
// every page, one line per taxpayer with its running number and property counts, and at the end
// "User:" with the full name of the user who prints. Items of the rows are named "SIRA",
// "MUKNO", "DURUM", "BILGI", "BABA", "MESLEK", "BINA", "ARSA", "ARAZI"; the closing line "USER".
class TQRPMUKLST {
public:
    explicit TQRPMUKLST(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<TaxpayerListRow>& rows, const QString& userName) const;

    static QString title() { return QStringLiteral("MÜKELLEF LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace registry
