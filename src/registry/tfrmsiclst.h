#pragma once

#include "registry/keyed_list_model.h"
#include "registry/pick.h"
#include "registry/registry_api.h"
#include "registry/registry_lists.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "KAYITLI SİCİL LİSTESİ": the persons of one kind in the chosen order, with their identity,
// profession and telephone; persons are entered, changed, searched, renumbered ("Sicil No Değiş",
// the grid's pop-up menu) and deleted under their guards. The filter and the order stay as they
// were between openings. Behind the registry's right 102 (add, change and delete letters); the
// renumbering behind the change letter of 105.
class TFRMSICLST : public shell::ZForm {
public:
    TFRMSICLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* CbFiltre = nullptr; // "Filtrele": "Tümü", "Gerçek", "Tüzel", "Kamu"
    QComboBox* CbSirala = nullptr; // "Sıralama"
    QTableView* Grid = nullptr;
    QLabel* LKurum = nullptr;           // the institution name of the current row
    QPushButton* BtnEkle = nullptr;     // "Sicil Ekle (F2)"
    QPushButton* BtnDegistir = nullptr; // "Değiştir (F4)"
    QPushButton* BtnSil = nullptr;      // "Sil (F10)"
    QPushButton* BtnAra = nullptr;      // "Ara (F3)"
    QPushButton* BtnCikis = nullptr;    // "Çıkış"
    QAction* MnSicilNoDegis = nullptr;  // "Sicil No Değiş"

    // The windows this list opens: the person editor (the registry number saved) and the
    // registry-number change (the new number); nothing when left. Tests replace them.
    std::function<std::optional<qint64>(const PersonEdit&)> personEditor;
    std::function<std::optional<qint64>(qint64 TEKSICNO)> registryNoChange;
    // The person search dialog of the layout ARATUR names; tests replace it.
    std::function<std::optional<PersonPick>()> searchPerson;

    // The opening: the list read in the filter and order that stand, the rights applied.
    void activate();
    // Reads the list again and puts the cursor on the person when the list holds him, else on
    // the first row.
    void SORGULA(std::optional<qint64> positionOnPerson = std::nullopt);
    bool positionOn(qint64 TEKSICNO);

    RegistryListQuery listQuery() const;
    int listedRows() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The person under the cursor; nullptr for none.
    const RegistryListRow* currentPerson() const;
    const KeyedListModel<RegistryListRow>& model() const { return *model_; }

    // The commands.
    void addPerson();
    void changePerson();
    void deleteCurrentPerson();
    void search();
    void changeRegistryNo();
    void exitList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HAKVER();
    void currentChanged();
    // Whether a window this list opens is registered (tests take some away).
    static bool installed(const QString& name);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    KeyedListModel<RegistryListRow>* model_ = nullptr;
    bool filling_ = false;
};

inline const QString kPersonNotInFilterMessage = QStringLiteral("Bu Sicil Seçmiş olduğunuz filtreye uygun değil.");
// The windows the list opens.
inline const QString kPersonEditorScreen = QStringLiteral("TFRMSICBIL");
inline const QString kRegistryNoScreen = QStringLiteral("TFRMSDEG");

} // namespace registry
