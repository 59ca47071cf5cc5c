#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"
#include "property/land_registry_file.h"

#include <QList>
#include <QString>

namespace property {

// "TAKBİS TAPU LİSTESİ" of the import screen: the land-registry list of a person as the screen
// lists it (its filter). A4 landscape, the standard header with the person's name, father's name,
// national number and the province / district, the column titles on every page, one line per
// immovable, and a footer line. Items of the rows are named after their fields ("SIRA", "GEC1",
// "GEC2", "GEC3", "GEC4", "CILT", "SAYFA", "PAFTA", "ADA", "PARSEL", "PAY", "YUZOLCUM", "DURUM",
// "ARPAY", "KAT", "KAPI", "DAIRE"); the header values are "ADI", "BABA", "TCKNO" and
// "QRILILCE".
class TQRTBISLIST {
public:
    struct Person {
        QString name;          // ADI: "Adı Soyadı"
        QString fatherName;    // BABA
        QString nationalNo;    // TCKNO
        QString provinceDistrict;   // QRILILCE: province " / " district of the settings
    };

    explicit TQRTBISLIST(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const Person& person, const QList<LandRegistryRecord>& rows) const;

    static QString title() { return QStringLiteral("TAKBİS TAPU LİSTESİ"); }
    static QString footerText();

private:
    report::Layout layout_;
};

} // namespace property
