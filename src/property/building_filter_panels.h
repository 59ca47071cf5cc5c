#pragma once

#include "property/property_list_screen.h"

namespace property {

// The list screens that filter by a building's attributes (the building list TFRMBINALIST and a
// taxpayer's property list TFRMZRPLIST): "İnş.Türü", "İnş.Sınıfı", "Asansör", "Kalorifer",
// "Kullanım Şek." and "Muafiyet" in this order, each change a filter change, all back on their
// first item at every showing, and the place and attribute codes into the list's filter. Each
// list says what stands before and after them, its own filter and statement.
class BuildingFilterScreen : public PropertyListScreen {
public:
    CodeFilter typeFilter;            // "İnş.Türü"
    CodeFilter classFilter;           // "İnş.Sınıfı"
    CodeFilter usageFilter;           // "Kullanım Şek."
    QComboBox* ComboBox5 = nullptr;   // "Asansör"
    QComboBox* ComboBox6 = nullptr;   // "Kalorifer"
    QComboBox* ComboBox8 = nullptr;   // "Muafiyet"

protected:
    using PropertyListScreen::PropertyListScreen;

    // The six filters, in their place among the panel's filters.
    void addBuildingFilters();
    // Every showing: the code tables afresh, the fixed words on their first item.
    void fillBuildingFilters();

    // The place and the attributes as the list's filter takes them.
    template <typename Filter>
    void putBuildingFilters(Filter& f) const
    {
        f.MKOD = neighbourhood_.code;
        f.CKOD = street_.code;
        f.ITUR = typeFilter.code;
        f.ISINIF = classFilter.code;
        f.ASAN = chosenLetter(ComboBox5);
        f.KAL = chosenLetter(ComboBox6);
        f.KULSEK = usageFilter.code;
        f.MUAF = chosenLetter(ComboBox8);
    }
};

} // namespace property
