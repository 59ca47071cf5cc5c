#pragma once

#include "definitions/cashier_desks.h"
#include "shell/zform.h"

#include <QList>
#include <optional>

namespace definitions {

// "VEZNE SEÇİMİ": this workstation's cashier desk, chosen with "F5-Seç" (or a double click).
class TFRMVEZ : public shell::ZForm {
public:
    TFRMVEZ(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DeskGrid = nullptr;   // "TANIMLI VEZNE LİSTESİ"
    QPushButton* BtnSec = nullptr;      // "F5-Seç"
    QPushButton* BtnCikis = nullptr;    // "ESC-Çıkış"

    void activate();
    const QList<DeskRow>& desks() const { return desks_; }
    void selectDesk(int row);
    // Once shown: the desk chosen, or the one the workstation had when the user left with
    // "ESC-Çıkış"; nothing before the first showing.
    std::optional<int> desk() const { return desk_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<DeskRow> desks_;
    std::optional<int> desk_;
};

} // namespace definitions
