#pragma once

#include "property/land_registry_owners.h"
#include "property/land_registry_panels.h"
#include "registry/registry_api.h"

#include <QList>

#include <optional>

namespace property {

// "TAKBİS Entegrasyonu" by parcel: who owns a parcel. The clerk chooses a land-registry
// neighbourhood, types the block and parcel, and "Taşınmaz Getir" asks the land-registry client
// (mode 2); the immovables of the parcel are listed and, for the current one, its share owners,
// each matched by national number to a person and a taxpayer. "Sicil / Mükellef Oluştur" makes
// the missing person and taxpayer through the registry's editors; a double click on an owner
// with a taxpayer picks that taxpayer. "Yazdır" prints TQRTBISLIST1; the pop-up "Mahalle / Cadde
// Eşitle" opens TFRMTBISTNM. Opened through queryParcel (land_registry_screens.h).
class TFRMTAKBIS1 : public LandRegistryScreen {
public:
    TFRMTAKBIS1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // "Mahalle / Köy": "Seçiniz", then TBMAH by name
    QLineEdit* EDADA = nullptr;       // "Ada No"
    QLineEdit* EDPARSEL = nullptr;    // "Parsel No"
    // SB9 "Taşınmaz Getir"; LALTTASID "Alt.Taş.ID:"; DBGrid5 "TakBis Hissedar Listes"
    QLabel* LNITELIK = nullptr;       // the nature of the current immovable
    QLabel* LSICIL = nullptr;         // "Sicil No :"
    QLabel* LMUKNO = nullptr;         // "Mükellef No :"
    QLabel* LADSOY = nullptr;         // "Adı Soyadı :"
    QAction* SicilMukellefOlustur = nullptr;   // pop-up of the owners

    // The registry's editors for an owner without a person or taxpayer: the number saved, or
    // nothing when left. Tests replace them.
    std::function<std::optional<qint64>(const registry::PersonEdit&)> personEditor = registry::openPersonEditor;
    std::function<std::optional<qint64>(const registry::TaxpayerEdit&)> taxpayerEditor = registry::openTaxpayerEditor;

    // The MHID of the chosen land-registry neighbourhood as text; empty when none is chosen.
    QString SelectedNeighbourhoodId() const;
    const QList<LandRegistryRecord>& immovables() const { return immovables_; }
    const QList<LandRegistryRecord>& owners() const { return owners_; }
    const QList<OwnerMatch>& matches() const { return matches_; }

    // The system's methods.
    void COMBODOLDUR();
    void SB9Click() override;        // "Taşınmaz Getir"
    void GECSORGULA() override;
    void ownersOfCurrent();          // the owners of the current immovable, matched
    void SicilMukellefOlusturClick();
    void DBGrid5DblClick();          // the pick
    // Closes the window with the taxpayer picked.
    void pickTaxpayer(qint64 MUKNO);
    // The taxpayer picked; nothing when the window was left without a pick.
    std::optional<qint64> pickedTaxpayer() const;
    void SB6Click() override;        // "Yazdır"
    void MahalleCaddeEsitleClick() override;

    void selectImmovable(int row);
    void selectOwner(int row);

protected:
    void openingStarts() override;
    void openingShows() override;
    void forgetRows() override;

private:
    qint64 picked_ = 0;
    void showImmovables();
    void showOwners();
    void ownerChanged();
    const LandRegistryRecord* currentImmovable() const;

    QList<LandRegistryRecord> immovables_;
    QList<LandRegistryRecord> owners_;
    QList<OwnerMatch> matches_;
};

} // namespace property
