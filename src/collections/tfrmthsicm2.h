#pragma once

#include "collections/collection_dispatch.h"
#include "shell/zform.h"

#include <functional>

namespace collections {

// "TAHSİLAT İCMALİ": what the dispatch list's vouchers collected per account (past and current
// year principal, VAT, charge), the instalment, grand and net totals, the payment-type totals;
// prints "VEZNE TAHSİLAT İCMAL LİSTESİ" and hands the whole summary to the transfer to
// accounting.
class TFRMTHSICM2 : public shell::ZForm {
public:
    TFRMTHSICM2(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                QWidget* parent = nullptr);

    QLabel* STTUR = nullptr;
    QLabel* STKUL = nullptr;
    QLabel* STAC1 = nullptr;
    QLabel* STVER1 = nullptr;
    QLabel* STAC2 = nullptr;
    QLabel* STVER2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* STTAK = nullptr;
    QLabel* STGECTOP = nullptr;
    QLabel* STYILTOP = nullptr;
    QLabel* STKDV = nullptr;
    QLabel* STGEC = nullptr;
    QLabel* STTHSTOP = nullptr;
    QLabel* STIADE = nullptr;
    QLabel* STNET = nullptr;
    QLabel* STNAKIT = nullptr;
    QLabel* STKREDI = nullptr;
    QLabel* STBANKA = nullptr;
    QLabel* STMAHSUP = nullptr;
    QLabel* STTAHSILDAR = nullptr;
    QLabel* STPOSTA = nullptr;
    QLabel* STDIGER = nullptr;
    QPushButton* BitBtn3 = nullptr;   // "F7- Yazdır"
    QPushButton* BitBtn2 = nullptr;   // "Muhasebeye Aktar"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    // "F8-İcmal" of the dispatch list: the boxes to "0" and the totals to zero first, then the
    // selection, its payment-type totals and its receipt range.
    void resetPaymentTypes();
    void prepare(const DispatchSelection& selection, const QList<PaymentTypeTotal>& typeTotals,
                 const ReceiptRange& range);
    void activate();
    // The list enables the transfer at each of its activations; the transfer disables it when it
    // starts.
    void setTransferEnabled(bool enabled);
    void print();
    // "Muhasebeye Aktar".
    void transfer();
    void HAKVER();

    // What the transfer to accounting gets: the selection, the rows and every total, as shown.
    const CollectionDispatch& handover() const { return dispatch_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDispatch(const CollectionDispatch& d);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* model_ = nullptr;
    CollectionDispatch dispatch_;
    PaymentTypeTotals typeTotals_;
    ReceiptRange range_;
    bool transferEnabled_ = true;
    bool prepared_ = false;
};

// The transfer screen's name and the name of the value it gets.
inline const QString kTransferScreen = QStringLiteral("TFRMTHSMUHAKT");
inline const QString kDispatchHandoverVar = QStringLiteral("CollectionDispatch");

} // namespace collections
