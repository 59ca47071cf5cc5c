#pragma once

#include "registry/person_choice_window.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF BİRLEŞTİRME": one taxpayer's properties, declarations, sales and property-tax
// ledger rows go to another existing taxpayer in one unit of work; the source taxpayer stays,
// without them.
// Behind the change letter of right 106 (openTaxpayerMerge).
class TFRMMUKBIR : public PersonChoiceWindow {
public:
    TFRMMUKBIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "YENİ MÜKELLEF BİLGİLERİ"
    QToolButton* BtnMukAra = nullptr;
    QLabel* LYeniMukNo = nullptr; // " Yeni Mükellef No"

    // The short taxpayer search (TFRMMUKARA1): the chosen taxpayer number, or nothing when it was
    // left. Tests replace it.
    std::function<std::optional<qint64>()> openTaxpayerSearch;

    // The button beside "YENİ MÜKELLEF BİLGİLERİ".
    void searchTaxpayer();
    void save() override;

    qint64 chosenTarget() const { return target_; }
    // The source's person as the opening found it.
    qint64 sourcePerson() const { return person_; }
    // The taxpayer merged into, once the merge was made.
    std::optional<qint64> merged() const { return merged_; }

private:
    void sourceShown(qint64 person) override;
    void showTarget(qint64 MUKNO);

    qint64 target_ = 0;
    qint64 person_ = 0;
    std::optional<qint64> merged_;
};

} // namespace registry
