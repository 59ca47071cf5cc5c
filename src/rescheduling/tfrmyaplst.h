#pragma once

#include "platform/db/held_snapshot.h"
#include "rescheduling/restructuring_law.h"
#include "shell/right_codes.h"
#include "rescheduling/restructuring_lists.h"
#include "shell/calculations.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

// The right of "Yapılandırma İşlemleri": the lists open with its view letter.
inline const QString& kRestructuringRight = shell::right_code::kRestructuring;
// The right code the lists' buttons follow, by RevenueTypeFilter: "1" "20", "2" "119", else "218".
QString restructuringRightCode(const QString& revenueTypeFilter);

// "BORÇ  YAPILANDIRMA LİSTESİ": the restructurings of one law, one row per restructuring voucher,
// read 200 rows a page, every page and place it looks up from the snapshot taken when it was
// queried (db::HeldSnapshot), held until the next query or the window's closing: a taxpayer
// renumbered or merged, or a restructuring saved, at another desk between two pages neither shows
// a restructuring twice nor passes one over. From here the clerk starts a new restructuring or views one, deletes or
// cancels one, opens a debt statement or a restructuring's payment state, prints the list,
// exports the restructurings due for cancellation and re-dates the 7440 instalments. Every
// return from a window it opened (but a preview) sets it up again: law "7440 S.K", "Tümü".
class TFRMYAPLST : public shell::ZForm {
public:
    TFRMYAPLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;   // "Mükellef No", "Sicil No", "İşlem No"
    QComboBox* CbTaksit = nullptr;      // " Taksit Sayısı"
    QComboBox* CbYasa = nullptr;        // " Yasa"
    QComboBox* CbZuven = nullptr;       // "Zuven"
    QCheckBox* CbHesap = nullptr;       // "Hesap"
    QToolButton* BtnDegistir = nullptr; // the switch to the taxpayer-centred screen
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BtnYeni = nullptr;     // "Yeni İşlem (F2)"
    QPushButton* BtnDeg = nullptr;      // "Değiştir (F4)"
    QPushButton* BtnSil = nullptr;      // "Sil (F10)"
    QPushButton* BtnAra = nullptr;      // "Ara (F3)"
    QPushButton* BtnYaz = nullptr;      // "F7-Yazdır"
    QToolButton* BtnExcel = nullptr;    // the cancellation export
    QPushButton* BtnOdeme = nullptr;    // "Ödeme Durumu"
    QPushButton* BtnBorc = nullptr;     // "Borç Sorgula"
    QPushButton* BtnIptal = nullptr;    // "Yapılandırma İptali"
    QPushButton* BtnCikis = nullptr;    // "Çıkış"
    QAction* ActTarih = nullptr;        // "7440 Taksit Tarihi Güncelle"

    void setClock(shell::Clock clock) { clock_ = std::move(clock); }
    const LawInUse& law() const { return law_; }

    // The commands as the screen runs them.
    void SORGULA();
    void HAKVER();
    void FormActivate();
    void HesapClick();
    void paymentStateClick();   // "Ödeme Durumu"
    void debtStatementClick();  // "Borç Sorgula"
    void cancelClick();         // "Yapılandırma İptali"
    QString exportClick();      // the cancellation export; the file written, or empty
    void redatingClick();       // "7440 Taksit Tarihi Güncelle"
    void switchClick();         // the glyph button: the taxpayer-centred screen

    const QList<RestructuringListRow>& rows() const { return rows_; }
    int currentRow() const;
    void readAll();
    // Rows of a page of the grid.
    int pageRows = 200;

protected:
    void showEvent(QShowEvent* event) override;
    // A closed list lets its snapshot go: it is read anew when the window opens again.
    void hideEvent(QHideEvent* event) override;

private:
    QHBoxLayout* buildFilterRow();
    QTableWidget* buildListGrid();
    QHBoxLayout* buildButtonRow();
    void buildRedatingAction();
    void connectCommands();
    void connectFilters();
    void applyLaw();
    RestructuringListFilter filter() const;
    void readPage();
    void addRows(const QList<RestructuringListRow>& rows);
    void showRow(int row);
    void locate(qint64 YFISNO);
    void afterWindow();
    void newRestructuring();
    void viewRestructuring();
    void search();
    void print();
    void undo(bool cancel);
    void oneShot();
    QDateTime now() const { return clock_(); }
    QString revenueTypeFilter() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    shell::Clock clock_;
    LawInUse law_;
    QList<RestructuringListRow> rows_;
    RestructuringListFilter listed_;   // the filter of the query the grid shows
    db::HeldSnapshot snapshot_;
    bool complete_ = true;
    bool filling_ = false;
};

} // namespace rescheduling
