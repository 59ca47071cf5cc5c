#pragma once

#include "definitions/cashier_desks.h"
#include "shell/zform.h"

#include <QList>

namespace definitions {

// "VEZNE SEÇİMİ": this workstation's cashier desk. The caller shows it and reads the var
// "VEZNO" afterwards: the desk chosen with "F5-Seç" (or a double click), the one it had when
// the user left with "ESC-Çıkış".
class TFRMVEZ : public shell::ZForm {
public:
    TFRMVEZ(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DeskGrid = nullptr;   // "TANIMLI VEZNE LİSTESİ"
    QPushButton* BtnSec = nullptr;      // "F5-Seç"
    QPushButton* BtnCikis = nullptr;    // "ESC-Çıkış"

    void activate();
    const QList<DeskRow>& desks() const { return desks_; }
    void selectDesk(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<DeskRow> desks_;
};

} // namespace definitions
