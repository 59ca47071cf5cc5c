#pragma once

#include "platform/db/held_snapshot.h"
#include "rescheduling/instalment_list.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

// "BORÇ TAKSİTLENDİRME LİSTESİ": the plans' vouchers with their amounts and payments; from here
// the clerk starts a new plan, views one, opens a person's debt statement, a plan's payment state
// and prints the list. The list reads 200 rows a page and the next page when the grid is
// scrolled to its end; its pages and the places it looks up (a plan saved, a taxpayer searched)
// come from the snapshot taken when it was queried (db::HeldSnapshot), held until the next query
// or the window's closing, so that a taxpayer renumbered or merged, or a plan saved, at another
// desk between two pages neither shows a plan twice nor passes one over. Each activation resets
// the year to the working year and keeps the month.
class TFRMTAKLST : public shell::ZForm {
public:
    TFRMTAKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;    // "Taksit Fiş No", "Mükellef No"
    QComboBox* CbAy = nullptr;           // " İlgili Ay"
    QComboBox* CbPrg = nullptr;          // " Prgram Bölümü"
    QLineEdit* EDYIL = nullptr;          // " Yıl"
    QTableWidget* DBGrid1 = nullptr;     // "TAKSİT  LİSTESİ"
    QLabel* LKURUM = nullptr;
    QPushButton* BtnEkle = nullptr;      // "F2-Taksit Ekle"
    QPushButton* BtnAra = nullptr;       // "F3-Ara"
    QPushButton* BtnDeg = nullptr;       // "F4-Değiştir"
    QPushButton* BtnSil = nullptr;       // "F10-Sil"
    QPushButton* BtnIptal = nullptr;     // "Taksil İptali"
    QPushButton* BtnBorc = nullptr;      // "Borç Sorgula"
    QPushButton* BtnOdeme = nullptr;     // "Ödeme Listesi"
    QPushButton* BtnYaz = nullptr;       // "F7-Yazdır"
    QPushButton* BtnCikis = nullptr;     // "ESC-Çıkış"

    void SORGULA();
    void HAKVER();
    // The rows read so far, in the grid's order.
    const QList<PlanListRow>& rows() const { return rows_; }
    int currentRow() const;
    // Reads pages until the list is complete.
    void readAll();
    // The month the list starts with, kept across openings (0 "Tümü", else 1..12).
    static int& rememberedMonth();
    // Rows of a page of the grid.
    int pageRows = 200;

protected:
    void showEvent(QShowEvent* event) override;
    // A closed list lets its snapshot go: it is read anew when the window opens again.
    void hideEvent(QHideEvent* event) override;

private:
    void activate();
    PlanListFilter filter() const;
    void readPage();
    void addRows(const QList<PlanListRow>& rows);
    void locatePlan(qint64 TAKFISNO);
    void newPlan();
    void viewPlan();
    void search();
    void debtStatement();
    void paymentStateOfRow();
    void print();
    void undo(bool cancel);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<PlanListRow> rows_;
    PlanListFilter listed_;   // the filter of the query the grid shows
    db::HeldSnapshot snapshot_;
    bool complete_ = true;
    bool filling_ = false;
};

} // namespace rescheduling
