#pragma once

#include "common/money.h"
#include "shell/zform.h"

#include <QString>
#include <optional>

namespace collections {

// The taxpayer whose deposits the dialog sums, and the amount it proposes.
struct DepositOpening {
    qint64 MUKNO = 0;
    Money proposed;
};
// What "Enter-Kabul" puts on deposit: the previous deposits plus the amount, the amount, and the
// " Açıklama".
struct DepositChoice {
    Money total;
    Money sent;
    QString text;
};

// "EMANET İŞLEMLERİ": how much of a payment goes on deposit.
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

    // What the next showing proposes; read when the window shows.
    void open(const DepositOpening& opening) { opening_ = opening; }
    // What was accepted at the last showing; nothing when it was left.
    const std::optional<DepositChoice>& chosen() const { return chosen_; }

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
    DepositOpening opening_;
    std::optional<DepositChoice> chosen_;
    Money previous_;
    Money amount_;
    QString refusal_;   // why the typed amount is no amount, empty while it is one
};

} // namespace collections
