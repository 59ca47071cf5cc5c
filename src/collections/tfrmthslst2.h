#pragma once

#include "collections/tfrmthslst1.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace collections {

// "TAHSİLAT İŞLEMLERİ" (THSFRM "2" and "3"): the taxpayer numbers of one person found by
// taxpayer, registry or national identity number; for the current one the panels of TFRMTHSLST1.
// Reopened, it shows what it showed when it was left.
class TFRMTHSLST2 : public CollectionPanelsWindow {
public:
    TFRMTHSLST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;          // "Mükellef No"
    QLineEdit* Edit2 = nullptr;          // "Sicil No"
    QLineEdit* Edit3 = nullptr;          // "TC.Kimlik No"
    QTableWidget* DBGrid1 = nullptr;     // "MÜKELLEF  LİSTESİ"
    QLabel* LBABA = nullptr;             // " Baba Adı"
    QLabel* LDYER = nullptr;             // " D.Yeri / Tarihi": place
    QLabel* LDTAR = nullptr;             //                      date
    QLabel* LMESLEK = nullptr;           // " Faaliyeti"
    QLabel* LTUR = nullptr;              // " Türü"
    QLabel* LDURUM = nullptr;            // " Durumu"
    QLabel* LMUKNO = nullptr;            // " Mükellef No"
    QLabel* LMCAD = nullptr;             // " Mahalle/Cadde"
    QLabel* LEAPT = nullptr;             // " Apt / Kapı No": building
    QLabel* LEKAPI = nullptr;            //                   door
    QLabel* LEDAIRE = nullptr;           // " Daire No"
    QPushButton* SpeedButton3 = nullptr; // to TFRMTHSLST1
    QPushButton* SpeedButton2 = nullptr; // to TFRMTHSLST

    const QList<PersonTaxpayerRow>& taxpayers() const { return taxpayers_; }
    int currentTaxpayerRow() const;
    void setCurrentTaxpayerRow(int index);

    void FormActivate();
    // The number boxes with Enter.
    void TaxpayerNoEntered(const QString& typed);
    void RegistryNoEntered(const QString& typed);
    void NationalNoEntered(const QString& typed);
    void AraClick();
    void SORGULA();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void afterChild() override;
    void showPerson(const PersonPanel& person) override;

private:
    void currentChanged();

    QList<PersonTaxpayerRow> taxpayers_;
    bool refresh_ = false;
};

} // namespace collections
