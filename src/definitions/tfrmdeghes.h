#pragma once

#include "definitions/street_values.h"
#include "shell/zform.h"

#include <functional>

#include <optional>

namespace definitions {

// "CADDE DEĞERLERİNİN YENİDEN HESABI": raises the current value per square metre of every
// street, or of one neighbourhood's streets, by a percentage with step rounding. Opened from the
// neighbourhood screen it hands the choice to that screen, which raises the values it holds:
// nothing is written here, the new values become durable with that screen's save and go with its
// cancel. Opened on its own it writes them in a unit of its own.
class TFRMDEGHES : public shell::ZForm {
public:
    TFRMDEGHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdOran = nullptr;          // " Oranı (%)"
    QComboBox* CbMahalle = nullptr;       // " Aktarma Durumu": "TÜMÜ" and the neighbourhoods
    QComboBox* CbYuvarlama = nullptr;     // " Yuvarma Şekli": "0", "0,5", "1"
    QPushButton* BtnHesapla = nullptr;    // "F5-Hesapla"
    QPushButton* BtnVazgec = nullptr;     // "F6-Vazgeç"

    // Where the choice goes instead of the database (the screen that opened this one); none:
    // the values are written here.
    void applyInstead(std::function<void(const StreetRecalculation&)> apply) { apply_ = std::move(apply); }
    void HAKVER();
    // The neighbourhood the list names, none for "TÜMÜ".
    std::optional<int> chosenNeighbourhood() const;
    // "F5-Hesapla".
    void HESAPLA();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<void(const StreetRecalculation&)> apply_;
};

} // namespace definitions
