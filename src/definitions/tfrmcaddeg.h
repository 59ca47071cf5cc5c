#pragma once

#include "shell/zform.h"

namespace definitions {

// "Zerpa ve Beyan Cadde Değişim işlemi": moves every property and declaration of one street onto
// another street of the same neighbourhood, in one short unit of its own.
class TFRMCADDEG : public shell::ZForm {
public:
    TFRMCADDEG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The street whose properties move; the caller sets them before showing the screen.
    int SourceNeighbourhoodCode = 0;
    int SourceStreetCode = 0;
    void setSource(int MKOD, int CKOD, const QString& name);

    QLabel* LbMevcutCadde = nullptr;      // "Mevcut Cadde": the source street's name
    QComboBox* CbYeniCadde = nullptr;     // "Yeni Cadde": the streets of the source neighbourhood
    QPushButton* BtnDegistir = nullptr;   // "F5-Değiştir"
    QPushButton* BtnVazgec = nullptr;     // "F6-Vazgeç"
    void HAKVER();
    // The street "Yeni Cadde" names, 0 when the list is empty.
    int targetStreetCode() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void DEGISTIR();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
};

} // namespace definitions
