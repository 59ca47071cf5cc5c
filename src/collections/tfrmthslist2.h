#pragma once

#include "collections/collection_dispatch.h"
#include "collections/dispatch_list_panels.h"

#include <functional>

namespace collections {

// "TAHSİLAT İRSALİYESİ": selects the normal collection vouchers of a day, a date range, a
// receipt range or a voucher-number range, by payment type, desk and user, lists them with their
// total, prints "VEZNE TAHSİLAT İRSALİYESİ" and opens the summary with the same selection.
class TFRMTHSLIST2 : public DispatchListForm {
public:
    TFRMTHSLIST2(shell::TDM& dm, DispatchListSettingsSource settings, std::function<QDate()> today = {},
                 QWidget* parent = nullptr);

    QCheckBox* CheckBox2 = nullptr;        // "Tüm Yıllar"
    QCheckBox* CheckBox3 = nullptr;        // "Açık İrsaliye"
    QToolButton* SpeedButton1 = nullptr;   // the consistency check
    QLineEdit* Edit2 = nullptr;            // "Tahsildar"
    QLineEdit* Edit1 = nullptr;            // "Tahsilat Şefi"
    // Under the list's total: the reversals of cancelled vouchers the transfer of an open list
    // carries, with their own total (shown only when there are any).
    QLabel* STTERSCAP = nullptr;
    QLabel* STTERS = nullptr;

    int ThsDispatchDeskNo = 0;
    int ThsDispatchUserNo = 0;
    QString ThsDispatchRevenueType = QStringLiteral("2");
    QString ThsDispatchFirstDate;
    QString ThsDispatchLastDate;

    void activate() override;
    // The one value the controls describe; every statement takes its conditions from it.
    DispatchSelection selection() const;
    DispatchOrder order() const;
    void SORGULA() override;
    void ALTTOPLAM() override;
    void COMBODOLDUR();
    // "F8-İcmal".
    void openSummary() override;
    // "F7- Yazdır".
    void print() override;
    // The check button: the collection consistency check over the listed rows.
    void openCheck();
    const QList<DispatchListRow>& rows() const { return rows_; }
    const QList<ReversalRow>& reversals() const { return reversals_; }

private:
    void modeShown(int mode) override;
    void fillGrid() override;

    QStandardItemModel* model_ = nullptr;
    QList<DispatchListRow> rows_;
    QList<ReversalRow> reversals_;
};

} // namespace collections
