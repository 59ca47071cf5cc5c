#pragma once

#include "registry/taxpayer.h"
#include "registry/taxpayer_list_screen.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace registry {

// "MÜKELLEF LİSTESİ", layout "1": a short grid of the taxpayers in the chosen order, with the
// person and the taxpayer of the current row in panels beside it (identity, addresses, status,
// numbers, notes and the declarations by year and kind), and a quick find by taxpayer number.
// The pop-up menus offer the taxpayer-number change ("Mükellef No" column, right 106) and the
// move to another person ("Sicil No" column, right 105), each behind its change letter.
class TFRMMUKLST1 : public TaxpayerListScreen {
public:
    TFRMMUKLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "SİCİL  BİLGİLERİ"
    QLabel* LTCKNO = nullptr;          // " T.C. Kimlik No"
    QLabel* LTUR = nullptr;            // " Sicil Türü"
    QLabel* LBABA = nullptr;           // " Baba Adı"
    QLabel* LCINS = nullptr;           // " Cinsiyeti"
    QLabel* LDYTAR = nullptr;          // " Doğum Yeri-Tarihi"
    QLabel* LMESLEK = nullptr;         // " Faaliyet Alanı"
    QLabel* LEVADR = nullptr;          // " İkamet Adresi"
    QLabel* LISADR = nullptr;          // " İş Adresi"
    // "MÜKELLEF ZERPA BİLGİLERİ"
    QLabel* LDURUM = nullptr;          // " Durumu"
    QLabel* LVERNO = nullptr;          // " Vergi / Dosya No"
    QPlainTextEdit* MemoACIK = nullptr;  // "Notlar"
    QTableWidget* BeyanGrid = nullptr; // "Son Beyan   Bilgileri"
    QLineEdit* EdMukNo = nullptr;      // quick find "Mükellef No"
    QLineEdit* EdSicilNo = nullptr;    // quick find "Sicil No", hidden
    QAction* MnSicilDegistir = nullptr;  // "Sicil Değiştir"

    // Enter in the quick find: the cursor on that taxpayer number.
    void quickFind();
    // Reads the panels of the current taxpayer.
    void showDetails();

protected:
    TaxpayerListQuery listQuery() const override;
    void currentChanged() override;
    void layoutRights() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColumnMenu(const QPoint& position);
};

} // namespace registry
