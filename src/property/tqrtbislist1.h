#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "property/land_registry_file.h"

#include <QList>
#include <QString>

namespace property {

// "TAKBİS TAPU LİSTESİ" of the parcel query: for each immovable of the list (the screen's
// filter) its captions and values, and under it "HİSSEDAR LİSTESİ" with one line per share owner
// (the same filter). A4 landscape, the standard header with the block, parcel, neighbourhood and
// province / district ("ADA", "PARSEL", "MAH", "QRILILCE"). Items of an immovable are named
// "SIRA", "GEC1", "GEC2", "GEC3", "GEC4", "CILT", "SAYFA", "PAFTA", "ADA_", "PARSEL_", "GEC5",
// "YUZOLCUM", "ARPAY", "KAT", "KAPI", "DAIRE"; of an owner "HGEC5", "HGEC3", "HGEC1", "HISSE1",
// "HISSE2", "HGEC2". An immovable without owners prints its block with an empty owner line.
class TQRTBISLIST1 {
public:
    struct Query {
        QString block;              // ADA
        QString parcel;             // PARSEL
        QString neighbourhood;      // MAH: the neighbourhood choice's text
        QString provinceDistrict;   // QRILILCE
    };
    struct Immovable {
        LandRegistryRecord immovable;
        QList<LandRegistryRecord> owners;
    };

    explicit TQRTBISLIST1(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const Query& query, const QList<Immovable>& immovables) const;

    static QString title() { return QStringLiteral("TAKBİS TAPU LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace property
