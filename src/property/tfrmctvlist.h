#pragma once

#include "property/property_list_filters.h"
#include "property/property_list_screen.h"

namespace property {

// "Ç.T.V. LİSTESİ" (title bar "İŞYERİ ÇTV LİSTESİ"): the buildings that carry a cleaning-tax
// group and degree, closed ones too, whose references all exist, narrowed by place and building
// attributes, in one of four orders, and counted. No print and no export. Behind the reports'
// right 131.
class TFRMCTVLIST : public PropertyListScreen {
public:
    TFRMCTVLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    CodeFilter typeFilter;
    CodeFilter classFilter;
    CodeFilter usageFilter;

    CleaningTaxListFilter filter() const;
    ListStatement statement() const override;

protected:
    void setUp() override;
};

} // namespace property
