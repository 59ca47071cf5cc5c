#pragma once

#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/tqryaplst.h"
#include "shell/calculations.h"
#include "shell/zform.h"

#include <QList>
#include <functional>

namespace rescheduling {

inline const QString kRestructuringScreen = QStringLiteral("TFRMYAPDET");

// "YAPILANDIRMA  İŞLEMLERİ": the restructuring of one taxpayer's old debt under the law its
// opener hands over: a new one, or the saved restructuring the target names (shown only). It
// closes accepted when it saved. The opener decides who may restructure, so the screen has no right of its own. Its working rows live in
// the screen; the save is one unit with its audit row.
class TFRMYAPDET : public shell::ZForm {
public:
    TFRMYAPDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // What the next showing opens on, under which law.
    void setOpening(const RestructuringTarget& target, const LawInUse& law)
    {
        target_ = target;
        law_ = law;
    }
    const RestructuringTarget& target() const { return target_; }
    const LawInUse& law() const { return law_; }

    // "TAHAKKUK FİŞİ BİLGİLERİ"
    QLineEdit* EFISNO = nullptr;
    QLineEdit* ETAR = nullptr;
    QLineEdit* EDUZ = nullptr;
    // "MÜKELLEF  BİLGİLERİ"
    QLabel* STABNO = nullptr;
    QLabel* STSICIL = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STMAH = nullptr;
    QLabel* STCAD = nullptr;
    QLabel* STKURUM = nullptr;
    QLabel* STTCK = nullptr;
    QLabel* STAPT = nullptr;
    QLabel* STKD = nullptr;
    // "BORÇ LİSTESİ"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* ISLTUT = nullptr;   // "Hesap Tutarı:" of the current row
    QLabel* STANA = nullptr;
    QLabel* STGEC = nullptr;
    QLabel* STTOPLAM = nullptr;
    QLabel* STTEFE = nullptr;
    QLabel* STKATSAYI = nullptr;
    QLabel* STYENI = nullptr;
    // Payment panel
    QComboBox* ComboBox1 = nullptr;
    QLabel* STKAT = nullptr;
    QLabel* STYAPTUT = nullptr;
    QLabel* STTAKTUT = nullptr;
    QLineEdit* EDGUN = nullptr;
    QLineEdit* EDAY = nullptr;
    QLineEdit* EDYIL = nullptr;
    QLabel* STARTIS = nullptr;
    QPushButton* SBKAY = nullptr;   // "F5 - Kayıt"
    QPushButton* SBCIK = nullptr;   // "F6 - Vazgeç"
    QPushButton* BtnFis = nullptr;      // "F7-Fiş Yazdır"
    QPushButton* BtnTablo = nullptr;    // "Ödeme Tablosu"
    QPushButton* BtnDilekce = nullptr;  // "Dilekçe Yazdır"

    void setClock(shell::Clock clock) { clock_ = std::move(clock); }
    void setSaveHook(std::function<void()> afterArchive) { afterArchive_ = std::move(afterArchive); }

    const QList<WorkingRow>& rows() const { return rows_; }
    WorkingTotals totals() const { return workingTotals(rows_, ComboBox1 ? option() : 0); }
    int option() const;
    int InstalmentCount() const;
    Money InstalmentAmount() const;

    // The commands and field events, as the screen runs them.
    void SBKAYClick();    // "F5 - Kayıt"
    void SBCIKClick();    // "F6 - Vazgeç"
    void BtnFisClick();       // the detail list
    void BtnTabloClick();     // the schedule
    void BtnDilekceClick();   // the petition
    // What the printouts take from the screen as it shows it.
    RestructuringPrintHead printHead() const;
    void optionChanged();
    void dayLeft();
    void monthLeft();
    void yearLeft();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildVoucherPanel();
    QGroupBox* buildPersonPanel();
    QGroupBox* buildDebtPanel();
    QHBoxLayout* buildPaymentRow();
    void connectCommands();
    void FormActivate();
    void SICOKUYAZ();
    void showRows();
    void ALTTOPLAM();
    void fieldLeft(QLineEdit* field, const QString& repaired, QString& lastGood);
    QString TUR() const;
    RestructuringContext context() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    shell::Clock clock_;
    std::function<void()> afterArchive_;
    QList<WorkingRow> rows_;
    RestructuringTarget target_;
    LawInUse law_;
    bool viewMode_ = false;
    bool filling_ = false;
    qint64 scratchNo_ = 0;
    QString lastDay_, lastMonth_, lastYear_;
};

} // namespace rescheduling
