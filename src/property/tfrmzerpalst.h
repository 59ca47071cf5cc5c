#pragma once

#include "common/codes.h"
#include "property/kind_panels.h"

#include <memory>
#include "property/taxpayer_properties.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace registry { struct TaxpayerPick; }

namespace property {

class ListedRowsModel;

// "ZERPA BİLGİLERİ": one taxpayer's open properties with the details of the current one, its
// declaration of the working year, the counts and totals; add, change and delete through the
// editors, the valuation, copy and transfer entries, the record extracts, the title-deed list and
// the declaration forms. The window always stays on its taxpayer.
// It is opened on a taxpayer (setTaxpayer) and hands nothing back.
class TFRMZERPALST : public shell::ZForm, public DeedPanel {
public:
    TFRMZERPALST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The header.
    QLabel* LMUKNO = nullptr;
    QLabel* LTCKNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LADRES = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LMESLEK = nullptr;
    QLabel* LCINS = nullptr;
    QLabel* LDURUM = nullptr;
    // "ZERPA LİSTESİ" and its counts.
    QTableView* Grid = nullptr;
    QLabel* LBINA = nullptr;
    QLabel* LARSA = nullptr;
    QLabel* LARAZI = nullptr;
    QLabel* LTOPLAM = nullptr;
    QLineEdit* EdMukNo = nullptr;   // "Mükellef No"
    // The declaration line of the working year and the totals.
    QLabel* LASGARI = nullptr;
    QLabel* LVERMAT = nullptr;
    QLabel* LORAN = nullptr;
    QLabel* LTHKTUT = nullptr;
    QLabel* LSONYIL = nullptr;
    QLabel* LSONSAY = nullptr;
    QLabel* LTOPMAT = nullptr;
    QLabel* LTOPTHK = nullptr;
    // The buttons.
    QPushButton* SB1 = nullptr;   // "Zerpa Ekle (F2)"
    QPushButton* SB2 = nullptr;   // "Zerpa Değiştir (F4)"
    QPushButton* SB3 = nullptr;   // "Sil (F10)"
    QPushButton* SB4 = nullptr;   // "Ara (F3)"
    QPushButton* SB5 = nullptr;   // "Tapu Yaz"
    QPushButton* SB6 = nullptr;   // "Bildirim Yaz"
    QPushButton* SB7 = nullptr;   // "Çıkış(Esc)"
    // The grid's menu.
    QAction* VergiHesapla1 = nullptr;   // "Vergi Hesapla" (Ctrl+H)
    QAction* ZerpaKopyala1 = nullptr;   // "Zerpa Kopyala" (Ctrl+K)
    QAction* MukellefeAktar1 = nullptr; // "Mükellefe Aktar"
    QAction* ZerpaYaz1 = nullptr;       // "Zerpa Yaz"

    KindPanels& kindPanels() { return *panels_; }
    ListedRowsModel& list() { return *model_; }
    const PropertyTotals& totals() const { return totals_; }
    // The current row; nullptr on an empty list.
    const ListedRow* currentRow() const;
    // The taxpayer the next opening shows (by number; by registry number when the number is
    // no taxpayer's).
    void setTaxpayer(qint64 MUKNO, qint64 TEKSICNO);
    bool setCurrent(qint64 EMHARNO);

    // Where the commands ask and open: the kind of a new property (the "Bina"/"Arsa"/"Arazi" menu),
    // the declaration form ("Bildirim Yaz" menu) and the taxpayer search. Tests put in their own.
    std::function<std::optional<PropertyKind>()> chooseKind;
    std::function<std::optional<PropertyKind>()> chooseDeclarationForm;
    std::function<std::optional<registry::TaxpayerPick>()> searchTaxpayer;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The system's methods.
    void FormActivate();
    void SICEKRYAZ();
    void SORGULA();
    void GUNCELLE();
    void HAKVER();
    void SORGUDET();
    void BINAYAZDIR();
    void ARSAYAZDIR();
    void ARAZIYAZDIR();

    // The commands.
    void addProperty();
    void changeProperty();
    void SB3Click();                  // delete
    void search();
    void taxpayerNoEntered();         // Enter in the "Mükellef No" box
    void VergiHesapla1Click();        // valuation
    void copyProperty();
    void transferProperty();
    void writeExtract();              // "Zerpa Yaz"
    void SB5Click();                  // "Tapu Yaz"
    void declarationForm();           // "Bildirim Yaz"
    void exitScreen();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildHeader();
    QGroupBox* buildListPanel();
    QScrollArea* buildDetails();
    QGridLayout* buildDeclarationValues();
    QGridLayout* buildTotals();
    void buildGridMenu();
    void connectCommands();
    qint64 taxpayerNo() const;
    void showDetails();
    void refreshEntries();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ListedRowsModel* model_ = nullptr;
    std::unique_ptr<KindPanels> panels_;
    std::optional<TaxpayerPanel> panel_;
    PropertyTotals totals_;
    qint64 requestedMUKNO_ = 0;
    qint64 requestedTEKSICNO_ = 0;
    qint64 shownTaxpayer_ = 0;     // the taxpayer the lists are read for
    qint64 QRMUK_MUKNO = 0;        // QRMUK: the one taxpayer of the window
    qint64 QRMUK_TEKSICNO = 0;
    bool following_ = false;       // the details follow the current row once the window is up
};

} // namespace property
