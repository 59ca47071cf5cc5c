#pragma once

#include "definitions/construction_costs.h"
#include "definitions/definitions_api.h"
#include "shell/zform.h"

#include <optional>

namespace definitions {

// "BİNA İNŞAAT MALİYET BEDELİ": one construction cost, new or stored (editCost); F5 saves and
// commits, F6 leaves. The caller reads its list again afterwards.
class TFRMIMBGIR : public shell::ZForm {
public:
    TFRMIMBGIR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* Heading = nullptr;         // "BİLGİ EKLEME" / "BİLGİ DEĞİŞİKLİĞİ"
    QComboBox* TypeBox = nullptr;      // "İnşaat Türü"
    QComboBox* ClassBox = nullptr;     // "İnşaat Sınıfı"
    QComboBox* UsageBox = nullptr;     // "Kullanım Şekli"
    QLineEdit* CostEdit = nullptr;     // "Bedeli"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnIptal = nullptr;   // "F6-İptal"

    // What the next opening shows.
    void setRequest(const CostRequest& request) { request_ = request; }
    void activate();
    bool KAYITISLEMI();
    void HAKVER();
    // Picks a code in one of the lists (tests, and the lists' own handlers).
    static bool pick(QComboBox* box, qint64 code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    CostRequest request_;
    std::optional<CostRow> original_;   // the stored cost as the dialog read it
};

} // namespace definitions
