#pragma once

#include "property/sale_detail_panels.h"
#include "property/sales.h"

#include <QList>

#include <functional>

namespace property {

// "SATIŞ İŞLEMLERİ": the whole sale. The seller's open properties are marked in the list (the
// marks are the rows' YZDUR, written at once); "F5-Kayıt" hands the marked rows the list shows
// to the buyer by move or copy, or closes them for a demolition, under one new sale number, all
// in one unit of work. Opened by the sales list; afterwards LastSaleNo holds the sale
// number of the last save.
class TFRMSATDET : public SaleDetailForm {
public:
    TFRMSATDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "SATICI MÜKELLEF  BİLGİLERİ" and "ALICI MÜKELLEF  BİLGİLERİ"
    QLabel* LSMUKNO = nullptr;
    QLabel* LSADSOY = nullptr;
    QLabel* LSBABA = nullptr;
    QLabel* LSTCKNO = nullptr;
    QLabel* LAMUKNO = nullptr;
    QLabel* LAADSOY = nullptr;
    QLabel* LABABA = nullptr;
    QLabel* LATCKNO = nullptr;
    // SpeedButton3: the buyer's search
    // "ZERPA LİSTESİ"
    QComboBox* ComboBox1 = nullptr;        // " Zerpa Türü": "Tümü", "Bina", "Arsa", "Arazi"
    QTableWidget* DBGrid1 = nullptr;
    QAction* mnSe1 = nullptr;              // "Tümünü Seç"
    QAction* mnKaldr1 = nullptr;           // "Tümünü Kaldır"
    QRadioButton* RGMove = nullptr;        // RG1 "Taşı"
    QRadioButton* RGCopy = nullptr;        // RG1 "Kopyala"

    qint64 buyer() const { return buyer_; }
    // The list as shown.
    const QList<SellerProperty>& rows() const { return rows_; }

    // The system's methods.
    void FormActivate();
    void SICOKUYAZ();            // seller panel
    void SICOKUYAZ1();           // buyer panel
    void SpeedButton2Click();    // choose the seller
    void SpeedButton3Click();    // choose the buyer
    void ComboBox1Change();      // kind filter
    void ComboBox2Change();      // sale kind
    void mnSe1Click();
    void mnKaldr1Click();
    // The check box of the "Seç" cell of a row: writes the opposite mark.
    void toggleMark(int row);
    void BitBtn2Click() override;   // save

protected:
    void opening() override { FormActivate(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a write of the seller's marks; a database refusal is shown as the command's own message.
    void writeMarks(const std::function<void()>& write);
    void openList(qint64 keepEMHARNO = 0);
    WholeSale sale() const;

    qint64 buyer_ = 0;
    qint64 buyerRegistry_ = 0;
    QList<SellerProperty> rows_;
};

} // namespace property
