#pragma once

#include "definitions/definitions_api.h"
#include "definitions/revenue_accounts.h"
#include "shell/zform.h"

#include <optional>

namespace definitions {

// "HESAP BİLGİLERİ": one revenue account, new or stored (editAccount). F5 saves and commits, F6
// leaves.
class TFRMHESBIL : public shell::ZForm {
public:
    TFRMHESBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // An account of the accounting chart: its code, and its name picked from the chart.
    struct ChartPicker {
        QLineEdit* code = nullptr;
        QComboBox* name = nullptr;
        QLabel* label = nullptr;
    };

    QLineEdit* CodeEdit = nullptr;      // " Yardımcı Hesap Kodu"
    QLineEdit* NameEdit = nullptr;      // " Yardımcı Hesap Adı"
    ChartPicker Revenue;                // " Zuven Hesap Adı"
    QComboBox* ChargeBox = nullptr;     // " Gecikme Faizi Hesabı": "Evet" / "Hayır"
    ChartPicker Charge;                 // " Gecikme Hesap Adı"
    QComboBox* VatBox = nullptr;        // " K.D.V. Hesap Varmı"
    QLineEdit* VatRateEdit = nullptr;   // " K.D.V. Oranı (%)"
    QLabel* VatRateLabel = nullptr;
    ChartPicker Vat;                    // " K.D.V. Hesap Adı"
    QLineEdit* ReductionEdit = nullptr; // " İndirim Oranı (%)"
    QPushButton* BtnKayit = nullptr;    // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;   // "F6-Vazgeç"

    // What the next opening shows.
    void setRequest(const AccountRequest& request) { request_ = request; }
    void activate();
    bool KAYITISLEMI();
    void HAKVER();
    // Shows the late-charge account only for "Evet", the VAT rate and account only for "Evet".
    void showDependentFields();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ChartPicker addPicker(QFormLayout* form, const QString& caption);
    void fillPicker(ChartPicker& p, const QList<Choice>& accounts, const QString& code);
    // The typed account; nullopt for a value that is no value, *why saying what is wrong with a
    // number where it can.
    std::optional<AccountInput> input(QString* why = nullptr) const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    AccountRequest request_;
    // The row as the dialog read it (a change), to be found so again by F5.
    std::optional<AccountInput> original_;
};

inline const QString kAccountNotFoundMessage = QStringLiteral("DİKAT HATA OLUŞTU");

} // namespace definitions
