#pragma once

#include "common/codes.h"
#include "declaration_screens/single_work_screen.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <optional>

namespace declaration_screens {

// "ZERPA ve BEYAN İŞLEMLERİ", the declaration work screen in its single-taxpayer variant: one
// taxpayer at a time, reached by the navigator, the number box and the two searches; his open
// properties with their declaration of the working year, the declaration-year groups by kind,
// the counts and totals, the panel of the selected property's kind, and the commands that hand
// the shown taxpayer and the selected rows to the other screens.
//
// The activation (re-reading the shown taxpayer and every list) runs when the menu shows the
// screen and after a screen opened from here closes; a message box or question never runs it,
// so each command keeps the rows it started with. The taxpayer shown last is kept while the
// program runs, so the screen opens again on him.
class TFRMBEYLST1 : public shell::ZForm {
public:
    TFRMBEYLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // Header.
    QLabel* STMUKNO = nullptr;
    QLabel* STTCK = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STMES = nullptr;
    QLabel* STCINS = nullptr;
    QLabel* STDUR = nullptr;
    QLabel* STADR = nullptr;
    // Navigator (DBNavigator1): first, prior, next, last.
    QPushButton* NavFirst = nullptr;
    QPushButton* NavPrior = nullptr;
    QPushButton* NavNext = nullptr;
    QPushButton* NavLast = nullptr;
    QPushButton* SpeedButton1 = nullptr;   // switch to the list variant
    // Properties "ZERPA LİSTESİ" and their counts.
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;   // the taxpayer's property list
    QLabel* STEBN1 = nullptr;
    QLabel* STEBN2 = nullptr;
    QLabel* STA1 = nullptr;
    QLabel* STA2 = nullptr;
    QLabel* STETOP = nullptr;
    QPushButton* SB12 = nullptr;           // "Pafta Ara (F1)"
    // Declaration-year groups "BEYAN BİLGİLERİ".
    QTableWidget* DBGrid2 = nullptr;
    QLineEdit* Edit1 = nullptr;            // " Mükellef No"
    QPushButton* SB4 = nullptr;            // "Ara (F3)"
    // The selected property " ZERPA TAPU BİLGİLERİ".
    QLabel* LEMHARNO = nullptr;
    QLabel* LMAHALLE = nullptr;
    QLabel* LCADDE = nullptr;
    QLabel* LKAPI = nullptr;               // KAPI / DAIRE
    QLabel* LEDNED = nullptr;              // EDNED / EDTAR
    QLabel* LPAFTA = nullptr;
    QLabel* LADA = nullptr;
    QLabel* LPARSEL = nullptr;
    QLabel* LCILT = nullptr;               // CILT / SAYFA
    // The kind panels, lying on one another.
    QGroupBox* PNLBINA = nullptr;
    QGroupBox* PNLARSA = nullptr;
    QGroupBox* PNLARAZI = nullptr;
    QLabel* BYUZOLC = nullptr;
    QLabel* BARPAY = nullptr;              // BNARPAY1 / BNARPAY2
    QLabel* BARM2 = nullptr;
    QLabel* BITUR = nullptr;
    QLabel* BISINIF = nullptr;
    QLabel* BKULSEK = nullptr;
    QLabel* BKISIT = nullptr;              // KBASYIL / KSUR
    QLabel* BMUAF = nullptr;
    QLabel* BIBITTAR = nullptr;
    QLabel* BIKTAR = nullptr;
    QLabel* BHIS = nullptr;
    QLabel* BBYUZ = nullptr;
    QLabel* BKAL = nullptr;
    QLabel* BASAN = nullptr;
    QLabel* AYUZOLC = nullptr;
    QLabel* AHIS = nullptr;
    QLabel* AHISSE = nullptr;
    QLabel* AIKTAR = nullptr;
    QLabel* AKBASYIL = nullptr;
    QLabel* AKSUR = nullptr;
    QLabel* RYUZOLC = nullptr;
    QLabel* RHIS = nullptr;
    QLabel* RHISSE = nullptr;
    QLabel* RACINS = nullptr;
    QLabel* RIKTAR = nullptr;
    QLabel* RKISIT = nullptr;              // KBASYIL / KSUR
    QLabel* RMBASYIL = nullptr;
    QLabel* RMSUR = nullptr;
    // The selected property's working-year declaration and the selected group's counts.
    QLabel* LASGARI = nullptr;
    QLabel* LVERMAT = nullptr;
    QLabel* LORAN = nullptr;
    QLabel* LTHKTUT = nullptr;
    QLabel* STBBN1 = nullptr;
    QLabel* STBBN2 = nullptr;
    QLabel* STBA1 = nullptr;
    QLabel* STBA2 = nullptr;
    QLabel* STBTOP = nullptr;
    // Totals.
    QLabel* STBYIL = nullptr;
    QLabel* STESAY = nullptr;
    QLabel* STTMAT = nullptr;
    QLabel* STTTHK = nullptr;
    // Button bar.
    QPushButton* SB1 = nullptr;            // "Zerpa Ekle (F2)"
    QPushButton* SB2 = nullptr;            // "Değiştir (F4)"
    QPushButton* SB6 = nullptr;            // "Yazdır"
    QPushButton* SB7 = nullptr;            // " Beyan Hesapla(F9)", key F9
    QPushButton* SB11 = nullptr;           // "Tahakkuklar(F8)", key F8
    QPushButton* SB13 = nullptr;           // "Tahsilatlar (F10)", key F10
    QPushButton* SB8 = nullptr;            // "Çıkış(Esc)"
    // Menus.
    QMenu* addMenu = nullptr;              // "Bina", "Arsa", "Arazi"
    QMenu* printMenu = nullptr;
    QAction* mnEkleBina = nullptr;
    QAction* mnEkleArsa = nullptr;
    QAction* mnEkleArazi = nullptr;
    QAction* mnVergiHesapla = nullptr;     // Ctrl+H
    QAction* mnHisse = nullptr;            // Ctrl+M
    QAction* mnKopyala = nullptr;          // Ctrl+K
    QAction* mnTekAktar = nullptr;
    QAction* mnCokluAktar = nullptr;
    QAction* mnZerpaSil = nullptr;
    QAction* mnZerpaYaz = nullptr;
    QAction* mnTopluBeyanSil = nullptr;
    QAction* mnBinaBildirimi = nullptr;
    QAction* mnArsaBildirimi = nullptr;
    QAction* mnAraziBildirimi = nullptr;
    QAction* mnBeyanHesabi = nullptr;
    QAction* mnTapuYaz = nullptr;

