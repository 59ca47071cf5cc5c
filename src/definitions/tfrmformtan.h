#pragma once

#include "definitions/stationery_layouts.h"
#include "shell/zform.h"

#include <QHash>

namespace definitions {

// "MAKBUZ TANIMLARI" / "İHBAR TANIMLARI" (setKind): the character cells, the font and the
// options of the receipt or the notice printed on pre-printed stationery. The first opening of
// a kind shows its default layout; nothing is stored before F5. F6 leaves without storing.
class TFRMFORMTAN : public shell::ZForm {
public:
    TFRMFORMTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* Title = nullptr;
    QComboBox* FontTypeBox = nullptr;    // " Yazı Türü"
    QSpinBox* FontSizeEdit = nullptr;    // " Yazı Boyutu"
    QLineEdit* PageModeEdit = nullptr;   // "Sayfa Say:"
    QSpinBox* SpacingEdit = nullptr;     // "Sayfa Aralığı:"
    QGroupBox* HeaderGroup = nullptr;    // "Makbuz Üst Bilgileri" / "İhbar Üst Bilgileri"
    QGroupBox* DetailGroup = nullptr;    // "... Hareket Bilgileri"
    QGroupBox* FooterGroup = nullptr;    // "... Alt Bilgileri"
    QLabel* VatLabel = nullptr;          // "Kdv,Gecikme" / "Gecikme Bedeli"
    QComboBox* VatBox = nullptr;         // KDVDUR
    QComboBox* ChargeBox = nullptr;      // GECDUR, " Gecikme Dur."
    QCheckBox* PeriodBox = nullptr;      // DONDUR: "Her Dönem Ayrı Fişe" / "Gecikme Alt Toplama Dahil"
    QCheckBox* GroupBox = nullptr;       // GRPDUR: "Yazdırırken Grupla" (receipts)
    QPushButton* BtnKayit = nullptr;     // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;    // "F6-Vazgeç"

    // The edit of a SMALLINT column ("ABNNO1", "HBASSAT", "ACK3_2" ...), of an extra text ("ACK3").
    QSpinBox* cell(const QString& column) const { return spins_.value(column); }
    QLineEdit* text(const QString& column) const { return texts_.value(column); }
    // The layout as edited.
    const StationeryLayout& layout() const { return layout_; }

    // Which document the next opening edits (the receipt until told otherwise).
    void setKind(DocumentKind kind) { kind_ = kind; }
    void activate();
    bool KAYITISLEMI();
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DocumentKind kind_ = DocumentKind::Receipt;
    QGroupBox* buildHeaderGroup();
    QGroupBox* buildDetailGroup();
    QGroupBox* buildFooterGroup();
    QGroupBox* buildExtraTexts();
    QSpinBox* addCell(const QString& column, QWidget* parent);
    void showLayout();
    void fillChoices(QComboBox* box, const QList<Choice>& choices, const QString& column);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    StationeryLayout layout_;
    QHash<QString, QSpinBox*> spins_;
    QHash<QString, QLineEdit*> texts_;
    QHash<QString, QWidget*> receiptOnly_;
    bool loading_ = false;
};

} // namespace definitions
