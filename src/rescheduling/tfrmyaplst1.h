#pragma once

#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_lists.h"
#include "shell/calculations.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

// "YAPILANDIRMA İŞLEMLERİ": one person at a time. The clerk finds a registry number by taxpayer,
// registry or national number; the screen lists the person's taxpayer numbers and, for the
// current one, the person's details, the open debt, every restructuring with its law and state
// and the open-debt total with or without charges. A new restructuring always takes law 7440;
// an existing one takes the law of its date (KANUNBIL). The screen is read-only: it commits
// nothing of its own.
class TFRMYAPLST1 : public shell::ZForm {
public:
    TFRMYAPLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QCheckBox* CbEski = nullptr;        // "Eski Siciller"
    QLineEdit* EdMuk = nullptr;         // "Mükellef No"
    QLineEdit* EdSicil = nullptr;       // "Sicil No"
    QLineEdit* EdTc = nullptr;          // "TC.Kimlik No"
    QTableWidget* GridMuk = nullptr;    // "MÜKELLEF  LİSTESİ"
    QLabel* LKURUM = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STDYER = nullptr;
    QLabel* STMESLEK = nullptr;
    QLabel* STTURU = nullptr;
    QLabel* STDURUM = nullptr;
    QLabel* STMUKNO = nullptr;
    QLabel* STMAHCAD = nullptr;
    QLabel* STAPT = nullptr;
    QLabel* STDAIRE = nullptr;
    QTableWidget* GridYap = nullptr;    // "YAPILANDIRMA LİSTESİ"
    QLabel* LEHDUR = nullptr;
    QTableWidget* GridBorc = nullptr;   // "BORÇ LİSTESİ"
    QLabel* STTOPLAM = nullptr;         // " Toplam Borç"
    QLabel* STGEC = nullptr;            // the total with charges (double click)
    QCheckBox* CbDetay = nullptr;       // "Detay"
    QToolButton* BtnDegistir = nullptr; // the switch to the list by law
    QToolButton* BtnGuncelle = nullptr; // "Güncelle": carries no command
    QPushButton* BtnYeni = nullptr;     // "Yeni İşlem (F2)"
    QPushButton* BtnDeg = nullptr;      // "Değiştir (F4)"
    QPushButton* BtnSil = nullptr;      // "Sil (F10)"
    QPushButton* BtnAra = nullptr;      // "Ara (F3)"
    QPushButton* BtnListeler = nullptr; // "Listeler"
    QPushButton* BtnOdeme = nullptr;    // "Ödeme Durumu"
    QPushButton* BtnIptal = nullptr;    // "Yapılandırma İptali"
    QPushButton* BtnCikis = nullptr;    // "Çıkış"
    QMenu* MenuListeler = nullptr;
    QAction* ActMukBorc = nullptr;      // "Mükellef Borçları"
    QAction* ActSicilBorc = nullptr;    // "Sicil Borç Listesi"
    QAction* ActTahsilat = nullptr;     // "Tahsilatlar"

    void setClock(shell::Clock clock) { clock_ = std::move(clock); }
    const LawInUse& law() const { return law_; }

    void FormActivate();
    void HAKVER();
    void SORGULA();
    void SORGUDET();
    // Enter in the three search edits.
    void taxpayerNoEntered();
    void registryNoEntered();
    void nationalNoEntered();
    void EskiClick();
    void STGECDoubleClick();
    void paymentStateClick();
    void cancelClick();
    void listTaxpayerDebts();
    void listRegistryDebts();
    void listCollections();
    void switchClick();

    qint64 shownRegistryNo() const { return shownRegistryNo_; }
    qint64 shownTaxpayerNo() const { return shownTaxpayerNo_; }
    const QList<TaxpayerListRow>& taxpayers() const { return taxpayers_; }
    const QList<OpenDebtRow>& openDebt() const { return openDebt_; }
    const QList<TaxpayerRestructuringRow>& restructurings() const { return restructurings_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* buildSearchPanel();
    QGroupBox* buildPersonPanel();
    QVBoxLayout* buildRestructuringPanel();
    QHBoxLayout* buildRestructuringList();
    QGroupBox* buildDebtPanel();
    void buildListsMenu();
    void connectCommands();
    const TaxpayerListRow* taxpayerRow() const;
    const OpenDebtRow* openDebtRow() const;
    const TaxpayerRestructuringRow* restructuringRow() const;
    void closeTaxpayerList();
    void clearDetails();
    void showPerson(const TaxpayerListRow* row);
    void afterWindow();
    void newRestructuring();
    void viewRestructuring();
    void search();
    void undo(bool cancel);
    void useLawOf(const QDate& date);
    void storeLaw();
    QString revenueTypeFilter() const;
    QDateTime now() const { return clock_(); }

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    shell::Clock clock_;
    LawInUse law_;
    QList<TaxpayerListRow> taxpayers_;
    QList<OpenDebtRow> openDebt_;
    QList<TaxpayerRestructuringRow> restructurings_;
    qint64 shownRegistryNo_ = 0;
    qint64 shownTaxpayerNo_ = 0;
    Money openDebtTotal_;
    bool refresh_ = true;
    // What the rights and the installed commands allow the two undo buttons; the current row
    // narrows it further (only property-tax restructurings are undone here).
    bool deleteAllowed_ = false;
    bool cancelAllowed_ = false;
    void updateUndoButtons();
};

} // namespace rescheduling
