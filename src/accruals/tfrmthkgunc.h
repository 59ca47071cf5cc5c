#pragma once

#include "accruals/reaccrual.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace accruals {

// The taxpayer, the voucher re-accrued and its tax year.
struct ReaccrualOpening {
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    int YIL = 0;
};

// " TAHAKKUK GÜNCELLEME İŞLEMLERİ": a new voucher from the saved declarations of one taxpayer and
// tax year.
class TFRMTHKGUNC : public shell::ZForm {
public:
    TFRMTHKGUNC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLabel* STYIL = nullptr;           // " Vergi Yılı"
    QLineEdit* METAR = nullptr;        // " Tahakkuk Tarihi"
    QLineEdit* EDACIK = nullptr;       // " Açıklama"
    QLineEdit* EDDUZ = nullptr;        // " Düzenleyen"
    QComboBox* ComboBox1 = nullptr;    // " Taksit Sayısı"
    QCheckBox* CheckBox2 = nullptr;    // "Kültür Varlıklarını Koruma Payı"
    QCheckBox* CheckBox3 = nullptr;    // "Toplu Tahakkuk Fişi"
    QCheckBox* CheckBox4 = nullptr;    // "Toplu Kültür V.K.P"
    QTableWidget* GRIDFIS = nullptr;   // "TAHAKKUK HESABI"
    QLabel* STTOP = nullptr;           // "TOPLAM"
    QTableWidget* DBGrid1 = nullptr;   // the extra rows: "Hesap Adı", "Tutarı", "K.D.V"
    QComboBox* CBHESAP = nullptr;      // account of a new extra row
    QLineEdit* EDTUTAR = nullptr;      // amount of a new extra row
    QPushButton* BTEKLE = nullptr;     // "Ekle"
    QPushButton* BTSIL = nullptr;      // "Sil"
    QPushButton* BitBtn1 = nullptr;    // "F5-Tahakkuk Kayıt"
    QPushButton* BitBtn5 = nullptr;    // "F6-Vazgeç"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    ReaccrualHooks hooks;              // test seam for the save

    // What the next showing re-accrues; read when the window shows.
    void open(const ReaccrualOpening& opening) { opening_ = opening; }
    const ReaccrualOpening& opening() const { return opening_; }
    // The new voucher's number after a save at the last showing; nothing when it was left.
    std::optional<qint64> savedVoucher() const { return saved_; }

    const ReaccrualGrid& grid() const { return grid_; }
    const ReaccrualPeriods& periods() const { return periods_; }
    const ReaccrualExtras& extras() const { return extras_; }

    void FormActivate();
    void DONEMKONT();
    void THKGRIDDOLDUR();
    void HAKVER();
    void addExtraRow();                // TBLGECTHKBeforePost of a new row
    void removeExtraRow();
    void BitBtn1Click();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showExtras();
    ReaccrualInput input() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ReaccrualOpening opening_;
    std::optional<qint64> saved_;
    ReaccrualGrid grid_;
    ReaccrualPeriods periods_;
    ReaccrualExtras extras_;
    bool activating_ = false;
};

} // namespace accruals
