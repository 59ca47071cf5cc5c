#pragma once

#include "collections/collection_dispatch.h"
#include "collections/dispatch_summary_panels.h"

#include <functional>

namespace collections {

// "TAHSİLAT İCMALİ": what the dispatch list's vouchers collected per account (past and current
// year principal, VAT, charge), the instalment, grand and net totals, the payment-type totals;
// prints "VEZNE TAHSİLAT İCMAL LİSTESİ" and hands the whole summary to the transfer to
// accounting.
class TFRMTHSICM2 : public DispatchSummaryForm {
public:
    TFRMTHSICM2(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                QWidget* parent = nullptr);

    QLabel* STKUL = nullptr;
    QLabel* STIADE = nullptr;
    QLabel* STTERS = nullptr;   // "İptal Ters Kaydı": what the reversals the transfer carries take back
    QLabel* STNET = nullptr;
    QLabel* STNAKIT = nullptr;
    QLabel* STKREDI = nullptr;
    QLabel* STBANKA = nullptr;
    QLabel* STMAHSUP = nullptr;
    QLabel* STTAHSILDAR = nullptr;
    QLabel* STPOSTA = nullptr;
    QLabel* STDIGER = nullptr;

    // "F8-İcmal" of the dispatch list: the boxes to "0" and the totals to zero first, then the
    // selection, its payment-type totals and its receipt range.
    void resetPaymentTypes();
    void prepare(const DispatchSelection& selection, const QList<PaymentTypeTotal>& typeTotals,
                 const ReceiptRange& range);
    void activate() override;
    // The list enables the transfer at each of its activations; the transfer disables it when it
    // starts.
    void setTransferEnabled(bool enabled);
    void print() override;
    // "Muhasebeye Aktar".
    void transfer() override;

    // What the transfer to accounting gets: the selection, the rows and every total, as shown.
    const CollectionDispatch& handover() const { return dispatch_; }

private:
    void showDispatch(const CollectionDispatch& d);

    CollectionDispatch dispatch_;
    PaymentTypeTotals typeTotals_;
    ReceiptRange range_;
};

} // namespace collections
