#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "property/listed_row.h"

#include <QList>
#include <QString>

namespace property {

// "ZERPA TAPU BİLGİLERİ": the title-deed list of one taxpayer's open properties. A4 landscape,
// the standard header, the working year and the taxpayer under it, one line per property with
// its declared value of the working year. Items of the rows are named after their columns
// ("TUR", "YER", "ARPAY", "HISSE", "EDNED", "EDTAR", "ADA", "PAFTA", "PARSEL", "CILT", "SAYFA",
// "YUZOLC", "HESM2", "BEYAN").
class TQRTAPUYAZ {
public:
    struct Taxpayer {
        int YIL = 0;
        qint64 MUKNO = 0;
        QString ADSOY;
        QString BABA;
        QString ADRES;
    };
    TQRTAPUYAZ(const report::HeaderInfo& header, const Taxpayer& taxpayer);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<ListedRow>& rows) const;

    static QString title() { return QStringLiteral("ZERPA TAPU BİLGİLERİ"); }

private:
    report::Layout layout_;
};

} // namespace property
