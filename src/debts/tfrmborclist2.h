#pragma once

#include "debts/debt_list_panels.h"
#include "debts/remaining_debts.h"
#include "shell/zform.h"

namespace debts {

// "BORÇ LİSTESİ - Tahakkuk Tahsilat ": every taxpayer number with what was accrued to it in
// property tax, what of it was collected and the balance; read a page at a time as the grid is
// scrolled, each page's totals from one grouped statement.
class TFRMBORCLIST2 : public shell::ZForm {
public:
    TFRMBORCLIST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;   // 0 "Mükellef No", 1 "Adı,Soyadı"
    QComboBox* CbSicilTuru = nullptr;   // " Sicil Türü"
    QComboBox* CbMeslek = nullptr;      // " MeslekTürü"
    QPushButton* SBISLEM = nullptr;
    QTableView* Grid = nullptr;         // "BORÇ LİSTESİ"
    QPushButton* BtnCikis = nullptr;

    void activate();
    void SORGULA();
    AccruedCollectedFilter filter() const;
    int professionCode() const { return professionCode_; }
    int queryCount() const { return queries_; }
    QList<AccruedCollectedRow> listedRows();
    int loadedRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool autoQuery() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PagedRowsModel<AccruedCollectedRow>* model_ = nullptr;
    int professionCode_ = -1;
    int queries_ = 0;
    bool filling_ = false;
};

} // namespace debts
