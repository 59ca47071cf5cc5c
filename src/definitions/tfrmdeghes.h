#pragma once

#include "shell/zform.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace definitions {

class PendingWork;

// "CADDE DEĞERLERİNİN YENİDEN HESABI": raises the current value per square metre of every
// street, or of one neighbourhood's streets, by a percentage with step rounding. Opened from the
// neighbourhood screen, it works inside that screen's unit of work: nothing is committed here,
// the new values become durable with that screen's save and go with its cancel.
class TFRMDEGHES : public shell::ZForm {
public:
    TFRMDEGHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdOran = nullptr;          // " Oranı (%)"
    QComboBox* CbMahalle = nullptr;       // " Aktarma Durumu": "TÜMÜ" and the neighbourhoods
    QComboBox* CbYuvarlama = nullptr;     // " Yuvarma Şekli": "0", "0,5", "1"
    QPushButton* BtnHesapla = nullptr;    // "F5-Hesapla"
    QPushButton* BtnVazgec = nullptr;     // "F6-Vazgeç"

    // The unit of the screen that opens this one; none: the work is a unit of its own.
    void workInside(PendingWork* work) { outer_ = work; }
    void HAKVER();
    // The neighbourhood the list names, none for "TÜMÜ".
    std::optional<int> chosenNeighbourhood() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void HESAPLA();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PendingWork* outer_ = nullptr;
};

} // namespace definitions
