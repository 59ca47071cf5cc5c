#pragma once

#include "property/property_list_filters.h"
#include "property/property_list_screen.h"

class QComboBox;
class QLineEdit;

namespace property {

// "ARSA/ARAZİ LİSTESİ": the open plots and field land of all taxpayers (never buildings),
// narrowed by place, kind, field-land kind, exemption, taxpayer and settlement, in one of four
// orders; prints TQRARLIST and exports the grid. The field-land kind can be chosen only with
// "Arazi". Behind the reports' right 131.
class TFRMARLIST : public PropertyListScreen {
public:
    TFRMARLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    QComboBox* ComboBox3 = nullptr;  // "Türü"
    CodeFilter fieldKindFilter;      // "Arazi Cinsi"
    QComboBox* ComboBoX5 = nullptr;  // "Muafiyet"
    QLineEdit* Edit1 = nullptr;      // "Mükellef No"
    QComboBox* ComboBox9 = nullptr;  // "Yerleşim"

    PlotListFilter filter() const;
    ListStatement statement() const override;
    void print();

protected:
    void setUp() override;
};

} // namespace property
