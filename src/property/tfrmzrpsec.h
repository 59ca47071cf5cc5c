#pragma once

#include "property/sales_share.h"
#include "shell/zform.h"

#include <QList>

namespace property {

// "ZERPA LİSTESİ": the open properties of the taxpayer in the var "InputTaxpayerNo", read at
// every opening. "F5-Seç" (F5, Enter or a double click) returns Tag 1 with the row's number in
// "SelectedPropertyNo", its kind in "SelectedPropertyKind" and its taxpayer in "InputTaxpayerNo";
// "ESC-Çıkış" returns Tag 0. The share sale picks the sold property here.
class TFRMZRPSEC : public shell::ZForm {
public:
    TFRMZRPSEC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "F5-Seç"
    QPushButton* BitBtn2 = nullptr;   // "ESC-Çıkış"

    void FormActivate();
    void BitBtn1Click();   // choose the current row
    void BitBtn2Click();   // leave
    const QList<PickedProperty>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shell::TDM& dm_;
    QList<PickedProperty> rows_;
};

} // namespace property
