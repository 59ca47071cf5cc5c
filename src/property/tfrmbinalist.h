#pragma once

#include "property/property_list_filters.h"
#include "property/building_filter_panels.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace property {

// "BİNA LİSTESİ": the buildings of all taxpayers, from the declarations of a year ("Beyan
// Durumu" "Evet", with the declared tax base) or from the open property rows ("Hayır"), narrowed
// by place, building attributes, settlement and taxpayer, in one of four orders. Prints
// TQRBINALIST, exports the grid and fills the "Şehircilik B." sheet. The year is bound as a value
// and the list reads only with four digits in its box. Behind the reports' right 131.
class TFRMBINALIST : public BuildingFilterScreen {
public:
    TFRMBINALIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    QComboBox* ComboBox9 = nullptr;   // "Yerleşim"
    QLineEdit* Edit1 = nullptr;       // "Mükellef No"
    QComboBox* ComboBox10 = nullptr;  // "Beyan Durumu"
    QLabel* STBYIL = nullptr;         // "Beyan Yılı"
    QLineEdit* ME1 = nullptr;         // the year, four digits
    QPushButton* SpeedButton1 = nullptr; // "Şehircilik B."

    BuildingListFilter filter() const;
    ListStatement statement() const override;
    // F7: TQRBINALIST of the list as it stands.
    void print();
    // "Şehircilik B.": the file written.
    QString exportCitySheet();

protected:
    void setUp() override;

private:
    // The year box holds four digits.
    bool yearComplete() const;
};

} // namespace property
