#pragma once

#include "property/land_registry_import.h"
#include "property/land_registry_panels.h"
#include "property/land_registry_screens.h"

#include <QList>

namespace property {

// "TAKBİS Entegrasyonu": the immovables the land registry holds for one person, brought into the
// property table for one of the person's taxpayer numbers. "Tapu Getir" asks the land-registry
// client (mode 1) and lists the immovables from the screen's scratch rows; the clerk chooses for
// each whether and as what it is transferred; "Tümünü Aktar" transfers the chosen ones all or
// none, committed. Below, the taxpayer's registered properties: double click opens the editor,
// "Zerpa Sil" deletes one. "Yazdır" prints TQRTBISLIST; the pop-up "Mahalle / Cadde Eşitle"
// opens TFRMTBISTNM. Opened through openLandRegistryImport (land_registry_screens.h).
class TFRMTAKBIS : public LandRegistryScreen {
public:
    TFRMTAKBIS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "Kişi Bilgileri"
    QLabel* STTCKNO = nullptr;     // "T.C.Kimlik No"
    QLabel* STADSOY = nullptr;     // "Adı ve Soyadı"
    QLabel* STBABA = nullptr;      // "Baba Adı"
    QLabel* STDYER = nullptr;      // "Doğum Yeri"
    // SB9 "Tapu Getir"; LALTTASID "Alt Taşınmaz ID:"; DBGrid5 "Kayıtlı Zerpa Listesi"
    QComboBox* CB1 = nullptr;         // the transfer choice over the "Aktarım" cell
    QLabel* LTARIH = nullptr;         // "Tarihi:"
    QPushButton* SB4 = nullptr;       // "Tümünü Aktar"
    QAction* ZerpaSil = nullptr;      // pop-up of the registered list

    // The grid column of the transfer choice.
    static constexpr int kChoiceColumn = 17;

    // The person and the taxpayer number the next opening works for.
    void setPerson(const LandRegistryPerson& person, qint64 MUKNO);
    const LandRegistryPerson& person() const { return person_; }
    qint64 requestedTaxpayerNo() const { return requestedTaxpayerNo_; }
    qint64 InputTaxpayerNo() const { return taxpayerNo_; }
    const QList<LandRegistryRecord>& listed() const { return listed_; }
    const QList<RegisteredProperty>& registered() const { return registered_; }
    const RowMarks& marks() const { return marks_; }

    // The system's methods.
    void SB9Click() override;        // "Tapu Getir"
    void CB1Choose(int index);       // a choice for the current row
    void SB4Click();                 // "Tümünü Aktar"
    void ZerpaSilClick();
    void DBGrid5DblClick();          // the editor of the current registered property
    void SB6Click() override;        // "Yazdır"
    void GECSORGULA() override;
    void ZRPSORGU();
    void HAKVER();

    // Makes the land-registry row of EMHARNO current (none: the first).
    void selectListed(qint64 EMHARNO);
    // Makes the registered property of EMHARNO current.
    void selectRegistered(qint64 EMHARNO);

protected:
    void openingStarts() override;
    void openingShows() override;
    void forgetRows() override;

private:
    void showListed();
    void showRegistered();
    void listedRowChanged();
    void placeChoiceBox();
    const LandRegistryRecord* currentListed() const;

    qint64 taxpayerNo_ = 0;
    qint64 requestedTaxpayerNo_ = 0;
    LandRegistryPerson person_;
    QList<LandRegistryRecord> listed_;
    QList<RegisteredProperty> registered_;
    RowMarks marks_;
};

} // namespace property
