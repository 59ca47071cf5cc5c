#pragma once

#include "common/money.h"
#include "shell/zform.h"

namespace collections {

// "EMANET İŞLEMLERİ": how much of a payment goes on deposit. In: the var "InputTaxpayerNo" (whose
// deposits it sums) and "InputAmount" (the amount proposed). Out: Tag 1 accepted, 0 not; the vars
// "DepositTotal" (previous deposits plus the amount), "DepositSent" (the amount) and
// "DepositText" (" Açıklama"), the amounts as plain decimal text.
class TFRMFAZLA : public shell::ZForm {
public:
    TFRMFAZLA(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EGTUT = nullptr;     // " Gönderilen Tutar"
    QLabel* LONCEKI = nullptr;      // " Önceki Emanetler"
    QLabel* LTOPLAM = nullptr;      // " Toplam Emanet"
    QLabel* LTUTAR = nullptr;       // the amount in "#,0.00"
    QLineEdit* EACIK = nullptr;     // " Açıklama"
    QPushButton* BitBtn1 = nullptr; // "Enter-Kabul"
    QPushButton* BitBtn2 = nullptr; // "ESC-Vazgeç"

    Money previous() const { return previous_; }
    Money amount() const { return amount_; }
    Money DepositTotal() const { return previous_ + amount_; }

    void FormActivate();
    void HAKVER();
    void amountChanged();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    Money previous_;
    Money amount_;
};

} // namespace collections
