#pragma once

#include "accruals/reductions.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>

namespace accruals {

// The taxpayer whose lines the reduction screen offers.
struct ReductionOpening {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};

// "ARTAN / AZALTAN İŞLEMLERİ": the unpaid free lines of one taxpayer offered for a reduction;
// accepted() after a saved reduction, not after F6.
class TFRMARTAZBIL : public shell::ZForm {
public:
    TFRMARTAZBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EDACIK = nullptr;       // "Açıklama"
    QLineEdit* METARIH = nullptr;      // "İşlem Tarihi"
    QComboBox* ComboBox1 = nullptr;    // "İşlem Türü": "Azalan", disabled
    QTableWidget* DBGrid1 = nullptr;   // "Yaz", "Kodu", "Hesap Adı", "Thk.Tarihi", "Dönemi", "Vadesi", "Tutarı"
    QLabel* LTUT = nullptr;            // "Toplam"
    QPushButton* BitBtn2 = nullptr;    // "F5-Kayıt"
    QPushButton* BitBtn5 = nullptr;    // "F6-Vazgeç"
    QAction* SelectAll = nullptr;      // "Tümünü Seç"
    QAction* ClearAll = nullptr;       // "Tümünü Kaldır"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    ReductionHooks hooks;              // test seam for the save

    // What the next showing offers; read when the window shows.
    void open(const ReductionOpening& opening) { opening_ = opening; }
    const ReductionOpening& opening() const { return opening_; }
    const QList<ReductionOffer>& offers() const { return offers_; }

    void FormActivate();
    void THKDOLDUR();
    void tickRow(int row);             // a click on the tick box of the row
    void tickAllRows(bool ticked);
    void BitBtn2Click();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showOffers();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ReductionOpening opening_;
    QList<ReductionOffer> offers_;
};

} // namespace accruals
