#pragma once

#include "registry/person_choice_window.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF BİRLEŞTİRME": one taxpayer's properties, declarations, sales and property-tax
// ledger rows go to another existing taxpayer in one unit of work; the source taxpayer stays,
// without them.
//
// Protocol: the var "InputTaxpayerNo" names the source (the caller's Tag 1 is not read); on
// activation "InputRegistryNo" takes its person again. Afterwards "TargetTaxpayerNo" holds the
// target when the merge was made (Tag 1), else 0. Behind the change letter of right 106.
class TFRMMUKBIR : public PersonChoiceWindow {
public:
    TFRMMUKBIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "YENİ MÜKELLEF BİLGİLERİ"
    QToolButton* BtnMukAra = nullptr;
    QLabel* LYeniMukNo = nullptr; // " Yeni Mükellef No"

    // The short taxpayer search (TFRMMUKARA1, Tag 2, its "SelectedRegistryNo" set to the
    // source's person): the chosen taxpayer number, or nothing when it was left. Tests replace it.
    std::function<std::optional<qint64>()> openTaxpayerSearch;

    // The button beside "YENİ MÜKELLEF BİLGİLERİ".
    void searchTaxpayer();
    void save() override;

    qint64 chosenTarget() const { return target_; }

private:
    void sourceShown(qint64 person) override;
    void showTarget(qint64 MUKNO);

    qint64 target_ = 0;
};

} // namespace registry
