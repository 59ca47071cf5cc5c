#pragma once

#include "debts/debt_notices.h"
#include "debts/holder_list_panels.h"
#include "debts/notice_print.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace debts {

// "BORÇ İHBAR DÖKÜMLERİ": the taxpayers owing unpaid property tax, and a debt notice for each of
// them on the fixed layout (BFORM "2".."5") or the stationery layout (BFORM "F"). Only reads.
// The window is made once and keeps its filters from one opening to the next.
class TFRMIHBAR : public shell::ZForm {
public:
    TFRMIHBAR(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
    ~TFRMIHBAR() override;

    QLineEdit* EDBORC2 = nullptr;   // "Borç Tutarı 2" (upper amount)
    QLineEdit* EDBORC1 = nullptr;   // "Borç Tutarı 1" (lower amount)
    QLineEdit* EDILK = nullptr;     // " İlk Mükellef No"
    QLineEdit* EDSON = nullptr;     // " Son Mükellef No"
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
    const QList<NoticeListRow>& rows() const;
    int selectionCount() const { return selections_; }
    const NoticeRunResult& lastRun() const { return lastRun_; }

    void FormActivate();
    void SORGULA();
    void HAKVER();
    void BitBtn3Click();
    void BTCIKClick();
    // The options of the print panel at this moment.
    NoticeOptions options() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeNumbers();
    void guarded(const std::function<void()>& work);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    HolderRangeFields fields() const;

    HolderListModel* model_ = nullptr;
    NoticeSelection selection_;
    NoticeRunResult lastRun_;
    int selections_ = 0;
};

} // namespace debts
