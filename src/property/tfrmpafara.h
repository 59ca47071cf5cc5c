#pragma once

#include "property/property_views.h"
#include "property/property_api.h"
#include "shell/zform.h"

#include <QDate>
#include <functional>

namespace property {

class ListedRowsModel;

// "ZERPA LİSTESİ": the search over every property by title-deed entry, neighbourhood and street,
// kind and state, with the pick of one property and the printed list "PAFTA  LİSTESİ".
//
// The search runs only while some filter is set; typing in a box waits for a pause, a list or the
// check box searches at once; the grid reads a page at a time, every page of a search in the
// snapshot taken when it ran (ListedRowsModel::setPaged). The filters but the neighbourhood
// keep their values between openings. "F5-Seç" chooses the current property; "Çıkış" leaves
// without one. Opened through searchPropertyByPlace (property_api.h).
class TFRMPAFARA : public shell::ZForm {
public:
    TFRMPAFARA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EPAFTA = nullptr;
    QLineEdit* EADA = nullptr;
    QLineEdit* EPARSEL = nullptr;
    QLineEdit* ECILT = nullptr;
    QLineEdit* ESAYFA = nullptr;
    QCheckBox* CbIcinde = nullptr;     // "İçinde Ara"
    QComboBox* CbMahalle = nullptr;    // " Mahalle Adı"
    QComboBox* CbCadde = nullptr;      // " Cadde/Sokak"
    QComboBox* CbDurum = nullptr;      // " Durumu"
    QComboBox* CbTur = nullptr;        // " Zerpa Türü"
    QTableView* Grid = nullptr;
    QPushButton* BtnSec = nullptr;     // "F5-Seç"
    QPushButton* BtnYazdir = nullptr;  // "F7- Yazdır"
    QPushButton* BtnCikis = nullptr;   // "Çıkış"
    QTimer* TypingPause = nullptr;

    ListedRowsModel& list() { return *model_; }
    // The filters the controls describe.
    ParcelFilter filter() const;
    // Rows per page of the grid.
    static constexpr int kPageRows = 100;

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void FormActivate();
    void SORGULA();
    void select();
    // Closes the window with the property chosen.
    void choose(const PropertyOfTaxpayer& chosen);
    // The property chosen; nothing when the window was left with "Çıkış".
    std::optional<PropertyOfTaxpayer> chosen() const;
    void print();

protected:
    void showEvent(QShowEvent* event) override;
    // A closed window lets its list's snapshot go: the search runs anew when it opens again.
    void hideEvent(QHideEvent* event) override;

private:
    PropertyOfTaxpayer chosen_;
    void neighbourhoodChosen();
    void streetChosen();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ListedRowsModel* model_ = nullptr;
    int MKOD_ = -1;
    int CKOD_ = -1;
    bool filling_ = false;
};

} // namespace property
