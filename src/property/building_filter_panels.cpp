/*
 * Adds the building attribute combos to a list screen's filter panel and resets them; the header's
 * putBuildingFilters reads the choices back. addBuildingFilters has to run first, because the
 * reset dereferences the combo pointers it sets.
 */
#include "property/building_filter_panels.h"

#include "property/listed_row.h"

#include <QComboBox>

namespace property {

void BuildingFilterScreen::addBuildingFilters()
{
    typeFilter = addCodeFilter(QStringLiteral("İnş.Türü"), CodeTable::ConstructionType);
    classFilter = addCodeFilter(QStringLiteral("İnş.Sınıfı"), CodeTable::ConstructionClass);
    const QStringList presence = {QStringLiteral("Tümü"), QStringLiteral("Var"), QStringLiteral("Yok")};
    ComboBox5 = addCombo(QStringLiteral("Asansör"), presence);
    ComboBox6 = addCombo(QStringLiteral("Kalorifer"), presence);
    usageFilter = addCodeFilter(QStringLiteral("Kullanım Şek."), CodeTable::Usage);
    ComboBox8 = addCombo(QStringLiteral("Muafiyet"), {QStringLiteral("TÜMÜ"), QStringLiteral("Yok"),
                                                      QStringLiteral("Daimi"), QStringLiteral("Süreli")});
    // The wiring comes after every filter is made: ComboBox5, ComboBox6 and ComboBox8 are passed
    // as pointer values, which are null until addCombo has returned.
    pickOnChange({&typeFilter, &classFilter, &usageFilter});
    changeOnIndex({ComboBox5, ComboBox6, ComboBox8});
}

void BuildingFilterScreen::fillBuildingFilters()
{
    typeFilter.fill(connection());
    classFilter.fill(connection());
    usageFilter.fill(connection());
    for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox8}) c->setCurrentIndex(0);
}

} // namespace property
