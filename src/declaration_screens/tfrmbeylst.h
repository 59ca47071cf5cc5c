#pragma once

#include "common/codes.h"
#include "declaration_screens/work_screen_search.h"
#include "registry/registry_api.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <optional>

namespace declaration_screens {

// "BEYAN İŞLEMLERİ", the taxpayer-centred declaration work screen in its list variant: the
// taxpayer list (all taxpayers a page at a time in list mode, the last search's result in record
// mode), the person panel, the property list, the year groups and their rows with their counter
// strips, and the commands that hand the current taxpayer to the other screens.
//
// Activation (reloading the list in list mode) runs when the menu shows the screen and after a
// screen opened from here closes; a message box or question never runs it, so a command's
// taxpayer stays the one it started with. Every other screen is opened by name through the
// screen registry; a command whose screen is not registered stays disabled.
class TFRMBEYLST : public shell::ZForm {
public:
    TFRMBEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The taxpayer editor of the registry: the taxpayer number saved, or nothing. Tests replace it.
    std::function<std::optional<qint64>(const registry::TaxpayerEdit&)> taxpayerEditor = registry::openTaxpayerEditor;

    // Search boxes and mode.
    QLineEdit* Edit1 = nullptr;        // "Mükellef No"
    QLineEdit* Edit3 = nullptr;        // "TC.Kimlik No"
    QLineEdit* Edit2 = nullptr;        // "Sicil No"
    QComboBox* ComboBox2 = nullptr;    // "Liste", "Kayıt"
    QTableWidget* DBGrid1 = nullptr;   // "MÜKELLEF  LİSTESİ"
    // Person panel "MÜKELLEF  BİLGİLERİ".
    QLabel* LSICIL = nullptr;          // TEKSICNO / TCKNO
    QLabel* LBABA = nullptr;           // BABA / TEL1
    QLabel* LDYTAR = nullptr;
    QLabel* LEVADR = nullptr;
    QLabel* LMESLEK = nullptr;
    QLabel* LDURUM = nullptr;
    QLabel* LCINS = nullptr;           // CINS / DOSYANO
    QPushButton* SpeedButton1 = nullptr;   // switch to the single-taxpayer layout
    // Properties "ZERPA LİSTESİ".
    QComboBox* ComboBox1 = nullptr;    // "Tümü", "Açık", "Kapalı"
    QTableWidget* DBGrid5 = nullptr;
    QLabel* LZRPNO = nullptr;          // EMHARNO and ACIK of the selected property
    QPushButton* SpeedButton2 = nullptr;
    // Declarations "BEYAN LİSTESİ".
    QTableWidget* DBGrid3 = nullptr;   // year groups
    QTableWidget* DBGrid2 = nullptr;   // rows of the group
    QLabel* LBEYNO = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    // Counters.
    QLabel* STEBN1 = nullptr;
    QLabel* STEBN2 = nullptr;
    QLabel* STEA1 = nullptr;
    QLabel* STEA2 = nullptr;
    QLabel* STETOP = nullptr;
    QLabel* STBBN1 = nullptr;
    QLabel* STBBN2 = nullptr;
    QLabel* STBA1 = nullptr;
    QLabel* STBA2 = nullptr;
    QLabel* STBTOP = nullptr;
    // Command bar.
    QPushButton* SB4 = nullptr;        // "Ara (F3)"
    QPushButton* SB2 = nullptr;        // "Pafta(F1)"
    QPushButton* SB6 = nullptr;        // "Yazdır"
    QPushButton* SB7 = nullptr;        // " Beyan Hesapla(F9)"
    QPushButton* SpeedButton3 = nullptr;   // "Borç Listesi"
    QPushButton* SB11 = nullptr;       // "Tahakkuklar(F8)"
    QPushButton* SB12 = nullptr;       // "Tahsilatlar (F10)"
    QPushButton* SpeedButton5 = nullptr;   // "Takbis (Tapu)"
    QPushButton* SpeedButton6 = nullptr;   // "Takbis (Ara)"
    QPushButton* SB8 = nullptr;        // "Çıkış"
    // Pop-up items.
    QAction* mnMukEkle = nullptr;      // "Mükellef Ekle"
    QAction* mnMukDegis = nullptr;     // "Değiş"
    QAction* mnVergiHesapla = nullptr; // "Vergi Hesapla"
    QAction* mnZerpaEkleBina = nullptr;
    QAction* mnZerpaEkleArsa = nullptr;
    QAction* mnZerpaEkleArazi = nullptr;
    QAction* mnKopyala = nullptr;      // "Zerpa Kopyala"
    QAction* mnTekAktar = nullptr;     // "Tek Zerpa Aktar"
    QAction* mnCokluAktar = nullptr;   // "Çoklu Zerpa Aktar"
    QAction* mnHisse = nullptr;        // "Müşterek Hisse Listesi"
    QAction* mnSatis = nullptr;        // "Satış/Değişim Listesi"
    QAction* mnYenidenTahakkuk = nullptr;  // "Yeniden Tahakkuk Oluştur"
    QAction* mnBinaBildirimi = nullptr;
    QAction* mnArsaBildirimi = nullptr;
    QAction* mnAraziBildirimi = nullptr;
    QAction* mnBeyanHesabi = nullptr;
    // The guarded deletes and the screen's own papers.
    QAction* mnZerpaSil = nullptr;       // "Zerpa Sil"
    QAction* mnZerpaYaz = nullptr;       // "Zerpa Yaz"
    QAction* mnBeyanSil = nullptr;       // "Beyan Sil"
    QAction* mnTopluBeyanSil = nullptr;  // "Toplu Beyan Sil", Ctrl+S on the year list
    QAction* mnMukSil = nullptr;         // "Mükellef Sil", enabled by right 101 S
    QAction* mnTahakkukFisi = nullptr;   // "Tahakkuk Fişi"
    QAction* mnTapuYaz = nullptr;        // "Tapu Yaz"

