#pragma once

#include "registry/pick.h"
#include "registry/registry_api.h"
#include "shell/right_codes.h"
#include "registry/taxpayer_lists.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

class TaxpayerListModel;

// What the two layouts of "MÜKELLEF LİSTESİ" (TFRMMUKLST, TFRMMUKLST1) share: the list behind
// its grid, the commands at the bottom with their keys and rights, the delete with its guards,
// the search, the windows they open, the renumbering commands of the grid's pop-up menus, the
// exit and the layout switch the main menu loops on.
//
// The windows of the accrual detail, the property screen and the renumbering are reached by
// name; while no subsystem has registered one, its command stays disabled.
class TaxpayerListScreen : public shell::ZForm {
public:
    TaxpayerListScreen(TaxpayerListLayout layout, shell::TDM& dm, shell::GlobalSettings& settings,
                       QWidget* parent = nullptr);

    TaxpayerListLayout listLayout() const { return layout_; }

    QTableView* Grid = nullptr;
    QButtonGroup* Siralama = nullptr;   // "Sıralama": taxpayer number, registry number, names
    QPushButton* BtnEkle = nullptr;     // "Mükellef Ekle (F2)"
    QPushButton* BtnDegistir = nullptr; // "Değiştir (F4)"
    QPushButton* BtnSil = nullptr;      // "Sil (F10)"
    QPushButton* BtnAra = nullptr;      // "Ara (F3)"
    QPushButton* BtnBorc = nullptr;     // "Borç Girişi (F8)"
    QPushButton* BtnZerpa = nullptr;    // "Zerpa Bilgileri (F9)"
    QPushButton* BtnCikis = nullptr;    // "Çıkış"
    QToolButton* BtnDegis = nullptr;    // the layout switch at the top right
    QAction* MnMukNoDegis = nullptr;    // "Mükellef No Değiş" (pop-up of the "Mükellef No" column)

    // The windows of this library the list opens: the saved, new, merged-into taxpayer number, the
    // person moved to; nothing when left. Tests replace them.
    std::function<std::optional<qint64>(const TaxpayerEdit&)> taxpayerEditor;
    std::function<std::optional<qint64>(const TaxpayerNoChange&)> taxpayerNoChange;
    std::function<std::optional<qint64>(qint64 MUKNO)> taxpayerMerge;
    std::function<std::optional<qint64>(qint64 MUKNO)> personMove;
    // The taxpayer search dialog of the layout ARATUR names; tests replace it.
    std::function<std::optional<TaxpayerPick>()> searchTaxpayer;

    // The opening: filters back to their first items, the list read, the rights applied.
    void activate();
    // Reads the list again and puts the cursor on the taxpayer when the list holds him, else on
    // the first row.
    void SORGULA(std::optional<qint64> positionOn = std::nullopt);
    // Puts the cursor on the taxpayer; false when the list does not hold him.
    bool positionOn(qint64 MUKNO);

    TaxpayerListModel* model() const { return model_; }
    int listedRows() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The taxpayer under the cursor; nullptr for none.
    const TaxpayerListRow* currentTaxpayer() const;

    // The commands.
    void addTaxpayer();
    void changeTaxpayer();
    void deleteTaxpayer();
    void search();
    void accrualDetail();
    void propertyScreen();
    void exitList();
    void switchLayout();
    void changeTaxpayerNo();
    void mergeTaxpayer();
    void changeRegistryNo();

    // "Zerpa Bilgileri (F9)" the way its key, its button and the grid's double click start it:
    // only while its button is enabled and the rights allow it. False when refused.
    bool runPropertyScreen();
    bool propertyScreenAvailable() const;

protected:
    void showEvent(QShowEvent* event) override;
    // A closed list lets its snapshot go: it is read anew when the window opens again.
    void hideEvent(QHideEvent* event) override;

    // The list the screen's filters and order describe.
    virtual TaxpayerListQuery listQuery() const = 0;
    // Filters back to their first items (the filterable layout).
    virtual void resetFilters() {}
    // The cursor moved to another taxpayer (the detail panels).
    virtual void currentChanged() {}
    // The layout's own rights beyond the common ones.
    virtual void layoutRights() {}
    virtual void HAKVER();

    // Whether a window this list opens is registered (tests take some away).
    static bool installed(const QString& name);
    // Opens a renumbering window for the current taxpayer after the rights check of its code
    // (view and change letters) and reads the list again, positioned on the taxpayer the window
    // names in `resultVar` (when above 0) or else on the same one.
    // Opens a renumbering of the current taxpayer when the right allows it; the list follows the
    // taxpayer to the number `open` gives back.
    void openRenumbering(const QString& name, const QString& rightCode, const QString& refusal,
                         const std::function<std::optional<qint64>(const TaxpayerListRow&)>& open);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    TaxpayerListModel* model_ = nullptr;
    bool positioning_ = false;

private:
    TaxpayerListLayout layout_;
};

// The windows the lists open.
inline const QString kTaxpayerEditorScreen = QStringLiteral("TFRMMUKBIL");
inline const QString kTaxpayerNoChangeScreen = QStringLiteral("TFRMMNDEGIS");
inline const QString kTaxpayerMergeScreen = QStringLiteral("TFRMMUKBIR");
inline const QString kRegistryNoChangeScreen = QStringLiteral("TFRMSCDEGIS");

inline const QString kNotInFilterMessage = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");
inline const QString kNoTaxpayerNoChangeRightMessage =
    QStringLiteral("DİKKAT! Mükellef Numarası Değiştirme Yetkiniz Yoktur.");
inline const QString kNoRegistryNoChangeRightMessage = QStringLiteral("DİKKAT! Sicil Numarası Değiştirme Yetkiniz Yoktur.");

// Rights of the list's commands.
inline const QString& kPropertyRightCode = shell::right_code::kProperties;
inline const QString& kRegistryNoChangeRightCode = shell::right_code::kRegistryNoChange;
inline const QString& kTaxpayerNoChangeRightCode = shell::right_code::kTaxpayerNoChange;
inline const QString& kAccrualRightCode = shell::right_code::kAccrualVouchers;

} // namespace registry
