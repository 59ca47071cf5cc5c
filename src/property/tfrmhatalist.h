#pragma once

#include "property/property_list_screen.h"

namespace property {

// "ZERPA HATA LİSTESİ": every property, closed ones too, whose record misses data the valuation
// needs, with the items it misses; listed at every showing outside a print, whatever RSOR says;
// prints TQRHATALIST. Behind the reports' right 131.
class TFRMHATALIST : public PropertyListScreen {
public:
    TFRMHATALIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    ListStatement statement() const override;
    void print();

protected:
    bool followsRsor() const override { return false; }

private:
    int currentYear() const;
    // The year of the statement last made: the rows it reads are checked against it.
    mutable int listedYear_ = 0;
};

} // namespace property
