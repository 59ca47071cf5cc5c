#pragma once

#include "property/property_list_screen.h"

class QLineEdit;

namespace property {

// "BEYAN YAPILMAMIŞ ZERPA LİSTESİ": the open properties with no declaration of the year under
// their own taxpayer, counted as listed; the year box starts on the work year and the list is
// read again whenever it holds four digits. Prints TQRBYELIST. Behind the reports' right 131.
class TFRMBYELIST : public PropertyListScreen {
public:
    TFRMBYELIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    QLineEdit* ME1 = nullptr;   // "Dönemi"

    ListStatement statement() const override;
    void print();

protected:
    void setUp() override;
    bool followsRsor() const override { return false; }
};

} // namespace property