    // The screen's methods.
    void activate();
    void GUNCELLE();
    void SICEKRYAZ();
    void SORGULA();
    void SORGUDET();
    void HAKVER();

    // What the screen shows now.
    qint64 currentTaxpayerNo() const { return currentTaxpayerNo_; }
    std::optional<NavigatorRow> shownTaxpayer() const { return shown_; }
    const property::TaxpayerPanel& header() const { return header_; }
    const QList<SinglePropertyRow>& properties() const { return properties_; }
    const QList<KindYearGroup>& yearGroups() const { return groups_; }
    const SingleTotals& totals() const { return totals_; }
    std::optional<SinglePropertyRow> currentProperty() const;
    std::optional<KindYearGroup> currentYearGroup() const;
    // How many times the lists were read (tests count the work of a command).
    int listLoads() const { return listLoads_; }

    void selectPropertyRow(int row);
    void selectYearGroupRow(int row);

    // Commands (buttons, keys and pop-up items call these).
    void navigateTo(NavigatorMove move);
    void numberEntered();                  // Enter in Edit1
    void searchDialog();                   // SB4, F3
    void parcelSearch();                   // SB12, F1
    void addCommand();                     // SB1, F2: pops up the kind menu
    void newProperty(const QString& kind);
    void changeProperty();                 // SB2, F4, double click on a property
    void valueProperty();                  // "Vergi Hesapla"
    void coOwnerShares();                  // "Müşterek Hisse Listesi"
    void copyProperty();                   // "Zerpa Kopyala"
    void transferProperty(bool several);   // "Tek Zerpa Aktar", "Çoklu Zerpa Aktar"
    void propertyListScreen();             // SpeedButton2
    void yearGroupRows();                  // double click on a year group
    void declarationRun();                 // SB7, F9
    void accrualDetail();                  // SB11, F8
    void collections();                    // SB13, F10
    void deleteCurrentProperty();          // "Zerpa Sil"
    void deleteCurrentYearGroup();         // "Toplu Beyan Sil"
    void declarationForms(PropertyKind kind); // the three forms
    void declarationPrinting();               // "Beyan Hesabı"
    void printTitleDeeds();                // "Tapu Yaz"
    void printPropertyExtract();           // "Zerpa Yaz"
    void exitScreen();                     // SB8, Esc
    void switchLayout();                   // SpeedButton1

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    QGroupBox* buildTaxpayerHeader();
    QGroupBox* buildPropertyBox();
    QGroupBox* buildYearGroupBox();
    QWidget* buildPropertyDetails();
    QGroupBox* buildKindPanels(QWidget* parent);
    QGroupBox* buildDeclarationBox();
    QGroupBox* buildTotalsBox();
    void buildMenus();
    void connectCommands();
    void showTaxpayer(const std::optional<NavigatorRow>& row);
    void fillPropertyGrid();
    void fillYearGrid();
    void showProperty(const std::optional<SinglePropertyRow>& p);
    void locateProperty(qint64 EMHARNO);
    void updateAvailability();
    int workingYear() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 currentTaxpayerNo_ = 0;
    std::optional<NavigatorRow> shown_;
    property::TaxpayerPanel header_;
    QList<SinglePropertyRow> properties_;
    QList<KindYearGroup> groups_;
    SingleTotals totals_;
    int listLoads_ = 0;
    bool filling_ = false;
};

} // namespace declaration_screens
