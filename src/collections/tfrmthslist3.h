#pragma once

#include "collections/detailed_dispatch.h"
#include "collections/dispatch_list_panels.h"

#include <functional>

namespace collections {

class TFRMTHSICM3;
class DetailedListModel;

// "AYRINTILI İRSALİYESİ": every paid ledger line of this system for a day, a date range or a
// receipt range, by payment type, desk, user and account, with the total of the lines; prints
// "DETAYLI TAHSİLAT İRSALİYESİ" and opens the detailed summary with the same selection.
class TFRMTHSLIST3 : public DispatchListForm {
public:
    TFRMTHSLIST3(shell::TDM& dm, DispatchListSettingsSource settings, std::function<QDate()> today = {},
                 QWidget* parent = nullptr);

    int ListDeskNo = -1;
    int ListUserNo = -1;
    QString ListAccountCode;

    void activate() override;
    DetailedSelection selection() const;
    DetailedOrder order() const;
    void SORGULA() override;
    void ALTTOPLAM() override;
    // "F7- Yazdır".
    void print() override;
    // "F8-Hesap İcmali".
    void openSummary() override;
    const QList<DetailedListRow>& rows() const { return rows_; }

private:
    void fillGrid() override;

    DetailedListModel* model_ = nullptr;
    QList<DetailedListRow> rows_;
};

} // namespace collections
