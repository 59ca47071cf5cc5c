#pragma once

#include "property/land_registry_neighbourhoods.h"
#include "shell/zform.h"

#include <QList>

#include <optional>

namespace property {

// "TakBis Mahalle Tanımları": the neighbourhoods of this program beside the land-registry
// neighbourhood their TBISID names, chosen in the grid's second column among the land-registry
// neighbourhoods fetched last (each choice written at once, setNeighbourhoodMapping), and the refresh of TBMAH from the land registry
// for a district picked in TFRMTBISSEC (client mode 5). The refresh is one unit of work: a
// failure leaves the old list whole. "Kayıt" and "Vazgeç" close the screen; nothing is pending
// meanwhile.
class TFRMTBISTNM : public shell::ZForm {
public:
    TFRMTBISTNM(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;       // "Mahalle / Köy Listesi"
    QPushButton* SpeedButton1 = nullptr;   // "TakBis Mahalle Getir"
    QPushButton* SB4 = nullptr;            // "Kayıt"
    QPushButton* SB8 = nullptr;            // "Vazgeç"

    // The land-registry ids picked in this use; both 0 when the screen is opened.
    qint64 SelectedProvinceId = 0;
    qint64 SelectedDistrictId = 0;

    const QList<NeighbourhoodMapping>& mappings() const { return mappings_; }

    void FormActivate();
    void SpeedButton1Click();   // "TakBis Mahalle Getir"
    void SORGULA();             // the mapping list afresh
    // Ties the neighbourhood to the land-registry id (none: unties it) and shows a refusal.
    void mapNeighbourhood(qint64 MKOD, std::optional<qint64> MHID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<NeighbourhoodMapping> mappings_;
};

} // namespace property
