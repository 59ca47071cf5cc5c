#pragma once

#include "property/sale_detail_panels.h"
#include "property/sales_share.h"

#include <QList>

namespace property {

// "HİSSELİ SATIŞ İŞLEMLERİ": the share sale. The seller and then one of his whole, open
// properties (through the pick list TFRMZRPSEC) are chosen; the buyers are rows of the grid,
// each with the shares he buys, and the seller's rest is typed below it. "F5-Kayıt" writes every
// buyer's copy, the sale rows and the seller's rest in one unit of work. The buyer rows live only
// on the screen until then. Opened by the sales list; afterwards LastSaleNo holds the sale number
// of the last save.
class TFRMSATDET1 : public SaleDetailForm {
public:
    TFRMSATDET1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "SATICI MÜKELLEF  BİLGİLERİ"
    QLabel* LMUKNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LTCKNO = nullptr;
    QLabel* LTEKSICNO = nullptr;
    QLabel* LADRES = nullptr;
    QToolButton* SpeedButton2 = nullptr;   // the seller's search
    // "SATILAN ZERPA BİLGİLERİ"
    QLabel* LEMTUR = nullptr;
    QLabel* LMAHALLE = nullptr;
    QLabel* LCADDE = nullptr;
    QLabel* LAPT = nullptr;
    QLabel* LYUZOLC = nullptr;
    QLabel* LADA = nullptr;
    QLabel* LPARSEL = nullptr;
    QLabel* LSAYFA = nullptr;
    QLabel* LACIK = nullptr;
    QLabel* LCINS = nullptr;               // usage or field-land kind
    // SpeedButton3: the property
    // The buyers and the seller's rest.
    QTableWidget* DBGrid1 = nullptr;       // "Mükellef No", "T.C.Kimlik No", "Adı Soyadı", "Baba Adı", "Aldığı Hisse"
    QLineEdit* Edit1 = nullptr;            // " Satıcı Hisse Miktarı"

    qint64 soldProperty() const { return soldNo_; }
    // The grid's rows in order; a row without a chosen buyer has MUKNO 0.
    const QList<ShareBuyer>& buyerRows() const { return buyers_; }

    // The system's methods.
    void FormActivae();
    void SICOKUYAZ();               // seller panel
    void SICOKUYAZ1();              // sold-property panel
    void SpeedButton2Click();       // choose the seller
    void SpeedButton3Click();       // choose the property
    void DBGrid1EditButtonClick();  // choose the buyer of the current row
    void BitBtn2Click() override;   // save

    // The grid's own keys: a new row before the current one, a new row at the end, the current
    // row removed.
    void insertBuyerRow();
    void appendBuyerRow();
    void deleteBuyerRow();

protected:
    void opening() override { FormActivae(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBuyerRow(int row);
    void sharesEdited(int row, int column);
    ShareSale sale() const;

    qint64 soldNo_ = 0;
    QString soldKind_;
    QList<ShareBuyer> buyers_;
};

} // namespace property
