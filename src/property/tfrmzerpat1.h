#pragma once

#include "property/transfer_window.h"

class QAction;
class QTableView;

namespace property {

class ListedRowsModel;

// "ZERPA AKTARMA" of the marked properties, "Kopyala" by default: "AKTARILACAK ZERPA LİSTESİ"
// holds the taxpayer's open properties, each marked or not in its "Seç" column (a click on it, or
// the space key there, turns the mark over; "Tümünü Seç" and "Tümünü Kaldır" mark every property
// of the taxpayer). The marks are the properties' own YZDUR, written at once; every opening
// clears them first. Only open, marked properties are transferred. Opened through
// openPropertyTransfer (property_api.h).
class TFRMZERPAT1 : public PropertyTransferWindow {
public:
    TFRMZERPAT1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;   // "AKTARILACAK ZERPA LİSTESİ"
    QAction* mnSe1 = nullptr;        // "Tümünü Seç"
    QAction* mnKaldr1 = nullptr;     // "Tümünü Kaldır"

    ListedRowsModel& list() { return *model_; }
    // Turns the mark of the current row over and stays on it.
    void toggleMark();
    void mnSe1Click();
    void mnKaldr1Click();

protected:
    void activated() override;
    void reloadList() override;
    void clearList() override;
    int transfer(const TransferRequest& request, const QDateTime& at) override;
    TransferItem auditedItem() const override;
    qint64 auditPropertyNo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListedRowsModel* model_ = nullptr;
    bool listed_ = false;   // the list was opened for this activation (a new taxpayer was chosen)
};

} // namespace property
