#pragma once

#include "debts/debt_notices.h"
#include "debts/holder_list_panels.h"
#include "debts/notice_print.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>

namespace debts {

// "BORÇ İHBAR DÖKÜMLERİ": the taxpayers owing unpaid property tax, and a debt notice for each of
// them on the fixed layout (BFORM "2".."5") or the stationery layout (BFORM "F"). Only reads.
// The window is made once and keeps its filters from one opening to the next.
class TFRMIHBAR : public HolderListForm<NoticeSelection> {
public:
    TFRMIHBAR(shell::TDM& dm, HolderListSettingsSource settings, QWidget* parent = nullptr);
    ~TFRMIHBAR() override;

    QTableView* DBGrid1 = nullptr;  // "MÜKELLEF BORÇ LİSTESİ"
    QCheckBox* CBGECMIS = nullptr;  // "Geçmiş Yıl Borçlarını Toplam Yaz."
    QCheckBox* CBGECIKME = nullptr; // "Gecikme Bedeli Hesapla"
    QCheckBox* CBDETAY = nullptr;   // "Borcu Detaylandır"
    QCheckBox* CBNOT = nullptr;     // the note box
    QLineEdit* EDNOT = nullptr;     // "İhbar Notu"
    QLineEdit* EDSONOD = nullptr;   // " Son Ödeme Tar."
    QLineEdit* EDIHBAR = nullptr;   // " İhbarTarihi"
    QPushButton* BitBtn3 = nullptr; // "F7- Yazdır"
    QLineEdit* EDMAH = nullptr;     // "Mükellef Mahallesi"
    QPushButton* BTCIK = nullptr;   // "ESC-Çıkış"
    QTimer* neighbourhoodPause = nullptr;

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Called after each notice of a print run; false cancels it (tests cancel with it). The
    // program shows a progress window with its cancel button.
    NoticeProgress progressHook;

    const NoticeSelection& selection() const { return selection_; }
    const NoticeRunResult& lastRun() const { return lastRun_; }

    void FormActivate() override;
    void SORGULA() override;
    void HAKVER();
    void BitBtn3Click();
    void BTCIKClick();
    // The options of the print panel at this moment.
    NoticeOptions options() const;

private:
    NoticeRunResult lastRun_;
};

} // namespace debts
