#pragma once

#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/rescheduling_api.h"
#include "shell/calculations.h"
#include "shell/zform.h"

#include <QList>
#include <functional>

namespace rescheduling {

// "TAKSİTLENDİRME İŞLEMLERİ": turns the overdue, unpaid debt of one taxpayer into an instalment
// plan, or shows a saved plan again (openPlanScreen). A new plan's number is drawn at the opening;
// the window closes accepted when the plan was saved.
//
// The screen's rows live in the screen, not in the scratch tables: its two scratch numbers are
// still drawn at the opening, but no scratch row is written, so F6 and closing drop exactly this
// screen's rows and leave any other pending work of the connection alone. No transaction stays
// open while the clerk works; F5 is one unit.
class TFRMTAKDET : public shell::ZForm {
public:
    TFRMTAKDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // Person panel
    QLabel* STABNO = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STSICIL = nullptr;
    // "TAKSİT FİŞİ BİLGİLERİ"
    QLineEdit* EFISNO = nullptr;
    QLineEdit* ETAR = nullptr;
    QLineEdit* EDUZ = nullptr;
    // "TAKSİT HAREKETLER"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* STTAK = nullptr;
    QLabel* STGECTOP1 = nullptr;
    QLabel* STTECTOP1 = nullptr;
    QLabel* STTAKTOP = nullptr;
    QAction* KaytSil1 = nullptr;   // "Taksit Boşalt"
    // "BORÇ LİSTESİ"
    QTableWidget* DBGrid2 = nullptr;
    // accounts
    QTableWidget* DBGrid3 = nullptr;
    QLabel* STANATOP = nullptr;
    QLabel* STGECTOP = nullptr;
    QLabel* STTECTOP = nullptr;
    QLabel* STTHKTOP = nullptr;
    // "Taksit Bilgileri"
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Tecil Faizi Hesapla"
    QCheckBox* CheckBox2 = nullptr;   // "Gecikme Bedeli Hesapla"
    QLineEdit* EDTAK = nullptr;       // "Taksit Sayısı"
    QLineEdit* EILKTAR = nullptr;     // "İlk Taksit Tarihi"
    QPushButton* BitBtn4 = nullptr;   // "Taksitlendir"
    QPushButton* BitBtn2 = nullptr;   // "F5-Kayıt"
    QPushButton* BitBtn1 = nullptr;   // "F6-Vazgeç"

    // What the next showing opens on.
    void setRequest(const PlanRequest& request) { request_ = request; }
    // The plan shown: the saved one, or the new plan's number drawn at the opening.
    qint64 planNo() const { return planNo_; }

    // "Now" of the charges and dates; tests fix it.
    void setClock(shell::Clock clock) { clock_ = std::move(clock); }
    // Tests break the save's unit after its archive rows.
    void setSaveHook(std::function<void()> afterArchive) { afterArchive_ = std::move(afterArchive); }

    const QList<GatheredLine>& lines() const { return lines_; }
    const QList<AccountRow>& accounts() const { return accounts_; }
    const QList<PlanRow>& planRows() const { return planRows_; }
    DebtTotals debt() const { return debtTotals(accounts_); }
    PlanTotals plan() const { return planTotals(planRows_); }
    qint64 lineScratchNo() const { return lineScratchNo_; }
    qint64 accountScratchNo() const { return accountScratchNo_; }

    // The commands, as their buttons run them.
    void BitBtn4Click();    // "Taksitlendir"
    void KaytSil1Click();   // "Taksit Boşalt"
    void BitBtn2Click();    // "F5-Kayıt"
    void BitBtn1Click();    // "F6-Vazgeç"

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildPersonPanel();
    QGroupBox* buildVoucherPanel();
    QGroupBox* buildPlanPanel();
    QGroupBox* buildDebtPanel();
    QHBoxLayout* buildBottomRow();
    void connectCommands();
    void FormActivate();
    void SICOKUYAZ();
    void THKDOLDUR();
    void showLines();
    void showAccounts();
    void showPlan();
    void showTotals();
    void setPlanning(bool open);
    void accountEdited(int row, int column);
    ChargeContext chargeContext() const;
    QString TUR() const { return request_.TUR.isEmpty() ? QStringLiteral("2") : request_.TUR; }

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    shell::Clock clock_;
    std::function<void()> afterArchive_;
    QList<GatheredLine> lines_;
    QList<AccountRow> accounts_;
    QList<PlanRow> planRows_;
    PlanOptions planOptions_;      // the options the standing plan was built with
    int planCount_ = 0;
    QDate planFirstDate_;
    qint64 lineScratchNo_ = 0;
    qint64 accountScratchNo_ = 0;
    PlanRequest request_;
    qint64 planNo_ = 0;
    bool viewMode_ = false;
    bool filling_ = false;
};

} // namespace rescheduling
