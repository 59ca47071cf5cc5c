#pragma once

#include <QString>

namespace property {

// A property's entry in the land register: map sheet, block, parcel, volume and page.
struct DeedEntry {
    QString PAFTA;
    QString ADA;
    QString PARSEL;
    QString CILT;
    QString SAYFA;
};

} // namespace property
