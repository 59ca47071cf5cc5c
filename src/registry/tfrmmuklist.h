#pragma once

#include "registry/keyed_list_model.h"
#include "shell/right_codes.h"
#include "registry/registry_lists.h"
#include "shell/zform.h"

namespace registry {

// "MÜKELLEF LİSTESİ" of the reports: the taxpayers with their persons and home addresses,
// filtered by the beginning of the quarter and the street, in the chosen order, and printed as
// "ZERPA MÜKELLEF LİSTESİ" (TQRMUKLIST). With the setting RSOR "A" the list is read at once and
// again at every change of a filter or of the order (the typed filters once the typing pauses);
// otherwise nothing is listed until the query button asks for it. The filters and the order
// stay as they were between openings. Behind the reports' right 131.
class TFRMMUKLIST : public shell::ZForm {
public:
    TFRMMUKLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EdMahalle = nullptr;    // "Mahalle Adı"
    QLineEdit* EdCadde = nullptr;      // "Cadde Adı"
    QComboBox* CbSirala = nullptr;     // "Filtreleme"
    QToolButton* BtnSorgula = nullptr; // the query button at the top right (RSOR not "A")
    QTableView* Grid = nullptr;
    QLabel* LTel = nullptr;           // the telephones of the current row
    QPushButton* BtnYazdir = nullptr; // "Yazdır (F7)"
    QPushButton* BtnCikis = nullptr;  // "Çıkış(Esc)"
    QTimer* TypingPause = nullptr;

    void activate();
    // Reads the list with the filters and the order on the screen.
    void SORGULA();
    // Runs a query that still waits for the typing to pause.
    void runPendingQuery();
    // "Yazdır (F7)": the printer set-up, then the preview or the printer as ONIZ says.
    void print();

    AddressListFilter filter() const;
    int listedRows() const;
    const AddressListRow* row(int index) const { return model_->row(index); }
    int currentRow() const;
    void setCurrentRow(int row);
    const KeyedListModel<AddressListRow>& model() const { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool queriesAtOnce() const;
    void currentChanged();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    KeyedListModel<AddressListRow>* model_ = nullptr;
};

// The reports' right.
inline const QString& kReportsRightCode = shell::right_code::kReports;

} // namespace registry
