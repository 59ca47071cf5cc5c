#pragma once

#include "shell/zform.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <functional>

namespace property {

// The frame shared by the two sale windows (the whole sale TFRMSATDET and the share sale
// TFRMSATDET1): a window without a close button under the sales right, the seller's search, the
// "SATIŞ BİLGİLERİ" box with a new voucher at each opening, "F5-Kayıt" (the add right) and
// "F6-Vazgeç". Each window says its name, title and size, its panels and lists, what an opening
// clears and how it saves; the panels themselves and the save routine are sale_panels.h.
class SaleDetailForm : public shell::ZForm {
public:
    QToolButton* SpeedButton2 = nullptr;   // the seller's search
    QToolButton* SpeedButton3 = nullptr;   // the window's second search (the buyer, the property)
    // "SATIŞ BİLGİLERİ"
    QComboBox* ComboBox2 = nullptr;        // " İşlem Türü Numarası"
    QLineEdit* EDFISNO = nullptr;          // " Fiş Numarası"
    QLineEdit* METAR = nullptr;            // " Fiş Tarihi"
    QLineEdit* EDYEVNO = nullptr;          // " Yevmiye No"
    QLineEdit* EDDUZ = nullptr;            // " Düzenleyen"
    QPushButton* BitBtn2 = nullptr;        // "F5-Kayıt"
    QPushButton* BitBtn1 = nullptr;        // "F6-Vazgeç"

    // "Now" for the date proposed, the copies and the audit record; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    qint64 seller() const { return seller_; }
    // The sale number of the last save.
    qint64 LastSaleNo = 0;

    virtual void BitBtn2Click() = 0;   // save
    void BitBtn1Click();               // cancel
    void HAKVER();

protected:
    SaleDetailForm(shell::TDM& dm, shell::GlobalSettings& settings, const QString& name, const QString& title,
                   QSize size, QWidget* parent);

    // Each showing is a new sale: the voucher starts afresh (resetVoucher), the window clears
    // what it holds.
    virtual void opening() = 0;

    // "SATIŞ BİLGİLERİ" into the window's column (a demolition among the kinds when
    // `withDemolished`), and the button row with its commands last.
    void addVoucherBox(bool withDemolished);
    void addSaleButtons();
    // The first kind, no numbers, today's date, the office's clerk.
    void resetVoucher();

    void showEvent(QShowEvent* event) override;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QVBoxLayout* body_ = nullptr;   // the window's column of parts
    qint64 seller_ = 0;
    qint64 sellerRegistry_ = 0;
    bool loading_ = false;
};

} // namespace property
