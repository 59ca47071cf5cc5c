#pragma once

#include "definitions/definitions_api.h"
#include "definitions/revenue_accounts.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <optional>

namespace definitions {

// "HESAP TANIMLARI": the property-tax revenue accounts. New and change go through the dialog
// "HESAP BİLGİLERİ"; "F10-Sil" deletes a code nothing uses, committed at once; "Kod Değiş"
// renumbers a used code everywhere it is held.
class TFRMHESTAN : public shell::ZForm {
public:
    TFRMHESTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* AccountGrid = nullptr;   // "HESAP LİSTESİ"
    QCheckBox* UsageBox = nullptr;         // "Hesap Kullanım Durumu"
    QPushButton* BtnYeni = nullptr;        // "F2-Yeni Hesap"
    QPushButton* BtnDegis = nullptr;       // "F4-Değiş"
    QPushButton* BtnSil = nullptr;         // "F10-Sil"
    QPushButton* BtnCikis = nullptr;       // "ESC-Çıkış"
    QAction* KodDegis = nullptr;           // "Kod Değiş"

    // The windows this screen opens; tests replace them. The input box gives the typed code, or
    // nothing when the user gave up.
    std::function<void(OpenMode mode, const QString& code)> openAccountEditor;
    std::function<std::optional<QString>()> askNewCode;

    void activate();
    void SORGULA();
    void HAKVER();
    const QList<AccountListRow>& accounts() const { return accounts_; }
    void selectAccount(const QString& code);
    QString currentCode() const;
    void renumber();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newAccount();
    void changeAccount();
    void deleteCurrent();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<AccountListRow> accounts_;
};

} // namespace definitions
