#pragma once

#include "property/sales_share.h"
#include "shell/zform.h"

#include <QList>

#include <optional>

namespace property {

// "ZERPA LİSTESİ": the open properties of one taxpayer, read at every opening. "F5-Seç" (F5,
// Enter or a double click) picks the current row; "ESC-Çıkış" leaves without a pick. The share
// sale picks the sold property here.
class TFRMZRPSEC : public shell::ZForm {
public:
    TFRMZRPSEC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "F5-Seç"
    QPushButton* BitBtn2 = nullptr;   // "ESC-Çıkış"

    // The taxpayer whose properties the next opening lists.
    void setTaxpayer(qint64 MUKNO) { taxpayer_ = MUKNO; }
    qint64 taxpayer() const { return taxpayer_; }
    // The row picked with "F5-Seç"; nothing when the window was left without a pick.
    std::optional<PickedProperty> picked() const;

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
    qint64 taxpayer_ = 0;
    std::optional<PickedProperty> picked_;
};

} // namespace property
