#pragma once

#include "shell/zform.h"

#include <optional>

namespace registry {

// The registry-number change of one person (caption blank): the person and every row that
// carries the old number, in every revenue type, take the typed new number in one unit of work
// (the sibling programs' tables too when the setting TSIC is "1").
// Behind the change letter of right 105 (openRegistryNoChange).
class TFRMSDEG : public shell::ZForm {
public:
    TFRMSDEG(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdEski = nullptr;      // "Eski Sicil Numarası" (read only)
    QLineEdit* EdYeni = nullptr;      // "Yeni Sicil Numarası": digits only, Enter saves
    QLabel* LIpucu = nullptr;         // "ENTER Tuşuna Basınız.."
    QPushButton* BtnKayit = nullptr;  // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr; // "F6-Vazgeç"

    // The person the next opening renumbers.
    void setRegistryNo(qint64 registryNo) { registryNo_ = registryNo; }
    // The new number, once the change was made.
    std::optional<qint64> newNumber() const { return newNumber_; }
    void activate();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 registryNo_ = 0;
    std::optional<qint64> newNumber_;
};

} // namespace registry
