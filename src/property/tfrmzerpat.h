#pragma once

#include "property/kind_panels.h"

#include <memory>
#include "property/listed_row.h"
#include "property/transfer_window.h"

class QLabel;

namespace property {

// "ZERPA AKTARMA" of one property, "Taşı" by default: the property's title-deed data and the
// panel of its kind, shown once the new taxpayer is chosen. Opened through openPropertyTransfer
// (property_api.h).
class TFRMZERPAT : public PropertyTransferWindow, public DeedPanel {
public:
    TFRMZERPAT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);


    KindPanels& kindPanels() { return *panels_; }
    // QRLIST: the property shown; empty until a new taxpayer is chosen.
    const QList<ListedRow>& shown() const { return rows_; }

protected:
    void reloadList() override;
    void clearList() override;
    int transfer(const TransferRequest& request, const QDateTime& at) override;
    TransferItem auditedItem() const override;
    qint64 auditPropertyNo() const override;

private:
    void showProperty();

    std::unique_ptr<KindPanels> panels_;
    QList<ListedRow> rows_;
};

} // namespace property