    // The screen's methods.
    void activate();
    void SORGULA();
    void SORGULA1();
    void SORGUDET();
    void ZRPSORGU();
    void SORGUDET1();
    void HAKVER();

    // What the lists hold now.
    const QList<TaxpayerRow>& taxpayers() const { return taxpayers_; }
    std::optional<TaxpayerRow> currentTaxpayer() const;
    std::optional<PropertyRow> currentProperty() const;
    std::optional<YearGroup> currentYearGroup() const;
    std::optional<DeclarationRow> currentDeclarationRow() const;
    const QList<PropertyRow>& properties() const { return properties_; }
    const QList<YearGroup>& yearGroups() const { return groups_; }
    const QList<DeclarationRow>& declarationRows() const { return rows_; }
    bool recordMode() const;
    bool queryOnScroll() const { return queryOnScroll_; }
    // How many taxpayer-detail reloads ran (tests count the work of an activation).
    int detailLoads() const { return detailLoads_; }

    // Moves to a row of a list as the clerk would.
    void selectTaxpayerRow(int row);
    void selectPropertyRow(int row);
    void selectYearGroupRow(int row);
    void selectDeclarationRow(int row);

    // Commands (the buttons, keys and pop-up items call these).
    void searchByTaxpayerNo();     // Enter in Edit1
    void searchByRegistryNo();     // Enter in Edit2
    void searchByIdentityNo();     // Enter in Edit3
    void searchDialog();           // SB4, F3
    void declarationRun();         // SB7, F9
    void valueProperty();          // "Vergi Hesapla"
    void newProperty(const QString& kind);
    void changeProperty();         // double click on the property list
    void copyProperty();           // "Zerpa Kopyala"
    void transferProperty(bool several);   // "Tek Zerpa Aktar", "Çoklu Zerpa Aktar"
    void coOwnerShares();          // "Müşterek Hisse Listesi"
    void salesList();              // "Satış/Değişim Listesi"
    void changeDeclarationRow();   // double click on the declaration rows
    void declarationList();        // SpeedButton4
    void propertyListScreen();     // SpeedButton2
    void parcelSearch();           // SB2, F1
    void landRegistryOfTaxpayer(); // SpeedButton5
    void landRegistrySearch();     // SpeedButton6
    void accrualDetail();          // SB11, F8
    void collections();            // SB12, F10
    void debtStatement();          // SpeedButton3
    void reaccrue();               // "Yeniden Tahakkuk Oluştur"
    void newTaxpayer();
    void changeTaxpayer();
    void declarationForms(PropertyKind kind);   // the print menu's three forms
    void declarationPrinting();                 // the print menu's "Beyan Hesabı"
    void exitScreen();             // SB8, Esc
    void switchLayout();           // SpeedButton1
    void deleteCurrentProperty();          // "Zerpa Sil"
    void deleteCurrentDeclarationRow();    // "Beyan Sil"
    void deleteCurrentYearGroup();         // "Toplu Beyan Sil"
    void deleteCurrentTaxpayer();          // "Mükellef Sil"
    void printAccrualVoucher();            // "Tahakkuk Fişi"
    void printPropertyExtract();           // "Zerpa Yaz"
    void printTitleDeedList();             // "Tapu Yaz"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct SearchBox;
    void buildWindow();
    QGroupBox* buildTaxpayerListBox();
    QGroupBox* buildPersonBox();
    QGroupBox* buildPropertyBox();
    QGroupBox* buildDeclarationBox();
    void buildMenus();
    void connectCommands();
    void connectFieldsAndGrids();
    // A search from one of the three boxes, list or record mode.
    void searchBy(const SearchBox& box, const QString& typed);
    void fillTaxpayerGrid(int currentRow);
    void fillPropertyGrid();
    void fillYearGrid();
    void fillRowGrid();
    void showCounters(const Counters& property, const Counters& declaration);
    void showPerson(const PersonDetails& person);
    void clearDetails();
    // List mode: the page starting at the found taxpayer, or the first page when none was found.
    void listFrom(const std::optional<TaxpayerRow>& found);
    void relocate(qint64 MUKNO);
    void unpaidNotice();
    void onTaxpayerRowChanged();
    void appendNextPageIfAtEnd();
    void locateProperty(qint64 EMHARNO);
    void locateYearGroup(int YIL, qint64 BFISNO);
    void locateDeclaration(qint64 EMHARNO);
    void updateAvailability();
    int workingYear() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QMenu* printMenu_ = nullptr;   // "Yazdır"
    QList<TaxpayerRow> taxpayers_;
    QList<PropertyRow> properties_;
    QList<YearGroup> groups_;
    QList<DeclarationRow> rows_;
    bool queryOnScroll_ = true;
    SearchMode searchMode_ = SearchMode::TaxpayerNo;
    QString searchValue_;
    int detailLoads_ = 0;
    bool filling_ = false;
};

} // namespace declaration_screens
